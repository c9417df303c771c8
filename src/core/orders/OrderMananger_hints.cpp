// Price hints for the order windows: the nearest price the verification will accept for a limit
// or stop price and for a take profit or stop loss, from the same live prices and distances.
#include "orders/OrderMananger.h"

#include "model/AccountDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/OrderEnums.h"
#include "orders/OrderRuleText.h"

using namespace OrderRuleText;

namespace {

QString hinted(const QString &bound, bool above, bool hint)
{
    if (!hint)
        return bound;
    return (above ? QStringLiteral(">= ") : QStringLiteral("<= ")) + bound;
}

} // namespace

QString OrderMananger::OrderTypeChange(int32_t orderType, int32_t side, const QString &itemCode, int32_t accountId,
                                       bool hint) const
{
    return guarded(QString(QStringLiteral("")), [&]() -> QString {
        if (!numberIs(orderType, OrderTypeId::Limit) && !numberIs(orderType, OrderTypeId::Stop))
            return QStringLiteral("");
        static const ItemDetails noItem;
        const std::shared_ptr<ItemDetails> found = itemFor(itemCode);
        const ItemDetails &item = found ? *found : noItem;
        const std::shared_ptr<AccountDetails> account = accountFor(QString::number(accountId));
        const std::shared_ptr<GroupInstruments> settings = groupInstrumentFor(account.get(), found.get());
        const bool buy = isBuy(side);
        const bool stop = numberIs(orderType, OrderTypeId::Stop);
        const int32_t pips = settings ? (stop ? settings->StopMinPips : settings->LimitMinPips) : 0;
        // A buy stop and a sell limit lie above the market, the other two below.
        const bool above = stop == buy;
        const double bound =
            CalculateContingentPrice(buy ? marketAsk(item) : marketBid(item), pips * item.TickSize, above);
        return hinted(price(bound, item.DecimalPlaces), above, hint);
    });
}

QString OrderMananger::UpdateTakeProfitandStopLoss(int32_t side, const QString &itemCode, bool takeProfit,
                                                   int32_t accountId, int32_t orderType, const QString &typed,
                                                   bool hint) const
{
    return guarded(QString(QStringLiteral("")), [&]() -> QString {
        static const ItemDetails noItem;
        const std::shared_ptr<ItemDetails> found = itemFor(itemCode);
        const ItemDetails &item = found ? *found : noItem;
        const std::shared_ptr<AccountDetails> account = accountFor(QString::number(accountId));
        const std::shared_ptr<GroupInstruments> settings = groupInstrumentFor(account.get(), found.get());
        const bool buy = isBuy(side);
        const double reference = numberIs(orderType, OrderTypeId::Market) ? (buy ? marketAsk(item) : marketBid(item)) : number(typed);
        const int32_t pips = settings ? (takeProfit ? settings->LimitMinPips : settings->StopMinPips) : 0;
        // A buying take profit and a selling stop loss lie below the reference, the others above.
        const bool above = takeProfit != buy;
        const double bound = CalculateContingentPrice(reference, pips * item.TickSize, above);
        return hinted(price(bound, item.DecimalPlaces), above, hint);
    });
}
