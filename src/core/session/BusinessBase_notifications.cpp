// What the session tells the windows and the user. Every operation here runs on the main
// thread; the texts, banners and sounds are the session notifications' own.
#include "session/BusinessBase.h"

#include "session/SessionNotifications.h"

void BusinessBase::HistoryDataUpdateNotification()
{
    SessionNotifications::HistoryDataUpdateNotification();
}

void BusinessBase::LoginSuccessNotification()
{
    SessionNotifications::LoginSuccessNotification();
}

void BusinessBase::passwordChangeNotification()
{
    SessionNotifications(this).passwordChangeNotification();
}

void BusinessBase::passwordChangeFailureNotification()
{
    SessionNotifications(this).passwordChangeFailureNotification();
}

void BusinessBase::demoUserCreationNotification(const QString &login)
{
    SessionNotifications(this).demoUserCreationNotification(login);
}

void BusinessBase::demoUserCreationFailureNotification()
{
    SessionNotifications::demoUserCreationFailureNotification();
}

void BusinessBase::appUpdateNotification(const QString &message)
{
    SessionNotifications::appUpdateNotification(message);
}

void BusinessBase::MarginCallNotification(const QString &accountId)
{
    SessionNotifications::MarginCallNotification(accountId);
}
