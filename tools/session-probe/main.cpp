// session-probe [--password PW] [--key KEY] [--seconds N] HOST PORT USER
// Logs in to the trading server, prints the session's notifications and, after N seconds, a
// summary of its collections. Exit code 0 when the login was accepted, 1 when not, 2 on a
// mistake in the arguments.
#include "SessionProbe.h"
#include "support/AppIdentity.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppIdentity::apply();
    // A settings file of its own: the login stores the user's watchlist, and a probe must not
    // change what the terminal shows.
    QCoreApplication::setApplicationName(QStringLiteral("session-probe"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const std::optional<SessionProbeOptions> options =
        SessionProbeOptions::parse(app.arguments(), QProcessEnvironment::systemEnvironment(), &error);
    if (!options) {
        err << error << "\n" << SessionProbeOptions::usage();
        return 2;
    }
    SessionProbe probe(*options, out);
    return probe.run();
}
