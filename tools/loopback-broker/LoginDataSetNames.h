/*
 * Holds one compile-time text per table and per column of the login data set, named Kind_table so
 * that the same column text can appear under several tables with its own constant. Because the
 * constants are inline, each one is a single object shared by every translation unit that includes
 * the header.
 */
#pragma once
// The table and column names the loopback broker writes into the login data's data-set form,
// exactly as the server writes them (case included). Columns are named after the field they
// fill and their table. The terminal's loaders spell these names on their own, so a name that
// differs between the two fails a test.
#include <QString>


// The tables are named by number alone; the numbering skips 3 and 9, which no constant here names.
inline const QString TableName_userinfo = QStringLiteral("Table1");
inline const QString TableName_productinfo = QStringLiteral("Table2");
inline const QString TableName_accountdetails = QStringLiteral("Table4");
inline const QString TableName_itemtype = QStringLiteral("Table5");
inline const QString TableName_itemdetails = QStringLiteral("Table6");
inline const QString TableName_groupinstruments = QStringLiteral("Table7");
inline const QString TableName_groupdetails = QStringLiteral("Table8");
inline const QString TableName_sessionsetting = QStringLiteral("Table10");

// The userinfo column texts mix their casing: most are all lowercase, some camelCase, and NewRefid
// and OfflineMessageCount start with a capital, so each must be copied exactly as written.
inline const QString UserId_userinfo = QStringLiteral("userid");
inline const QString LastRefId_userinfo = QStringLiteral("lastrefid");
// NewRefid ends in a lowercase "id", and unlike lastrefid the rest of it is not lowercase.
inline const QString NewRefId_userinfo = QStringLiteral("NewRefid");
inline const QString DdeEnabled_userinfo = QStringLiteral("ddeenabled");
inline const QString UserEnabled_userinfo = QStringLiteral("userenabled");
inline const QString UserTypeId_userinfo = QStringLiteral("userTypeId");
inline const QString ForceLogoutRefId_userinfo = QStringLiteral("forceLogoutRefid");
inline const QString ForceLogoutLoadServerId_userinfo = QStringLiteral("forceLogoutLoadServerId");
inline const QString AppModeId_userinfo = QStringLiteral("appModeId");
inline const QString CanChangePassword_userinfo = QStringLiteral("canChangePassword");
// The three port columns start lowercase; hdserverPort's text has a lowercase s where its constant
// has a capital.
inline const QString tradePubPort_userinfo = QStringLiteral("tradePubPort");
inline const QString marketdepthPort_userinfo = QStringLiteral("marketdepthPort");
inline const QString hdServerPort_userinfo = QStringLiteral("hdserverPort");
inline const QString OfflineMessageCount_userinfo = QStringLiteral("OfflineMessageCount");

// productId and productName start lowercase, while LatestBuild and LatestSupportedBuild start with
// a capital.
inline const QString ProductId_productinfo = QStringLiteral("productId");
inline const QString ProductName_productinfo = QStringLiteral("productName");
inline const QString LatestBuild_productinfo = QStringLiteral("LatestBuild");
inline const QString LatestSupportedBuild_productinfo = QStringLiteral("LatestSupportedBuild");

// Every accountdetails text is PascalCase, including those whose constants start lowercase.
inline const QString AccountId_accountdetails = QStringLiteral("AccountId");
inline const QString AccountName_accountdetails = QStringLiteral("AccountName");
inline const QString AccountEnabled_accountdetails = QStringLiteral("AccountEnabled");
// The constant is named tradeAccountType, but the column it writes is AccountTypeId.
inline const QString tradeAccountType_accountdetails = QStringLiteral("AccountTypeId");
inline const QString GroupId_accountdetails = QStringLiteral("GroupId");
inline const QString BranchId_accountdetails = QStringLiteral("BranchId");
inline const QString Balance_accountdetails = QStringLiteral("Balance");
inline const QString UnrealisedPL_accountdetails = QStringLiteral("UnrealisedPL");
inline const QString UsedMargin_accountdetails = QStringLiteral("UsedMargin");
inline const QString AvailableMargin_accountdetails = QStringLiteral("AvailableMargin");
inline const QString Equity_accountdetails = QStringLiteral("Equity");
inline const QString CollateralSecurity_accountdetails = QStringLiteral("CollateralSecurity");
inline const QString LeverageOnPositions_accountdetails = QStringLiteral("LeverageOnPositions");
inline const QString AccumulatingStorage_accountdetails = QStringLiteral("AccumulatingStorage");
inline const QString HedgeModeId_accountdetails = QStringLiteral("HedgeModeId");
inline const QString InstrumentLimit_accountdetails = QStringLiteral("InstrumentLimit");
// The text capitalises the L of WatchListItemLimit although the constant spells Watchlist;
// groupdetails uses the same text.
inline const QString WatchlistItemLimit_accountdetails = QStringLiteral("WatchListItemLimit");
inline const QString AutoExecutionModeId_accountdetails = QStringLiteral("AutoExecutionModeId");
inline const QString TradeRouteId_accountdetails = QStringLiteral("TradeRouteId");
// The same text appears again under itemdetails; each table has its own constant, so changing one
// leaves the other as it is.
inline const QString availableOrderTypes_accountdetails = QStringLiteral("AvailableOrderTypes");
inline const QString AccountAccessTypeId_accountdetails = QStringLiteral("AccountAccessTypeId");
// TradingStatusId is also an itemdetails column, again with a separate constant.
inline const QString TradingStatusId_accountdetails = QStringLiteral("TradingStatusId");

inline const QString InstrumentTypeId_itemtype = QStringLiteral("InstrumentTypeId");
inline const QString InstrumentTypeName_itemtype = QStringLiteral("InstrumentTypeName");

// The itemdetails texts are PascalCase apart from the all-capital FND and LTD; CurrencyID ends in
// a capital D, unlike the Id of the other columns.
inline const QString Code_itemdetails = QStringLiteral("Code");
inline const QString InstrumentId_itemdetails = QStringLiteral("InstrumentId");
inline const QString Name_itemdetails = QStringLiteral("Name");
inline const QString CurrencyID_itemdetails = QStringLiteral("CurrencyID");
inline const QString Enabled_itemdetails = QStringLiteral("Enabled");
inline const QString InstrumentTypeId_itemdetails = QStringLiteral("InstrumentTypeId");
inline const QString TickSize_itemdetails = QStringLiteral("TickSize");
inline const QString Point_itemdetails = QStringLiteral("Point");
inline const QString DecimalPlaces_itemdetails = QStringLiteral("DecimalPlaces");
inline const QString MonthCode_itemdetails = QStringLiteral("MonthCode");
inline const QString ContractSize_itemdetails = QStringLiteral("ContractSize");
inline const QString UnitId_itemdetails = QStringLiteral("UnitId");
inline const QString TradingStatusId_itemdetails = QStringLiteral("TradingStatusId");
// The text capitalises the L of WatchList while the constant does not.
inline const QString IsAvailableForWatchlist_itemdetails = QStringLiteral("IsAvailableForWatchList");
inline const QString UnderlyingInstrumentId_itemdetails = QStringLiteral("UnderlyingInstrumentId");
inline const QString MaxUpdateFrequency_itemdetails = QStringLiteral("MaxUpdateFrequency");
inline const QString CutOffLimitPercentCP_itemdetails = QStringLiteral("CutOffLimitPercentCP");
inline const QString FND_itemdetails = QStringLiteral("FND");
inline const QString LTD_itemdetails = QStringLiteral("LTD");
inline const QString CircuitLimit_itemdetails = QStringLiteral("CircuitLimit");
inline const QString PLCalcModeId_itemdetails = QStringLiteral("PLCalcModeId");
inline const QString Bid_itemdetails = QStringLiteral("Bid");
inline const QString Ask_itemdetails = QStringLiteral("Ask");
inline const QString Last_itemdetails = QStringLiteral("Last");
inline const QString High_itemdetails = QStringLiteral("High");
inline const QString Low_itemdetails = QStringLiteral("Low");
inline const QString DayOpen_itemdetails = QStringLiteral("DayOpen");
inline const QString PrevClose_itemdetails = QStringLiteral("PrevClose");
inline const QString UpdateTime_itemdetails = QStringLiteral("UpdateTime");
inline const QString CurrentTradeSessionSettingId_itemdetails = QStringLiteral("CurrentTradeSessionSettingId");
inline const QString availableOrderTypes_itemdetails = QStringLiteral("AvailableOrderTypes");

// groupid and groupdetailsid are all lowercase here, while accountdetails and groupdetails spell
// GroupId; the texts differ in case and are not interchangeable.
inline const QString GroupId_groupinstruments = QStringLiteral("groupid");
inline const QString groupdetailsid_groupinstruments = QStringLiteral("groupdetailsid");
// InstrumentId is the same text as the itemdetails column of that name.
inline const QString InstrumentId_groupinstruments = QStringLiteral("InstrumentId");
inline const QString AllowShortSelling_groupinstruments = QStringLiteral("AllowShortSelling");
inline const QString AutoExecutionModeId_groupinstruments = QStringLiteral("AutoExecutionModeId");
inline const QString BTSTOrderMargin_groupinstruments = QStringLiteral("BTSTOrderMargin");
inline const QString Commission_groupinstruments = QStringLiteral("Commission");
// Initialmargin keeps a lowercase m, unlike the other margin columns of this table such as
// LiquidationMargin.
inline const QString InitialMargin_groupinstruments = QStringLiteral("Initialmargin");
inline const QString IntradayOrderMargin_groupinstruments = QStringLiteral("IntradayOrderMargin");
inline const QString LimitMinPips_groupinstruments = QStringLiteral("LimitMinPips");
inline const QString LimitOrderMargin_groupinstruments = QStringLiteral("LimitOrderMargin");
inline const QString LiquidationMargin_groupinstruments = QStringLiteral("LiquidationMargin");
inline const QString MarginCalcModeId_groupinstruments = QStringLiteral("MarginCalcModeId");
inline const QString MaxOrderQty_groupinstruments = QStringLiteral("MaxOrderQty");
inline const QString MinOrderQty_groupinstruments = QStringLiteral("MinOrderQty");
inline const QString OrderQtyStep_groupinstruments = QStringLiteral("OrderQtyStep");
// OverNightMargin capitalises Night.
inline const QString OverNightMargin_groupinstruments = QStringLiteral("OverNightMargin");
inline const QString PLCalcModeId_groupinstruments = QStringLiteral("PLCalcModeId");
inline const QString SpreadAsk_groupinstruments = QStringLiteral("SpreadAsk");
inline const QString SpreadBid_groupinstruments = QStringLiteral("SpreadBid");
inline const QString SpreadTypeId_groupinstruments = QStringLiteral("SpreadTypeId");
inline const QString StopMinPips_groupinstruments = QStringLiteral("StopMinPips");
// The two interest-rate columns start lowercase, unlike every other text in this table.
inline const QString BuyInterestRate_groupinstruments = QStringLiteral("buyInterestRate");
inline const QString SellInterestRate_groupinstruments = QStringLiteral("sellInterestRate");

// GroupId here is PascalCase, the same text as in accountdetails.
inline const QString GroupId_groupdetails = QStringLiteral("GroupId");
inline const QString Name_groupdetails = QStringLiteral("Name");
inline const QString TradingEnabled_groupdetails = QStringLiteral("TradingEnabled");
inline const QString CompanyId_groupdetails = QStringLiteral("CompanyId");
inline const QString IsNewsEnabled_groupdetails = QStringLiteral("IsNewsEnabled");
inline const QString IsMailEnabled_groupdetails = QStringLiteral("IsMailEnabled");
inline const QString IsChatEnabled_groupdetails = QStringLiteral("IsChatEnabled");
inline const QString IsEAEnabled_groupdetails = QStringLiteral("IsEAEnabled");
// InstrumentLimit shares its text with accountdetails.
inline const QString InstrumentLimit_groupdetails = QStringLiteral("InstrumentLimit");
// The capital L of WatchListItemLimit matches the accountdetails text.
inline const QString WatchlistItemLimit_groupdetails = QStringLiteral("WatchListItemLimit");
// MaxOrderQty and OrderQtyStep share their texts with groupinstruments.
inline const QString MaxOrderQty_groupdetails = QStringLiteral("MaxOrderQty");
inline const QString OrderQtyStep_groupdetails = QStringLiteral("OrderQtyStep");
inline const QString IsTrailingStopEnabled_groupdetails = QStringLiteral("IsTrailingStopEnabled");
inline const QString MarginCallLevel_groupdetails = QStringLiteral("MarginCallLevel");
inline const QString StopOutLevel_groupdetails = QStringLiteral("StopOutLevel");
inline const QString LeverageOnFProfit_groupdetails = QStringLiteral("LeverageOnFProfit");
inline const QString RevLeverageOnFLoss_groupdetails = QStringLiteral("RevLeverageOnFLoss");
inline const QString ReportHistoryDaysLimit_groupdetails = QStringLiteral("ReportHistoryDaysLimit");
inline const QString SendMailReports_groupdetails = QStringLiteral("SendMailReports");
inline const QString SendExecutionSMS_groupdetails = QStringLiteral("SendExecutionSMS");
inline const QString CreditRating_groupdetails = QStringLiteral("CreditRating");

// These constants start lowercase but every text is PascalCase; settingsID's text is SettingsId,
// with a lowercase d.
inline const QString settingsID_sessionsetting = QStringLiteral("SettingsId");
inline const QString settingsName_sessionsetting = QStringLiteral("SettingsName");
inline const QString editLimitOrder_sessionsetting = QStringLiteral("EditLimitOrder");
// The text carries a t after Maker that EnterMarketMakerOrder does not have; it is matched letter
// for letter as written.
inline const QString editMarketMakertOrder_sessionsetting = QStringLiteral("EditMarketMakertOrder");
inline const QString editMarketOrder_sessionsetting = QStringLiteral("EditMarketOrder");
inline const QString enterLimitOrder_sessionsetting = QStringLiteral("EnterLimitOrder");
inline const QString enterMarketMakerOrder_sessionsetting = QStringLiteral("EnterMarketMakerOrder");
inline const QString enterMarketOrder_sessionsetting = QStringLiteral("EnterMarketOrder");
inline const QString executeOrders_sessionsetting = QStringLiteral("ExecuteOrders");
// MatchMMwithMMOrders keeps the word "with" in lowercase.
inline const QString matchMMWithMMOrders_sessionsetting = QStringLiteral("MatchMMwithMMOrders");
inline const QString publishMarketData_sessionsetting = QStringLiteral("PublishMarketData");
inline const QString publishTradeData_sessionsetting = QStringLiteral("PublishTradeData");
inline const QString sessionColor_sessionsetting = QStringLiteral("SessionColor");
inline const QString useELP_sessionsetting = QStringLiteral("UseELP");
