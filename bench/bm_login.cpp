// From the press of Login to the account's figures in the main window's status bar, over real
// sockets: the loopback broker with its sample data, the application's own delegate and login
// window, the press of the button, and the wall time until the balance shows. Each iteration is
// a fresh broker and application; only the time from the press on is counted.
#include "BrokerMarket.h"
#include "LoopbackBroker.h"
#include "SampleLoginData.h"
#include "DesktopAppDelegate.h"
#include "login/LoginWindow.h"
#include "login/PasswordVault.h"
#include "mainwindow/MainWindowController.h"
#include "session/AppDelegate.h"
#include "support/LoginInputdata.h"
#include "MainWindowTestAccess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

using tt::test::mainParts;

namespace {

// No keyring: nothing is remembered.
class NoVault : public PasswordVault {
public:
    void read(const QString &, QObject *, ReadDone done) override { done(std::nullopt); }
    void write(const QString &, const QString &, QObject *, WriteDone done) override
    {
        if (done)
            done(false);
    }
    void remove(const QString &) override {}
};

class Delegate : public DesktopAppDelegate {
public:
    Delegate() : DesktopAppDelegate(std::make_unique<NoVault>()) {}
    void terminate() override {}
};

struct Broker {
    Broker()
    {
        broker.setPerBuildKey(LoginInputdata().SecurityKey);
        broker.start();
        broker.answerPings();
        for (const AccountDetails &account : sample.accounts)
            market.reserveIds({QString::number(account.AccountId)});
        broker.serveSample(sample);
        market.addInstruments(sample.instruments);
        market.keepSample(sample);
        market.attach(broker.tcp());
        broker.loginAccepted = [this](const QString &) { market.sendAccountSummaries(); };
    }
    LoopbackBroker broker;
    SampleLoginData sample = SampleLoginData::standard();
    BrokerMarket market;
};

bool balanceShown(const Delegate &delegate)
{
    const auto *main = qobject_cast<const MainWindowController *>(delegate.mWindowController());
    return main && mainParts(main).BalanceTextField && mainParts(main).BalanceTextField->text().contains(u'0');
}

void BM_LoginToAccountFigures(benchmark::State &state)
{
    for (auto _ : state) {
        Broker broker;
        auto delegate = std::make_unique<Delegate>();
        AppDelegate::install(delegate.get());
        delegate->applicationDidFinishLaunching();
        LoginWindow &form = *delegate->window();
        form.setServer(QStringLiteral("127.0.0.1"));
        form.setPort(QString::number(broker.broker.tcp().port()));
        form.setUserName(QStringLiteral("trader"));
        form.setPassword(QStringLiteral("secret"));
        QElapsedTimer sincePress;
        form.submit();
        sincePress.start();
        while (!balanceShown(*delegate) && sincePress.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double seconds = double(sincePress.nsecsElapsed()) / 1e9;
        if (!balanceShown(*delegate))
            state.SkipWithError("the account's figures never showed");
        state.SetIterationTime(seconds);
        delegate.reset();
        AppDelegate::install(nullptr);
    }
}
BENCHMARK(BM_LoginToAccountFigures)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
