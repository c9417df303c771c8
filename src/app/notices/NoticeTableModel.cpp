/*
 * Keeps a copy of each notice room's shown fields as a row. snapshot walks the facade's notice
 * keys in the order given and skips keys with no room in the store. reload diffs a fresh snapshot
 * against the rows by key. A ChatStoreFollower owned by the model calls reload on each
 * ChatFacade::roomEvents signal.
 */
#include "notices/NoticeTableModel.h"

#include "AppTexts.h"
#include "widgets/ChatStoreFollower.h"
#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "model/ChatStore.h"
#include "support/Formatter.h"
#include "widgets/RowChanges.h"

#include <QFont>

namespace {

ChatFacade &chat()
{
    return SessionFacade::shared().chat();
}

// The order here must match the column cases in data: subject, message, time.
const char *const kColumns[] = {NoticeTableModel::SUBJECT_MSG, NoticeTableModel::MESSAGE_MSG,
                                NoticeTableModel::TIME_MSG};

// A cell holds one line: a text of several lines shows them side by side.
QString oneLine(QString text)
{
    // "\r\n" is replaced first so that a two-character break becomes a single space: "a\r\nb"
    // gives "a b", not "a  b".
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text.trimmed();
}

} // namespace

NoticeTableModel::NoticeTableModel(QObject *parent) : RowTableModel(parent)
{
    // The first rows are taken directly, without row signals, because no view can be attached yet.
    rows_ = snapshot();
    new ChatStoreFollower(&ChatFacade::roomEvents, [this] { reload(); }, this);
}

std::vector<NoticeTableModel::Row> NoticeTableModel::snapshot() const
{
    std::vector<Row> rows;
    const ChatStore *store = chat().store();
    // With no store the snapshot is empty, so a reload then removes every row.
    if (!store)
        return rows;
    for (const QString &key : chat().noticeKeys()) {
        const ChatRoomPtr room = store->room(key);
        if (!room)
            continue;
        // The room's chatTime is converted from the wire format to the display format.
        const QString time = Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
            room->chatTime, QLatin1String(WIRE_DATE_FORMAT), QLatin1String(DISPLAY_DATE_TIME_FORMAT));
        rows.push_back({key, room->MessageTitle, oneLine(room->Message), time, room->isanUnreadMessage});
    }
    return rows;
}

void NoticeTableModel::reload()
{
    applyRowChanges(rows_, snapshot(), rowSignals(), [](const Row &r) { return r.key; },
                    [](const Row &a, const Row &b) {
                        // The key decides which rows are the same notice, and any difference in
                        // the four shown fields marks that row as changed.
                        return a.subject != b.subject || a.message != b.message || a.time != b.time
                            || a.unread != b.unread;
                    });
}

QString NoticeTableModel::keyAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].key : QString();
}

int NoticeTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int NoticeTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(kColumns));
}

QVariant NoticeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(rows_.size()))
        return {};
    const Row &row = rows_[size_t(index.row())];
    // The font is answered before the display-role check so every column of an unread row is bold
    // at kFontSize.
    if (role == Qt::FontRole) {
        QFont font;
        font.setPointSize(kFontSize);
        font.setBold(row.unread);
        return font;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return row.subject;
    case 1:
        return row.message;
    case 2:
        return row.time;
    default:
        return {};
    }
}

QVariant NoticeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The header texts come from the ids in kColumns through the base class.
    return textIdHeader(kColumns, section, orientation, role);
}
