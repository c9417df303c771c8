// The helpers that keep the session's live state: the price decoder, the order book and the P/L
// calculator, all over the session's own stores.
#include "session/BusinessBaseLiveState.h"

#include "session/SessionNotifications.h"
#include "support/MainThread.h"

// The pending-order notification is handed to the main thread without waiting; the other
// operations hand themselves over.
void SessionOrderEvents::pendingOrder(const OrderPtr &order)
{
    MainThread::post([order] { SessionNotifications::PendingOrderNotification(order); });
}

void SessionOrderEvents::orderRejected(const QString &reason)
{
    SessionNotifications::OrderRejectionNotification(reason);
}

void SessionOrderEvents::bulkCloseRejected(const QVariantMap &notice)
{
    SessionNotifications::bulkCloseRejectedNotification(notice);
}

void SessionOrderEvents::orderExecuted(const OrderPtr &order)
{
    SessionNotifications::orderexecutedNotification(order, session_.journal_, session_.serverClockText());
}

void SessionOrderEvents::settlementAnnounced(const QString &itemPriceId)
{
    SessionNotifications::ShowSettledOrderNotification(itemPriceId);
}

void SessionOrderEvents::bulkCloseSettled(const OrderPtr &settlement)
{
    SessionNotifications::bulkCloseSettledNotification(settlement);
}

BusinessBase::LiveState::LiveState(BusinessBase &b)
    : events(b),
      book({b.pendingOrders_, b.finishedOrders_, b.cancelledOrders_, b.openPositions_,
            b.closedPositions_, b.settledOrders_, b.journal_},
           b.instrumentIndex(), b.ServerTime, events),
      profitLoss(b.instrumentIndex(), b.accounts_.map(), b.GroupDetailCollection, b.openPositions_.rows())
{
}

BusinessBase::LiveState &BusinessBase::live()
{
    if (!live_)
        live_ = std::make_shared<LiveState>(*this);
    return *live_;
}

LiveOrderBook &BusinessBase::orderBook()
{
    return live().book;
}

ProfitLossCalculator &BusinessBase::profitLoss()
{
    return live().profitLoss;
}

namespace {

// The session's histories keep their newest entries only. They are cut back when they have grown
// a quarter beyond their bound, so that the cut happens once in many messages.
constexpr qsizetype kJournalLines = 5000;
constexpr qsizetype kFinishedRecords = 2000; // closed positions and finished orders, each

bool overBound(qsizetype size, qsizetype bound)
{
    return size > bound + bound / 4;
}

void keepNewest(OrderStore &store, qsizetype bound)
{
    if (overBound(store.size(), bound))
        store.reset(store.rows().mid(store.size() - bound));
}

} // namespace

void BusinessBase::boundHistories()
{
    if (overBound(journal_.size(), kJournalLines))
        journal_.removeOldest(int(journal_.size() - kJournalLines));
    keepNewest(closedPositions_, kFinishedRecords);
    keepNewest(finishedOrders_, kFinishedRecords);
}
