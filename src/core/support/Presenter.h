#pragma once
// How the core shows things to the user without knowing about windows. The application
// installs its own implementation (alerts, banners, sounds, system notifications); without
// one, the default below only logs, which is what tests and the command-line tools get.
// Every call is made on the main thread.
#include <QString>
#include <QVariantMap>

struct BannerSpec {
    QString title;
    QString subtitle;
    QString text;
    QString actionButtonTitle;  // empty: no action button
    double dismissAfterSeconds = 5; // < 0: stays until dismissed
    int soundIndex = 0;             // 0: the banner's default sound, 1: its second sound
    QVariantMap userInfo;           // handed back with the action (e.g. "AppDownloadURL")
    // The server can send any kind of banner in a flood (rejections, settlements, chat texts):
    // only a few stand at once, the oldest giving way to the newest. An update offered and a
    // margin call must be read, so they are never closed to make room for another.
    bool givesWay = true;
    // Set on a banner that tells what someone wrote (a chat text, a broker's notice): what it
    // says instead, with no sender and no text, while the terminal is locked.
    QString lockedText;

    // A banner shows a few lines at most: a longer text is cut to this many characters, the
    // last an ellipsis.
    static constexpr qsizetype kMaxTextLength = 300;
    static QString cut(const QString &text);
};

class Presenter {
public:
    virtual ~Presenter() = default;

    // A modal alert with one "OK" button.
    virtual void showAlert(const QString &message, const QString &title);
    // An in-app banner.
    virtual void showBanner(const BannerSpec &banner);
    // A system user notification (tray message where there is a tray).
    virtual void showLocalNotification(const QString &title, const QString &subtitle);
    // Plays one of the application's named sounds (the preference check is the caller's).
    virtual void playSound(const QString &name);
    // The terminal was locked (true) or unlocked: while locked, banners say no more than their
    // lockedText.
    virtual void setLocked(bool locked);
    virtual bool isLocked() const;

    static Presenter &current();            // the installed presenter, or the logging default
    static void install(Presenter *presenter); // nullptr restores the logging default
};
