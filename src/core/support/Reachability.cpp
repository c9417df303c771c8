/*
 * Reports whether any interface that is up, running, not loopback and carrying an address exists.
 * A timer calls a replaceable probe and posts a reachability-changed notification, with this
 * object as sender, only when the answer flips. startNotifier stores the first answer without a
 * notification.
 */
#include "support/Reachability.h"

#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"

#include <QNetworkInterface>

Reachability::Reachability(QObject *parent) : QObject(parent), probe_(&Reachability::hasUsableInterface)
{
    connect(&timer_, &QTimer::timeout, this, &Reachability::poll);
}

void Reachability::startNotifier(int pollMsecs)
{
    reachable_ = probe_();
    timer_.start(pollMsecs);
}

void Reachability::stopNotifier()
{
    timer_.stop();
}

void Reachability::poll()
{
    const bool now = probe_();
    // An unchanged answer posts nothing. A poll made before startNotifier compares against the
    // initial false.
    if (now == reachable_)
        return;
    reachable_ = now;
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(NotificationNames::kReachabilityChangedNotification), this);
}

bool Reachability::hasUsableInterface()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        if (!i.addressEntries().isEmpty())
            return true;
    }
    return false;
}
