/*
 * Checks how DataServerRecordFills turns one received record, split into fields by row(), into
 * model objects in the stores it was given, and which RecordFillEvents callbacks it fires. The
 * fixture owns every store and map and hands them to fill by reference, so tests read the effects
 * straight from those members. Members are constructed in declaration order, so fill must stay
 * after everything it receives.
 */
#include "DataServerTestSupport.h"
#include "dataserver/DataServerRecordFills.h"

#include <gtest/gtest.h>

using namespace ds_test;

namespace {

// Records each callback so tests can check which ones fired and with what.
struct RecordingEvents : RecordFillEvents {
    int bankDetails = 0;
    QList<uint64_t> charts;
    QList<std::pair<QString, QString>> files;
    void bankDetailsReceived() override { ++bankDetails; }
    void chartDataReceived(uint64_t id) override { charts.append(id); }
    void saveFile(const QString &name, const QString &data) override { files.append({name, data}); }
};

class RecordFillsTest : public ::testing::Test {
protected:
    // Gold starts with "old" texts and priceUnitValue 9, so a test can see which fields a fill
    // overwrites. Currency id "2" is USD and account 1002 is the only account.
    void SetUp() override
    {
        gold = std::make_shared<ItemDetails>();
        gold->InstrumentId = 12;
        gold->Code = "GOLD";
        gold->descriptions = "old";
        gold->extraInfo = "old";
        gold->priceUnitValue = 9;
        items.insert(gold->Code, gold);
        accounts.insert("1002", std::make_shared<AccountDetails>());
        auto usd = std::make_shared<TradeCurrency>();
        usd->currencyCode = "USD";
        currencies.insert("2", usd);
    }

    ItemDetailsPtr gold;
    DataServerResultStore results;
    OrderStore executed{&OrderStore::openPositionId};
    AccountStatementInfo statement;
    ChartDataStore charts;
    QMap<QString, AccountDetailsPtr> accounts;
    QMap<QString, TradeCurrencyPtr> currencies;
    QMap<QString, ItemDetailsPtr> items;
    // Built over items, which is declared above it and so is constructed first.
    InstrumentIndex index{items};
    RecordingEvents events;
    // Declared last so every member it takes is constructed before its constructor runs.
    DataServerRecordFills fill{{results, executed, statement, charts, accounts, currencies},
                               index,
                               events};
};

} // namespace

TEST_F(RecordFillsTest, BankDetailsFromTheRecord)
{
    // Fields in order: account id, account number, branch, name, currency id, remarks and bank
    // name.
    fill.fillBankDetails(row({"12", "3456", "7", "Main", "2", "", "First Bank"}));
    ASSERT_TRUE(results.bankDetails());
    EXPECT_EQ(results.bankDetails()->BankAccountId, 12u);
    EXPECT_EQ(results.bankDetails()->BankAccountNumber, 3456u);
    EXPECT_EQ(results.bankDetails()->BankBranchId, 7u);
    EXPECT_EQ(results.bankDetails()->AccountName, "Main");
    EXPECT_EQ(results.bankDetails()->CurrencyId, 2u);
    EXPECT_EQ(results.bankDetails()->Remarks, "");
    EXPECT_EQ(results.bankDetails()->BankName, "First Bank");
    EXPECT_EQ(events.bankDetails, 1);

    // A later record replaces the details as a whole. Leading zeros in "0012" are ignored, and the
    // missing bank name becomes null instead of keeping "First Bank".
    fill.fillBankDetails(row({"1", "0012"}));
    EXPECT_EQ(results.bankDetails()->BankAccountNumber, 12u);
    EXPECT_TRUE(results.bankDetails()->BankName.isNull());
    fill.fillBankDetails(row({"1", "A12"}));
    // A number that does not parse becomes 0.
    EXPECT_EQ(results.bankDetails()->BankAccountNumber, 0u);
}

TEST_F(RecordFillsTest, ExecutedOrdersReadTheirSide)
{
    // "1" and "true" give side 0. "0", "false" and an empty field give side 1.
    const std::pair<const char *, int> sides[] = {{"1", 0}, {"true", 0}, {"0", 1}, {"false", 1}, {"", 1}};
    for (const auto &[flag, side] : sides) {
        // Cleared each time so the store holds only this flag's order.
        executed.clear();
        fill.fillExecutedPositionSearchData(row({"E1", "1002", "12", flag}));
        ASSERT_EQ(executed.size(), 1);
        EXPECT_EQ(executed.rows()[0]->tradingMode, side) << flag;
    }
}

TEST_F(RecordFillsTest, ExecutedOrderOfFifteenFields)
{
    // The third field, instrument 12, is resolved through the index to ItemCode GOLD. The date
    // fields come as yyyyMMddHHmmss and are shown month first.
    fill.fillExecutedPositionSearchData(row({"E1", "1002", "12", "1", "3", "5", "1850.5", "2", "1", "20240131235959",
                                             "20240201120000", "00010101000000", "W1", "x", "y"}));
    fill.fillExecutedPositionSearchData(row({"E1", "1002", "12", "1", "3", "5", "1850.5", "2", "1", "20240131235959",
                                             "20240201120000", "00010101000000", "W1", "x", "y"}));
    ASSERT_EQ(executed.size(), 2); // no duplicate check
    const Order &o = *executed.rows()[0];
    EXPECT_EQ(o.ItemCode, "GOLD");
    EXPECT_EQ(o.RemainingQty, "3");
    EXPECT_EQ(o.OrderQty, "5");
    EXPECT_EQ(o.OrderPrice, "1850.5");
    EXPECT_EQ(o.orderType, 2);
    EXPECT_EQ(o.deliveryMode, 1);
    EXPECT_EQ(o.TransactionDateTime, "01/31/2024 23:59:59");
    EXPECT_EQ(o.ValueDate, "02/01/2024");
    // The year-one expiry in the twelfth field comes out empty.
    EXPECT_EQ(o.ExpiryDate, "");
    EXPECT_EQ(o.PendingOrderId, "W1");
}

TEST_F(RecordFillsTest, InstrumentDetailsReplaceAllSevenFields)
{
    // A three-field record still resets the remaining fields: descriptions and extraInfo become
    // null and priceUnitValue 0, not "old" and 9.
    fill.fillAdvancedInstrumentInfo(row({"12", "4", "COMEX"}));
    EXPECT_EQ(gold->marketID, 4u);
    EXPECT_EQ(gold->exchangeName, "COMEX");
    EXPECT_TRUE(gold->descriptions.isNull());
    EXPECT_TRUE(gold->extraInfo.isNull());
    EXPECT_EQ(gold->priceUnitValue, 0);
    // The fifth field is skipped. The rest set icon, price unit id, price unit value and extra
    // info.
    fill.fillAdvancedInstrumentInfo(row({"12", "5", "X", "Desc", "skip", "icon.png", "3", "31.1", "more"}));
    EXPECT_EQ(gold->iconResource, "icon.png");
    EXPECT_EQ(gold->priceUnitID, 3u);
    EXPECT_EQ(gold->priceUnitValue, 31.1);
    EXPECT_EQ(gold->extraInfo, "more");
    // An unknown instrument id changes nothing, so gold keeps market 5.
    fill.fillAdvancedInstrumentInfo(row({"99", "7", "Y"})); // no such instrument
    EXPECT_EQ(gold->marketID, 5u);
}

TEST_F(RecordFillsTest, SchedulesApprovalsAndUserMaps)
{
    fill.fillMarketSessionSchedules(row({"1", "4", "2", "3", "09:00", "17:00"}));
    ASSERT_EQ(results.sessionSchedules().size(), 1);
    EXPECT_EQ(results.sessionSchedules()[0]->marketID, 4u);
    EXPECT_EQ(results.sessionSchedules()[0]->stopTime, "17:00");

    fill.fillApprovalRequest(row({"31", "4", "1", "0", "1", "20240131235959", "8", "9", "note", "2"}));
    ASSERT_TRUE(results.approvalRequests().contains(31));
    EXPECT_EQ(results.approvalRequests()[31]->approvalTypeId, 4u);
    // The approval type is stored both as the unsigned id and as approvalType.
    EXPECT_EQ(results.approvalRequests()[31]->approvalType, 4);
    EXPECT_TRUE(results.approvalRequests()[31]->isOpen);
    // The sub type comes from the tenth field.
    EXPECT_EQ(results.approvalRequests()[31]->approvalSubType, 2);

    // A user's map to an account replaces his earlier one to that account; his map to another
    // account is one more.
    fill.fillUserMapWithMyAccountDetails(row({"7", "1002", "3", "ann"}));
    fill.fillUserMapWithMyAccountDetails(row({"7", "1002", "1", "ann"}));
    fill.fillUserMapWithMyAccountDetails(row({"7", "1003", "2", "ann"}));
    ASSERT_EQ(results.userAccountMaps().size(), 2);
    EXPECT_EQ(results.userAccountMaps()[DataServerResultStore::userMapKey(1002, 7)]->accountAccessTypeId, 1u);
    EXPECT_EQ(results.userAccountMaps()[DataServerResultStore::userMapKey(1003, 7)]->accountAccessTypeId, 2u);
}

TEST_F(RecordFillsTest, ResourceSearchByMode)
{
    // In mode 1 the sixth field is the search key and the ninth the encode type.
    fill.fillResourceSearchInfo(row({"cal.ics", "1", "2", "3", "srv", "CAL", "*.ics", "crc", "4"}), 1);
    ASSERT_TRUE(results.resourceSearch().contains("cal.ics"));
    EXPECT_EQ(results.resourceSearch()["cal.ics"]->searchKey, "CAL");
    EXPECT_EQ(results.resourceSearch()["cal.ics"]->fileEncodeType, 4u);
    // In mode 0 the sixth field is the CRC, and the entry under the same file name is replaced
    // whole, so its search key becomes null.
    fill.fillResourceSearchInfo(row({"cal.ics", "1", "2", "3", "srv", "crc0", "5"}), 0);
    EXPECT_EQ(results.resourceSearch()["cal.ics"]->fileCRC, "crc0");
    EXPECT_TRUE(results.resourceSearch()["cal.ics"]->searchKey.isNull());
}

TEST_F(RecordFillsTest, StatementCancelledOrdersOfTheUsersAccounts)
{
    fill.fillHistoryCancelledOrderCollection(*CancelledOrderHD::initWithMessage(cancelledRow("C1", "1002", 12, 2.5, 1850.25)));
    fill.fillHistoryCancelledOrderCollection(*CancelledOrderHD::initWithMessage(cancelledRow("C1", "1002", 12)));
    fill.fillHistoryCancelledOrderCollection(*CancelledOrderHD::initWithMessage(cancelledRow("C2", "55", 12)));
    fill.fillHistoryCancelledOrderCollection(*CancelledOrderHD::initWithMessage(cancelledRow("C3", "1002", 0)));
    // Of the four rows, two are kept, and the first is the C1 row with quantity 2.5 and price
    // 1850.25.
    ASSERT_EQ(statement.cancelledOrderInfo.size(), 2);
    // Quantity and price are written with six decimals.
    EXPECT_EQ(statement.cancelledOrderInfo[0]->OrderQty, "2.500000");
    EXPECT_EQ(statement.cancelledOrderInfo[0]->OrderPrice, "1850.250000");
    EXPECT_EQ(statement.cancelledOrderInfo[0]->TransactionDateTime, "01/31/2024 23:59:59");
}

TEST_F(RecordFillsTest, PaymentGatewaysKeepTheFirstOfAnId)
{
    fill.fillPayGateSettingsDetails(row({"3", "Card", "1", "https://pay.example/", "t", "2", "9"}));
    // A second record for id 3 is ignored: its name stays "Card".
    fill.fillPayGateSettingsDetails(row({"3", "Other"}));
    fill.fillPayGateSettingsDetails(row({"4", "NoCurrency", "0", "", "", "77"}));
    ASSERT_EQ(results.payGateSettings().size(), 2);
    EXPECT_EQ(results.payGateSettings()["3"]->name, "Card");
    ASSERT_TRUE(results.payGateSettings()["3"]->currency);
    // The sixth field is a currency id resolved through the currencies map: "2" gives the USD
    // object.
    EXPECT_EQ(results.payGateSettings()["3"]->currency->currencyCode, "USD");
    // Currency 77 is not in the map, so the pointer stays null.
    EXPECT_FALSE(results.payGateSettings()["4"]->currency);
}

TEST_F(RecordFillsTest, ResourceDownloadNamesTheFileByItsFirstField)
{
    // The first field names the file and the data is passed to saveFile unchanged.
    fill.fillResourceDownload(row({"calendar.ics", "more", "fields"}), "packed");
    // A text with no separators is its own file name.
    fill.fillResourceDownload(u"plain.txt", "p2");
    ASSERT_EQ(events.files.size(), 2);
    EXPECT_EQ(events.files[0], std::make_pair(QString("calendar.ics"), QString("packed")));
    EXPECT_EQ(events.files[1].first, "plain.txt");
}

TEST(ChartKey, IsTheSecondPieceOfTheHeader)
{
    // The key runs from a '~' to the next '~' or '>'. Without a '~' before the first '>', or
    // without any '>', there is none. "X~~>" gives an empty key, and "~A~B>" gives B, so a '~' in
    // first position does not start the key.
    const std::pair<const char *, const char *> cases[] = {
        {"XA~K1~60>rest", "K1"}, {"X~K1>rest", "K1"}, {"XK1>rest", nullptr}, {">A~K1>", nullptr},
        {"XA~K1~60", nullptr},   {"X~~>", ""},        {"", nullptr},         {"~A~B>", "B"},
    };
    for (const auto &[text, key] : cases) {
        const auto got = DataServerRecordFills::chartKey(QString(text));
        // A null expected key means no value; an empty one expects an empty key.
        if (key)
            EXPECT_EQ(got.value_or("<none>"), key) << text;
        else
            EXPECT_FALSE(got) << text;
    }
}

TEST_F(RecordFillsTest, ChartDataIsFiledOnlyForTheRequestsItAnswers)
{
    // Requests 42 and 43 are recorded as asking for K1.
    charts.requestSent(42, "K1");
    charts.requestSent(43, "K1");
    fill.fillChartData("XA~K1~60>first", 42);
    fill.fillChartData("XA~K1~60>second", 43);
    // Id 44 was never sent, so its data is not filed and no event fires.
    fill.fillChartData("XA~K2~60>never asked", 44);
    EXPECT_TRUE(charts.contains("K1"));
    EXPECT_FALSE(charts.contains("K2"));
    EXPECT_EQ(events.charts, QList<uint64_t>({42, 43}));
}
