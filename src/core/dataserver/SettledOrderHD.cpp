/*
 * Parses one settled-position row. Rows under kFieldCount are refused, fields 0 to 17 fill the
 * object in column order, and field 19 is read last so that 18- and 19-field rows still parse.
 */
#include "dataserver/SettledOrderHD.h"

#include "protocol/WireRow.h"

std::optional<SettledOrderHD> SettledOrderHD::initWithMessage(QStringView row)
{
    const WireRow r(row);
    if (r.size() < kFieldCount)
        return std::nullopt;
    SettledOrderHD h;
    r.read(0, h.SettlementId);
    r.read(1, h.AccountId);
    r.read(2, h.InstrumentId);
    r.read(3, h.RefPositionId);
    r.read(4, h.RefClosingPositionId);
    r.read(5, h.SettledQty);
    r.read(6, h.SettledPL);
    r.read(7, h.SettlementDate);
    r.read(8, h.CurrencyRate);
    r.read(9, h.Storage);
    r.read(10, h.CommisionPaid);
    r.read(11, h.OtherCharges);
    r.read(12, h.IsBuy);
    r.read(13, h.OpenPrice);
    r.read(14, h.ClosePrice);
    r.read(15, h.OpenPositionDate);
    // ClosePositionDate is read but not copied into the Order by the settled-order fill.
    r.read(16, h.ClosePositionDate);
    r.read(17, h.DeliveryModeId);
    r.read(19, h.accountCurrencyRate); // absent from older rows: stays 0
    return h;
}
