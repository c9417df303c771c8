/*
 * Parses one pending-order row. A row shorter than kFieldCount is refused whole; otherwise each
 * field is read in column order into a default-initialised object.
 */
#include "dataserver/PendingOrderHD.h"

#include "protocol/WireRow.h"

std::optional<PendingOrderHD> PendingOrderHD::initWithMessage(QStringView row)
{
    const WireRow r(row);
    // For example, a 28-field row missing TouchDateTime is refused, not half read.
    if (r.size() < kFieldCount)
        return std::nullopt;
    PendingOrderHD h;
    r.read(0, h.PendingOrderId);
    r.read(1, h.RefTicketId);
    r.read(2, h.AccountId);
    r.read(3, h.InstrumentId);
    r.read(4, h.IsBuy);
    r.read(5, h.OrderTypeId);
    r.read(6, h.OrderQty);
    // MinQty, DisclosedQty, TralingStopPrice, the four OCO prices, TradeRouteId and the three
    // touch fields are read but not copied into the Order by the pending-order fill.
    r.read(7, h.MinQty);
    r.read(8, h.DisclosedQty);
    r.read(9, h.RemainingQty);
    r.read(10, h.OrderPrice);
    r.read(11, h.LimitPrice);
    r.read(12, h.StopPrice);
    r.read(13, h.TralingStopPrice);
    r.read(14, h.DeliveryModeId);
    r.read(15, h.TimeInForceId);
    r.read(16, h.ExpiryDateTime);
    r.read(17, h.OCOLLimitPrice);
    r.read(18, h.OCOLStopPrice);
    r.read(19, h.OCOSLimit);
    r.read(20, h.OCOSStop);
    r.read(21, h.Spread);
    r.read(22, h.TradeRouteId);
    r.read(23, h.RoutePendingOrderId);
    r.read(24, h.OrderAtServerDateTime);
    r.read(25, h.RefPositionIdOfBracket);
    r.read(26, h.TouchQty);
    r.read(27, h.TouchPrice);
    r.read(28, h.TouchDateTime);
    return h;
}
