/*
 * Builds, once each, the column tables that map both forms of the login data onto the session's
 * model records. Each entry gives a field's index in the delimited form (-1 where only the data
 * set carries it), its column name in the data-set form (null where only the delimited form
 * carries it), and either a plain converter or a custom setter. Where the forms write a value
 * differently, the member gets one entry per form. Each accessor keeps its columns in a
 * function-local static constexpr array and builds a static layout from it on the first call.
 * Callers therefore get a reference that lives as long as the program.
 */
#include "session/LoginDataLayouts.h"

#include "session/LoginDataCollections.h"
#include "support/Formatter.h"
#include "support/WireTimeText.h"

namespace {

// A data-set time: the text up to a '+' read as universal time, shown in the local time zone.
// Text of another shape gives no value.
QString dataSetDisplayDate(QStringView text)
{
    // Both patterns are built once, on the first call, as function-local statics. The source is
    // the data set's date-time shape with its offset; the destination is the program's display
    // pattern.
    static const QString source = QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZ");
    static const QString destination = QString::fromLatin1(DISPLAY_DATE_TIME_FORMAT);
    return Formatter::dateStringFromString(text.toString(), source, destination);
}

// A server time "yyyyMMddHHmmss" in the display form; the empty text and the server's null time
// give the empty text, anything that is not a real time gives none.
QString wireDisplayDate(QStringView text)
{
    // Only the delimited form's server times reach this, through the repeated-field entries in
    // item().
    return WireTimeText::toDisplayDateTime(text);
}

} // namespace

namespace LoginDataLayouts {

// The delimited form leaves columns 13 and 14 unmapped. systemCurrencyId comes only from that
// form's column 15, and OfflineMessageCount only from the data set.
const RecordLayout<UserInfo> &user()
{
    using L = RecordLayout<UserInfo>;
    using U = UserInfo;
    // For DdeEnabled, the delimited entry sets 1 for any text LenientText reads as true and 0 for
    // everything else, empty text included. The data-set entry takes the number as written.
    static constexpr L::Column columns[] = {
        L::field<&U::UserId>(0, u"userid"),
        L::field<&U::LastRefId>(1, u"lastrefid"),
        L::field<&U::NewRefId>(2, u"NewRefid"),
        // The delimited form writes a flag, the data-set form a number.
        L::custom(3, nullptr, [](U &u, QStringView text) { u.DdeEnabled = LenientText::boolValue(text) ? 1 : 0; }),
        L::field<&U::DdeEnabled>(-1, u"ddeenabled"),
        L::field<&U::UserEnabled>(4, u"userenabled"),
        L::field<&U::UserTypeId>(5, u"userTypeId"),
        L::field<&U::ForceLogoutRefId>(6, u"forceLogoutRefid"),
        L::field<&U::ForceLogoutLoadServerId>(7, u"forceLogoutLoadServerId"),
        L::field<&U::AppModeId>(8, u"appModeId"),
        L::field<&U::CanChangePassword>(9, u"canChangePassword"),
        L::field<&U::tradePubPort>(10, u"tradePubPort"),
        L::field<&U::marketdepthPort>(11, u"marketdepthPort"),
        L::field<&U::hdServerPort>(12, u"hdserverPort"),
        L::field<&U::systemCurrencyId>(15, nullptr),
        L::field<&U::OfflineMessageCount>(-1, u"OfflineMessageCount"),
    };
    // described<columns>() takes the array as a template argument, which needs an array with
    // static storage duration. The layout is built from it on the first call only.
    static const L layout = L::described<columns>();
    return layout;
}

// Instrument types carry just an id and a name, and both forms hold both.
const RecordLayout<ItemType> &itemType()
{
    using L = RecordLayout<ItemType>;
    static constexpr L::Column columns[] = {
        L::field<&ItemType::InstrumentTypeId>(0, u"InstrumentTypeId"),
        L::field<&ItemType::InstrumentTypeName>(1, u"InstrumentTypeName"),
    };
    static const L layout = L::described<columns>();
    return layout;
}

// The take-profit/stop-loss right (allowNewTpSl) follows the order flags in an order that
// differs between the forms: each loader sets it.
const RecordLayout<SessionSettings> &sessionSettings()
{
    using L = RecordLayout<SessionSettings>;
    using S = SessionSettings;
    // The id is read as a signed integer and then converted to unsigned, so a negative text keeps
    // its bit pattern rather than failing. Each of columns 2 to 4 writes one flag into two
    // members, so a single column sets both. The colour column's integer goes to
    // SessionColor::fromRgb. marketTradingStatus exists only in the delimited form, and that
    // form's column 14 is unmapped.
    static constexpr L::Column columns[] = {
        L::custom(0, u"SettingsId",
                  [](S &s, QStringView text) { s.settingsID = uint64_t(int64_t(LenientText::intValue(text))); }),
        L::field<&S::settingsName>(1, u"SettingsName"),
        L::custom(2, u"EnterLimitOrder",
                  [](S &s, QStringView text) { s.enterLimitOrder = s.allowNewContigent = LenientText::boolValue(text); }),
        L::custom(3, u"EnterMarketOrder",
                  [](S &s, QStringView text) { s.enterMarketOrder = s.allowNewMarket = LenientText::boolValue(text); }),
        L::custom(4, u"EditLimitOrder",
                  [](S &s, QStringView text) { s.editLimitOrder = s.allowEditContigent = LenientText::boolValue(text); }),
        L::field<&S::editMarketOrder>(5, u"EditMarketOrder"),
        L::field<&S::executeOrders>(6, u"ExecuteOrders"),
        L::field<&S::publishMarketData>(7, u"PublishMarketData"),
        L::field<&S::publishTradeData>(8, u"PublishTradeData"),
        L::field<&S::matchMMWithMMOrders>(9, u"MatchMMwithMMOrders"),
        L::field<&S::enterMarketMakerOrder>(10, u"EnterMarketMakerOrder"),
        L::field<&S::editMarketMakertOrder>(11, u"EditMarketMakertOrder"),
        L::custom(12, u"SessionColor",
                  [](S &s, QStringView text) { s.sessionColor = SessionColor::fromRgb(LenientText::intValue(text)); }),
        L::field<&S::useELP>(13, u"UseELP"),
        L::field<&S::marketTradingStatus>(15, nullptr),
    };
    static const L layout = L::described<columns>();
    return layout;
}

// The delimited form reads MonthCode and the three times through repeatedField; the data set reads
// the times per row with the local-zone converter. Many trailing columns (30 to 32 and 37 onward)
// exist only in the delimited form. Columns 34 to 36, 39 and 40 have no entry.
const RecordLayout<ItemDetails> &item()
{
    using L = RecordLayout<ItemDetails>;
    using I = ItemDetails;
    static constexpr L::Column columns[] = {
        L::field<&I::InstrumentId>(0, u"InstrumentId"),
        L::field<&I::Name>(1, u"Name"),
        L::field<&I::Code>(2, u"Code"),
        L::field<&I::CurrencyID>(3, u"CurrencyID"),
        L::field<&I::Enabled>(4, u"Enabled"),
        L::field<&I::InstrumentTypeId>(5, u"InstrumentTypeId"),
        L::field<&I::TickSize>(6, u"TickSize"),
        L::field<&I::Point>(7, u"Point"),
        L::field<&I::DecimalPlaces>(8, u"DecimalPlaces"),
        L::repeatedField<&I::MonthCode>(9, u"MonthCode"),
        L::field<&I::ContractSize>(10, u"ContractSize"),
        L::field<&I::UnitId>(11, u"UnitId"),
        L::custom(12, u"TradingStatusId",
                  [](I &i, QStringView text) {
                      // This must come first, because the next line derives the status from the
                      // member written here.
                      i.TradingStatusId = LenientText::intValue(text);
                      // Passes 0 as the second argument, where the margin mode and account trading
                      // status readers pass the member's current value.
                      i.instrumentTradingStatus = instrumentTradingStatusOf(i.TradingStatusId, 0);
                  }),
        L::field<&I::IsAvailableForWatchlist>(13, u"IsAvailableForWatchList"),
        L::field<&I::UnderlyingInstrumentId>(14, u"UnderlyingInstrumentId"),
        L::field<&I::MaxUpdateFrequency>(15, u"MaxUpdateFrequency"),
        L::field<&I::CutOffLimitPercentCP>(16, u"CutOffLimitPercentCP"),
        // The forms write their times in different shapes. Instruments of one contract month
        // share their server times; a data-set time depends on the local time zone, so each
        // is converted afresh.
        L::repeatedField<&I::FND, &wireDisplayDate>(17, nullptr),
        L::field<&I::FND, &dataSetDisplayDate>(-1, u"FND"),
        L::repeatedField<&I::LTD, &wireDisplayDate>(18, nullptr),
        L::field<&I::LTD, &dataSetDisplayDate>(-1, u"LTD"),
        L::field<&I::CircuitLimit>(19, u"CircuitLimit"),
        L::field<&I::PLCalcModeId>(20, u"PLCalcModeId"),
        L::field<&I::Bid>(21, u"Bid"),
        L::field<&I::Ask>(22, u"Ask"),
        L::field<&I::Last>(23, u"Last"),
        L::field<&I::High>(24, u"High"),
        L::field<&I::Low>(25, u"Low"),
        L::field<&I::DayOpen>(26, u"DayOpen"),
        L::field<&I::PrevClose>(27, u"PrevClose"),
        L::repeatedField<&I::UpdateTime, &wireDisplayDate>(28, nullptr),
        L::field<&I::UpdateTime, &dataSetDisplayDate>(-1, u"UpdateTime"),
        L::field<&I::CurrentTradeSessionSettingId>(29, u"CurrentTradeSessionSettingId"),
        L::field<&I::HedgeModeId>(30, nullptr),
        L::field<&I::MaxHoldingDays>(31, nullptr),
        L::field<&I::HighlightColor>(32, nullptr),
        L::field<&I::availableOrderTypes>(33, u"AvailableOrderTypes"),
        L::field<&I::isAvailableForTrading>(37, nullptr),
        L::field<&I::availableOrderSettings>(38, nullptr),
        L::field<&I::mostSignificantDigitLength>(41, nullptr),
        L::field<&I::leastSignificantDigitLength>(42, nullptr),
        L::field<&I::priceTick>(43, nullptr),
        L::field<&I::circuitLimitUp>(44, nullptr),
        L::field<&I::circuitLimitDown>(45, nullptr),
        L::field<&I::orderSettings2>(46, nullptr),
    };
    static const L layout = L::described<columns>();
    return layout;
}

// The delimited form's column 4 has no entry. The data-set names use that form's spelling, which
// differs in case from some members, as with WatchListItemLimit.
const RecordLayout<GroupDetails> &group()
{
    using L = RecordLayout<GroupDetails>;
    using G = GroupDetails;
    static constexpr L::Column columns[] = {
        L::field<&G::GroupId>(0, u"GroupId"),
        L::field<&G::Name>(1, u"Name"),
        L::field<&G::TradingEnabled>(2, u"TradingEnabled"),
        L::field<&G::CompanyId>(3, u"CompanyId"),
        L::field<&G::IsNewsEnabled>(5, u"IsNewsEnabled"),
        L::field<&G::IsMailEnabled>(6, u"IsMailEnabled"),
        L::field<&G::IsChatEnabled>(7, u"IsChatEnabled"),
        L::field<&G::IsEAEnabled>(8, u"IsEAEnabled"),
        L::field<&G::InstrumentLimit>(9, u"InstrumentLimit"),
        L::field<&G::WatchlistItemLimit>(10, u"WatchListItemLimit"),
        L::field<&G::MaxOrderQty>(11, u"MaxOrderQty"),
        L::field<&G::OrderQtyStep>(12, u"OrderQtyStep"),
        L::field<&G::IsTrailingStopEnabled>(13, u"IsTrailingStopEnabled"),
        L::field<&G::MarginCallLevel>(14, u"MarginCallLevel"),
        L::field<&G::StopOutLevel>(15, u"StopOutLevel"),
        L::field<&G::LeverageOnFProfit>(16, u"LeverageOnFProfit"),
        L::field<&G::RevLeverageOnFLoss>(17, u"RevLeverageOnFLoss"),
        L::field<&G::ReportHistoryDaysLimit>(18, u"ReportHistoryDaysLimit"),
        L::field<&G::SendMailReports>(19, u"SendMailReports"),
        L::field<&G::SendExecutionSMS>(20, u"SendExecutionSMS"),
        L::field<&G::CreditRating>(21, u"CreditRating"),
    };
    static const L layout = L::described<columns>();
    return layout;
}

// PLCalcModeId comes only from the data set. The delimited columns 23 to 25 are unmapped, and the
// last two fields come only from columns 26 and 27.
const RecordLayout<GroupInstruments> &groupInstruments()
{
    using L = RecordLayout<GroupInstruments>;
    using S = GroupInstruments;
    static constexpr L::Column columns[] = {
        L::field<&S::groupdetailsid>(0, u"groupdetailsid"),
        L::field<&S::GroupId>(1, u"groupid"),
        L::field<&S::InstrumentId>(2, u"InstrumentId"),
        L::field<&S::OrderQtyStep>(3, u"OrderQtyStep"),
        L::field<&S::MaxOrderQty>(4, u"MaxOrderQty"),
        L::field<&S::MinOrderQty>(5, u"MinOrderQty"),
        L::field<&S::SpreadBid>(6, u"SpreadBid"),
        L::field<&S::SpreadAsk>(7, u"SpreadAsk"),
        L::field<&S::SpreadTypeId>(8, u"SpreadTypeId"),
        L::field<&S::BuyInterestRate>(9, u"buyInterestRate"),
        L::field<&S::SellInterestRate>(10, u"sellInterestRate"),
        L::field<&S::LimitMinPips>(11, u"LimitMinPips"),
        L::field<&S::StopMinPips>(12, u"StopMinPips"),
        L::field<&S::AllowShortSelling>(13, u"AllowShortSelling"),
        L::field<&S::InitialMargin>(14, u"Initialmargin"),
        L::field<&S::LimitOrderMargin>(15, u"LimitOrderMargin"),
        L::field<&S::LiquidationMargin>(16, u"LiquidationMargin"),
        L::field<&S::IntradayOrderMargin>(17, u"IntradayOrderMargin"),
        L::field<&S::BTSTOrderMargin>(18, u"BTSTOrderMargin"),
        L::field<&S::OverNightMargin>(19, u"OverNightMargin"),
        L::field<&S::Commission>(20, u"Commission"),
        L::field<&S::AutoExecutionModeId>(21, u"AutoExecutionModeId"),
        L::custom(22, u"MarginCalcModeId",
                  [](S &s, QStringView text) {
                      // The id is stored first because the next line derives the mode from it.
                      s.MarginCalcModeId = LenientText::intValue(text);
                      // The mode's current value is passed alongside the id, unlike the 0 that the
                      // item and access-type readers pass.
                      s.margincalculationMode = marginCalculationModeOf(s.MarginCalcModeId, s.margincalculationMode);
                  }),
        L::field<&S::PLCalcModeId>(-1, u"PLCalcModeId"),
        L::field<&S::availableOrderSettings>(26, nullptr),
        L::field<&S::isAvailableForTrading>(27, nullptr),
    };
    static const L layout = L::described<columns>();
    return layout;
}

// BranchId exists only in the data set. The delimited form skips columns 3, 11, 21 and 25 to 27,
// and carries accountSettings (column 28) and the trailing settings only there.
const RecordLayout<AccountDetails> &account()
{
    using L = RecordLayout<AccountDetails>;
    using A = AccountDetails;
    static constexpr L::Column columns[] = {
        L::field<&A::AccountId>(0, u"AccountId"),
        L::field<&A::GroupId>(1, u"GroupId"),
        L::field<&A::tradeAccountType>(2, u"AccountTypeId"),
        L::field<&A::BranchId>(-1, u"BranchId"),
        L::field<&A::Balance>(4, u"Balance"),
        L::field<&A::UnrealisedPL>(5, u"UnrealisedPL"),
        L::field<&A::LeverageOnPositions>(6, u"LeverageOnPositions"),
        L::field<&A::CollateralSecurity>(7, u"CollateralSecurity"),
        L::field<&A::UsedMargin>(8, u"UsedMargin"),
        L::field<&A::Equity>(9, u"Equity"),
        L::field<&A::AvailableMargin>(10, u"AvailableMargin"),
        L::field<&A::HedgeModeId>(12, u"HedgeModeId"),
        L::field<&A::TradeRouteId>(13, u"TradeRouteId"),
        L::field<&A::AutoExecutionModeId>(14, u"AutoExecutionModeId"),
        L::field<&A::AccountName>(15, u"AccountName"),
        L::field<&A::AccountEnabled>(16, u"AccountEnabled"),
        L::field<&A::InstrumentLimit>(17, u"InstrumentLimit"),
        L::field<&A::WatchlistItemLimit>(18, u"WatchListItemLimit"),
        L::custom(19, u"AccountAccessTypeId",
                  [](A &a, QStringView text) {
                      // The raw id is kept, and accountaccessType is derived from it with 0 as the
                      // second argument.
                      a.AccountAccessTypeId = LenientText::intValue(text);
                      a.accountaccessType = accountAccessTypeOf(a.AccountAccessTypeId, 0);
                  }),
        L::custom(20, u"TradingStatusId",
                  [](A &a, QStringView text) {
                      // Here the current tradingStatus is passed, so the order of these two lines
                      // matters just as in the other derived fields.
                      a.TradingStatusId = LenientText::intValue(text);
                      a.tradingStatus = accountTradingStatusOf(a.TradingStatusId, a.tradingStatus);
                  }),
        L::field<&A::AccumulatingStorage>(22, u"AccumulatingStorage"),
        L::field<&A::primaryAccountHolderUserid>(23, nullptr),
        L::field<&A::availableOrderTypes>(24, u"AvailableOrderTypes"),
        L::custom(28, nullptr, [](A &a, QStringView text) { a.accountSettings = LenientText::intValue(text); }),
        L::field<&A::currencyID>(33, nullptr),
        L::field<&A::accountSettings2>(34, nullptr),
        L::field<&A::oneSideMargin>(35, nullptr),
    };
    static const L layout = L::described<columns>();
    return layout;
}

} // namespace LoginDataLayouts
