#pragma once
// The session's one clock for live figures. Prices update the instruments as they arrive; once a
// second the clock has the session work out the positions' floating P/L and the account figures
// in one pass and announces what changed, the instruments whose market depth changed among it. The first beat comes as soon as the login's account
// data is in, so the figures show at once rather than a second later.
#include "model/ClockBeat.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>

class PriceClock : public QObject {
    Q_OBJECT
public:
    // Works out this beat's figures, adding the positions whose P/L changed to the beat.
    using Reckon = std::function<void(ClockBeat &)>;
    // The figures an account shows, compared beat to beat.
    struct Figures {
        double balance = 0, floatingPL = 0, equity = 0, usedMargin = 0, availableMargin = 0;
        bool operator==(const Figures &) const = default;
    };
    using AccountFigures = std::function<QHash<int32_t, Figures>()>;

    PriceClock(Reckon reckon, AccountFigures figures, QObject *parent = nullptr);

    void instrumentTicked(const ItemDetails *item) { ticked_.insert(item); }
    void depthChanged(const ItemDetails *item) { depthChanged_.insert(item); }
    // The first beat once the event loop turns, then one a second.
    void start();
    void stop();
    bool isRunning() const { return timer_.isActive(); }

signals:
    void beat(const ClockBeat &beat);

private:
    void beatNow(bool everything);

    QTimer timer_;
    Reckon reckon_;
    AccountFigures figures_;
    QSet<const ItemDetails *> ticked_;
    QSet<const ItemDetails *> depthChanged_;
    QHash<int32_t, Figures> announced_;
};
