#include "session/DataSetLoginDataLoader.h"

#include "session/LoginDataLog.h"
#include "session/LoginDataSetNames.h"
#include "support/Formatter.h"
#include "support/LenientText.h"


namespace {

// One data-set row with typed, lenient readers that leave a field alone when the row has no
// such column.
class RowReader {
public:
    explicit RowReader(const DataSetRow &row) : row_(row) {}

    const QString *find(const QString &column) const
    {
        const auto it = row_.constFind(column);
        return it == row_.constEnd() ? nullptr : &it.value();
    }
    bool has(const QString &column) const { return find(column) != nullptr; }

    void read(const QString &column, int32_t &field) const
    {
        if (const QString *text = find(column))
            field = LenientText::intValue(*text);
    }
    void read(const QString &column, int64_t &field) const
    {
        if (const QString *text = find(column))
            field = LenientText::longLongValue(*text);
    }
    void read(const QString &column, double &field) const
    {
        if (const QString *text = find(column))
            field = LenientText::doubleValue(*text);
    }
    void read(const QString &column, bool &field) const
    {
        if (const QString *text = find(column))
            field = LenientText::boolValue(*text);
    }
    void read(const QString &column, QString &field) const
    {
        if (const QString *text = find(column))
            field = *text;
    }
    void readDate(const QString &column, QString &field) const;

private:
    const DataSetRow &row_;
};

// A data-set time: the text up to a '+' read as universal time, shown in the local time zone.
// Text of another shape gives no value.
QString displayDate(const QString &text)
{
    static const QString source = QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZZZ");
    static const QString destination = QString::fromLatin1(DISPLAY_DATE_TIME_FORMAT);
    return Formatter::dateStringFromString(text, source, destination);
}

void RowReader::readDate(const QString &column, QString &field) const
{
    if (const QString *text = find(column))
        field = displayDate(*text);
}

// The record filed under `key`, or a new one filed there first.
template <typename Record, typename Map>
std::shared_ptr<Record> recordFor(Map &collection, const QString &key)
{
    auto &slot = collection[key];
    if (!slot)
        slot = std::make_shared<Record>();
    return slot;
}

// The rows of a table in ascending row number.
template <typename Load>
void forEachRow(const DataSetTables &tables, const QString &name, Load load)
{
    const auto table = tables.constFind(name);
    if (table == tables.constEnd())
        return;
    for (qsizetype number = 0; number < table->size(); ++number) {
        const auto row = table->constFind(QString::number(number));
        if (row != table->constEnd())
            load(*row);
    }
}

} // namespace

void DataSetLoginDataLoader::FillTableDetails(const DataSetTables &tables)
{
    const auto firstRow = [&tables](const QString &name) -> const DataSetRow * {
        const auto table = tables.constFind(name);
        if (table == tables.constEnd())
            return nullptr;
        static const DataSetRow kNoRow;
        const auto row = table->constFind(QStringLiteral("0"));
        return row == table->constEnd() ? &kNoRow : &*row;
    };
    if (const DataSetRow *row = firstRow(TableName_userinfo))
        FillUserInfoDetails(*row);
    if (const DataSetRow *row = firstRow(TableName_productinfo))
        FillProductInfoDetails(*row);
    forEachRow(tables, TableName_accountdetails, [this](const DataSetRow &r) { FillAccountDetails(r); });
    forEachRow(tables, TableName_groupdetails, [this](const DataSetRow &r) { FillGroupDetails(r); });
    forEachRow(tables, TableName_itemtype, [this](const DataSetRow &r) { FillItemType(r); });
    forEachRow(tables, TableName_itemdetails, [this](const DataSetRow &r) { FillItemDetails(r); });
    forEachRow(tables, TableName_groupinstruments, [this](const DataSetRow &r) { FillGroupInstruments(r); });
    forEachRow(tables, TableName_sessionsetting, [this](const DataSetRow &r) { FillSessionSettingCollection(r); });
    // This form always loads the watchlist and applies the spreads, whatever tables it had.
    data_.instrumentsRead = true;
    data_.accountsRead = true;
    if (skippedRows_ > 0)
        qCWarning(lcLoginData) << "data-set login data:" << skippedRows_ << "rows could not be filed";
}

void DataSetLoginDataLoader::FillUserInfoDetails(const DataSetRow &columns)
{
    const RowReader row(columns);
    auto user = std::make_shared<UserInfo>();
    row.read(UserId_userinfo, user->UserId);
    row.read(LastRefId_userinfo, user->LastRefId);
    row.read(NewRefId_userinfo, user->NewRefId);
    row.read(DdeEnabled_userinfo, user->DdeEnabled);
    row.read(UserEnabled_userinfo, user->UserEnabled);
    row.read(UserTypeId_userinfo, user->UserTypeId);
    row.read(ForceLogoutRefId_userinfo, user->ForceLogoutRefId);
    row.read(ForceLogoutLoadServerId_userinfo, user->ForceLogoutLoadServerId);
    row.read(AppModeId_userinfo, user->AppModeId);
    row.read(CanChangePassword_userinfo, user->CanChangePassword);
    row.read(tradePubPort_userinfo, user->tradePubPort);
    row.read(marketdepthPort_userinfo, user->marketdepthPort);
    row.read(hdServerPort_userinfo, user->hdServerPort);
    row.read(OfflineMessageCount_userinfo, user->OfflineMessageCount);
    data_.userInfo = std::move(user);
}

// The product row is not kept, but its id is: resource requests carry it, as they do after a
// login in the delimited form.
void DataSetLoginDataLoader::FillProductInfoDetails(const DataSetRow &columns)
{
    const RowReader row(columns);
    int32_t productId = 0;
    row.read(ProductId_productinfo, productId);
    if (data_.userInfo && row.has(ProductId_productinfo))
        data_.userInfo->productID = uint64_t(int64_t(productId));
}

void DataSetLoginDataLoader::FillAccountDetails(const DataSetRow &columns)
{
    const RowReader row(columns);
    const QString *id = row.find(AccountId_accountdetails);
    if (!id) {
        ++skippedRows_;
        return;
    }
    const auto account = recordFor<AccountDetails>(data_.AccountDetailCollection,
                                                   QString::number(LenientText::intValue(*id)));
    AccountDetails &a = *account;
    row.read(AccountId_accountdetails, a.AccountId);
    row.read(AccountName_accountdetails, a.AccountName);
    row.read(AccountEnabled_accountdetails, a.AccountEnabled);
    row.read(tradeAccountType_accountdetails, a.tradeAccountType);
    row.read(GroupId_accountdetails, a.GroupId);
    row.read(BranchId_accountdetails, a.BranchId);
    row.read(Balance_accountdetails, a.Balance);
    row.read(UnrealisedPL_accountdetails, a.UnrealisedPL);
    row.read(UsedMargin_accountdetails, a.UsedMargin);
    row.read(AvailableMargin_accountdetails, a.AvailableMargin);
    row.read(Equity_accountdetails, a.Equity);
    row.read(CollateralSecurity_accountdetails, a.CollateralSecurity);
    row.read(LeverageOnPositions_accountdetails, a.LeverageOnPositions);
    row.read(AccumulatingStorage_accountdetails, a.AccumulatingStorage);
    row.read(HedgeModeId_accountdetails, a.HedgeModeId);
    row.read(InstrumentLimit_accountdetails, a.InstrumentLimit);
    row.read(WatchlistItemLimit_accountdetails, a.WatchlistItemLimit);
    row.read(AutoExecutionModeId_accountdetails, a.AutoExecutionModeId);
    row.read(TradeRouteId_accountdetails, a.TradeRouteId);
    row.read(availableOrderTypes_accountdetails, a.availableOrderTypes);
    if (row.has(AccountAccessTypeId_accountdetails)) {
        row.read(AccountAccessTypeId_accountdetails, a.AccountAccessTypeId);
        a.accountaccessType = accountAccessTypeOf(a.AccountAccessTypeId, 0);
    }
    if (row.has(TradingStatusId_accountdetails)) {
        row.read(TradingStatusId_accountdetails, a.TradingStatusId);
        a.tradingStatus = accountTradingStatusOf(a.TradingStatusId, a.tradingStatus);
    }
}

void DataSetLoginDataLoader::FillGroupDetails(const DataSetRow &columns)
{
    const RowReader row(columns);
    const QString *id = row.find(GroupId_groupdetails);
    if (!id) {
        ++skippedRows_;
        return;
    }
    const auto group = recordFor<GroupDetails>(data_.GroupDetailCollection,
                                               QString::number(LenientText::intValue(*id)));
    GroupDetails &g = *group;
    row.read(GroupId_groupdetails, g.GroupId);
    row.read(Name_groupdetails, g.Name);
    row.read(TradingEnabled_groupdetails, g.TradingEnabled);
    row.read(CompanyId_groupdetails, g.CompanyId);
    row.read(IsNewsEnabled_groupdetails, g.IsNewsEnabled);
    row.read(IsMailEnabled_groupdetails, g.IsMailEnabled);
    row.read(IsChatEnabled_groupdetails, g.IsChatEnabled);
    row.read(IsEAEnabled_groupdetails, g.IsEAEnabled);
    row.read(InstrumentLimit_groupdetails, g.InstrumentLimit);
    row.read(WatchlistItemLimit_groupdetails, g.WatchlistItemLimit);
    row.read(MaxOrderQty_groupdetails, g.MaxOrderQty);
    row.read(OrderQtyStep_groupdetails, g.OrderQtyStep);
    row.read(IsTrailingStopEnabled_groupdetails, g.IsTrailingStopEnabled);
    row.read(MarginCallLevel_groupdetails, g.MarginCallLevel);
    row.read(StopOutLevel_groupdetails, g.StopOutLevel);
    row.read(LeverageOnFProfit_groupdetails, g.LeverageOnFProfit);
    row.read(RevLeverageOnFLoss_groupdetails, g.RevLeverageOnFLoss);
    row.read(ReportHistoryDaysLimit_groupdetails, g.ReportHistoryDaysLimit);
    row.read(SendMailReports_groupdetails, g.SendMailReports);
    row.read(SendExecutionSMS_groupdetails, g.SendExecutionSMS);
    row.read(CreditRating_groupdetails, g.CreditRating);
}

void DataSetLoginDataLoader::FillItemType(const DataSetRow &columns)
{
    const RowReader row(columns);
    const QString *id = row.find(InstrumentTypeId_itemtype);
    if (!id) {
        ++skippedRows_;
        return;
    }
    const auto type = recordFor<ItemType>(data_.ItemTypeCollection,
                                          QString::number(LenientText::intValue(*id)));
    row.read(InstrumentTypeId_itemtype, type->InstrumentTypeId);
    row.read(InstrumentTypeName_itemtype, type->InstrumentTypeName);
}

void DataSetLoginDataLoader::FillItemDetails(const DataSetRow &columns)
{
    const RowReader row(columns);
    const QString *code = row.find(Code_itemdetails);
    if (!code) {
        ++skippedRows_;
        return;
    }
    const auto item = recordFor<ItemDetails>(data_.ItemCollection, *code);
    ItemDetails &i = *item;
    row.read(Code_itemdetails, i.Code);
    row.read(InstrumentId_itemdetails, i.InstrumentId);
    row.read(Name_itemdetails, i.Name);
    row.read(CurrencyID_itemdetails, i.CurrencyID);
    row.read(Enabled_itemdetails, i.Enabled);
    row.read(InstrumentTypeId_itemdetails, i.InstrumentTypeId);
    row.read(TickSize_itemdetails, i.TickSize);
    row.read(Point_itemdetails, i.Point);
    row.read(DecimalPlaces_itemdetails, i.DecimalPlaces);
    row.read(MonthCode_itemdetails, i.MonthCode);
    row.read(ContractSize_itemdetails, i.ContractSize);
    row.read(UnitId_itemdetails, i.UnitId);
    if (row.has(TradingStatusId_itemdetails)) {
        row.read(TradingStatusId_itemdetails, i.TradingStatusId);
        i.instrumentTradingStatus = instrumentTradingStatusOf(i.TradingStatusId, 0);
    }
    row.read(IsAvailableForWatchlist_itemdetails, i.IsAvailableForWatchlist);
    row.read(UnderlyingInstrumentId_itemdetails, i.UnderlyingInstrumentId);
    row.read(MaxUpdateFrequency_itemdetails, i.MaxUpdateFrequency);
    row.read(CutOffLimitPercentCP_itemdetails, i.CutOffLimitPercentCP);
    row.readDate(FND_itemdetails, i.FND);
    row.readDate(LTD_itemdetails, i.LTD);
    row.read(CircuitLimit_itemdetails, i.CircuitLimit);
    row.read(PLCalcModeId_itemdetails, i.PLCalcModeId);
    row.read(Bid_itemdetails, i.Bid);
    row.read(Ask_itemdetails, i.Ask);
    row.read(Last_itemdetails, i.Last);
    row.read(High_itemdetails, i.High);
    row.read(Low_itemdetails, i.Low);
    row.read(DayOpen_itemdetails, i.DayOpen);
    row.read(PrevClose_itemdetails, i.PrevClose);
    row.readDate(UpdateTime_itemdetails, i.UpdateTime);
    row.read(CurrentTradeSessionSettingId_itemdetails, i.CurrentTradeSessionSettingId);
    row.read(availableOrderTypes_itemdetails, i.availableOrderTypes);
    i.InstrumentTypeName = instrumentTypeName(data_, i.InstrumentTypeId);
    addToSymbolTypes(data_, i);
    // This form carries no conversion instrument: one with a currency converts through itself.
    if (i.CurrencyID > 0)
        i.CalculationItems = item;
}

void DataSetLoginDataLoader::FillGroupInstruments(const DataSetRow &columns)
{
    const RowReader row(columns);
    const QString *groupId = row.find(GroupId_groupinstruments);
    const QString *instrumentId = row.find(InstrumentId_groupinstruments);
    const GroupDetailsPtr group = groupId
        ? data_.GroupDetailCollection.value(QString::number(LenientText::intValue(*groupId)))
        : nullptr;
    if (!group || !instrumentId) {
        ++skippedRows_;
        return;
    }
    const auto settings = recordFor<GroupInstruments>(
        group->GroupInstrumentCollection, QString::number(LenientText::intValue(*instrumentId)));
    GroupInstruments &s = *settings;
    row.read(GroupId_groupinstruments, s.GroupId);
    row.read(groupdetailsid_groupinstruments, s.groupdetailsid);
    row.read(InstrumentId_groupinstruments, s.InstrumentId);
    row.read(AllowShortSelling_groupinstruments, s.AllowShortSelling);
    row.read(AutoExecutionModeId_groupinstruments, s.AutoExecutionModeId);
    row.read(BTSTOrderMargin_groupinstruments, s.BTSTOrderMargin);
    row.read(Commission_groupinstruments, s.Commission);
    row.read(InitialMargin_groupinstruments, s.InitialMargin);
    row.read(IntradayOrderMargin_groupinstruments, s.IntradayOrderMargin);
    row.read(LimitMinPips_groupinstruments, s.LimitMinPips);
    row.read(LimitOrderMargin_groupinstruments, s.LimitOrderMargin);
    row.read(LiquidationMargin_groupinstruments, s.LiquidationMargin);
    if (row.has(MarginCalcModeId_groupinstruments)) {
        row.read(MarginCalcModeId_groupinstruments, s.MarginCalcModeId);
        s.margincalculationMode = marginCalculationModeOf(s.MarginCalcModeId, s.margincalculationMode);
    }
    row.read(MaxOrderQty_groupinstruments, s.MaxOrderQty);
    row.read(MinOrderQty_groupinstruments, s.MinOrderQty);
    row.read(OrderQtyStep_groupinstruments, s.OrderQtyStep);
    row.read(OverNightMargin_groupinstruments, s.OverNightMargin);
    row.read(PLCalcModeId_groupinstruments, s.PLCalcModeId);
    row.read(SpreadAsk_groupinstruments, s.SpreadAsk);
    row.read(SpreadBid_groupinstruments, s.SpreadBid);
    row.read(SpreadTypeId_groupinstruments, s.SpreadTypeId);
    row.read(StopMinPips_groupinstruments, s.StopMinPips);
    row.read(BuyInterestRate_groupinstruments, s.BuyInterestRate);
    row.read(SellInterestRate_groupinstruments, s.SellInterestRate);
}

void DataSetLoginDataLoader::FillSessionSettingCollection(const DataSetRow &columns)
{
    const RowReader row(columns);
    const QString *id = row.find(settingsID_sessionsetting);
    if (!id) {
        ++skippedRows_;
        return;
    }
    const uint64_t settingsID = uint64_t(int64_t(LenientText::intValue(*id)));
    const auto settings = recordFor<SessionSettings>(data_.SessionSettingCollection,
                                                     QString::number(settingsID));
    SessionSettings &s = *settings;
    s.settingsID = settingsID;
    row.read(settingsName_sessionsetting, s.settingsName);
    if (row.has(editLimitOrder_sessionsetting)) {
        row.read(editLimitOrder_sessionsetting, s.editLimitOrder);
        s.allowEditContigent = s.editLimitOrder;
    }
    row.read(editMarketMakertOrder_sessionsetting, s.editMarketMakertOrder);
    row.read(editMarketOrder_sessionsetting, s.editMarketOrder);
    if (row.has(enterLimitOrder_sessionsetting)) {
        row.read(enterLimitOrder_sessionsetting, s.enterLimitOrder);
        s.allowNewContigent = s.enterLimitOrder;
    }
    row.read(enterMarketMakerOrder_sessionsetting, s.enterMarketMakerOrder);
    if (row.has(enterMarketOrder_sessionsetting)) {
        row.read(enterMarketOrder_sessionsetting, s.enterMarketOrder);
        s.allowNewMarket = s.enterMarketOrder;
    }
    // The take-profit/stop-loss right follows the first of these flags the row carries.
    if (row.has(enterMarketOrder_sessionsetting))
        s.allowNewTpSl = s.enterMarketOrder;
    else if (row.has(enterLimitOrder_sessionsetting))
        s.allowNewTpSl = s.enterLimitOrder;
    else if (row.has(editLimitOrder_sessionsetting))
        s.allowNewTpSl = s.editLimitOrder;
    row.read(executeOrders_sessionsetting, s.executeOrders);
    row.read(matchMMWithMMOrders_sessionsetting, s.matchMMWithMMOrders);
    row.read(publishMarketData_sessionsetting, s.publishMarketData);
    row.read(publishTradeData_sessionsetting, s.publishTradeData);
    if (const QString *color = row.find(sessionColor_sessionsetting))
        s.sessionColor = SessionColor::fromRgb(LenientText::intValue(*color));
    row.read(useELP_sessionsetting, s.useELP);
}
