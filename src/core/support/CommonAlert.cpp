#include "support/CommonAlert.h"

#include "support/AppIdentity.h"
#include "support/MainThread.h"
#include "support/Presenter.h"

void CommonAlert::ShowCommonAlertVieWwithMessage(const QString &message, const QString &title)
{
    MainThread::run([message, title] { Presenter::current().showAlert(message, title); });
}

void CommonAlert::ShowCommonUserNotificationwithMessage(const QString &message, const QString &title)
{
    BannerSpec banner;
    banner.title = AppIdentity::bundleName();
    banner.subtitle = title;
    banner.text = message;
    banner.dismissAfterSeconds = kBannerSeconds;
    MainThread::run([banner] { Presenter::current().showBanner(banner); });
}

void CommonAlert::showLocalNotificationWithTitle(const QString &title, const QString &subTitle)
{
    MainThread::run([title, subTitle] { Presenter::current().showLocalNotification(title, subTitle); });
}
