// The trade ticket's form without its window: what it offers for an account and instrument of
// the sample login data, what it refuses before the user is asked, the order request it makes,
// and the multi-account rows. The session is fed the broker's sample login data and a quote.
#include "BrokerPriceStream.h"
#include "BusinessBaseTestAccess.h"
#include "LoopbackBroker.h"
#include "SampleLoginData.h"
#include "TestSession.h"
#include "orders/OrderMananger.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "ticket/TicketForm.h"
#include "transport/ConnectionBase.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

struct Form : ::testing::Test {
    // accountSettings of the sample's accounts (0x2: a price deviation may be given).
    explicit Form(int64_t accountSettings = 0)
    {
        SampleLoginData sample = SampleLoginData::standard();
        for (AccountDetails &a : sample.accounts)
            a.accountSettings = accountSettings;
        session.feed({{10, "33"}, {19, "7301"}, {21, "20240305140709"}, {160, "WIRE"},
                      {1050, SampleLoginData::packed(sample.delimited())}});
        tt::test::inside(*session).ZMQNewMessage(BrokerPriceStream::priceText(QStringLiteral("EURUSD"), LoopbackBroker::wireTimeNow(),
                                                            QStringLiteral("1.08410"),
                                                            {"0", "0", "10", "", "", "", ""}, 5));
        session->connection()->isNetworkAvailable = true; // as after the login's acceptance
        session.install();
        AppDelegate::shared().setOrderMananger(std::make_shared<OrderMananger>(session.get()));
        form.setMessageHandler([this](const QString &text) { messages << text; });
        form.setItemCode(QStringLiteral("EURUSD"));
        form.loadAccounts();
        form.chooseItem(QStringLiteral("EURUSD"));
        form.setMode(TicketForm::kInstantMode);
        form.loadQuantities();
    }
    ~Form() override
    {
        AppDelegate::shared().setOrderMananger(nullptr);
        AppDelegate::shared().setBusinessbase(nullptr);
    }

    TestSession session;
    TicketForm form;
    QStringList messages;
};

struct DeviationForm : Form {
    DeviationForm() : Form(0x2) {}
};

} // namespace

TEST_F(Form, OffersWhatTheAccountAndInstrumentAllow)
{
    ASSERT_TRUE(form.account());
    EXPECT_EQ(form.account()->AccountId, 5001);
    EXPECT_EQ(form.orderTypes(), (QStringList{"Market", "Limit", "Stop"}));
    EXPECT_EQ(form.orderTypeName(), QStringLiteral("Market"));
    EXPECT_EQ(form.orderType(), 1);
    EXPECT_EQ(form.timeInForceName(), QStringLiteral("Day"));
    EXPECT_FALSE(form.priceEditable());
    EXPECT_TRUE(form.multiTradeOffered());
    const QStringList quantities = form.loadQuantities();
    ASSERT_GE(quantities.size(), 3);
    EXPECT_EQ(quantities.mid(0, 3), (QStringList{"0", "0.01", "0.02"}));
    EXPECT_EQ(form.quantityText(), QStringLiteral("0"));

    // Order mode: a limit order takes its price, suggested on the buy side.
    form.setMode(TicketForm::kOrderMode);
    EXPECT_EQ(form.side(), TicketForm::kBuy);
    form.setOrderType(QStringLiteral("Limit"));
    EXPECT_EQ(form.orderType(), 2);
    EXPECT_TRUE(form.priceEditable());
    EXPECT_FALSE(form.priceText().isEmpty());
    EXPECT_EQ(form.priceColour(), TicketForm::FieldColour::Green);
}

TEST_F(Form, ContractValueIsThatOfTheQuantityShown)
{
    const struct {
        const char *quantity;
        const char *value;
    } cases[] = {
        {"0.123", "0.123 x 100000.00 = 12300.00"},
        {"0", "0.00 x 100000.00 = 0.00"},
        {"2", "2.00 x 100000.00 = 200000.00"},
        {"2.5", "2.50 x 100000.00 = 250000.00"},
        {"", "0.00 x 100000.00 = 0.00"},
    };
    for (const auto &c : cases) {
        form.setQuantityText(QString::fromLatin1(c.quantity));
        EXPECT_EQ(form.contractValueText(), QString::fromLatin1(c.value)) << c.quantity;
    }
}

TEST_F(Form, MarketOrderIsCheckedBeforeTheQuestion)
{
    const struct {
        const char *quantity;
        const char *refusal; // none: the user is asked
    } cases[] = {
        {"0", "Please enter a valid quantity."},
        {"", "Please enter a valid quantity."},
        {"0.005", "The quantity is below the minimum order quantity (0.01)"},
        {"1.234", "The quantity is not a multiple of the quantity step (0.01)"},
        {"1.23", nullptr},
        {"60", nullptr}, // above the maximum: the order manager refuses it when it is sent
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quantity);
        messages.clear();
        form.setQuantityText(QString::fromLatin1(c.quantity));
        const TicketForm::Placement placement = form.placeAtMarket(TicketForm::kSell);
        if (c.refusal) {
            EXPECT_EQ(placement, TicketForm::Placement::Stopped);
            EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.refusal)});
        } else {
            EXPECT_EQ(placement, TicketForm::Placement::Ask);
            EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
            EXPECT_EQ(form.placementQuantity(), QString::fromLatin1(c.quantity));
            EXPECT_EQ(form.side(), TicketForm::kSell);
        }
    }

    // Order mode refuses the same quantity before its question too.
    form.setMode(TicketForm::kOrderMode);
    form.setQuantityText(QStringLiteral("0"));
    messages.clear();
    EXPECT_EQ(form.placeFromOrderForm(), TicketForm::Placement::Stopped);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Please enter a valid quantity.")});

    // A lost connection stops both ways before the question, with the reason.
    session->connection()->isNetworkAvailable = false;
    form.setQuantityText(QStringLiteral("1"));
    messages.clear();
    EXPECT_EQ(form.placeFromOrderForm(), TicketForm::Placement::Stopped);
    form.setMode(TicketForm::kInstantMode);
    form.setQuantityText(QStringLiteral("1"));
    EXPECT_EQ(form.placeAtMarket(TicketForm::kBuy), TicketForm::Placement::Stopped);
    EXPECT_EQ(messages, (QStringList{"Disconnected", "Disconnected"}));
}

TEST_F(Form, QuestionNamesTheOrderAndItsBrackets)
{
    form.setMode(TicketForm::kOrderMode);
    form.setOrderType(QStringLiteral("Limit"));
    form.setTakeProfitOn(true);
    form.setTakeProfitText(QStringLiteral("1.09000"));
    EXPECT_EQ(form.confirmationText(TicketForm::kBuy, QStringLiteral("EURUSD"), 100000, QStringLiteral("2.5")),
              QStringLiteral("Buy 2.5 (250000) EURUSD @ Market Price\n\nTake Profit @ 1.09000"));
}

// Only an account in the normal state trades from the ticket: one that may only view, may only
// close positions or has hit its equity limit is left out, as are the suspended and closed ones
// the session does not show at all.
TEST_F(Form, LeavesOutAccountsThatMayNotOpenPositions)
{
    const struct {
        const char *code; // the account summary's trading status
        bool eligible;
    } cases[] = {{"815", false}, {"817", false}, {"825", false}, {"816", false}, {"819", false}, {"814", true}};
    for (const auto &c : cases) {
        session.feed({{10, "1045"}, {34, "5002"}, {24, c.code}});
        QList<int32_t> ids;
        for (const AccountDetailsPtr &a : form.eligibleAccounts())
            ids << a->AccountId;
        EXPECT_TRUE(ids.contains(5001)) << c.code;
        EXPECT_EQ(ids.contains(5002), c.eligible) << c.code;
    }
}

TEST_F(Form, OneRequestForOneAccountAndForTheTickedAccounts)
{
    form.setMode(TicketForm::kOrderMode);
    form.setOrderType(QStringLiteral("Limit"));
    form.setPriceText(QStringLiteral("1.08000"));
    form.setStopLossOn(true);
    form.setStopLossText(QStringLiteral("1.07000"));
    const OrderInfo single = form.orderRequest(TicketForm::kBuy, 5001, QStringLiteral("1.5"));
    EXPECT_EQ(single.itemCode, QStringLiteral("EURUSD"));
    EXPECT_EQ(single.accountNo, 5001);
    EXPECT_EQ(single.quantity, QStringLiteral("1.5"));
    EXPECT_EQ(single.orderType, 2);
    EXPECT_EQ(single.timeinForce, 5);
    EXPECT_EQ(single.price, QStringLiteral("1.08000"));
    EXPECT_EQ(single.limitPrice, QString());
    EXPECT_EQ(single.stopPrice, QStringLiteral("1.07000"));
    EXPECT_FALSE(single.TakeProfitEnabled);
    EXPECT_TRUE(single.StopLossEnabled);
    EXPECT_EQ(single.deviation, -1);

    // Multi-account: the drawer keeps the limit order and its price; rows ticked 5002 then 5001.
    form.setMultiTrade(true);
    EXPECT_EQ(form.orderTypeName(), QStringLiteral("Limit"));
    EXPECT_EQ(form.priceText(), QStringLiteral("1.08000"));
    ASSERT_EQ(form.rows().size(), 2);
    form.tick(1);
    form.tick(0);
    form.setTickedQuantity(QStringLiteral("2"));
    EXPECT_EQ(form.quantityText(), QStringLiteral("4"));
    const QStringList records = form.multiTradeOrderDetails().split(QChar(0x06), Qt::SkipEmptyParts);
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].startsWith(QStringLiteral("5002\x05" "2.000000\x05")));
    EXPECT_TRUE(records[1].startsWith(QStringLiteral("5001\x05" "2.000000\x05")));
    form.tick(1); // unticked: only 5001 goes out
    form.setRowQuantity(0, QStringLiteral("3"));
    EXPECT_EQ(form.quantityText(), QStringLiteral("5")); // all rows, ticked or not
    EXPECT_EQ(form.tickedRows().size(), 1);

    form.setMultiTrade(false);
    EXPECT_EQ(form.orderTypeName(), QStringLiteral("Limit"));
    EXPECT_EQ(form.priceText(), QStringLiteral("1.08000"));
}

TEST_F(DeviationForm, LimitOrderKeepsItsTakeProfitAndMarketOrderOffersTheDeviation)
{
    form.setMode(TicketForm::kOrderMode);
    EXPECT_TRUE(form.deviationAvailable());
    form.setDeviationOn(true);
    EXPECT_EQ(form.deviationText(), QStringLiteral("0"));
    EXPECT_EQ(form.orderRequest(TicketForm::kBuy, 5001, QStringLiteral("1")).deviation, 0);

    form.setTakeProfitOn(true);
    EXPECT_FALSE(form.takeProfitText().isEmpty());
    form.setOrderType(QStringLiteral("Limit"));
    EXPECT_FALSE(form.deviationAvailable());
    EXPECT_FALSE(form.deviationOn());
    EXPECT_TRUE(form.takeProfitOn());
    EXPECT_FALSE(form.takeProfitText().isEmpty());
    EXPECT_EQ(form.bracketColour(true), TicketForm::FieldColour::Green);
}
