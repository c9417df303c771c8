#pragma once
// The application-wide holder of the session objects: the one place where every part of the
// system finds the current session, the order manager, the login settings and the language.
// The desktop application subclasses it to show its windows; the core's default only logs.
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <memory>

class BusinessBase;
class LoginInputdata;
class OrderMananger;

// What the core needs of the application's window holder: the switch that asks for a modal
// alert (instead of a banner) after an order is accepted. On at start, in memory only.
class GUIObjects {
public:
    virtual ~GUIObjects() = default;
    bool showConfirmationAlert = true;
};

class AppDelegate {
public:
    AppDelegate();
    virtual ~AppDelegate();

    // The installed delegate (the application's, or a default one made on first use).
    static AppDelegate &shared();
    // Installs a delegate; nullptr restores a fresh default. The caller keeps ownership.
    static void install(AppDelegate *delegate);

    std::shared_ptr<BusinessBase> businessbase;   // the current login's session, null before
    std::shared_ptr<OrderMananger> orderMananger;  // made anew at each login
    std::shared_ptr<LoginInputdata> logindata;    // made at start-up, kept for the app's life
    std::shared_ptr<GUIObjects> guiObjects = std::make_shared<GUIObjects>();
    int64_t selectedLanguage = 0;                 // 0..6, saved under "LanguageKey"
    bool dontshowOrderConfirmation = false;       // suppresses the question before an order

    // Called by the session engine on the main thread; the application shows them.
    virtual void LogininAnotherLocation(const QString &address);
    virtual void showLoginMessages(const QVariantMap &message); // "Message", "Tag", "URL"
    virtual void ConnectionFailureNotification();
    // A demo registration was answered without a login; its alert has been shown.
    virtual void demoUserCreationFailed();
    // Ends the application (a login elsewhere, an accepted update offer...).
    virtual void terminate();
};
