#pragma once
// The desktop's notification service, org.freedesktop.Notifications on the session bus, which
// shows each notice it is told of on its own. Nothing here waits for the service: every call is
// answered later on the event loop, so a service that never answers holds up no window.
#include <QList>
#include <QObject>
#include <QString>

class QDBusError;

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QObject *parent = nullptr);

    // Tells the service of a notice, marked urgent where asked. Where no service runs (no session
    // bus, no owner of the service's name) noService follows with the notice; a service that runs
    // but does not answer in time keeps it, or lost it. A service too slow to say whether it reads
    // markup is sent the notice all the same when markup would not change its text.
    void notify(const QString &title, const QString &text, bool urgent);

    // The text as the service is sent it: a service that reads markup in it is sent it escaped.
    static QString bodyFor(const QString &text, bool readsMarkup);

signals:
    void noService(const QString &title, const QString &text, bool urgent);

private:
    struct Notice {
        QString title;
        QString text;
        bool urgent = false;
    };
    // Whether the service reads markup in a notice's text: asked once before the first notice, and
    // again after a service went away.
    enum class Markup { Unknown, Asked, Plain, Read };

    void askCapabilities();
    void sendUnasked(const QList<Notice> &notices);
    void send(const Notice &notice);
    void failed(const Notice &notice, const QDBusError &error);

    Markup markup_ = Markup::Unknown;
    // What waits for the service's answer about markup.
    QList<Notice> waiting_;
};
