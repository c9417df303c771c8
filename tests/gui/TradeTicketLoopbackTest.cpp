// The trade ticket against the loopback broker over real sockets: a real login, the ticket
// opened from the main window's command, live prices and depth from the price stream, and
// orders through the order manager to the broker's market, whose answers come back as
// positions and pending orders.
#include "BrokerMarket.h"
#include "BrokerPriceStream.h"
#include "AppGUIObjects.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "MessageBoxLines.h"
#include "SampleLoginData.h"
#include "TableSignals.h"
#include "model/AccountDetails.h"
#include "model/ClockBeat.h"
#include "model/ItemDetails.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "model/Order.h"
#include "session/BusinessBase.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "ticket/MarketDepthTableController.h"
#include "ticket/TradeTicketWindowController.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomTextField.h"
#include "widgets/DecimalTextField.h"
#include "widgets/PriceButton.h"
#include "TicketControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPair>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using tt::test::controls;

namespace {

// The constructor logs in and opens the ticket for every test, so each test starts with the ticket
// on screen but no quote of its own; it uses EXPECT, so a failed step is reported and the test
// body still runs.
struct TicketOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    TicketOverLoopback()
    {
        broker.serveSample(sample);
        market.addInstruments(sample.instruments);
        market.attach(broker.tcp());
        launch();
        EXPECT_TRUE(logIn());
        session = delegate->businessbase().get();
        // Orders need the server's time of a ping reply, prices the subscription.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session->serverClockText().isEmpty(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return broker.priceStream().subscriptionCount("EURUSD") > 0; }, 10000));
        // main is kept so a test can give the ticket command again after closing the ticket.
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        main->TradeTicketButtonClicked();
        ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    }

    // Publishes the quote and its depth until the ticket shows the instrument's new ask (the
    // session may widen the published spread by the group's settings).
    bool publishQuote(double bid, double ask)
    {
        const ItemDetailsPtr item = session->instrumentStore().find(QStringLiteral("EURUSD"));
        const QString base = QString::number(bid, 'f', 5);
        // The spread goes out in units of the fifth decimal: for 1.09120 and 1.09135 the
        // difference 0.00015 times 100000 gives 15, and lround turns a floating result such as
        // 14.9999 into 15 rather than 14.
        const int spread = int(std::lround((ask - bid) * 100000));
        // The tick text carries the bid as its base price and the spread as the third of the seven
        // extra fields, with five decimals.
        const QString tick = BrokerPriceStream::priceText(QStringLiteral("EURUSD"), LoopbackBroker::wireTimeNow(), base,
                                                          {"0", "0", QString::number(spread), "", "", "", ""}, 5);
        // Five levels a side starting at bid and ask and stepping 0.00001; for a bid of 1.09120
        // the fifth bid level is 1.09116.
        const QString depth = BrokerPriceStream::fiveLevelDepthText(QStringLiteral("EURUSD"), bid, ask, 0.00001, 5);
        // The broker's market gets the same quote, so the orders it fills are priced like the
        // ticket shows.
        market.setQuote(QStringLiteral("EURUSD"), bid, ask);
        // The ask before publishing is kept so the wait passes only once this quote has arrived; a
        // quote whose ask equals the stored one keeps the wait going until its ten seconds run
        // out.
        const double before = item->Ask;
        return QTest::qWaitFor(
            [&] {
                // Both texts are published again on every poll, so a message that came before the
                // client was ready is sent again until the ticket shows it.
                broker.priceStream().publish(tick);
                broker.priceStream().publish(depth);
                return item->Ask != before && controls(ticket).buyButton->titleText() == QString::number(item->Ask, 'f', 5)
                    && controls(ticket).sellButton->titleText() == QString::number(item->Bid, 'f', 5);
            },
            10000);
    }

    void typeInto(QLineEdit *field, const QString &text)
    {
        // Selecting everything and deleting it makes the typed text replace what the field held.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    QMessageBox *openSheet()
    {
        // Gives null when no sheet shows within three seconds, so callers assert on the pointer.
        if (!QTest::qWaitFor([&] { return controls(ticket).sheet() != nullptr; }, 3000))
            return nullptr;
        return controls(ticket).sheet();
    }

    // The open positions the session holds for the broker's market positions of the account.
    QStringList positionIds(const QString &account)
    {
        QStringList ids;
        // Only orders of this account whose position id the broker's market also holds are
        // counted, so session orders the market does not know are left out.
        for (const OrderPtr &o : session->getOpenOrderCollection())
            if (o->AccountNumber == account && market.positions().contains(o->OpenPositionId))
                ids.append(o->OpenPositionId);
        return ids;
    }

    BusinessBase *session = nullptr;
    MainWindowController *main = nullptr;
    TradeTicketWindowController *ticket = nullptr;
};

int depthRows(const QTableView *table)
{
    // Both helpers read the view's model, the same rows and cells the trader sees in the drawer.
    return table->model()->rowCount();
}

QString depthCell(const QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

} // namespace

TEST_F(TicketOverLoopback, OpensOnTheFirstWatchlistSymbolAndFollowsPublishedTicks)
{
    ASSERT_NE(ticket, nullptr);
    EXPECT_TRUE(ticket->isVisible());
    EXPECT_EQ(ticket->form().itemCode(), QStringLiteral("EURUSD"));
    // 1000 is the mode a freshly opened ticket reports; choosing the order radio makes it 1001.
    EXPECT_EQ(ticket->selectedMode(), 1000);
    EXPECT_EQ(controls(ticket).AccountComboBox->currentText(), QStringLiteral("5001"));
    // The ticket's refresh is running as soon as the ticket is open.
    EXPECT_TRUE(ticket->isRefreshing());
    EXPECT_EQ(controls(ticket).SymbolDescriptionTextField->text(), QStringLiteral("Euro / US Dollar"));

    ASSERT_TRUE(publishQuote(1.09120, 1.09135));
    const ItemDetailsPtr item = session->instrumentStore().find(QStringLiteral("EURUSD"));
    // The label shows the spread counted in price ticks, rounded to a whole number; with a tick of
    // 0.00001 the quote above gives 15.
    EXPECT_EQ(controls(ticket).SpreadTextLabel->text(), QString::number(std::lround((item->Ask - item->Bid) / item->priceTick)));
    // The depth drawer's tables follow the published levels, five a side, best first.
    ticket->toggleRightDrawer();
    EXPECT_TRUE(controls(ticket).rightDrawer->isVisible());
    // The depth tables fill on a refresh after the publish, so the first cell is waited for before
    // the counts are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return depthCell(controls(ticket).buyMarketDepthTableView, 0, 0) == "1.09120"; }, 3000));
    EXPECT_EQ(depthRows(controls(ticket).buyMarketDepthTableView), 5);
    EXPECT_EQ(depthRows(controls(ticket).sellMarketDepthTableView), 5);
    // The fifth bid row is four ticks below the best bid of 1.09120, because the published levels
    // step down one tick each.
    EXPECT_EQ(depthCell(controls(ticket).buyMarketDepthTableView, 4, 0), QStringLiteral("1.09116"));
    EXPECT_EQ(depthCell(controls(ticket).sellMarketDepthTableView, 0, 0), QStringLiteral("1.09135"));

    // A lower quote: both titles follow within a refresh.
    ASSERT_TRUE(publishQuote(1.09050, 1.09060));
    // EXPECT rather than ASSERT, so a slow refresh fails this check while the closing checks still
    // run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return depthCell(controls(ticket).sellMarketDepthTableView, 0, 0) == "1.09060"; }, 3000));

    // Escape closes the ticket and its refresh; the next opening starts one timer again.
    QTest::keyClick(ticket, Qt::Key_Escape);
    EXPECT_FALSE(ticket->isVisible());
    // Closing stops the refresh; giving the command again starts it anew, and the depth drawer
    // comes back closed.
    EXPECT_FALSE(ticket->isRefreshing());
    main->TradeTicketButtonClicked();
    EXPECT_TRUE(ticket->isRefreshing());
    EXPECT_FALSE(controls(ticket).rightDrawer->isVisible());
}

TEST_F(TicketOverLoopback, InstantBuyIsConfirmedThenSentAndOpensAPosition)
{
    ASSERT_TRUE(publishQuote(1.08410, 1.08420));
    typeInto(controls(ticket).QuantityComboBox->lineEdit(), QStringLiteral("2"));
    // The description multiplies the quantity by the contract size: 2.00 x 100000.00 = 200000.00.
    EXPECT_EQ(controls(ticket).QuantityDescriptionTextField->text(), QStringLiteral("2.00 x 100000.00 = 200000.00"));
    QTest::mouseClick(controls(ticket).buyButton, Qt::LeftButton);
    QMessageBox *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The question names side, quantity, contract value and instrument; with no price typed the
    // order is at market.
    EXPECT_EQ(sheet->informativeText(), QStringLiteral("Buy 2 (200000) EURUSD @ Market Price"));
    // The sheet must be on screen, its text laid out, before the line count of its text can be
    // checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_TRUE(informativeTextIsOneLine(sheet)) << "the order wraps";
    // While the question is open nothing has been sent.
    EXPECT_EQ(broker.tcp().receivedCount(60), 0);
    QTest::keyClick(sheet, Qt::Key_Return); // Enter sends

    // The wait makes sure exactly one order message arrived, so the loop below picks that one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(60) == 1; }, 5000));
    BrokerTcpMessage sent;
    for (const BrokerTcpMessage &m : broker.tcp().received())
        if (m.type == 60)
            sent = m;
    // The fields carry the instrument, the account chosen in the combo box and the quantity as
    // typed.
    EXPECT_EQ(sent.value(12), QStringLiteral("EURUSD"));
    EXPECT_EQ(sent.value(34), QStringLiteral("5001"));
    EXPECT_EQ(sent.value(37), QStringLiteral("2"));
    EXPECT_EQ(sent.value(32), QStringLiteral("29")); // market
    EXPECT_EQ(sent.value(36), QStringLiteral("45")); // buy
    EXPECT_EQ(sent.value(77), QStringLiteral("-1")); // no deviation
    // The position shows in the session only after the market's answer has come back over the
    // socket.
    ASSERT_TRUE(QTest::qWaitFor([&] { return positionIds(QStringLiteral("5001")).size() == 1; }, 5000));
    const QString id = positionIds(QStringLiteral("5001")).first();
    EXPECT_EQ(market.positions().value(id).quantity, 2);
    EXPECT_EQ(market.positions().value(id).side, BrokerMarket::kBuy);
    EXPECT_TRUE(ticket->isVisible()); // the ticket stays open with its values
}

TEST_F(TicketOverLoopback, LimitOrderWithTakeProfitAndStopLossWaitsAsAPendingOrder)
{
    ASSERT_TRUE(publishQuote(1.08410, 1.08420));
    QTest::mouseClick(controls(ticket).orderRadio, Qt::LeftButton);
    EXPECT_EQ(ticket->selectedMode(), 1001);
    // Order mode starts on the buy side, with the advanced box enabled.
    EXPECT_TRUE(controls(ticket).BuyCheckBox->isChecked());
    EXPECT_TRUE(controls(ticket).AdvancedTradeTicketBox->findChildren<QWidget *>().first()->isEnabled());
    // Emitting textActivated directly makes Limit the user's choice; the form then reports order
    // type 2.
    emit controls(ticket).OrderTypeComboBox->textActivated(QStringLiteral("Limit"));
    EXPECT_EQ(ticket->form().orderType(), 2);
    EXPECT_TRUE(controls(ticket).PriceTextField->isEnabled());
    // Choosing Limit fills the price field with a suggested price, which the typing below
    // replaces.
    EXPECT_FALSE(controls(ticket).PriceTextField->text().isEmpty()); // the suggested price
    typeInto(controls(ticket).QuantityComboBox->lineEdit(), QStringLiteral("1.5"));
    typeInto(controls(ticket).PriceTextField, QStringLiteral("1.08000"));
    // Ticking take profit fills its price field, checked on the next line; stop loss is ticked
    // before either price is typed.
    QTest::mouseClick(controls(ticket).TakeProfitCheckBox, Qt::LeftButton);
    QTest::mouseClick(controls(ticket).StopLossCheckBox, Qt::LeftButton);
    EXPECT_FALSE(controls(ticket).TakeProfitPriceTextField->text().isEmpty());
    typeInto(controls(ticket).TakeProfitPriceTextField, QStringLiteral("1.09000"));
    typeInto(controls(ticket).StopLossPriceTextField, QStringLiteral("1.07500"));
    QTest::mouseClick(controls(ticket).PlaceOrderButton, Qt::LeftButton);
    // Checked right after the click without waiting: a limit order is sent without any question.
    EXPECT_EQ(controls(ticket).sheet(), nullptr); // no question for a limit order

    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(60) == 1; }, 5000));
    BrokerTcpMessage sent;
    for (const BrokerTcpMessage &m : broker.tcp().received())
        if (m.type == 60)
            sent = m;
    // Fields 38, 39 and 40 carry the limit price, take profit and stop loss exactly as typed, five
    // decimals kept.
    EXPECT_EQ(sent.value(32), QStringLiteral("30")); // limit
    EXPECT_EQ(sent.value(37), QStringLiteral("1.5"));
    EXPECT_EQ(sent.value(38), QStringLiteral("1.08000"));
    EXPECT_EQ(sent.value(39), QStringLiteral("1.09000"));
    EXPECT_EQ(sent.value(40), QStringLiteral("1.07500"));
    // The order waits at the market instead of opening a position, and keeps the take profit and
    // stop loss as the text sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return market.workingOrders().size() == 1; }, 5000));
    const BrokerMarket::WorkingOrder working = market.workingOrders().first();
    EXPECT_EQ(working.takeProfit, QStringLiteral("1.09000"));
    EXPECT_EQ(working.stopLoss, QStringLiteral("1.07500"));
    // The session's pending orders are searched for the market's own id, so this passes only once
    // the market's answer has reached the session.
    const auto pendingShown = [&] {
        for (const OrderPtr &o : session->getPendingOrderCollection())
            if (o->PendingOrderId == working.id)
                return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(pendingShown, 5000));
}

TEST_F(TicketOverLoopback, MultiAccountOrderGoesOutForTheTickedAccountsInTickOrder)
{
    ASSERT_TRUE(publishQuote(1.08410, 1.08420));
    ASSERT_TRUE(controls(ticket).multitradeButton->isVisible());
    QTest::mouseClick(controls(ticket).multitradeButton, Qt::LeftButton);
    // In multi-account mode the account combo box is disabled, since the accounts are chosen by
    // ticking table rows.
    EXPECT_TRUE(ticket->form().multiTrade());
    EXPECT_FALSE(controls(ticket).AccountComboBox->isEnabled());
    QAbstractItemModel *rows = controls(ticket).multitradeTableView->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("5001"));
    EXPECT_EQ(rows->index(1, 1).data().toString(), QStringLiteral("5002"));
    // Tick 5002, then 5001, and give each its quantity.
    rows->setData(rows->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    rows->setData(rows->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    rows->setData(rows->index(1, 2), QStringLiteral("3"), Qt::EditRole);
    rows->setData(rows->index(0, 2), QStringLiteral("1"), Qt::EditRole);
    // The quantity box shows the sum of the ticked rows, 3 + 1 = 4.
    EXPECT_EQ(controls(ticket).QuantityComboBox->currentText(), QStringLiteral("4"));

    QTest::mouseClick(controls(ticket).buyButton, Qt::LeftButton);
    QMessageBox *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The question covers all ticked accounts together: 4 lots, 4 x 100000 = 400000.
    EXPECT_EQ(sheet->informativeText(), QStringLiteral("Buy 4 (400000) EURUSD @ Market Price"));
    QTest::keyClick(sheet, Qt::Key_Return);

    // A multi-account order goes out as one message of type 77 and not as separate orders of type
    // 60.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(77) == 1; }, 5000));
    BrokerTcpMessage sent;
    for (const BrokerTcpMessage &m : broker.tcp().received())
        if (m.type == 77)
            sent = m;
    // Field 91 holds one record per account, split by 0x06; within a record 0x05 separates the
    // fields, the quantity written with six decimals, 3.000000.
    const QStringList records = sent.value(91).split(QChar(0x06), Qt::SkipEmptyParts);
    ASSERT_EQ(records.size(), 2);
    EXPECT_TRUE(records[0].startsWith(QStringLiteral("5002\x05" "3.000000\x05"))) << records[0].toStdString();
    EXPECT_TRUE(records[1].startsWith(QStringLiteral("5001\x05" "1.000000\x05"))) << records[1].toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return positionIds(QStringLiteral("5001")).size() == 1 && positionIds(QStringLiteral("5002")).size() == 1; },
        5000));
    // The market opened one position for each ticked account, each with its own quantity.
    EXPECT_EQ(market.positions().value(positionIds(QStringLiteral("5002")).first()).quantity, 3);
}

TEST_F(TicketOverLoopback, MultiAccountRowsChangeOneByOneAndKeepTheCurrentRow)
{
    ASSERT_TRUE(publishQuote(1.08410, 1.08420));
    QTest::mouseClick(ticket->findChild<QPushButton *>(QStringLiteral("multitradeButton")), Qt::LeftButton);
    auto *view = ticket->findChild<QTableView *>(QStringLiteral("multitradeTableView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel *rows = view->model();
    ASSERT_EQ(rows->rowCount(), 2);
    ASSERT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("5001"));
    ASSERT_EQ(rows->index(1, 1).data().toString(), QStringLiteral("5002"));
    // The current row is put on 5001 so the end of the test can check it survives the changes.
    view->setCurrentIndex(rows->index(0, 1));
    // From here on the recorder keeps every change, insert, remove, reset and layout signal the
    // model sends.
    tt::test::TableSignals told(rows);

    // Ticking 5002 and giving it a quantity redraw its row alone.
    rows->setData(rows->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    rows->setData(rows->index(1, 2), QStringLiteral("3"), Qt::EditRole);
    EXPECT_EQ(rows->index(1, 2).data().toString(), QStringLiteral("3"));
    // Ticking and editing touched row 1 alone; row 0 sent no signal.
    EXPECT_EQ(told.changedRows(), QSet<int>{1});

    // A beat of the price clock redraws the margin of the accounts it names, and no other.
    const AccountDetailsPtr first = session->accountStore().find(QStringLiteral("5001"));
    const AccountDetailsPtr second = session->accountStore().find(QStringLiteral("5002"));
    ASSERT_TRUE(first && second);
    const QString firstMargin = rows->index(0, 3).data().toString();
    told.clear();
    // The margins are changed in the stores without any signal; the table learns of them only
    // through a beat.
    first->AvailableMargin = 1111;
    second->AvailableMargin = 2222.5;
    ClockBeat beat;
    // The beat names account 5002 alone, so only its row, row 1, is reported, though 5001's margin
    // changed as well.
    beat.accounts.insert(5002);
    emit SessionFacade::shared().market().priceClock(beat);
    EXPECT_EQ(told.changed, (QList<QPair<int, int>>{{1, 1}}));
    // The margin shows with a thousands separator and two decimals: 2222.5 becomes 2,222.50.
    EXPECT_EQ(rows->index(1, 3).data().toString(), QStringLiteral("2,222.50"));
    EXPECT_EQ(rows->index(0, 3).data().toString(), firstMargin);

    // With a deviation asked for, 5002 (which takes none) leaves the table, and comes back without.
    first->accountSettings = 0x2;
    second->accountSettings = 0;
    QTest::mouseClick(ticket->findChild<QRadioButton *>(QStringLiteral("orderRadio")), Qt::LeftButton);
    auto *deviation = ticket->findChild<QCheckBox *>(QStringLiteral("DeviationCheckBox"));
    ASSERT_NE(deviation, nullptr);
    ASSERT_TRUE(deviation->isVisible());
    view->setCurrentIndex(rows->index(0, 1));
    told.clear();
    // The removal is one signal covering row 1 alone; unticking inserts 5002 back at row 1 the
    // same way.
    QTest::mouseClick(deviation, Qt::LeftButton);
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(told.removed, (QList<QPair<int, int>>{{1, 1}}));
    QTest::mouseClick(deviation, Qt::LeftButton);
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(told.inserted, (QList<QPair<int, int>>{{1, 1}}));
    EXPECT_EQ(rows->index(1, 1).data().toString(), QStringLiteral("5002"));

    // The current row is still 5001, and no reset or layout change came, so the view never lost
    // its place.
    EXPECT_EQ(view->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("5001"));
    EXPECT_EQ(told.resets, 0);
    EXPECT_EQ(told.layoutChanges, 0);
}

TEST_F(TicketOverLoopback, DepthRowsRedrawTheLevelsThatMovedAndFollowTheirCount)
{
    ASSERT_TRUE(publishQuote(1.09120, 1.09135));
    QTest::mouseClick(ticket->findChild<QPushButton *>(QStringLiteral("marketDepthChartButton")), Qt::LeftButton);
    auto *view = ticket->findChild<QTableView *>(QStringLiteral("BuyMarketDepthTableView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel *bids = view->model();
    const QStringList offers{"1.09135,10", "1.09136,20", "1.09137,30", "1.09138,40", "1.09139,50"};
    // A best bid of its own, so that the levels the quote published cannot pass for these.
    const QStringList five{"1.09121,10", "1.09120,20", "1.09119,30", "1.09118,40", "1.09117,50"};
    // Publishes the levels until the ticket's refresh shows the bid table's count and best level.
    const auto show = [&](const QStringList &levels) {
        // The depth text is built from explicit levels, so the test decides each price and
        // quantity.
        const QString text = BrokerPriceStream::depthText(QStringLiteral("EURUSD"), levels, offers);
        const QString best = levels.first().section(QLatin1Char(','), 0, 0);
        return QTest::qWaitFor(
            [&] {
                broker.priceStream().publish(text);
                // publishQuote left five levels with 1.09120 on top, so a matching count alone is
                // not enough; the best bid must be this list's own too.
                return bids->rowCount() == levels.size() && bids->index(0, 0).data().toString() == best;
            },
            10000);
    };
    ASSERT_TRUE(show(five));
    // Row 1 is made current so the end of the test can check it stays.
    view->setCurrentIndex(bids->index(1, 0));
    tt::test::TableSignals told(bids);

    // Three levels, the second one's quantity moved: two rows go, one is redrawn.
    ASSERT_TRUE(show({"1.09121,10", "1.09120,25", "1.09119,30"}));
    EXPECT_EQ(told.removed, (QList<QPair<int, int>>{{3, 4}}));
    EXPECT_EQ(told.changedRows(), QSet<int>{1});
    EXPECT_EQ(bids->index(1, 1).data().toString(), QStringLiteral("25"));
    EXPECT_TRUE(told.inserted.isEmpty());

    // Five again: the two are inserted below.
    ASSERT_TRUE(show(five));
    // Going back to five inserts rows 3 to 4 below, and row 1 stays current.
    EXPECT_EQ(told.inserted, (QList<QPair<int, int>>{{3, 4}}));
    EXPECT_EQ(bids->index(4, 0).data().toString(), QStringLiteral("1.09117"));
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(told.resets, 0);
    EXPECT_EQ(told.layoutChanges, 0);
}

TEST_F(TicketOverLoopback, DepthTablesRedrawOnlyOnABeatThatNamesTheirInstrumentsDepth)
{
    ASSERT_TRUE(publishQuote(1.09120, 1.09135));
    // The client must subscribe to crude's depth before crude's book can be published to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.priceStream().subscriptionCount("MD_CL;") > 0; }, 10000));
    QTest::mouseClick(ticket->findChild<QPushButton *>(QStringLiteral("marketDepthChartButton")), Qt::LeftButton);
    QAbstractItemModel *bids = ticket->findChild<QTableView *>(QStringLiteral("BuyMarketDepthTableView"))->model();
    QAbstractItemModel *offers = ticket->findChild<QTableView *>(QStringLiteral("SellMarketDepthTableView"))->model();
    const ItemDetails *eurusd = session->instrumentStore().find(QStringLiteral("EURUSD")).get();
    const ItemDetails *crude = session->instrumentStore().find(QStringLiteral("CL")).get();
    ASSERT_TRUE(eurusd && crude);
    const QStringList offerLevels{"1.09135,10", "1.09136,20", "1.09137,30"};
    const QString book = BrokerPriceStream::depthText(QStringLiteral("EURUSD"), {"1.09121,10", "1.09120,20", "1.09119,30"},
                                                      offerLevels);
    // The ticket's own three-level book is shown first, so later publishes of it carry nothing
    // new.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(book);
            return bids->rowCount() == 3 && bids->index(0, 0).data().toString() == "1.09121";
        },
        10000));
    // A beat that names nothing of the ticket's instrument: whatever was still on its way is in.
    QList<ClockBeat> beats;
    QObject listener;
    // The listener object is the connection's context, so the connection ends with it before the
    // beats list it writes to goes away.
    QObject::connect(&SessionFacade::shared().market(), &MarketDataFacade::priceClock, &listener,
                     [&](const ClockBeat &beat) { beats << beat; });
    // A beat that leaves EURUSD's depth unchanged shows the book above has been fully taken in, so
    // the recorders below start from a settled table.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !beats.isEmpty() && !beats.last().depthChanged(eurusd); }, 10000));
    beats.clear();
    tt::test::TableSignals toldBids(bids), toldOffers(offers);

    // The ticket's book again as it was and crude oil's book moving, until a beat names crude's.
    int step = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(book);
            broker.priceStream().publish(BrokerPriceStream::depthText(
                QStringLiteral("CL"), {QStringLiteral("71.2%1,5").arg(++step % 10)}, {"71.30,5"}));
            return std::any_of(beats.cbegin(), beats.cend(), [&](const ClockBeat &b) { return b.depthChanged(crude); });
        },
        10000));
    // None of the beats collected while EURUSD's book was sent again may report its depth changed.
    for (const ClockBeat &beat : std::as_const(beats))
        EXPECT_FALSE(beat.depthChanged(eurusd)) << "a book sent again unchanged is no change";
    // Neither table sent any signal while only crude's book moved.
    for (const tt::test::TableSignals *told : {&toldBids, &toldOffers}) {
        EXPECT_TRUE(told->changed.isEmpty());
        EXPECT_TRUE(told->inserted.isEmpty());
        EXPECT_TRUE(told->removed.isEmpty());
        EXPECT_EQ(told->resets, 0);
        EXPECT_EQ(told->layoutChanges, 0);
    }

    // Its own book moving at the second bid: that rank alone is redrawn, the offers not at all.
    const QString moved = BrokerPriceStream::depthText(QStringLiteral("EURUSD"), {"1.09121,10", "1.09120,25", "1.09119,30"},
                                                       offerLevels);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(moved);
            return bids->index(1, 1).data().toString() == "25";
        },
        10000));
    // Only row 1 of the bids is redrawn, the offers send no change, and neither table is reset.
    EXPECT_EQ(toldBids.changedRows(), QSet<int>{1});
    EXPECT_TRUE(toldOffers.changed.isEmpty());
    EXPECT_EQ(toldBids.resets + toldOffers.resets, 0);
}

TEST_F(TicketOverLoopback, RefusalIsShownInTheTicketAndNowhereElse)
{
    int notices = 0;
    // The observer counts every place-order notification, so the test can show the refusal was
    // posted nowhere else.
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QLatin1String(NotificationNames::PlaceOrderNotification),
                                                    [&](const Notification &) { ++notices; });
    ASSERT_TRUE(publishQuote(1.08410, 1.08420));
    typeInto(controls(ticket).QuantityComboBox->lineEdit(), QStringLiteral("60")); // above the group's maximum of 50
    // Ctrl+S sells straight from the ticket, and the question still comes first.
    QTest::keyClick(ticket, Qt::Key_S, Qt::ControlModifier);              // quick Sell
    QMessageBox *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->informativeText().startsWith(QStringLiteral("Sell 60 ")));
    // The question is confirmed and only then is the quantity of 60 refused, on the ticket's own
    // sheet.
    QTest::keyClick(sheet, Qt::Key_Return);

    QMessageBox *refusal = openSheet();
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->objectName(), QStringLiteral("ticketAlert"));
    EXPECT_TRUE(refusal->informativeText().startsWith(QStringLiteral("The quantity is above the maximum order quantity")))
        << refusal->informativeText().toStdString();
    // The refusal sheet is a child of the ticket, and the application shows no alert of its own.
    EXPECT_EQ(refusal->parentWidget(), ticket);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(delegate->currentAlert(), nullptr);
    // The wait gives a late send time to arrive; none must.
    QTest::qWait(200);
    EXPECT_EQ(broker.tcp().receivedCount(60), 0);
}
