/*
 * Keeps a list of rows that mirrors one room of the chat store, and draws each row as a plain-text
 * document in two colours. showRoom picks the room: a different key resets the model from
 * snapshot, while the same key on the same store compares rows by place through roomsChanged.
 * Between those calls, the store's append and remove signals insert or drop rows directly. The
 * room-events signals compare the rows again when the shown room is filed anew. bindStore keeps
 * the connections on the store the chat facade currently hands out, and the delegate reads the
 * display text and HeaderColorRole to size and paint each row.
 */
#include "chat/ConversationTableModel.h"

#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "model/ChatStore.h"
#include "support/Formatter.h"
#include "widgets/BidiText.h"
#include "widgets/RowChanges.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The time as the message carries it; rowText rewrites it in kShownFormat.
constexpr char kWireFormat[] = "yyyyMMddHHmmss";
constexpr char kShownFormat[] = "dd/MM/yyyy hh:mm:ss a";

// The row as a document of plain text: the header in its colour, the message as it is, each of
// its lines in its own direction. The row reads in the direction of the header's first letter,
// the sender's name.
void fillDocument(QTextDocument &document, const QString &text, const QColor &header, const QColor &body,
                  const QFont &font)
{
    // paint and sizeHint both build their document through here, so the height measured matches
    // the text drawn, margin included.
    document.setDefaultFont(font);
    document.setDocumentMargin(2);
    QTextCursor cursor(&document);
    // Only the first tab splits header from body, so later tabs stay in the body; a text with no
    // tab is drawn whole in the header colour.
    const qsizetype tab = text.indexOf(u'\t');
    QTextCharFormat headerFormat;
    headerFormat.setForeground(header);
    QTextCharFormat bodyFormat;
    bodyFormat.setForeground(body);
    cursor.insertText(tab < 0 ? text : text.left(tab), headerFormat);
    if (tab >= 0)
        cursor.insertText(u'\t' + ownDirectionRun(text.mid(tab + 1)), bodyFormat);
}

} // namespace

ConversationTableModel::ConversationTableModel(QObject *parent) : RowTableModel(parent)
{
    // With no store yet, store_ stays null and snapshot yields no rows until showRoom binds again.
    bindStore();
}

void ConversationTableModel::bindStore()
{
    const ChatStore *store = SessionFacade::shared().chat().store();
    // On the same store the connections already stand; connecting again would deliver each signal
    // twice.
    if (store == store_)
        return;
    // The store of an earlier login may be gone; its connections went with it.
    if (store_)
        disconnect(store_, nullptr, this, nullptr);
    // The room events belong to the same login as the store, so they are dropped together and
    // fetched again below.
    if (roomEvents_)
        disconnect(roomEvents_, nullptr, this, nullptr);
    store_ = store;
    // Without a store the model stays unconnected and every snapshot is empty.
    if (!store_)
        return;
    connect(store_, &ChatStore::messagesAppended, this, &ConversationTableModel::messagesAppended);
    connect(store_, &ChatStore::messagesRemoved, this, &ConversationTableModel::messagesRemoved);
    // A room filed anew under the key (a recent conversation read again) brings its own list.
    roomEvents_ = SessionFacade::shared().chat().roomEvents();
    if (roomEvents_) {
        connect(roomEvents_, &StoreEvents::rowsUpdated, this, &ConversationTableModel::roomsChanged);
        connect(roomEvents_, &StoreEvents::rowsInserted, this, &ConversationTableModel::roomsChanged);
    }
}

std::vector<ConversationTableModel::Row> ConversationTableModel::snapshot() const
{
    std::vector<Row> rows;
    // No store, an empty key or no room under the key each give an empty list.
    const ChatRoomPtr room = store_ && !key_.isEmpty() ? store_->room(key_) : nullptr;
    if (!room)
        return rows;
    rows.reserve(size_t(room->messages.size()));
    for (const ChatMessage &message : room->messages)
        rows.push_back({int(rows.size()), message});
    return rows;
}

void ConversationTableModel::roomsChanged(const QStringList &keys)
{
    // Announcements for other rooms leave the rows as they are.
    if (key_.isEmpty() || !keys.contains(key_))
        return;
    // Old and new rows are matched by place as text ("0", "1", ...); a row at the same place
    // counts as changed when its text, sender, display name or time differ.
    applyRowChanges(rows_, snapshot(), rowSignals(), [](const Row &r) { return QString::number(r.place); },
                    [](const Row &a, const Row &b) {
                        return a.message.msg != b.message.msg || a.message.sender != b.message.sender
                            || a.message.senderdisplayName != b.message.senderdisplayName || a.message.time != b.message.time;
                    });
}

void ConversationTableModel::showRoom(const QString &key)
{
    // The room shown, shown again (its history has come), keeps the rows it still has.
    if (!key.isEmpty() && key == key_ && store_ && store_ == SessionFacade::shared().chat().store()) {
        roomsChanged({key});
        return;
    }
    // Another room is another list: the rows are replaced, not updated.
    beginResetModel();
    bindStore();
    key_ = key;
    rows_ = snapshot();
    endResetModel();
}

// The store only appends at the end of a room and drops from its top, so these two take the
// rows as announced instead of reading the room again: a history of many messages arrives one
// append at a time.
void ConversationTableModel::messagesAppended(const QString &key, int first, int count)
{
    const ChatRoomPtr room = key == key_ && store_ ? store_->room(key) : nullptr;
    // The block must continue the rows exactly and lie inside the room: with 10 rows, first 10 and
    // count 3 add rows 10 to 12, while first 12 is ignored.
    if (!room || count <= 0 || first != int(rows_.size()) || first + count > room->messages.size())
        return;
    beginInsertRows({}, first, first + count - 1);
    for (int i = first; i < first + count; ++i)
        rows_.push_back({i, room->messages.at(i)});
    endInsertRows();
}

void ConversationTableModel::messagesRemoved(const QString &key, int first, int count)
{
    // Checked against the rows shown, not the room, since the room has already dropped them.
    if (key != key_ || count <= 0 || first < 0 || first + count > int(rows_.size()))
        return;
    beginRemoveRows({}, first, first + count - 1);
    rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
    // Later rows are renumbered: with places 0 to 9, removing first 0 and count 2 turns places 2
    // to 9 into 0 to 7, so each place again matches its room index.
    for (size_t i = size_t(first); i < rows_.size(); ++i)
        rows_[i].place = int(i);
    endRemoveRows();
}

int ConversationTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ConversationTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QString ConversationTableModel::rowText(const ChatMessage &message)
{
    QString time = Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
        message.time, QLatin1String(kWireFormat), QLatin1String(kShownFormat));
    // A null result from Formatter keeps the time text exactly as it came.
    if (time.isNull())
        time = message.time;
    QString text = message.msg;
    // "hi\n\n" becomes "hi"; line ends inside the message stay.
    while (text.endsWith(u'\n'))
        text.chop(1);
    // Sender "Ann" and text "hi" give "Ann[<time>]:\thi"; the tab is where fillDocument splits
    // header from body.
    return message.senderdisplayName + u'[' + time + QStringLiteral("]:\t") + text;
}

QVariant ConversationTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.row() < 0 || index.row() >= int(rows_.size()))
        return {};
    const ChatMessage &message = rows_[size_t(index.row())].message;
    // The tooltip repeats the whole row, so a clipped message can still be read.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return rowText(message);
    if (role == HeaderColorRole)
        return message.sender == SessionFacade::shared().chat().userName() ? ownHeaderColor() : otherHeaderColor();
    return {};
}

QVariant ConversationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only UserRole on section 0 answers, with the column key; every other header request gets
    // nothing.
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::UserRole)
        return QString::fromLatin1(kMessageColumn);
    return {};
}

void ConversationRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style draws background and selection with the text cleared; the document below draws the
    // text.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QTextDocument document;
    // The body follows the selection's text colour, while the header keeps the colour the model
    // gives.
    const QColor body = opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    fillDocument(document, text, index.data(ConversationTableModel::HeaderColorRole).value<QColor>(), body, opt.font);
    // The text wraps at the cell's width, the same width sizeHint measured.
    document.setTextWidth(opt.rect.width());
    painter->save();
    // Translated and clipped to the cell, the document draws at the cell's corner and cannot spill
    // into neighbouring rows.
    painter->translate(opt.rect.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), opt.rect.size()));
    document.drawContents(painter);
    painter->restore();
}

QSize ConversationRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    int width = opt.rect.width();
    // Inside an item view the viewport's width is used, so the height fits the width the row is
    // drawn at.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(opt.widget))
        width = view->viewport()->width();
    QTextDocument document;
    // Colours do not change the height, so plain black is enough for measuring.
    fillDocument(document, opt.text, Qt::black, Qt::black, opt.font);
    // A viewport narrower than 40 pixels is measured as 40 wide.
    document.setTextWidth(qMax(width, 40));
    // The height is rounded up, for example 37.2 becomes 38, so the last line is not cut off.
    return QSize(width, int(std::ceil(document.size().height())));
}
