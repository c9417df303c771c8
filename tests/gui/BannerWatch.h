#pragma once
// Every banner and alert the application shows, caught as it shows: how many banners were built
// (each is shown once), what their labels said at that moment, and the most alerts up at once.
#include "widgets/BannerWidget.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <algorithm>

namespace tt::test {

class BannerWatch : public QObject {
public:
    BannerWatch() { qApp->installEventFilter(this); }
    ~BannerWatch() override { qApp->removeEventFilter(this); }

    // The labels' texts of a banner, joined by "|".
    static QString textsOf(const QWidget *banner)
    {
        QStringList texts;
        for (const QLabel *label : banner->findChildren<QLabel *>())
            texts << label->text();
        return texts.join(u'|');
    }

    // An alert that measures its messages on a box of its own, which is never on screen, is one.
    static bool onScreen(const QWidget *window)
    {
        return window->isVisible() && !window->testAttribute(Qt::WA_DontShowOnScreen);
    }

    static int alertsShown()
    {
        int n = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            n += qobject_cast<QMessageBox *>(window) && onScreen(window) ? 1 : 0;
        return n;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto *banner = qobject_cast<BannerWidget *>(watched)) {
            ++bannersBuilt;
            if (banner->spec().givesWay) {
                ++givingWayBuilt;
                mostGivingWayInATurn = std::max(mostGivingWayInATurn, ++givingWayInTurn_[turn_]);
            }
            atShow << textsOf(banner);
        } else if (auto *alert = qobject_cast<QMessageBox *>(watched); alert && onScreen(alert)) {
            const int shown = alertsShown();
            mostAlertsAtOnce = std::max(mostAlertsAtOnce, shown);
            // An alert run inside another's event loop would hold the test for ever: the stack
            // is noted and closed, so that the test can fail.
            if (closeAlerts || shown > 1)
                QTimer::singleShot(0, alert, [] { closeAllAlerts(); });
        }
        return false;
    }

    // Tells the turns of the event loop apart from now on (it keeps the loop spinning, so only a
    // test of a flood asks for it): a zero timer fires between two turns, never inside one, so
    // banners shown under the same tick were built in the same turn.
    void countTurns()
    {
        QObject::connect(&ticker_, &QTimer::timeout, [this] { ++turn_; });
        ticker_.start(0);
    }

    static void closeAllAlerts()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
                box->done(0);
    }

    // Close every alert as it shows (a test that expects none).
    bool closeAlerts = false;

    int bannersBuilt = 0;
    int givingWayBuilt = 0;
    // The most banners that give way built in one turn of the event loop (see countTurns()).
    int mostGivingWayInATurn = 0;
    int mostAlertsAtOnce = 0;
    QStringList atShow;

private:
    QTimer ticker_;
    qint64 turn_ = 0;
    QHash<qint64, int> givingWayInTurn_;
};

} // namespace tt::test
