// The chat window of a real login over loopback sockets: the contact tree and the queues as the
// broker lists them, a text typed and sent with Return that comes back in the conversation with
// the other party's answer under it, the queue request, and a recent conversation opened in the
// transcript window.
#include "BrokerChat.h"
#include "DesktopAppDelegate.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "NamedChild.h"
#include "Screenshots.h"
#include "ShownText.h"
#include "chat/ChatStatusImages.h"
#include "chat/ChatWindowController.h"
#include "chat/ConversationTableModel.h"
#include "chat/RecentConversationWindowController.h"
#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "mainwindow/MainWindowController.h"
#include "model/ChatStore.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/RKWriter.h"
#include "transport/ConnectionBase.h"
#include "InLanguage.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using tt::test::namedChild;

// The chat window's controls, found by their object names.
struct ChatControls {
    // Each control below is looked up once, here at construction, so a ChatControls is built only
    // after openChat has made the window, and a control the window creates later stays unseen by
    // it.
    explicit ChatControls(const ChatWindowController &window) : window_(&window) {}

    // Declared before every control on purpose: members are initialized in declaration order, and
    // each control's initializer searches under this pointer, so it must already be set.
    const QObject *window_;
    QPushButton *const sendButton = namedChild<QPushButton>(window_, "sendButton");
    QLineEdit *const messageTextView = namedChild<QLineEdit>(window_, "messageTextView");
    QToolButton *const rcToolbarItem = namedChild<QToolButton>(window_, "rcToolbarItem");
    // The object names are not the member names (messageTable, contactsOutline, chatQueueTable);
    // the quoted strings are what namedChild matches.
    QTableView *const messageTableView = namedChild<QTableView>(window_, "messageTable");
    // Used in the tests as a tree widget (findItems, topLevelItem, setCurrentItem), with groups as
    // top-level rows and users as their children.
    ContactsOutlineViewController *const contactsOutlineViewController =
        namedChild<ContactsOutlineViewController>(window_, "contactsOutline");
    // Used in the tests through selectRow and model(); its column 0 holds the queue names in the
    // broker's order.
    ChatQueueTableViewController *const chatQueueTableViewController =
        namedChild<ChatQueueTableViewController>(window_, "chatQueueTable");
};

// The windows the chat window makes on first use; none before.
QueueRequestDialog *queueRequestDialogOf(const ChatWindowController &window)
{
    // findChild searches recursively and returns null until the chat window has created the dialog
    // as its descendant; the queue test checks for null after picking an unavailable queue.
    return window.findChild<QueueRequestDialog *>(QStringLiteral("queueRequestDialog"));
}
RecentConversationWindowController *recentOf(const ChatWindowController &window)
{
    // Null until the rcToolbarItem button has been clicked, so each test clicks it before calling
    // this.
    return window.findChild<RecentConversationWindowController *>(QStringLiteral("RecentConversationWindowController"));
}
ChatMessageWindowController *transcriptOf(const RecentConversationWindowController *recent)
{
    // Dereferences recent, so callers pass a pointer they have already checked, and return null
    // until a conversation has been opened from that window.
    return recent->findChild<ChatMessageWindowController *>(QStringLiteral("ChatMessageWindowController"));
}

// The rows of the recent conversations and of a transcript.
RecentConversationTableModel &listOf(const RecentConversationWindowController &recent)
{
    // The cast yields null if the table's model is of another type, and the result is dereferenced
    // at once; the caller relies on recentconversationTable carrying a
    // RecentConversationTableModel.
    return *qobject_cast<RecentConversationTableModel *>(
        namedChild<QTableView>(&recent, "recentconversationTable")->model());
}
const QAbstractItemModel &messagesOf(const ChatMessageWindowController &transcript)
{
    // Only the generic model interface is needed: the tests read column 0 through rows() and count
    // rows.
    return *namedChild<QTableView>(&transcript, "chatmessageTable")->model();
}

// Each test gets a fresh broker and desktop; everything the client should find at login is put on
// the broker in the constructor, before launch().
struct ChatOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    ChatOverLoopback()
    {
        // The sample data and the chat service must be served before launch(), so the first login
        // already sees them.
        broker.serveSample(sample);
        broker.serveChat();
        // The fields are id, user name, display name and group id, in the order setContacts uses
        // later; this is the logged-in user's own entry, in group 1, which the tree must leave
        // out.
        broker.chat().addContact({QStringLiteral("700"), QStringLiteral("trader"), QStringLiteral("Desk Trader"),
                                  QStringLiteral("1")});
        // A conversation from before this login, which the recent conversations list.
        earlierRoom = broker.chat().openRoom({QStringLiteral("trader"), QStringLiteral("trader02")});
        // Texts go over the wire as RTF; the assertions further down expect the client to show the
        // plain text again.
        broker.chat().sendText(earlierRoom, QStringLiteral("trader02"),
                               RKWriter::ConvertStringtoRTF(QStringLiteral("Are you there? Вы здесь?")));
        // Called last, so the contact, the room and its message are all in place before the client
        // starts.
        launch();
    }
    // The body runs before the bases and members are destroyed, so the application delegate goes
    // away while the loopback broker it is connected to still exists.
    ~ChatOverLoopback() override { delegate.reset(); }

    // Dereferences the cast unchecked: the delegate's window controller is expected to be a
    // MainWindowController.
    MainWindowController &main() { return *qobject_cast<MainWindowController *>(delegate->mWindowController()); }

    // Returns a reference, which rules out ASSERT macros (they need a void function), so failures
    // here are recorded with EXPECT and the test goes on.
    ChatWindowController &openChat()
    {
        const ChatFacade &chat = SessionFacade::shared().chat();
        // Waits up to 10 s until the chat store exists and holds 4 users, so the tree is built
        // from the complete contact list rather than a partial one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return chat.store() && chat.store()->users().size() == 4; }, 10000));
        // Opens or shows the chat window through the main window's named command, the same path
        // the chat button takes.
        main().command(QStringLiteral("ChatButtonClicked"))->trigger();
        ChatWindowController *window = main().chatWindowController();
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // Matches the display text exactly in column 0 at any depth and returns the first match or
    // null; setCurrentItem(nullptr) only clears the selection, so a missing name fails on a later
    // title check.
    static QTreeWidgetItem *contact(ChatWindowController &window, const QString &displayName)
    {
        const QList<QTreeWidgetItem *> found =
            ChatControls(window).contactsOutlineViewController->findItems(displayName, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Column 0's display text of every row, top to bottom; e.g. a two-message conversation gives
    // two strings of the form "Name[...]:\ttext".
    static QStringList rows(const QAbstractItemModel &model)
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, 0).data().toString();
        return out;
    }

    // Id of the room opened in the constructor, the only recent conversation the default fixture
    // has.
    QString earlierRoom;
};

TEST_F(ChatOverLoopback, ReturnSendsTheTextAndTheAnswerShowsBelowIt)
{
    ASSERT_TRUE(logIn());
    ChatWindowController &window = openChat();
    const ChatControls controls(window);
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Chat");
    // With no contact picked yet there is no one to send to, so Send starts disabled.
    EXPECT_FALSE(controls.sendButton->isEnabled());
    EXPECT_EQ(controls.sendButton->text(), "Send");

    // Groups by id, users by user name; online marks as the broker has them.
    ContactsOutlineViewController &tree = *controls.contactsOutlineViewController;
    // Two groups with the fixture's data; a third appears only when someone outside the contact
    // list has written, as a later test shows.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Traders");
    QStringList traders;
    for (int i = 0; i < tree.topLevelItem(0)->childCount(); ++i)
        traders << tree.topLevelItem(0)->child(i)->text(0);
    // The user himself ("trader", "Desk Trader") is no contact of his own.
    EXPECT_EQ(traders, QStringList({"Trader One", "Trader Two"}));
    // The queues as the broker lists them, in its order: row 0 available, row 1 not, as the queue
    // test relies on.
    EXPECT_EQ(rows(*controls.chatQueueTableViewController->model()), QStringList({"Metals Desk", "FX Desk"}));

    // The first row (the first group) changes nothing; a user row opens his conversation.
    tree.setCurrentItem(tree.topLevelItem(0));
    EXPECT_EQ(window.windowTitle(), "Chat");
    // Picking a user sets the title to his display name and enables Send, while the facade keeps
    // his user name.
    tree.setCurrentItem(contact(window, "Trader Two"));
    EXPECT_EQ(window.windowTitle(), "Trader Two");
    ASSERT_TRUE(controls.sendButton->isEnabled());
    EXPECT_EQ(SessionFacade::shared().chat().chatUserName(), "trader02");

    const QString typed = QStringLiteral("Hello {all} Привет 你好");
    // Focus first, so the key clicks below go where a user's typing would.
    controls.messageTextView->setFocus();
    // Keys for the Latin letters; the other scripts arrive as an input method commits them.
    QTest::keyClicks(controls.messageTextView, QStringLiteral("Hello {all} "));
    controls.messageTextView->insert(QStringLiteral("Привет 你好"));
    EXPECT_EQ(controls.messageTextView->text(), typed);
    // Return sends: the box empties only once the connection takes the text, as the next test
    // shows.
    QTest::keyClick(controls.messageTextView, Qt::Key_Return);
    EXPECT_TRUE(controls.messageTextView->text().isEmpty());
    const QAbstractItemModel &conversation = *controls.messageTableView->model();
    // The row comes back asynchronously through the loopback broker, so the test waits for it
    // instead of reading at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return conversation.rowCount() == 1; }, 10000));
    // Rows read "display name[...]:\ttext"; the part between the brackets is not checked here.
    EXPECT_TRUE(rows(conversation).first().startsWith("Desk Trader["));
    EXPECT_TRUE(rows(conversation).first().endsWith("]:\t" + typed)) << rows(conversation).first().toStdString();

    // The first send created the room between the two users on the broker; its id is needed to
    // answer in it.
    const BrokerChat::Room *room = broker.chat().roomOf("trader", "trader02");
    ASSERT_NE(room, nullptr);
    // The answer from trader02 goes to the same room and should land as the second row.
    broker.chat().sendText(room->id, "trader02", RKWriter::ConvertStringtoRTF(QStringLiteral("Здравствуйте — 谢谢")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return conversation.rowCount() == 2; }, 10000));
    EXPECT_TRUE(rows(conversation).last().startsWith("Trader Two["));
    EXPECT_TRUE(rows(conversation).last().endsWith(QStringLiteral("]:\tЗдравствуйте — 谢谢")));
    // The header colour tells the two parties apart: own messages 0.6 red, the other party's 0.6
    // green.
    EXPECT_EQ(conversation.index(0, 0).data(ConversationTableModel::HeaderColorRole).value<QColor>(),
              QColor::fromRgbF(0.6f, 0.0f, 0.0f)) << "own messages are headed in dark red";
    EXPECT_EQ(conversation.index(1, 0).data(ConversationTableModel::HeaderColorRole).value<QColor>(),
              QColor::fromRgbF(0.0f, 0.6f, 0.0f));

    // Another group row resets the window; closing it too, and the tree stays.
    tree.setCurrentItem(tree.topLevelItem(1));
    EXPECT_EQ(window.windowTitle(), "Chat");
    EXPECT_FALSE(controls.sendButton->isEnabled());
    EXPECT_EQ(conversation.rowCount(), 0);
    // Closing the window also clears the facade's current chat user.
    window.close();
    EXPECT_TRUE(SessionFacade::shared().chat().chatUserName().isEmpty());
    // The tree reference taken earlier is still used after close and reopen, so the window and its
    // outline are kept alive across closing.
    main().command(QStringLiteral("ChatButtonClicked"))->trigger();
    EXPECT_EQ(tree.topLevelItemCount(), 2);
}

// A text the connection cannot take (too much not yet written) stays in the box and goes with
// the next Return once it can: before the conversation's room exists and after.
TEST_F(ChatOverLoopback, ATextTheConnectionCannotTakeStaysInTheBoxToBeSentAgain)
{
    ASSERT_TRUE(logIn());
    ChatWindowController &window = openChat();
    const ChatControls controls(window);
    controls.contactsOutlineViewController->setCurrentItem(contact(window, "Trader Two"));
    ASSERT_TRUE(controls.sendButton->isEnabled());
    // The live connection of the business layer; its send bound is changed in place to make the
    // client refuse a write.
    ConnectionBase &connection = *AppDelegate::shared().businessbase()->connection();
    // Saved so every refused attempt can be followed by a send under the normal bound.
    const qint64 bound = connection.timeouts.maxUnsentBytes;
    const QAbstractItemModel &conversation = *controls.messageTableView->model();

    // Two rounds: "First" is refused before any room with trader02 exists, "Second" after the
    // first send has created it.
    for (const QString &text : {QStringLiteral("First"), QStringLiteral("Second")}) {
        // With a bound of 0 unsent bytes the connection takes nothing, so Return must leave the
        // text where it is.
        connection.timeouts.maxUnsentBytes = 0;
        controls.messageTextView->setText(text);
        QTest::keyClick(controls.messageTextView, Qt::Key_Return);
        EXPECT_EQ(controls.messageTextView->text(), text);

        // Same text, same Return, now with room for it: it must go out and empty the box.
        connection.timeouts.maxUnsentBytes = bound;
        const int before = conversation.rowCount();
        QTest::keyClick(controls.messageTextView, Qt::Key_Return);
        EXPECT_TRUE(controls.messageTextView->text().isEmpty());
        // Exactly one new row each round: a refused Return adds no row of its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return conversation.rowCount() == before + 1; }, 10000));
        EXPECT_TRUE(rows(conversation).last().endsWith("]:\t" + text)) << rows(conversation).last().toStdString();
    }
    // Two rows in all, one per text, confirming the refused attempts left nothing behind.
    EXPECT_EQ(conversation.rowCount(), 2);
    // A refused write leaves the connection up.
    EXPECT_TRUE(connection.isConnected());
}

// A contact list the server sends again shows in the tree: its groups in place of the last's, with
// the users held and the new ones in them, the contact picked still picked; a contact's new
// status marks his row.
TEST_F(ChatOverLoopback, TheContactTreeShowsEachNewContactList)
{
    ASSERT_TRUE(logIn());
    ChatWindowController &window = openChat();
    const ChatControls controls(window);
    ContactsOutlineViewController &tree = *controls.contactsOutlineViewController;
    tree.setCurrentItem(contact(window, "Trader Two"));
    ASSERT_EQ(window.windowTitle(), "Trader Two");

    // Replaces the broker's contacts with one new user in group 3 and defines the groups 1 and 3;
    // Trader One and Two are no longer on the broker's list.
    broker.chat().setContacts({{"503", "newcomer", "New Trader", "3"}}, {{"1", "Traders"}, {"3", "Desk"}});
    broker.chat().sendContactList("trader");
    // Renders the whole tree as one list: each group name, then its users indented by two spaces,
    // so order and nesting are compared at once.
    const auto shown = [&] {
        QStringList out;
        for (int g = 0; g < tree.topLevelItemCount(); ++g) {
            out << tree.topLevelItem(g)->text(0);
            for (int u = 0; u < tree.topLevelItem(g)->childCount(); ++u)
                out << "  " + tree.topLevelItem(g)->child(u)->text(0);
        }
        return out;
    };
    // Trader One and Two stay under Traders although the new list leaves them out; the new group
    // follows with its one user.
    const QStringList expected = {"Traders", "  Trader One", "  Trader Two", "Desk", "  New Trader"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == expected; }, 10000))
        << shown().join(u'|').toStdString();
    // The picked item is still current after the rebuild, and the conversation with him stays
    // open.
    EXPECT_EQ(tree.currentItem(), contact(window, "Trader Two"));
    EXPECT_EQ(window.windowTitle(), "Trader Two");

    const auto online = [&] {
        const QTreeWidgetItem *item = contact(window, "New Trader");
        // cacheKey matches only for copies of the same QIcon, so this holds when the row shows
        // exactly the icon ChatStatusImages hands out for Available.
        return item && item->icon(0).cacheKey() == ChatStatusImages::icon(ChatStatusImages::Available).cacheKey();
    };
    EXPECT_FALSE(online());
    // A raw message straight over the broker's TCP side, not through BrokerChat, carrying the user
    // name and the word Online.
    broker.tcp().sendSealed({{10, "619"}, {23, "newcomer"}, {24, "Online"}});
    EXPECT_TRUE(QTest::qWaitFor(online, 10000));
}

TEST_F(ChatOverLoopback, QueueRequestAndRecentConversationTranscript)
{
    ASSERT_TRUE(logIn());
    ChatWindowController &window = openChat();
    const ChatControls controls(window);
    ChatQueueTableViewController &queues = *controls.chatQueueTableViewController;

    // An unavailable queue resets the window; an available one asks for the request's text.
    queues.selectRow(1);
    EXPECT_EQ(window.windowTitle(), "Chat");
    EXPECT_EQ(queueRequestDialogOf(window), nullptr);
    // Row 0 is available: the title takes the queue's name and the dialog is created as the
    // window's child.
    queues.selectRow(0);
    EXPECT_EQ(window.windowTitle(), "Metals Desk");
    ASSERT_NE(queueRequestDialogOf(window), nullptr);
    QueueRequestDialog *const request = queueRequestDialogOf(window);
    QLineEdit *const requestText = namedChild<QLineEdit>(request, "queueRequestText");
    // The field opens with the greeting "Hi" in it.
    EXPECT_EQ(requestText->text(), "Hi");
    // The request's field has the focus as the dialog opens, its greeting selected: the first
    // keys typed are the request.
    ASSERT_TRUE(QTest::qWaitForWindowActive(request));
    EXPECT_EQ(request->focusWidget(), requestText);
    // Keys go to the dialog's window, not to the field, so they prove where focus is; since "Hi"
    // is selected, the first key replaces it and the result is "Gold desk", not "HiGold desk".
    for (char typed : std::string("Gold desk"))
        QTest::keyClick(request->windowHandle(), typed);
    EXPECT_EQ(requestText->text(), "Gold desk");
    QTest::mouseClick(namedChild<QPushButton>(request, "queueRequestButton"), Qt::LeftButton);
    // The button must send exactly one message under id 678 to the broker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(678) == 1; }, 10000));
    // The broker's answer turns the queue's row into "Waiting for acceptance" in place of its
    // name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows(*queues.model()).first() == "Waiting for acceptance"; }, 10000));

    // The recent conversation from before the login: its messages are asked for, then shown.
    QTest::mouseClick(controls.rcToolbarItem, Qt::LeftButton);
    RecentConversationWindowController *recent = recentOf(window);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->windowTitle(), "Recent Conversations");
    QTableView &list = *namedChild<QTableView>(recent, "recentconversationTable");
    // One row: the conversation opened in the fixture's constructor, with its sender's display
    // name and the plain text of the RTF message.
    ASSERT_EQ(list.model()->rowCount(), 1);
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), "Trader Two");
    EXPECT_EQ(list.model()->index(0, 1).data().toString(), QStringLiteral("Are you there? Вы здесь?"));
    EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "Sender");
    const QRect cell = list.visualRect(list.model()->index(0, 1));
    // A click to select the cell, then a double click on the same spot, which opens the
    // transcript.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return transcriptOf(recent) && transcriptOf(recent)->isVisible(); }, 10000));
    ChatMessageWindowController &transcript = *transcriptOf(recent);
    QLineEdit *const answerTextField = namedChild<QLineEdit>(&transcript, "answerTextField");
    EXPECT_EQ(transcript.windowTitle(), "Trader Two");
    // The transcript's messages arrive from the server afterwards, so wait for the one row; the
    // broker then counts one message under id 615.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messagesOf(transcript).rowCount() == 1; }, 10000));
    EXPECT_TRUE(rows(messagesOf(transcript)).first().endsWith(QStringLiteral("]:\tAre you there? Вы здесь?")));
    EXPECT_EQ(broker.tcp().receivedCount(615), 1);

    // The conversation takes an answer, whoever wrote it: it reaches the writer in that room.
    ASSERT_TRUE(answerTextField->isEnabled());
    answerTextField->setText(QStringLiteral("Yes, here"));
    QTest::keyClick(answerTextField, Qt::Key_Return);
    EXPECT_TRUE(answerTextField->text().isEmpty());
    // The answer lands in the same room on the broker, sent under the logged-in user's user name
    // "trader".
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.chat().rooms().value(earlierRoom).messages.size() == 2; }, 10000));
    EXPECT_EQ(broker.chat().rooms().value(earlierRoom).messages.last().sender, "trader");
}

// In Arabic, read from the right, a Latin text keeps its question mark at its end, and an
// Arabic answer under a Latin name its full stop on its left.
TEST_F(ChatOverLoopback, InArabicEachTextReadsInItsOwnDirection)
{
    // Kept alive for the whole test, with the right-to-left layout checked below before any text
    // is compared.
    const tt::test::InArabic inArabic;
    ASSERT_TRUE(logIn());
    ChatWindowController &window = openChat();
    // A fixed window size, so what shownCell reads does not depend on the default size.
    window.resize(900, 500);
    const ChatControls controls(window);

    QTest::mouseClick(controls.rcToolbarItem, Qt::LeftButton);
    RecentConversationWindowController *recent = recentOf(window);
    ASSERT_NE(recent, nullptr);
    QTableView &list = *namedChild<QTableView>(recent, "recentconversationTable");
    ASSERT_EQ(list.model()->rowCount(), 1);
    ASSERT_EQ(list.layoutDirection(), Qt::RightToLeft);
    // A short wait lets pending events run before the shown cell is read.
    QTest::qWait(50);
    EXPECT_EQ(tt::test::shownCell(&list, list.model()->index(0, 0)), "Trader Two");
    // The Latin text reads as written: its question mark stays at its end in a right-to-left
    // layout.
    EXPECT_EQ(tt::test::shownCell(&list, list.model()->index(0, 1)), "Are you there? Вы здесь?");
    recent->close();

    controls.contactsOutlineViewController->setCurrentItem(contact(window, "Trader Two"));
    controls.messageTextView->setText(QStringLiteral("Hello?"));
    QTest::keyClick(controls.messageTextView, Qt::Key_Return);
    const QAbstractItemModel &conversation = *controls.messageTableView->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return conversation.rowCount() == 1; }, 10000));
    const BrokerChat::Room *room = broker.chat().roomOf("trader", "trader02");
    ASSERT_NE(room, nullptr);
    const QString arabic = QStringLiteral("نعم، أنا هنا");
    // A trailing full stop, which in the Arabic text's own direction should show on its left.
    broker.chat().sendText(room->id, "trader02", RKWriter::ConvertStringtoRTF(arabic + u'.'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return conversation.rowCount() == 2; }, 10000));
    QTest::qWait(50);
    const std::string own = tt::test::shownCell(controls.messageTableView, conversation.index(0, 0));
    EXPECT_TRUE(own.starts_with("Desk Trader[") && own.ends_with("Hello?")) << own;
    const std::string answer = tt::test::shownCell(controls.messageTableView, conversation.index(1, 0));
    // fromRight gives the Arabic text in shown order, so the full stop must come before it at the
    // left end of the row.
    EXPECT_TRUE(answer.starts_with("Trader Two[") && answer.ends_with("." + tt::test::fromRight(arabic))) << answer;
}

TEST_F(ChatOverLoopback, AWriterOutsideTheContactsIsListedAndAnsweredWhereHeWrote)
{
    // Someone the contact list does not hold wrote before this login.
    const QString strangerRoom = broker.chat().openRoom({QStringLiteral("stranger"), QStringLiteral("trader")});
    broker.chat().sendText(strangerRoom, QStringLiteral("stranger"),
                           RKWriter::ConvertStringtoRTF(QStringLiteral("Can you call me back?")));
    ASSERT_TRUE(logIn());
    // Waits until both rooms are among the recent conversations, so the tree is built with the
    // third group already known.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return SessionFacade::shared().chat().recentConversationKeys().size() == 2; }, 10000));
    ChatWindowController &window = openChat();
    const ChatControls controls(window);

    // He has a row of his own under "Recent Conversations"; Trader Two, a contact, keeps his only,
    // and the user is in neither.
    ContactsOutlineViewController &tree = *controls.contactsOutlineViewController;
    // Groups 0 and 1 as before; the third holds writers who are no contacts.
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    QTreeWidgetItem *writers = tree.topLevelItem(2);
    EXPECT_EQ(writers->text(0), "Recent Conversations");
    ASSERT_EQ(writers->childCount(), 1);
    EXPECT_EQ(writers->child(0)->text(0), "stranger");
    // The user's own display name appears nowhere in the tree.
    EXPECT_TRUE(tree.findItems("Desk Trader", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    // Trader Two, who is a contact and also wrote, is shown once, under his group only.
    EXPECT_EQ(tree.findItems("Trader Two", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);

    // His transcript takes the answer, and shows it once the server has it.
    QTest::mouseClick(controls.rcToolbarItem, Qt::LeftButton);
    RecentConversationWindowController *recent = recentOf(window);
    ASSERT_NE(recent, nullptr);
    RecentConversationTableModel &list = listOf(*recent);
    // The list's order is not assumed; the row is found by its room key, and a miss leaves row
    // equal to rowCount, which the next line rejects.
    int row = 0;
    while (row < list.rowCount() && list.keyAt(row) != strangerRoom)
        ++row;
    ASSERT_LT(row, list.rowCount());
    // Opens the transcript directly, as a double click on that row would.
    recent->doubleAction(list.index(row, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transcriptOf(recent) && messagesOf(*transcriptOf(recent)).rowCount() == 1; }, 10000));
    ChatMessageWindowController &transcript = *transcriptOf(recent);
    QLineEdit *const answerTextField = namedChild<QLineEdit>(&transcript, "answerTextField");
    EXPECT_EQ(transcript.windowTitle(), "stranger");
    ASSERT_TRUE(answerTextField->isEnabled());
    answerTextField->setText(QStringLiteral("Calling in five minutes"));
    QTest::keyClick(answerTextField, Qt::Key_Return);
    // The answer shows only once it comes back from the server, so wait for the second row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messagesOf(transcript).rowCount() == 2; }, 10000));
    EXPECT_TRUE(rows(messagesOf(transcript)).last().startsWith("Desk Trader["));
    EXPECT_TRUE(rows(messagesOf(transcript)).last().endsWith("]:\tCalling in five minutes"));
    EXPECT_EQ(broker.chat().rooms().value(strangerRoom).messages.size(), 2);

    // Picked in the tree, his conversation is open for more.
    tree.setCurrentItem(writers->child(0));
    EXPECT_EQ(window.windowTitle(), "stranger");
    ASSERT_TRUE(controls.sendButton->isEnabled());
    controls.messageTextView->setText(QStringLiteral("Or now?"));
    QTest::keyClick(controls.messageTextView, Qt::Key_Return);
    // A send from the main window reaches the same room: three messages on the broker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.chat().rooms().value(strangerRoom).messages.size() == 3; }, 10000));
    // The open transcript follows the room, so the main window's message also shows there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messagesOf(transcript).rowCount() == 3; }, 10000));
    EXPECT_TRUE(rows(*controls.messageTableView->model()).last().endsWith("]:\tOr now?"));
}

TEST_F(ChatOverLoopback, AConversationFiledAgainShowsItsNewMessagesAtTheSamePlaces)
{
    ASSERT_TRUE(logIn());
    ChatWindowController &window = openChat();
    const ChatControls controls(window);
    QTest::mouseClick(controls.rcToolbarItem, Qt::LeftButton);
    RecentConversationWindowController *recent = recentOf(window);
    ASSERT_NE(recent, nullptr);
    recent->doubleAction(listOf(*recent).index(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transcriptOf(recent) && messagesOf(*transcriptOf(recent)).rowCount() == 1; }, 10000));
    ChatMessageWindowController &transcript = *transcriptOf(recent);
    const QAbstractItemModel &shown = messagesOf(transcript);
    // Counts model resets, so the test can tell an in-place update from a rebuild.
    int resets = 0;
    QObject::connect(&shown, &QAbstractItemModel::modelReset, [&] { ++resets; });

    // The server files the room again, with as many messages as shown but another text.
    const QChar fields(0x05);
    const QChar records(0x06);
    const BrokerChat::Room &room = broker.chat().rooms().value(earlierRoom);
    const QString rtf = RKWriter::ConvertStringtoRTF(QStringLiteral("Are you still there? Вы ещё здесь?"));
    // One new record for the earlier room, with the fields in the order shown; the transcript then
    // grows from one row to two.
    broker.tcp().sendSealed({{10, QStringLiteral("616")},
                             {501, earlierRoom},
                             {17, QStringList({QStringLiteral("M90"), QStringLiteral("trader02"), rtf,
                                               QStringLiteral("20240105143000"), QStringLiteral("Trader Two")})
                                          .join(fields)
                                      + records}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.rowCount() == 2; }, 10000));
    // Files the room again with its users joined by ';', its id and its name, nine fields in all.
    broker.tcp().sendSealed({{10, QStringLiteral("627")},
                             {17, QStringList({QStringLiteral("trader02"), QStringLiteral("x"), room.users.join(u';'),
                                               QStringLiteral("20240105143000"), earlierRoom, room.name, QString(),
                                               QString(), QStringLiteral("Trader Two")})
                                          .join(fields)
                                      + records}});
    // Sends two records for the room, as many as the transcript now shows, each with another text.
    broker.tcp().sendSealed({{10, QStringLiteral("616")},
                             {501, earlierRoom},
                             {17, QStringList({QStringLiteral("M91"), QStringLiteral("trader02"),
                                               RKWriter::ConvertStringtoRTF(QStringLiteral("first, filed again")),
                                               QStringLiteral("20240105143100"), QStringLiteral("Trader Two")})
                                          .join(fields)
                                      + records + QStringList({QStringLiteral("M92"), QStringLiteral("trader02"),
                                               RKWriter::ConvertStringtoRTF(QStringLiteral("second, filed again")),
                                               QStringLiteral("20240105143200"), QStringLiteral("Trader Two")})
                                          .join(fields)
                                      + records}});
    // The rows change in place: the count stays 2 while the texts become the new ones.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList r = rows(shown);
            return r.size() == 2 && r.last().endsWith("]:\tsecond, filed again");
        },
        10000))
        << rows(shown).join(u'|').toStdString();
    EXPECT_TRUE(rows(shown).first().endsWith("]:\tfirst, filed again"));
    // Zero resets: the model follows the room row by row instead of rebuilding.
    EXPECT_EQ(resets, 0) << "the rows follow the room row by row";
}

TEST_F(ChatOverLoopback, SavesScreenshotsWhenAsked)
{
    // Runs only when the variable names a folder; otherwise the test is skipped.
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    const auto save = [&](QWidget *window, const char *name) { saveScreenshot(out, window, name); };
    ASSERT_TRUE(logIn());
    ChatWindowController &window = openChat();
    const ChatControls controls(window);
    controls.contactsOutlineViewController->setCurrentItem(contact(window, "Trader Two"));
    // Counts the sends so each wait expects one more row, keeping the rows in the order sent.
    int shown = 0;
    for (const QString &text : {QStringLiteral("Good morning, can you quote gold for 10 lots?"),
                                QStringLiteral("Привет! 你好!")}) {
        controls.messageTextView->setText(text);
        QTest::keyClick(controls.messageTextView, Qt::Key_Return);
        ++shown;
        ASSERT_TRUE(QTest::qWaitFor([&] { return controls.messageTableView->model()->rowCount() == shown; }, 10000));
    }
    const BrokerChat::Room *room = broker.chat().roomOf("trader", "trader02");
    ASSERT_NE(room, nullptr);
    broker.chat().sendText(room->id, "trader02",
                           RKWriter::ConvertStringtoRTF(QStringLiteral("Morning! 1,942.30 / 1,942.80, good for two minutes.")));
    // Three rows: the two sends and the answer, before the picture is taken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controls.messageTableView->model()->rowCount() == 3; }, 10000));
    save(&window, "chat-window");

    QTest::mouseClick(controls.rcToolbarItem, Qt::LeftButton);
    RecentConversationWindowController *recent = recentOf(window);
    save(recent, "chat-recent-conversations");
    // Row 0 is the fixture's earlier conversation; its transcript is saved once at least one
    // message has arrived.
    recent->doubleAction(namedChild<QTableView>(recent, "recentconversationTable")->model()->index(0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return transcriptOf(recent) && messagesOf(*transcriptOf(recent)).rowCount() > 0; }, 10000));
    save(transcriptOf(recent), "chat-transcript");
}

} // namespace
