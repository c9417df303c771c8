#pragma once
// Named notifications from the session engine to the windows. Observers are always called on
// the main (GUI) thread: a post from another thread is queued to it; a post on the main thread
// is delivered at once, in registration order.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <any>
#include <functional>
#include <mutex>
#include <vector>

struct Notification {
    QString name;
    std::any object;       // what the poster hands over (an Order, a text, the session...)
    QVariantMap userInfo;  // optional extra values

    // The object as T, or a default T when it holds something else.
    template <typename T> T objectAs(T fallback = T()) const
    {
        if (const T *p = std::any_cast<T>(&object))
            return *p;
        return fallback;
    }
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Registers a handler for one name. The observer token (any QObject) ties the handler's
    // life to it: when the QObject is destroyed the handler is dropped. Returns an id for
    // removeObserver(id). An empty name observes every notification.
    int addObserver(QObject *owner, const QString &name, Handler handler);
    void removeObserver(int id);
    void removeObserver(QObject *owner); // every handler of that owner
    void removeObserver(QObject *owner, const QString &name);

    void postNotification(const QString &name, std::any object = {}, const QVariantMap &userInfo = {});

    int observerCount(const QString &name) const;

private:
    struct Entry {
        int id;
        QString name;
        QPointer<QObject> owner;
        bool hasOwner;
        Handler handler;
    };
    void deliver(const Notification &n);

    mutable std::recursive_mutex mutex_;
    std::vector<Entry> entries_;
    int nextId_ = 1;
};
