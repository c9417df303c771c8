#pragma once
// The messages of one room of the chat store, one row each, in the one column "Message". The
// rows follow the room: a message appended to it is a row inserted at the end, the oldest dropped
// a row removed at the top, and a room filed anew under the key is compared with the rows shown
// row by row; showing another room replaces the rows. Row texts are plain: what a peer wrote is
// never read as markup.
#include "model/ChatRecords.h"
#include "model/StoreEvents.h"
#include "widgets/RowTableModel.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStyledItemDelegate>
#include <vector>

class ChatStore;
class StoreEvents;

class ConversationTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char kMessageColumn[] = "Message";
    // The part before the tab: dark red for the user's own messages, dark green for others.
    static QColor ownHeaderColor() { return QColor::fromRgbF(0.6f, 0.0f, 0.0f, 1.0f); }
    static QColor otherHeaderColor() { return QColor::fromRgbF(0.0f, 0.6f, 0.0f, 1.0f); }
    // The role that carries the row's header colour.
    static constexpr int HeaderColorRole = Qt::UserRole + 1;

    explicit ConversationTableModel(QObject *parent = nullptr);

    // Shows the room under the key ("" for none); follows the store the chat facade hands out.
    // The room already shown is followed row by row instead.
    void showRoom(const QString &key);
    QString roomKey() const { return key_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "display name[dd/MM/yyyy hh:mm:ss a]:\tmessage"; the trailing line ends of the text are left
    // out of the row.
    static QString rowText(const ChatMessage &message);

private:
    // A row is its message as shown; its place in the room is its id, so a room filed anew is
    // compared message by message at the same places.
    struct Row {
        int place = 0;
        ChatMessage message;
    };
    std::vector<Row> snapshot() const;
    void bindStore();
    void messagesAppended(const QString &key, int first, int count);
    void messagesRemoved(const QString &key, int first, int count);
    void roomsChanged(const QStringList &keys);

    QString key_;
    std::vector<Row> rows_;
    QPointer<const ChatStore> store_;
    QPointer<StoreEvents> roomEvents_;
};

// Draws a message row: the header before the first tab in the row's header colour, the rest in
// the view's text colour, wrapped at the column's width; a row is as high as its wrapped text.
class ConversationRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
