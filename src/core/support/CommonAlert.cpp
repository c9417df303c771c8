/*
 * Hands each alert, banner and notification to the current Presenter through MainThread::run, so
 * the call can come from any thread. Each lambda captures its texts by value. The banner and
 * local-notice forms fill in the application's name, and the locked-screen texts, before handing
 * over.
 */
#include "support/CommonAlert.h"

#include "support/AppIdentity.h"
#include "support/MainThread.h"
#include "support/Presenter.h"

void CommonAlert::ShowCommonAlertVieWwithMessage(const QString &message, const QString &title)
{
    // Captured by value, so the lambda holds its own texts whatever the caller does with its
    // strings afterwards.
    MainThread::run([message, title] { Presenter::current().showAlert(message, title); });
}

void CommonAlert::ShowCommonUserNotificationwithMessage(const QString &message, const QString &title)
{
    BannerSpec banner;
    // The banner's title is always the application's name; the caller's title becomes the
    // subtitle.
    banner.title = AppIdentity::bundleName();
    banner.subtitle = title;
    banner.text = message;
    banner.dismissAfterSeconds = kBannerSeconds;
    MainThread::run([banner] { Presenter::current().showBanner(banner); });
}

void CommonAlert::ShowConfirmationAlertWithMessage(const QString &message, const QString &title)
{
    MainThread::run([message, title] { Presenter::current().showConfirmation(message, title); });
}

void CommonAlert::showLocalNotificationWithTitle(const QString &title, const QString &subTitle)
{
    // The short form fills the locked-screen title and text with the application's name and the
    // presenter's arrived-while-locked line.
    showLocalNotificationWithTitle(title, subTitle, AppIdentity::bundleName(), Presenter::arrivedWhileLockedText());
}

void CommonAlert::showLocalNotificationWithTitle(const QString &title, const QString &subTitle,
                                                 const QString &lockedTitle, const QString &lockedText)
{
    MainThread::run([title, subTitle, lockedTitle, lockedText] {
        Presenter::current().showLocalNotice(title, subTitle, lockedTitle, lockedText);
    });
}

void CommonAlert::showLocalNotificationStandingApart(const QString &title, const QString &subTitle)
{
    // The locked texts are read here, on the calling thread, before the hand-over; the trailing
    // true passed to showLocalNotice marks the notice as standing apart.
    const QString lockedTitle = AppIdentity::bundleName();
    const QString lockedText = Presenter::arrivedWhileLockedText();
    MainThread::run([title, subTitle, lockedTitle, lockedText] {
        Presenter::current().showLocalNotice(title, subTitle, lockedTitle, lockedText, true);
    });
}
