// The settings window of a real login over loopback sockets: the change of password (accepted,
// refused, unanswered), the font sizes that reach the tables, the access rights that reach the
// broker's data server (and a refusal that is shown), the sound and theme switches, and the
// main window's commands, each opening its window or disabled, with logout ending the session.
#include "BrokerAccessRights.h"
#include "BusinessBaseTestAccess.h"
#include "DesktopAppDelegate.h"
#include "LoopbackBroker.h"
#include "LoginControls.h"
#include "LoopbackDesktop.h"
#include "NamedChild.h"
#include "SampleLoginData.h"
#include "AppGUIObjects.h"
#include "Screenshots.h"
#include "about/AboutWindowController.h"
#include "funds/DepositRequestWindowController.h"
#include "funds/DepositsWithdrawalsWindowController.h"
#include "funds/WithdrawalRequestWindowController.h"
#include "login/LockWindow.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "model/UserInfo.h"
#include "notices/MessagesWindowController.h"
#include "positions/OrderTableController.h"
#include "widgets/OrderTableView.h"
#include "sheets/CloseAllWindowController.h"
#include "positions/PositionsPanel.h"
#include "session/BusinessBase.h"
#include "settings/AccountAccessSettingWindowController.h"
#include "settings/ChangePasswordWindowController.h"
#include "settings/FontSizeSettingsWindowController.h"
#include "settings/IdleTimeoutWindowController.h"
#include "settings/SettingsWindowController.h"
#include "support/LoginInputdata.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "support/Presenter.h"
#include "ticket/TradeTicketWindowController.h"
#include "watchlist/AddRemoveWindowController.h"
#include "watchlist/WatchlistTableController.h"
#include "transport/ConnectionBase.h"
#include "widgets/CustomTextField.h"
#include "MainWindowTestAccess.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using tt::test::mainParts;
using tt::test::namedChild;

namespace {

using tt::test::AlertRecorder;

// Each test gets a loopback broker that serves the sample, knows the user "trader" with
// "old-Pass1", and answers password changes. It also gets an access-rights handler on the broker's
// data server. launch() comes last, so the app starts against a broker that is already set up.
struct SettingsOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    SettingsOverLoopback()
    {
        // Alerts go through presenter, whose recorded texts the tests compare; the destructor
        // uninstalls it.
        Presenter::install(&presenter);
        broker.serveSample(sample);
        broker.addUser(QStringLiteral("trader"), QStringLiteral("old-Pass1"));
        broker.answerPasswordChanges();
        // rights was built from sample during member initialization, after the LoopbackDesktop
        // base that holds sample. It is attached to the data server here.
        rights.install(broker.dataServer());
        launch();
    }
    ~SettingsOverLoopback() override
    {
        // The delegate is dropped while presenter is still installed and alive. Only then is the
        // presenter pointer cleared, so no alert reaches the recorder after the member is
        // destroyed.
        delegate.reset();
        Presenter::install(nullptr);
    }

    // Logs in from the login form; true when the server accepted this login.
    bool loginAs(const QString &user, const QString &password)
    {
        // The business base from before the attempt. Only a different one that is pinging counts
        // as this login's success, not a session left from an earlier login.
        BusinessBase *before = delegate->businessbase().get();
        delegate->window()->show();
        submitLogin(user, password, true);
        const auto accepted = [&] {
            BusinessBase *now = delegate->businessbase().get();
            return now && now != before && tt::test::inside(*now).isPinging();
        };
        // A visible current alert is taken as the server's refusal.
        const auto refused = [&] { return delegate->currentAlert() && delegate->currentAlert()->isVisible(); };
        // Waits up to 10 s for either outcome. If neither comes, the login counts as failed.
        if (!QTest::qWaitFor([&] { return accepted() || refused(); }, 10000))
            return false;
        if (refused()) {
            // The refusal alert is closed, so the next attempt does not find it still visible and
            // read it as a new refusal.
            delegate->currentAlert()->done(0);
            return false;
        }
        return true;
    }
    // Used only after loginAs has succeeded, when the delegate's window controller is the main
    // window.
    MainWindowController &main() { return *qobject_cast<MainWindowController *>(delegate->mWindowController()); }
    // A sheet of the settings window, by its name (each is named after its class); none
    // before its first opening.
    template <typename Sheet>
    static Sheet *sheetOf(const SettingsWindowController &settings)
    {
        // Searches by the class name from Qt's meta-object, e.g.
        // "FontSizeSettingsWindowController". It yields null until that sheet has first been
        // opened.
        return settings.findChild<Sheet *>(QString::fromLatin1(Sheet::staticMetaObject.className()));
    }
    // The box of the account-access part, named after the text id of its title.
    static QGroupBox *accountAccessBox(const SettingsWindowController &settings)
    {
        return namedChild<QGroupBox>(&settings, "30503");
    }
    SettingsWindowController &openSettings()
    {
        // Goes through the main window's command, the same path as its menu. It relies on the
        // command having created the settings controller.
        main().command(QStringLiteral("SettingsButtonClicked"))->trigger();
        return *main().settingsWindowController();
    }
    ChangePasswordWindowController &openChangePassword()
    {
        SettingsWindowController &settings = openSettings();
        // The sheet exists only after this click, which is why sheetOf is called after it.
        QTest::mouseClick(namedChild<QPushButton>(&settings, "ChangePasswordButton"), Qt::LeftButton);
        return *sheetOf<ChangePasswordWindowController>(settings);
    }
    static void fill(ChangePasswordWindowController &sheet, const QString &old, const QString &fresh,
                     const QString &confirm)
    {
        // The fields are filled directly. Nothing is checked or sent until the change button is
        // clicked.
        namedChild<QLineEdit>(&sheet, "OldPasswordTextField")->setText(old);
        namedChild<QLineEdit>(&sheet, "NewPasswordField")->setText(fresh);
        namedChild<QLineEdit>(&sheet, "ConfirmPasswordField")->setText(confirm);
    }
    int mapQueries(const QString &account)
    {
        // Counts the data-server requests of context "getusermapwithmyaccount" whose field 34
        // equals the account. Each comparison adds 0 or 1, so two such requests give 2.
        int n = 0;
        for (const auto &r : broker.dataServer().received())
            n += r.context == QLatin1String("getusermapwithmyaccount") && r.fields.value(34) == account;
        return n;
    }

    // Holds the alert texts in the order they were raised. Tests clear it when they need a fresh
    // comparison.
    AlertRecorder presenter;
    // Built from the same sample the broker serves, so both start with the same rights.
    BrokerAccessRights rights = BrokerAccessRights::forSample(sample);
};

// The prefix every recorded alert text carries in the expectations below.
const QString kTitle = QStringLiteral("Message | ");

} // namespace

TEST_F(SettingsOverLoopback, AcceptedChangeIsNeededAtTheNextLoginAndFollowsIntoTheKeyring)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    // The keyring first gets its "Live" entry after login. Waiting for it here means the later
    // check sees an update, not this first write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.entries.contains(QStringLiteral("Live")); }, 2000));
    ChangePasswordWindowController &sheet = openChangePassword();
    QPushButton *const changeButton = namedChild<QPushButton>(&sheet, "changeButton");
    ASSERT_TRUE(sheet.isVisible());
    fill(sheet, QStringLiteral("old-Pass1"), QStringLiteral("n3w/Pass"), QStringLiteral("n3w/Pass"));
    QTest::mouseClick(changeButton, Qt::LeftButton);
    // Waiting for the answer, the sheet takes no second request.
    EXPECT_TRUE(sheet.isWaitingForAnswer());
    EXPECT_FALSE(changeButton->isEnabled());
    // The sheet closes only once the broker's answer has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isVisible(); }, 10000));
    EXPECT_EQ(presenter.alerts, QStringList{kTitle + "Your password has been changed."});
    // The request is read back from the broker's side, so what the app actually sent is checked,
    // not only its own state.
    const BrokerTcpMessage sent = *broker.tcp().lastReceived(37);
    EXPECT_EQ(sent.value(104), QStringLiteral("old-Pass1"));
    EXPECT_EQ(sent.value(103), QStringLiteral("n3w/Pass"));
    // The held login data switch to the new password, and the keyring entry follows within 2 s.
    EXPECT_EQ(delegate->logindata()->password, QStringLiteral("n3w/Pass"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return keyring.entries.value(QStringLiteral("Live")).contains(QStringLiteral("n3w/Pass")); }, 2000));

    // The lock screen and the next login take the new password only.
    delegate->lockAppMenuItemClicked();
    // At the lock screen the old password must leave the window up, and the new one must close it.
    tt::test::LockControls(delegate->unLockWindow()).lockPasswordTextField->setText(QStringLiteral("old-Pass1"));
    delegate->unLockButtonClicked();
    EXPECT_TRUE(delegate->unLockWindow()->isVisible());
    tt::test::LockControls(delegate->unLockWindow()).lockPasswordTextField->setText(QStringLiteral("n3w/Pass"));
    delegate->unLockButtonClicked();
    EXPECT_FALSE(delegate->unLockWindow()->isVisible());
    // The broker refuses the old password now. loginAs closes that refusal alert before the next
    // attempt.
    EXPECT_FALSE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    EXPECT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("n3w/Pass")));
}

TEST_F(SettingsOverLoopback, RefusedOrUnansweredChangeIsShownAndKeepsThePassword)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.entries.contains(QStringLiteral("Live")); }, 2000));
    // The keyring value before any change is kept, to show that neither the refused nor the
    // unanswered change touches it.
    const QString remembered = keyring.entries.value(QStringLiteral("Live"));
    broker.refusePasswordChanges = true;
    ChangePasswordWindowController &sheet = openChangePassword();
    QPushButton *const changeButton = namedChild<QPushButton>(&sheet, "changeButton");
    fill(sheet, QStringLiteral("old-Pass1"), QStringLiteral("other-1"), QStringLiteral("other-1"));
    QTest::mouseClick(changeButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.alerts.isEmpty(); }, 10000));
    EXPECT_EQ(presenter.alerts.first(),
              kTitle + "The server refused the change of password. Your password is unchanged.");
    EXPECT_TRUE(sheet.isVisible()) << "the sheet stays for another try";
    // The button is enabled again after the answer, so another try is possible.
    EXPECT_TRUE(changeButton->isEnabled());
    EXPECT_EQ(delegate->logindata()->password, QStringLiteral("old-Pass1"));

    // No answer within the limit: said, and the password stays.
    broker.tcp().setResponder(37, [](const BrokerTcpMessage &) {});
    // A 200 ms limit keeps the test short; the wait below allows 5 s.
    sheet.setAnswerTimeLimit(200);
    QTest::mouseClick(changeButton, Qt::LeftButton);
    // The timeout gives the second alert, after the refusal's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter.alerts.size() == 2; }, 5000));
    EXPECT_EQ(presenter.alerts.last(), kTitle + "The server did not answer the change of password in time. "
                                                "Please log in again to check which password is valid.");
    EXPECT_EQ(delegate->logindata()->password, QStringLiteral("old-Pass1"));
    EXPECT_EQ(keyring.entries.value(QStringLiteral("Live")), remembered);
    // The broker's stored password is unchanged, since the unanswered request was never applied.
    EXPECT_EQ(broker.passwordOf(QStringLiteral("trader")), QStringLiteral("old-Pass1"));
    QTest::mouseClick(namedChild<QPushButton>(&sheet, "cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    // The old password still logs in after the sheet is cancelled.
    EXPECT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
}

TEST_F(SettingsOverLoopback, PasswordEntriesAreCheckedInOrderBeforeAnythingIsSent)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    ChangePasswordWindowController &sheet = openChangePassword();
    QLineEdit *const OldPasswordTextField = namedChild<QLineEdit>(&sheet, "OldPasswordTextField");
    // The cases follow the order of the checks. Missing fields come first, then the current
    // password, which is case-sensitive ("old-pass1" fails). Then comes the confirmation, and last
    // a new password equal to the old one. The case "wrong"/"a"/"b" gets the current-password
    // message, not the mismatch one, which shows that this check runs first.
    struct Case {
        const char *old, *fresh, *confirm, *text;
    };
    const Case cases[] = {
        {"", "", "", "Please fill in all three password fields."},
        {"old-Pass1", "new-1", "", "Please fill in all three password fields."},
        {"wrong", "a", "b", "The current password is not correct."},
        {"old-pass1", "new-1", "new-1", "The current password is not correct."},
        {"old-Pass1", "new-1", "new-2", "The new password and its confirmation differ."},
        {"old-Pass1", "old-Pass1", "old-Pass1", "The new password must differ from the current one."},
    };
    for (const Case &c : cases) {
        // Cleared so that each case is compared with exactly its own single alert.
        presenter.alerts.clear();
        fill(sheet, c.old, c.fresh, c.confirm);
        QTest::mouseClick(namedChild<QPushButton>(&sheet, "changeButton"), Qt::LeftButton);
        EXPECT_EQ(presenter.alerts, QStringList{kTitle + c.text}) << c.old << "/" << c.fresh << "/" << c.confirm;
        // Every refusal leaves the sheet open.
        EXPECT_TRUE(sheet.isVisible());
    }
    // A short wait lets any stray request reach the broker before the count.
    QTest::qWait(50);
    // No message 37 arrived: none of the six cases sent anything.
    EXPECT_EQ(broker.tcp().receivedCount(37), 0);
    // A new opening starts with empty fields.
    QTest::mouseClick(namedChild<QPushButton>(&sheet, "cancelButton"), Qt::LeftButton);
    // Reopened from the settings window. The field pointer taken earlier is reused, so this is the
    // same sheet, now cleared.
    QTest::mouseClick(namedChild<QPushButton>(main().settingsWindowController(), "ChangePasswordButton"), Qt::LeftButton);
    EXPECT_TRUE(OldPasswordTextField->text().isEmpty());
    EXPECT_EQ(OldPasswordTextField->echoMode(), QLineEdit::Password);
}

TEST_F(SettingsOverLoopback, ChosenFontSizesReachThePositionsTables)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    SettingsWindowController &settings = openSettings();
    QTest::mouseClick(namedChild<QPushButton>(&settings, "fontSizeButton"), Qt::LeftButton);
    FontSizeSettingsWindowController &sheet = *sheetOf<FontSizeSettingsWindowController>(settings);
    QComboBox *const watchlistComboBox = namedChild<QComboBox>(&sheet, "watchlistComboBox");
    QComboBox *const positionsComboBox = namedChild<QComboBox>(&sheet, "positionsComboBox");
    QPushButton *const applyButton = namedChild<QPushButton>(&sheet, "applyButton");
    // The sizes of the first start, by name.
    EXPECT_EQ(watchlistComboBox->placeholderText(), QStringLiteral("Medium"));
    EXPECT_EQ(positionsComboBox->placeholderText(), QStringLiteral("Medium"));
    // Apply stays disabled until a size is chosen.
    EXPECT_FALSE(applyButton->isEnabled());
    positionsComboBox->setCurrentIndex(3);
    // setCurrentIndex does not emit activated (Qt emits it only on a user's choice), so the signal
    // is emitted by hand.
    emit positionsComboBox->activated(3);
    QTest::mouseClick(applyButton, Qt::LeftButton);
    EXPECT_FALSE(sheet.isVisible());
    // Index 3 is stored as 20, and every positions table below gets pixel size 20.
    EXPECT_EQ(QSettings().value("PositionsFontSize").toInt(), 20);
    EXPECT_EQ(QSettings().value("WatchlistFontSize").toInt(), 12) << "the unchanged size is stored again";
    for (OrderTableController *table : mainParts(main()).positionsPanel->controllers())
        EXPECT_EQ(table->tableView()->font().pixelSize(), 20);

    // A size that is not offered shows no name and survives an Apply of the other combo.
    QSettings().setValue("PositionsFontSize", 14);
    QTest::mouseClick(namedChild<QPushButton>(&settings, "fontSizeButton"), Qt::LeftButton);
    EXPECT_EQ(positionsComboBox->placeholderText(), QString());
    // Index 2 of the watchlist combo is stored as 16 on Apply.
    emit watchlistComboBox->activated(2);
    QTest::mouseClick(applyButton, Qt::LeftButton);
    EXPECT_EQ(QSettings().value("WatchlistFontSize").toInt(), 16);
    // The untouched positions combo does not overwrite the unnamed 14 with one of its own sizes.
    EXPECT_EQ(QSettings().value("PositionsFontSize").toInt(), 14);
    EXPECT_EQ(mainParts(main()).watchlistTableController->watchlistTableView()->font().pixelSize(), 16);
    // Cancel stores nothing.
    QTest::mouseClick(namedChild<QPushButton>(&settings, "fontSizeButton"), Qt::LeftButton);
    // A new choice is made and then cancelled, so the stored 16 must survive.
    emit watchlistComboBox->activated(0);
    QTest::mouseClick(namedChild<QPushButton>(&sheet, "cancelButton"), Qt::LeftButton);
    EXPECT_EQ(QSettings().value("WatchlistFontSize").toInt(), 16);
}

TEST_F(SettingsOverLoopback, AccessRightsChangeReachesTheBrokerAndARefusalIsShown)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    SettingsWindowController &settings = openSettings();
    // With the unmodified sample the button is shown. UserWithoutRightsOrAccountsSeesLess disables
    // it by giving every account another holder.
    EXPECT_TRUE(namedChild<QPushButton>(&settings, "accountAccessSettingsButton")->isVisible());
    QTest::mouseClick(namedChild<QPushButton>(&settings, "accountAccessSettingsButton"), Qt::LeftButton);
    AccountAccessSettingWindowController &sheet = *sheetOf<AccountAccessSettingWindowController>(settings);
    QComboBox *const userComboBox = namedChild<QComboBox>(&sheet, "userComboBox");
    QComboBox *const rightsComboBox = namedChild<QComboBox>(&sheet, "rightsComboBox");
    QPushButton *const applyButton = namedChild<QPushButton>(&sheet, "applyButton");
    // Every later check is keyed on the account the sheet starts with, so it must not be empty.
    const QString account = namedChild<QComboBox>(&sheet, "accountComboBox")->currentText();
    ASSERT_FALSE(account.isEmpty());
    // The users arrive with the answer to the one map query of the first opening; the holder
    // himself is not among them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return userComboBox->count() == 2; }, 10000));
    EXPECT_EQ(mapQueries(account), 1);
    EXPECT_EQ(userComboBox->findText(QStringLiteral("1001")), -1);
    // As with the font combos, the index is set and the signal emitted by hand.
    userComboBox->setCurrentIndex(userComboBox->findText(QStringLiteral("1002")));
    emit userComboBox->textActivated(QStringLiteral("1002"));
    EXPECT_EQ(namedChild<QLabel>(&sheet, "userNameLabel")->text(), QStringLiteral("viewer"));
    // User 1002 starts with "View Trade" over this account, which the broker holds as 3.
    EXPECT_EQ(rightsComboBox->currentText(), QStringLiteral("View Trade"));
    EXPECT_TRUE(rightsComboBox->isEnabled());
    // Apply stays disabled while the chosen rights equal the held ones.
    EXPECT_FALSE(applyButton->isEnabled());

    // Refused: shown, the sheet stays, the held and the broker's rights unchanged.
    rights.setRefuseChanges(true);
    emit rightsComboBox->textActivated(QStringLiteral("None"));
    // The combo shows the choice before Apply is clicked.
    EXPECT_EQ(rightsComboBox->currentText(), QStringLiteral("None"));
    QTest::mouseClick(applyButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.alerts.isEmpty(); }, 10000));
    EXPECT_EQ(presenter.alerts, QStringList{kTitle + "The server refused the change of access rights. "
                                                      "The rights are unchanged."});
    EXPECT_TRUE(sheet.isVisible());
    // After the refusal the combo goes back to the held value.
    EXPECT_EQ(rightsComboBox->currentText(), QStringLiteral("View Trade"));
    EXPECT_EQ(rights.rights(account, QStringLiteral("1002")), 3);

    // Accepted: the value 10 reaches the broker, the sheet closes, the next opening shows it.
    rights.setRefuseChanges(false);
    emit rightsComboBox->textActivated(QStringLiteral("None"));
    QTest::mouseClick(applyButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isVisible(); }, 10000));
    // "None" reaches the broker as 10.
    EXPECT_EQ(rights.rights(account, QStringLiteral("1002")), 10);
    QString sentRecord;
    // The loop keeps the field 159 of the last "addedituac" request. The record checked is
    // therefore the accepted attempt's, not the refused one's.
    for (const auto &r : broker.dataServer().received())
        if (r.context == QLatin1String("addedituac"))
            sentRecord = r.fields.value(159);
    // The record holds user, account and rights in that order, each followed by byte 0x05, with
    // 0x06 at the end.
    EXPECT_EQ(sentRecord, QStringLiteral("1002\x05") + account + QStringLiteral("\x05" "10\x05\x06"));
    QTest::mouseClick(namedChild<QPushButton>(&settings, "accountAccessSettingsButton"), Qt::LeftButton);
    // The reopened sheet works from the maps already held.
    EXPECT_EQ(mapQueries(account), 1) << "maps held: no second query";
    // The reopened sheet keeps the last user and shows the rights as changed.
    EXPECT_EQ(userComboBox->currentText(), QStringLiteral("1002"));
    EXPECT_EQ(rightsComboBox->currentText(), QStringLiteral("None"));
}

// The users of each account are asked for once: switching between the two accounts shows each
// one's users, with their rights over that account, from the maps already held.
TEST_F(SettingsOverLoopback, SwitchingAccountsAsksForEachAccountsUsersOnce)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    SettingsWindowController &settings = openSettings();
    QTest::mouseClick(namedChild<QPushButton>(&settings, "accountAccessSettingsButton"), Qt::LeftButton);
    AccountAccessSettingWindowController &sheet = *sheetOf<AccountAccessSettingWindowController>(settings);
    QComboBox *const accountComboBox = namedChild<QComboBox>(&sheet, "accountComboBox");
    QComboBox *const userComboBox = namedChild<QComboBox>(&sheet, "userComboBox");
    QComboBox *const rightsComboBox = namedChild<QComboBox>(&sheet, "rightsComboBox");
    // The sample has two accounts; the test uses both in the order the combo lists them.
    ASSERT_EQ(accountComboBox->count(), 2);
    const QString first = accountComboBox->itemText(0);
    const QString second = accountComboBox->itemText(1);
    // User 1002 gets rights 2 over the second account, before that account's users are ever asked
    // for, so the one query for it returns this value. The loop shows 2 as "Close Only", while the
    // first account keeps "View Trade".
    rights.setRights({QStringLiteral("1002"), second, QStringLiteral("viewer"), 2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return userComboBox->count() == 2; }, 10000));

    // Each account is visited twice. The second visits must be served from the held maps, so each
    // count below stays at 1.
    for (const QString &account : {second, first, second, first}) {
        accountComboBox->setCurrentIndex(accountComboBox->findText(account));
        emit accountComboBox->textActivated(account);
        ASSERT_TRUE(QTest::qWaitFor([&] { return userComboBox->count() == 2; }, 10000)) << account.toStdString();
        EXPECT_EQ(userComboBox->currentText(), QStringLiteral("1002"));
        EXPECT_EQ(rightsComboBox->currentText(), account == first ? QStringLiteral("View Trade") : QStringLiteral("Close Only"));
    }
    EXPECT_EQ(mapQueries(first), 1);
    EXPECT_EQ(mapQueries(second), 1);
}

TEST_F(SettingsOverLoopback, SwitchesAndTheConditionsOfTheSheets)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    SettingsWindowController &settings = openSettings();
    QPushButton *const themeButton = namedChild<QPushButton>(&settings, "themeButton");
    QPushButton *const SoundsButton = namedChild<QPushButton>(&settings, "SoundsButton");
    QPushButton *const idleTimeoutButton = namedChild<QPushButton>(&settings, "idleTimeoutButton");
    EXPECT_EQ(settings.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(themeButton->text(), QStringLiteral("Theme: Dark"));

    // Each click flips the stored "SoundKey": on, then off.
    QTest::mouseClick(SoundsButton, Qt::LeftButton);
    EXPECT_TRUE(QSettings().value("SoundKey").toBool());
    QTest::mouseClick(SoundsButton, Qt::LeftButton);
    EXPECT_FALSE(QSettings().value("SoundKey").toBool());

    int themeChanges = 0;
    // The observer lambda captures the local themeChanges by reference. It is removed at the end
    // of this block, so it cannot fire after the test's locals are gone.
    NotificationCenter::defaultCenter().addObserver(
        &settings, QString::fromLatin1(NotificationNames::ThemeChangedNotification),
        [&](const Notification &) { ++themeChanges; });
    // The window colour before the switch, which the light theme must change.
    const QColor dark = main().palette().color(QPalette::Window);
    QTest::mouseClick(themeButton, Qt::LeftButton);
    // 1 is stored with the button reading Light; the second click stores 0 again.
    EXPECT_EQ(QSettings().value("Theme").toInt(), 1);
    EXPECT_EQ(themeButton->text(), QStringLiteral("Theme: Light"));
    EXPECT_EQ(themeChanges, 1);
    EXPECT_NE(main().palette().color(QPalette::Window), dark);
    QTest::mouseClick(themeButton, Qt::LeftButton);
    EXPECT_EQ(QSettings().value("Theme").toInt(), 0);
    NotificationCenter::defaultCenter().removeObserver(&settings);

    // The same sheet controller each time; the idle sheet shows the stored limit.
    QSettings().setValue("IdleTime", 600);
    QTest::mouseClick(idleTimeoutButton, Qt::LeftButton);
    IdleTimeoutWindowController *idle = sheetOf<IdleTimeoutWindowController>(settings);
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(idle->isVisible());
    EXPECT_EQ(namedChild<QComboBox>(idle, "timeoutComboBox")->placeholderText(), QStringLiteral("10 minutes"));
    idle->closeModal();
    QTest::mouseClick(idleTimeoutButton, Qt::LeftButton);
    // The second opening returns the same controller, not a new one.
    EXPECT_EQ(sheetOf<IdleTimeoutWindowController>(settings), idle);
    idle->closeModal();

    // Without the connection the change of password is refused with a message.
    delegate->businessbase()->connection()->isNetworkAvailable = false;
    QTest::mouseClick(namedChild<QPushButton>(&settings, "ChangePasswordButton"), Qt::LeftButton);
    EXPECT_EQ(presenter.alerts, QStringList{kTitle + "Disconnected"});
    EXPECT_EQ(sheetOf<ChangePasswordWindowController>(settings), nullptr);
}

TEST_F(SettingsOverLoopback, UserWithoutRightsOrAccountsSeesLess)
{
    // The fixture already served the original sample, so the changed one is served again before
    // logging in.
    sample.user.CanChangePassword = false;
    // Every account gets holder id 999. The expectations then require the access part hidden and
    // its button disabled.
    for (AccountDetails &a : sample.accounts)
        a.primaryAccountHolderUserid = 999;
    broker.serveSample(sample);
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    SettingsWindowController &settings = openSettings();
    EXPECT_FALSE(namedChild<QPushButton>(&settings, "ChangePasswordButton")->isEnabled());
    EXPECT_FALSE(accountAccessBox(settings)->isVisible());
    EXPECT_FALSE(namedChild<QPushButton>(&settings, "accountAccessSettingsButton")->isEnabled());
    // With the access part hidden, the settings window is 230 high.
    EXPECT_EQ(settings.height(), 230);
}

TEST_F(SettingsOverLoopback, EveryCommandOpensItsWindowOrIsDisabledAndLogoutEndsTheSession)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    MainWindowController &window = main();
    // Every window is part of the application: no command is disabled.
    for (const QString &name : window.commandNames()) {
        EXPECT_TRUE(mainParts(window).commandsMenu->actions().contains(window.command(name))) << name.toStdString();
        EXPECT_FALSE(window.command(name)->text().isEmpty()) << name.toStdString();
        EXPECT_TRUE(window.command(name)->isEnabled()) << name.toStdString();
    }

    window.command("TradeTicketButtonClicked")->trigger();
    TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_NE(ticket, nullptr);
    EXPECT_TRUE(ticket->isVisible());
    EXPECT_EQ(window.command("TradeTicketButtonClicked")->shortcut(), QKeySequence(Qt::Key_F9));
    ticket->hide();

    window.command("AddRemoveSymbolstoWatchlistClicked")->trigger();
    ASSERT_NE(mainParts(window).addremoveWindowController, nullptr);
    EXPECT_TRUE(mainParts(window).addremoveWindowController->isVisible());
    mainParts(window).addremoveWindowController->close();

    // Close-all shows its sheet only once there are open positions (the sample's arrive with the
    // data server's answer after the login).
    ASSERT_TRUE(window.command("closeAllButtonClicked")->isEnabled());
    // This runs only while the positions have not yet arrived. Whether it runs depends on how fast
    // the data server answers.
    if (delegate->businessbase()->getOpenOrderCollection().isEmpty()) {
        window.command("closeAllButtonClicked")->trigger();
        EXPECT_EQ(mainParts(window).positionsPanel->closeAllSheet(), nullptr) << "nothing to close, no sheet";
    }
    // Waits up to 10 s for the sample's positions, after which close-all must show its sheet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->businessbase()->getOpenOrderCollection().isEmpty(); }, 10000));
    window.command("closeAllButtonClicked")->trigger();
    ASSERT_NE(mainParts(window).positionsPanel->closeAllSheet(), nullptr);
    EXPECT_TRUE(mainParts(window).positionsPanel->closeAllSheet()->isVisible());
    mainParts(window).positionsPanel->closeAllSheet()->close();

    window.command("SettingsButtonClicked")->trigger();
    SettingsWindowController *settings = window.settingsWindowController();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    window.command("SettingsButtonClicked")->trigger();
    EXPECT_EQ(window.settingsWindowController(), settings) << "one settings window for the run";
    settings->hide();

    // The funds windows: a new deposit window at each use, one withdrawal window and one
    // history window for the run.
    window.command("newDepositRequest")->trigger();
    // Counted as children of the main window: exactly one deposit window after the first use.
    const QList<DepositRequestWindowController *> deposits = window.findChildren<DepositRequestWindowController *>();
    ASSERT_EQ(deposits.size(), 1);
    EXPECT_TRUE(deposits.first()->isVisible());
    deposits.first()->close();
    window.command("newWithdrawalRequest")->trigger();
    ASSERT_NE(window.withdrawalRequestWindowController(), nullptr);
    EXPECT_TRUE(window.withdrawalRequestWindowController()->isVisible());
    window.withdrawalRequestWindowController()->close();
    window.command("DepositsWithdrawalsButtonClicked")->trigger();
    ASSERT_NE(window.depositsWithdrawalsWindowController(), nullptr);
    EXPECT_TRUE(window.depositsWithdrawalsWindowController()->isVisible());
    window.depositsWithdrawalsWindowController()->close();

    window.command("MessagesButtonClicked")->trigger();
    MessagesWindowController *messages = window.messagesWindowController();
    ASSERT_NE(messages, nullptr);
    EXPECT_TRUE(messages->isVisible());
    messages->close();
    // Reopening gives back the same messages controller and shows it again.
    window.command("MessagesButtonClicked")->trigger();
    EXPECT_EQ(window.messagesWindowController(), messages) << "one messages window for the run";
    EXPECT_TRUE(messages->isVisible());
    messages->close();

    window.command("aboutApplication")->trigger();
    ASSERT_NE(delegate->appGuiObjects()->aboutWindowController(), nullptr);
    EXPECT_TRUE(delegate->appGuiObjects()->aboutWindowController()->isVisible());
    delegate->appGuiObjects()->aboutWindowController()->close();

    // Locking hides the main window; unlocking with the current password shows it again.
    window.command("lockConsole")->trigger();
    EXPECT_TRUE(delegate->unLockWindow()->isVisible());
    EXPECT_FALSE(window.isVisible());
    tt::test::LockControls(delegate->unLockWindow()).lockPasswordTextField->setText(QStringLiteral("old-Pass1"));
    delegate->unLockButtonClicked();
    EXPECT_TRUE(window.isVisible());

    // Logout asks first; the alternate answer changes nothing.
    const auto question = [&] { return window.findChild<QMessageBox *>(QStringLiteral("logoutQuestion")); };
    window.command("logout")->trigger();
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->text(), QStringLiteral("Do you want to log out?"));
    // Clicks Cancel when the question has one, otherwise the last button; either is the answer
    // that keeps the session.
    question()->button(QMessageBox::Cancel) ? question()->button(QMessageBox::Cancel)->click()
                                            : question()->buttons().last()->click();
    // A short wait lets anything queued by the answer run before the checks.
    QTest::qWait(20);
    EXPECT_EQ(delegate->terminations, 0);
    EXPECT_TRUE(broker.tcp().hasClient());
    window.command("logout")->trigger();
    ASSERT_NE(question(), nullptr);
    // The first button is the answer that logs out.
    question()->buttons().first()->click();
    // The application ends once the connection has.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->terminations == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !broker.tcp().hasClient(); }, 5000)) << "the session's connection ends";
}

TEST(UnlockBackOff, WaitsFiveSecondsFromTheThirdWrongPasswordDoublingUpToFiveMinutes)
{
    const struct { int wrongInARow; int msecs; } cases[] = {
        {0, 0}, {1, 0}, {2, 0}, {3, 5000}, {4, 10000}, {5, 20000}, {8, 160000}, {9, 300000}, {1000, 300000},
    };
    // 0 to 2 wrong passwords cost nothing, 3 costs 5000 ms, and each further one doubles it. 8
    // gives 5000·2^5 = 160000, while 9 would give 320000 and is capped at 300000, as is 1000.
    for (const auto &c : cases)
        EXPECT_EQ(DesktopAppDelegate::unlockDelayMsecs(c.wrongInARow), c.msecs) << c.wrongInARow;
}

TEST_F(SettingsOverLoopback, LockScreenRefusesEvenTheRightPasswordDuringItsWait)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    MainWindowController &window = main();
    window.command("lockConsole")->trigger();
    LockWindow *lock = delegate->unLockWindow();
    const tt::test::LockControls controls(lock);
    ASSERT_TRUE(lock->isVisible());
    // The first two wrong passwords leave the button enabled.
    for (int i = 0; i < 2; ++i) {
        controls.lockPasswordTextField->setText(QStringLiteral("wrong"));
        delegate->unLockButtonClicked();
        EXPECT_TRUE(controls.unlockButton->isEnabled()) << "two wrong passwords are free";
    }
    // The third wrong password starts the 5 s wait, disabling both the button and the field.
    controls.lockPasswordTextField->setText(QStringLiteral("wrong"));
    delegate->unLockButtonClicked();
    EXPECT_FALSE(controls.unlockButton->isEnabled());
    EXPECT_FALSE(controls.lockPasswordTextField->isEnabled());
    EXPECT_TRUE(controls.waitLabel->isVisible());

    // The delegate is called directly, past the disabled button, so the delegate itself must
    // refuse during the wait.
    controls.lockPasswordTextField->setText(QStringLiteral("old-Pass1"));
    delegate->unLockButtonClicked();
    EXPECT_TRUE(lock->isVisible()) << "the wait holds even for the right password";
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SettingsOverLoopback, LockScreenSaysEveryWrongPasswordShowsItsWaitWholeAndEnterNeverQuits)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    main().command("lockConsole")->trigger();
    LockWindow *lock = delegate->unLockWindow();
    const tt::test::LockControls controls(lock);
    ASSERT_TRUE(lock->isVisible());
    // Processes pending events so the layout is current. It then requires the widget to be
    // visible, at least as wide as its size hint, and inside the lock window once mapped into it.
    const auto wholeInWindow = [lock](QWidget *w) {
        QApplication::processEvents();
        const QRect shown(w->mapTo(lock, QPoint(0, 0)), w->size());
        return w->isVisible() && w->width() >= w->sizeHint().width() && lock->rect().contains(shown);
    };

    controls.lockPasswordTextField->setText(QStringLiteral("wrong"));
    delegate->unLockButtonClicked();
    EXPECT_TRUE(controls.waitLabel->isVisible()) << "the first wrong password is told";
    EXPECT_EQ(controls.waitLabel->text(), QStringLiteral("Wrong password. Please try again."));
    // The field still holds "wrong", so this is the second wrong password and the third follows.
    delegate->unLockButtonClicked();
    EXPECT_TRUE(controls.waitLabel->isVisible());
    delegate->unLockButtonClicked();
    ASSERT_TRUE(delegate->isUnlockWaiting());
    EXPECT_TRUE(controls.waitLabel->text().startsWith(QStringLiteral("Too many wrong passwords.")));
    EXPECT_TRUE(wholeInWindow(controls.waitLabel)) << "the wait's message is not cut off";

    // Neither Enter on the window nor Enter on a focused Quit ends the application.
    EXPECT_FALSE(controls.quitButton->isDefault());
    EXPECT_FALSE(controls.quitButton->autoDefault());
    QTest::keyClick(lock, Qt::Key_Return);
    QTest::keyClick(controls.quitButton, Qt::Key_Return);
    QTest::keyClick(controls.quitButton, Qt::Key_Enter);
    EXPECT_EQ(delegate->terminations, 0);
    QTest::keyClick(lock, Qt::Key_Escape);
    EXPECT_TRUE(lock->isVisible()) << "Escape does not put the lock window away";
    controls.quitButton->click();
    EXPECT_EQ(delegate->terminations, 1) << "Quit itself still quits";
}

TEST_F(SettingsOverLoopback, PieChartToggleAndWatchlistDividerLimits)
{
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    MainWindowController &window = main();
    QWidget *pie = mainParts(window).openPositionSplitView->widget(0);
    // The pane widths are taken once the window is laid out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainParts(window).leftFrameWidth > 100; }, 2000)) << mainParts(window).leftFrameWidth;
    // Button 0 hides the chart, and a second click keeps it hidden, so it is not a toggle; button
    // 1 shows it.
    mainParts(window).pieChartToggle->button(0)->click();
    EXPECT_TRUE(pie->isHidden());
    mainParts(window).pieChartToggle->button(0)->click();
    EXPECT_TRUE(pie->isHidden());
    mainParts(window).pieChartToggle->button(1)->click();
    EXPECT_FALSE(pie->isHidden());
    // The chart comes back beside the positions (at the width taken at load, as far as the
    // positions' own minimum leaves room for it).
    EXPECT_GT(mainParts(window).openPositionSplitView->sizes().value(0), 100);
    // The positions pane cannot be collapsed away by the divider.
    EXPECT_FALSE(mainParts(window).openPositionSplitView->isCollapsible(1));

    // The splitter is widened so that the tab view's limits, not the splitter's own width, decide
    // the sizes.
    mainParts(window).watchlistSplitView->resize(2400, 400);
    // 100 is asked for, but the minimum of 330 applies.
    mainParts(window).watchlistSplitView->setSizes({100, 2000});
    EXPECT_GE(mainParts(window).watchlistSplitView->sizes().value(0), 330);
    EXPECT_EQ(mainParts(window).watchlistTabView->minimumWidth(), 330);
    EXPECT_EQ(mainParts(window).watchlistTabView->maximumWidth(), 900);
    mainParts(window).watchlistSplitView->setSizes({1500, 600});
    // 1500 is asked for and held to the maximum of 900.
    EXPECT_EQ(mainParts(window).watchlistSplitView->sizes().value(0), 900);
}

// Saves the settings window, each of its sheets and two alerts as pictures for the screenshot script (which
// sets TT_SCREENSHOT_DIR and runs this under a virtual X display); skipped otherwise.
TEST_F(SettingsOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    // Without the variable there is no folder to write to, so the test is skipped.
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    const auto save = [&](QWidget *window, const char *name) { saveScreenshot(out, window, name); };
    ASSERT_TRUE(loginAs(QStringLiteral("trader"), QStringLiteral("old-Pass1")));
    SettingsWindowController &settings = openSettings();
    save(&settings, "settings");

    ChangePasswordWindowController &password = openChangePassword();
    fill(password, QStringLiteral("old-Pass1"), QStringLiteral("n3w/Pass"), QStringLiteral("n3w/Pass"));
    save(&password, "settings-change-password");
    QTest::mouseClick(namedChild<QPushButton>(&password, "cancelButton"), Qt::LeftButton);

    // A stored limit of 1800 seconds, so the idle sheet's picture shows a chosen value.
    QSettings().setValue("IdleTime", 1800);
    QTest::mouseClick(namedChild<QPushButton>(&settings, "idleTimeoutButton"), Qt::LeftButton);
    save(sheetOf<IdleTimeoutWindowController>(settings), "settings-idle-timeout");
    sheetOf<IdleTimeoutWindowController>(settings)->closeModal();

    QTest::mouseClick(namedChild<QPushButton>(&settings, "fontSizeButton"), Qt::LeftButton);
    save(sheetOf<FontSizeSettingsWindowController>(settings), "settings-font-sizes");
    QTest::mouseClick(namedChild<QPushButton>(sheetOf<FontSizeSettingsWindowController>(settings), "cancelButton"), Qt::LeftButton);

    QTest::mouseClick(namedChild<QPushButton>(&settings, "accountAccessSettingsButton"), Qt::LeftButton);
    AccountAccessSettingWindowController &rightsSheet = *sheetOf<AccountAccessSettingWindowController>(settings);
    QComboBox *const userComboBox = namedChild<QComboBox>(&rightsSheet, "userComboBox");
    ASSERT_TRUE(QTest::qWaitFor([&] { return userComboBox->count() == 2; }, 10000));
    userComboBox->setCurrentIndex(userComboBox->findText(QStringLiteral("1002")));
    emit userComboBox->textActivated(QStringLiteral("1002"));
    save(&rightsSheet, "settings-access-rights");

    // Alerts are windows of their own: the logout question, then the lost connection's alert.
    main().command(QStringLiteral("logout"))->trigger();
    auto *question = main().findChild<QMessageBox *>(QStringLiteral("logoutQuestion"));
    ASSERT_NE(question, nullptr);
    save(question, "alert-logout");
    // The last button is the answer that keeps the session, so the connection alert below still
    // has a session to lose.
    question->buttons().last()->click();
    // Calls the delegate's connection-failure handler directly to raise its alert.
    delegate->ConnectionFailureNotification();
    QMessageBox *alert = delegate->currentAlert();
    ASSERT_NE(alert, nullptr);
    save(alert, "alert-connection-lost");
    alert->done(0);
}
