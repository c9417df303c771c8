#pragma once
// The recent conversations of the login, one row each (no broker notices, no room the server
// has confirmed in this run; the newest keys first as texts), and the transcript of one of them,
// opened by a double click: at once when its messages are held, else when the server has sent
// them.
#include "widgets/RowTableModel.h"

#include <QDialog>
#include <QString>
#include <QTableView>
#include <vector>

class ConversationTableModel;
class QLineEdit;
class QPushButton;

class RecentConversationTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char SENDER_RC[] = "0397";
    static constexpr char MESSAGE_RC[] = "0157";

    explicit RecentConversationTableModel(QObject *parent = nullptr);
    void reload();
    // The room key at the row; empty past the end.
    QString keyAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        QString key;
        QString sender;
        QString message;
    };
    std::vector<Row> snapshot() const;
    std::vector<Row> rows_;
};

// The messages of one room, read only.
class ChatMessageWindowController : public QDialog {
    Q_OBJECT
public:
    explicit ChatMessageWindowController(QWidget *parent = nullptr);
    // Shows the room under the key (an empty transcript when none is held).
    void showWindow(const QString &key);
    void applyTheme();
    // Sends the typed answer to the conversation's writer.
    void sendAnswer();

private:
    QTableView *chatmessageTableView = nullptr;
    ConversationTableModel *model = nullptr;
    // The answer to the conversation: whoever wrote it, contact or not, can be answered in it.
    QLineEdit *answerTextField = nullptr;
    QPushButton *sendButton = nullptr;
    QString partner_; // the writer's user name; empty when the room takes no answer
};

class RecentConversationWindowController : public QDialog {
    Q_OBJECT
public:
    explicit RecentConversationWindowController(QWidget *parent = nullptr);
    // Each time the chat window shows it: title, theme, no row selected, rows read again.
    void showWindow();
    void applyTheme();
    void doubleAction(const QModelIndex &index);
    // The room's messages are in: its transcript opens.
    void OpenRecentConversation(const QString &roomId);

private:
    QTableView *recentconversationTableView = nullptr;
    RecentConversationTableModel *model = nullptr;
    ChatMessageWindowController *chatMessageWindowController = nullptr;
};
