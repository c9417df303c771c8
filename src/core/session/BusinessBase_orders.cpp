// The order messages of the trading server: order status (62), executions and position updates
// (67) and settlements (66), handled by the session's order book.
#include "session/BusinessBaseLiveState.h"

#include "session/InboundRoutes.h"
#include "session/LiveOrderBook.h"

void BusinessBase::orderStatusReceived(const InboundMessage &m)
{
    orderBook().orderStatus(m.fields, Requestid);
}

void BusinessBase::positionReportReceived(const InboundMessage &m)
{
    orderBook().positionReport(m.fields);
}

void BusinessBase::FillSettledOrderCollection(const QStringList &fields)
{
    orderBook().FillSettledOrderCollection(fields);
}

uint64_t BusinessBase::refusedOrderRecords() const
{
    return refusedOrderRecords_ + (live_ ? live_->book.refusedCount() : 0);
}

QString BusinessBase::GetOrderRejectionReason(int32_t reasonCode)
{
    return LiveOrderBook::GetOrderRejectionReason(reasonCode);
}
