// The detail tables over a session filled by hand: what the load does with each type, the
// value forms and optional rows of the instrument tables, the trading-sessions rows, the
// delivery receipt's rows with their amounts in words and its bank rows, and the funds answer.
#include "BusinessBaseTestAccess.h"
#include "instrumentdetail/DetailWindowController.h"
#include "model/AccountDetails.h"
#include "model/BankDetails.h"
#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "model/SessionScheduleInfo.h"
#include "model/SessionSettings.h"
#include "TestSession.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"

#include <QSettings>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Instrument CL (2 decimals, contract size 1000) in market 4; account 5001 in group G, whose
// CL settings the tests change.
struct DetailFixture : ::testing::Test {
    // Preferences stored by another test are cleared first so they cannot change how values are
    // shown. The instrument, group settings and account are then placed straight into the
    // session's stores.
    DetailFixture()
    {
        QSettings().clear();
        session.install();
        item = std::make_shared<ItemDetails>();
        item->Code = QStringLiteral("CL");
        item->Name = QStringLiteral("Crude Oil");
        item->InstrumentId = 101;
        item->DecimalPlaces = 2;
        item->ContractSize = 1000;
        item->TickSize = item->priceTick = 0.01;
        item->marketID = 4;
        tt::test::inside(*session).instrumentStore().insert(item->Code, item);
        auto group = std::make_shared<GroupDetails>();
        settings = std::make_shared<GroupInstruments>();
        // The group's settings are keyed by the instrument id as text, "101", which matches
        // item->InstrumentId.
        group->GroupInstrumentCollection.insert(QStringLiteral("101"), settings);
        session.editLoginData([&](LoginDataCollections &ld) { ld.GroupDetailCollection.insert(QStringLiteral("G"), group); });
        account = std::make_shared<AccountDetails>();
        account->AccountId = 5001;
        account->AccountName = QStringLiteral("Main USD");
        account->GroupId = QStringLiteral("G");
        tt::test::inside(*session).accountStore().insert(QStringLiteral("5001"), account);
        // Selecting 5001 makes group G, and with it `settings`, apply to every table loaded for
        // CL.
        session->selectAccount(5001);
    }
    ~DetailFixture() override
    {
        // The delegate's business base is dropped so no later test sees this session.
        AppDelegate::shared().setBusinessbase(nullptr);
        QSettings().clear();
    }

    // The rows of the type loaded for CL, as "label=value".
    QStringList rows(int type, const QVariant &value = QStringLiteral("CL"))
    {
        // Setting the type loads nothing; it is the following setValue that loads rows, as the
        // first test shows.
        controller.setDetailViewType(type);
        controller.setValue(value, QStringLiteral("ItemCode"));
        return current();
    }
    QStringList current() const
    {
        // The labels and the values are parallel lists, so the label and value at index i form one
        // row.
        QStringList out;
        for (int i = 0; i < controller.DetailList().size(); ++i)
            out << controller.DetailList().at(i) + u'=' + controller.DetailValueArray().at(i);
        return out;
    }
    OrderPtr openPosition(const QString &id, int side, const QString &qty, const QString &price)
    {
        // Positions are appended in call order. The receipt's "OrderIndex" value selects one of
        // them by that order, and side 0 shows as "B" while side 1 shows as "S".
        auto o = std::make_shared<Order>();
        o->OpenPositionId = id;
        o->AccountNumber = QStringLiteral("5001");
        o->ItemCode = QStringLiteral("CL");
        o->tradingMode = side;
        o->OrderQty = o->RemainingQty = qty;
        o->OrderPrice = price;
        o->deliveryMode = 1;
        o->TransactionDateTime = QStringLiteral("11/03/2025 09:15:00");
        o->ValueDate = QStringLiteral("11/04/2025");
        tt::test::inside(*session).openPositionStore().append(o);
        return o;
    }

    // This is static and called from session's initializer, so it runs before session is built.
    // The delegate and the session share the same login settings object.
    static std::shared_ptr<LoginInputdata> delegateLoginSettings()
    {
        AppDelegate::shared().setLogindata(std::make_shared<LoginInputdata>());
        return AppDelegate::shared().logindata();
    }
    // Members are built in declaration order, so the session exists before the item, the settings
    // and the controller are set up in the body.
    tt::test::TestSession session{delegateLoginSettings(), tt::test::TestSession::Sender::Connection};
    ItemDetailsPtr item;
    GroupInstrumentsPtr settings;
    AccountDetailsPtr account;
    DetailWindowController controller;
};

} // namespace

TEST_F(DetailFixture, LoadPicksItsLoaderByTheTypeAloneAndLeavesRowsOnAnUnknownType)
{
    QTableView table;
    controller.setDetailTableView(&table);
    EXPECT_EQ(table.model()->rowCount(), 0);
    controller.setDetailViewType(3);
    // The type alone loads nothing, so a table attached to the controller stays empty until a
    // value arrives.
    EXPECT_EQ(table.model()->rowCount(), 0); // a type alone loads nothing

    const QStringList spec{"Name=Crude Oil", "Exchange="};
    EXPECT_EQ(rows(3), spec);
    // The second argument differs, yet the rows are the same as before.
    controller.setValue(QStringLiteral("CL"), QStringLiteral("anything")); // the key is not read
    EXPECT_EQ(current(), spec);
    EXPECT_EQ(table.model()->rowCount(), 2);
    // Unknown types load nothing and keep the previous rows rather than clearing them.
    for (int type : {11, -1}) {
        controller.setDetailViewType(type);
        controller.setValue(QStringLiteral("CL"), QStringLiteral("ItemCode"));
        EXPECT_EQ(current(), spec) << type;
    }
    // A deposit answer: label and value split at 0x03; a line without one adds nothing; parts
    // after the second are dropped; no value leaves the rows as they were.
    const QStringList answer{QStringLiteral("Amount\x03") + "100.00", QStringLiteral("Reference\x03R-1\x03" "extra"),
                             QStringLiteral("no separator")};
    EXPECT_EQ(rows(10, answer), (QStringList{"Amount=100.00", "Reference=R-1"}));
    // An empty value leaves the previous answer's rows in place.
    EXPECT_EQ(rows(10, QVariant()), (QStringList{"Amount=100.00", "Reference=R-1"}));
    // Loading type 4 after type 3 shows only type 4's rows.
    rows(3);
    // Type 4 has 9 rows and none of type 3's two rows remain.
    EXPECT_EQ(rows(4).size(), 9);
}

TEST_F(DetailFixture, MarginsShowTheirShortFormWithAPercentInMode2AndOptionalRowsOnlyWhenSet)
{
    struct Case {
        int mode;
        double initial;
        const char *shown;
    };
    // Mode 2 adds "%". The short form drops trailing zeros, so 12.5 shows as "12.5", and a value
    // as small as 0.0000004 shows as "0".
    const Case cases[] = {{2, 10, "10%"}, {1, 10, "10"}, {1, 12.5, "12.5"}, {1, 0.25, "0.25"}, {1, 0.0000004, "0"}};
    for (const Case &c : cases) {
        settings->margincalculationMode = c.mode;
        settings->InitialMargin = c.initial;
        const QString value = QString::fromLatin1(c.shown);
        EXPECT_EQ(rows(5).mid(0, 2), (QStringList{"Margin=" + value, "Initial Margin=" + value})) << c.shown;
        EXPECT_TRUE(rows(0).contains("Initial Margin=" + value)) << c.shown;
    }
    settings->margincalculationMode = 1;
    settings->InitialMargin = 1000;
    settings->IntradayOrderMargin = 0;
    settings->BTSTOrderMargin = 5;
    settings->OverNightMargin = 800;
    // Optional margins appear only when non-zero: BTST 5 shows, intraday 0 does not, and overnight
    // 800 appears only in the summary table of type 0.
    EXPECT_EQ(rows(5), (QStringList{"Margin=1000", "Initial Margin=1000", "BTST Margin=5"}));
    const QStringList summary = rows(0);
    EXPECT_TRUE(summary.contains("BTST Margin=5"));
    EXPECT_TRUE(summary.contains("Overnight Margin=800"));
    EXPECT_FALSE(summary.join(u'|').contains("Intraday Margin"));

    // Without settings for the instrument every group figure is 0 and no margin carries "%".
    session->selectAccount(9999);
    EXPECT_EQ(rows(5), (QStringList{"Margin=0", "Initial Margin=0"}));
    EXPECT_EQ(rows(8), (QStringList{"Buy Storage Rate=0", "Sell Storage Rate=0"}));
}

TEST_F(DetailFixture, SummaryAndContractTablesPrintSizesTicksAndDatesInTheirForms)
{
    // The summary rounds the size to the instrument's 0 decimals, so 1000.6 becomes "1001". The
    // contract table keeps two decimals, "1000.60". The tick shows as "0.50" in both tables,
    // whatever DecimalPlaces is.
    item->ContractSize = 1000.6;
    item->DecimalPlaces = 0;
    item->TickSize = 0.5;
    item->priceTick = 0.5;
    // The summary hides First Notice Day for this value, while type 9 prints it unchanged.
    item->FND = QStringLiteral("01/01/0001 00:00:00"); // the server's "no date"
    const QStringList summary = rows(0);
    EXPECT_EQ(summary.mid(0, 5), (QStringList{"Symbol=CL", "Type=", "Name=Crude Oil", "Tick=0.50", "Contract Size=1001"}));
    EXPECT_FALSE(summary.join(u'|').contains("First Notice Day"));
    EXPECT_TRUE(summary.contains("Last Trading Day=-")); // none stored
    const QStringList contract = rows(4);
    EXPECT_EQ(contract.at(0), "Contract Size=1000.60");
    EXPECT_EQ(contract.at(1), "Price Tick=0.50");
    EXPECT_EQ(contract.at(3), "Decimal Places=0");
    // The dates table shows both rows whatever they hold.
    EXPECT_EQ(rows(9), (QStringList{"First Notice Day=01/01/0001 00:00:00", "Last Trading Day=-"}));
}

TEST_F(DetailFixture, TradingSessionsComeByDayWithEachSessionOnItsOwnLine)
{
    auto shown = std::make_shared<SessionSettings>();
    shown->marketTradingStatus = 1;
    session.editLoginData([&](LoginDataCollections &ld) { ld.SessionSettingCollection.insert(QStringLiteral("1"), shown); });
    QList<SessionScheduleInfoPtr> week;
    const struct {
        uint64_t day;
        const char *start, *stop;
    } lines[] = {{3, "09:00", "17:30"}, {1, "08:00", "12:00"}, {1, "13:00", "17:00"}, {5, "09:00", "15:00"}};
    for (const auto &l : lines) {
        auto s = std::make_shared<SessionScheduleInfo>();
        s->marketID = 4;
        s->tradeSessionSettingID = 1;
        s->dayOfTheWeekID = l.day;
        s->startTime = QString::fromLatin1(l.start);
        s->stopTime = QString::fromLatin1(l.stop);
        week.append(s);
    }
    // Schedules are looked up by the instrument's market, "4", through session setting 1.
    tt::test::inside(*session).dataServerResults().insertMarketSessionSchedules(QStringLiteral("4"), week);
    EXPECT_EQ(rows(7), (QStringList{"Monday=08:00 - 12:00\n13:00 - 17:00", "Wednesday=09:00 - 17:30",
                                     "Friday=09:00 - 15:00"}));

    // The two-line row is taller than a one-line row.
    QTableView table;
    table.resize(400, 300);
    controller.setDetailTableView(&table);
    table.show();
    table.resizeRowsToContents();
    // The Monday row holds two lines, so after resizing it must be more than one and a half times
    // as tall as the one-line Wednesday row.
    EXPECT_GT(table.rowHeight(0), table.rowHeight(1) * 3 / 2);
}

TEST(DetailAmounts, AmountsShowTheirShortFormAndTheWholePartInWords)
{
    struct Case {
        double amount;
        const char *text;
    };
    // The number keeps its short form with its decimals. Only the whole part is put in words, and
    // a negative number gets "minus".
    const Case cases[] = {
        {0, "0 (zero)"},
        {7, "7 (seven)"},
        {250, "250 (two hundred fifty)"},
        {345.67, "345.67 (three hundred forty-five)"},
        {1000001, "1000001 (one million one)"},
        {-1250.5, "-1250.5 (minus one thousand two hundred fifty)"},
        {1e12, "1000000000000 (one trillion)"},
        {1234567890123.25, "1234567890123.25 (one trillion two hundred thirty-four billion five hundred sixty-seven "
                           "million eight hundred ninety thousand one hundred twenty-three)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DetailWindowController::amountWithWords(c.amount), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(DetailFixture, ReceiptListsThePositionWithItsAmountsAndOnlyItsOwnAccountsBank)
{
    // With a contract size of 10, the first position's total cost is 2 × 12.5 × 10 = 250, and its
    // margin is 2 × 100 = 200.
    item->ContractSize = 10;
    settings->InitialMargin = 100;
    openPosition(QStringLiteral("9001"), 0, QStringLiteral("2"), QStringLiteral("12.5"));
    openPosition(QStringLiteral("9002"), 1, QStringLiteral("1.50"), QStringLiteral("1.2"));
    // A bank record the session holds for another account's query.
    auto other = std::make_shared<BankDetails>();
    other->BankName = QStringLiteral("Other Bank");
    other->BankAccountNumber = 111;
    // This record answers a query for account 5002, so the receipt for 5001 leaves its bank rows
    // empty.
    other->requestedAccountId = 5002;
    other->requestSerial = 99;
    tt::test::inside(*session).dataServerResults().setBankDetails(other);

    controller.setDetailViewType(DetailWindowController::OpenPositionReceipt);
    controller.setValue(QStringLiteral("0"), QStringLiteral("OrderIndex"));
    EXPECT_EQ(current(), (QStringList{"Account=5001", "Account Name=Main USD", "Bank Name=", "Bank Account Number=",
                                      "Position Id=9001", "Symbol=CL", "Side=B", "Quantity=2", "Price=12.50",
                                      "Total Cost=250 (two hundred fifty)", "Margin=200 (two hundred)",
                                      "Confirmed Time=11/03/2025 09:15:00", "Delivery Date=11/04/2025",
                                      "Expiry Date="}));

    // A price of 1.2 shows as "1.200" with three decimals, while the quantity "1.50" loses its
    // trailing zero and shows as "1.5".
    item->DecimalPlaces = 3;
    controller.setValue(QStringLiteral("1"), QStringLiteral("OrderIndex"));
    const QStringList sell = current();
    EXPECT_EQ(sell.at(6), "Side=S");
    EXPECT_EQ(sell.at(7), "Quantity=1.5");
    EXPECT_EQ(sell.at(8), "Price=1.200");
    EXPECT_EQ(sell.at(2), "Bank Name=");

    // The answer to this receipt's own query fills the bank rows.
    auto own = std::make_shared<BankDetails>();
    own->BankName = QStringLiteral("First Loopback Bank");
    own->BankAccountNumber = 3456789;
    own->requestedAccountId = 5001;
    own->requestSerial = 100; // later than any query the receipt made
    tt::test::inside(*session).dataServerResults().setBankDetails(own);
    // The receipt is reloaded by hand so it reads the bank record stored in the session now.
    controller.loadDeliveryReceiptDetails();
    EXPECT_EQ(current().mid(2, 2), (QStringList{"Bank Name=First Loopback Bank", "Bank Account Number=3456789"}));
    // A record for another account never shows, even after its own.
    tt::test::inside(*session).dataServerResults().setBankDetails(other);
    controller.loadDeliveryReceiptDetails();
    EXPECT_EQ(current().mid(2, 2), (QStringList{"Bank Name=", "Bank Account Number="}));
}
