#include "session/DelimitedLoginDataLoader.h"

#include "protocol/WireRow.h"
#include "session/LoginDataLog.h"
#include "support/WireTimeText.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// Calls `readRow` for every non-empty row of a list section.
template <typename ReadRow>
void forEachRow(QStringView section, ReadRow readRow)
{
    WirePieces rows(section, DelimitedLoginDataLoader::MessageInnerTagSeperatorthr);
    QStringView row;
    while (rows.next(row)) {
        if (!row.isEmpty())
            readRow(WireRow(row));
    }
}

// The first row of a single-record section (the text up to the first row separator).
WireRow firstRow(QStringView section)
{
    const qsizetype end = section.indexOf(DelimitedLoginDataLoader::MessageInnerTagSeperatorthr);
    return WireRow(end < 0 ? section : section.first(end));
}

// A server time "yyyyMMddHHmmss" in the display form; the empty text and the server's null time
// give the empty text, anything that is not a real time gives none.
void readDate(const WireRow &row, int column, QString &field)
{
    if (row.has(column))
        field = WireTimeText::toDisplayDateTime(row.at(column));
}

} // namespace

void DelimitedLoginDataLoader::FillWireDetails(QStringView payload)
{
    if (payload.isNull())
        return;
    WirePieces sections(payload, MessageInnerTagSeperatorfou);
    QStringView section;
    for (int index = 0; sections.next(section); ++index)
        readSection(index, section);
    if (skippedRows_ > 0)
        qCWarning(lcLoginData) << "delimited login data:" << skippedRows_ << "rows could not be filed";
}

void DelimitedLoginDataLoader::readSection(int index, QStringView section)
{
    switch (index) {
    case 0: FillWireUserInfoDetails(section); break;
    case 1: FillWireProductInfoDetails(section); break;
    case 2: FillWireItemType(section); break;
    case 3: FillWireSessionSettingCollection(section); break;
    case 4: FillWireItemDetails(section); break;
    case 5: FillWireGroupDetails(section); break;
    case 6: FillWireGroupInstruments(section); break;
    case 8: FillWireAccountDetails(section); break;
    case 16: FillWireLoginInfoDetails(section); break;
    case 19: fillResourceDetails(section); break;
    case 20: fillCurrencyListDetails(section); break;
    case 21: fillTradeCurrencyDetails(section); break;
    default: break; // sections the session does not keep
    }
}

void DelimitedLoginDataLoader::FillWireUserInfoDetails(QStringView section)
{
    auto user = std::make_shared<UserInfo>();
    const WireRow row = firstRow(section);
    row.read(0, user->UserId);
    row.read(1, user->LastRefId);
    row.read(2, user->NewRefId);
    if (row.has(3))
        user->DdeEnabled = LenientText::boolValue(row.at(3)) ? 1 : 0;
    row.read(4, user->UserEnabled);
    row.read(5, user->UserTypeId);
    row.read(6, user->ForceLogoutRefId);
    row.read(7, user->ForceLogoutLoadServerId);
    row.read(8, user->AppModeId);
    row.read(9, user->CanChangePassword);
    row.read(10, user->tradePubPort);
    row.read(11, user->marketdepthPort);
    row.read(12, user->hdServerPort);
    row.read(15, user->systemCurrencyId);
    data_.userInfo = std::move(user);
}

void DelimitedLoginDataLoader::FillWireProductInfoDetails(QStringView section)
{
    const WireRow row = firstRow(section);
    if (row.has(0) && data_.userInfo)
        data_.userInfo->productID = uint64_t(int64_t(LenientText::intValue(row.at(0))));
}

void DelimitedLoginDataLoader::FillWireItemType(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto type = std::make_shared<ItemType>();
        row.read(0, type->InstrumentTypeId);
        row.read(1, type->InstrumentTypeName);
        data_.ItemTypeCollection.insert(QString::number(type->InstrumentTypeId), type);
    });
}

void DelimitedLoginDataLoader::FillWireSessionSettingCollection(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto settings = std::make_shared<SessionSettings>();
        SessionSettings &s = *settings;
        if (row.has(0))
            s.settingsID = uint64_t(int64_t(LenientText::intValue(row.at(0))));
        row.read(1, s.settingsName);
        // Each of the three order flags also sets its derived rights; allowNewTpSl ends with
        // the last of them that the row reaches.
        if (row.has(2))
            s.enterLimitOrder = s.allowNewContigent = s.allowNewTpSl = LenientText::boolValue(row.at(2));
        if (row.has(3))
            s.enterMarketOrder = s.allowNewMarket = s.allowNewTpSl = LenientText::boolValue(row.at(3));
        if (row.has(4))
            s.editLimitOrder = s.allowEditContigent = s.allowNewTpSl = LenientText::boolValue(row.at(4));
        row.read(5, s.editMarketOrder);
        row.read(6, s.executeOrders);
        row.read(7, s.publishMarketData);
        row.read(8, s.publishTradeData);
        row.read(9, s.matchMMWithMMOrders);
        row.read(10, s.enterMarketMakerOrder);
        row.read(11, s.editMarketMakertOrder);
        if (row.has(12))
            s.sessionColor = SessionColor::fromRgb(LenientText::intValue(row.at(12)));
        row.read(13, s.useELP);
        row.read(15, s.marketTradingStatus);
        data_.SessionSettingCollection.insert(QString::number(s.settingsID), settings);
    });
}

void DelimitedLoginDataLoader::FillWireItemDetails(QStringView section)
{
    data_.instrumentsRead = true;
    // Thousands of instruments share a handful of types: each type's name is looked up once.
    QHash<int32_t, QString> typeNames;
    forEachRow(section, [this, &typeNames](const WireRow &row) {
        if (!row.has(2)) {
            ++skippedRows_;
            return;
        }
        auto item = std::make_shared<ItemDetails>();
        ItemDetails &i = *item;
        row.read(0, i.InstrumentId);
        row.read(1, i.Name);
        row.read(2, i.Code);
        row.read(3, i.CurrencyID);
        row.read(4, i.Enabled);
        row.read(5, i.InstrumentTypeId);
        row.read(6, i.TickSize);
        row.read(7, i.Point);
        row.read(8, i.DecimalPlaces);
        row.read(9, i.MonthCode);
        row.read(10, i.ContractSize);
        row.read(11, i.UnitId);
        if (row.has(12)) {
            row.read(12, i.TradingStatusId);
            i.instrumentTradingStatus = instrumentTradingStatusOf(i.TradingStatusId, 0);
        }
        row.read(13, i.IsAvailableForWatchlist);
        row.read(14, i.UnderlyingInstrumentId);
        row.read(15, i.MaxUpdateFrequency);
        row.read(16, i.CutOffLimitPercentCP);
        readDate(row, 17, i.FND);
        readDate(row, 18, i.LTD);
        row.read(19, i.CircuitLimit);
        row.read(20, i.PLCalcModeId);
        row.read(21, i.Bid);
        row.read(22, i.Ask);
        row.read(23, i.Last);
        row.read(24, i.High);
        row.read(25, i.Low);
        row.read(26, i.DayOpen);
        row.read(27, i.PrevClose);
        readDate(row, 28, i.UpdateTime);
        row.read(29, i.CurrentTradeSessionSettingId);
        row.read(30, i.HedgeModeId);
        row.read(31, i.MaxHoldingDays);
        row.read(32, i.HighlightColor);
        row.read(33, i.availableOrderTypes);
        row.read(37, i.isAvailableForTrading);
        row.read(38, i.availableOrderSettings);
        row.read(41, i.mostSignificantDigitLength);
        row.read(42, i.leastSignificantDigitLength);
        if (row.has(43)) {
            row.read(43, i.priceTick);
            // An instrument without a tick size ticks in its last decimal place.
            if (i.TickSize == 0 && i.DecimalPlaces > 0)
                i.TickSize = 1.0 / std::pow(10.0, i.DecimalPlaces);
            if (i.priceTick == 0)
                i.priceTick = i.TickSize;
        }
        row.read(44, i.circuitLimitUp);
        row.read(45, i.circuitLimitDown);
        row.read(46, i.orderSettings2);
        auto typeName = typeNames.constFind(i.InstrumentTypeId);
        if (typeName == typeNames.constEnd())
            typeName = typeNames.insert(i.InstrumentTypeId, instrumentTypeName(data_, i.InstrumentTypeId));
        i.InstrumentTypeName = *typeName;
        addToSymbolTypes(data_, i);
        data_.ItemCollection.insert(i.Code, item);
    });
    linkCalculationItems();
}

// An instrument with a currency converts its P/L through the instrument whose InstrumentId is
// that currency; the first such instrument in code order wins, as a scan would find it.
void DelimitedLoginDataLoader::linkCalculationItems()
{
    QHash<int32_t, ItemDetailsPtr> byInstrumentId;
    byInstrumentId.reserve(data_.ItemCollection.size());
    for (const ItemDetailsPtr &item : std::as_const(data_.ItemCollection)) {
        if (!byInstrumentId.contains(item->InstrumentId))
            byInstrumentId.insert(item->InstrumentId, item);
    }
    for (const ItemDetailsPtr &item : std::as_const(data_.ItemCollection)) {
        if (item->CurrencyID > 0)
            item->CalculationItems = byInstrumentId.value(item->CurrencyID);
    }
}

void DelimitedLoginDataLoader::FillWireGroupDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto group = std::make_shared<GroupDetails>();
        GroupDetails &g = *group;
        row.read(0, g.GroupId);
        row.read(1, g.Name);
        row.read(2, g.TradingEnabled);
        row.read(3, g.CompanyId);
        row.read(5, g.IsNewsEnabled);
        row.read(6, g.IsMailEnabled);
        row.read(7, g.IsChatEnabled);
        row.read(8, g.IsEAEnabled);
        row.read(9, g.InstrumentLimit);
        row.read(10, g.WatchlistItemLimit);
        row.read(11, g.MaxOrderQty);
        row.read(12, g.OrderQtyStep);
        row.read(13, g.IsTrailingStopEnabled);
        row.read(14, g.MarginCallLevel);
        row.read(15, g.StopOutLevel);
        row.read(16, g.LeverageOnFProfit);
        row.read(17, g.RevLeverageOnFLoss);
        row.read(18, g.ReportHistoryDaysLimit);
        row.read(19, g.SendMailReports);
        row.read(20, g.SendExecutionSMS);
        row.read(21, g.CreditRating);
        data_.GroupDetailCollection.insert(QString::number(g.GroupId), group);
    });
}

void DelimitedLoginDataLoader::FillWireGroupInstruments(QStringView section)
{
    // The rows of one group usually stand together: the group is looked up once per run of them.
    GroupDetailsPtr group;
    // A group's settings are sized once for up to one per instrument instead of growing row by
    // row. A full row is far longer than 32 characters, so the sizes handed out stay within what
    // the section can fill, and a hostile section cannot make them outgrow its own size.
    qsizetype budget = section.size() / 32 + 1;
    const auto presize = [this, &budget](GroupDetails &g) {
        const qsizetype size = std::min(budget, data_.ItemCollection.size());
        g.GroupInstrumentCollection.reserve(size);
        budget -= size;
    };
    forEachRow(section, [this, &group, &presize](const WireRow &row) {
        auto settings = std::make_shared<GroupInstruments>();
        GroupInstruments &s = *settings;
        row.read(0, s.groupdetailsid);
        row.read(1, s.GroupId);
        row.read(2, s.InstrumentId);
        row.read(3, s.OrderQtyStep);
        row.read(4, s.MaxOrderQty);
        row.read(5, s.MinOrderQty);
        row.read(6, s.SpreadBid);
        row.read(7, s.SpreadAsk);
        row.read(8, s.SpreadTypeId);
        row.read(9, s.BuyInterestRate);
        row.read(10, s.SellInterestRate);
        row.read(11, s.LimitMinPips);
        row.read(12, s.StopMinPips);
        row.read(13, s.AllowShortSelling);
        row.read(14, s.InitialMargin);
        row.read(15, s.LimitOrderMargin);
        row.read(16, s.LiquidationMargin);
        row.read(17, s.IntradayOrderMargin);
        row.read(18, s.BTSTOrderMargin);
        row.read(19, s.OverNightMargin);
        row.read(20, s.Commission);
        row.read(21, s.AutoExecutionModeId);
        if (row.has(22)) {
            row.read(22, s.MarginCalcModeId);
            s.margincalculationMode = marginCalculationModeOf(s.MarginCalcModeId, 0);
        }
        row.read(26, s.availableOrderSettings);
        row.read(27, s.isAvailableForTrading);
        // Settings of a group the login data does not list have nowhere to go.
        if (!group || group->GroupId != s.GroupId) {
            group = data_.GroupDetailCollection.value(QString::number(s.GroupId));
            if (group && group->GroupInstrumentCollection.isEmpty())
                presize(*group);
        }
        if (group)
            group->GroupInstrumentCollection.insert(QString::number(s.InstrumentId), settings);
        else
            ++skippedRows_;
    });
}

void DelimitedLoginDataLoader::FillWireAccountDetails(QStringView section)
{
    data_.accountsRead = true;
    forEachRow(section, [this](const WireRow &row) {
        auto account = std::make_shared<AccountDetails>();
        AccountDetails &a = *account;
        row.read(0, a.AccountId);
        row.read(1, a.GroupId);
        row.read(2, a.tradeAccountType);
        row.read(4, a.Balance);
        row.read(5, a.UnrealisedPL);
        row.read(6, a.LeverageOnPositions);
        row.read(7, a.CollateralSecurity);
        row.read(8, a.UsedMargin);
        row.read(9, a.Equity);
        row.read(10, a.AvailableMargin);
        row.read(12, a.HedgeModeId);
        row.read(13, a.TradeRouteId);
        row.read(14, a.AutoExecutionModeId);
        row.read(15, a.AccountName);
        row.read(16, a.AccountEnabled);
        row.read(17, a.InstrumentLimit);
        row.read(18, a.WatchlistItemLimit);
        if (row.has(19)) {
            row.read(19, a.AccountAccessTypeId);
            a.accountaccessType = accountAccessTypeOf(a.AccountAccessTypeId, 0);
        }
        if (row.has(20)) {
            row.read(20, a.TradingStatusId);
            a.tradingStatus = accountTradingStatusOf(a.TradingStatusId, 0);
        }
        row.read(22, a.AccumulatingStorage);
        row.read(23, a.primaryAccountHolderUserid);
        row.read(24, a.availableOrderTypes);
        if (row.has(28))
            a.accountSettings = LenientText::intValue(row.at(28));
        row.read(33, a.currencyID);
        row.read(34, a.accountSettings2);
        row.read(35, a.oneSideMargin);
        data_.AccountDetailCollection.insert(QString::number(a.AccountId), account);
    });
}

void DelimitedLoginDataLoader::FillWireLoginInfoDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        if (!row.has(2)) {
            ++skippedRows_;
            return;
        }
        const int32_t code = LenientText::intValue(row.at(2));
        if (code <= 0 || !LoginInfoMessage::isEnumDefined(code))
            return; // a message the client has no use for
        auto message = std::make_shared<LoginInfoMessage>();
        row.read(0, message->DisplayMode);
        row.read(1, message->Message);
        message->ErrorCode = code;
        data_.loginInfoMessageCollection.insert(QString::number(code), message);
    });
}

void DelimitedLoginDataLoader::fillResourceDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        if (!row.has(3)) {
            ++skippedRows_;
            return;
        }
        auto resource = std::make_shared<ResourceDetails>();
        ResourceDetails &r = *resource;
        row.read(0, r.resourceId);
        row.read(1, r.caption);
        row.read(2, r.URL);
        row.read(3, r.iconResourceId);
        row.read(4, r.groupName);
        row.read(5, r.resourceType);
        row.read(6, r.productId);
        row.read(7, r.isNew);
        row.read(8, r.showFocus);
        row.read(9, r.enabled);
        row.read(10, r.extraData);
        data_.resourceCollection.insert(r.iconResourceId.isEmpty() ? r.caption : r.iconResourceId, resource);
    });
}

namespace {

void readCurrency(const WireRow &row, TradeCurrency &c)
{
    row.read(0, c.currencyID);
    row.read(1, c.currencyCode);
    row.read(2, c.instrumentID);
    row.read(3, c.bidRate);
    row.read(4, c.askRate);
    row.read(5, c.conversionMode);
}

} // namespace

void DelimitedLoginDataLoader::fillCurrencyListDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto currency = std::make_shared<CurrenyList>();
        readCurrency(row, *currency);
        data_.tradeCurrencyCollection.insert(QString::number(currency->currencyID), currency);
    });
}

void DelimitedLoginDataLoader::fillTradeCurrencyDetails(QStringView section)
{
    forEachRow(section, [this](const WireRow &row) {
        auto currency = std::make_shared<TradeCurrency>();
        readCurrency(row, *currency);
        row.read(6, currency->isDirect);
        row.read(7, currency->depositRate);
        data_.tradeCurrencyCollection.insert(QString::number(currency->currencyID), currency);
    });
    linkTradeCurrencies();
}

void DelimitedLoginDataLoader::linkTradeCurrencies()
{
    for (const AccountDetailsPtr &account : std::as_const(data_.AccountDetailCollection))
        account->tradeCurrency = data_.tradeCurrencyCollection.value(QString::number(account->currencyID));
}
