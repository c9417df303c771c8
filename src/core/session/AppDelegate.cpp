/*
 * Picks the shared delegate: an installed one if there is one, else a default made on first use;
 * install(nullptr) drops that default, so the next shared() makes a fresh one. Both entry points
 * first register, once, the source through which texts read the language and login settings of
 * whichever delegate shared() returns. The default's handlers only log.
 */
#include "session/AppDelegate.h"

#include "support/LanguageString.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
AppDelegate *g_installed = nullptr;
std::unique_ptr<AppDelegate> g_default;

// The texts of the lower layers read the language and the login settings through this.
TextSettings delegateTextSettings()
{
    const AppDelegate &delegate = AppDelegate::shared();
    return TextSettings{delegate.selectedLanguage(), delegate.logindata()};
}

void provideTextSettings()
{
    // A function-local static runs the registration exactly once; the comma expression yields true
    // so it can initialise the flag.
    static const bool provided = (LanguageString::setTextSettingsSource(&delegateTextSettings), true);
    (void)provided;
}
} // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate()
{
    // Uninstalling here makes shared() fall back to the default instead of returning a destroyed
    // delegate.
    if (g_installed == this)
        g_installed = nullptr;
}

AppDelegate &AppDelegate::shared()
{
    provideTextSettings();
    if (g_installed)
        return *g_installed;
    if (!g_default)
        g_default = std::make_unique<AppDelegate>();
    return *g_default;
}

void AppDelegate::install(AppDelegate *delegate)
{
    provideTextSettings();
    g_installed = delegate;
    if (!delegate)
        g_default.reset();
}

void AppDelegate::LogininAnotherLocation(const QString &address)
{
    qInfo().noquote() << "logged in at another location:" << address;
}

void AppDelegate::showLoginMessages(const QVariantMap &message)
{
    qInfo().noquote() << "login message:" << message.value("Message").toString()
                      << "tag" << message.value("Tag").toString();
}

void AppDelegate::ConnectionFailureNotification()
{
    qInfo() << "connection to the trading server lost";
}

void AppDelegate::demoUserCreationFailed() {}

void AppDelegate::terminate()
{
    // Exits only when an application object exists.
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
}
