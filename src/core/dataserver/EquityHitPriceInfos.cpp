/*
 * Builds one equity-hit row from its wire fields. A short row is refused whole; otherwise each
 * field is read in column order into a default-initialised object.
 */
#include "dataserver/EquityHitPriceInfos.h"

#include "protocol/WireRow.h"

std::optional<EquityHitPriceInfos> EquityHitPriceInfos::initWithMessage(QStringView row)
{
    const WireRow r(row);
    // For example, a 13-field row gives none rather than a half-filled row.
    if (r.size() < kFieldCount)
        return std::nullopt;
    EquityHitPriceInfos h;
    r.read(0, h.EHOrderHistoryId);
    r.read(1, h.RefEHMCId);
    r.read(2, h.PositionId);
    r.read(3, h.InstrumentId);
    r.read(4, h.OrderPrice);
    r.read(5, h.HitPrice);
    r.read(6, h.AccountId);
    r.read(7, h.UnrealisedPL);
    r.read(8, h.UnrealisedCharges);
    r.read(9, h.AccumulatingStorage);
    r.read(10, h.IsBuy);
    r.read(11, h.PositionQty);
    r.read(12, h.CurrencyRate);
    r.read(13, h.ContractSize);
    return h;
}
