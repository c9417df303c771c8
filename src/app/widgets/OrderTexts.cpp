/*
 * Turns the numbers an order record keeps into display texts: each function casts its number to an
 * enum and switches on it, returning a translated appText or, for market codes, a fixed literal.
 */
#include "widgets/OrderTexts.h"

#include "AppTexts.h"
#include "model/OrderEnums.h"
#include "support/LanguageIds.h"

namespace OrderTexts {

QString side(int32_t tradingMode)
{
    return isBuy(tradingMode) ? appText(LanguageIds::k30832) : appText(LanguageIds::k30833);
}

QString orderType(int32_t orderType)
{
    switch (OrderTypeId{orderType}) {
    case OrderTypeId::None: return appText(LanguageIds::k30834);
    case OrderTypeId::Market: return appText(LanguageIds::k30835);
    case OrderTypeId::Limit: return appText(LanguageIds::k30836);
    case OrderTypeId::Stop: return appText(LanguageIds::k30837);
    }
    // Only reached for a number outside the four named cases.
    return QString();
}

QString deliveryMode(int32_t mode)
{
    switch (DeliveryModeId{mode}) {
    case DeliveryModeId::Regular: return appText(LanguageIds::k30838);
    case DeliveryModeId::Intraday: return appText(LanguageIds::k30839);
    case DeliveryModeId::Btst: return QStringLiteral("BTST"); // a market code, the same in every language
    // None breaks out to share the fallback text with unnamed numbers; timeInForce's None uses
    // that same id.
    case DeliveryModeId::None: break;
    }
    return appText(LanguageIds::k30840);
}

QString timeInForce(int32_t timeinForce)
{
    switch (TimeInForceId{timeinForce}) {
    case TimeInForceId::None: return appText(LanguageIds::k30840);
    case TimeInForceId::Gtc: return QStringLiteral("GTC");
    case TimeInForceId::Gtf: return QStringLiteral("GTF");
    case TimeInForceId::Day: return appText(LanguageIds::k30841);
    }
    return QString();
}

} // namespace OrderTexts
