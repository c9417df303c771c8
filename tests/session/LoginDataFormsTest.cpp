// The broker's sample login data, loaded in both forms: the two loads must give the same
// collections for everything both forms carry, and each form its own documented differences.
#include "SampleLoginData.h"
#include "session/DataSetLoginDataLoader.h"
#include "session/DelimitedLoginDataLoader.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <zlib.h>

namespace {

// Builds a fresh collection set from delimited text. A rejected row fails the calling test through
// the EXPECT but the data is still returned, so the comparison can continue and show what differs.
LoginDataCollections loadDelimited(const QString &text)
{
    LoginDataCollections data;
    DelimitedLoginDataLoader loader(data);
    loader.FillWireDetails(text);
    EXPECT_EQ(loader.skippedRows(), 0);
    return data;
}

// If DataSetReader cannot parse the text, the EXPECT records the failure and an empty
// DataSetTables is loaded instead. The test then goes on with empty collections rather than
// reading an empty optional.
LoginDataCollections loadDataSet(const QString &text)
{
    LoginDataCollections data;
    const auto tables = DataSetReader::read(text);
    EXPECT_TRUE(tables.has_value());
    DataSetLoginDataLoader loader(data);
    loader.FillTableDetails(tables.value_or(DataSetTables{}));
    EXPECT_EQ(loader.skippedRows(), 0);
    return data;
}

// Field texts of what both forms carry, one line per record, in key order.
class Dump {
public:
    // Appends " name=value" and returns *this, so calls chain and text() yields the whole line.
    // For example, Dump()("id", 3)("name", "GOLD").text() gives " id=3 name=GOLD".
    Dump &operator()(const char *name, const QString &v) { line_ += QStringLiteral(" %1=%2").arg(name, v); return *this; }
    // Seventeen significant digits print enough to tell apart doubles that differ only in their
    // last bits. For example, 71.3 prints as 71.299999999999997, so two loads that round a price
    // differently give different lines.
    Dump &operator()(const char *name, double v) { return (*this)(name, QString::number(v, 'g', 17)); }
    Dump &operator()(const char *name, int64_t v) { return (*this)(name, QString::number(v)); }
    Dump &operator()(const char *name, int32_t v) { return (*this)(name, QString::number(v)); }
    Dump &operator()(const char *name, uint64_t v) { return (*this)(name, QString::number(v)); }
    // A bool prints as 0 or 1, not as true or false.
    Dump &operator()(const char *name, bool v) { return (*this)(name, QString::number(int(v))); }
    // A present colour prints as its four channels joined by commas, and an absent one prints as
    // "none". A missing colour and a colour with all channels zero therefore dump differently.
    Dump &operator()(const char *name, const std::optional<SessionColor> &c)
    {
        return (*this)(name, c ? QStringLiteral("%1,%2,%3,%4").arg(c->red).arg(c->green).arg(c->blue).arg(c->alpha)
                               : QStringLiteral("none"));
    }
    QString text() const { return line_; }

private:
    QString line_;
};

// Requires d.userInfo to be set, because it is dereferenced without a check. Each record line
// starts with its key, so the same fields filed under a different key still make the lines differ.
QStringList dump(const LoginDataCollections &d)
{
    QStringList out;
    const UserInfo &u = *d.userInfo;
    out << Dump()("UserId", u.UserId)("LastRefId", u.LastRefId)("NewRefId", u.NewRefId)("DdeEnabled", u.DdeEnabled)
               ("UserEnabled", u.UserEnabled)("UserTypeId", u.UserTypeId)("ForceLogoutRefId", u.ForceLogoutRefId)
               ("ForceLogoutLoadServerId", u.ForceLogoutLoadServerId)("AppModeId", u.AppModeId)
               ("CanChangePassword", u.CanChangePassword)("tradePubPort", u.tradePubPort)
               ("marketdepthPort", u.marketdepthPort)("hdServerPort", u.hdServerPort)("productID", u.productID).text();
    for (const auto &[key, t] : d.ItemTypeCollection.asKeyValueRange())
        out << key + Dump()("id", t->InstrumentTypeId)("name", t->InstrumentTypeName).text();
    for (const auto &[key, s] : d.SessionSettingCollection.asKeyValueRange()) {
        out << key + Dump()("id", s->settingsID)("name", s->settingsName)("enterLimit", s->enterLimitOrder)
                         ("enterMarket", s->enterMarketOrder)("editLimit", s->editLimitOrder)
                         ("editMarket", s->editMarketOrder)("execute", s->executeOrders)
                         ("publishMarket", s->publishMarketData)("publishTrade", s->publishTradeData)
                         ("matchMM", s->matchMMWithMMOrders)("enterMM", s->enterMarketMakerOrder)
                         ("editMM", s->editMarketMakertOrder)("useELP", s->useELP)("color", s->sessionColor)
                         ("newContigent", s->allowNewContigent)("newMarket", s->allowNewMarket)
                         ("editContigent", s->allowEditContigent).text();
    }
    for (const auto &[key, i] : d.ItemCollection.asKeyValueRange()) {
        out << key + Dump()("id", i->InstrumentId)("name", i->Name)("code", i->Code)("currency", i->CurrencyID)
                         ("enabled", i->Enabled)("type", i->InstrumentTypeId)("typeName", i->InstrumentTypeName)
                         ("tick", i->TickSize)("point", i->Point)("decimals", i->DecimalPlaces)("month", i->MonthCode)
                         ("contract", i->ContractSize)("unit", i->UnitId)("status", i->TradingStatusId)
                         ("tradingStatus", i->instrumentTradingStatus)("watch", i->IsAvailableForWatchlist)
                         ("underlying", i->UnderlyingInstrumentId)("freq", i->MaxUpdateFrequency)
                         ("cutoff", i->CutOffLimitPercentCP)("FND", i->FND)("LTD", i->LTD)("circuit", i->CircuitLimit)
                         ("plMode", i->PLCalcModeId)("bid", i->Bid)("ask", i->Ask)("last", i->Last)("high", i->High)
                         ("low", i->Low)("open", i->DayOpen)("prevClose", i->PrevClose)("updated", i->UpdateTime)
                         ("session", i->CurrentTradeSessionSettingId)("orderTypes", i->availableOrderTypes).text();
    }
    // Symbol type values are already plain strings, so they are written after the key without
    // going through Dump.
    for (const auto &[key, symbols] : d.symbolTypeCollection.asKeyValueRange())
        out << key + ": " + symbols;
    for (const auto &[key, g] : d.GroupDetailCollection.asKeyValueRange()) {
        out << key + Dump()("id", g->GroupId)("name", g->Name)("trading", g->TradingEnabled)("company", g->CompanyId)
                         ("news", g->IsNewsEnabled)("mail", g->IsMailEnabled)("chat", g->IsChatEnabled)
                         ("ea", g->IsEAEnabled)("limit", g->InstrumentLimit)("watchLimit", g->WatchlistItemLimit)
                         ("maxQty", g->MaxOrderQty)("step", g->OrderQtyStep)("trailing", g->IsTrailingStopEnabled)
                         ("marginCall", g->MarginCallLevel)("stopOut", g->StopOutLevel)
                         ("profit", g->LeverageOnFProfit)("loss", g->RevLeverageOnFLoss)
                         ("history", g->ReportHistoryDaysLimit)("mailReports", g->SendMailReports)
                         ("sms", g->SendExecutionSMS)("credit", g->CreditRating).text();
        // A group's instrument settings are gathered apart from the rest and sorted, each prefixed
        // "group/id". The dump then does not depend on the order in which that inner collection
        // iterates.
        QStringList settings;
        for (const auto &[id, s] : g->GroupInstrumentCollection.asKeyValueRange()) {
            settings << key + "/" + id + Dump()("details", s->groupdetailsid)("group", s->GroupId)
                ("instrument", s->InstrumentId)("step", s->OrderQtyStep)("max", s->MaxOrderQty)("min", s->MinOrderQty)
                ("spreadBid", s->SpreadBid)("spreadAsk", s->SpreadAsk)("spreadType", s->SpreadTypeId)
                ("buyRate", s->BuyInterestRate)("sellRate", s->SellInterestRate)("limitPips", s->LimitMinPips)
                ("stopPips", s->StopMinPips)("short", s->AllowShortSelling)("initial", s->InitialMargin)
                ("limitMargin", s->LimitOrderMargin)("liquidation", s->LiquidationMargin)
                ("intraday", s->IntradayOrderMargin)("btst", s->BTSTOrderMargin)("overnight", s->OverNightMargin)
                ("commission", s->Commission)("autoExec", s->AutoExecutionModeId)("marginMode", s->MarginCalcModeId)
                ("marginCalc", s->margincalculationMode).text();
        }
        settings.sort();
        out << settings;
    }
    for (const auto &[key, a] : d.AccountDetailCollection.asKeyValueRange()) {
        out << key + Dump()("id", a->AccountId)("group", a->GroupId)("type", a->tradeAccountType)
                         ("balance", a->Balance)("pl", a->UnrealisedPL)("leverage", a->LeverageOnPositions)
                         ("collateral", a->CollateralSecurity)("used", a->UsedMargin)("equity", a->Equity)
                         ("available", a->AvailableMargin)("hedge", a->HedgeModeId)("route", a->TradeRouteId)
                         ("autoExec", a->AutoExecutionModeId)("name", a->AccountName)("enabled", a->AccountEnabled)
                         ("limit", a->InstrumentLimit)("watchLimit", a->WatchlistItemLimit)
                         ("access", a->AccountAccessTypeId)("accessType", a->accountaccessType)
                         ("status", a->TradingStatusId)("tradingStatus", a->tradingStatus)
                         ("storage", a->AccumulatingStorage)("orderTypes", a->availableOrderTypes).text();
    }
    return out;
}

} // namespace

// Both ports are set before either text is built, so both forms carry 40001 and 40002 in the
// UserInfo line.
TEST(LoginDataForms, BothFormsOfTheSampleGiveTheSameCollections)
{
    SampleLoginData sample = SampleLoginData::standard();
    sample.user.marketdepthPort = 40001;
    sample.user.hdServerPort = 40002;
    const LoginDataCollections wire = loadDelimited(sample.delimited());
    const LoginDataCollections set = loadDataSet(sample.dataSet());
    ASSERT_TRUE(wire.userInfo && set.userInfo);
    const QStringList a = dump(wire);
    const QStringList b = dump(set);
    // The sizes are compared first, so the loop below only indexes lines that both lists have.
    ASSERT_EQ(a.size(), b.size());
    // Lines are compared one by one so that a failure names the single record that differs.
    for (qsizetype k = 0; k < a.size(); ++k)
        EXPECT_EQ(a[k], b[k]);
    // More than 30 lines guards against both loads coming back almost empty and matching
    // trivially.
    EXPECT_GT(a.size(), 30);
}

// A data set whose tables stand one and two elements below the root loads as the delimited
// form does.
TEST(LoginDataForms, ADataSetWithItsTablesWrappedGivesTheSameCollections)
{
    SampleLoginData sample = SampleLoginData::standard();
    sample.user.marketdepthPort = 40001;
    QString text = sample.dataSet();
    // Tables ahead of the first <Table4> end up inside both Login and Reference, and from <Table4>
    // on inside Login only. The reader must find tables at either depth.
    text.replace(QStringLiteral("<NewDataSet>"), QStringLiteral("<NewDataSet><Login><Reference>"));
    text.insert(text.indexOf(QStringLiteral("<Table4>")), QStringLiteral("</Reference>"));
    text.replace(QStringLiteral("</NewDataSet>"), QStringLiteral("</Login></NewDataSet>"));
    // The wrapped text must have Table1 directly inside Reference; otherwise the replacements did
    // not take effect as intended.
    ASSERT_TRUE(text.contains(QStringLiteral("<NewDataSet><Login><Reference><Table1>")));
    const QStringList wire = dump(loadDelimited(sample.delimited()));
    const QStringList set = dump(loadDataSet(text));
    // The whole lists are compared at once; a mismatch at any depth fails here.
    EXPECT_EQ(set, wire);
    EXPECT_GT(set.size(), 30);
}

TEST(LoginDataForms, TheSampleLoadsAsWritten)
{
    const SampleLoginData sample = SampleLoginData::standard();
    const LoginDataCollections d = loadDelimited(sample.delimited());
    EXPECT_EQ(d.userInfo->UserId, sample.user.UserId);
    // The system currency is checked against the literal 1, not against a value read from the
    // sample.
    EXPECT_EQ(d.userInfo->systemCurrencyId, 1u);
    EXPECT_EQ(d.ItemCollection.size(), sample.instruments.size());
    EXPECT_EQ(d.ItemTypeCollection.size(), 4);
    EXPECT_EQ(d.SessionSettingCollection.size(), 3);
    // A symbol type's value is its "code:name" pairs joined by commas.
    EXPECT_EQ(d.symbolTypeCollection["Energy"], "CL:Crude Oil,NG:Natural Gas");
    EXPECT_EQ(d.symbolTypeCollection["Metals"], "XAUUSD:Gold Spot"); // silver is not watchable
    // Silver stays in the item collection even though it is left out of the Metals symbol list.
    EXPECT_TRUE(d.ItemCollection.contains("XAGUSD"));

    const ItemDetails &cl = *d.ItemCollection["CL"];
    EXPECT_DOUBLE_EQ(cl.Bid, 71.25);
    EXPECT_DOUBLE_EQ(cl.Ask, 71.3);
    EXPECT_EQ(cl.FND, "12/15/2025 12:00:00");
    EXPECT_DOUBLE_EQ(cl.priceTick, 0.01);
    EXPECT_TRUE(cl.isAvailableForTrading);
    // Each form links the conversion instrument its own way.
    EXPECT_EQ(d.ItemCollection["DE40"]->CalculationItems.lock(), d.ItemCollection["EURUSD"]);
    // lock() compares object identity. In the delimited form USDJPY links to itself, while DE40
    // links to EURUSD.
    EXPECT_EQ(d.ItemCollection["USDJPY"]->CalculationItems.lock(), d.ItemCollection["USDJPY"]);
    const LoginDataCollections s = loadDataSet(sample.dataSet());
    // In the data-set form, DE40 links to itself rather than to EURUSD.
    EXPECT_EQ(s.ItemCollection["DE40"]->CalculationItems.lock(), s.ItemCollection["DE40"]);

    // Every group must hold one instrument setting per sample instrument.
    for (const GroupDetailsPtr &g : d.GroupDetailCollection)
        EXPECT_EQ(g->GroupInstrumentCollection.size(), sample.instruments.size());
    ASSERT_EQ(d.AccountDetailCollection.size(), 2);
    // ASSERT stops the test here if the trade currency is missing, before the next lines
    // dereference it.
    ASSERT_TRUE(d.AccountDetailCollection["5002"]->tradeCurrency);
    EXPECT_EQ(d.AccountDetailCollection["5002"]->tradeCurrency->currencyCode, "EUR");
    EXPECT_TRUE(d.AccountDetailCollection["5002"]->tradeCurrency->isDirect);
    // The expected key lists are in ascending string order; capital 'E' sorts before 'g'.
    EXPECT_EQ(d.loginInfoMessageCollection.keys(), (QStringList{"10", "11", "12"}));
    EXPECT_EQ(d.resourceCollection.keys(), (QStringList{"Economic calendar", "guide"}));
}

// The packed form is base64 of a four-byte length followed by the zlib stream of the delimited
// text's UTF-8 bytes.
TEST(LoginDataForms, PackedPayloadIsALengthPrefixAndAZlibStream)
{
    const QString text = SampleLoginData::standard().delimited();
    const QByteArray packed = QByteArray::fromBase64(SampleLoginData::packed(text).toLatin1());
    ASSERT_GT(packed.size(), 4);
    const QByteArray utf8 = text.toUtf8();
    // The length is little-endian: byte 0 is the lowest. For example, bytes 0x10, 0x27, 0x00, 0x00
    // give 10000.
    const quint32 length = quint32(uchar(packed[0])) | quint32(uchar(packed[1])) << 8
        | quint32(uchar(packed[2])) << 16 | quint32(uchar(packed[3])) << 24;
    EXPECT_EQ(length, quint32(utf8.size()));
    // The output buffer is exactly the text's size. uncompress returns Z_BUF_ERROR if the stream
    // inflates to more, so Z_OK also bounds the stream's length.
    QByteArray inflated(utf8.size(), Qt::Uninitialized);
    uLongf size = uLongf(inflated.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(inflated.data()), &size,
                         reinterpret_cast<const Bytef *>(packed.constData() + 4), uLong(packed.size() - 4)), Z_OK);
    EXPECT_EQ(inflated, utf8);
}
