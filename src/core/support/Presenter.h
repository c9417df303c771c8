#pragma once
// How the core shows things to the user without knowing about windows. The application
// installs its own implementation (alerts, banners, sounds, system notifications); without
// one, the default below only logs, which is what tests and the command-line tools get.
// Every call is made on the main thread.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <functional>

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
    // While the terminal is locked a banner shows nothing of the session (an account, an order,
    // a figure, a sender or what someone wrote): only its title and a line that something
    // arrived, and everything again at the unlock. lockedText is that line when the banner has
    // one of its own ("New Message"); lockedTitle stands for a title that itself names something
    // of the session.
    QString lockedText;
    QString lockedTitle;
    // A banner of the application's own (an update offered, the network's state) tells nothing
    // of the session and shows whole over the lock.
    bool showsWholeWhenLocked = false;
    // A banner with a key replaces the one standing with the same key (one margin call per
    // account); empty: none is replaced.
    QString key;

    QString titleWhenLocked() const;
    QString textWhenLocked() const;

    // A banner shows a few lines at most: a longer text is cut to this many characters, the
    // last an ellipsis.
    static constexpr qsizetype kMaxTextLength = 300;
    static QString cut(const QString &text);
};

// An alert whose text goes on with a list of lines, such as the orders a connection's end left
// unanswered: shown in a window, it lists as many of the lines, from the first, as its screen
// has room for, and ends with countLine(n) for the n it does not list, notListed of them never
// among the lines.
struct ListedAlert {
    QString title;
    QString text;
    QStringList lines;
    int64_t notListed = 0;
    std::function<QString(int64_t notListed)> countLine;

    // All of it as one text: the text, an empty line, then the lines and the count line, one a line.
    QString wholeText() const;
};

class Presenter {
public:
    virtual ~Presenter() = default;

    // A modal alert with one "OK" button. One that comes while the terminal is locked says only
    // that something arrived, and all of it at the unlock.
    virtual void showAlert(const QString &message, const QString &title);
    // The same, and `dismissed` runs once the user has answered it (at once without windows).
    virtual void showAlertThen(const QString &message, const QString &title, std::function<void()> dismissed);
    // The same for an alert that lists lines; without windows, its whole text.
    virtual void showListedAlertThen(const ListedAlert &alert, std::function<void()> dismissed);
    // An in-app banner.
    virtual void showBanner(const BannerSpec &banner);
    // A system user notification (tray message where there is a tray).
    virtual void showLocalNotification(const QString &title, const QString &subtitle);
    // The same for a notice of the session: while the terminal is locked it says only
    // lockedTitle and lockedText. A notice that stands apart (a margin call) is never gathered
    // with others into a count.
    virtual void showLocalNotice(const QString &title, const QString &subtitle, const QString &lockedTitle,
                                 const QString &lockedText, bool standsApart = false);
    // A confirmation of an order or a trade, as a modal alert: one at a time, a later one joining
    // the alert that stands, and none shown while the terminal is locked.
    virtual void showConfirmation(const QString &message, const QString &title);
    // Plays one of the application's named sounds (the preference check is the caller's).
    virtual void playSound(const QString &name);
    // The terminal was locked (true) or unlocked: while locked, banners, notifications and alerts
    // say nothing of the session, and confirmations wait.
    virtual void setLocked(bool locked);
    virtual bool isLocked() const;

    // The line that something arrived, for a notice with no line of its own.
    static QString arrivedWhileLockedText();

    static Presenter &current();            // the installed presenter, or the logging default
    static void install(Presenter *presenter); // nullptr restores the logging default

protected:
    // Tells the log, at a limited rate, how many banners of floods gave way before they were
    // shown, in all.
    static void logBannersNotBuilt(int64_t total);
};
