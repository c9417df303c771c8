// The login window driven as a user would: first start, the checks of the four fields,
// remembered logins with the password in the keyring, modes, language, the lock item and the
// application menu's texts read from the right.
#include "AppMenu.h"
#include "AppTexts.h"
#include "DesktopAppDelegate.h"
#include "FakePasswordVault.h"
#include "LoginControls.h"
#include "login/LoginWindow.h"
#include "support/LoginInputdata.h"
#include "support/NotificationCenter.h"
#include "widgets/CustomTextField.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGlyphRun>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Replaces session start, session stop and main window creation with counters, so the login
// window's checks and its busy and idle states can be driven with no broker; the password vault is
// a FakePasswordVault writing into the fixture's keyring.
class TestDelegate : public DesktopAppDelegate {
public:
    // The vault holds on to the fixture's keyring, so the keyring must outlive every delegate made
    // from it; the fixture declares the keyring before the delegate and resets the delegate first
    // in its destructor.
    explicit TestDelegate(FakeKeyring &keyring)
        : DesktopAppDelegate(std::make_unique<FakePasswordVault>(keyring))
    {
    }
    int sessionsStarted = 0;
    int sessionsStopped = 0;
    int mainWindowsMade = 0;

protected:
    // Tests read this counter to tell whether a login click passed every field check, since no
    // real session is opened.
    void startSession() override { ++sessionsStarted; }
    void stopSession() override { ++sessionsStopped; }
    // Returns a bare QMainWindow; the count lets the lock item test prove that a second acceptance
    // reuses the window instead of building a new one.
    QWidget *makeMainWindow() override
    {
        ++mainWindowsMade;
        return new QMainWindow;
    }
};

// Settings are cleared before and after each test, so remembered logins, language and theme from
// one test never reach the next.
struct LoginFixture : ::testing::Test {
    LoginFixture() { QSettings().clear(); }
    ~LoginFixture() override
    {
        // The delegate goes first, then the global pointer, then settings, so anything the
        // delegate writes while it is destroyed is wiped as well.
        delegate.reset();
        AppDelegate::install(nullptr);
        QSettings().clear();
    }
    // The delegate is installed as the shared one before applicationDidFinishLaunching runs, so
    // start-up code can find it. After delegate.reset() a second call acts as the next application
    // start with the same keyring and settings.
    TestDelegate &launch()
    {
        delegate = std::make_unique<TestDelegate>(keyring);
        AppDelegate::install(delegate.get());
        delegate->applicationDidFinishLaunching();
        settle();
        return *delegate;
    }
    // A fresh LoginControls is built on every call over the current delegate's window, so it stays
    // right after a relaunch replaces the window.
    tt::test::LoginControls form() { return tt::test::LoginControls(delegate->window()); }
    void settle() { QTest::qWait(5); } // lets the keyring answer

    // The texts are set directly, with no typing; the values are checked only when login is
    // clicked.
    void fill(const char *server, const char *port, const char *user, const char *password)
    {
        form().serverTextField->setText(QString::fromUtf8(server));
        form().portTextField->setText(QString::fromUtf8(port));
        form().usernameTextField->setText(QString::fromUtf8(user));
        form().passwordTextField->setText(QString::fromUtf8(password));
    }
    // The text of the alert the click raised (closing it), or "" when none came up.
    QString clickLoginAndReadAlert()
    {
        QTest::mouseClick(form().loginButton, Qt::LeftButton);
        // The alert is read right after the click, so a failed check must raise it at once. An
        // absent or hidden alert yields an empty string, which the valid case expects.
        QMessageBox *alert = delegate->currentAlert();
        if (!alert || !alert->isVisible())
            return QString();
        const QString text = alert->informativeText();
        // Every check's alert carries the application name as its main text; the reason is in the
        // informative text.
        EXPECT_EQ(alert->text(), delegate->AppName);
        alert->done(0);
        return text;
    }
    void clickCheckBox() // on the box itself: the widget is wider than what it hits
    {
        // The point is 6 pixels from the left edge at half height, where the box indicator is
        // drawn.
        QTest::mouseClick(form().CheckBox, Qt::LeftButton, {}, QPoint(6, form().CheckBox->height() / 2));
    }
    // Posts the notification the delegate answers on acceptance, with no broker involved; settle
    // lets the keyring write finish.
    void loginSucceeds()
    {
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("LoginSuccessNotification"));
        settle();
    }

    // Declared before the delegate, so by the member destruction order it is destroyed after the
    // delegate that refers to it.
    FakeKeyring keyring;
    std::unique_ptr<TestDelegate> delegate;
};

} // namespace

TEST_F(LoginFixture, FirstStartShowsLiveModeWithTheBundleServer)
{
    launch();
    LoginInputdata bundle;
    bundle.loadLiveSettings();
    // Segment 0 is the live mode, whose server and port come from the bundle's live settings.
    EXPECT_EQ(form().window->selectedSegment(), 0);
    EXPECT_EQ(form().serverTextField->text(), bundle.IPAddress);
    EXPECT_EQ(form().portTextField->text(), QString::number(bundle.PortNo));
    EXPECT_TRUE(form().usernameTextField->text().isEmpty());
    EXPECT_TRUE(form().passwordTextField->text().isEmpty());
    EXPECT_FALSE(form().CheckBox->isChecked());
    EXPECT_EQ(form().languagesComboBox->count(), 7);

    QSettings settings;
    EXPECT_EQ(settings.value("LanguageKey").toInt(), 0);
    EXPECT_EQ(settings.value("Theme").toInt(), 0);
    EXPECT_EQ(settings.value("WatchlistFontSize").toInt(), 12);
    EXPECT_EQ(settings.value("PositionsFontSize").toInt(), 12);
    // Before any login the lock item is disabled.
    QAction *lock = AppMenu::findItem(AppMenu::ApplicationMenuTag, AppMenu::LockItemTag);
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->isEnabled());
}

TEST_F(LoginFixture, FieldsAreCheckedInOrderServerPortUserPassword)
{
    launch();
    struct Case {
        const char *server, *port, *user, *password, *key;
    };
    // Each row expects the alert of the first failing check, so the rows show the order. An empty
    // server gives 0004. A server of one space passes, and then an empty port, a port of 0, or
    // 65536 even with user and password set gives 0005. Port 65535 passes and the empty user gives
    // 0002. Port 1 with a user but no password gives 0003. The accepted port range is therefore 1
    // to 65535.
    const Case cases[] = {
        {"", "", "", "", "0004"},
        {" ", "", "", "", "0005"}, // spaces count as text
        {"h", "0", "", "", "0005"},
        {"h", "65536", "u", "p", "0005"},
        {"h", "65535", "", "", "0002"},
        {"h", "1", "u", "", "0003"},
    };
    for (const Case &c : cases) {
        fill(c.server, c.port, c.user, c.password);
        EXPECT_EQ(clickLoginAndReadAlert(), appText(QString::fromLatin1(c.key))) << c.key << " port " << c.port;
        // A refused check starts no session and leaves the form idle with login offered.
        EXPECT_EQ(delegate->sessionsStarted, 0);
        EXPECT_TRUE(form().loginButton->isVisible());
    }

    // With every field valid no alert comes up, one session starts, and the login data holds the
    // port parsed as a number.
    fill("127.0.0.1", "7100", "trader", "secret");
    EXPECT_EQ(clickLoginAndReadAlert(), QString());
    EXPECT_EQ(delegate->sessionsStarted, 1);
    EXPECT_EQ(delegate->logindata()->PortNo, 7100);
    EXPECT_EQ(delegate->logindata()->userName, QStringLiteral("trader"));
    // Busy form: only cancel is offered.
    EXPECT_FALSE(form().loginButton->isVisible());
    EXPECT_TRUE(form().cancelButton->isVisible());
    EXPECT_FALSE(form().usernameTextField->isEnabled());
    EXPECT_FALSE(form().languagesComboBox->isEnabled());
    EXPECT_TRUE(form().loginProgressIndicator->isVisible());

    // Cancel stops the session and returns the form to its idle state, with the fields editable
    // again.
    QTest::mouseClick(form().cancelButton, Qt::LeftButton);
    EXPECT_EQ(delegate->sessionsStopped, 1);
    EXPECT_TRUE(form().loginButton->isVisible());
    EXPECT_TRUE(form().usernameTextField->isEnabled());
}

TEST_F(LoginFixture, RememberedPasswordGoesToTheKeyringOnlyAfterAcceptance)
{
    launch();
    fill("10.0.0.7", "7200", "trader", "pa#ss#word");
    form().CheckBox->setChecked(true);
    QTest::mouseClick(form().loginButton, Qt::LeftButton);

    // The click already stores the remembered names under the mode's key, Live here, but never the
    // password.
    const QString stored = QSettings().value("Live").toString();
    EXPECT_TRUE(stored.contains(QStringLiteral("trader")));
    EXPECT_FALSE(stored.contains(QStringLiteral("pa#ss#word")));
    EXPECT_TRUE(keyring.entries.isEmpty()); // not accepted yet

    // Only the acceptance moves the password into the keyring, as one entry.
    loginSucceeds();
    ASSERT_EQ(keyring.entries.size(), 1);

    // Next start: the whole login comes back, the password from the keyring.
    delegate.reset();
    // A relaunch reads the same settings and keyring, as the next start of the application would.
    launch();
    EXPECT_EQ(form().usernameTextField->text(), QStringLiteral("trader"));
    EXPECT_EQ(form().passwordTextField->text(), QStringLiteral("pa#ss#word"));
    EXPECT_EQ(form().serverTextField->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(form().portTextField->text(), QStringLiteral("7200"));
    EXPECT_TRUE(form().CheckBox->isChecked());

    // Demo mode has no remembered login: the bundle's demo server, empty names, box off.
    QTest::mouseClick(form().demoSegment, Qt::LeftButton);
    // Switching to demo shows the bundle's demo server, since nothing was remembered for that
    // mode.
    LoginInputdata bundle;
    bundle.loadDemoSettings();
    EXPECT_EQ(form().serverTextField->text(), bundle.IPAddress);
    EXPECT_EQ(form().portTextField->text(), QString::number(bundle.PortNo));
    EXPECT_TRUE(form().usernameTextField->text().isEmpty());
    EXPECT_FALSE(form().CheckBox->isChecked());
}

TEST_F(LoginFixture, WithoutAKeyringOnlyTheUserNameIsRemembered)
{
    // With the keyring unavailable, the acceptance can store only the names, and the next start
    // fills an empty password.
    keyring.available = false;
    launch();
    fill("10.0.0.7", "7200", "trader", "secret");
    form().CheckBox->setChecked(true);
    QTest::mouseClick(form().loginButton, Qt::LeftButton);
    loginSucceeds();

    delegate.reset();
    launch();
    EXPECT_EQ(form().usernameTextField->text(), QStringLiteral("trader"));
    EXPECT_TRUE(form().passwordTextField->text().isEmpty());
    EXPECT_TRUE(form().CheckBox->isChecked());
}

TEST_F(LoginFixture, KeyringPasswordOfAnotherLoginIsNotFilledIn)
{
    // The keyring entry under Live was made for the user someoneelse, while settings remember
    // trader; the password is not filled in because it belongs to a different login.
    keyring.entries.insert(QStringLiteral("Live"),
                           RememberedLogin{QStringLiteral("someoneelse"), QStringLiteral("h"), QStringLiteral("1")}
                               .encodeSecret(QStringLiteral("theirs")));
    QSettings().setValue("Live", RememberedLogin{QStringLiteral("trader"), QStringLiteral("h"), QStringLiteral("1")}.encode());
    launch();
    EXPECT_EQ(form().usernameTextField->text(), QStringLiteral("trader"));
    EXPECT_TRUE(form().passwordTextField->text().isEmpty());
}

TEST_F(LoginFixture, TurningTheBoxOffForgetsTheLoginAtOnce)
{
    QSettings().setValue("Live", RememberedLogin{QStringLiteral("trader"), QStringLiteral("h"), QStringLiteral("1")}.encode());
    // The stored value is never read here; the test only needs some entry to exist so its removal
    // can be seen.
    keyring.entries.insert(QStringLiteral("Live"), QStringLiteral("x"));
    launch();
    ASSERT_TRUE(form().CheckBox->isChecked());
    // Clearing the box removes both the settings entry and the keyring entry at once, not at the
    // next login.
    clickCheckBox();
    EXPECT_FALSE(QSettings().contains("Live"));
    EXPECT_TRUE(keyring.entries.isEmpty());

    // Turning it on stores nothing until the next login click.
    clickCheckBox();
    EXPECT_FALSE(QSettings().contains("Live"));
}

TEST_F(LoginFixture, RefusedLoginKeepsNoPassword)
{
    launch();
    fill("h", "7100", "trader", "wrong");
    form().CheckBox->setChecked(true);
    QTest::mouseClick(form().loginButton, Qt::LeftButton);
    QTest::mouseClick(form().cancelButton, Qt::LeftButton); // or a refusal: no acceptance comes
    loginSucceeds(); // a later acceptance of another attempt must not store the old password
    EXPECT_TRUE(keyring.entries.isEmpty());
    EXPECT_TRUE(QSettings().contains("Live")); // the names were remembered at the click
}

TEST_F(LoginFixture, ResetRestoresServerAndPortOnly)
{
    launch();
    fill("elsewhere", "9999", "trader", "secret");
    form().window->setDrawerOpen(true);
    QTest::mouseClick(form().resetdefaultsButton, Qt::LeftButton);
    LoginInputdata bundle;
    bundle.loadLiveSettings();
    EXPECT_EQ(form().serverTextField->text(), bundle.IPAddress);
    EXPECT_EQ(form().portTextField->text(), QString::number(bundle.PortNo));
    EXPECT_EQ(form().usernameTextField->text(), QStringLiteral("trader"));
    EXPECT_EQ(form().passwordTextField->text(), QStringLiteral("secret"));
}

TEST_F(LoginFixture, ChangingTheLanguageRelabelsAndIsStored)
{
    QSettings().setValue("LanguageKey", 42); // out of range: English
    launch();
    EXPECT_EQ(delegate->selectedLanguage(), 0);
    // The expected order of the combo box is the language index stored under LanguageKey, so index
    // 6 below is Russian.
    const QStringList names = {QStringLiteral("English"), QStringLiteral("中文"), QStringLiteral("नेपाली"),
                               QStringLiteral("دری"),     QStringLiteral("پښتو"), QStringLiteral("العربية"),
                               QStringLiteral("Русский")};
    ASSERT_EQ(form().languagesComboBox->count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const QString shown = form().languagesComboBox->itemText(i);
        EXPECT_EQ(shown, names[i]) << i;
        // Named as its speakers write it at the head of a menu item: capitalised where the
        // script has capitals, and no dictionary's stress mark.
        EXPECT_EQ(shown.at(0), shown.at(0).toUpper()) << i;
        EXPECT_FALSE(shown.contains(QChar(0x0301))) << i;
    }
    form().languagesComboBox->setCurrentIndex(6);
    // setCurrentIndex does not emit activated, so the signal a user's choice would send is emitted
    // by hand.
    emit form().languagesComboBox->activated(6);
    EXPECT_EQ(delegate->selectedLanguage(), 6);
    EXPECT_EQ(QSettings().value("LanguageKey").toInt(), 6);
    // The login button is relabelled at once with text 0037 in the chosen language.
    EXPECT_EQ(form().loginButton->text(), appText(QStringLiteral("0037")));
}

TEST_F(LoginFixture, LockItemFollowsTheMainWindowAndItsSheets)
{
    launch();
    QAction *lock = AppMenu::findItem(AppMenu::ApplicationMenuTag, AppMenu::LockItemTag);
    ASSERT_NE(lock, nullptr);
    // The enabled state is worked out only when the menu updates, so menuNeedsUpdate is called
    // before every check.
    delegate->menuNeedsUpdate();
    EXPECT_FALSE(lock->isEnabled()); // before login

    loginSucceeds();
    ASSERT_NE(delegate->mWindowController(), nullptr);
    EXPECT_FALSE(form().window->isVisible());
    delegate->menuNeedsUpdate();
    EXPECT_TRUE(lock->isEnabled());

    // A window-modal dialog over the main window disables the lock item while it is shown.
    QDialog sheet(delegate->mWindowController());
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    delegate->menuNeedsUpdate();
    EXPECT_FALSE(lock->isEnabled());
    sheet.hide();

    loginSucceeds(); // a second acceptance reuses the main window
    EXPECT_EQ(delegate->mainWindowsMade, 1);
}

TEST_F(LoginFixture, PrefilledFormLogsInWithReturnInThePasswordField)
{
    launch();
    delegate->prefillLoginForm(QStringLiteral("127.0.0.1"), QStringLiteral("7200"), QStringLiteral("demo"));
    EXPECT_EQ(form().serverTextField->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(form().portTextField->text(), QStringLiteral("7200"));
    EXPECT_EQ(form().usernameTextField->text(), QStringLiteral("demo"));
    form().passwordTextField->setText(QStringLiteral("any"));
    QTest::keyClick(form().passwordTextField, Qt::Key_Return);
    // Return in the password field submits the form just as the login button does.
    EXPECT_EQ(delegate->sessionsStarted, 1);
    // Busy: a second Return starts nothing.
    QTest::keyClick(form().passwordTextField, Qt::Key_Return);
    // While busy the second Return is ignored, so the counter stays at 1.
    EXPECT_EQ(delegate->sessionsStarted, 1);
}

// Read from the right, an item of the application menu that names the application shows its
// mnemonic, "(A)", at the end of its text, left of every word, as the other menus do: the Latin
// name must not join the Latin letter into one run that draws it between the words.
TEST_F(LoginFixture, ApplicationMenuItemsNamingTheApplicationShowTheirMnemonicAtTheEndReadFromTheRight)
{
    // The guard's destructor sets left to right again even when an ASSERT leaves the test early,
    // so later tests do not run right to left.
    struct LeftToRightAfterwards {
        ~LeftToRightAfterwards() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    launch();
    const QAction *lock = AppMenu::findItem(AppMenu::ApplicationMenuTag, AppMenu::LockItemTag);
    ASSERT_NE(lock, nullptr);
    const auto *menu = qobject_cast<const QMenu *>(lock->parent());
    ASSERT_NE(menu, nullptr);
    const QFont font = QApplication::font("QMenu");
    for (const int language : {3, 5}) { // Dari, Arabic
        form().languagesComboBox->setCurrentIndex(language);
        emit form().languagesComboBox->activated(language);
        // Both chosen languages switch the whole application to right to left, which is what the
        // menu is drawn with.
        ASSERT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
        int naming = 0;
        for (const QAction *item : menu->actions()) {
            if (!item->text().contains(QStringLiteral("Trade Terminal")))
                continue;
            ++naming;
            // As the menu draws it: the text before the keys, the marking "&" dropped.
            const QString text = item->text().section(u'\t', 0, 0);
            // mark is the index of the last "(&"; it must be above 0, so some words come before
            // the mnemonic.
            const qsizetype mark = text.lastIndexOf(QStringLiteral("(&"));
            ASSERT_GT(mark, 0) << text.toStdString();
            // Dropping the "&" at mark + 1 puts the letter at that index: for "X (&A)" mark is 2,
            // shown is "X (A)" and the letter is at 3.
            const QString shown = QString(text).remove(mark + 1, 1);
            const int letter = int(mark + 1);
            QTextLayout layout(shown, font);
            QTextOption option;
            option.setTextDirection(Qt::RightToLeft);
            layout.setTextOption(option);
            layout.beginLayout();
            layout.createLine().setLineWidth(100000);
            layout.endLayout();
            // Collects the x of every glyph that the given character range produces, over all of
            // its glyph runs.
            const auto xs = [&](int from, int length) {
                QList<qreal> found;
                for (const QGlyphRun &run : layout.glyphRuns(from, length))
                    for (const QPointF &at : run.positions())
                        found << at.x();
                return found;
            };
            const QList<qreal> letterAt = xs(letter, 1);
            const QList<qreal> wordsAt = xs(0, int(mark));
            ASSERT_EQ(letterAt.size(), 1) << text.toStdString();
            ASSERT_FALSE(wordsAt.isEmpty()) << text.toStdString();
            // Read from the right the end is the leftmost point, so the letter's glyph must lie
            // left of every glyph of the words before it.
            EXPECT_LT(letterAt.first(), *std::min_element(wordsAt.begin(), wordsAt.end()))
                << language << ": " << text.toStdString();
        }
        EXPECT_EQ(naming, 2) << language; // About and Quit
    }
}
