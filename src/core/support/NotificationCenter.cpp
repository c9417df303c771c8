/*
 * Keeps a locked list of observer entries, each holding a name, an optional owner watched through
 * QPointer, and a handler, and delivers posted notifications to them through MainThread::run. A
 * post copies the notification into the queued work. Delivery first drops entries whose owner is
 * gone, then copies the matching handlers under the lock, then calls them with the lock released.
 */
#include "support/NotificationCenter.h"

#include "support/MainThread.h"

#include <QDebug>

NotificationCenter &NotificationCenter::defaultCenter()
{
    // Function-local static: built once on first use and shared by every caller.
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(QObject *owner, const QString &name, Handler handler)
{
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    // A null owner sets hasOwner false, so the entry is never swept as dead and leaves only
    // through removeObserver(id).
    entries_.push_back(Entry{id, name, QPointer<QObject>(owner), owner != nullptr, std::move(handler)});
    return id;
}

void NotificationCenter::removeObserver(int id)
{
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [id](const Entry &e) { return e.id == id; });
}

void NotificationCenter::removeObserver(QObject *owner)
{
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [owner](const Entry &e) { return e.hasOwner && e.owner == owner; });
}

void NotificationCenter::removeObserver(QObject *owner, const QString &name)
{
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry &e) { return e.hasOwner && e.owner == owner && e.name == name; });
}

int NotificationCenter::observerCount(const QString &name) const
{
    std::lock_guard lock(mutex_);
    int n = 0;
    // Entries whose owner has died but that deliver has not yet swept are not counted.
    for (const Entry &e : entries_)
        if (e.name == name && (!e.hasOwner || e.owner))
            ++n;
    return n;
}

void NotificationCenter::postNotification(const QString &name, std::any object, const QVariantMap &userInfo)
{
    Notification n{name, std::move(object), userInfo};
    MainThread::run([this, n] { deliver(n); });
}

void NotificationCenter::deliver(const Notification &n)
{
    // Copy the matching handlers first: a handler may add or remove observers.
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(mutex_);
        // Sweeps entries whose owner was destroyed, so dead observers neither run nor pile up.
        std::erase_if(entries_, [](const Entry &e) { return e.hasOwner && !e.owner; });
        for (const Entry &e : entries_)
            if (e.name == n.name || e.name.isEmpty())
                handlers.push_back(e.handler);
    }
    for (const Handler &h : handlers) {
        // An exception from one handler is logged, and the remaining handlers still run.
        try {
            h(n);
        } catch (const std::exception &ex) {
            qWarning() << "notification observer of" << n.name << "failed:" << ex.what();
        } catch (...) {
            qWarning() << "notification observer of" << n.name << "failed";
        }
    }
}
