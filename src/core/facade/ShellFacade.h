#pragma once
// The application shell's side of the session: the login, the connection's state, the demo
// registration, and the events the windows raise for one another (theme, chart drops, edited
// table headers).
#include "facade/WindowEvents.h"
#include "model/DemoRegistration.h"
#include "model/NetworkLevel.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class LoginInputdata;

class ShellFacade : public QObject {
    Q_OBJECT
public:
    explicit ShellFacade(QObject *parent = nullptr);

    // ---- Queries
    bool hasSession() const;
    // The connection is up and the network was reachable at the last report.
    bool isNetworkAvailable() const;
    bool isConnected() const;
    // From the latest ping reply; Excellent before a login.
    NetworkLevel networkSpeedLevel() const;
    const LoginInputdata *loginSettings() const;

    // ---- Commands
    // Whether the network is reachable, as the application's monitor tells it.
    void setNetworkReachable(bool reachable);
    // New price-stream and data-server sockets, every instrument subscribed again.
    void reconnectPriceStream();
    // The user logs out: the connection closes without being reported as a failure, and once it
    // has ended and what the server had not answered has been told (and that alert dismissed),
    // `afterwards` runs; at once without a session.
    void logOut(std::function<void()> afterwards);
    // Works the network level out again from the latest ping reply (raises networkSpeed).
    void recalculateNetworkSpeed();
    // Sends the demo registration over the registration connection.
    void requestDemoRegistration(const DemoRegistration &form);
    // Window-to-window events.
    void announceThemeChanged();
    void dragChartSymbol(const QString &text, const QString &pane);
    void announceTableHeaderEdit(const QString &text);

signals:
    // "LoginSuccessNotification": the login data is loaded.
    void loginSuccess();
    // "NetworkSpeedNotification".
    void networkSpeed(const NetworkSpeed &speed);
    // "SendLoginRegistrationRequest": the registration connection is up.
    void sendLoginRegistrationRequest();
    // "DemoUserCreationNotification".
    void demoUserCreation(const DemoUserCreation &login);
    // "ThemeChangedNotification".
    void themeChanged();
    // "ChartSymbolDragNotification".
    void chartSymbolDrag(const ChartSymbolDrag &drop);
    // "TableHeaderEditNotification": the text typed into an editable quantity header.
    void tableHeaderEdit(const QString &text);
    // "kNetworkReachabilityChangedNotification".
    void reachabilityChanged(bool reachable);
};
