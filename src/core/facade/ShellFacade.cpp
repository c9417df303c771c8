/*
 * Relays shell notifications (login success, network speed, demo account creation, theme, chart
 * drops, header edits, reachability) as typed signals and forwards shell commands to the current
 * session or to WindowCommands. Queries and session commands fetch session() on each call and fall
 * back to false, Excellent or a no-op without one. The announce and drag commands post
 * notifications that this same constructor bridges back into signals, so every ShellFacade
 * listener hears window-to-window events the same way.
 */
#include "facade/ShellFacade.h"

#include "facade/FacadeSupport.h"
#include "support/NotificationNames.h"
#include "support/Reachability.h"

#include <QStringList>
#include <utility>

using namespace NotificationNames;
using facade::session;

ShellFacade::ShellFacade(QObject *parent) : QObject(parent)
{
    facade::bridge(this, LoginSuccessNotification, [this](const Notification &) { emit loginSuccess(); });
    facade::bridge(this, NetworkSpeedNotification, [this](const Notification &n) {
        // A missing ping send time becomes nullopt rather than 0, so a receiver can tell no
        // timestamp apart from a zero one.
        const QVariant sentAt = n.userInfo.value(QString::fromLatin1(kPingSentAtKey));
        emit networkSpeed(NetworkSpeed{n.objectAs<QString>(), networkSpeedLevel(),
                                       sentAt.isValid() ? std::optional<qint64>(sentAt.toLongLong()) : std::nullopt});
    });
    facade::bridge(this, SendLoginRegistrationRequest, [this](const Notification &) { emit sendLoginRegistrationRequest(); });
    facade::bridge(this, DemoUserCreationNotification, [this](const Notification &n) {
        const QString login = n.userInfo.value(QStringLiteral("UserInfo")).toString();
        // The text splits at its first slash only: "user1/a/b" gives login "user1" and password
        // "a/b"; text without a slash raises nothing.
        const qsizetype slash = login.indexOf(u'/');
        if (slash < 0)
            return;
        // A "/" inside the password stays.
        emit demoUserCreation(DemoUserCreation{login.left(slash), login.mid(slash + 1)});
    });
    facade::bridge(this, ThemeChangedNotification, [this](const Notification &) { emit themeChanged(); });
    facade::bridge(this, ChartSymbolDragNotification, [this](const Notification &n) {
        const QStringList drop = n.objectAs<QStringList>();
        // A drop with fewer than two entries is ignored; entries past the second are never read.
        if (drop.size() >= 2)
            emit chartSymbolDrag(ChartSymbolDrag{drop.at(0), drop.at(1)});
    });
    facade::bridge(this, TableHeaderEditNotification,
                   [this](const Notification &n) { emit tableHeaderEdit(n.objectAs<QString>()); });
    facade::bridge(this, kReachabilityChangedNotification, [this](const Notification &n) {
        // A null monitor is reported as unreachable rather than skipped.
        const Reachability *monitor = n.objectAs<Reachability *>(nullptr);
        emit reachabilityChanged(monitor && monitor->isReachable());
    });
}

bool ShellFacade::hasSession() const
{
    return session() != nullptr;
}

bool ShellFacade::isNetworkAvailable() const
{
    const BusinessBase *s = session();
    return s && WindowCommands::isNetworkAvailable(*s);
}

bool ShellFacade::isConnected() const
{
    const BusinessBase *s = session();
    return s && WindowCommands::isConnected(*s);
}

NetworkLevel ShellFacade::networkSpeedLevel() const
{
    const BusinessBase *s = session();
    return s ? NetworkLevel(s->networkSpeedLevel()) : NetworkLevel::Excellent;
}

const LoginInputdata *ShellFacade::loginSettings() const
{
    return AppDelegate::shared().logindata().get();
}

void ShellFacade::setNetworkReachable(bool reachable)
{
    if (BusinessBase *s = session())
        WindowCommands::setNetworkReachable(*s, reachable);
}

void ShellFacade::reconnectPriceStream()
{
    if (BusinessBase *s = session())
        s->reconnectZMQandSubscribeAllItems();
}

void ShellFacade::logOut(std::function<void()> afterwards)
{
    // Without a session, afterwards runs at once if it is set, so a caller's follow-up happens
    // either way.
    if (BusinessBase *s = session())
        s->logOut(std::move(afterwards));
    else if (afterwards)
        afterwards();
}

void ShellFacade::recalculateNetworkSpeed()
{
    if (BusinessBase *s = session())
        WindowCommands::recalculateNetworkSpeed(*s);
}

void ShellFacade::requestDemoRegistration(const DemoRegistration &form)
{
    if (BusinessBase *s = session())
        WindowCommands::requestDemoRegistration(*s, form);
}

void ShellFacade::announceThemeChanged()
{
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(ThemeChangedNotification));
}

void ShellFacade::dragChartSymbol(const QString &text, const QString &pane)
{
    // The text and pane travel as a two-entry list, which the constructor's bridge unpacks into
    // ChartSymbolDrag in that same order.
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(ChartSymbolDragNotification),
                                                         QStringList{text, pane});
}

void ShellFacade::announceTableHeaderEdit(const QString &text)
{
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(TableHeaderEditNotification), text);
}
