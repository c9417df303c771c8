/*
 * A window listing notices through a NoticeTableModel, with a label in place of the table whenever
 * the model has no rows. The model's insert, remove and reset signals drive that swap. Chat facade
 * signals refresh the list (noticeMessage) or open a notice (noticeMessageReceived), and a theme
 * change reapplies the theme. A double click marks the notice read. It then either asks the server
 * for the room's texts, leaving the opening to noticeMessageReceived, or acknowledges the notice
 * and opens it at once.
 */
#include "notices/MessagesWindowController.h"

#include "AppTexts.h"
#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "model/ChatStore.h"
#include "notices/NoticeMessageWindowController.h"
#include "notices/NoticeTableModel.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/OwnDirectionDelegate.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Looked up on every call, so it always reaches the current session's chat facade.
ChatFacade &chat()
{
    return SessionFacade::shared().chat();
}

} // namespace

MessagesWindowController::MessagesWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MessagesWindowController"));
    setWindowFlag(Qt::Window);
    resize(900, 360);
    messagesTableView = new QTableView(this);
    messagesTableView->setObjectName(QStringLiteral("messagesTableView"));
    model = new NoticeTableModel(this);
    messagesTableView->setModel(model);
    messagesTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    messagesTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    messagesTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    messagesTableView->setWordWrap(false);
    auto *ownDirection = new OwnDirectionDelegate(messagesTableView);
    // The subject and message columns share the same delegate, and the time column keeps the
    // default one.
    messagesTableView->setItemDelegateForColumn(0, ownDirection);
    messagesTableView->setItemDelegateForColumn(1, ownDirection);
    messagesTableView->verticalHeader()->hide();
    QFont cells = messagesTableView->font();
    // The same point size the model returns for its font role.
    cells.setPointSize(NoticeTableModel::kFontSize);
    messagesTableView->setFont(cells);
    QHeaderView *header = messagesTableView->horizontalHeader();
    // The subject column starts 280 wide and can be dragged, the message column takes the
    // remaining width, and the time column fits its text.
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    header->resizeSection(0, 280);
    // An empty list says so instead of showing a blank table.
    noMessagesLabel = new QLabel(this);
    noMessagesLabel->setObjectName(QStringLiteral("noMessagesLabel"));
    noMessagesLabel->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(messagesTableView);
    layout->addWidget(noMessagesLabel);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &MessagesWindowController::showWhetherEmpty);
    connect(model, &QAbstractItemModel::modelReset, this, &MessagesWindowController::showWhetherEmpty);
    // The model filled its rows in its own constructor without emitting any signal, so the first
    // state has to be set here.
    showWhetherEmpty();

    // A double click on the column headers lands on no cell, so it does nothing.
    connect(messagesTableView, &QTableView::doubleClicked, this, &MessagesWindowController::doubleAction);
    connect(&chat(), &ChatFacade::noticeMessage, this, &MessagesWindowController::showWindow);
    // This is how a notice whose texts were requested on a double click gets opened once the
    // answer arrives.
    connect(&chat(), &ChatFacade::noticeMessageReceived, this, &MessagesWindowController::OpenNoticeMessageWindow);
    connect(&SessionFacade::shared().shell(), &ShellFacade::themeChanged, this, &MessagesWindowController::applyTheme);
}

void MessagesWindowController::showWindow()
{
    updateLanguageStrings();
    applyTheme();
    messagesTableView->clearSelection();
    // Reloading last lets the row signals from the diff update the empty label after the selection
    // is cleared.
    model->reload();
}

void MessagesWindowController::showWhetherEmpty()
{
    const bool empty = model->rowCount() == 0;
    messagesTableView->setVisible(!empty);
    noMessagesLabel->setVisible(empty);
}

void MessagesWindowController::updateLanguageStrings()
{
    setWindowTitle(appText(QString::fromLatin1(LanguageIds::k0099)));
    noMessagesLabel->setText(appText(QString::fromLatin1(LanguageIds::k30598)));
    // headerData looks up its texts on every call, so this signal makes the view fetch them again
    // in the new language; with three columns it covers sections 0 to 2.
    emit model->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
}

void MessagesWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.tableViews = {messagesTableView};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void MessagesWindowController::doubleAction(const QModelIndex &index)
{
    // An invalid index or a row past the end gives an empty key, which ends the method at the room
    // check.
    const QString key = index.isValid() ? model->keyAt(index.row()) : QString();
    const ChatStore *store = chat().store();
    const ChatRoomPtr room = key.isEmpty() || !store ? nullptr : store->room(key);
    if (!room)
        return;
    // The notice is marked read in both branches below.
    chat().markNoticeRead(key);
    if (room->messages.isEmpty()) {
        // The notice window opens when the server's answer has filled the room.
        chat().requestRoomMessage(key);
        return;
    }
    // A notice is acknowledged only when its texts are already held. The notice window is opened
    // with the room's own RoomId, not with the row key.
    chat().acknowledgeMessage(key);
    OpenNoticeMessageWindow(room->RoomId);
}

void MessagesWindowController::OpenNoticeMessageWindow(const QString &roomId)
{
    // Created on first use with this window as parent, then reused for every later notice.
    if (!noticeMessageWindowController)
        noticeMessageWindowController = new NoticeMessageWindowController(this);
    noticeMessageWindowController->showWindow(roomId);
    // The notice window's showWindow only fills it, so showing, raising and activating are done
    // here.
    noticeMessageWindowController->show();
    noticeMessageWindowController->raise();
    noticeMessageWindowController->activateWindow();
}
