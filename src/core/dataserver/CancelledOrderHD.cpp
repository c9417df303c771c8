/*
 * Builds one cancelled-order row from a wire record by reading its fields by position into the
 * matching members, from the cancelled order id at column 0 to the order time at column 17.
 */
#include "dataserver/CancelledOrderHD.h"

#include "protocol/WireRow.h"

std::optional<CancelledOrderHD> CancelledOrderHD::initWithMessage(QStringView row)
{
    const WireRow r(row);
    // A short row is refused before any field is read, so no partly filled row is returned.
    if (r.size() < kFieldCount)
        return std::nullopt;
    CancelledOrderHD h;
    r.read(0, h.CancelledOrderId);
    r.read(1, h.CancelledQty);
    r.read(2, h.RefTicketId);
    r.read(3, h.RefPendingOrderId);
    r.read(4, h.InstrumentId);
    r.read(5, h.AccountId);
    r.read(6, h.CancelReasonId);
    r.read(7, h.CancelDateTime);
    r.read(8, h.ActionByUserId);
    r.read(9, h.IsBuy);
    r.read(10, h.DeliveryMode);
    r.read(11, h.OrderAsk);
    r.read(12, h.OrderBid);
    r.read(13, h.OrderHigh);
    r.read(14, h.OrderLow);
    r.read(15, h.OrderTypeId);
    r.read(16, h.OrderPrice);
    r.read(17, h.OrderTime);
    return h;
}
