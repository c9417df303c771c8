#pragma once
// The chat window: the contact tree (groups with their users, each marked online or offline),
// the dealer queues (available, unavailable or waiting), and the conversation with the picked
// contact or queue above a one-line text field and the send button. Its toolbar opens the recent
// conversations. It keeps nothing of the chat but the key of the open conversation, and tells
// the session which partner is on screen so that his messages raise no banner.
#include "widgets/RowTableModel.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QTreeWidget>
#include <memory>
#include <vector>

class ChatQueue;
class ConversationTableModel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QToolButton;
class RecentConversationWindowController;

// One row of the contact tree.
struct Node {
    QString displayname;
    QString username; // none for a group
    bool isGroup = false;
    bool isUserOnline = false;
};

class ContactsViewDelegate {
public:
    virtual ~ContactsViewDelegate() = default;
    virtual void userSelectedAtIndex(const QString &userName, const QString &displayName) = 0;
};

class ChatQueueViewDelegate {
public:
    virtual ~ChatQueueViewDelegate() = default;
    virtual void ChatSupportSelectedAtIndex(const std::shared_ptr<ChatQueue> &queue) = 0;
};

// The contact tree, built from the contact list as it stands and again from each list the
// server sends after it (its groups, with the contacts held); a contact's new status changes his
// online mark. Whoever writes a conversation the
// server delivers and has no row in it gets one under a group of his own, so that every
// conversation can be answered.
class ContactsOutlineViewController : public QTreeWidget {
    Q_OBJECT
public:
    explicit ContactsOutlineViewController(QWidget *parent = nullptr);

    // Groups in the order of their ids, users in the order of their user names (letters without
    // regard to case, digits by their value); a user whose group is unknown is left out. The
    // contact picked stays picked when he is still listed.
    void awakeFromNib();
    // The online marks of the users of these names.
    void UpdateChatUserOnlineStatus(const QStringList &userNames);
    // The partners of the store's conversations that the tree does not show yet, added under the
    // group "Recent Conversations" (made with the first of them); the user himself never.
    void addConversationWriters();
    void deselectOutlineView();
    Node nodeOf(const QTreeWidgetItem *item) const;
    // Who hears of the contact picked.
    void setContactsDelegate(ContactsViewDelegate *delegate) { contactsDelegate = delegate; }

private:
    ContactsViewDelegate *contactsDelegate = nullptr;
    void outlineViewSelectionIsChanging();
    void decorate(QTreeWidgetItem *item, const Node &node);
    QTreeWidgetItem *addUser(QTreeWidgetItem *group, const Node &node);
    bool built_ = false;
    QTreeWidgetItem *writers_ = nullptr;
    // The row of each user shown, by user name.
    QHash<QString, QTreeWidgetItem *> userItems_;
};

// The dealer queues in the store's own order, one row each.
class ChatQueueTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char kQueueColumn[] = "ChatQueueContacts";
    explicit ChatQueueTableModel(QObject *parent = nullptr);
    void reload();
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        QString id;
        QString text;
        int image = 0;
    };
    std::vector<Row> snapshot() const;
    std::vector<Row> rows_;
};

class ChatQueueTableViewController : public QTableView {
    Q_OBJECT
public:
    explicit ChatQueueTableViewController(QWidget *parent = nullptr);
    void reloadChatQueueTableView() { model_->reload(); }
    void deselectTableView();
    ChatQueueTableModel *queueModel() const { return model_; }
    // Who hears of the queue picked.
    void setChatqueueDelegate(ChatQueueViewDelegate *delegate) { chatqueueDelegate = delegate; }

private:
    ChatQueueViewDelegate *chatqueueDelegate = nullptr;
    void tableViewSelectionDidChange();
    ChatQueueTableModel *model_;
};

// The request to a dealer queue: a text ("Hi" to start with) sent on "Request".
class QueueRequestDialog : public QDialog {
    Q_OBJECT
public:
    explicit QueueRequestDialog(QWidget *parent = nullptr);
    // The text the request carries.
    QString requestText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *field = nullptr;
    QPushButton *requestButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

class ChatWindowController : public QDialog, public ContactsViewDelegate, public ChatQueueViewDelegate {
    Q_OBJECT
public:
    explicit ChatWindowController(QWidget *parent = nullptr);
    ~ChatWindowController() override;

    // Each time the main window shows the window: texts, theme, then the state with no
    // conversation open.
    void showWindow();
    void updateLanguageStrings();
    void applyTheme();
    void loadDefaults();

    void RecentConversationButtonClicked();
    void SendChatButtonClicked();
    void userSelectedAtIndex(const QString &userName, const QString &displayName) override;
    void ChatSupportSelectedAtIndex(const std::shared_ptr<ChatQueue> &queue) override;
    void LoadRequestQueueMessageAlertView();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString UserName; // the key of the open conversation; empty when none
    QLineEdit *messageTextView = nullptr;
    QPushButton *sendButton = nullptr;
    QToolButton *rcToolbarItem = nullptr;
    ContactsOutlineViewController *contactsOutlineViewController = nullptr;
    ChatQueueTableViewController *chatQueueTableViewController = nullptr;
    QTableView *messageTableView = nullptr;
    ConversationTableModel *conversationModel = nullptr;
    QPointer<QueueRequestDialog> queueRequestDialog;
    RecentConversationWindowController *recentConversationWindowController = nullptr;

    void RefreshConversation();
    void queueRequestFinished(int result);
};
