// The instrument tables: the contract summary and the seven tables of the instrument detail
// window, each rebuilt from the current records at every load. The trading-sessions table asks
// the data server for a market schedule it does not hold yet.
#include "instrumentdetail/DetailWindowController.h"

#include "AppTexts.h"
#include "instrumentdetail/DetailSessionRecords.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "facade/AccountsFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "support/Decimal.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"

using namespace DetailSessionRecords;

namespace {

// The figures of the group settings, all 0 when there are none.
struct GroupFigures {
    double buyInterestRate = 0, sellInterestRate = 0;
    // The pip distances are held as integers, so the tables print them through QString::number as
    // whole counts.
    int64_t limitMinPips = 0, stopMinPips = 0;
    double minOrderQty = 0, maxOrderQty = 0, orderQtyStep = 0;
    double initialMargin = 0, intradayMargin = 0, btstMargin = 0, overNightMargin = 0;
    int32_t marginCalculationMode = 0;
};

// Takes the figures from the group settings that groupInstrument finds for this instrument and the
// selected account. Without a session, or when no settings are found, every figure stays 0. The
// tables then show zeros, and the summary and margin tables drop their intraday and BTST rows.
GroupFigures groupFigures(const ItemDetails &item)
{
    GroupFigures f;
    const GroupInstrumentsPtr g =
        hasSession() ? groupInstrument(item, SessionFacade::shared().accounts().selectedAccount()) : nullptr;
    if (!g)
        return f;
    f.buyInterestRate = g->BuyInterestRate;
    f.sellInterestRate = g->SellInterestRate;
    f.limitMinPips = int64_t(g->LimitMinPips);
    f.stopMinPips = int64_t(g->StopMinPips);
    f.minOrderQty = g->MinOrderQty;
    f.maxOrderQty = g->MaxOrderQty;
    f.orderQtyStep = g->OrderQtyStep;
    f.initialMargin = g->InitialMargin;
    f.intradayMargin = g->IntradayOrderMargin;
    f.btstMargin = g->BTSTOrderMargin;
    f.overNightMargin = g->OverNightMargin;
    f.marginCalculationMode = g->margincalculationMode;
    return f;
}

// Prices and ticks are shown with the instrument's own DecimalPlaces.
QString priceForm(double value, const ItemDetails &item)
{
    return Formatter::formatDecimal(value, item.DecimalPlaces);
}

QString wholeForm(double value)
{
    // "%.0f" drops the fraction by rounding: 2.6 shows as "3" and 0.4 as "0".
    return QString::asprintf("%.0f", value);
}

QString marginForm(double value, const GroupFigures &f)
{
    // Mode 2 margins are percentages of the order's value.
    return DetailWindowController::shortDecimal(value) + (f.marginCalculationMode == 2 ? QStringLiteral("%") : QString());
}

QString text(const char *key)
{
    // Looks up the localized text for a LanguageIds key.
    return appText(QString::fromLatin1(key));
}

// A first notice or last trading day: "-" when the instrument has none.
QString dateOrDash(const QString &date)
{
    // Only a null string becomes "-". An empty but non-null date is returned as it is.
    return date.isNull() ? QStringLiteral("-") : date;
}

// The summary leaves out a date stored as the display form of the server's "no time".
bool isNullDate(const QString &date)
{
    // Re-formats the stored display date into the wire format and compares the result with the
    // server's null time. A null date is therefore recognised whatever form the display format
    // gives it.
    return Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
               date, QString::fromLatin1(DISPLAY_DATE_TIME_FORMAT), QString::fromLatin1(WIRE_DATE_FORMAT))
        == QLatin1String(NULL_SERVER_TIME);
}

} // namespace

QString DetailWindowController::shortDecimal(double value)
{
    // A NaN Decimal shows as "0" rather than as the text of a NaN.
    const Decimal d = Decimal::fromDouble(value);
    return d.isNaN() ? QStringLiteral("0") : d.toString();
}

// Builds the summary as two parallel lists, labels and values, which replaceRows pairs by
// position, so every append to one list must be matched by one to the other. An unknown code
// leaves the rows already shown as they are.
void DetailWindowController::LoadsymbolcontractDetail(const QString &code)
{
    const ItemDetailsPtr item = instrument(code);
    if (!item)
        return;
    const GroupFigures f = groupFigures(*item);
    QStringList labels{text(LanguageIds::k0125), text(LanguageIds::k0199), text(LanguageIds::k0021),
                       text(LanguageIds::k30807), text(LanguageIds::k0023)};
    QStringList values{item->Code, item->InstrumentTypeName, item->Name, priceForm(item->TickSize, *item),
                       wholeForm(item->ContractSize)};
    // A date that is the server's null time gets no row at all. Otherwise dateOrDash still turns a
    // null string into "-".
    if (!isNullDate(item->FND)) {
        labels << text(LanguageIds::k0762);
        values << dateOrDash(item->FND);
    }
    if (!isNullDate(item->LTD)) {
        labels << text(LanguageIds::k0763);
        values << dateOrDash(item->LTD);
    }
    labels << text(LanguageIds::k0732) << text(LanguageIds::k0733) << text(LanguageIds::k0756) << text(LanguageIds::k0757)
           << text(LanguageIds::k0759);
    values << wholeForm(f.buyInterestRate) << wholeForm(f.sellInterestRate) << QString::number(f.limitMinPips)
           << QString::number(f.stopMinPips) << marginForm(f.initialMargin, f);
    // The intraday and BTST rows appear only when non-zero. With neither, the overnight row
    // follows the initial margin row directly.
    if (f.intradayMargin != 0) {
        labels << text(LanguageIds::k0419);
        values << marginForm(f.intradayMargin, f);
    }
    if (f.btstMargin != 0) {
        labels << text(LanguageIds::k0420);
        values << marginForm(f.btstMargin, f);
    }
    labels << text(LanguageIds::k30808);
    values << marginForm(f.overNightMargin, f);
    replaceRows(labels, values);
}

void DetailWindowController::loadSymbolSpecificationDetails(const QString &code)
{
    const ItemDetailsPtr item = instrument(code);
    if (!item)
        return;
    // A null name or exchange is passed on as an empty string.
    replaceRows({text(LanguageIds::k0021), text(LanguageIds::k30809)},
                {item->Name.isNull() ? QString("") : item->Name,
                 item->exchangeName.isNull() ? QString("") : item->exchangeName});
}

void DetailWindowController::loadContractDetails(const QString &code)
{
    const ItemDetailsPtr item = instrument(code);
    if (!item)
        return;
    const GroupFigures f = groupFigures(*item);
    // Here ContractSize shows with two decimals, while the summary rounds it to a whole number.
    // The tick shown is priceTick, not the TickSize the summary uses.
    replaceRows({text(LanguageIds::k0023), text(LanguageIds::k0791), text(LanguageIds::k0750), text(LanguageIds::k0751),
                 text(LanguageIds::k0753), text(LanguageIds::k0754), text(LanguageIds::k0755), text(LanguageIds::k0756),
                 text(LanguageIds::k0757)},
                {QString::asprintf("%.2f", item->ContractSize), priceForm(item->priceTick, *item),
                 ItemDetails::getUnits(uint64_t(item->UnitId)), QString::number(item->DecimalPlaces),
                 shortDecimal(f.minOrderQty), shortDecimal(f.maxOrderQty), shortDecimal(f.orderQtyStep),
                 QString::number(f.limitMinPips), QString::number(f.stopMinPips)});
}

void DetailWindowController::loadMarginRequirementDetails(const QString &code)
{
    const ItemDetailsPtr item = instrument(code);
    if (!item)
        return;
    const GroupFigures f = groupFigures(*item);
    QStringList labels{text(LanguageIds::k0274), text(LanguageIds::k0759)};
    QStringList values{marginForm(f.initialMargin, f), marginForm(f.initialMargin, f)};
    // The optional intraday and BTST rows follow the same rule as in the summary: each is shown
    // only when non-zero.
    if (f.intradayMargin != 0) {
        labels << text(LanguageIds::k0419);
        values << marginForm(f.intradayMargin, f);
    }
    if (f.btstMargin != 0) {
        labels << text(LanguageIds::k0420);
        values << marginForm(f.btstMargin, f);
    }
    replaceRows(labels, values);
}

void DetailWindowController::loadDailyPriceLimitsDetails(const QString &code)
{
    const ItemDetailsPtr item = instrument(code);
    if (!item)
        return;
    // Both limits come from OrdersFacade and are shown at the instrument's decimal places.
    replaceRows({text(LanguageIds::k0760), text(LanguageIds::k0761)},
                {priceForm(OrdersFacade::fluctuationLimitUp(item.get()), *item),
                 priceForm(OrdersFacade::fluctuationLimitDown(item.get()), *item)});
}

void DetailWindowController::loadStorageDetails(const QString &code)
{
    const ItemDetailsPtr item = instrument(code);
    if (!item)
        return;
    const GroupFigures f = groupFigures(*item);
    // The buy and sell interest rates are rounded to whole numbers. They are 0 when no group
    // settings apply.
    replaceRows({text(LanguageIds::k0732), text(LanguageIds::k0733)},
                {wholeForm(f.buyInterestRate), wholeForm(f.sellInterestRate)});
}

void DetailWindowController::loadRelatedDatesDetails(const QString &code)
{
    const ItemDetailsPtr item = instrument(code);
    if (!item)
        return;
    // Both dates always get a row here, "-" for a null one. The summary instead drops a date that
    // equals the server's null time.
    replaceRows({text(LanguageIds::k0762), text(LanguageIds::k0763)}, {dateOrDash(item->FND), dateOrDash(item->LTD)});
}

// ---- Trading sessions ---------------------------------------------------------------------------

void DetailWindowController::loadMarketSessions(const QString &code)
{
    const ItemDetailsPtr item = instrument(code);
    MarketDataFacade &market = SessionFacade::shared().market();
    if (!item || !hasSession())
        return;
    // With the schedule held, the rows are built at once. A pending request timer is stopped only
    // when it is counting for this same market.
    if (market.hasMarketSessionSchedules(item->marketID)) {
        if (scheduleMarketSet_ && scheduleMarket_ == item->marketID)
            scheduleTimer_.stop();
        loadMarketSessionDetails(code);
        return;
    }
    // The rows stay as they are until the schedule is here. It is asked for only while the
    // host window is open, and only so often for one market.
    if (!scheduleRequestsEnabled_)
        return;
    // A different market starts a fresh count, because only one market is tracked at a time. Going
    // from market A to B and back to A resets the count each time.
    if (!scheduleMarketSet_ || scheduleMarket_ != item->marketID) {
        scheduleMarket_ = item->marketID;
        scheduleMarketSet_ = true;
        scheduleRequestsMade_ = 0;
    }
    // The code is remembered even when the limit has been reached, so it always names the
    // instrument asked for last.
    scheduleCode_ = code;
    // Once the limit is reached, the timer is not started again for this market. That changes only
    // when the market changes or setScheduleRequestsEnabled resets the count.
    if (scheduleRequestsMade_ >= kScheduleRequestLimit)
        return;
    scheduleTimer_.start();
}

// Counts the request only when it is for the tracked market, then asks the data server for that
// market's schedule. A request for any other market is sent but not counted.
void DetailWindowController::requestMarketSessionSchedule(const QString &code)
{
    const ItemDetailsPtr item = instrument(code);
    if (!item || !hasSession())
        return;
    if (scheduleMarketSet_ && scheduleMarket_ == item->marketID)
        ++scheduleRequestsMade_;
    SessionFacade::shared().market().requestMarketSessionSchedule(item->marketID);
}

void DetailWindowController::setScheduleRequestsEnabled(bool enabled)
{
    // Switching on and switching off both stop the timer, zero the count and forget the tracked
    // market. Each opening of the host window therefore starts with a fresh request budget.
    scheduleRequestsEnabled_ = enabled;
    scheduleTimer_.stop();
    scheduleRequestsMade_ = 0;
    scheduleMarketSet_ = false;
}

void DetailWindowController::loadMarketSessionDetails(const QString &code)
{
    const ItemDetailsPtr item = instrument(code);
    if (!item || !hasSession())
        return;
    // A map iterates its day ids in ascending order.
    const QMap<uint64_t, QStringList> week = SessionFacade::shared().market().marketSessionSchedules(item->marketID);
    QStringList labels, values;
    // Each day in the map becomes one row, with its session entries joined by newlines. A day
    // absent from the map gets no row, and an empty map hands empty lists to replaceRows.
    for (auto day = week.cbegin(); day != week.cend(); ++day) {
        labels.append(MarketDataFacade::dayName(day.key()));
        values.append(day.value().join(QChar(10)));
    }
    replaceRows(labels, values);
}
