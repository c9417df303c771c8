#include "DesktopNotifications.h"

#include "support/AppIdentity.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The most an answer is waited for before its call is given up. The GUI thread never waits for
// it; it bounds what a service that does not answer keeps held here.
constexpr int kAnswerTimeoutMs = 5000;
// The service's urgency levels: 0 low, 1 normal, 2 critical.
constexpr uchar kCriticalUrgency = 2;
// The service picks how long a notice stays.
constexpr int kServersExpiry = -1;

QDBusMessage serviceCall(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

// The service owns its name but gave no answer within the time.
bool isLate(const QDBusError &error)
{
    return error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout;
}

// Calls the service and hands its answer to done on the event loop.
template <typename Done>
void callService(QObject *owner, const QDBusMessage &call, Done done)
{
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, kAnswerTimeoutMs), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [done](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        done(*answered);
    });
}
} // namespace

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent) {}

QString DesktopNotifications::bodyFor(const QString &text, bool readsMarkup)
{
    if (!readsMarkup)
        return text;
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&')
            escaped += QStringLiteral("&amp;");
        else if (c == u'<')
            escaped += QStringLiteral("&lt;");
        else if (c == u'>')
            escaped += QStringLiteral("&gt;");
        else
            escaped += c;
    }
    return escaped;
}

void DesktopNotifications::notify(const QString &title, const QString &text, bool urgent)
{
    const Notice notice{title, text, urgent};
    if (!QDBusConnection::sessionBus().isConnected()) {
        emit noService(title, text, urgent);
        return;
    }
    if (markup_ == Markup::Plain || markup_ == Markup::Read) {
        send(notice);
        return;
    }
    waiting_.append(notice);
    if (markup_ == Markup::Unknown)
        askCapabilities();
}

void DesktopNotifications::askCapabilities()
{
    markup_ = Markup::Asked;
    callService(this, serviceCall(QStringLiteral("GetCapabilities")), [this](const QDBusPendingCall &answer) {
        const QDBusPendingReply<QStringList> capabilities = answer;
        const QList<Notice> waiting = std::exchange(waiting_, {});
        if (capabilities.isError()) {
            markup_ = Markup::Unknown;
            if (isLate(capabilities.error())) {
                sendUnasked(waiting);
                return;
            }
            for (const Notice &notice : waiting)
                failed(notice, capabilities.error());
            return;
        }
        markup_ = capabilities.value().contains(QStringLiteral("body-markup")) ? Markup::Read : Markup::Plain;
        for (const Notice &notice : waiting)
            send(notice);
    });
}

// A service that owns its name but answers late runs all the same, and may show what it is sent
// meanwhile. What it reads is not known: a text that reads the same either way goes to it as it
// is; one that markup would change is not sent blind, and goes where a notice goes without a
// service. The next notice asks again.
void DesktopNotifications::sendUnasked(const QList<Notice> &notices)
{
    for (const Notice &notice : notices) {
        if (bodyFor(notice.text, true) == notice.text)
            send(notice);
        else
            emit noService(notice.title, notice.text, notice.urgent);
    }
}

// Each notice is one of its own (it replaces none), with no actions, for as long as the service
// keeps notices.
void DesktopNotifications::send(const Notice &notice)
{
    QVariantMap hints;
    if (notice.urgent)
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kCriticalUrgency));
    QDBusMessage call = serviceCall(QStringLiteral("Notify"));
    call << AppIdentity::bundleName() << uint(0) << QString() << notice.title
         << bodyFor(notice.text, markup_ == Markup::Read) << QStringList() << hints << kServersExpiry;
    callService(this, call, [this, notice](const QDBusPendingCall &answer) {
        if (answer.isError())
            failed(notice, answer.error());
    });
}

void DesktopNotifications::failed(const Notice &notice, const QDBusError &error)
{
    // A service that runs but did not answer in time may show it yet: the tray would show it twice.
    if (isLate(error))
        return;
    // One that starts later is asked afresh what it reads.
    if (markup_ != Markup::Asked)
        markup_ = Markup::Unknown;
    emit noService(notice.title, notice.text, notice.urgent);
}
