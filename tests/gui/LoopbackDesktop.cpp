/*
 * Sets up a logged-in desktop in the order a test calls it. The constructor gives a clean, running
 * broker whose market numbers its records clear of the sample's ids. serveSampleMarket() loads
 * what the broker and market answer with. launch() installs a fresh application delegate. The
 * login steps then drive that delegate's login window against the broker's own port and hand back
 * the main window it opens. Teardown runs in reverse: the delegate goes before the stored settings
 * are cleared.
 */
#include "LoopbackDesktop.h"

#include "BrokerPriceStream.h"
#include "LoginControls.h"
#include "SampleDataServerAnswers.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "widgets/CustomTextField.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "transport/ConnectionBase.h"
#include "support/LoginInputdata.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace tt::test {

LoopbackDesktopDelegate::LoopbackDesktopDelegate(FakeKeyring &keyring)
    : DesktopAppDelegate(std::make_unique<FakePasswordVault>(keyring))
{
}

LoopbackDesktop::LoopbackDesktop()
{
    // Cleared before the broker or the application reads anything, so a value stored by an earlier
    // test never reaches this one.
    QSettings().clear();
    broker.setPerBuildKey(LoginInputdata().SecurityKey);
    EXPECT_TRUE(broker.start());
    broker.answerPings();
    // The market numbers its records apart from the sample's accounts and records.
    for (const AccountDetails &account : sample.accounts)
        market.reserveIds({QString::number(account.AccountId)});
    market.reserveIds(SampleDataServerAnswers(sample).recordIds());
}

LoopbackDesktop::~LoopbackDesktop()
{
    // Reset in the body, before the broker member is destroyed; uninstalling it next leaves the
    // shared delegate pointing at nothing instead of the freed one.
    delegate.reset();
    AppDelegate::install(nullptr);
    QSettings().clear();
}

void LoopbackDesktop::serveSampleMarket()
{
    broker.serveSample(sample);
    market.addInstruments(sample.instruments);
    market.keepSample(sample);
    market.attach(broker.tcp());
    // The accepted user name is ignored: every accepted login sends the summaries.
    broker.loginAccepted = [this](const QString &) { market.sendAccountSummaries(); };
}

void LoopbackDesktop::launch()
{
    // The delegate gets the fixture's keyring, so a password remembered in one launch is there for
    // the next.
    delegate = std::make_unique<LoopbackDesktopDelegate>(keyring);
    AppDelegate::install(delegate.get());
    delegate->applicationDidFinishLaunching();
}

void LoopbackDesktop::submitLogin(const QString &user, const QString &password, bool remember)
{
    const LoginControls form(delegate->window());
    form.serverTextField->setText(QStringLiteral("127.0.0.1"));
    // The broker's port is read at each login, so the form always points at the port the broker
    // actually listens on.
    form.portTextField->setText(QString::number(broker.tcp().port()));
    form.usernameTextField->setText(user);
    form.passwordTextField->setText(password);
    // Without remember, the check box is left as the window shows it, not unchecked.
    if (remember)
        form.CheckBox->setChecked(true);
    QTest::mouseClick(form.loginButton, Qt::LeftButton);
    // The broker answers pings on this same thread, which a window test keeps busy drawing for a
    // second or two at a time under the sanitizers and a loaded machine; the server's liveness is
    // the transport tests' subject, so here it takes a minute of silence to end the connection.
    if (BusinessBase *session = delegate->businessbase().get(); session && session->connection())
        session->connection()->timeouts.silentPingPeriods = 60;
}

bool LoopbackDesktop::logIn(const QString &user, const QString &password)
{
    submitLogin(user, password);
    // qWaitFor keeps processing events while it waits, which is what lets this thread read the
    // broker's login replies.
    return QTest::qWaitFor([&] { return delegate->loginSuccess; }, 10000);
}

MainWindowController *LoopbackDesktop::logInToMainWindow()
{
    if (!logIn())
        return nullptr;
    // Null also when the window controller is not a MainWindowController.
    return qobject_cast<MainWindowController *>(delegate->mWindowController());
}

bool LoopbackDesktop::publishEurusdQuote(double bid, double ask, const std::function<bool()> &shown)
{
    // The spread is in units of 0.00001: for bid 1.10000 and ask 1.10020 it is 20. lround keeps
    // 19.9999… from becoming 19.
    const int spread = int(std::lround((ask - bid) * 100000));
    const QString tick = BrokerPriceStream::priceText(QStringLiteral("EURUSD"), LoopbackBroker::wireTimeNow(),
                                                      QString::number(bid, 'f', 5),
                                                      {"0", "0", QString::number(spread), "", "", "", ""}, 5);
    market.setQuote(QStringLiteral("EURUSD"), bid, ask);
    // The tick is published again before each check, not once, until shown() holds or ten seconds
    // pass.
    return QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(tick);
            return shown();
        },
        10000);
}

} // namespace tt::test
