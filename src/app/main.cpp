// The trading terminal: installs the application's presenter and delegate and runs the loop.
#include "AppPresenter.h"
#include "DesktopAppDelegate.h"
#include "settings/IdleTime.h"
#include "support/AppIdentity.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppIdentity::apply();
    QApplication::setApplicationDisplayName(AppIdentity::bundleName());

    AppPresenter presenter;
    Presenter::install(&presenter);
    DesktopAppDelegate delegate;
    AppDelegate::install(&delegate);
    IdleTime::instance(); // idle time counts from the start
    QObject::connect(&presenter, &AppPresenter::bannerActivated, &delegate, &DesktopAppDelegate::bannerActivated);

    delegate.applicationDidFinishLaunching();
    const int result = app.exec();

    AppDelegate::install(nullptr);
    Presenter::install(nullptr);
    return result;
}
