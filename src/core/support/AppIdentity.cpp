/*
 * Returns the application's fixed names and the build's version, and sets them on the running
 * QCoreApplication.
 */
#include "support/AppIdentity.h"

#include <QCoreApplication>

#ifndef TT_APP_VERSION
// The version used when the build defines no TT_APP_VERSION.
#define TT_APP_VERSION "0.0"
#endif

QString AppIdentity::organizationName()
{
    return QStringLiteral("TradeTerminal");
}

QString AppIdentity::applicationName()
{
    return QStringLiteral("TradeTerminal");
}

QString AppIdentity::bundleName()
{
    return QStringLiteral("Trade Terminal");
}

QString AppIdentity::version()
{
    return QStringLiteral(TT_APP_VERSION);
}

void AppIdentity::apply()
{
    QCoreApplication::setOrganizationName(organizationName());
    QCoreApplication::setApplicationName(applicationName());
    QCoreApplication::setApplicationVersion(version());
}
