#pragma once
// Telling the user something through the installed Presenter: the modal alert, the in-app
// banner and the system notification. Calls from other threads are handed to the main thread.
#include <QString>

class CommonAlert {
public:
    static constexpr double kBannerSeconds = 5.0;

    // A modal alert with one "OK" button: the title above, the message (shown as it is, never
    // read as a format) below. Returns at once; the alert stays until the user closes it.
    static void ShowCommonAlertVieWwithMessage(const QString &message, const QString &title);
    // A banner titled with the application's name, the title as subtitle and the message as
    // text; no action button, word-wrapped, gone after 5 seconds, the default banner sound.
    static void ShowCommonUserNotificationwithMessage(const QString &message, const QString &title);
    // A confirmation of an order or a trade as a modal alert that returns at once: a later one
    // joins the alert that stands, and one due while the terminal is locked waits for the unlock.
    static void ShowConfirmationAlertWithMessage(const QString &message, const QString &title);
    // A system notification; the presenter delivers it a second later. While the terminal is
    // locked it names nothing of the session: the application's name and a line that something
    // arrived, or the locked title and text given.
    static void showLocalNotificationWithTitle(const QString &title, const QString &subTitle);
    static void showLocalNotificationWithTitle(const QString &title, const QString &subTitle,
                                               const QString &lockedTitle, const QString &lockedText);
    // The same for a notice that must not be gathered with a flood of others into a count.
    static void showLocalNotificationStandingApart(const QString &title, const QString &subTitle);
};
