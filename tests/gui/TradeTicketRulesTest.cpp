// The ticket's own rules over a session filled by hand (no connection): what it offers for the
// account and instrument, and what it refuses to send.
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"
#include "AppGUIObjects.h"
#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "orders/OrderMananger.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "ticket/TradeTicketWindowController.h"
#include "widgets/CustomComboBox.h"
#include "widgets/DecimalTextField.h"
#include "widgets/PriceButton.h"
#include "TicketControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using tt::test::controls;

namespace {

// Fixture with one instrument, GOLD, and one trading group. Its settings are keyed "7" to match
// InstrumentId 7. Three trade accounts point at that group as "1". The settings object is shared,
// so tests can change it in place and call windowDidAppear to have the ticket read it again.
struct TicketRules : ::testing::Test {
    TicketRules()
    {
        item = std::make_shared<ItemDetails>();
        item->Code = QStringLiteral("GOLD");
        item->InstrumentId = 7;
        item->DecimalPlaces = 2;
        item->ContractSize = 100;
        item->TickSize = item->priceTick = 0.01;
        item->Bid = 2385.40;
        item->Ask = 2385.70;
        item->availableOrderTypes = 0xC1;
        // The instrument is stored under its Code, which is the key the watchlist entry and the
        // later tests look it up by.
        tt::test::inside(*session).instrumentStore().insert(item->Code, item);
        tt::test::inside(*session).setWatchlist({item->Code});
        group = std::make_shared<GroupDetails>();
        group->TradingEnabled = true;
        settings = std::make_shared<GroupInstruments>();
        settings->InstrumentId = 7;
        settings->MinOrderQty = settings->OrderQtyStep = 1;
        settings->MaxOrderQty = 100;
        settings->InitialMargin = 0;
        settings->IntradayOrderMargin = 5;
        settings->BTSTOrderMargin = 0;
        settings->availableOrderSettings = 3;
        group->GroupInstrumentCollection.insert(QStringLiteral("7"), settings);
        // The key "1" must equal each account's GroupId, or the accounts find no group settings.
        session.editLoginData([&](LoginDataCollections &ld) { ld.GroupDetailCollection.insert(QStringLiteral("1"), group); });
        // The accounts are inserted as 7, 3, 9, out of id order, so the drawer test can check that
        // its rows still come out sorted as 3, 7, 9.
        for (int id : {7, 3, 9}) {
            auto a = std::make_shared<AccountDetails>();
            a->AccountId = id;
            a->GroupId = QStringLiteral("1");
            a->tradingStatus = AccountDetails::Normal;
            a->accountaccessType = AccountDetails::TRADE_AC;
            a->tradeAccountType = 1;
            a->availableOrderTypes = 0x41;
            tt::test::inside(*session).accountStore().insert(a);
        }
        // The session is installed and the order manager registered before the ticket opens,
        // because the ticket reads both while it fills its controls.
        session.install();
        AppDelegate::shared().setOrderMananger(std::make_shared<OrderMananger>(session.get()));
        ticket.runModalWindow();
    }
    // Clears the order manager and business base on the shared AppDelegate, so no test sees
    // another's session through it.
    ~TicketRules() override
    {
        ticket.close();
        AppDelegate::shared().setOrderMananger(nullptr);
        AppDelegate::shared().setBusinessbase(nullptr);
    }
    // Returns the combo box's item texts in their shown order, for comparing whole lists.
    QStringList entries(QComboBox *box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list.append(box->itemText(i));
        return list;
    }
    // Returns an empty string when no sheet is open, so a missing alert fails the comparison
    // instead of crashing.
    QString alertText()
    {
        const QMessageBox *sheet = controls(&ticket).sheet();
        return sheet ? sheet->informativeText() : QString();
    }

    // Declared before ticket so it is built first and destroyed after it.
    tt::test::TestSession session{std::make_shared<LoginInputdata>(), tt::test::TestSession::Sender::Connection};
    ItemDetailsPtr item;
    GroupDetailsPtr group;
    GroupInstrumentsPtr settings;
    TradeTicketWindowController ticket;
};

} // namespace

TEST_F(TicketRules, OffersWhatBothAccountAndInstrumentAllowAndOnlyOfferedValidities)
{
    // Account 0x41, instrument 0xC1: market and limit, market first, price and time in force off.
    EXPECT_EQ(entries(controls(&ticket).OrderTypeComboBox), (QStringList{"Market", "Limit"}));
    EXPECT_EQ(controls(&ticket).OrderTypeComboBox->currentText(), QStringLiteral("Market"));
    EXPECT_EQ(controls(&ticket).TimeinforceComboBox->currentText(), QStringLiteral("Day"));
    EXPECT_FALSE(controls(&ticket).PriceTextField->isEnabled());
    // Only the intraday margin is set: that validity is the one chosen, never "Regular".
    EXPECT_EQ(entries(controls(&ticket).ValidityComboBox), QStringList{QStringLiteral("IntraDay")});
    EXPECT_EQ(controls(&ticket).ValidityComboBox->currentText(), QStringLiteral("IntraDay"));
    // Mode 2 goes with the IntraDay validity; the next test shows 0 once no validity is left.
    EXPECT_EQ(ticket.form().deliveryMode(), 2);
    // Minimum 1, step 1, maximum 100.
    EXPECT_EQ(controls(&ticket).QuantityComboBox->count(), 29);
    EXPECT_EQ(controls(&ticket).QuantityComboBox->currentText(), QStringLiteral("0"));
    // The quantity 0 times ContractSize 100 gives 0.00, with two decimals from DecimalPlaces.
    EXPECT_EQ(controls(&ticket).QuantityDescriptionTextField->text(), QStringLiteral("0.00 x 100.00 = 0.00"));
    // The buy button shows the Ask, 2385.70, at two decimals.
    EXPECT_EQ(controls(&ticket).buyButton->titleText(), QStringLiteral("2385.70"));
    // 30 matches the 0.30 gap between Ask 2385.70 and Bid 2385.40, counted in 0.01 ticks.
    EXPECT_EQ(controls(&ticket).SpreadTextLabel->text(), QStringLiteral("30"));
}

TEST_F(TicketRules, NothingIsSentWithoutAValidityOrAQuantityStep)
{
    // Counts every PlaceOrderNotification. The final check of 0 shows that neither refused click
    // sends an order.
    int notices = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QLatin1String(NotificationNames::PlaceOrderNotification),
                                                    [&](const Notification &) { ++notices; });
    // With the only margin at zero, no validity is left to offer.
    settings->IntradayOrderMargin = 0;
    ticket.windowDidAppear();
    EXPECT_EQ(controls(&ticket).ValidityComboBox->count(), 0);
    EXPECT_EQ(ticket.form().deliveryMode(), 0);
    QTest::mouseClick(controls(&ticket).buyButton, Qt::LeftButton);
    EXPECT_EQ(alertText(), QStringLiteral("The account offers no validity for this instrument."));
    // The sheet is closed before the next click, so alertText then reads the new alert.
    controls(&ticket).sheet()->done(0);

    settings->IntradayOrderMargin = 5;
    // A step of 0 leaves no quantities to list, and a sell is refused.
    settings->OrderQtyStep = 0;
    ticket.windowDidAppear();
    EXPECT_EQ(controls(&ticket).QuantityComboBox->count(), 0);
    QTest::mouseClick(controls(&ticket).sellButton, Qt::LeftButton);
    EXPECT_EQ(alertText(), QStringLiteral("The quantity isn't valid"));
    EXPECT_EQ(notices, 0);
}

TEST_F(TicketRules, TickedRowsTakeTheHeaderQuantityAndGoOutInTickOrder)
{
    ASSERT_FALSE(controls(&ticket).multitradeButton->isHidden());
    ticket.toggleLeftDrawer();
    QAbstractItemModel *rows = controls(&ticket).multitradeTableView->model();
    ASSERT_EQ(rows->rowCount(), 3); // accounts 3, 7, 9 in id order
    // The rows are ticked in the order 2, 0, 1, which is accounts 9, 3, 7. That tick order, not
    // the row order, sets the order of the records below.
    for (int r : {2, 0, 1})
        rows->setData(rows->index(r, 0), Qt::Checked, Qt::CheckStateRole);
    NotificationCenter::defaultCenter().postNotification(
        QLatin1String(NotificationNames::TableHeaderEditNotification), QStringLiteral("5"));
    // Each of the three ticked rows takes the header's 5, so the box shows 3 × 5 = 15.
    EXPECT_EQ(controls(&ticket).QuantityComboBox->currentText(), QStringLiteral("15"));
    // Records are split on 0x06 and their fields on 0x05. The first record is account 9 with
    // quantity 5 written to six decimals.
    const QStringList records = ticket.GenerateMultiTradeOrderDetails().split(QChar(0x06), Qt::SkipEmptyParts);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].section(QChar(0x05), 0, 1), QStringLiteral("9\x05" "5.000000"));
    EXPECT_EQ(records[1].section(QChar(0x05), 0, 0), QStringLiteral("3"));
    EXPECT_EQ(records[2].section(QChar(0x05), 0, 0), QStringLiteral("7"));

    // Unticking a row sets its quantity to 0; the box then shows the total of all rows.
    rows->setData(rows->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    // Row 0, account 3, drops to 0, leaving 5 + 5 = 10.
    EXPECT_EQ(controls(&ticket).QuantityComboBox->currentText(), QStringLiteral("10"));

    // An account that keeps out of multi-account trading hides the drawer's button.
    ticket.setDefaultWindow();
    session->accountStore().find(QStringLiteral("9"))->accountSettings = 0x1;
    ticket.windowDidAppear();
    EXPECT_TRUE(controls(&ticket).multitradeButton->isHidden());
}

TEST_F(TicketRules, ArrowsShowTheDirectionOfTheLastChange)
{
    // The first update only records the prices, so no arrow shows yet.
    ticket.UpdateValuesinTimer();
    EXPECT_EQ(controls(&ticket).buyIndicatorImageView->property("image").toString(), QString());
    item->Ask = 2386.00;
    item->Bid = 2385.00;
    // The Ask rose from 2385.70 to 2386.00 and the Bid fell from 2385.40 to 2385.00, giving a
    // green arrow on buy and a red one on sell.
    ticket.UpdateValuesinTimer();
    EXPECT_EQ(controls(&ticket).buyIndicatorImageView->property("image").toString(), QStringLiteral("banner_green_arrow"));
    EXPECT_EQ(controls(&ticket).sellIndicatorImageView->property("image").toString(), QStringLiteral("banner_red_arrow"));
    // With no change since the last update, the arrow is cleared.
    ticket.UpdateValuesinTimer();
    EXPECT_EQ(controls(&ticket).buyIndicatorImageView->property("image").toString(), QString());
}

TEST_F(TicketRules, WatchlistOpensTheTicketOnlyOnAnActiveInstrument)
{
    // A fresh holder is swapped in so the opened ticket can be read back from it. The saved one is
    // put back at the end.
    auto holder = std::make_shared<AppGUIObjects>();
    const std::shared_ptr<GUIObjects> saved = AppDelegate::shared().guiObjects();
    AppDelegate::shared().setGuiObjects(holder);
    // SILVER is a copy of GOLD that differs only in its code and a trading status of 2, which the
    // holder refuses.
    auto silver = std::make_shared<ItemDetails>(*item);
    silver->Code = QStringLiteral("SILVER");
    silver->instrumentTradingStatus = 2;
    tt::test::inside(*session).instrumentStore().insert(silver->Code, silver);
    EXPECT_FALSE(holder->openTradeTicket(QStringLiteral("SILVER")));
    EXPECT_EQ(holder->tradeTicketWindowController(), nullptr);

    item->instrumentTradingStatus = 1;
    ASSERT_TRUE(holder->openTradeTicket(QStringLiteral("GOLD")));
    TradeTicketWindowController *opened = holder->tradeTicketWindowController();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isTradeTicketfromWatchlist());
    EXPECT_EQ(opened->form().itemCode(), QStringLiteral("GOLD"));
    EXPECT_TRUE(opened->isVisible());
    opened->close();
    AppDelegate::shared().setGuiObjects(saved);
}

TEST_F(TicketRules, ConfirmationValueKeepsEveryUnitOfALargeOrder)
{
    // 16777217 is 2^24 + 1, the smallest positive integer a single-precision float cannot hold
    // exactly, so a float conversion would show 16777216.
    ticket.orderConfirmation(1, QStringLiteral("GOLD"), 1, QStringLiteral("16777217"));
    ASSERT_TRUE(controls(&ticket).sheet());
    EXPECT_EQ(controls(&ticket).sheet()->informativeText(), QStringLiteral("Sell 16777217 (16777217) GOLD @ Market Price"));
    QTest::keyClick(controls(&ticket).sheet(), Qt::Key_Escape); // Escape sends nothing
    EXPECT_FALSE(controls(&ticket).sheet());
}
