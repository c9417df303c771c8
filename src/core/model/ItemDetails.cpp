#include "model/ItemDetails.h"

#include "model/PriceUpdate.h"

#include <QStringList>
#include <cmath>

namespace {

// A tick of 0 (sent by the server with 0 decimal places, or missing from the XML login data)
// would turn the spread and grid arithmetic into NaN or infinity; such ticks are not used.
bool isUsableTick(double tick)
{
    return std::isfinite(tick) && tick > 0;
}

} // namespace

void ItemDetails::ApplySpread(PriceUpdate &update) const
{
    // The price decoder hands over the record's own characters: no comparison needed then.
    const bool sameCode = update.ItemCode.size() == Code.size() &&
                          (update.ItemCode.constData() == Code.constData() || QStringView(update.ItemCode) == QStringView(Code));
    if (!sameCode)
        return;
    if (update.Bid == 0 || update.Ask == 0)
        return;
    if (!isUsableTick(priceTick))
        return;
    switch (Spreadtype) {
    case FixedSpread:
        ApplyFixedSpread(update, BidSpread, AskSpread);
        break;
    case MinimumSpread: {
        // 64-bit sum: the spreads come from the server and may be anything.
        const int64_t dealerSpread = int64_t(BidSpread) + int64_t(AskSpread);
        if (double(dealerSpread) > update.GetSpread(priceTick))
            ApplyFixedSpread(update, BidSpread, AskSpread);
        break;
    }
    case TopupSpread:
        ApplyTopupSpread(update, BidSpread, AskSpread);
        break;
    default: // none, conflicting group settings, or unknown
        break;
    }
}

void ItemDetails::ApplyFixedSpread(PriceUpdate &update, double bidSpread, double askSpread) const
{
    if (!isUsableTick(priceTick))
        return;
    const double mid = DoMidPriceTickCorrection((update.Bid + update.Ask) / 2);
    update.Bid = mid - bidSpread * priceTick;
    update.Ask = mid + askSpread * priceTick;
}

void ItemDetails::ApplyTopupSpread(PriceUpdate &update, double bidSpread, double askSpread) const
{
    if (!isUsableTick(priceTick))
        return;
    update.Bid = update.Bid - bidSpread * priceTick;
    update.Ask = update.Ask + askSpread * priceTick;
}

double ItemDetails::DoMidPriceTickCorrection(double price) const
{
    if (!isUsableTick(TickSize))
        return price;
    const double remainder = std::fmod(price, TickSize);
    double corrected = price - remainder;
    if (remainder > TickSize / 2)
        corrected += TickSize;
    return corrected;
}

QString ItemDetails::getInstrumentTradingStatus(int32_t status)
{
    using S = InstrumentTradingStatus;
    switch (S{status}) {
    case S::Unknown: return QStringLiteral("Unknown");
    case S::Active: return QStringLiteral("Active");
    case S::CloseOnly: return QStringLiteral("CloseOnly");
    case S::Expired: return QStringLiteral("Expired");
    case S::Disabled: return QStringLiteral("Disabled");
    }
    return QString("");
}

QString ItemDetails::getUnits(uint64_t unitId)
{
    static const QStringList names = {
        "",
        "MegawattHours", "OneMillionBTU", "Barrels", "Gallons", "MetricTons", "TonsUS",
        "MillionBarrels", "pounds", "TroyOunces", "USDollars", "BillionCubicFeet", "Bushels",
        "Allowances", "Gram", "Kilogram", "Quintal", "Currency", "Index", "Shares",
        "MillionBritishThermalUnit", "Litre", "Bale",
    };
    if (unitId >= uint64_t(names.size()))
        return QString("");
    return names.at(qsizetype(unitId));
}
