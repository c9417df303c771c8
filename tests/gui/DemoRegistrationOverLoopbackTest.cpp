// Demo registration from the login window over real sockets: the sheet's request reaches the
// loopback broker, the answer's user and password are shown once (never logged) and written
// into the login form, and that user then logs in; a refused registration is shown and logs
// nobody in; the field checks refuse bad input before anything is sent.
#include "LoopbackDesktop.h"
#include "LogCapture.h"
#include "LoginControls.h"
#include "LoopbackBroker.h"
#include "MessageBoxLines.h"
#include "SampleLoginData.h"
#include "Screenshots.h"
#include "login/LoginRegistrationWindowController.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "model/AccountDetails.h"
#include "protocol/WireTags.h"
#include "session/BusinessBase.h"
#include "support/Presenter.h"
#include "widgets/CustomTextField.h"
#include "widgets/DecimalTextField.h"
#include "MainWindowTestAccess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

using tt::test::AlertRecorder;

// Each test starts with the alert recorder installed, the loopback broker serving the sample data
// and answering demo registrations, and the login window launched and shown. The broker, the
// sample and the delegate are inherited from LoopbackDesktop.
struct DemoRegistration : ::testing::Test, tt::test::LoopbackDesktop {
    DemoRegistration()
    {
        // The recorder is installed before launch(), so any alert the application raises from its
        // start lands in presenter.alerts, which the tests read and print when a wait fails.
        Presenter::install(&presenter);
        broker.serveSample(sample);
        // This sets the default responder, which answers each registration with a new user and
        // password. RefusalIsShownAndLogsNobodyIn replaces it for one test and then calls this
        // again to restore answers in the middle of that test.
        broker.answerDemoRegistrations();
        launch();
        delegate->window()->show();
    }
    ~DemoRegistration() override
    {
        // The delegate goes before the recorder is uninstalled, so an alert raised while it tears
        // down still reaches a presenter. The recorder is a member and outlives this body.
        delegate.reset();
        Presenter::install(nullptr);
    }

    // A new LoginControls is built on every call, so each lookup sees the login window as it is at
    // that moment, including the fields that the sheet changed.
    tt::test::LoginControls form() { return tt::test::LoginControls(delegate->window()); }
    // Opens the sheet from the login window's button and points the (now demo) form at the broker.
    tt::test::RegistrationControls openSheet()
    {
        QTest::mouseClick(form().demouserCreationButton, Qt::LeftButton);
        // Opening the sheet writes a demo server into the form. The server and port are therefore
        // set after the click, because doing it before would be overwritten and the registration
        // would not reach the loopback broker.
        form().serverTextField->setText(QStringLiteral("127.0.0.1"));
        form().portTextField->setText(QString::number(broker.tcp().port()));
        // The wrapper is over the controller's sheet. A later openSheet() shows the same window
        // again, so a handle taken earlier stays usable, as the refusal test relies on.
        return tt::test::RegistrationControls(delegate->loginRegistrationWindowController());
    }
    static void fill(const tt::test::RegistrationControls &sheet, const QString &name, const QString &email,
                     const QString &phone, const QString &countryCode)
    {
        sheet.NameTextField->setText(name);
        sheet.EmailTextField->setText(email);
        sheet.PhoneTextField->setText(phone);
        // The combo's items hold the country code as data. An empty or unknown code makes findData
        // return -1, and setCurrentIndex(-1) clears the choice. The "no country" field-check case
        // depends on this.
        sheet.CountryComboBox->setCurrentIndex(sheet.CountryComboBox->findData(countryCode));
    }

    // This captures log output for the closing check that the new user appears in the log while
    // the new password never does.
    LogCapture log;
    AlertRecorder presenter;
};

// The recorder stores each alert as its title, " | " and its text. Field-check refusals appear
// under this title, so the expected lines are kTitle + message.
const QString kTitle = QStringLiteral("Message | ");

} // namespace

TEST_F(DemoRegistration, AnswerShowsTheNewLoginOnceAndThatUserLogsIn)
{
    // Segment 0 must be the selected one first; otherwise the switch checked below would prove
    // nothing.
    ASSERT_EQ(form().window->selectedSegment(), 0);
    const tt::test::RegistrationControls sheet = openSheet();
    EXPECT_EQ(form().window->selectedSegment(), 1) << "registration switches the form to demo mode";
    ASSERT_TRUE(sheet.window->isVisible());
    // The deposit starts at 1000. The test picks 25000 so the value sent visibly differs from the
    // default.
    EXPECT_EQ(sheet.DepositComboBox->currentText(), QStringLiteral("1000"));
    fill(sheet, QStringLiteral("Asha Rai"), QStringLiteral("asha.rai@example.org"), QStringLiteral("9779800000"),
         QStringLiteral("NP"));
    sheet.DepositComboBox->setCurrentIndex(sheet.DepositComboBox->findText(QStringLiteral("25000")));
    sheet.SubNewsLetterCheckBox->setChecked(true);
    QTest::mouseClick(sheet.submitButton, Qt::LeftButton);

    // The wait can last up to 10 s over real sockets. If it fails, the recorded alerts are
    // printed, since an error alert is the likely reason no result appeared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.resultAlert() && sheet.resultAlert()->isVisible(); }, 10000))
        << presenter.alerts.join(u'\n').toStdString();
    EXPECT_TRUE(presenter.alerts.isEmpty()) << presenter.alerts.join(u'\n').toStdString();
    // This is the newest message of the registration type the broker received. The dereference
    // assumes one arrived, which the visible result alert implies.
    const BrokerTcpMessage request = *broker.tcp().lastReceived(1026);
    EXPECT_TRUE(request.initialRequest);
    EXPECT_EQ(request.value(1152), QStringLiteral("asha.rai@example.org"));
    EXPECT_EQ(request.value(1033), QStringLiteral("Trade"));
    EXPECT_EQ(request.value(564), QStringLiteral("25000"));
    // The combo was set by code, yet the request carries the displayed name. This checks that the
    // item's text is sent, not its data.
    EXPECT_EQ(request.value(1132), QStringLiteral("Nepal")) << "the name shown is sent, not the code";
    EXPECT_EQ(request.value(1137), QStringLiteral("9779800000"));
    EXPECT_EQ(request.value(1138), QStringLiteral("1"));
    EXPECT_EQ(request.value(1139), QStringLiteral("Asha Rai"));
    // The user-name tag must be absent, not empty, because the same tag carries the user in the
    // login request checked further down.
    EXPECT_TRUE(request.value(23).isNull()) << "a registration carries no user name";
    EXPECT_EQ(broker.tcp().receivedCount(32), 0) << "and no login request";

    // The broker is expected to name its first registered user demo7001. The password is read back
    // from the broker so the test never writes one in.
    const QString user = QStringLiteral("demo7001");
    const QString password = broker.passwordOf(user);
    ASSERT_FALSE(password.isEmpty());
    QMessageBox &alert = *sheet.resultAlert();
    EXPECT_EQ(alert.text(), QStringLiteral("Your demo account is ready"));
    EXPECT_EQ(alert.informativeText(), QStringLiteral("Login : %1\nPassword : %2\n"
                                                      "Please note the password now: it is shown only this once.")
                                           .arg(user, password));
    // Because the answer's credentials are written into the form, the login button alone logs the
    // new user in.
    EXPECT_EQ(form().usernameTextField->text(), user);
    EXPECT_EQ(form().passwordTextField->text(), password);
    EXPECT_EQ(alert.palette().color(QPalette::Window), QColor(Qt::black)) << "the alert wears the dark theme";
    // The first button is OK. Closing the alert is what also closes the sheet.
    QTest::mouseClick(alert.buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.window->isVisible(); }, 2000)) << "OK ends the sheet";

    // The new user logs in with the login button, and only with that password.
    QTest::mouseClick(form().loginButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->loginSuccess; }, 10000))
        << presenter.alerts.join(u'\n').toStdString();
    EXPECT_EQ(broker.tcp().lastReceived(32)->value(23), user);
    // Exactly one registration was made, so the login used the account it created and not a second
    // one.
    EXPECT_EQ(broker.demoUsersRegistered(), 1);
    // The answer and the login are logged, the new password masked in both.
    EXPECT_TRUE(log.all().contains(user));
    EXPECT_FALSE(log.all().contains(password)) << "the new password is never logged";
}

// The new user trades on an account of his own that holds the deposit he chose, not the
// sample's balance of 25,000.00.
TEST_F(DemoRegistration, TheNewAccountHoldsTheDepositChosen)
{
    const tt::test::RegistrationControls sheet = openSheet();
    fill(sheet, QStringLiteral("Asha Rai"), QStringLiteral("asha.rai@example.org"), QStringLiteral("9779800000"),
         QStringLiteral("NP"));
    // A deposit of 5000 is chosen because the sample accounts hold 25,000.00, which makes a wrong
    // account visible in the balance.
    sheet.DepositComboBox->setCurrentIndex(sheet.DepositComboBox->findText(QStringLiteral("5000")));
    QTest::mouseClick(sheet.submitButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.resultAlert() && sheet.resultAlert()->isVisible(); }, 10000))
        << presenter.alerts.join(u'\n').toStdString();
    EXPECT_EQ(broker.tcp().lastReceived(1026)->value(564), QStringLiteral("5000"));
    QTest::mouseClick(sheet.resultAlert()->buttons().first(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.window->isVisible(); }, 2000));

    QTest::mouseClick(form().loginButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->loginSuccess; }, 10000))
        << presenter.alerts.join(u'\n').toStdString();
    // The broker keeps the account it created for the registered user. Without it, the checks on
    // the account id below have nothing to compare.
    const std::optional<AccountDetails> demo = broker.demoAccountOf(QStringLiteral("demo7001"));
    ASSERT_TRUE(demo.has_value());
    const BusinessBase *session = delegate->businessbase().get();
    // The session knows only the new account; none of the sample's accounts are loaded for this
    // user.
    ASSERT_EQ(session->accountStore().map().keys(), QStringList{QString::number(demo->AccountId)});
    for (const int32_t sampleAccount : {5001, 5002})
        EXPECT_NE(demo->AccountId, sampleAccount);
    EXPECT_EQ(session->accountStore().find(QString::number(demo->AccountId))->Balance, 5000);
    auto *main = qobject_cast<MainWindowController *>(delegate->mWindowController());
    ASSERT_NE(main, nullptr);
    // The balance field fills after login with thousands separators and two decimals, for example
    // 5000 becomes "5,000.00". That is why it is polled for up to 5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainParts(main).BalanceTextField->text() == u"Balance : 5,000.00"; }, 5000))
        << mainParts(main).BalanceTextField->text().toStdString();
}

TEST_F(DemoRegistration, RefusalIsShownAndLogsNobodyIn)
{
    // The server answers without a user and password.
    broker.tcp().setResponder(1026, [this](const BrokerTcpMessage &request) {
        // The reply repeats the request's id so the client can match it to its registration, but
        // it carries no user or password. The client treats this as a refusal.
        broker.tcp().sendSealed({{WireTag::MessageType, QStringLiteral("1027")},
                                 {WireTag::RequestId, request.value(WireTag::RequestId)},
                                 {WireTag::MessageTime, LoopbackBroker::wireTimeNow()}});
    });
    const tt::test::RegistrationControls sheet = openSheet();
    fill(sheet, QStringLiteral("Asha Rai"), QStringLiteral("asha@example.org"), QStringLiteral("1234"),
         QStringLiteral("IN"));
    QTest::mouseClick(sheet.submitButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.alerts.isEmpty(); }, 10000));
    EXPECT_EQ(presenter.alerts,
              QStringList{"Trade Terminal | The demo account could not be created. Please try again later."});
    // No result alert exists, so nothing about the refused attempt can be read as credentials.
    EXPECT_EQ(sheet.resultAlert(), nullptr);
    EXPECT_TRUE(sheet.window->isVisible()) << "the sheet stays for another try";
    EXPECT_TRUE(sheet.submitButton->isEnabled());
    EXPECT_TRUE(sheet.statusLabel->text().isEmpty()) << "no longer waiting";
    EXPECT_TRUE(form().usernameTextField->text().isEmpty());
    EXPECT_TRUE(form().passwordTextField->text().isEmpty());
    // The short pause gives any login the client might wrongly start time to reach the broker
    // before the count is taken.
    QTest::qWait(50);
    EXPECT_EQ(broker.tcp().receivedCount(32), 0);
    EXPECT_FALSE(delegate->loginSuccess);

    // Cancel, then open again: an empty form, and a later answer is shown once.
    QTest::mouseClick(sheet.cancelButton, Qt::LeftButton);
    EXPECT_FALSE(sheet.window->isVisible());
    // The returned handle is dropped because `sheet` already points at the same window. The checks
    // below show that cancelling cleared its fields.
    openSheet();
    EXPECT_TRUE(sheet.NameTextField->text().isEmpty());
    EXPECT_EQ(sheet.CountryComboBox->currentIndex(), -1);
    // Answers are restored so the second try on the reopened sheet succeeds.
    broker.answerDemoRegistrations();
    fill(sheet, QStringLiteral("Asha Rai"), QStringLiteral("asha@example.org"), QStringLiteral("1234"),
         QStringLiteral("IN"));
    QTest::mouseClick(sheet.submitButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.resultAlert() != nullptr; }, 10000));
    // Only one result alert with this object name exists, so the earlier refused attempt left no
    // alert behind.
    EXPECT_EQ(sheet.window->findChildren<QMessageBox *>(QStringLiteral("demoResultAlert")).size(), 1);
}

TEST_F(DemoRegistration, ServerThatCannotBeReachedIsReportedAndTheSheetStays)
{
    // Opening the sheet puts the bundle's demo server into the form; here nothing listens on
    // the port the form is then given.
    const tt::test::RegistrationControls sheet = openSheet();
    // The probe takes a free port and closes it when the block ends. The form is then pointed at a
    // port with nothing listening on it.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // This must come after openSheet(), which writes its own server and port into the form.
    form().portTextField->setText(QString::number(closedPort));
    fill(sheet, QStringLiteral("Asha Rai"), QStringLiteral("asha@example.org"), QStringLiteral("1234"),
         QStringLiteral("IN"));

    // The connection-lost alert is application-modal: it is read and dismissed as soon as it
    // shows, as a trader's click would.
    DismissedAlert shown;
    QTimer dismisser;
    QObject::connect(&dismisser, &QTimer::timeout, [&] { shown.dismiss(delegate->currentAlert()); });
    // The timer hands the current alert to `shown` every 20 ms. `shown` records its title, text
    // and modality and dismisses it. This way the modal alert cannot stall the event loop that the
    // waits below run on.
    dismisser.start(20);
    QTest::mouseClick(sheet.submitButton, Qt::LeftButton);
    // The status text is set on the click itself, before any connection attempt has a result.
    EXPECT_EQ(sheet.statusLabel->text(), QStringLiteral("Registering…"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.title.isEmpty(); }, 20000));
    EXPECT_EQ(shown.title, QStringLiteral("Connection Lost"));
    EXPECT_EQ(shown.text, QStringLiteral("The connection to the server was lost."));
    EXPECT_EQ(shown.modality, Qt::ApplicationModal);
    EXPECT_TRUE(sheet.window->isVisible()) << "the sheet stays for another try";
    EXPECT_TRUE(sheet.statusLabel->text().isEmpty()) << "no longer waiting";
    EXPECT_EQ(sheet.resultAlert(), nullptr);
    EXPECT_FALSE(delegate->loginSuccess);
    // A failed connection during registration is reported and does not end the application.
    EXPECT_EQ(delegate->terminations, 0);
}

TEST_F(DemoRegistration, FieldsAreCheckedInOrderBeforeAnythingIsSent)
{
    const tt::test::RegistrationControls sheet = openSheet();
    struct Case {
        const char *name, *email, *phone, *country, *text;
    };
    // The cases are ordered so that each one fails on exactly one field while the earlier fields
    // pass, except the first. The single message shows the order of the checks. For example,
    // {"Asha", "", "", ""} gives the e-mail message even though the phone and country are also
    // empty.
    const Case cases[] = {
        {"", "", "", "", "Please enter your name."},
        {"   ", "a@example.com", "1", "NP", "Please enter your name."},
        {"Asha\x01", "a@example.com", "1", "NP", "Please enter your name."},
        {"Asha", "", "", "", "Please enter a valid e-mail address."},
        {"Asha", "a@example.c", "1", "NP", "Please enter a valid e-mail address."},
        {"Asha", "a@example.comms", "1", "NP", "Please enter a valid e-mail address."},
        {"Asha", "a b@example.com", "1", "NP", "Please enter a valid e-mail address."},
        {"Asha", "a@example.info", "", "NP", "Please enter a valid phone number."},
        {"Asha", "a@example.com", "98.", "NP", "Please enter a valid phone number."},
        {"Asha", "a@example.com", "9800", "", "Please choose your country."},
    };
    for (const Case &c : cases) {
        // Clearing per case means each comparison sees only the alert that this click raised.
        presenter.alerts.clear();
        fill(sheet, c.name, c.email, c.phone, c.country);
        QTest::mouseClick(sheet.submitButton, Qt::LeftButton);
        // Each click must raise exactly one alert: the first failing check stops the rest.
        EXPECT_EQ(presenter.alerts, QStringList{kTitle + c.text}) << c.name << "/" << c.email << "/" << c.phone;
    }
    QTest::qWait(50);
    // No connection was opened at all, not merely no message sent, so every check runs before the
    // socket does.
    EXPECT_EQ(broker.tcp().connectionCount(), 0) << "no connection for a form that fails its checks";
}

// A pattern that accepted a partial match would pass the cases with leading text, trailing text or
// a trailing newline.
TEST(DemoRegistrationPatterns, MatchTheWholeText)
{
    // The last part of the domain accepts 2 to 4 letters here: ".co", ".com" and ".info" pass,
    // while ".c" and ".comms" fail.
    const struct {
        const char *text;
        bool email;
    } emails[] = {
        {"trader@example.com", true},     {"t.r_a%d+e-r@sub.example.info", true},
        {"trader@example.co", true},      {"trader@example.c", false},
        {"trader@example.comms", false},  {"x trader@example.com", false},
        {"trader@example.com x", false},  {"trader@example.com\nx", false},
        {"trader@@example.com", false},   {"@example.com", false},
    };
    for (const auto &c : emails)
        EXPECT_EQ(LoginRegistrationWindowController::validateEmailWithString(c.text), c.email) << c.text;

    // Digits with at most one decimal part that has digits on both sides are accepted. Signs,
    // spaces, an empty text and the 25-digit text are refused.
    const struct {
        const char *text;
        bool phone;
    } phones[] = {
        {"9779800000", true}, {"98.5", true}, {"", false}, {"98.", false}, {".5", false},
        {"1.2.3", false},     {"+977", false}, {"98 00", false}, {"9800\n", false},
        {"1234567890123456789012345", false},
    };
    for (const auto &c : phones)
        EXPECT_EQ(LoginRegistrationWindowController::validatePhone(c.text), c.phone) << c.text;

    // A leading space is allowed, but text that is only spaces, or that holds a newline or a DEL
    // character, is refused.
    const struct {
        const char *text;
        bool name;
    } names[] = {
        {"Asha Rai", true}, {" Asha", true}, {"", false}, {"  ", false}, {"Asha\nRai", false}, {"Asha\x7f", false},
    };
    for (const auto &c : names)
        EXPECT_EQ(LoginRegistrationWindowController::validateName(QString::fromUtf8(c.text)), c.name) << c.text;
}

// Saves the registration form and its result as pictures for the screenshot script (which sets
// TT_SCREENSHOT_DIR and runs this under a virtual X display); skipped otherwise.
TEST_F(DemoRegistration, SavesScreenshotsWhenAsked)
{
    // Without the directory the test skips, so ordinary runs write no files.
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    const auto save = [&](QWidget *window, const char *name) { saveScreenshot(out, window, name); };
    const tt::test::RegistrationControls sheet = openSheet();
    fill(sheet, QStringLiteral("Asha Rai"), QStringLiteral("asha.rai@example.org"), QStringLiteral("9779800000"),
         QStringLiteral("NP"));
    sheet.SubNewsLetterCheckBox->setChecked(true);
    save(sheet.window, "registration-form");
    QTest::mouseClick(sheet.submitButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.resultAlert() && sheet.resultAlert()->isVisible(); }, 10000));
    // The result alert is saved on its own because it is a separate window from the sheet.
    save(sheet.resultAlert(), "registration-result");
}
