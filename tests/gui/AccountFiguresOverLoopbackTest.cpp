// The accounts' money between the loopback broker's market and the main window, over real
// sockets: the market keeps each account's margin, balance and equity from its positions and
// tells them in account summaries, which reach the main window's status bar; and the close
// sheet's estimate of a position of the euro account is what the position then settles for.
#include "BrokerMarket.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"
#include "mainwindow/MainWindowController.h"
#include "model/ItemDetails.h"
#include "model/OrderInfo.h"
#include "orders/OrderMananger.h"
#include "positions/OpenPositionTableController.h"
#include "widgets/OrderTableView.h"
#include "positions/PositionsPanel.h"
#include "session/BusinessBase.h"
#include "sheets/ClosendCancelPositionWindowController.h"
#include "MainWindowTestAccess.h"
#include "SheetControls.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

struct AccountFigures : ::testing::Test, tt::test::LoopbackDesktop {
    AccountFigures()
    {
        serveSampleMarket();
        launch();
        EXPECT_TRUE(logIn());
        session = delegate->businessbase().get();
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        EXPECT_TRUE(QTest::qWaitFor([&] { return session->openPositionStore().size() == 3; }, 10000));
        // Orders go out once the server's time is known.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session->serverClockText().isEmpty(); }, 10000));
    }

    // A market order or the close of a position through the order manager, as the windows send them.
    void send(const QString &code, int32_t account, int side, const QString &quantity, const QString &closes = {})
    {
        OrderInfo info;
        info.itemCode = code;
        info.accountNo = account;
        info.tradingMode = side;
        info.orderType = 1;
        info.quantity = quantity;
        info.deliveryMode = 1;
        info.timeinForce = 1;
        info.deviation = -1;
        if (closes.isEmpty()) {
            delegate->orderMananger()->PlaceOrder(info, [](const QString &, const OrderPtr &) {});
        } else {
            info.orderNo = closes;
            info.isCloseNew = true;
            delegate->orderMananger()->PlacePartialOrder(info, [](const QString &, const OrderPtr &) {});
        }
    }

    bool statusBarShows(QLabel *field, const QString &text) const
    {
        return QTest::qWaitFor([&] { return field->text() == text; }, 8000);
    }

    BusinessBase *session = nullptr;
    MainWindowController *main = nullptr;
};

} // namespace

TEST_F(AccountFigures, OpeningHoldsMarginAndClosingMovesTheBalanceInTheStatusBar)
{
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(session->selectedAccount(), 5001);
    // The summary after the login: the sample's CL (2 lots) and gold (1 lot) hold 1,000 a lot.
    ASSERT_TRUE(statusBarShows(mainParts(main).UsedMarginTextField, QStringLiteral("Used Margin : 3,000.00")))
        << mainParts(main).UsedMarginTextField->text().toStdString();
    EXPECT_TRUE(statusBarShows(mainParts(main).BalanceTextField, QStringLiteral("Balance : 25,000.00")));

    // Bought 1.5 lots of gold at the ask of 2,385.70: 1.5 lots more at 1,000 a lot.
    market.setQuote(QStringLiteral("XAUUSD"), 2385.40, 2385.70);
    const QStringList before = market.positions().keys();
    send(QStringLiteral("XAUUSD"), 5001, 0, QStringLiteral("1.5"));
    EXPECT_TRUE(statusBarShows(mainParts(main).UsedMarginTextField, QStringLiteral("Used Margin : 4,500.00")))
        << mainParts(main).UsedMarginTextField->text().toStdString();
    QString opened;
    for (const QString &id : market.positions().keys())
        if (!before.contains(id))
            opened = id;
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(statusBarShows(mainParts(main).BalanceTextField, QStringLiteral("Balance : 25,000.00")));

    // Sold back at the bid of 2,390.20: (2,390.20 - 2,385.70) x 1.5 lots x 100 ounces = 675.00.
    market.setQuote(QStringLiteral("XAUUSD"), 2390.20, 2390.50);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const OrderPtr &o : session->openPositionStore().rows())
                if (o->OpenPositionId == opened)
                    return true;
            return false;
        },
        5000));
    send(QStringLiteral("XAUUSD"), 5001, 1, QStringLiteral("1.5"), opened);
    EXPECT_TRUE(statusBarShows(mainParts(main).BalanceTextField, QStringLiteral("Balance : 25,675.00")))
        << mainParts(main).BalanceTextField->text().toStdString();
    EXPECT_TRUE(statusBarShows(mainParts(main).UsedMarginTextField, QStringLiteral("Used Margin : 3,000.00")))
        << mainParts(main).UsedMarginTextField->text().toStdString();
}

// The euro account 5002 holds 1 lot of EURUSD bought at 1.08350. At a bid of 1.08600 the lot has
// gained 0.00250 x 100,000 = 250.00 dollars; the account's currency is the euro, converted at the
// EURUSD bid by dividing: 250.00 / 1.08600 = 230.20 euros. The close sheet estimates that, and
// the settlement after the close says the same.
TEST_F(AccountFigures, TheEuroPositionSettlesForTheCloseSheetsEstimate)
{
    // A quote four points wide, which the euro group's fixed spread of two points a side keeps.
    market.setQuote(QStringLiteral("EURUSD"), 1.08600, 1.08604);
    const QString tick = BrokerPriceStream::priceText(QStringLiteral("EURUSD"), LoopbackBroker::wireTimeNow(),
                                                      QStringLiteral("1.08600"), {"0", "0", "4", "", "", "", ""}, 5);
    const ItemDetailsPtr eurusd = session->instrumentStore().find(QStringLiteral("EURUSD"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(tick);
            QTest::qWait(20);
            return std::abs(eurusd->Bid - 1.086) < 1e-9 && std::abs(eurusd->Ask - 1.08604) < 1e-9;
        },
        8000))
        << eurusd->Bid << " / " << eurusd->Ask;

    OrderTableView *view = mainParts(main).positionsPanel->openPositionTableController()->tableView();
    ASSERT_TRUE(view->selectRecord(QStringLiteral("9003")));
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), view->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(view, &event);
    QAction *closeItem = nullptr;
    for (QAction *a : view->rowMenu()->actions())
        if (a->objectName() == u"0245")
            closeItem = a;
    view->rowMenu()->hide();
    ASSERT_NE(closeItem, nullptr);
    closeItem->trigger();
    ClosendCancelPositionWindowController *sheet = mainParts(main).positionsPanel->openPositionTableController()->closeSheet();
    ASSERT_NE(sheet, nullptr);
    const tt::test::CloseSheetControls ui(sheet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.EstimatedPLTextField->text() == u"230.20"; }, 5000))
        << ui.EstimatedPLTextField->text().toStdString();

    QTest::mouseClick(ui.CloseandCancelButton, Qt::LeftButton);
    OrderPtr settled;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const OrderPtr &o : session->settledOrderStore().rows())
                if (o->OpenPositionId == u"9003")
                    settled = o;
            return settled != nullptr;
        },
        8000))
        << broker.tcp().receivedCount(60) << " closes sent, position left: " << market.positions().contains("9003")
        << " alert: " << (tt::test::sheetAlert(sheet) ? tt::test::sheetAlert(sheet)->informativeText().toStdString() : "none")
        << " enabled " << ui.CloseandCancelButton->isEnabled() << " visible " << sheet->isVisible();
    EXPECT_EQ(settled->AccountNumber, QStringLiteral("5002"));
    EXPECT_EQ(settled->SettledPL, QStringLiteral("230.20"));
    EXPECT_DOUBLE_EQ(market.account(QStringLiteral("5002"))->balance, 100230.20);
}
