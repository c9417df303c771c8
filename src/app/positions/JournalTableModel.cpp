#include "positions/JournalTableModel.h"

#include "AppTexts.h"
#include "model/JournalData.h"
#include "positions/OrderTableModel.h"

namespace {
// Sized from the array: the sanitizer build cannot check its address for null at compile time.
constexpr QLatin1StringView kSeparator(JournalData::kSeparator, sizeof(JournalData::kSeparator) - 1);
} // namespace

JournalTableModel::JournalTableModel(QObject *parent) : QAbstractTableModel(parent) {}

QString JournalTableModel::timeOf(QStringView line)
{
    const qsizetype first = line.indexOf(kSeparator);
    return first < 0 ? QString() : line.left(first).toString();
}

QString JournalTableModel::messageOf(QStringView line)
{
    const qsizetype first = line.indexOf(kSeparator);
    if (first < 0)
        return line.toString();
    const QStringView rest = line.mid(first + kSeparator.size());
    const qsizetype second = rest.indexOf(kSeparator);
    return (second < 0 ? rest : rest.left(second)).toString();
}

void JournalTableModel::reload()
{
    QStringList lines = source_ ? source_() : QStringList();
    const qsizetype before = lines_.size();
    // Lines appended since the last reload: the old list must be the start of the new one. Its
    // last line and size are compared; a journal is only ever appended to.
    const bool appended = lines.size() > before
        && (before == 0 || (lines.at(before - 1) == lines_.last() && lines.at(0) == lines_.first()));
    if (lines.size() == before && (before == 0 || lines.last() == lines_.last())) {
        lines_ = std::move(lines);
        return;
    }
    if (appended && before > 0) {
        beginInsertRows(QModelIndex(), 0, int(lines.size() - before) - 1);
        lines_ = std::move(lines);
        endInsertRows();
        return;
    }
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

int JournalTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(lines_.size());
}

int JournalTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant JournalTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= lines_.size())
        return QVariant();
    const QString &line = lines_.at(lines_.size() - 1 - index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return index.column() == 0 ? timeOf(line) : messageOf(line);
    case OrderTableModel::RecordIdRole:
        return QString::number(lines_.size() - 1 - index.row()); // the line's place in the journal
    case OrderTableModel::ColumnKeyRole:
        return QString::fromLatin1(index.column() == 0 ? TIME_JO : MESSAGE_JO);
    default:
        return QVariant();
    }
}

QVariant JournalTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > 1)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString key = QString::fromLatin1(section == 0 ? TIME_JO : MESSAGE_JO);
    if (role == Qt::DisplayRole)
        return appText(key);
    if (role == OrderTableModel::ColumnKeyRole)
        return key;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return QVariant();
}
