#include "positions/JournalTableModel.h"

#include "AppTexts.h"
#include "model/JournalData.h"
#include "widgets/OrderTableModel.h"
#include "widgets/BidiText.h"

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
    // Rows show the newest line first, so the oldest lines are the bottom rows. A journal is
    // appended to, and cut from its oldest end: the lines still kept are a run of the old list.
    QStringList lines = source_ ? source_() : QStringList();
    const qsizetype before = lines_.size();
    qsizetype dropped = lines.isEmpty() ? before : lines_.indexOf(lines.first());
    const qsizetype kept = dropped < 0 ? 0 : before - dropped;
    if (dropped < 0 || kept > lines.size() || (kept > 0 && lines.at(kept - 1) != lines_.last()))
        dropped = before; // another journal: every row goes, then every line comes in
    if (dropped > 0) {
        beginRemoveRows(QModelIndex(), int(before - dropped), int(before) - 1);
        lines_.erase(lines_.begin(), lines_.begin() + dropped);
        endRemoveRows();
    }
    const qsizetype added = lines.size() - lines_.size();
    if (added > 0) {
        beginInsertRows(QModelIndex(), 0, int(added) - 1);
        lines_ = std::move(lines);
        endInsertRows();
    }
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
        return index.column() == 0 ? figureCellRun(timeOf(line)) : messageOf(line);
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
