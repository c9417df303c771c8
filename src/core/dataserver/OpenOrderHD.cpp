/*
 * Parses one open-position row. A row shorter than kFieldCount is refused whole; otherwise each
 * field is read in column order into a default-initialised object, so this order must match the
 * server's columns.
 */
#include "dataserver/OpenOrderHD.h"

#include "protocol/WireRow.h"

std::optional<OpenOrderHD> OpenOrderHD::initWithMessage(QStringView row)
{
    const WireRow r(row);
    if (r.size() < kFieldCount)
        return std::nullopt;
    OpenOrderHD h;
    r.read(0, h.PositionId);
    r.read(1, h.AccountId);
    r.read(2, h.InstrumentId);
    r.read(3, h.IsBuy);
    // RefOrderTicketId, ConfirmationModeId, ConfirmedBy and TradeRouteId are read here but not
    // copied into the Order by the open-order fill.
    r.read(4, h.RefOrderTicketId);
    r.read(5, h.RefPendingOrderId);
    r.read(6, h.OrderExecutionId);
    r.read(7, h.PositionInitialQty);
    r.read(8, h.PositionQty);
    r.read(9, h.OrderPrice);
    r.read(10, h.CommisionPaid);
    r.read(11, h.PositionDate);
    r.read(12, h.ConfirmationModeId);
    r.read(13, h.ConfirmedBy);
    r.read(14, h.UnrealisedPL);
    r.read(15, h.TradeRouteId);
    r.read(16, h.RoutePositionId);
    r.read(17, h.DeliveryMode);
    r.read(18, h.OrderTypeId);
    r.read(19, h.Storage);
    r.read(20, h.ValueDate);
    r.read(21, h.ExpiryDate);
    return h;
}
