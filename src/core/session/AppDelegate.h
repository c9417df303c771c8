#pragma once
// The application-wide holder of the session objects: the one place where every part of the
// system finds the current session, the order manager, the login settings and the language.
// The desktop application subclasses it to show its windows; the core's default only logs.
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <utility>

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

    // The current login's session, null before the first login.
    const std::shared_ptr<BusinessBase> &businessbase() const { return businessbase_; }
    void setBusinessbase(std::shared_ptr<BusinessBase> session) { businessbase_ = std::move(session); }
    // Made anew at each login.
    const std::shared_ptr<OrderMananger> &orderMananger() const { return orderMananger_; }
    void setOrderMananger(std::shared_ptr<OrderMananger> manager) { orderMananger_ = std::move(manager); }
    // Made at start-up, kept for the application's life.
    const std::shared_ptr<LoginInputdata> &logindata() const { return logindata_; }
    void setLogindata(std::shared_ptr<LoginInputdata> settings) { logindata_ = std::move(settings); }
    const std::shared_ptr<GUIObjects> &guiObjects() const { return guiObjects_; }
    void setGuiObjects(std::shared_ptr<GUIObjects> objects) { guiObjects_ = std::move(objects); }
    // 0..6, saved under "LanguageKey".
    int64_t selectedLanguage() const { return selectedLanguage_; }
    void setSelectedLanguage(int64_t language) { selectedLanguage_ = language; }
    // Suppresses the question before an order.
    bool dontshowOrderConfirmation() const { return dontshowOrderConfirmation_; }
    void setDontshowOrderConfirmation(bool dontShow) { dontshowOrderConfirmation_ = dontShow; }

    // Called by the session engine on the main thread; the application shows them.
    virtual void LogininAnotherLocation(const QString &address);
    virtual void showLoginMessages(const QVariantMap &message); // "Message", "Tag", "URL"
    virtual void ConnectionFailureNotification();
    // A demo registration was answered without a login; its alert has been shown.
    virtual void demoUserCreationFailed();
    // Ends the application (a login elsewhere, an accepted update offer...).
    virtual void terminate();

private:
    std::shared_ptr<BusinessBase> businessbase_;
    std::shared_ptr<OrderMananger> orderMananger_;
    std::shared_ptr<LoginInputdata> logindata_;
    std::shared_ptr<GUIObjects> guiObjects_ = std::make_shared<GUIObjects>();
    int64_t selectedLanguage_ = 0;
    bool dontshowOrderConfirmation_ = false;
};
