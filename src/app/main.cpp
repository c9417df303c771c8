// The trading terminal: installs the application's presenter and delegate and runs the loop.
#include "AppPresenter.h"
#include "DesktopAppDelegate.h"
#include "RunCheck.h"
#include "settings/IdleTime.h"
#include "news/NewsTableController.h"
#include "support/AppIdentity.h"
#include "support/ProcessMemory.h"

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

// The presenter and the delegate are installed before any other setup runs and uninstalled before
// main returns, while both locals are still alive.
int main(int argc, char **argv)
{
    ProcessMemory::keepFreedMemoryForReuse();
    QApplication app(argc, argv);
    AppIdentity::apply();

    AppPresenter presenter;
    Presenter::install(&presenter);
    DesktopAppDelegate delegate;
    AppDelegate::install(&delegate);
    IdleTime::instance(); // idle time counts from the start
    QObject::connect(&presenter, &AppPresenter::bannerActivated, &delegate, &DesktopAppDelegate::bannerActivated);

    // For trying the terminal against a server by hand: the login form starts filled in.
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Server of the login form."),
                                    QStringLiteral("address"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port of the login form."),
                                  QStringLiteral("port"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name of the login form."),
                                  QStringLiteral("name"));
    const QCommandLineOption newsHost(QStringLiteral("news-host"), QStringLiteral("Host of the news feed."),
                                      QStringLiteral("host:port"));
    // For CI and a newcomer's first run (scripts/run.sh --check), headless.
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Log in with the filled-in form and exit with 0 once the main "
                                                  "window shows live prices and the account's figures, with 1 "
                                                  "when it does not within the seconds given."),
                                   QStringLiteral("seconds"));
    parser.addOptions({server, port, user, newsHost, check});
    // process() prints the help and exits for --help, and prints an error and exits for an unknown
    // option.
    parser.process(app);

    if (parser.isSet(newsHost))
        NewsTableController::setNewsHost(parser.value(newsHost));
    delegate.applicationDidFinishLaunching();
    // An option that was not given yields an empty string.
    delegate.prefillLoginForm(parser.value(server), parser.value(port), parser.value(user));
    std::unique_ptr<RunCheck> runCheck;
    // runCheck is declared after the delegate, so it is destroyed first and the delegate it holds
    // a reference to outlives it. A value that is not a number converts to 0 seconds.
    if (parser.isSet(check))
        runCheck = std::make_unique<RunCheck>(delegate, parser.value(check).toInt());
    const int result = app.exec();

    // Clearing the installed pointers here means nothing reaches the presenter or the delegate
    // through them after main's locals are destroyed.
    AppDelegate::install(nullptr);
    Presenter::install(nullptr);
    return result;
}
