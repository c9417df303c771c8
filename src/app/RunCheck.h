#pragma once
// The terminal checking its own start, headless (scripts/run.sh --check): it logs in with the
// login form as the command line filled it in, then ends with 0 once the main window shows live
// prices for every instrument its watchlist lists and the account's figures, or with 1 when
// that has not happened within the time given, saying what was missing.
#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

class DesktopAppDelegate;

class RunCheck : public QObject {
public:
    RunCheck(DesktopAppDelegate &delegate, int seconds);

private:
    void step();
    bool submitLogin();
    // Each looks at the window once; on the last look (verdict) it logs what it missed.
    bool loggedIn(bool verdict) const;
    bool pricesLive(bool verdict);
    bool figuresShown(bool verdict);
    void finish(int code);

    DesktopAppDelegate &delegate_;
    QDeadlineTimer deadline_;
    QTimer timer_;
    bool loginSubmitted_ = false;
    // Each row's prices as first seen: a row is live once they have moved.
    QHash<QString, QString> firstPrices_;
    QString prices_, figures_;
};
