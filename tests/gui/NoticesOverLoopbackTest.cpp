// The broker's notices over real sockets, in the messages window the main window opens: listed
// by room id in descending text order, unread ones in bold; a double click marks a notice read
// and opens it, acknowledged at the broker when its text is held, else after the broker has
// answered the room's history request. Conversations never appear in the list.
#include "BrokerChat.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "NamedChild.h"
#include "Screenshots.h"
#include "ShownText.h"
#include "mainwindow/MainWindowController.h"
#include "notices/MessagesWindowController.h"
#include "notices/NoticeMessageWindowController.h"
#include "notices/NoticeTableModel.h"
#include "session/AppDelegate.h"
#include "support/RKWriter.h"
#include "InLanguage.h"

#include <QAction>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using tt::test::namedChild;

// Each test builds a fresh broker that serves the sample market and the chat, pins the chat's
// clock, then launches the app. The broker, the delegate, launch and logIn come from the
// LoopbackDesktop base.
struct NoticesOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    NoticesOverLoopback()
    {
        broker.serveSample(sample);
        broker.serveChat();
        // Every notice posted in these tests carries this one time stamp, so every Time cell and
        // label shows the same value, and the list's order cannot come from time.
        broker.chat().clock = [] { return QStringLiteral("20261215093005"); };
        // The broker is fully set up before the launch, so the app starts against a broker that
        // already serves the chat.
        launch();
    }
    // The delegate is reset in the body of the derived destructor, so the app is torn down while
    // the base's broker still exists.
    ~NoticesOverLoopback() override { delegate.reset(); }

    // The cast result is dereferenced without a check, so this is only called once the delegate
    // holds a main window controller.
    MainWindowController &main() { return *qobject_cast<MainWindowController *>(delegate->mWindowController()); }

    MessagesWindowController &openMessages()
    {
        // The window is opened through the same command that the Messages button fires, then read
        // back from the main window controller.
        main().command(QStringLiteral("MessagesButtonClicked"))->trigger();
        MessagesWindowController *window = main().messagesWindowController();
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros can only be used in
        // functions that return void, and this one returns a reference.
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // Made at the first opening of a notice: none before.
    static NoticeMessageWindowController *noticeWindow(const MessagesWindowController &window)
    {
        // The lookup is by object name among the messages window's children, so the window is
        // found only if it was parented to that window.
        return window.findChild<NoticeMessageWindowController *>(QStringLiteral("NoticeMessageWindowController"));
    }

    QString post(const QString &roomId, const QString &subject, const QString &text)
    {
        // The broker posts as sender trader into the given room, with the body converted to RTF by
        // RKWriter first.
        return broker.chat().postNotice(QStringLiteral("trader"), subject, RKWriter::ConvertStringtoRTF(text), roomId);
    }

    static void doubleClick(QTableView &table, int row)
    {
        // This is the centre of the row's first cell, in viewport coordinates, and both clicks
        // land on it.
        const QPoint cell = table.visualRect(table.model()->index(row, 0)).center();
        // A single click first selects the row, as a user's first click would, and then the double
        // click follows at the same point.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell);
    }

    static QStringList column(const QAbstractItemModel &model, int c)
    {
        QStringList out;
        // The result holds one string per row, top to bottom, and is an empty list for an empty
        // model.
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, c).data().toString();
        return out;
    }

    static bool boldInEveryColumn(const QAbstractItemModel &model, int row)
    {
        // A row counts as unread only when every column carries a bold FontRole font, not just the
        // subject.
        for (int c = 0; c < model.columnCount(); ++c)
            if (!model.index(row, c).data(Qt::FontRole).value<QFont>().bold())
                return false;
        return true;
    }

    // This is not the negation of boldInEveryColumn: a row with some bold and some regular cells
    // fails both checks.
    static bool regularInEveryColumn(const QAbstractItemModel &model, int row)
    {
        // A cell with no FontRole data yields a default QFont, which is not bold, so such a cell
        // passes here.
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.index(row, c).data(Qt::FontRole).value<QFont>().bold())
                return false;
        return true;
    }
};

TEST_F(NoticesOverLoopback, NoticesListInTextOrderAndADoubleClickAcknowledgesAndOpensThem)
{
    ASSERT_TRUE(logIn());
    // The test waits until the broker sees trader online, so the later posts reach a live session.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.chat().isOnline(QStringLiteral("trader")); }, 10000));
    MessagesWindowController &window = openMessages();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Messages");
    QTableView &table = *namedChild<QTableView>(&window, "messagesTableView");
    const QAbstractItemModel &model = *table.model();
    // The list is empty because nothing has been posted yet.
    EXPECT_EQ(model.rowCount(), 0);
    // An empty list says so.
    QLabel *none = window.findChild<QLabel *>(QStringLiteral("noMessagesLabel"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), "There are no messages.");
    EXPECT_FALSE(table.isVisible());
    // On an empty model, index(0, 0) is invalid, so doubleAction has nothing to open and the list
    // stays empty.
    window.doubleAction(model.index(0, 0)); // nothing to open in an empty list
    EXPECT_EQ(column(*table.model(), 0), QStringList());
    // The headers are checked with zero rows, so they exist before any notice arrives.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Subject");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Message");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Time");

    // A conversation beside the notices, with a text in it, is never listed.
    const QString conversation = broker.chat().openRoom({QStringLiteral("trader"), QStringLiteral("trader02")});
    broker.chat().sendText(conversation, QStringLiteral("trader02"), RKWriter::ConvertStringtoRTF(QStringLiteral("hi")));
    post(QStringLiteral("120"), QStringLiteral("Margin <b>rules</b>"), QStringLiteral("Margins rise on Monday."));
    post(QStringLiteral("95"), QStringLiteral("Holiday hours"), QStringLiteral("Closed on Friday.\nОткрыто в субботу."));
    post(QStringLiteral("7"), QStringLiteral("Welcome"), QStringLiteral("Welcome aboard"));
    // The wait is for three rows, not four: the text in the conversation is left out of the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 3; }, 10000));
    // The short pause gives the label and the table time to swap their visibility after the rows
    // arrive.
    QTest::qWait(100);
    EXPECT_FALSE(none->isVisible());
    EXPECT_TRUE(table.isVisible());
    // Room ids 95, 7 and 120 compared as text give '9' > '7' > '1', so the order is Holiday hours,
    // Welcome, Margin; compared as numbers it would be 120, 95, 7.
    EXPECT_EQ(column(model, 0), QStringList({"Holiday hours", "Welcome", "Margin <b>rules</b>"}));
    EXPECT_EQ(column(model, 1),
              QStringList({QStringLiteral("Closed on Friday. Открыто в субботу."), "Welcome aboard", "Margins rise on Monday."}));
    EXPECT_EQ(column(model, 2), QStringList({"12/15/2026 09:30:05", "12/15/2026 09:30:05", "12/15/2026 09:30:05"}));
    // Every newly arrived notice is unread.
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(boldInEveryColumn(model, r)) << r;

    // The column headers open nothing.
    QHeaderView &header = *table.horizontalHeader();
    // The double click lands 20 pixels into the first header section at mid height, which is the
    // Subject header and not any row.
    QTest::mouseDClick(header.viewport(), Qt::LeftButton, {}, QPoint(header.sectionPosition(0) + 20, header.height() / 2));
    QTest::qWait(200);
    EXPECT_EQ(noticeWindow(window), nullptr);
    EXPECT_TRUE(broker.chat().acknowledged.isEmpty());

    // Welcome is row 1 in the text order, so its room name and its last message id make up the
    // expected acknowledgement.
    const QString welcomeRoom = broker.chat().rooms().value(QStringLiteral("7")).name;
    const QString welcomeMessage = broker.chat().rooms().value(QStringLiteral("7")).messages.last().id;
    doubleClick(table, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.chat().acknowledged.size() == 1; }, 10000));
    // The expected string is the room name, then the character 0x05, then the message id.
    EXPECT_EQ(broker.chat().acknowledged.first(), welcomeRoom + QChar(0x05) + welcomeMessage);
    // Only the opened row turns regular; the other two stay bold.
    EXPECT_TRUE(regularInEveryColumn(model, 1));
    EXPECT_TRUE(boldInEveryColumn(model, 0));
    EXPECT_TRUE(boldInEveryColumn(model, 2));
    NoticeMessageWindowController *notice = noticeWindow(window);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->windowTitle(), "Notice");
    EXPECT_EQ(namedChild<QLabel>(notice, "messageTitleLabel")->text(), "Message");
    EXPECT_EQ(namedChild<QLabel>(notice, "subjectTitleLabel")->text(), "Subject:");
    EXPECT_EQ(namedChild<QLabel>(notice, "subjectLabel")->text(), "Welcome");
    EXPECT_EQ(namedChild<QLabel>(notice, "timeLabel")->text(), "Time: 12/15/2026 09:30:05");
    // The text is trimmed, so any whitespace around the shown body does not affect the comparison.
    EXPECT_EQ(namedChild<QPlainTextEdit>(notice, "messageTextView")->toPlainText().trimmed(), "Welcome aboard");

    // Read or not, every double click acknowledges again; the same window shows the notice.
    doubleClick(table, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.chat().acknowledged.size() == 2; }, 10000));
    // The existing notice window is reused rather than a second one being made.
    EXPECT_EQ(noticeWindow(window), notice);

    // A subject and text that look like markup are shown as written.
    doubleClick(table, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.chat().acknowledged.size() == 3; }, 10000));
    EXPECT_EQ(namedChild<QLabel>(notice, "subjectLabel")->text(), "Margin <b>rules</b>");
    // QLabel::text() returns the string as it was set whatever the format, so the text check alone
    // cannot tell whether the markup would be rendered; the format check covers that.
    EXPECT_EQ(namedChild<QLabel>(notice, "subjectLabel")->textFormat(), Qt::PlainText);
    // All three opened notices arrived with their text, so no history request was made.
    EXPECT_TRUE(broker.chat().historiesAsked.isEmpty()) << "held texts need no history";
}

TEST_F(NoticesOverLoopback, ANoticeWithoutItsTextIsAskedForAndOpensOnTheAnswer)
{
    // Posted while the user is away: the login brings the notice without its text.
    post(QStringLiteral("95"), QStringLiteral("Holiday hours"), QStringLiteral("Closed on Friday."));
    ASSERT_TRUE(logIn());
    MessagesWindowController &window = openMessages();
    QTableView &table = *namedChild<QTableView>(&window, "messagesTableView");
    // The row and its bold font are waited for together, so the check cannot pass on a row that
    // has not yet been marked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 1 && boldInEveryColumn(*table.model(), 0); },
                                10000))
        << "the offline messages mark it unread";
    EXPECT_EQ(column(*table.model(), 0), QStringList({"Holiday hours"}));

    doubleClick(table, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeWindow(window) && noticeWindow(window)->isVisible(); }, 10000));
    // There is exactly one history request, for room 95, because this notice came without its
    // text.
    EXPECT_EQ(broker.chat().historiesAsked, QStringList({"95"}));
    // The one acknowledgement is the answer's handler's, naming the history's message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.chat().acknowledged.size() == 1; }, 10000));
    // After the first acknowledgement, this pause gives any second acknowledgement time to arrive
    // before the count is checked again.
    QTest::qWait(100);
    EXPECT_EQ(broker.chat().acknowledged.size(), 1);
    const BrokerChat::Room room = broker.chat().rooms().value(QStringLiteral("95"));
    // Here first() is used where the first test used last(); the room holds only the one message
    // posted to it.
    EXPECT_EQ(broker.chat().acknowledged.first(), room.name + QChar(0x05) + room.messages.first().id);
    NoticeMessageWindowController &notice = *noticeWindow(window);
    EXPECT_EQ(namedChild<QLabel>(&notice, "subjectLabel")->text(), "Holiday hours");
    EXPECT_EQ(namedChild<QLabel>(&notice, "timeLabel")->text(), "Time: 12/15/2026 09:30:05");
    EXPECT_EQ(namedChild<QPlainTextEdit>(&notice, "messageTextView")->toPlainText().trimmed(), "Closed on Friday.");
    // Once the notice has been opened, its row is no longer bold.
    EXPECT_TRUE(regularInEveryColumn(*table.model(), 0));
}

// A notice reads in its own direction in a window laid out from either side: its full stop
// at its end, on the right of a Latin sentence and on the left of an Arabic one.
TEST_F(NoticesOverLoopback, EachNoticeReadsInItsOwnDirectionInEveryLanguage)
{
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.chat().isOnline(QStringLiteral("trader")); }, 10000));
    const QString arabic = QStringLiteral("مرحبا بكم، حسابكم جاهز");
    // This is the on-screen reading the cells and the subject label are compared to, built by
    // tt::test::fromRight from the sentence with its full stop.
    const std::string arabicShown = tt::test::fromRight(arabic + u'.');
    post(QStringLiteral("120"), QStringLiteral("Welcome aboard."), QStringLiteral("Welcome aboard, your account is ready."));
    post(QStringLiteral("110"), arabic + u'.', arabic + u'.');
    // The object is held for the whole test, so its destructor runs after the loop, even when an
    // ASSERT returns early.
    const tt::test::EnglishAfterwards restore;
    // Arabic, Pashto, English.
    for (const auto &[language, direction] :
         {std::pair{5, Qt::RightToLeft}, std::pair{4, Qt::RightToLeft}, std::pair{0, Qt::LeftToRight}}) {
        // Both the app's language and Qt's layout direction are set before the window is opened,
        // so each pass builds the window under them.
        AppDelegate::shared().setSelectedLanguage(language);
        QGuiApplication::setLayoutDirection(direction);
        MessagesWindowController &window = openMessages();
        // The window is made wide so each cell can show its whole sentence for shownCell to
        // compare.
        window.resize(1100, 300);
        QTableView &table = *namedChild<QTableView>(&window, "messagesTableView");
        ASSERT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 2; }, 10000));
        // The test asserts that the direction took effect before it reads any cell.
        ASSERT_EQ(table.layoutDirection(), direction);
        QTest::qWait(50);
        const QAbstractItemModel &model = *table.model();
        // Row 0 is room 120 and row 1 is room 110, since '120' > '110' as text.
        EXPECT_EQ(tt::test::shownCell(&table, model.index(0, 0)), "Welcome aboard.") << language;
        EXPECT_EQ(tt::test::shownCell(&table, model.index(0, 1)), "Welcome aboard, your account is ready.") << language;
        EXPECT_EQ(tt::test::shownCell(&table, model.index(1, 0)), arabicShown) << language;
        EXPECT_EQ(tt::test::shownCell(&table, model.index(1, 1)), arabicShown) << language;
        // The subject in the notice's own window, after the words before it.
        doubleClick(table, 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return noticeWindow(window) && noticeWindow(window)->isVisible(); }, 10000));
        QLabel *subject = namedChild<QLabel>(noticeWindow(window), "subjectLabel");
        ASSERT_TRUE(QTest::qWaitFor([&] { return subject->text().contains(arabic); }, 10000));
        QWidget *subjectRow = subject->parentWidget();
        // shownText reads the caption and the subject together across the parent row's whole rect,
        // with no space between them in the expected string.
        EXPECT_EQ(tt::test::shownText(subjectRow, subjectRow->rect()), "Subject:" + arabicShown) << language;
        // Both windows are closed, so the next pass opens them afresh under the new language and
        // direction.
        noticeWindow(window)->close();
        window.close();
    }
}

// A notice's body sits on the side its own direction starts from, whichever way the window is
// laid out: an Arabic body on the right, a Latin one on the left. Its subject copies as it came,
// with no mark of direction added.
TEST_F(NoticesOverLoopback, ABodySitsOnTheSideItsDirectionStartsFromAndTheSubjectCopiesAsItCame)
{
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.chat().isOnline(QStringLiteral("trader")); }, 10000));
    const QString latin = QStringLiteral("Metals close early.");
    const QString arabic = QStringLiteral("تغلق أسواق المعادن مبكرًا.");
    post(QStringLiteral("120"), latin, latin);
    // Room 120 sorts before 110 as text, so the Latin notice is row 0 and the Arabic one row 1, as
    // the tuples below assume.
    post(QStringLiteral("110"), arabic, arabic);
    const tt::test::EnglishAfterwards restore;
    // English, Arabic.
    for (const auto &[language, direction] : {std::pair{0, Qt::LeftToRight}, std::pair{5, Qt::RightToLeft}}) {
        AppDelegate::shared().setSelectedLanguage(language);
        QGuiApplication::setLayoutDirection(direction);
        MessagesWindowController &window = openMessages();
        QTableView &table = *namedChild<QTableView>(&window, "messagesTableView");
        ASSERT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 2; }, 10000));
        // Each tuple holds the row, the expected body, and whether that body starts from the
        // right.
        for (const auto &[row, text, fromRight] : {std::tuple{0, latin, false}, std::tuple{1, arabic, true}}) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", " << text.toStdString());
            doubleClick(table, row);
            ASSERT_TRUE(QTest::qWaitFor([&] { return noticeWindow(window) && noticeWindow(window)->isVisible(); }, 10000));
            auto *body = namedChild<QPlainTextEdit>(noticeWindow(window), "messageTextView");
            // The notice window is reused between rows, so the test waits for the body to change
            // to this row's text.
            ASSERT_TRUE(QTest::qWaitFor([&] { return body->toPlainText().trimmed() == text; }, 10000));
            QTest::qWait(50);
            QWidget *page = body->viewport();
            const QRect left(0, 0, page->width() / 2, page->height());
            // The right half takes any odd pixel: for a viewport 301 wide, the left half is 150
            // wide and the right half starts at 150 and is 151 wide.
            const QRect right(page->width() / 2, 0, page->width() - page->width() / 2, page->height());
            const std::string shown = tt::test::shownText(page, page->rect());
            // Read from the right throughout, the Arabic sentence shows its full stop on the left.
            EXPECT_EQ(shown, fromRight ? tt::test::fromRight(arabic) : latin.toStdString());
            // All of the body's text lies in the half it starts from, and none lies in the other
            // half.
            EXPECT_EQ(tt::test::shownText(page, fromRight ? right : left), shown);
            EXPECT_EQ(tt::test::shownText(page, fromRight ? left : right), "");

            QLabel *subject = namedChild<QLabel>(noticeWindow(window), "subjectLabel");
            subject->setSelection(0, int(subject->text().size()));
            // Clearing the clipboard first means a copy that fails leaves it empty, not holding an
            // earlier row's subject.
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(subject, Qt::Key_C, Qt::ControlModifier);
            // The comparison is byte for byte as std::string, so any added direction mark would
            // make it fail.
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text.toStdString());
        }
        noticeWindow(window)->close();
        window.close();
    }
}

TEST_F(NoticesOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    // Without an output directory the test skips, so ordinary runs save nothing.
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    const auto save = [&](QWidget *window, const char *name) { saveScreenshot(out, window, name); };
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.chat().isOnline(QStringLiteral("trader")); }, 10000));
    MessagesWindowController &window = openMessages();
    // These notices are posted after the window is open, so the rows arrive while it is shown.
    post(QStringLiteral("118"), QStringLiteral("Margin requirements for metals"),
         QStringLiteral("From Monday the initial margin for XAUUSD rises to 2% of the contract value."));
    post(QStringLiteral("121"), QStringLiteral("Holiday trading hours"),
         QStringLiteral("US500 and DE40 close early on 24 December at 18:00 server time.\nAll other markets trade as usual."));
    post(QStringLiteral("97"), QStringLiteral("Scheduled maintenance"),
         QStringLiteral("The trading server restarts on Saturday between 08:00 and 08:30."));
    QTableView &table = *namedChild<QTableView>(&window, "messagesTableView");
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 3; }, 10000));
    // Ids 118, 121 and 97 as text sort as 97, 121, 118, so row 1 is Holiday trading hours.
    doubleClick(table, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeWindow(window) != nullptr; }, 10000));
    save(noticeWindow(window), "notices-notice");
    // The selection is cleared, so no row highlight shows in the screenshot of the list.
    table.clearSelection();
    save(&window, "notices-messages");

    // The same in Arabic, with a notice of the broker's in Arabic among them.
    noticeWindow(window)->close();
    window.close();
    // The object is held to the end of the test, so every window opened from here on opens under
    // it.
    const tt::test::InArabic inArabic;
    post(QStringLiteral("130"), QStringLiteral("Welcome aboard."), QStringLiteral("Welcome aboard, your account is ready."));
    post(QStringLiteral("125"), QStringLiteral("ساعات التداول في العطلات"),
         QStringLiteral("تغلق أسواق المعادن مبكرًا يوم 24 ديسمبر."));
    MessagesWindowController &arabic = openMessages();
    QTableView &arabicTable = *namedChild<QTableView>(&arabic, "messagesTableView");
    // Five rows: the three earlier notices plus two new ones, in the text order 97, 130, 125, 121,
    // 118.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arabicTable.model()->rowCount() == 5; }, 10000));
    // Row 2 is room 125, the broker's Arabic notice.
    doubleClick(arabicTable, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeWindow(arabic) && noticeWindow(arabic)->isVisible(); }, 10000));
    save(noticeWindow(arabic), "notices-notice-ar");
    arabicTable.clearSelection();
    save(&arabic, "notices-messages-ar");
}

} // namespace
