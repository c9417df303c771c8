#pragma once
// Whether this machine can reach a network: an interface that is up and running, is not the
// loopback and carries an address. The monitor polls the interfaces on the main thread and,
// on every change of that answer, posts "kNetworkReachabilityChangedNotification" with itself
// as object. The state at startNotifier() is taken as it is, without a notification.
#include <QObject>
#include <QTimer>
#include <functional>

class Reachability : public QObject {
public:
    static constexpr int kDefaultPollMsecs = 2000;

    explicit Reachability(QObject *parent = nullptr);

    void startNotifier(int pollMsecs = kDefaultPollMsecs);
    void stopNotifier();
    bool isReachable() const { return reachable_; }

    // Reads the interfaces now and notifies when the answer changed.
    void poll();
    // Replaces the interface check (tests).
    void setProbe(std::function<bool()> probe) { probe_ = std::move(probe); }

    static bool hasUsableInterface();

private:
    std::function<bool()> probe_;
    QTimer timer_;
    bool reachable_ = false;
};
