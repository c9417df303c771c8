/*
 * Builds small XML data sets, runs them through DataSetReader and DataSetLoginDataLoader, and
 * checks what lands in LoginDataCollections. dataSet writes each row as an element named after its
 * table, holding one text element per column, all under NewDataSet; load parses that text, hands
 * the tables to FillTableDetails and can report how many rows the loader skipped. LocalZone sets
 * the process time zone for the date test and puts it back afterwards. The cases cover rows that
 * repeat a key, instruments with their types and groups, session rights, date conversion, and the
 * user and product rows.
 */
#include "session/DataSetLoginDataLoader.h"

#include <gtest/gtest.h>

#include <QXmlStreamWriter>
#include <ctime>
#include <utility>

namespace {

using Row = QList<std::pair<QString, QString>>;

// A data set with the rows in the order given.
QString dataSet(const QList<std::pair<QString, Row>> &rows)
{
    // Rows and columns are written in the order given, which is the order the loader sees them.
    QString text;
    QXmlStreamWriter xml(&text);
    xml.writeStartElement(QStringLiteral("NewDataSet"));
    for (const auto &[table, columns] : rows) {
        xml.writeStartElement(table);
        for (const auto &[name, value] : columns)
            xml.writeTextElement(name, value);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return text;
}

// A failed read is flagged through EXPECT, and the loader then runs on empty tables so the test
// keeps going.
LoginDataCollections load(const QString &xml, int *skipped = nullptr)
{
    LoginDataCollections data;
    const auto tables = DataSetReader::read(xml);
    EXPECT_TRUE(tables.has_value());
    DataSetLoginDataLoader loader(data);
    loader.FillTableDetails(tables.value_or(DataSetTables{}));
    if (skipped)
        *skipped = loader.skippedRows();
    return data;
}

// Runs a block with the process's local time zone set to `zone` (a POSIX TZ value).
class LocalZone {
public:
    // Whether TZ was set is recorded, so the destructor can remove the variable instead of leaving
    // it set to empty text; tzset makes the C time functions read TZ again after each change.
    explicit LocalZone(const char *zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

} // namespace

TEST(DataSetLoginData, ListRowsWithOneKeyUpdateOneRecordInPlace)
{
    // Rows with the same AccountId merge into one record: a later row overwrites the columns it
    // has and leaves the rest, and a row without AccountId is dropped, so only two keys remain.
    const LoginDataCollections data = load(dataSet({
        {"Table4", {{"AccountId", "5001"}, {"AccountName", "First"}, {"Balance", "100.5"}, {"TradingStatusId", "6"}}},
        {"Table4", {{"AccountId", "5001"}, {"AccountName", "Second"}, {"TradingStatusId", "7"}, {"AccountAccessTypeId", "5"}}},
        {"Table4", {{"AccountId", "5002"}, {"AccountAccessTypeId", "10"}, {"TradingStatusId", "7"}}},
        {"Table4", {{"AccountName", "No key"}}},
    }));
    ASSERT_EQ(data.AccountDetailCollection.keys(), (QStringList{"5001", "5002"}));
    const AccountDetails &first = *data.AccountDetailCollection["5001"];
    EXPECT_EQ(first.AccountName, "Second");
    EXPECT_DOUBLE_EQ(first.Balance, 100.5); // only the first row had it
    EXPECT_EQ(first.TradingStatusId, 7);
    EXPECT_EQ(first.tradingStatus, 6);      // 7 is no status: the earlier one stays
    // Access type 5 in the second row is not taken, while 10 for account 5002 is.
    EXPECT_EQ(first.accountaccessType, 0);
    const AccountDetails &second = *data.AccountDetailCollection["5002"];
    EXPECT_EQ(second.accountaccessType, 10);
    EXPECT_EQ(second.tradingStatus, 0);
}

TEST(DataSetLoginData, InstrumentsGroupsAndTheirSettings)
{
    int skipped = 0;
    const LoginDataCollections data = load(dataSet({
        {"Table5", {{"InstrumentTypeId", "2"}, {"InstrumentTypeName", "Metals"}}},
        {"Table6", {{"Code", "GLD"}, {"InstrumentId", "201"}, {"Name", "Gold"}, {"Enabled", "true"},
                    {"InstrumentTypeId", "2"}, {"IsAvailableForWatchList", "true"}, {"TradingStatusId", "5"}}},
        {"Table6", {{"Code", "EUR"}, {"InstrumentId", "301"}, {"Name", "Euro"}, {"CurrencyID", "301"},
                    {"Enabled", "1"}, {"InstrumentTypeId", "9"}, {"IsAvailableForWatchList", "1"}}},
        {"Table6", {{"InstrumentId", "999"}, {"Name", "No code"}}},
        {"Table8", {{"GroupId", "11"}, {"Name", "Standard"}, {"LeverageOnFProfit", "80"}}},
        {"Table7", {{"groupid", "11"}, {"InstrumentId", "201"}, {"MarginCalcModeId", "0"}, {"PLCalcModeId", "3"}}},
        {"Table7", {{"groupid", "11"}, {"InstrumentId", "301"}, {"MarginCalcModeId", "2"}}},
        {"Table7", {{"groupid", "11"}, {"InstrumentId", "301"}, {"MarginCalcModeId", "3"}, {"SpreadBid", "4"}}},
        {"Table7", {{"groupid", "12"}, {"InstrumentId", "201"}}},
        {"Table7", {{"InstrumentId", "201"}}},
    }), &skipped);
    EXPECT_EQ(skipped, 3); // the instrument without a code, a missing group, no group column

    ASSERT_EQ(data.ItemCollection.keys(), (QStringList{"EUR", "GLD"}));
    const ItemDetails &gold = *data.ItemCollection["GLD"];
    // The row's TradingStatusId of 5 does not reach instrumentTradingStatus.
    EXPECT_EQ(gold.instrumentTradingStatus, 0);
    EXPECT_FALSE(gold.CalculationItems.lock()); // no currency: no conversion instrument
    const ItemDetailsPtr euro = data.ItemCollection["EUR"];
    EXPECT_EQ(euro->CalculationItems.lock(), euro);  // this form links an instrument to itself
    EXPECT_TRUE(euro->InstrumentTypeName.isNull()); // type 9 is not loaded: filed, not listed
    // Only the loaded type Metals gets an entry, built as "code:name".
    EXPECT_EQ(data.symbolTypeCollection.keys(), QStringList{"Metals"});
    EXPECT_EQ(data.symbolTypeCollection["Metals"], "GLD:Gold");

    const GroupDetails &group = *data.GroupDetailCollection["11"];
    EXPECT_EQ(group.LeverageOnFProfit, 80);
    ASSERT_EQ(group.GroupInstrumentCollection.size(), 2);
    // A MarginCalcModeId of 0 is stored as 926, not as 0.
    EXPECT_EQ(group.GroupInstrumentCollection["201"]->margincalculationMode, 926);
    EXPECT_EQ(group.GroupInstrumentCollection["201"]->PLCalcModeId, 3);
    EXPECT_EQ(group.GroupInstrumentCollection["301"]->margincalculationMode, 2); // 3 leaves it
    // The third 301 row merges into the same record: its SpreadBid applies even though its mode
    // does not, and the count stays at two.
    EXPECT_EQ(group.GroupInstrumentCollection["301"]->SpreadBid, 4);
}

TEST(DataSetLoginData, SessionSettingsDeriveTheirRightsInThisFormsOrder)
{
    const LoginDataCollections data = load(dataSet({
        {"Table10", {{"SettingsId", "1"}, {"EditLimitOrder", "1"}, {"EnterLimitOrder", "1"}, {"EnterMarketOrder", "0"},
                     {"PublishMarketData", "1"}, {"PublishTradeData", "0"}, {"SessionColor", QString::number(0xFF0000)}}},
        {"Table10", {{"SettingsId", "2"}, {"EditLimitOrder", "1"}}},
        {"Table10", {{"SettingsId", "3"}, {"SettingsName", "None of the three"}}},
    }));
    const SessionSettings &full = *data.SessionSettingCollection["1"];
    // Edit limit and enter limit set, enter market clear: no new TP/SL, contingent edit and entry
    // allowed, no new market. A row with only EditLimitOrder does allow new TP/SL, and a row with
    // none of the three does not.
    EXPECT_FALSE(full.allowNewTpSl);
    EXPECT_TRUE(full.allowEditContigent);
    EXPECT_TRUE(full.allowNewContigent);
    EXPECT_FALSE(full.allowNewMarket);
    EXPECT_TRUE(full.publishMarketData);
    EXPECT_FALSE(full.publishTradeData);
    EXPECT_EQ(full.sessionColor, SessionColor::fromRgb(0xFF0000));
    EXPECT_EQ(full.marketTradingStatus, 0u);
    EXPECT_TRUE(data.SessionSettingCollection["2"]->allowNewTpSl);
    EXPECT_FALSE(data.SessionSettingCollection["3"]->allowNewTpSl);
}

TEST(DataSetLoginData, DatesAreUniversalTimeShownInTheLocalZone)
{
    const LocalZone zone("UTC-1"); // POSIX sign: one hour ahead of universal time
    struct Case { const char *text; QString display; };
    // Each text is read as universal time and shown as MM/dd/yyyy HH:mm:ss one hour later; the
    // second case rolls over into the next day and year. A date alone, fractional seconds, 30
    // February, empty text and garbage all give a null string.
    const Case cases[] = {
        {"2024-03-15T00:00:00+05:45", QStringLiteral("03/15/2024 01:00:00")}, // the offset is dropped
        {"2024-12-31T23:30:00", QStringLiteral("01/01/2025 00:30:00")},
        {"2024-03-15", QString()},
        {"2024-03-15T00:00:00.123+00:00", QString()},
        {"2024-02-30T00:00:00", QString()},
        {"", QString()},
        {"garbage", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const LoginDataCollections data = load(dataSet({{"Table6", {{"Code", "X"}, {"FND", c.text}}}}));
        EXPECT_EQ(data.ItemCollection["X"]->FND, c.display);
        // QString() and "" compare equal, so null is checked on its own to keep absent dates apart
        // from empty ones.
        EXPECT_EQ(data.ItemCollection["X"]->FND.isNull(), c.display.isNull());
    }
}

TEST(DataSetLoginData, UserAndProduct)
{
    const LoginDataCollections none = load(dataSet({{"Table6", {{"Code", "X"}}}}));
    // No Table1 row means no user record at all.
    EXPECT_FALSE(none.userInfo);
    EXPECT_TRUE(none.instrumentsRead); // the watchlist and spreads follow whatever the tables were
    EXPECT_TRUE(none.accountsRead);

    // Of the two Table1 rows only the first is kept, as UserId 1001 shows; the text "True" counts
    // as true, and the product row fills productID while systemCurrencyId stays 0 without a
    // column.
    const LoginDataCollections data = load(dataSet({
        {"Table1", {{"userid", "1001"}, {"ddeenabled", "3"}, {"marketdepthPort", "6001"}, {"hdserverPort", "6002"},
                    {"OfflineMessageCount", "4"}, {"canChangePassword", "True"}}},
        {"Table1", {{"userid", "2002"}}},
        {"Table2", {{"productId", "7"}, {"productName", "Terminal"}}},
    }));
    ASSERT_TRUE(data.userInfo);
    EXPECT_EQ(data.userInfo->UserId, 1001);
    EXPECT_EQ(data.userInfo->DdeEnabled, 3);
    EXPECT_EQ(data.userInfo->marketdepthPort, 6001);
    EXPECT_EQ(data.userInfo->hdServerPort, 6002);
    EXPECT_EQ(data.userInfo->OfflineMessageCount, 4);
    EXPECT_TRUE(data.userInfo->CanChangePassword);
    EXPECT_EQ(data.userInfo->productID, 7u);
    EXPECT_EQ(data.userInfo->systemCurrencyId, 0u);
}
