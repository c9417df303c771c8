// What the session tells the windows and the user: table refreshes, login events, the margin
// call and the update offer. Every operation here runs on the main thread.
#include "session/BusinessBase.h"

#include "support/AppIdentity.h"
#include "support/CommonAlert.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "support/Presenter.h"
#include "support/SoundNotification.h"

namespace {

QString text(const char *key)
{
    return LanguageString::stringForKey(QString::fromLatin1(key));
}

NotificationCenter &center()
{
    return NotificationCenter::defaultCenter();
}

} // namespace

void BusinessBase::HistoryDataUpdateNotification()
{
    using namespace NotificationNames;
    for (const char *name : {OpenPositionTableNotification, PieChartUpdateNotification, PendingOrderTableNotification,
                             SettledPositionTableNotification, CancelledOrderTableNotification,
                             ExecutedPositionTableNotification, JournalTableNotification})
        center().postNotification(QString::fromLatin1(name));
}

void BusinessBase::LoginSuccessNotification()
{
    center().postNotification(QString::fromLatin1(NotificationNames::LoginSuccessNotification));
    SoundNotification::playSoundNamed(QStringLiteral("welcome"));
}

void BusinessBase::passwordChangeNotification()
{
    center().postNotification(QString::fromLatin1(NotificationNames::PasswordChangeNotification), this);
}

void BusinessBase::demoUserCreationNotification(const QString &login)
{
    center().postNotification(QString::fromLatin1(NotificationNames::DemoUserCreationNotification), this,
                              {{QStringLiteral("UserInfo"), login}});
}

void BusinessBase::demoUserCreationFailureNotification()
{
    CommonAlert::ShowCommonAlertVieWwithMessage(text(LanguageIds::k0314), AppIdentity::bundleName());
}

void BusinessBase::appUpdateNotification(const QString &message)
{
    BannerSpec banner;
    banner.title = QStringLiteral("App Updates Available");
    banner.subtitle = text(LanguageIds::k20252).replace(QStringLiteral("{0}"), QStringLiteral("\n"));
    banner.text = message;
    banner.actionButtonTitle = QStringLiteral("Download");
    banner.dismissAfterSeconds = -1;
    banner.soundIndex = 1;
    banner.wrapText = true;
    banner.userInfo.insert(QStringLiteral("AppDownloadURL"), message);
    Presenter::current().showBanner(banner);
}

void BusinessBase::MarginCallNotification(const QString &accountId)
{
    BannerSpec banner;
    banner.title = AppIdentity::bundleName();
    banner.subtitle = QStringLiteral("%1 : %2").arg(text(LanguageIds::k0012), accountId);
    banner.text = text(LanguageIds::k20217);
    banner.dismissAfterSeconds = 30;
    Presenter::current().showBanner(banner);
    CommonAlert::showLocalNotificationWithTitle(banner.subtitle, banner.text);
}
