#pragma once
// The window tests' loopback fixture: the terminal's own application delegate against the
// loopback broker over real sockets, logged in from the login window as a trader does, so the
// main window and every controller the test drives are the application's. The broker runs the
// login the shared session fixture (TestSession.h) uses; what it serves (the sample, a market
// attached to its trading server, scripted answers) is the test's to choose before it logs in;
// the market numbers its records apart from the sample's accounts and records from the start.
#include "BrokerMarket.h"
#include "DesktopAppDelegate.h"
#include "FakePasswordVault.h"
#include "LoopbackBroker.h"
#include "SampleLoginData.h"
#include "support/Presenter.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class MainWindowController;

namespace tt::test {

// The window tests' application delegate: passwords in the fake keyring, and termination
// counted instead of done.
class LoopbackDesktopDelegate : public DesktopAppDelegate {
public:
    explicit LoopbackDesktopDelegate(FakeKeyring &keyring);
    void terminate() override { ++terminations; }
    int terminations = 0;
};

// Alerts the application raised, as "title | message", for a test that installs it as the
// presenter while the application runs.
struct AlertRecorder : Presenter {
    void showAlert(const QString &message, const QString &title) override { alerts << title + " | " + message; }
    QStringList alerts;
};

struct LoopbackDesktop {
    // Clears the stored settings and starts the broker on the terminal's per-build key,
    // answering pings.
    LoopbackDesktop();
    // Closes the application before the broker stops, and clears the stored settings.
    ~LoopbackDesktop();

    // Serves the sample with a market that holds the sample's instruments, accounts and open
    // positions on the trading server and sends the account summaries once the login is accepted.
    void serveSampleMarket();
    // Makes the application delegate, installs it and launches it: the login window is up.
    void launch();
    // Points the login window at the broker, fills in the user and presses Login.
    void submitLogin(const QString &user = QStringLiteral("trader"),
                     const QString &password = QStringLiteral("secret"), bool remember = false);
    // submitLogin() and waits for the login to succeed; false when it did not within ten seconds.
    bool logIn(const QString &user = QStringLiteral("trader"), const QString &password = QStringLiteral("secret"));
    // logIn() as trader and the main window the login opened; null when the login failed or opened
    // no main window.
    MainWindowController *logInToMainWindow();
    // Quotes EURUSD at the bid and ask on the market and publishes the tick until shown() holds;
    // false when it did not within ten seconds.
    bool publishEurusdQuote(double bid, double ask, const std::function<bool()> &shown);

    FakeKeyring keyring;
    LoopbackBroker broker;
    SampleLoginData sample = SampleLoginData::standard();
    BrokerMarket market;
    std::unique_ptr<LoopbackDesktopDelegate> delegate;
};

} // namespace tt::test
