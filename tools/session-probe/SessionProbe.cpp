/*
 * Turns the arguments and environment into options, then runs one login session on a local event
 * loop and reports on it. start builds the application delegate, the session and its chat part
 * around one shared login record, subscribes to every notification and arms a single-shot deadline
 * before opening the streaming connection. When the deadline fires, or finish is called first, the
 * observer is removed, a summary is printed from the session's stores, the server is disconnected
 * and the exit code is handed to the caller. ProbeAppDelegate is installed as the application's
 * delegate for exactly its own lifetime.
 */
#include "SessionProbe.h"

#include "chat/ChatSession.h"
#include "model/AccountDetails.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"

#include <QCommandLineParser>
#include <QEventLoop>

// The application's side of the session: alerts and login messages become lines of the probe.
class ProbeAppDelegate : public AppDelegate {
public:
    explicit ProbeAppDelegate(std::function<void(const QString &)> print) : print_(std::move(print))
    {
        // Installing here and clearing in the destructor ties the application-wide delegate to
        // this object's lifetime.
        AppDelegate::install(this);
    }
    ~ProbeAppDelegate() override { AppDelegate::install(nullptr); }

    void LogininAnotherLocation(const QString &address) override
    {
        print_(QStringLiteral("alert: logged in elsewhere %1").arg(address));
    }
    void showLoginMessages(const QVariantMap &message) override
    {
        print_(QStringLiteral("login message: %1").arg(message.value(QStringLiteral("Message")).toString()));
    }
    void ConnectionFailureNotification() override { print_(QStringLiteral("alert: connection lost")); }
    void terminate() override { print_(QStringLiteral("alert: the application would end here")); }

private:
    std::function<void(const QString &)> print_;
};

namespace {

// One day, the upper bound of --seconds; times 1000 it gives 86,400,000 ms, well inside the int
// that QTimer::start takes.
constexpr int kMaxSeconds = 24 * 60 * 60;

// The value of the option, else of the environment variable.
QString optionOrEnvironment(const QCommandLineParser &parser, const QString &option,
                            const QProcessEnvironment &environment, const QString &variable)
{
    // A command-line option wins even when the environment also sets the variable; with neither,
    // the result is an empty string.
    return parser.isSet(option) ? parser.value(option) : environment.value(variable);
}

// Rejects text that is not a whole number as well as values outside lowest to highest inclusive:
// with 1 to 65535, "0" and "70000" give nothing and "443" gives 443.
std::optional<int> numberIn(const QString &text, int lowest, int highest)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

} // namespace

QString SessionProbeOptions::usage()
{
    return QStringLiteral("usage: session-probe [--password PW] [--key KEY] [--seconds N] HOST PORT USER\n"
                          "  the password and key may come from TT_PROBE_PASSWORD and TT_PROBE_KEY instead;\n"
                          "  without a key the login property list's own is used; N is 1 to %1 (10)\n")
        .arg(kMaxSeconds);
}

std::optional<SessionProbeOptions> SessionProbeOptions::parse(const QStringList &arguments,
                                                              const QProcessEnvironment &environment, QString *error)
{
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("password"), QString(), QStringLiteral("password")},
                       {QStringLiteral("key"), QString(), QStringLiteral("key")},
                       {QStringLiteral("seconds"), QString(), QStringLiteral("seconds"), QStringLiteral("10")}});
    // Stores the reason only when the caller gave a place for it, and returns an empty optional so
    // each check can end parsing in one statement.
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    // parse rather than process: a bad option comes back as an error text instead of the parser
    // printing and ending the program.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 3)
        return fail(QStringLiteral("expected HOST PORT USER"));
    SessionProbeOptions options;
    options.host = positional[0];
    options.user = positional[2];
    // The port is checked before the seconds, so when both are wrong only the port's reason is
    // reported.
    const std::optional<int> port = numberIn(positional[1], 1, 65535);
    if (!port)
        return fail(QStringLiteral("the port must be a number from 1 to 65535"));
    options.port = *port;
    const std::optional<int> seconds = numberIn(parser.value(QStringLiteral("seconds")), 1, kMaxSeconds);
    if (!seconds)
        return fail(QStringLiteral("the time must be a whole number of seconds from 1 to %1").arg(kMaxSeconds));
    options.seconds = *seconds;
    options.password = optionOrEnvironment(parser, QStringLiteral("password"), environment,
                                           QStringLiteral("TT_PROBE_PASSWORD"));
    options.key = optionOrEnvironment(parser, QStringLiteral("key"), environment, QStringLiteral("TT_PROBE_KEY"));
    // The parser accepts empty positional arguments, so empty host and user are caught here.
    if (options.host.isEmpty() || options.user.isEmpty())
        return fail(QStringLiteral("the host and the user must not be empty"));
    return options;
}

SessionProbe::SessionProbe(SessionProbeOptions options, QTextStream &out)
    : options_(std::move(options)), out_(out), login_(std::make_shared<LoginInputdata>())
{
    login_->IPAddress = options_.host;
    login_->PortNo = options_.port;
    login_->userName = options_.user;
    login_->password = options_.password;
    // Without a key, the per-build key that LoginInputdata already holds stays in place.
    if (!options_.key.isEmpty())
        login_->SecurityKey = options_.key;
    deadline_.setSingleShot(true);
    // With this as context, the connection is dropped when the probe is destroyed.
    QObject::connect(&deadline_, &QTimer::timeout, this, [this] { finish(); });
}

SessionProbe::~SessionProbe()
{
    // Removing the observer first keeps a late notification from reaching print during
    // destruction; the delegate drops its session before the probe drops its own.
    NotificationCenter::defaultCenter().removeObserver(&observer_);
    if (delegate_)
        delegate_->setBusinessbase(nullptr);
    session_.reset();
}

void SessionProbe::print(const QString &line)
{
    // Each line starts with the seconds since start, seven wide with three decimals: 1234 ms gives
    // "[  1.234] ".
    out_ << QStringLiteral("[%1] ").arg(double(clock_.elapsed()) / 1000.0, 7, 'f', 3) << line << Qt::endl;
}

void SessionProbe::observeNotifications()
{
    // Names only: the objects and extra values may carry what must not be printed (a new demo
    // login comes with its password).
    NotificationCenter::defaultCenter().addObserver(&observer_, QString(), [this](const Notification &n) {
        // Only this notification sets loggedIn_, which later decides the exit code.
        if (n.name == QLatin1String(NotificationNames::LoginSuccessNotification))
            loggedIn_ = true;
        print(QStringLiteral("notification %1").arg(n.name));
    });
}

void SessionProbe::start(std::function<void(int)> finished)
{
    finished_ = std::move(finished);
    clock_.start();
    // The printer calls back into this probe, so the delegate must not outlive it; the destructor
    // orders that.
    delegate_ = std::make_unique<ProbeAppDelegate>([this](const QString &line) { print(line); });
    delegate_->setLogindata(login_);
    session_ = std::make_shared<BusinessBase>(login_);
    ChatSession::of(*session_);
    delegate_->setBusinessbase(session_);
    observeNotifications();
    print(QStringLiteral("connecting to %1:%2 as %3").arg(options_.host).arg(options_.port).arg(options_.user));
    // The deadline is armed before connecting, so a server that never answers still ends the probe
    // after the given seconds.
    deadline_.start(options_.seconds * 1000);
    session_->StreamingConnection(true, false);
}

int SessionProbe::run()
{
    QEventLoop loop;
    // Stays 1 unless finished reports otherwise; loop.exec returns only after finish calls the
    // lambda.
    int code = 1;
    start([&](int exitCode) {
        code = exitCode;
        loop.quit();
    });
    loop.exec();
    return code;
}

void SessionProbe::finish()
{
    // Before start there is no session, so this does nothing; ended_ makes the second of the
    // deadline and an early call a no-op.
    if (!session_ || ended_)
        return;
    ended_ = true;
    deadline_.stop();
    NotificationCenter::defaultCenter().removeObserver(&observer_);
    // Printed before disconnecting, so the counts show the stores as the session left them.
    printSummary();
    session_->disconnectServer();
    if (finished_)
        finished_(loggedIn_ ? 0 : 1);
}

void SessionProbe::printSummary()
{
    // Only counts and watchlist names are printed, never passwords or the contents of orders.
    const BusinessBase &s = *session_;
    print(QStringLiteral("summary"));
    out_ << QStringLiteral("  logged in: %1\n").arg(loggedIn_ ? QStringLiteral("yes") : QStringLiteral("no"))
         << QStringLiteral("  accounts: %1 (shown %2)\n").arg(s.accountStore().size()).arg(s.getAccountCollection().size())
         << QStringLiteral("  instruments: %1, instrument types: %2, trading groups: %3, session settings: %4\n")
                .arg(s.instrumentStore().size())
                .arg(s.instrumentTypes().size())
                .arg(s.groups().size())
                .arg(s.sessionSettings().size())
         << QStringLiteral("  watchlist: %1\n").arg(s.watchlist().join(u','))
         << QStringLiteral("  open positions: %1 (shown %2), pending orders: %3 (shown %4), settled: %5, cancelled: %6\n")
                .arg(s.openPositionStore().size())
                .arg(s.getOpenOrderCollection().size())
                .arg(s.pendingOrderStore().size())
                .arg(s.getPendingOrderCollection().size())
                .arg(s.settledOrderStore().size())
                .arg(s.cancelledOrderStore().size())
         << QStringLiteral("  price stream items: %1\n").arg(s.getAllItems().size())
         << QStringLiteral("  journal lines: %1\n").arg(s.journalStore().size());
    out_.flush();
}
