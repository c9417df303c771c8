// The positions panel of the real main window after a real login to the loopback broker over
// TCP and ZeroMQ: every table fills with the broker's sample rows, a published tick moves the
// open positions' closing price, P/L and totals, an order placed through the order manager
// shows as pending and then, filled by the broker's market, as an open position; a hidden
// column stays hidden across reloads without changing the totals; a header click re-sorts
// without losing the selection; the executed search shows only its own answer.
#include "BrokerDataServer.h"
#include "BrokerMarket.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"
#include "SampleOrders.h"
#include "login/LoginWindow.h"
#include "widgets/CustomTextField.h"
#include "mainwindow/MainWindowController.h"
#include "model/ItemDetails.h"
#include "model/OrderInfo.h"
#include "orders/OrderMananger.h"
#include "positions/CancelledOrderTableController.h"
#include "positions/CancelledOrderTableModel.h"
#include "positions/ExecutedPositionTableController.h"
#include "positions/ExecutedPositionTableModel.h"
#include "positions/JournalTableController.h"
#include "positions/JournalTableModel.h"
#include "positions/OpenPositionTableController.h"
#include "positions/OpenPositionTableModel.h"
#include "widgets/OrderTableView.h"
#include "positions/PendingOrderTableController.h"
#include "positions/PendingOrderTableModel.h"
#include "positions/PositionsPanel.h"
#include "positions/SettledPositionTableController.h"
#include "positions/SettledPositionTableModel.h"
#include "session/BusinessBase.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "MainWindowTestAccess.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

struct PanelOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    PanelOverLoopback()
    {
        broker.serveSample(sample);
        market.addInstruments(sample.instruments);
        market.attach(broker.tcp());
        launch();
    }

    // Logs in through the login window and returns the panel once the main window is up.
    PositionsPanel *login()
    {
        if (!logIn())
            return nullptr;
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        return main ? mainParts(main).positionsPanel : nullptr;
    }

    template <typename Model>
    static QString text(const Model &model, const QString &id, const char *key)
    {
        return model.cellText(model.rowOf(id), model.columnOf(key));
    }

    MainWindowController *main = nullptr;
};

} // namespace

TEST_F(PanelOverLoopback, EveryTableShowsTheBrokersRowsAndATickMovesTheOpenPositions)
{
    PositionsPanel *panel = login();
    ASSERT_NE(panel, nullptr);
    OpenPositionTableModel &open = *panel->openPositionTableController()->model();
    PendingOrderTableModel &pending = *panel->pendingOrderTableController()->model();
    SettledPositionTableModel &settled = *panel->settledPositionTableController()->model();
    auto &cancelled = *panel->cancelledOrderTableController()->model();
    ExecutedPositionTableModel &executed = *panel->executedPositionTableController()->model();
    JournalTableModel &journal = *panel->journalTableController()->model();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return open.rowCount() == 3 && pending.rowCount() == 3 && settled.rowCount() == 3
                && cancelled.rowCount() == 3 && executed.rowCount() == 4 && journal.rowCount() >= 3;
        },
        10000))
        << open.rowCount() << " " << pending.rowCount() << " " << settled.rowCount() << " " << cancelled.rowCount()
        << " " << executed.rowCount() << " " << journal.rowCount();
    EXPECT_EQ(text(open, "9001", OpenPositionTableModel::SYMBOL_OP), QStringLiteral("CL"));
    EXPECT_EQ(text(open, "9001", OpenPositionTableModel::OPENPRICE_OP), QStringLiteral("71.10"));
    EXPECT_EQ(text(pending, "7002", PendingOrderTableModel::RELATEDPOSITION_PO), QStringLiteral("9002"));
    EXPECT_EQ(text(settled, "8003", SettledPositionTableModel::QUANTITY_SP), QStringLiteral("0.5"));
    EXPECT_EQ(executed.idAt(0), QStringLiteral("8995")); // the closed one, by position id
    EXPECT_EQ(journal.index(0, 1).data().toString().isEmpty(), false);

    // A tick of crude oil: the closing price and the P/L of the buy position 9001, and the totals.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.priceStream().subscriptionCount("CL") > 0; }, 10000));
    QLabel *totals = panel->openPositionTableController()->statusLabel();
    QTest::qWait(1100);
    const QString plBefore = text(open, "9001", OpenPositionTableModel::PL_OP);
    const QString closingBefore = text(open, "9001", OpenPositionTableModel::CURRENTPRICE_OP);
    const QString totalsBefore = totals->text();
    const QString tick = BrokerPriceStream::priceText(QStringLiteral("CL"), LoopbackBroker::wireTimeNow(),
                                                      QStringLiteral("75.00"), {"0", "0", "5", "", "", "", ""}, 2);
    // The tick's colour lasts until the next second's pass, which a loaded machine may run before
    // the checks below: it is looked for while waiting.
    const auto closingColour = [&] {
        return open.index(open.rowOf("9001"), open.columnOf(OpenPositionTableModel::CURRENTPRICE_OP))
            .data(Qt::BackgroundRole)
            .value<QColor>();
    };
    QColor tickColour;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(tick); // until the subscriber has joined
            if (closingColour().isValid())
                tickColour = closingColour();
            return text(open, "9001", OpenPositionTableModel::CURRENTPRICE_OP) != closingBefore
                && text(open, "9001", OpenPositionTableModel::PL_OP) != plBefore && tickColour.isValid();
        },
        10000))
        << text(open, "9001", OpenPositionTableModel::CURRENTPRICE_OP).toStdString();
    // A buy closes at the bid, as the group's spread leaves it.
    const ItemDetailsPtr crude = delegate->businessbase()->instrumentStore().find(QStringLiteral("CL"));
    EXPECT_EQ(text(open, "9001", OpenPositionTableModel::CURRENTPRICE_OP), QString::number(crude->Bid, 'f', 2));
    EXPECT_GE(crude->Bid, 75.0);
    const OrderPtr position = open.orderAt(open.rowOf("9001"));
    EXPECT_EQ(text(open, "9001", OpenPositionTableModel::PL_OP), QString::asprintf("%.2f", position->UnrealisedPL));
    EXPECT_EQ(tickColour, QColor(0, 153, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return totals->text() != totalsBefore; }, 3000));
    EXPECT_TRUE(totals->text().contains(QStringLiteral("P/L : ")));

    // The margin column hidden from the header menu: hidden after a reload, the totals unchanged.
    OrderTableView *view = panel->openPositionTableController()->tableView();
    QAction *marginItem = nullptr;
    for (QAction *item : view->headerMenu()->actions())
        if (item->data().toString() == QLatin1String(OpenPositionTableModel::MARGIN_OP))
            marginItem = item;
    ASSERT_NE(marginItem, nullptr);
    const QString totalsShown = totals->text();
    marginItem->trigger();
    const int marginColumn = open.columnOf(OpenPositionTableModel::MARGIN_OP);
    EXPECT_TRUE(view->isColumnHidden(marginColumn));
    NotificationCenter::defaultCenter().postNotification(NotificationNames::OpenPositionTableNotification);
    QTest::qWait(50);
    EXPECT_TRUE(view->isColumnHidden(marginColumn));
    EXPECT_FALSE(marginItem->isChecked());
    EXPECT_EQ(totals->text(), totalsShown);
    EXPECT_TRUE(totals->text().contains(QStringLiteral("Margin : ")));

    // A click on the symbol header re-sorts; the selected position stays selected.
    ASSERT_TRUE(view->selectRecord(QStringLiteral("9003")));
    const int rowBefore = view->currentIndex().row();
    QHeaderView *header = view->horizontalHeader();
    const int symbol = open.columnOf(OpenPositionTableModel::SYMBOL_OP);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(symbol) + 5, header->height() / 2));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(symbol) + 5, header->height() / 2));
    EXPECT_EQ(open.sortColumn(), symbol);
    EXPECT_EQ(view->currentIndex().row(), open.rowOf(QStringLiteral("9003")));
    EXPECT_EQ(view->selectedRecordId(), QStringLiteral("9003"));
    EXPECT_NE(view->currentIndex().row(), rowBefore);
}

TEST_F(PanelOverLoopback, AnOrderShowsAsPendingAndOnceFilledAsAnOpenPosition)
{
    PositionsPanel *panel = login();
    ASSERT_NE(panel, nullptr);
    OpenPositionTableModel &open = *panel->openPositionTableController()->model();
    PendingOrderTableModel &pending = *panel->pendingOrderTableController()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.rowCount() == 3 && pending.rowCount() == 3; }, 10000));

    // Orders go out once the first ping reply has told the server's time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->businessbase()->serverClockText().isEmpty(); }, 10000));
    QString refusal;
    AppDelegate::shared().orderMananger()->PlaceOrder(tt::test::crudeLimitOrderUnderTheMarket(), [&refusal](const QString &message, const OrderPtr &) {
        refusal = message;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return market.workingOrders().size() == 1; }, 10000)) << refusal.toStdString();
    const QString orderId = market.workingOrders().firstKey();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending.rowOf(orderId) >= 0; }, 10000));
    EXPECT_EQ(text(pending, orderId, PendingOrderTableModel::ORDERTYPE_PO), QStringLiteral("Limit"));
    EXPECT_EQ(text(pending, orderId, PendingOrderTableModel::PRICE_PO), QStringLiteral("70.00"));

    // The ask falls to the limit: the order fills and becomes a position.
    market.setQuote(QStringLiteral("CL"), 69.90, 69.95);
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.rowCount() == 4 && pending.rowOf(orderId) < 0; }, 10000));
    ASSERT_EQ(market.positions().size(), 1);
    const QString positionId = market.positions().firstKey();
    EXPECT_GE(open.rowOf(positionId), 0);
    EXPECT_EQ(text(open, positionId, OpenPositionTableModel::BS_OP), QStringLiteral("B"));
    EXPECT_EQ(text(open, positionId, OpenPositionTableModel::QUANTITY_OP), QStringLiteral("1"));
}

TEST_F(PanelOverLoopback, ExecutedSearchShowsOnlyItsOwnAnswer)
{
    PositionsPanel *panel = login();
    ASSERT_NE(panel, nullptr);
    ExecutedPositionTableController &table = *panel->executedPositionTableController();
    ExecutedPositionTableModel &executed = *table.model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return executed.rowCount() == 4; }, 10000));

    table.searchDatePicker()->setDate(QDate(2025, 11, 3));
    QTest::mouseClick(table.searchButton(), Qt::LeftButton);
    EXPECT_EQ(executed.rowCount(), 0); // the positions are gone at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.statusLabel()->text().startsWith(QStringLiteral("4 ")); }, 10000))
        << table.statusLabel()->text().toStdString();
    EXPECT_EQ(table.statusLabel()->text(), QStringLiteral("4 executed positions on 11/03/2025"));
    EXPECT_EQ(executed.rowCount(), 4);
    BrokerDataServer::Request request;
    for (const BrokerDataServer::Request &r : broker.dataServer().received())
        if (r.context == QLatin1String("getexecutedpositions"))
            request = r;
    // The whole day, never an empty period.
    EXPECT_EQ(request.fields.value(575), QStringLiteral("20251103000000"));
    EXPECT_EQ(request.fields.value(576), QStringLiteral("20251103235959"));

    // A refused answer: an empty table and its status, not the previous result.
    SampleDataServerAnswers(sample).fail(broker.dataServer(), QStringLiteral("getexecutedpositions"),
                                         SampleDataServerAnswers::Failure::Error);
    table.searchDatePicker()->setDate(QDate(2025, 11, 4));
    QTest::mouseClick(table.searchButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.statusLabel()->text().startsWith(QStringLiteral("No ")); }, 10000));
    EXPECT_EQ(table.statusLabel()->text(), QStringLiteral("No executed positions on 11/04/2025"));
    EXPECT_EQ(executed.rowCount(), 0);

    QTest::mouseClick(table.resetButton(), Qt::LeftButton);
    EXPECT_EQ(executed.rowCount(), 4);
    EXPECT_EQ(table.searchDatePicker()->date(), QDate::currentDate());
}
