#pragma once
// The session's live-state helpers, shared by the BusinessBase files that use them (orders,
// prices, P/L). Not for use outside the session object.
#include "session/BusinessBase.h"

#include "model/Order.h"
#include "model/ProfitLossCalculator.h"
#include "session/LiveOrderBook.h"
#include "session/PriceDecoder.h"

// What the order handlers announce, through the session's notification operations.
class SessionOrderEvents : public OrderEvents {
public:
    explicit SessionOrderEvents(BusinessBase &session) : session_(session) {}

    void pendingOrder(const OrderPtr &order) override;
    void orderRejected(const QString &reason) override;
    void bulkCloseRejected(const QVariantMap &notice) override;
    void orderExecuted(const OrderPtr &order) override;
    void settlementAnnounced(const QString &itemPriceId) override;
    void bulkCloseSettled(const OrderPtr &settlement) override;

private:
    BusinessBase &session_;
};

struct BusinessBase::LiveState {
    explicit LiveState(BusinessBase &b);

    SessionOrderEvents events;
    LiveOrderBook book;
    PriceDecoder prices;
    ProfitLossCalculator profitLoss;
};
