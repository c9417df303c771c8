#pragma once
// A session against a real server for trying a deployment from the command line: it logs in,
// prints one line per notification the session posts (and per alert it raises), and after the
// given time a summary of the session's collections, then logs out.
//
// The password and the per-build key are never printed. They may come from the environment
// (TT_PROBE_PASSWORD, TT_PROBE_KEY) so that they need not stand on a command line, where every
// user of the machine can read them.
#include <QElapsedTimer>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class BusinessBase;
class LoginInputdata;
class ProbeAppDelegate;

struct SessionProbeOptions {
    QString host;
    int32_t port = 0;
    QString user;
    QString password;
    QString key;      // the per-build key; empty: the one of the login property list
    int seconds = 10; // how long the session runs before the summary

    // From the program's arguments (the first is the program) and its environment; on a
    // mistake, nothing and the reason in error.
    static std::optional<SessionProbeOptions> parse(const QStringList &arguments, const QProcessEnvironment &environment,
                                                    QString *error);
    static QString usage();
};

class SessionProbe : public QObject {
public:
    SessionProbe(SessionProbeOptions options, QTextStream &out);
    ~SessionProbe() override;

    // Connects and logs in; when the time is up prints the summary, disconnects and calls
    // finished with the exit code: 0 when the login was accepted, 1 otherwise.
    void start(std::function<void(int)> finished);
    // Runs the probe on a local event loop; returns its exit code.
    int run();
    // Ends a started probe before its time as the time running out does; only the first end
    // counts.
    void finish();

    BusinessBase *session() const { return session_.get(); }

private:
    void print(const QString &line);
    void observeNotifications();
    void printSummary();

    SessionProbeOptions options_;
    QTextStream &out_;
    std::shared_ptr<LoginInputdata> login_;
    std::shared_ptr<BusinessBase> session_;
    std::unique_ptr<ProbeAppDelegate> delegate_;
    QObject observer_; // the notification observers live as long as it does
    QElapsedTimer clock_;
    QTimer deadline_;
    bool loggedIn_ = false;
    bool ended_ = false;
    std::function<void(int)> finished_;
};
