/*
 * Builds the chat window: a contact tree and a queue table on the left, and the conversation rows
 * with an entry line on the right. Choosing a contact or a queue makes it the current partner,
 * both in UserName and in the chat facade, shows its room and enables sending. The two choices
 * exclude each other: each handler first quietly clears the other list. A queue that is available
 * but not yet answered opens a request dialog whose acceptance sends the queue request.
 * ChatStoreFollower objects tie the store's user, room and queue events to rebuilds, and
 * loadDefaults returns the window to no partner.
 */
#include "chat/ChatWindowController.h"

#include "AppTexts.h"
#include "chat/ChatStatusImages.h"
#include "widgets/ChatStoreFollower.h"
#include "chat/ConversationTableModel.h"
#include "chat/RecentConversationWindowController.h"
#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "model/ChatStore.h"
#include "support/ChatLanguageIds.h"
#include "support/LanguageIds.h"
#include "support/NaturalCompare.h"
#include "widgets/AppTheme.h"
#include "widgets/OwnDirectionDelegate.h"
#include "widgets/RowChanges.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Every part in this file reads the one chat facade of the shared session through this.
ChatFacade &chat()
{
    return SessionFacade::shared().chat();
}

// Holds a user row's username. Group rows are decorated with an empty one, and nodeOf reads this
// role only for rows that have a parent.
constexpr int kNodeRole = Qt::UserRole + 1;

} // namespace

// ---- Contact tree ---------------------------------------------------------------------------------

ContactsOutlineViewController::ContactsOutlineViewController(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("contactsOutline"));
    setColumnCount(1);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new OwnDirectionDelegate(this));
    // awakeFromNib and deselectOutlineView block this signal, so rebuilding or clearing the tree
    // never reaches the selection handler.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { outlineViewSelectionIsChanging(); });
}

// Groups get bold text, no icon, and flags limited to enabled and selectable. Users get the status
// dot for online or none.
void ContactsOutlineViewController::decorate(QTreeWidgetItem *item, const Node &node)
{
    item->setText(0, node.displayname);
    item->setData(0, kNodeRole, node.username);
    if (node.isGroup) {
        QFont font = item->font(0);
        font.setBold(true);
        item->setFont(0, font);
        item->setIcon(0, QIcon());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    } else {
        item->setIcon(0, ChatStatusImages::icon(node.isUserOnline ? ChatStatusImages::Available : ChatStatusImages::None));
    }
}

// A null item gives an empty Node. Any row without a parent, meaning any top-level row, counts as
// a group, and its username is left empty.
Node ContactsOutlineViewController::nodeOf(const QTreeWidgetItem *item) const
{
    Node node;
    if (!item)
        return node;
    node.displayname = item->text(0);
    node.isGroup = !item->parent();
    if (!node.isGroup)
        node.username = item->data(0, kNodeRole).toString();
    return node;
}

// Every user row is indexed by username, which is how status updates, the writers group and
// selection restoring find it.
QTreeWidgetItem *ContactsOutlineViewController::addUser(QTreeWidgetItem *group, const Node &node)
{
    auto *item = new QTreeWidgetItem(group);
    decorate(item, node);
    userItems_.insert(node.username, item);
    return item;
}

// Rebuilds the whole tree from the store. The username selected before is kept and selected again
// at the end. Because signals stay blocked to the end, restoring it does not reopen or reset the
// conversation.
void ContactsOutlineViewController::awakeFromNib()
{
    const ChatStore *store = chat().store();
    const QSignalBlocker quiet(this);
    const QString picked = nodeOf(currentItem()).username;
    clear();
    // clear() has deleted the writers row, so the pointer is dropped before addConversationWriters
    // can use it.
    writers_ = nullptr;
    userItems_.clear();
    // With no store the tree stays empty, and built_ stays false so addConversationWriters does
    // nothing until a build with a store.
    built_ = store != nullptr;
    if (!store)
        return;
    QStringList groupIds = store->groups().keys();
    QStringList userNames = store->users().keys();
    // stable_sort keeps the store's key order among keys that compare equal.
    std::stable_sort(groupIds.begin(), groupIds.end(), &NaturalCompare::lessThan);
    std::stable_sort(userNames.begin(), userNames.end(), &NaturalCompare::lessThan);
    // Each group's users in their order, gathered in one pass over the users.
    QHash<QString, QList<ChatUserPtr>> usersOfGroup;
    const QString me = chat().userName();
    for (const QString &userName : std::as_const(userNames)) {
        const ChatUserPtr user = store->user(userName);
        // The user is no contact of his own: a conversation with himself goes nowhere.
        if (user && userName != me)
            usersOfGroup[user->GroupId].append(user);
    }
    // The rows are made apart from the tree and added at once: a row added to the tree tells its
    // view of itself and of each of its texts.
    QList<QTreeWidgetItem *> groupItems;
    // Only groups listed in the store are shown, so a user whose GroupId matches no group gets no
    // row.
    for (const QString &groupId : std::as_const(groupIds)) {
        const ChatGroupPtr group = store->group(groupId);
        if (!group)
            continue;
        auto *groupItem = new QTreeWidgetItem;
        decorate(groupItem, Node{group->GroupName, QString(), true, false});
        // Users were bucketed by GroupId and are looked up by the group's GroupID, so each group
        // lists its users in the sorted username order.
        for (const ChatUserPtr &user : usersOfGroup.value(group->GroupID))
            addUser(groupItem, Node{user->DisplayName, user->UserName, false, user->IsUserOnline});
        groupItems.append(groupItem);
    }
    addTopLevelItems(groupItems);
    expandAll();
    // The writers group is appended after all the groups, so it comes last.
    addConversationWriters();
    if (QTreeWidgetItem *item = userItems_.value(picked))
        setCurrentItem(item);
}

// Adds a writers group of room partners who are not already in the tree. It runs after each build,
// on room events and on a language change.
void ContactsOutlineViewController::addConversationWriters()
{
    const ChatStore *store = chat().store();
    if (!built_ || !store)
        return;
    // An existing writers row is retitled, so a language change reaches it.
    if (writers_)
        writers_->setText(0, appText(LanguageIds::k0309));
    const QString me = chat().userName();
    for (const QString &key : store->rooms().keys()) {
        const ChatPartner partner = chat().conversationPartner(key);
        // Partners who are already in userItems_ are skipped, including those added by an earlier
        // call, so repeated calls add only new partners. Empty names and the user himself are
        // skipped too.
        if (partner.userName.isEmpty() || partner.userName == me || userItems_.contains(partner.userName))
            continue;
        // The group is made only when the first partner needs it, so the tree never shows an empty
        // writers group.
        if (!writers_) {
            writers_ = new QTreeWidgetItem(this);
            decorate(writers_, Node{appText(LanguageIds::k0309), QString(), true, false});
        }
        const ChatUserPtr user = store->user(partner.userName);
        addUser(writers_, Node{partner.displayName, partner.userName, false, user && user->IsUserOnline});
        writers_->setExpanded(true);
    }
}

// Changes only the icons of the named users who have rows; names without a row are ignored. A
// missing store or a missing user shows as offline.
void ContactsOutlineViewController::UpdateChatUserOnlineStatus(const QStringList &userNames)
{
    const ChatStore *store = chat().store();
    for (const QString &userName : userNames) {
        QTreeWidgetItem *item = userItems_.value(userName);
        if (!item)
            continue;
        const ChatUserPtr user = store ? store->user(userName) : nullptr;
        const bool online = user && user->IsUserOnline;
        item->setIcon(0, ChatStatusImages::icon(online ? ChatStatusImages::Available : ChatStatusImages::None));
    }
}

void ContactsOutlineViewController::deselectOutlineView()
{
    // Blocking keeps the clearing from reaching the delegate, which would otherwise reset the
    // window.
    const QSignalBlocker quiet(this);
    clearSelection();
    setCurrentItem(nullptr);
}

void ContactsOutlineViewController::outlineViewSelectionIsChanging()
{
    QTreeWidgetItem *item = currentItem();
    // The first row is always the first group's: it selects, and leaves the conversation be.
    if (!item || item == topLevelItem(0) || !contactsDelegate)
        return;
    // Any group row other than the first reaches the delegate with an empty username and a null
    // display name, and userSelectedAtIndex treats that as a reset to no partner.
    const Node node = nodeOf(item);
    contactsDelegate->userSelectedAtIndex(node.username, node.isGroup ? QString() : node.displayname);
}

// ---- Queue table ---------------------------------------------------------------------------------

ChatQueueTableModel::ChatQueueTableModel(QObject *parent) : RowTableModel(parent)
{
    // The first rows are taken directly, before any view is attached, so no row signals are
    // needed.
    rows_ = snapshot();
}

// One row per non-null queue, in the store's order. A queue waiting for acceptance shows a fixed
// text and the amber mark in place of its name. Any other queue shows its name, with green when
// available and grey otherwise.
std::vector<ChatQueueTableModel::Row> ChatQueueTableModel::snapshot() const
{
    std::vector<Row> rows;
    const ChatStore *store = chat().store();
    if (!store)
        return rows;
    for (const ChatQueuePtr &queue : store->queues()) {
        if (!queue)
            continue;
        Row row;
        row.id = queue->QueueId;
        const bool waiting = queue->chartRequestStatus == ChatQueue::WaitingForAcceptance;
        row.text = waiting ? appText(LanguageIds::k31600) : queue->QueueName;
        row.image = waiting ? ChatStatusImages::PartiallyAvailable
            : queue->isAvailable ? ChatStatusImages::Available
                                 : ChatStatusImages::None;
        rows.push_back(row);
    }
    return rows;
}

void ChatQueueTableModel::reload()
{
    // Hands the old rows, a fresh snapshot and the row signals to applyRowChanges. Rows are
    // matched by queue id and count as changed when their text or mark differs.
    applyRowChanges(rows_, snapshot(), rowSignals(), [](const Row &r) { return r.id; },
                    [](const Row &a, const Row &b) { return a.text != b.text || a.image != b.image; });
}

int ChatQueueTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ChatQueueTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ChatQueueTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= int(rows_.size()) || index.column() != 0)
        return {};
    const Row &row = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return row.text;
    if (role == Qt::DecorationRole)
        return ChatStatusImages::icon(row.image);
    // The queue id that tableViewSelectionDidChange uses to look the queue up in the store.
    if (role == Qt::UserRole)
        return row.id;
    return {};
}

QVariant ChatQueueTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section != 0)
        return {};
    if (role == Qt::DisplayRole)
        return appText(LanguageIds::k0165);
    // The column's key name rather than its shown title.
    if (role == Qt::UserRole)
        return QString::fromLatin1(kQueueColumn);
    return {};
}

ChatQueueTableViewController::ChatQueueTableViewController(QWidget *parent)
    : QTableView(parent), model_(new ChatQueueTableModel(this))
{
    setObjectName(QStringLiteral("chatQueueTable"));
    setModel(model_);
    setItemDelegate(new OwnDirectionDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { tableViewSelectionDidChange(); });
    // The follower is parented to this view and reloads the model on each queue event.
    new ChatStoreFollower(&ChatFacade::queueEvents, [this] { reloadChatQueueTableView(); }, this);
}

void ChatQueueTableViewController::deselectTableView()
{
    // Blocks the selection model, so clearing the rows does not run tableViewSelectionDidChange.
    const QSignalBlocker quiet(selectionModel());
    clearSelection();
}

void ChatQueueTableViewController::tableViewSelectionDidChange()
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty() || !chatqueueDelegate)
        return;
    const ChatStore *store = chat().store();
    // The queue is looked up again by id, so the current state is read and not the row's snapshot.
    // A queue that is gone or still waiting for acceptance is not passed on, although its row
    // stays selected.
    const ChatQueuePtr queue = store ? store->queue(selected.first().data(Qt::UserRole).toString()) : nullptr;
    if (!queue || queue->chartRequestStatus == ChatQueue::WaitingForAcceptance)
        return;
    chatqueueDelegate->ChatSupportSelectedAtIndex(queue);
}

// ---- Queue request -------------------------------------------------------------------------------

QueueRequestDialog::QueueRequestDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("queueRequestDialog"));
    setWindowTitle(appText(LanguageIds::k31601));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(appText(LanguageIds::k31601), this);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The field starts with a prefilled text, which showEvent selects.
    field = new QLineEdit(appText(LanguageIds::k31603), this);
    field->setObjectName(QStringLiteral("queueRequestText"));
    field->setFixedSize(250, 24);
    requestButton = new QPushButton(appText(LanguageIds::k31602), this);
    requestButton->setObjectName(QStringLiteral("queueRequestButton"));
    // As the default button, Return in the field accepts the dialog and emits finished with
    // Accepted.
    requestButton->setDefault(true);
    cancelButton = new QPushButton(appText(LanguageIds::k0060), this);
    cancelButton->setObjectName(QStringLiteral("queueCancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(requestButton);
    layout->addWidget(heading);
    layout->addWidget(field);
    layout->addLayout(buttons);
    connect(requestButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Themes the dialog as its own window, apart from the chat window's applyTheme.
    AppTheme::applyToOwnWindow(this);
}

QString QueueRequestDialog::requestText() const
{
    // Still readable after the dialog closes; queueRequestFinished reads it before scheduling
    // deletion.
    return field->text();
}

void QueueRequestDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // What the trader types from the first key on is the request (the default button would
    // take the focus otherwise), the greeting selected to be kept or typed over.
    field->setFocus(Qt::TabFocusReason);
    field->selectAll();
}

// ---- Window -------------------------------------------------------------------------------------

ChatWindowController::ChatWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChatWindowController"));
    // The flag makes the dialog a top-level window with its own frame, not a sheet over its
    // parent.
    setWindowFlag(Qt::Window);
    resize(760, 480);

    rcToolbarItem = new QToolButton(this);
    rcToolbarItem->setObjectName(QStringLiteral("rcToolbarItem"));
    rcToolbarItem->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(rcToolbarItem);
    toolbar->addStretch();

    contactsOutlineViewController = new ContactsOutlineViewController(this);
    chatQueueTableViewController = new ChatQueueTableViewController(this);
    auto *side = new QSplitter(Qt::Vertical, this);
    side->addWidget(contactsOutlineViewController);
    side->addWidget(chatQueueTableViewController);
    // In the left column the contacts take three parts of the height for each part the queues
    // take.
    side->setStretchFactor(0, 3);
    side->setStretchFactor(1, 1);

    messageTableView = new QTableView(this);
    messageTableView->setObjectName(QStringLiteral("messageTable"));
    conversationModel = new ConversationTableModel(this);
    messageTableView->setModel(conversationModel);
    messageTableView->setItemDelegate(new ConversationRowDelegate(messageTableView));
    messageTableView->horizontalHeader()->hide();
    messageTableView->horizontalHeader()->setStretchLastSection(true);
    messageTableView->verticalHeader()->hide();
    // With word wrap on, each row's height follows its text. resizeEvent and RefreshConversation
    // recompute the heights when the width or the rows change.
    messageTableView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // No selection and no focus leave the conversation for display only.
    messageTableView->setSelectionMode(QAbstractItemView::NoSelection);
    messageTableView->setFocusPolicy(Qt::NoFocus);
    messageTableView->setShowGrid(false);
    messageTableView->setWordWrap(true);

    messageTextView = new QLineEdit(this);
    messageTextView->setObjectName(QStringLiteral("messageTextView"));
    sendButton = new QPushButton(this);
    sendButton->setObjectName(QStringLiteral("sendButton"));
    auto *entry = new QHBoxLayout;
    entry->addWidget(messageTextView, 1);
    entry->addWidget(sendButton);
    auto *conversation = new QWidget(this);
    auto *conversationLayout = new QVBoxLayout(conversation);
    conversationLayout->setContentsMargins(0, 0, 0, 0);
    conversationLayout->addWidget(messageTableView, 1);
    conversationLayout->addLayout(entry);

    auto *panes = new QSplitter(Qt::Horizontal, this);
    panes->addWidget(side);
    panes->addWidget(conversation);
    panes->setStretchFactor(0, 1);
    panes->setStretchFactor(1, 3);
    // 220 plus 540 fills the initial 760-pixel width, while the 1 to 3 stretch shares any later
    // resizing.
    panes->setSizes({220, 540});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(panes, 1);

    // The tree is built when the window is made and again from each contact list; the rest
    // follows the session's events.
    contactsOutlineViewController->awakeFromNib();
    // The delegates are set after the first build, whose signals are blocked anyway, so no
    // selection is reported before they exist.
    contactsOutlineViewController->setContactsDelegate(this);
    chatQueueTableViewController->setChatqueueDelegate(this);
    connect(sendButton, &QPushButton::clicked, this, &ChatWindowController::SendChatButtonClicked);
    connect(messageTextView, &QLineEdit::returnPressed, this, &ChatWindowController::SendChatButtonClicked);
    connect(rcToolbarItem, &QToolButton::clicked, this, &ChatWindowController::RecentConversationButtonClicked);
    // Each new message row brings the conversation to its newest line.
    connect(conversationModel, &QAbstractItemModel::rowsInserted, this, &ChatWindowController::RefreshConversation);
    new ChatStoreFollower(
        &ChatFacade::userEvents, [this] { contactsOutlineViewController->awakeFromNib(); },
        [this](const QStringList &userNames) { contactsOutlineViewController->UpdateChatUserOnlineStatus(userNames); }, this);
    // Room events add new partners to the writers group without rebuilding the contacts.
    new ChatStoreFollower(&ChatFacade::roomEvents, [this] { contactsOutlineViewController->addConversationWriters(); }, this);
    connect(&SessionFacade::shared().shell(), &ShellFacade::themeChanged, this, &ChatWindowController::applyTheme);
}

ChatWindowController::~ChatWindowController() = default;

void ChatWindowController::showWindow()
{
    // Each showing reloads the texts and the theme and then starts with no partner chosen.
    updateLanguageStrings();
    applyTheme();
    loadDefaults();
}

void ChatWindowController::updateLanguageStrings()
{
    sendButton->setText(appText(LanguageIds::k0124));
    rcToolbarItem->setText(appText(LanguageIds::k0309));
    contactsOutlineViewController->setHeaderLabels({appText(LanguageIds::k31604)});
    // Retitles the writers group in the new language and adds any new partners.
    contactsOutlineViewController->addConversationWriters();
}

void ChatWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.textFields = {messageTextView};
    request.tableViews = {messageTableView, chatQueueTableViewController, contactsOutlineViewController};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void ChatWindowController::loadDefaults()
{
    // Clears the partner both here and in the facade, so sendChat and the facade never keep
    // different partners after a reset.
    UserName.clear();
    chat().setChatUserName(QString());
    setWindowTitle(appText(LanguageIds::k0090));
    sendButton->setEnabled(false);
    messageTextView->clear();
    // Drops focus so that no pane starts focused after the reset.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    conversationModel->showRoom(QString());
    // Both lists are cleared quietly, so neither clearing sends the window back through the
    // selection handlers.
    contactsOutlineViewController->deselectOutlineView();
    chatQueueTableViewController->deselectTableView();
}

void ChatWindowController::closeEvent(QCloseEvent *event)
{
    // Resets before closing, so the window reopens with no partner, title or draft left over.
    loadDefaults();
    QDialog::closeEvent(event);
}

void ChatWindowController::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Wrapped rows get new heights when the width changes.
    messageTableView->resizeRowsToContents();
}

void ChatWindowController::userSelectedAtIndex(const QString &userName, const QString &displayName)
{
    // A contact choice first clears any queue choice, so only one kind of partner is ever
    // selected.
    chatQueueTableViewController->deselectTableView();
    // Group rows arrive with a null display name, and rows without a username arrive empty; both
    // reset the window.
    if (userName.isEmpty() || displayName.isNull()) {
        loadDefaults();
        return;
    }
    sendButton->setEnabled(true);
    UserName = userName;
    chat().setChatUserName(userName);
    setWindowTitle(displayName);
    // The room is created before showRoom so the model has a room to follow.
    chat().createRoomForChat(userName);
    conversationModel->showRoom(userName);
    chatQueueTableViewController->reloadChatQueueTableView();
    // Opens the conversation at its newest message.
    messageTableView->scrollToBottom();
}

void ChatWindowController::ChatSupportSelectedAtIndex(const std::shared_ptr<ChatQueue> &queue)
{
    contactsOutlineViewController->deselectOutlineView();
    if (!queue) {
        loadDefaults();
        return;
    }
    // For a queue, UserName holds the queue id, which sendChat and sendChatQueueRequest receive,
    // while the facade's chat user is the queue's room user.
    UserName = queue->QueueId;
    chat().setChatUserName(queue->roomUserName);
    setWindowTitle(queue->QueueName);
    conversationModel->showRoom(queue->QueueId);
    // Sending stays off until availability is checked. An unavailable queue then resets the whole
    // window, including the title set just above.
    sendButton->setEnabled(false);
    if (!queue->isAvailable) {
        loadDefaults();
        return;
    }
    sendButton->setEnabled(true);
    // A queue that is available but not answered first asks for a request text; an answered one
    // can be written to at once.
    if (queue->chartRequestStatus != ChatQueue::Answered)
        LoadRequestQueueMessageAlertView();
}

void ChatWindowController::LoadRequestQueueMessageAlertView()
{
    // A dialog left from an earlier queue is scheduled for deletion before the new one is made.
    if (queueRequestDialog)
        queueRequestDialog->deleteLater();
    queueRequestDialog = new QueueRequestDialog(this);
    queueRequestDialog->setWindowModality(Qt::WindowModal);
    connect(queueRequestDialog, &QDialog::finished, this, &ChatWindowController::queueRequestFinished);
    // open() returns at once; the result comes back through finished to queueRequestFinished.
    queueRequestDialog->open();
}

void ChatWindowController::queueRequestFinished(int result)
{
    QueueRequestDialog *dialog = queueRequestDialog;
    if (!dialog)
        return;
    const QString text = dialog->requestText();
    dialog->deleteLater();
    // Accepting sends the typed text as the request for the current queue id. Cancelling or
    // closing the dialog resets the window to no partner.
    if (result == QDialog::Accepted)
        chat().sendChatQueueRequest(UserName, text);
    else
        loadDefaults();
}

void ChatWindowController::SendChatButtonClicked()
{
    // Return in the entry line reaches here even while the button is disabled, so the button's
    // state is checked here.
    if (!sendButton->isEnabled())
        return;
    const QString text = messageTextView->text();
    // An empty entry sends nothing.
    if (text.isEmpty())
        return;
    // A text the connection could not take stays, to be sent again.
    if (chat().sendChat(UserName, text))
        messageTextView->clear();
}

void ChatWindowController::RefreshConversation()
{
    // The rows follow the room on their own; the newest is brought into view.
    messageTableView->resizeRowsToContents();
    // Scrolls only when there are rows to show.
    if (conversationModel->rowCount() > 0)
        messageTableView->scrollToBottom();
}

void ChatWindowController::RecentConversationButtonClicked()
{
    // Made on first use with this window as parent, then reused on every later click.
    if (!recentConversationWindowController)
        recentConversationWindowController = new RecentConversationWindowController(this);
    // Reloads its contents, then brings the window to the front and gives it the focus.
    recentConversationWindowController->showWindow();
    recentConversationWindowController->show();
    recentConversationWindowController->raise();
    recentConversationWindowController->activateWindow();
}
