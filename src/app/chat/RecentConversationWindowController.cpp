/*
 * Lists the recent conversations in a two-column table and opens a transcript window for one of
 * them. The list model reads the keys from the chat facade, looks up each room in the store, and
 * reads them again whenever the chat store follower calls back, comparing rows by room key. A
 * double click asks the facade to open the conversation. The facade's recentConversationReceived
 * signal then shows the transcript, in a window made once and reused. The transcript shows the
 * room through a ConversationTableModel and takes an answer only when the facade names a partner
 * for the room.
 */
#include "chat/RecentConversationWindowController.h"

#include "AppTexts.h"
#include "widgets/ChatStoreFollower.h"
#include "chat/ConversationTableModel.h"
#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "model/ChatStore.h"
#include "support/ChatLanguageIds.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/OwnDirectionDelegate.h"
#include "widgets/RowChanges.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

ChatFacade &chat()
{
    return SessionFacade::shared().chat();
}

// Column 0 is the sender and column 1 the message; textIdHeader looks up the header texts by these
// ids.
const char *const kColumns[] = {RecentConversationTableModel::SENDER_RC, RecentConversationTableModel::MESSAGE_RC};

} // namespace

RecentConversationTableModel::RecentConversationTableModel(QObject *parent) : RowTableModel(parent)
{
    // The rows are read once here, then again through reload each time the follower calls back;
    // the follower is parented to the model and goes with it.
    rows_ = snapshot();
    new ChatStoreFollower(&ChatFacade::roomEvents, [this] { reload(); }, this);
}

std::vector<RecentConversationTableModel::Row> RecentConversationTableModel::snapshot() const
{
    std::vector<Row> rows;
    const ChatStore *store = chat().store();
    // With no store there are no rows, whatever keys the facade lists.
    if (!store)
        return rows;
    for (const QString &key : chat().recentConversationKeys()) {
        const ChatRoomPtr room = store->room(key);
        // A key whose room the store does not hold gets no row.
        if (!room)
            continue;
        // A display name, even an empty one, stands before the sender's user name.
        rows.push_back({key, room->RoomUserDisplayName.isNull() ? room->SenderName : room->RoomUserDisplayName,
                        room->Message});
    }
    return rows;
}

void RecentConversationTableModel::reload()
{
    // Rows are matched by room key and count as changed when sender or message differ; the new
    // order is the order of the facade's keys.
    applyRowChanges(rows_, snapshot(), rowSignals(), [](const Row &r) { return r.key; },
                    [](const Row &a, const Row &b) { return a.sender != b.sender || a.message != b.message; });
}

QString RecentConversationTableModel::keyAt(int row) const
{
    // Out-of-range rows, negative ones included, give an empty key, which doubleAction ignores.
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].key : QString();
}

int RecentConversationTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int RecentConversationTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(kColumns));
}

QVariant RecentConversationTableModel::data(const QModelIndex &index, int role) const
{
    // Only the display role answers, so the cells carry no tooltip or other role.
    if (!index.isValid() || index.row() < 0 || index.row() >= int(rows_.size()) || role != Qt::DisplayRole)
        return {};
    const Row &row = rows_[size_t(index.row())];
    switch (index.column()) {
    case 0:
        return row.sender;
    case 1:
        // The cell shows the message with whitespace trimmed at both ends, for example "  hi\n"
        // becomes "hi"; the row keeps the message untrimmed for comparison.
        return row.message.trimmed();
    default:
        return {};
    }
}

QVariant RecentConversationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return textIdHeader(kColumns, section, orientation, role);
}

// ---- Transcript -------------------------------------------------------------------------------

ChatMessageWindowController::ChatMessageWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChatMessageWindowController"));
    // Qt::Window makes the dialog a top-level window of its own rather than one drawn inside its
    // parent.
    setWindowFlag(Qt::Window);
    resize(520, 380);
    chatmessageTableView = new QTableView(this);
    chatmessageTableView->setObjectName(QStringLiteral("chatmessageTable"));
    model = new ConversationTableModel(this);
    chatmessageTableView->setModel(model);
    // The delegate gives each row its two colours and its wrapped height.
    chatmessageTableView->setItemDelegate(new ConversationRowDelegate(chatmessageTableView));
    chatmessageTableView->horizontalHeader()->hide();
    chatmessageTableView->horizontalHeader()->setStretchLastSection(true);
    chatmessageTableView->verticalHeader()->hide();
    // Row heights come from the delegate's sizeHint, so each message takes as many lines as it
    // wraps to.
    chatmessageTableView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    chatmessageTableView->setShowGrid(false);
    // The transcript is read only: no selection and no focus on the table.
    chatmessageTableView->setSelectionMode(QAbstractItemView::NoSelection);
    chatmessageTableView->setFocusPolicy(Qt::NoFocus);
    answerTextField = new QLineEdit(this);
    answerTextField->setObjectName(QStringLiteral("answerTextField"));
    sendButton = new QPushButton(this);
    sendButton->setObjectName(QStringLiteral("answerSendButton"));
    auto *answer = new QHBoxLayout;
    answer->addWidget(answerTextField, 1);
    answer->addWidget(sendButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chatmessageTableView);
    layout->addLayout(answer);
    // Return in the field and the button both go through the same checks in sendAnswer.
    connect(answerTextField, &QLineEdit::returnPressed, this, &ChatMessageWindowController::sendAnswer);
    connect(sendButton, &QPushButton::clicked, this, &ChatMessageWindowController::sendAnswer);
}

void ChatMessageWindowController::showWindow(const QString &key)
{
    // The theme is applied again on every show, so a theme chosen since the last show takes
    // effect.
    applyTheme();
    const ChatStore *store = chat().store();
    const ChatRoomPtr room = store ? store->room(key) : nullptr;
    // The title falls back from display name to sender name to the generic title, the last also
    // when no room is held.
    QString title = room ? room->RoomUserDisplayName : QString();
    if (title.isEmpty() && room)
        title = room->SenderName;
    setWindowTitle(title.isEmpty() ? appText(LanguageIds::k0309) : title);
    // A key without a room shows an empty transcript; the same key shown again is compared row by
    // row instead of reset.
    model->showRoom(room ? key : QString());
    chatmessageTableView->resizeRowsToContents();
    // A conversation takes an answer; a broker notice or a dealer queue's room is answered
    // where it belongs (the messages window, the queue's row of the chat window).
    // The answer goes to the writer, as the chat window's conversation with him does.
    partner_ = room ? chat().conversationPartner(key).userName : QString();
    const bool answerable = !partner_.isEmpty();
    sendButton->setText(appText(LanguageIds::k0124));
    answerTextField->setEnabled(answerable);
    sendButton->setEnabled(answerable);
    // The field is cleared on every show, so a half-typed answer does not follow the user into
    // another room.
    answerTextField->clear();
    if (answerable)
        answerTextField->setFocus();
}

void ChatMessageWindowController::sendAnswer()
{
    const QString text = answerTextField->text();
    // The button's state is checked too, because Return reaches here even when the button is
    // disabled.
    if (partner_.isEmpty() || text.isEmpty() || !sendButton->isEnabled())
        return;
    chat().createRoomForChat(partner_);
    // The field is cleared only when sendChat reports success, so the text of a failed send is
    // kept.
    if (chat().sendChat(partner_, text))
        answerTextField->clear();
}

void ChatMessageWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.tableViews = {chatmessageTableView};
    request.textFields = {answerTextField};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

// ---- List -------------------------------------------------------------------------------------

RecentConversationWindowController::RecentConversationWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RecentConversationWindowController"));
    setWindowFlag(Qt::Window);
    resize(480, 320);
    recentconversationTableView = new QTableView(this);
    recentconversationTableView->setObjectName(QStringLiteral("recentconversationTable"));
    model = new RecentConversationTableModel(this);
    recentconversationTableView->setModel(model);
    // The cells are drawn by OwnDirectionDelegate instead of the default delegate.
    recentconversationTableView->setItemDelegate(new OwnDirectionDelegate(recentconversationTableView));
    recentconversationTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    recentconversationTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are read only; double clicks open conversations instead of editors.
    recentconversationTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recentconversationTableView->verticalHeader()->hide();
    recentconversationTableView->horizontalHeader()->setStretchLastSection(true);
    // The sender column starts at 150 pixels, and the message column stretches over the rest.
    recentconversationTableView->setColumnWidth(0, 150);
    QFont cells = recentconversationTableView->font();
    cells.setPointSize(12);
    recentconversationTableView->setFont(cells);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(recentconversationTableView);
    // A double click on the headers lands on no cell, so it opens nothing.
    connect(recentconversationTableView, &QTableView::doubleClicked, this, &RecentConversationWindowController::doubleAction);
    // The transcript opens on the facade's signal rather than on the double click itself, so a
    // conversation whose messages still have to come from the server opens once they have arrived.
    connect(&chat(), &ChatFacade::recentConversationReceived, this,
            &RecentConversationWindowController::OpenRecentConversation);
}

void RecentConversationWindowController::showWindow()
{
    setWindowTitle(appText(LanguageIds::k0309));
    applyTheme();
    // The selection is cleared before the reload, so no old row stays picked over rows that may
    // have moved.
    recentconversationTableView->clearSelection();
    model->reload();
}

void RecentConversationWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.tableViews = {recentconversationTableView};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void RecentConversationWindowController::doubleAction(const QModelIndex &index)
{
    // An invalid index or a row past the end gives an empty key, and nothing is opened.
    const QString key = index.isValid() ? model->keyAt(index.row()) : QString();
    if (!key.isEmpty())
        chat().openRecentConversation(key);
}

void RecentConversationWindowController::OpenRecentConversation(const QString &roomId)
{
    // The transcript is made on first use, parented to this window, and reused for every later
    // conversation.
    if (!chatMessageWindowController)
        chatMessageWindowController = new ChatMessageWindowController(this);
    // The room is loaded before show, then the window is raised and activated so it comes to the
    // front even when it is already open.
    chatMessageWindowController->showWindow(roomId);
    chatMessageWindowController->show();
    chatMessageWindowController->raise();
    chatMessageWindowController->activateWindow();
}
