/*
 * Holds the two-column table behind the symbol chooser: column 0 shows the code and its watch
 * mark, column 1 the name. setEntries replaces the whole list with a model reset, and marksChanged
 * redraws the code column after marks change. The watch mark is not stored; data reads it from the
 * instrument's record on every call.
 */
#include "watchlist/SymbolChooserModel.h"

#include "AppTexts.h"
#include "widgets/WatchlistFormat.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

SymbolChooserModel::SymbolChooserModel(QObject *parent) : QAbstractTableModel(parent) {}

void SymbolChooserModel::setEntries(QList<SymbolEntry> entries)
{
    // A reset, because the whole list is replaced at once.
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void SymbolChooserModel::marksChanged()
{
    if (!entries_.isEmpty())
        emit dataChanged(index(0, 0), index(int(entries_.size()) - 1, 0));
}

SymbolEntry SymbolChooserModel::entryFromText(const QString &text)
{
    // Tries each ":" from the left. Example: for "AB:C:Name" it tries "AB", then "AB:C"; if only
    // "AB:C" names an instrument, the code is "AB:C" and the name is "Name".
    for (qsizetype colon = text.indexOf(u':'); colon >= 0; colon = text.indexOf(u':', colon + 1)) {
        const QString code = text.left(colon);
        if (WatchlistFormat::instrument(code))
            return {code, text.mid(colon + 1)};
    }
    // No prefix names an instrument: split at the first ":". With no ":" at all, the whole text is
    // the code and the name is empty.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return {text, QString()};
    return {text.left(colon), text.mid(colon + 1)};
}

QPixmap SymbolChooserModel::markImage(bool watched)
{
    // Cache keyed by the bool, so it holds at most two pixmaps, each drawn on its first request.
    static QHash<bool, QPixmap> made;
    if (made.contains(watched))
        return made.value(watched);
    QPixmap image(28, 28);
    // 28 by 28 pixels at ratio 2 gives 14 by 14 logical units; the circle's 9-unit diameter at 2.5
    // is in logical units.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (watched) {
        p.setPen(QPen(QColor(30, 140, 60), 1));
        p.setBrush(QColor(52, 199, 89));
    } else {
        p.setPen(QPen(QColor(140, 140, 140), 1.2));
        p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(QRectF(2.5, 2.5, 9, 9));
    p.end();
    made.insert(watched, image);
    return image;
}

int SymbolChooserModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

int SymbolChooserModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SymbolChooserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const SymbolEntry &entry = entries_.at(index.row());
    const bool code = index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return code ? entry.code : entry.name;
    case Qt::DecorationRole:
    case WatchedRole: {
        // The name column has no mark.
        if (!code)
            return {};
        const ItemDetailsPtr item = WatchlistFormat::instrument(entry.code);
        const bool watched = item && item->isWatchlistSymbolTemp;
        // The same lookup serves both roles: a bool for WatchedRole and the pixmap for the
        // decoration.
        return role == WatchedRole ? QVariant(watched) : QVariant(markImage(watched));
    }
    default:
        return {};
    }
}

QVariant SymbolChooserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers for the two columns.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return {};
    return appText(QString::fromLatin1(section == 0 ? SYMBOL_MS : DESCRIPTION_MS));
}
