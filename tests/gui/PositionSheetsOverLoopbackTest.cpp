// The sheets of the positions panel against the loopback broker over real sockets: the row menus
// of the open-position and pending-order tables open the close, cancel, modify and offset sheets,
// the close-all button its sheet; every request goes through the order manager to the broker's
// market, whose executions, settlements and rejections come back into the tables and sheets.
#include "BrokerMarket.h"
#include "BusinessBaseTestAccess.h"
#include "BrokerPriceStream.h"
#include "AppGUIObjects.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"
#include "TableSignals.h"
#include "instrumentdetail/DetailWindowController.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/OrderInfo.h"
#include "orders/OrderMananger.h"
#include "positions/OpenPositionTableController.h"
#include "positions/OpenPositionTableModel.h"
#include "widgets/OrderTableView.h"
#include "positions/PendingOrderTableController.h"
#include "positions/PendingOrderTableModel.h"
#include "positions/PositionsPanel.h"
#include "session/BusinessBase.h"
#include "sheets/ClosePositionStatusWindowController.h"
#include "sheets/CloseAllWindowController.h"
#include "sheets/ClosendCancelPositionWindowController.h"
#include "sheets/ModifyPositionWindowController.h"
#include "sheets/OffsetPositionTableModel.h"
#include "sheets/OffsetPositionWindowController.h"
#include "widgets/TicketStepper.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomTextField.h"
#include "widgets/DecimalTextField.h"
#include "MainWindowTestAccess.h"
#include "SheetControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPair>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolButton>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

// Each test starts logged in to a loopback broker that serves the sample data, with the session's
// clock running and the sample's three open positions in the table. The tests refer to those
// positions as 9001, 9002 and 9003. The constructor uses EXPECT rather than ASSERT, so a failed
// login is recorded but the test body still runs and fails on its own checks.
struct SheetsOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    SheetsOverLoopback()
    {
        // The broker serves the sample, and the market holds its instruments and positions, before
        // the market is attached and the desktop launched. Login therefore finds them at once.
        broker.serveSample(sample);
        market.addInstruments(sample.instruments);
        // The market's positions come from the same sample answers the session receives, so both
        // sides agree on each position's id, side and quantity.
        for (const BrokerMarket::Position &p : SampleDataServerAnswers(sample).marketPositions())
            market.addPosition(p);
        // Once attached, the orders the application sends over TCP reach this market, and its
        // executions, settlements and rejections go back the same way.
        market.attach(broker.tcp());
        launch();
        EXPECT_TRUE(logIn());
        session = delegate->businessbase().get();
        // qobject_cast yields null when the delegate's window controller is of another type. The
        // panel is then left null, and the tests do not guard against that.
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        panel = main ? mainParts(main).positionsPanel : nullptr;
        // A non-empty server clock text is the sign that the session has received live data. The
        // wait gives up after 10 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session->serverClockText().isEmpty(); }, 10000));
        // Three rows means the sample's positions have all reached the open-position table. Later
        // row counts and row indexes assume this starting state.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return panel->openPositionTableController()->model()->rowCount() == 3; }, 10000));
    }

    // Both accessors ask the panel each time, so they always return the controllers the panel
    // currently holds. A null panel would crash here.
    OpenPositionTableController *open() const { return panel->openPositionTableController(); }
    PendingOrderTableController *pending() const { return panel->pendingOrderTableController(); }

    // Opens the table's row menu on the record, as the menu key does, and triggers the item.
    static bool chooseFromRowMenu(OrderTableView *view, const QString &id, const QString &item)
    {
        // When the record cannot be selected, no menu event is sent and the item counts as not
        // offered.
        if (!view->selectRecord(id))
            return false;
        // The event reason is Keyboard, like the menu key, at a point just inside the view. The
        // global position is mapped from that same point.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), view->mapToGlobal(QPoint(1, 1)));
        // sendEvent delivers synchronously, so the row menu has been built and shown for the
        // selected record before its actions are searched.
        QApplication::sendEvent(view, &event);
        // findChild only finds actions parented to the menu. The loop below also scans the actions
        // added to it, and the last one with a matching name wins.
        QAction *action = view->rowMenu()->findChild<QAction *>(item);
        for (QAction *a : view->rowMenu()->actions())
            if (a->objectName() == item)
                action = a;
        // An item counts as offered only if it is visible and enabled and the menu itself is
        // showing. A view that declines to show its menu offers nothing.
        const bool offered = action && action->isVisible() && action->isEnabled() && view->rowMenu()->isVisible();
        // The menu is hidden before the action fires, so no popup is still open while the action's
        // handler runs.
        view->rowMenu()->hide();
        if (offered)
            action->trigger();
        // The result tells the caller whether the action was actually triggered. Tests assert on
        // it before reading the sheet the action should have opened.
        return offered;
    }

    // The item names of the row menu offered for the record.
    static QStringList offeredItems(OrderTableView *view, const QString &id)
    {
        // The result of selectRecord is not checked here; the visible items of whatever menu then
        // shows are returned.
        view->selectRecord(id);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), view->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(view, &event);
        QStringList names;
        // Only visible items are listed, disabled ones included. For the sample position 9001 with
        // default rights, the result is {"0244", "0245"}, in the menu's own order.
        for (QAction *a : view->rowMenu()->actions())
            if (a->isVisible())
                names << a->objectName();
        // Hiding the menu here lets the next call open it again from scratch.
        view->rowMenu()->hide();
        return names;
    }

    // Every message the broker received is scanned, and the last one of the type wins. A
    // default-constructed message is returned when none arrived, so tests first wait on
    // receivedCount.
    BrokerTcpMessage lastSent(int64_t type)
    {
        BrokerTcpMessage sent;
        for (const BrokerTcpMessage &m : broker.tcp().received())
            if (m.type == type)
                sent = m;
        return sent;
    }

    // Opens the close-all sheet and presses its close button as it opened: the sheet, and the
    // status sheet it shows, once on screen. Call it through ASSERT_NO_FATAL_FAILURE.
    void pressCloseAll(CloseAllWindowController *&sheet, ClosePositionStatusWindowController *&status)
    {
        // The close-all sheet opens with every open position ticked. Pressing its button at once
        // sends them all, unless validation fails for some of them; in that case the status sheet
        // comes up.
        panel->closeAllPositions();
        sheet = panel->closeAllSheet();
        // ASSERT in a void helper only returns from the helper. That is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE, which then stops the test.
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(tt::test::CloseAllControls(sheet).closeAllButton, Qt::LeftButton);
        status = tt::test::CloseAllControls(sheet).statusSheet();
        ASSERT_NE(status, nullptr);
        // Waiting for the status sheet to be exposed lets layout and column sizing finish before
        // callers measure its header and rows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(status));
    }

    bool positionShown(const QString &id) const
    {
        // This is a linear search of the session's open positions by OpenPositionId. Tests poll it
        // to see a close settle once the session drops the position.
        for (const OrderPtr &o : session->getOpenOrderCollection())
            if (o->OpenPositionId == id)
                return true;
        return false;
    }

    OrderPtr shownPosition(const QString &id) const
    {
        // It returns the same match as positionShown, or null when the session no longer lists the
        // id. That lets callers read RemainingQty and other fields.
        for (const OrderPtr &o : session->getOpenOrderCollection())
            if (o->OpenPositionId == id)
                return o;
        return nullptr;
    }

    // A new order through the order manager; answers the id of the position or working order
    // the market made of it once the session shows it.
    QString placeOrder(int side, int type, const QString &quantity, const QString &price = QString())
    {
        // Position ids and working-order ids are snapshotted together. Any key that appears after
        // the order is sent is then the order's result, whichever store the market puts it in.
        const QStringList before = market.positions().keys() + market.workingOrders().keys();
        OrderInfo info;
        info.itemCode = QStringLiteral("EURUSD");
        // Orders always go to account 5001, with both delivery mode and time in force set to 1.
        // The caller chooses the side, type, quantity and price.
        info.accountNo = 5001;
        info.tradingMode = side;
        info.orderType = type;
        info.quantity = quantity;
        info.price = price;
        info.deliveryMode = 1;
        info.timeinForce = 1;
        info.deviation = -1;
        // The callback is empty. The outcome is observed through the market's stores and the
        // session's collections.
        delegate->orderMananger()->PlaceOrder(info, [](const QString &, const OrderPtr &) {});
        QString id;
        const bool shown = QTest::qWaitFor(
            [&] {
                // If several new keys appear, the last one in iteration order wins. The tests
                // place one order at a time, so only one appears.
                for (const QString &k : market.positions().keys() + market.workingOrders().keys())
                    if (!before.contains(k))
                        id = k;
                if (id.isEmpty())
                    return false;
                // Type 1 is awaited among the session's open positions, and any other type among
                // its pending orders. Only the session's view counts, not the market's.
                if (type == 1)
                    return positionShown(id);
                for (const OrderPtr &o : session->getPendingOrderCollection())
                    if (o->PendingOrderId == id)
                        return true;
                return false;
            },
            8000);
        // After 8 seconds without the session showing it, the id is dropped and an empty string
        // returned. Callers assert on that.
        return shown ? id : QString();
    }

    // A buy of 3 EURUSD hedged by a sell of 2, and the offset sheet opened on the buy from its
    // row menu; null when either order or the sheet did not come.
    OffsetPositionWindowController *offsetSheetOfHedge(QString *buy, QString *sell)
    {
        *buy = placeOrder(0, 1, QStringLiteral("3"));
        *sell = placeOrder(1, 1, QStringLiteral("2"));
        const QString hedge = *sell;
        // Evaluation short-circuits. The menu is opened only once both orders exist and the sell
        // shows in the open table within 10 seconds.
        if (buy->isEmpty() || hedge.isEmpty()
            || !QTest::qWaitFor([&] { return open()->model()->rowOf(hedge) >= 0; }, 10000)
            || !chooseFromRowMenu(open()->tableView(), *buy, "0247"))
            return nullptr;
        return open()->offsetSheet();
    }

    static QMessageBox *alertOf(PositionSheet *sheet)
    {
        // The wait polls the sheet's alert for up to 3 seconds. Its result is discarded because
        // the returned pointer already says whether an alert came.
        QMessageBox *shown = nullptr;
        (void)QTest::qWaitFor([&] { return (shown = tt::test::sheetAlert(sheet)) != nullptr; }, 3000);
        return shown;
    }

    // Closes the quantity of the position with an order of the other side, as another window would.
    void closeElsewhere(const QString &id, const QString &quantity)
    {
        const OrderPtr position = shownPosition(id);
        ASSERT_NE(position, nullptr);
        OrderInfo info;
        info.itemCode = position->ItemCode;
        // Side 0 becomes 1 and any other side becomes 0. The closing order is therefore always the
        // opposite of the position's side.
        info.tradingMode = position->tradingMode == 0 ? 1 : 0;
        info.accountNo = position->AccountNumber.toInt();
        info.orderType = 1;
        info.quantity = quantity;
        // The position's id as orderNo together with isCloseNew makes this a close of that
        // position, sent on its own account. It does not open a new order.
        info.orderNo = id;
        info.isCloseNew = true;
        info.deviation = -1;
        delegate->orderMananger()->PlacePartialOrder(info, [](const QString &, const OrderPtr &) {});
    }

    // These are set by the constructor, stay null if it fails early, and belong to the delegate
    // rather than to the fixture.
    BusinessBase *session = nullptr;
    MainWindowController *main = nullptr;
    PositionsPanel *panel = nullptr;
};

// Puts the application back into English when a test that switched the language ends.
struct EnglishAfterwards {
    // The destructor runs even when an ASSERT leaves the test early. The delegate must still be
    // alive at that point.
    DesktopAppDelegate *delegate;
    ~EnglishAfterwards() { delegate->setLanguage(0); }
};

// The row whose cell in the column reads the text; -1 when none does.
int rowWith(const QAbstractItemModel *model, int column, const QString &text)
{
    // Cells are compared by their display text, and the first matching row is returned. Duplicates
    // past it are never seen.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, column).data().toString() == text)
            return r;
    return -1;
}

// Selects the whole row, as a click on it does.
void selectRow(QTableView *view, int row)
{
    // The current index is placed in column 1 with ClearAndSelect and Rows, so any earlier
    // selection is replaced by the whole row, as a click would do.
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 1),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The column's text in the one selected row; empty when no row or several are selected.
QString selectedText(const QTableView *view, int column)
{
    // selectedRows only returns rows whose every column is selected. The check therefore fails if
    // a selection change leaves just part of the row.
    const QModelIndexList rows = view->selectionModel()->selectedRows(column);
    return rows.size() == 1 ? rows.first().data().toString() : QString();
}

} // namespace

TEST_F(SheetsOverLoopback, PartialThenWholeCloseSendsTheQuantityAndLeavesTheRest)
{
    // Account setting 0x02 is what makes the deviation checkbox show below. Later tests leave the
    // account at its sample value and never look at that box.
    session->accountStore().find("5001")->accountSettings = 0x02; // may allow a price deviation
    // With default rights the row menu of 9001 holds exactly two items. In this file, 0244 opens
    // the modify sheet and 0245 opens the close sheet.
    ASSERT_EQ(offeredItems(open()->tableView(), "9001"), QStringList({"0244", "0245"}));
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), "9001", "0245"));
    ClosendCancelPositionWindowController *sheet = open()->closeSheet();
    ASSERT_NE(sheet, nullptr);
    const tt::test::CloseSheetControls ui(sheet);
    EXPECT_TRUE(sheet->isVisible());
    // The sheet is window-modal to the main window and refreshes its figures while open. It stops
    // refreshing once it has sent, as checked after the Enter key.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), main);
    EXPECT_TRUE(sheet->isRefreshing());
    EXPECT_EQ(ui.ClosenadCancelBox->title(), QStringLiteral("Close Position #9001"));
    // The quantity starts at the whole position of 2, and the combo offers two choices, 1 and 2.
    EXPECT_EQ(ui.QuantityComboField->currentText(), QStringLiteral("2"));
    EXPECT_EQ(ui.QuantityComboField->count(), 2);
    EXPECT_EQ(ui.CloseandCancelButton->text(), QStringLiteral("Close #9001 (Sell 2 CL @ Market Price)"));
    EXPECT_TRUE(ui.DeviationCheckBox->isVisibleTo(sheet));
    EXPECT_FALSE(ui.DeviationTextField->isEnabled());

    // Picking 1: the quantity line, the title (the fixed English form) and the P/L follow at once.
    const QString plForTwo = ui.EstimatedPLTextField->text();
    // Emitting textActivated stands in for a pick from the combo's popup, without opening it.
    emit ui.QuantityComboField->textActivated(QStringLiteral("1"));
    EXPECT_EQ(ui.QuantityComboField->currentText(), QStringLiteral("1"));
    EXPECT_TRUE(ui.QuantityDescriptionTextField->text().startsWith(QStringLiteral("1 x ")));
    EXPECT_EQ(ui.CloseandCancelButton->text(), QStringLiteral("Close #9001 (Sell 1 CL @ Market Rate)"));
    // Only inequality is checked, since the P/L depends on the live price. Halving the quantity
    // must still change it.
    EXPECT_NE(ui.EstimatedPLTextField->text(), plForTwo);

    // Deviation switched on and emptied: refused on the sheet, nothing sent.
    QTest::mouseClick(ui.DeviationCheckBox, Qt::LeftButton);
    // Ticking the deviation box fills its field with 0. The field is then emptied to reach the
    // refusal.
    EXPECT_EQ(ui.DeviationTextField->text(), QStringLiteral("0"));
    ui.DeviationTextField->clear();
    QTest::mouseClick(ui.CloseandCancelButton, Qt::LeftButton);
    QMessageBox *refusal = alertOf(sheet);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->informativeText(), QStringLiteral("Please enter the allowed price deviation."));
    // done(0) closes the alert so the sheet can take input again.
    refusal->done(0);
    // No message of type 60 reached the broker, so the refusal came from the sheet itself.
    EXPECT_EQ(broker.tcp().receivedCount(60), 0);
    QTest::mouseClick(ui.DeviationCheckBox, Qt::LeftButton); // off again: -1 goes out

    // A re-sort of the table and a tick while the sheet is open change nothing of what it acts on.
    open()->tableView()->sortByColumn(open()->model()->columnOf(OpenPositionTableModel::POSITIONID_OP),
                                      Qt::DescendingOrder);
    // The market quote and a published price tick both change while the sheet is open. The request
    // that follows must still carry 9001 and the picked quantity 1.
    market.setQuote(QStringLiteral("CL"), 75.0, 75.05);
    broker.priceStream().publish(BrokerPriceStream::priceText(QStringLiteral("CL"), LoopbackBroker::wireTimeNow(),
                                                              QStringLiteral("75.00"), {"0", "0", "5", "", "", "", ""}, 2));
    QTest::keyClick(sheet, Qt::Key_Return); // Enter sends
    // Only one type-60 message may arrive; the earlier refusal sent nothing. The fields are read
    // from that message.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(60) == 1; }, 5000));
    const BrokerTcpMessage partial = lastSent(60);
    // Field 125 carries the position id, 37 the quantity picked on the sheet, and 77 the -1 sent
    // when deviation is off.
    EXPECT_EQ(partial.value(125), QStringLiteral("9001"));
    EXPECT_EQ(partial.value(37), QStringLiteral("1"));
    EXPECT_EQ(partial.value(77), QStringLiteral("-1"));
    EXPECT_EQ(partial.value(36), QStringLiteral("46")); // the sell that closes a buy
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(sheet->isRefreshing());
    // The session must show the rest of 9001, 2 less 1 = 1, before the sheet is reopened.
    // Otherwise the reopened sheet could still offer 2.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownPosition("9001") && shownPosition("9001")->RemainingQty.toDouble() == 1; }, 5000));
    EXPECT_EQ(market.positions().value("9001").quantity, 1);

    // The rest, with a deviation of 0 this time: the position goes.
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), "9001", "0245"));
    EXPECT_EQ(ui.QuantityComboField->currentText(), QStringLiteral("1"));
    EXPECT_FALSE(ui.DeviationCheckBox->isChecked());
    // Ticking the box fills in 0, and that value goes out in field 77 instead of -1.
    QTest::mouseClick(ui.DeviationCheckBox, Qt::LeftButton);
    QTest::mouseClick(ui.CloseandCancelButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(60) == 2; }, 5000));
    EXPECT_EQ(lastSent(60).value(37), QStringLiteral("1"));
    EXPECT_EQ(lastSent(60).value(77), QStringLiteral("0"));
    // Closing the last lot removes the position both from the session and from the market.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !positionShown("9001"); }, 5000));
    EXPECT_FALSE(market.positions().contains("9001"));
}

TEST_F(SheetsOverLoopback, SheetOfAPositionClosedElsewhereRefusesToSendAndKeepsItsId)
{
    // Position 9003 belongs to account 5002 and is an EURUSD buy of 1, as the close built below
    // shows.
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), "9003", "0245"));
    ClosendCancelPositionWindowController *sheet = open()->closeSheet();
    const tt::test::CloseSheetControls ui(sheet);
    EXPECT_TRUE(ui.CloseandCancelButton->isEnabled());
    // Another window closes the whole position meanwhile.
    OrderInfo info;
    info.itemCode = QStringLiteral("EURUSD");
    info.tradingMode = 1;
    info.accountNo = 5002;
    info.orderType = 1;
    info.quantity = QStringLiteral("1");
    info.orderNo = QStringLiteral("9003");
    info.isCloseNew = true;
    info.deviation = -1;
    delegate->orderMananger()->PlacePartialOrder(info, [](const QString &, const OrderPtr &) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !positionShown("9003"); }, 5000));
    // The sheet notices within 3 seconds that its position is gone and disables its button.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui.CloseandCancelButton->isEnabled(); }, 3000));
    EXPECT_TRUE(sheet->isVisible()); // the other request's "AbortModal" did not end this sheet
    EXPECT_TRUE(ui.noticeLabel->isVisible());
    EXPECT_EQ(ui.noticeLabel->text(), QStringLiteral("The position or order no longer exists."));
    EXPECT_EQ(ui.ClosenadCancelBox->title(), QStringLiteral("Close Position #9003"));
    // The handler is called directly because the button is disabled and a click would do nothing.
    // This checks that the handler itself also refuses.
    sheet->CloseandCancelButtonClicked();
    QTest::qWait(200);
    // The single type-60 message is the other window's close, so the sheet added none.
    EXPECT_EQ(broker.tcp().receivedCount(60), 1);
    // Escape still dismisses the sheet even though it can no longer send.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(SheetsOverLoopback, CancelOfAPendingOrderSendsTheCancelAndTheOrderGoes)
{
    // A buy of type 2 with a price of 1.00000 and quantity 1.5 becomes a working order. The cancel
    // sheet below calls it a limit order.
    const QString id = placeOrder(0, 2, QStringLiteral("1.5"), QStringLiteral("1.00000"));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending()->model()->rowOf(id) >= 0; }, 5000));
    // The pending table's menu items have plain names, unlike the numbered names on the
    // open-position table.
    ASSERT_TRUE(chooseFromRowMenu(pending()->tableView(), id, "cancelOrder"));
    ClosendCancelPositionWindowController *sheet = pending()->cancelSheet();
    ASSERT_NE(sheet, nullptr);
    const tt::test::CloseSheetControls ui(sheet);
    EXPECT_EQ(ui.ClosenadCancelBox->title(), "Cancel Order #" + id);
    EXPECT_EQ(ui.CloseandCancelButton->text(), "Cancel Limit Order #" + id);
    // A cancel always takes the whole order: the quantity is fixed at 1.5, and neither P/L nor
    // deviation shows.
    EXPECT_FALSE(ui.QuantityComboField->isEnabled());
    EXPECT_EQ(ui.QuantityComboField->currentText(), QStringLiteral("1.5"));
    EXPECT_FALSE(ui.EstimatedPLTextField->isVisibleTo(sheet));
    EXPECT_FALSE(ui.DeviationCheckBox->isVisibleTo(sheet));
    EXPECT_EQ(ui.OrderTypeTextField->text(), QStringLiteral("Limit"));
    QTest::mouseClick(ui.CloseandCancelButton, Qt::LeftButton);
    // A cancel goes out as type 72, the same type as the modify requests below, and field 1035
    // tells them apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(72) == 1; }, 5000));
    const BrokerTcpMessage cancel = lastSent(72);
    EXPECT_EQ(cancel.value(1035), QStringLiteral("EWO"));
    EXPECT_EQ(cancel.value(79), id);
    // Field 37, which carries the quantity in the other requests, reads 0 for a cancel.
    EXPECT_EQ(cancel.value(37), QStringLiteral("0"));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending()->model()->rowOf(id) < 0; }, 5000));
    EXPECT_FALSE(market.workingOrders().contains(id));
}

TEST_F(SheetsOverLoopback, ModifyPutsABracketOnAPositionAndChangesAWorkingOrder)
{
    // The instrument's bid, tick size and decimal places give the default bracket prices the sheet
    // fills in.
    const ItemDetailsPtr cl = session->instrumentStore().find("CL");
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), "9001", "0244"));
    ModifyPositionWindowController *sheet = open()->modifySheet();
    ASSERT_NE(sheet, nullptr);
    const tt::test::ModifySheetControls ui(sheet);
    EXPECT_EQ(ui.EditOrderBox->title(), QStringLiteral("Modify Position #9001"));
    // The modify sheet of a position starts with no bracket. The position's quantity and price
    // cannot be changed.
    EXPECT_FALSE(ui.takeProfitCheckBox->isChecked());
    EXPECT_FALSE(ui.QuantityComboField->isEnabled());
    EXPECT_TRUE(ui.OrderPriceTextField->isReadOnly());
    // A buy position: take profit at the bid plus 5 ticks, stop loss at the bid less 5 ticks.
    QTest::mouseClick(ui.takeProfitCheckBox, Qt::LeftButton);
    QTest::mouseClick(ui.stopLossCheckBox, Qt::LeftButton);
    // For example, a bid of 75.00 with a tick of 0.01 and 2 decimals gives a take profit of 75.05
    // and a stop loss of 74.95.
    const QString takeProfit = QString::number(cl->Bid + 5 * cl->TickSize, 'f', cl->DecimalPlaces);
    const QString stopLoss = QString::number(cl->Bid - 5 * cl->TickSize, 'f', cl->DecimalPlaces);
    EXPECT_EQ(ui.TakeProfitTextField->text(), takeProfit);
    EXPECT_EQ(ui.StopLossTextField->text(), stopLoss);
    // A stepper steps from the typed price by one tick.
    ui.TakeProfitTextField->clear();
    QTest::keyClicks(ui.TakeProfitTextField, QStringLiteral("80.00"));
    // The stepper starts from the typed 80.00 rather than the default. With a tick of 0.01 and 2
    // decimals the field then reads 80.01.
    QTest::mouseClick(ui.takeProfitStepper->upButton(), Qt::LeftButton);
    EXPECT_EQ(ui.TakeProfitTextField->text(), QString::number(80.0 + cl->TickSize, 'f', cl->DecimalPlaces));
    QTest::mouseClick(ui.ModifyButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(72) == 1; }, 5000));
    // The bracket goes as type 72 marked EBO, with the position id in field 573, the take profit
    // in field 39 and the stop loss in field 40.
    const BrokerTcpMessage bracket = lastSent(72);
    EXPECT_EQ(bracket.value(1035), QStringLiteral("EBO"));
    EXPECT_EQ(bracket.value(573), QStringLiteral("9001"));
    // The expected take profit is read back from the field, so the stepped price is what must have
    // gone out.
    EXPECT_EQ(bracket.value(39), ui.TakeProfitTextField->text());
    EXPECT_EQ(bracket.value(40), stopLoss);
    EXPECT_FALSE(sheet->isVisible());
    // The market records a stop-loss order on 9001 once it has applied the bracket.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !market.positions().value("9001").stopLossOrder.isEmpty(); }, 5000));

    // A working order: its price and quantity.
    const QString id = placeOrder(0, 2, QStringLiteral("1"), QStringLiteral("1.00000"));
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending()->model()->rowOf(id) >= 0; }, 5000));
    ASSERT_TRUE(chooseFromRowMenu(pending()->tableView(), id, "modifyOrder"));
    ModifyPositionWindowController *edit = pending()->modifySheet();
    ASSERT_NE(edit, nullptr);
    const tt::test::ModifySheetControls editUi(edit);
    EXPECT_EQ(editUi.EditOrderBox->title(), "Modify Limit Order #" + id);
    EXPECT_TRUE(editUi.QuantityComboField->isEnabled());
    EXPECT_FALSE(editUi.OrderPriceTextField->isReadOnly());
    // setEditText is enough for the description to follow, so the sheet reacts to edit changes and
    // not only to picks.
    editUi.QuantityComboField->setEditText(QStringLiteral("3"));
    EXPECT_TRUE(editUi.QuantityDescriptionTextField->text().startsWith(QStringLiteral("3 x ")));
    editUi.OrderPriceTextField->setText(QStringLiteral("1.00100"));
    // Enter sends the modify, as it does on the close sheet.
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(72) == 2; }, 5000));
    // The change goes as type 72 marked EWO, like the cancel, but with the new quantity in field
    // 37 and the new price in field 38.
    const BrokerTcpMessage change = lastSent(72);
    EXPECT_EQ(change.value(1035), QStringLiteral("EWO"));
    EXPECT_EQ(change.value(79), id);
    EXPECT_EQ(change.value(37), QStringLiteral("3"));
    EXPECT_EQ(change.value(38), QStringLiteral("1.00100"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return market.workingOrders().value(id).quantity == 3; }, 5000));
    // The market stores the price as a number, so 1.00100 is compared as 1.001.
    EXPECT_DOUBLE_EQ(market.workingOrders().value(id).price, 1.001);
}

TEST_F(SheetsOverLoopback, OffsetOfTwoHedgedPositionsWaitsForItsAnswerAndShowsARefusal)
{
    // A buy of 3 and a sell of 2 on the same account and instrument make a hedge. Only positions
    // in that situation are offered an offset.
    const QString buy = placeOrder(0, 1, QStringLiteral("3"));
    const QString sell = placeOrder(1, 1, QStringLiteral("2"));
    ASSERT_FALSE(buy.isEmpty());
    ASSERT_FALSE(sell.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return open()->model()->rowOf(sell) >= 0; }, 5000));
    // The offset item shows for the hedged buy and not for 9001.
    EXPECT_TRUE(offeredItems(open()->tableView(), buy).contains("0247"));
    EXPECT_FALSE(offeredItems(open()->tableView(), "9001").contains("0247"));
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), buy, "0247"));
    OffsetPositionWindowController *sheet = open()->offsetSheet();
    ASSERT_NE(sheet, nullptr);
    const tt::test::OffsetSheetControls ui(sheet);
    // The title carries the position's side in parentheses. Each candidate row shows its own side
    // in column 3.
    EXPECT_EQ(ui.OffsetBox->title(), "Offset Position #" + buy + " (B)");
    // The sheet's table lists the opposite positions available to offset against. Here there is
    // one, the sell, with its id in column 1.
    QAbstractItemModel *rows = ui.offsetPositionTableView->model();
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, 1).data().toString(), sell);
    EXPECT_EQ(rows->index(0, 3).data().toString(), QStringLiteral("S"));

    // An unticked row offers nothing; ticked, the quantities on the group's step of 0.01.
    EXPECT_TRUE(sheet->quantityList(0).isEmpty());
    rows->setData(rows->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    // Ticked, the list runs from 0 up to the row's 2 in the group's step of 0.01: 0, 0.01, and so
    // on up to 2.
    const QStringList quantities = sheet->quantityList(0);
    EXPECT_EQ(quantities.first(), QStringLiteral("0"));
    EXPECT_EQ(quantities.at(1), QStringLiteral("0.01"));
    EXPECT_EQ(quantities.last(), QStringLiteral("2"));
    // Setting 2 in column 7 offsets the whole sell. The buy keeps 3 - 2 = 1, and the sell's column
    // 6 drops from 2 to 0.
    rows->setData(rows->index(0, 7), QStringLiteral("2"), Qt::EditRole);
    EXPECT_EQ(ui.OffsetQtyTextField->text(), QStringLiteral("2"));
    EXPECT_EQ(ui.RemainingQtyTextField->text(), QStringLiteral("1"));
    EXPECT_EQ(rows->index(0, 6).data().toString(), QStringLiteral("0"));

    // The server refuses: shown, the sheet stays open and may send again.
    market.rejectNextOffset(BrokerMarket::kReasonMarketClosed);
    QTest::mouseClick(ui.offsetButton, Qt::LeftButton);
    // The button is disabled right after the click, and only the server's answer enables it again.
    EXPECT_FALSE(ui.offsetButton->isEnabled()); // while its request is outstanding
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(1052) == 1; }, 5000));
    // Field 583 lists the buy and then the sell, each followed by the offset quantity of 2, joined
    // with the control characters as spelled in the expected string.
    EXPECT_EQ(lastSent(1052).value(583), buy + "\x05" "2\x06\x07" + sell + "\x05" "2\x06\x07");
    QMessageBox *refusal = alertOf(sheet);
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // The refusal comes back as an alert on a still-open sheet, with the button enabled again for
    // another try.
    EXPECT_TRUE(ui.offsetButton->isEnabled());
    refusal->done(0);

    // The second offset is accepted. The sheet closes itself, the sell disappears, and the market
    // leaves the buy at 3 - 2 = 1.
    QTest::mouseClick(ui.offsetButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(1052) == 2; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !positionShown(sell); }, 5000));
    EXPECT_EQ(market.positions().value(buy).quantity, 1);

    // With a quantity step of 0 or less a ticked row offers no list at all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open()->model()->rowOf(buy) >= 0; }, 5000));
    // A new sell of 1 hedges the buy again, so the offset is offered once more.
    const QString again = placeOrder(1, 1, QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return open()->model()->rowOf(again) >= 0; }, 5000));
    const AccountDetailsPtr account = session->accountStore().find("5001");
    const ItemDetailsPtr eurusd = session->instrumentStore().find("EURUSD");
    // Setting the EURUSD quantity step to 0 in the account's group settings should leave a ticked
    // row with no quantity list at all.
    session->groups().value(account->GroupId)
        ->GroupInstrumentCollection.value(QString::number(eurusd->InstrumentId))
        ->OrderQtyStep = 0;
    // Reopening uses the same sheet and the same table model, which is why the earlier rows
    // pointer still applies.
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), buy, "0247"));
    ASSERT_EQ(rows->rowCount(), 1);
    rows->setData(rows->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(sheet->quantityList(0).isEmpty());
}

TEST_F(SheetsOverLoopback, OffsetSheetShowsEachColumnsTitleWhole)
{
    QString buy, sell;
    OffsetPositionWindowController *sheet = offsetSheetOfHedge(&buy, &sell);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // The header is read only after the sheet is exposed, since section sizes are settled then.
    const QHeaderView *header = tt::test::OffsetSheetControls(sheet).offsetPositionTableView->horizontalHeader();
    // Measured as the theme draws the header: "Position Id", "Open Price", "Floating P/L" whole.
    for (int c = 1; c < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
            << header->model()->headerData(c, Qt::Horizontal).toString().toStdString();
    // reject closes the sheet, so the test leaves nothing open.
    sheet->reject();
}

TEST_F(SheetsOverLoopback, CloseAllSendsTypeOneAndFollowsEachPositionsOutcome)
{
    // The market will refuse 9002's close with its market-closed reason, so one status row ends in
    // a refusal.
    market.rejectClose("9002", BrokerMarket::kReasonMarketClosed);
    QTest::mouseClick(open()->closeAllButton(), Qt::LeftButton);
    CloseAllWindowController *sheet = panel->closeAllSheet();
    ASSERT_NE(sheet, nullptr);
    const tt::test::CloseAllControls ui(sheet);
    EXPECT_TRUE(sheet->isVisible());
    // The sheet opens on its positions tab with all three positions ticked. The button reads Close
    // All only when every open position is ticked.
    EXPECT_EQ(ui.closeAllTabView->currentIndex(), 0);
    EXPECT_EQ(ui.checkPoints.size(), 3);
    EXPECT_EQ(ui.closeAllButton->text(), QStringLiteral("Close All"));
    QTest::mouseClick(ui.closeAllButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(82) == 1; }, 5000));
    // With every position ticked, the second 0x07-separated section of field 583 reads 1. Later
    // tests that send only the ticked ones read 3 there.
    EXPECT_EQ(lastSent(82).value(583).split(QChar(0x07)).value(1), QStringLiteral("1"));
    // Once the request is sent, the sheet switches to its status tab, disables its button and
    // stops refreshing.
    EXPECT_EQ(ui.closeAllTabView->currentIndex(), 1);
    EXPECT_FALSE(ui.closeAllButton->isEnabled());
    EXPECT_FALSE(sheet->isRefreshing());
    QAbstractItemModel *status = ui.closeAllStatusTableView->model();
    ASSERT_EQ(status->rowCount(), 3);
    // Status rows are found by the id in column 1. The positions tab keeps its ids in column 2
    // instead.
    const auto rowOf = [&](const QString &id) {
        for (int r = 0; r < status->rowCount(); ++r)
            if (status->index(r, 1).data().toString() == id)
                return r;
        return -1;
    };
    // Settled closes read "Executed" in green; the refused one its reason in red.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->index(rowOf("9001"), 6).data().toString() == "Executed"; }, 5000));
    // The colours are compared exactly as RGB values: green for executed closes and red for
    // refusals.
    EXPECT_EQ(status->index(rowOf("9001"), 6).data(Qt::ForegroundRole).value<QColor>(), QColor(38, 194, 129));
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->index(rowOf("9002"), 6).data().toString() != "Sent"; }, 5000));
    EXPECT_EQ(status->index(rowOf("9002"), 6).data().toString(), QStringLiteral("The market is closed"));
    EXPECT_EQ(status->index(rowOf("9002"), 6).data(Qt::ForegroundRole).value<QColor>(), QColor(220, 48, 35));
    // The status takes the rest of the row: "Executed" and the refusal show whole, on one line,
    // and no part of the table stays empty beside them.
    QTableView *statusTable = ui.closeAllStatusTableView;
    QHeaderView *columns = statusTable->horizontalHeader();
    // The header's total length equals the viewport's width, so the columns fill the table with
    // nothing left over.
    EXPECT_EQ(columns->length(), statusTable->viewport()->width());
    for (const char *shown : {"Executed", "The market is closed"})
        EXPECT_GT(columns->sectionSize(6), statusTable->fontMetrics().horizontalAdvance(QLatin1String(shown))) << shown;
    // The refused 9002 stays open, while 9001 and 9003 are removed once settled.
    EXPECT_TRUE(positionShown("9002"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !positionShown("9001") && !positionShown("9003"); }, 5000));

    // Closing and reopening starts again on the positions tab with every position ticked.
    QTest::mouseClick(ui.notNowButton, Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    QTest::mouseClick(open()->closeAllButton(), Qt::LeftButton);
    EXPECT_EQ(ui.closeAllTabView->currentIndex(), 0);
    // After reopening, only the remaining 9002 is listed and ticked.
    EXPECT_EQ(ui.checkPoints, QStringList({"9002"}));
}

TEST_F(SheetsOverLoopback, CloseAllOfTickedPositionsListsTheValidationFailuresAndHonoursTheChoice)
{
    // EURUSD can't be traded now: the position 9003 fails validation.
    session->instrumentStore().find("EURUSD")->isAvailableForTrading = false;
    panel->closeAllPositions();
    CloseAllWindowController *sheet = panel->closeAllSheet();
    ASSERT_NE(sheet, nullptr);
    const tt::test::CloseAllControls ui(sheet);
    QAbstractItemModel *rows = ui.closeAllTableView->model();
    ASSERT_EQ(rows->rowCount(), 3);
    ui.untick("9002");
    // Unticking one of three makes the button name the ticked count.
    EXPECT_EQ(ui.closeAllButton->text(), QStringLiteral("Close Ticked (2)"));

    QTest::mouseClick(ui.closeAllButton, Qt::LeftButton);
    // Validation runs before anything is sent. A failure brings up the status sheet, which asks
    // whether to close the rest.
    ClosePositionStatusWindowController *status = ui.statusSheet();
    ASSERT_NE(status, nullptr);
    const tt::test::CloseStatusControls statusUi(status);
    ASSERT_TRUE(status->isVisible());
    EXPECT_EQ(statusUi.statusTextField->text(), QStringLiteral("These positions can't be closed. Close the other ticked positions?"));
    EXPECT_TRUE(statusUi.button1->isVisibleTo(status));
    QAbstractItemModel *failures = statusUi.statusTableView->model();
    ASSERT_EQ(failures->rowCount(), 1);
    EXPECT_EQ(failures->index(0, 1).data().toString(), QStringLiteral("9003"));
    // Column 3 shows the position's own side, B for a buy, and not the side of the order that
    // would close it.
    EXPECT_EQ(failures->index(0, 3).data().toString(), QStringLiteral("B")); // the position's own side
    EXPECT_EQ(failures->index(0, 6).data().toString(), QStringLiteral("The instrument can't be traded now."));
    // Stop: nothing goes out.
    QTest::mouseClick(statusUi.button2, Qt::LeftButton);
    EXPECT_FALSE(status->isVisible());
    QTest::qWait(200);
    EXPECT_EQ(broker.tcp().receivedCount(82), 0);

    // Go on: the ticked positions less the failed one, listed.
    QTest::mouseClick(ui.closeAllButton, Qt::LeftButton);
    ASSERT_TRUE(status->isVisible());
    QTest::mouseClick(statusUi.button1, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(82) == 1; }, 5000));
    // The sections split on 0x07: the second reads 3 when only ticked positions go, and the fifth
    // starts with 9001 followed by 0x05.
    const QStringList sections = lastSent(82).value(583).split(QChar(0x07));
    EXPECT_EQ(sections.value(1), QStringLiteral("3"));
    EXPECT_TRUE(sections.value(4).startsWith(QStringLiteral("9001\x05")));
    EXPECT_FALSE(sections.value(4).contains(QStringLiteral("9003")));
    EXPECT_FALSE(sections.value(4).contains(QStringLiteral("9002")));
    // Only 9001 is sent, so the status tab holds one row.
    EXPECT_EQ(ui.statusRows.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !positionShown("9001"); }, 5000));
    EXPECT_TRUE(positionShown("9002"));
    EXPECT_TRUE(positionShown("9003"));

    // When every ticked position fails, only closing is offered.
    QTest::mouseClick(ui.notNowButton, Qt::LeftButton);
    // After reopening, 9002 and 9003 are listed and ticked. Unticking 9002 leaves only 9003, which
    // fails validation.
    panel->closeAllPositions();
    ui.untick("9002");
    QTest::mouseClick(ui.closeAllButton, Qt::LeftButton);
    ASSERT_TRUE(status->isVisible());
    // With nothing left to close, the continue button hides and button2 becomes a plain OK.
    EXPECT_FALSE(statusUi.button1->isVisibleTo(status));
    EXPECT_EQ(statusUi.button2->text(), QStringLiteral("OK"));
    EXPECT_EQ(statusUi.statusTextField->text(), QStringLiteral("None of the ticked positions can be closed:"));
    QTest::mouseClick(statusUi.button2, Qt::LeftButton);
    QTest::qWait(200);
    // The count stays at the earlier single message, so pressing OK sent nothing.
    EXPECT_EQ(broker.tcp().receivedCount(82), 1);
}

TEST_F(SheetsOverLoopback, BulkCloseStatusSheetShowsItsTitlesWholeAndEachReasonOnOneLineInEveryLanguage)
{
    // The restore runs at the end even if an ASSERT leaves the loop early, since it is a local
    // object.
    const EnglishAfterwards restore{delegate.get()};
    // EURUSD can't be traded now: its positions fail validation; 9002 passes, so the sheet asks.
    session->instrumentStore().find("EURUSD")->isAvailableForTrading = false;
    // Languages 0 through 6 are each run. The file uses 5 for Arabic and 6 for Russian.
    for (int language = 0; language < 7; ++language) {
        delegate->setLanguage(language);
        CloseAllWindowController *sheet = nullptr;
        ClosePositionStatusWindowController *status = nullptr;
        ASSERT_NO_FATAL_FAILURE(pressCloseAll(sheet, status));
        const tt::test::CloseStatusControls ui(status);
        // The window title is the same English text in every language.
        EXPECT_EQ(status->windowTitle(), QStringLiteral("Trade Terminal")) << language;

        // Measured as the theme draws the header: "Account", "Position Id", "Quantity", "Order Price" whole.
        const QHeaderView *header = ui.statusTableView->horizontalHeader();
        // Every section of this header is checked, column 0 included.
        for (int c = 0; c < header->count(); ++c)
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                << language << " " << header->model()->headerData(c, Qt::Horizontal).toString().toStdString();

        // The screen has room for the question and each reason on one line: neither wraps.
        const QAbstractItemModel *failures = ui.statusTableView->model();
        // The English wording is pinned only for language 0. The other languages are checked by
        // measurement alone.
        ASSERT_GT(failures->rowCount(), 0);
        const QString reason = failures->index(0, 6).data().toString();
        if (language == 0) {
            EXPECT_EQ(reason, QStringLiteral("The instrument can't be traded now."));
            EXPECT_EQ(ui.statusTextField->text(),
                      QStringLiteral("These positions can't be closed. Close the other ticked positions?"));
        }
        const QFontMetrics cells = ui.statusTableView->fontMetrics();
        const QFontMetrics question = ui.statusTextField->fontMetrics();
        // The one-line width of a row is the reason's width plus the size hints of columns 0 to 5.
        int oneLineRow = cells.horizontalAdvance(reason);
        for (int c = 0; c < 6; ++c)
            oneLineRow += header->sectionSizeHint(c);
        // The room is the available screen width less 100 pixels. The two asserts make sure one
        // line fits at all, so a wrap below is the sheet's own doing.
        const int room = status->screen()->availableGeometry().width() - 100;
        ASSERT_LT(oneLineRow, room);
        ASSERT_LT(question.horizontalAdvance(ui.statusTextField->text()), room);
        for (int r = 0; r < failures->rowCount(); ++r)
            EXPECT_LT(ui.statusTableView->rowHeight(r), 2 * cells.lineSpacing()) << language << " row " << r;
        EXPECT_LT(ui.statusTextField->height(), 2 * question.lineSpacing()) << language;
        // Both sheets are closed before the next language so that pressCloseAll opens them again.
        status->reject();
        sheet->reject();
    }
}

TEST_F(SheetsOverLoopback, CloseAllComparesTheTickedAndOpenIdsNotTheirCounts)
{
    // The sheet opens with all three ticked, and unticking 9003 leaves 9001 and 9002.
    panel->closeAllPositions();
    CloseAllWindowController *sheet = panel->closeAllSheet();
    const tt::test::CloseAllControls ui(sheet);
    QAbstractItemModel *rows = ui.closeAllTableView->model();
    ui.untick("9003");
    // 9001 closes elsewhere: two ticked, two open, but not the same two.
    OrderInfo info;
    info.itemCode = QStringLiteral("CL");
    info.tradingMode = 1;
    info.accountNo = 5001;
    info.orderType = 1;
    info.quantity = QStringLiteral("2");
    info.orderNo = QStringLiteral("9001");
    info.isCloseNew = true;
    info.deviation = -1;
    delegate->orderMananger()->PlacePartialOrder(info, [](const QString &, const OrderPtr &) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !positionShown("9001"); }, 5000));
    // The open positions are now 9002 and 9003 against the ticked 9001 and 9002. The counts are
    // equal but the ids are not.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() == 2; }, 3000));
    // isCloseAll is false because the ticked ids do not cover the open ones, even though the two
    // counts match.
    EXPECT_FALSE(sheet->isCloseAll());
    EXPECT_EQ(ui.closeAllButton->text(), QStringLiteral("Close Ticked (2)"));
    QTest::mouseClick(ui.closeAllButton, Qt::LeftButton);
    ClosePositionStatusWindowController *status = ui.statusSheet();
    ASSERT_NE(status, nullptr);
    const tt::test::CloseStatusControls statusUi(status);
    ASSERT_TRUE(status->isVisible()); // 9001 is gone: listed as a failure
    // Going on sends the ticked positions that still exist. Section 4 then starts with 9002 and
    // 0x05.
    QTest::mouseClick(statusUi.button1, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(82) == 1; }, 5000));
    const QStringList sections = lastSent(82).value(583).split(QChar(0x07));
    EXPECT_EQ(sections.value(1), QStringLiteral("3"));
    EXPECT_TRUE(sections.value(4).startsWith(QStringLiteral("9002\x05")));
    // 300 ms is allowed for a stray close to settle before checking that the unticked 9003 stayed
    // open.
    QTest::qWait(300);
    EXPECT_TRUE(positionShown("9003")); // the unticked position stays open
}

TEST_F(SheetsOverLoopback, CloseAllPositionsFollowTheirPositionsRowByRowAndKeepTheSelection)
{
    panel->closeAllPositions();
    CloseAllWindowController *sheet = panel->closeAllSheet();
    ASSERT_NE(sheet, nullptr);
    auto *view = sheet->findChild<QTableView *>(QStringLiteral("closeAllTableView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel *rows = view->model();
    ASSERT_EQ(rows->rowCount(), 3);
    // On this tab the id sits in column 2 and the remaining quantity in column 5.
    const int partlyClosed = rowWith(rows, 2, "9001");
    selectRow(view, rowWith(rows, 2, "9002"));
    // From here on the recorder keeps the model's change, insert, remove, reset and layout
    // signals.
    tt::test::TableSignals told(rows);

    // Part of 9001 closes elsewhere: its row shows the rest where it stands.
    closeElsewhere("9001", "1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->index(partlyClosed, 5).data().toString() == "1"; }, 10000));
    EXPECT_TRUE(told.changedRows().contains(partlyClosed));
    EXPECT_TRUE(told.inserted.isEmpty());
    EXPECT_TRUE(told.removed.isEmpty());

    // A new position is one row more, unticked; the rest of 9001 closing is one row less.
    const QString added = placeOrder(0, 1, QStringLiteral("1"));
    ASSERT_FALSE(added.isEmpty());
    // The new position is appended as row 3 in a single insert, and it arrives unticked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() == 4; }, 10000));
    EXPECT_EQ(told.inserted, (QList<QPair<int, int>>{{3, 3}}));
    EXPECT_EQ(rows->index(3, 2).data().toString(), added);
    EXPECT_EQ(rows->index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    closeElsewhere("9001", "1");
    // Closing the last lot of 9001 removes exactly its row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() == 3; }, 10000));
    EXPECT_EQ(told.removed, (QList<QPair<int, int>>{{partlyClosed, partlyClosed}}));
    EXPECT_EQ(rowWith(rows, 2, "9001"), -1);

    // The selection stays on 9002 through the insert and the remove. Neither a reset nor a layout
    // change was signalled, so the selection was never dropped.
    EXPECT_EQ(selectedText(view, 2), QStringLiteral("9002"));
    EXPECT_EQ(view->currentIndex().siblingAtColumn(2).data().toString(), QStringLiteral("9002"));
    EXPECT_EQ(told.resets, 0);
    EXPECT_EQ(told.layoutChanges, 0);
}

TEST_F(SheetsOverLoopback, CloseAllStatusRowsChangeInPlaceAsOutcomesComeAndKeepTheSelection)
{
    market.rejectClose("9002", BrokerMarket::kReasonMarketClosed);
    panel->closeAllPositions();
    CloseAllWindowController *sheet = panel->closeAllSheet();
    ASSERT_NE(sheet, nullptr);
    auto *view = sheet->findChild<QTableView *>(QStringLiteral("closeAllStatusTableView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel *status = view->model();
    tt::test::TableSignals told(status);

    // The request goes: one row per position sent, inserted at once.
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("closeAllButton")), Qt::LeftButton);
    // The status rows appear as the request goes out, all three in one insert of rows 0 to 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->rowCount() == 3; }, 10000));
    EXPECT_EQ(told.inserted, (QList<QPair<int, int>>{{0, 2}}));
    const int refused = rowWith(status, 1, "9002");
    selectRow(view, refused);

    // Each outcome redraws its own row; the selection stays on 9002 throughout.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Both outcomes have arrived only once 9001 reads Executed and 9002 its refusal.
            return status->index(rowWith(status, 1, "9001"), 6).data().toString() == "Executed"
                && status->index(refused, 6).data().toString() == "The market is closed";
        },
        10000));
    EXPECT_TRUE(told.changedRows().contains(refused));
    EXPECT_TRUE(told.changedRows().contains(rowWith(status, 1, "9001")));
    // The outcomes only change rows. No second insert and no removal happen.
    EXPECT_EQ(told.inserted.size(), 1);
    EXPECT_TRUE(told.removed.isEmpty());
    EXPECT_EQ(selectedText(view, 1), QStringLiteral("9002"));

    // The next opening starts with no status rows: they are removed.
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("notNowButton")), Qt::LeftButton);
    // Reopening clears the status table with one removal of rows 0 to 2, without a reset.
    panel->closeAllPositions();
    EXPECT_EQ(status->rowCount(), 0);
    EXPECT_EQ(told.removed, (QList<QPair<int, int>>{{0, 2}}));
    EXPECT_EQ(told.resets, 0);
    EXPECT_EQ(told.layoutChanges, 0);
}

TEST_F(SheetsOverLoopback, BulkCloseFailuresOfALaterTryChangeRowByRow)
{
    // The instruments of 9001 and 9002 are read from the positions themselves; EURUSD is 9003's.
    const ItemDetailsPtr crude = session->instrumentStore().find(shownPosition("9001")->ItemCode);
    const ItemDetailsPtr other = session->instrumentStore().find(shownPosition("9002")->ItemCode);
    const ItemDetailsPtr eurusd = session->instrumentStore().find("EURUSD");
    ASSERT_TRUE(crude && other && eurusd);
    // 9001 and 9003 fail validation and 9002 passes. The sheet therefore asks, listing two
    // failures.
    crude->isAvailableForTrading = false;
    eurusd->isAvailableForTrading = false;
    panel->closeAllPositions();
    CloseAllWindowController *sheet = panel->closeAllSheet();
    ASSERT_NE(sheet, nullptr);
    auto *closeButton = sheet->findChild<QPushButton *>(QStringLiteral("closeAllButton"));
    QTest::mouseClick(closeButton, Qt::LeftButton);
    ClosePositionStatusWindowController *statusSheet = tt::test::CloseAllControls(sheet).statusSheet();
    ASSERT_NE(statusSheet, nullptr);
    ASSERT_TRUE(statusSheet->isVisible());
    auto *view = statusSheet->findChild<QTableView *>(QStringLiteral("statusTableView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel *failures = view->model();
    ASSERT_EQ(failures->rowCount(), 2);
    const int kept = rowWith(failures, 1, "9001");
    ASSERT_GE(kept, 0);
    ASSERT_GE(rowWith(failures, 1, "9003"), 0);
    // Column 4 of a failure row shows the position's quantity, 2 for 9001.
    EXPECT_EQ(failures->index(kept, 4).data().toString(), QStringLiteral("2"));
    view->setCurrentIndex(failures->index(kept, 1));
    tt::test::TableSignals told(failures);
    // button2 stops this try, so nothing is sent and the sheet stays on its positions tab.
    QTest::mouseClick(statusSheet->findChild<QPushButton *>(QStringLiteral("button2")), Qt::LeftButton);

    // Meanwhile half of 9001 closes, EURUSD trades again and 9002's instrument stops.
    crude->isAvailableForTrading = true;
    closeElsewhere("9001", "1");
    QAbstractItemModel *positions = sheet->findChild<QTableView *>(QStringLiteral("closeAllTableView"))->model();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return positions->index(rowWith(positions, 2, "9001"), 5).data().toString() == "1"; }, 10000));
    crude->isAvailableForTrading = false;
    eurusd->isAvailableForTrading = true;
    other->isAvailableForTrading = false;

    // The second try lists 9001 and 9002 as failures. 9003 is removed and 9002 inserted, one of
    // each.
    QTest::mouseClick(closeButton, Qt::LeftButton);
    ASSERT_TRUE(statusSheet->isVisible());
    ASSERT_EQ(failures->rowCount(), 2);
    EXPECT_EQ(rowWith(failures, 1, "9003"), -1);
    ASSERT_GE(rowWith(failures, 1, "9002"), 0);
    EXPECT_EQ(told.removed.size(), 1);
    EXPECT_EQ(told.inserted.size(), 1);
    // 9001 failed again, now for its one lot left: redrawn where it stood.
    EXPECT_EQ(rowWith(failures, 1, "9001"), kept);
    EXPECT_EQ(failures->index(kept, 4).data().toString(), QStringLiteral("1"));
    EXPECT_TRUE(told.changedRows().contains(kept));
    EXPECT_EQ(view->currentIndex().siblingAtColumn(1).data().toString(), QStringLiteral("9001"));
    EXPECT_EQ(told.resets, 0);
    EXPECT_EQ(told.layoutChanges, 0);
    QTest::mouseClick(statusSheet->findChild<QPushButton *>(QStringLiteral("button2")), Qt::LeftButton);
}

TEST_F(SheetsOverLoopback, OffsetRowsChangeInPlaceAndFollowThePositionsAtEachOpening)
{
    QString buy, sell;
    OffsetPositionWindowController *sheet = offsetSheetOfHedge(&buy, &sell);
    ASSERT_NE(sheet, nullptr);
    auto *view = sheet->findChild<QTableView *>(QStringLiteral("offsetPositionTableView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel *rows = view->model();
    ASSERT_EQ(rows->rowCount(), 1);
    // Selecting row 0 lets the test check that the edits below keep the selection.
    selectRow(view, 0);
    tt::test::TableSignals told(rows);

    // Ticking the row and giving it a quantity redraw that row alone, still selected.
    rows->setData(rows->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(rows->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    rows->setData(rows->index(0, 7), QStringLiteral("2"), Qt::EditRole);
    EXPECT_EQ(rows->index(0, 6).data().toString(), QStringLiteral("0"));
    // The tick and the quantity each change row 0 only. Column 6 follows the quantity, 2 - 2 = 0.
    EXPECT_EQ(told.changedRows(), QSet<int>{0});
    EXPECT_TRUE(told.inserted.isEmpty());
    EXPECT_TRUE(told.removed.isEmpty());
    EXPECT_EQ(selectedText(view, 1), sell);
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("notNowButton")), Qt::LeftButton);

    // Opened again after another sell: its row is inserted below the first, which starts afresh.
    const QString second = placeOrder(1, 1, QStringLiteral("1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return open()->model()->rowOf(second) >= 0; }, 10000));
    // The recorder is cleared so that only the reopening's signals are counted.
    told.clear();
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), buy, "0247"));
    ASSERT_EQ(rows->rowCount(), 2);
    // The new sell is inserted as row 1 below the first. The first row is reset to unticked with
    // its full 2.
    EXPECT_EQ(told.inserted, (QList<QPair<int, int>>{{1, 1}}));
    EXPECT_EQ(rows->index(1, 1).data().toString(), second);
    EXPECT_EQ(rows->index(0, 1).data().toString(), sell);
    EXPECT_EQ(rows->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(rows->index(0, 6).data().toString(), QStringLiteral("2"));
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("notNowButton")), Qt::LeftButton);

    // Opened again once the first sell has closed: its row is removed.
    closeElsewhere(sell, QStringLiteral("2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return open()->model()->rowOf(sell) < 0; }, 10000));
    told.clear();
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), buy, "0247"));
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(told.removed, (QList<QPair<int, int>>{{0, 0}}));
    EXPECT_EQ(rows->index(0, 1).data().toString(), second);
    EXPECT_EQ(told.resets, 0);
    EXPECT_EQ(told.layoutChanges, 0);
}

TEST_F(SheetsOverLoopback, RowMenuFollowsTheGroupsRightsAndPendingClosesRefuseAClose)
{
    const AccountDetailsPtr account = session->accountStore().find("5001");
    const ItemDetailsPtr cl = session->instrumentStore().find("CL");
    // The rights come from the CL settings of account 5001's group, combined with the account's
    // and the instrument's own order-type masks.
    GroupInstrumentsPtr settings = session->groups().value(account->GroupId)
                                       ->GroupInstrumentCollection.value(QString::number(cl->InstrumentId));
    struct Case {
        int32_t groupSettings, accountTypes, itemTypes;
        QStringList offered;
    };
    // Each case sets the three masks and the exact list of items expected for 9001. The bits are
    // read only by the code under test.
    const Case cases[] = {
        {0x03, 0x01 | 0x02 | 0x04 | 0x20, 0x01 | 0x02 | 0x04 | 0x20, {"0244", "0245"}},
        {0x03, 0x01 | 0x02 | 0x20, 0x01 | 0x04 | 0x20, {"0244", "0245"}},
        {0x03, 0x01 | 0x02, 0x01 | 0x20, {}},          // neither take profit nor stop loss on the instrument
        {0x01 | 0x04, 0xff, 0xff, {"0248"}},           // buying only, with delivery: the receipt alone
        {0x01, 0xff, 0xff, {}},
    };
    // Each case overwrites all three masks, so one case's settings cannot leak into the next.
    for (const Case &c : cases) {
        settings->availableOrderSettings = c.groupSettings;
        account->availableOrderTypes = c.accountTypes;
        cl->availableOrderTypes = c.itemTypes;
        EXPECT_EQ(offeredItems(open()->tableView(), "9001"), c.offered) << c.groupSettings << " " << c.accountTypes;
    }
    // The receipt opens for the position; a close of a position that can't be sold does nothing.
    settings->availableOrderSettings = 0x01 | 0x04;
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), "9001", "0248"));
    // The receipt is shown by the delegate's GUI objects, not by the positions panel.
    DetailWindowController *receipt = delegate->appGuiObjects()->getDeliveryReceiptController(false);
    ASSERT_NE(receipt, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return receipt->window()->isVisible(); }, 3000));
    EXPECT_TRUE(offeredItems(open()->tableView(), "9002").isEmpty()); // nothing while a sheet is up
    receipt->closeModal();
    // With these settings no close sheet opens even when the close is asked for directly.
    open()->closePositionButtonClicked("9001");
    EXPECT_EQ(open()->closeSheet(), nullptr);

    // With a pending closing order of half the position, the sheet offers what is left.
    settings->availableOrderSettings = 0x03;
    // The pending closing order is put straight into the session's store through test access. It
    // refers to 9001 through LiqudateOrderNumber, and the broker never hears of it.
    const auto closing = [&](const QString &id, const QString &quantity) {
        auto o = std::make_shared<Order>();
        o->PendingOrderId = id;
        o->AccountNumber = "5001";
        o->ItemCode = "CL";
        o->orderType = 2;
        o->OrderQty = o->RemainingQty = quantity;
        o->LiqudateOrderNumber = "9001";
        tt::test::inside(*session).pendingOrderStore().append(o);
    };
    closing("6101", "1");
    open()->closePositionButtonClicked("9001");
    ASSERT_NE(open()->closeSheet(), nullptr);
    // With 1 of 9001's 2 already pending to close, the sheet offers the remaining 1.
    EXPECT_EQ(tt::test::CloseSheetControls(open()->closeSheet()).QuantityComboField->currentText(), QStringLiteral("1"));
    open()->closeSheet()->reject();
}

TEST_F(SheetsOverLoopback, ReadFromTheRightEachFigureOfASheetKeepsItsSignAsOneLeftToRightRun)
{
    struct LeftToRightAfterwards {
        tt::test::LoopbackDesktopDelegate *desktop;
        ~LeftToRightAfterwards() { desktop->setLanguage(0); }
    } restore{delegate.get()};
    delegate->setLanguage(5); // Arabic
    ASSERT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    // Under a right-to-left layout, each figure must be wrapped in the Unicode left-to-right
    // isolate and pop-directional-isolate marks, so its sign and digits read in order.
    const QRegularExpression money(QStringLiteral("^\u2066-?[0-9]+\\.[0-9]{2}\u2069$"));
    // The quantity line has the form of 2 x price = total, in a single isolate, for the whole 2 of
    // 9001.
    const QRegularExpression quantityLine(QStringLiteral("^\u20662 x [0-9]+\\.[0-9]{2} = [0-9]+\\.[0-9]{2}\u2069$"));

    open()->closePositionButtonClicked("9001");
    ClosendCancelPositionWindowController *close = open()->closeSheet();
    ASSERT_NE(close, nullptr);
    const struct {
        const char *label;
        // The member is a reference, so each entry uses the regular expressions defined above
        // without copying them.
        const QRegularExpression &form;
    } figures[] = {{"EstimatedPLTextField", money}, {"QuantityDescriptionTextField", quantityLine}};
    for (const auto &figure : figures) {
        const auto *label = close->findChild<QLabel *>(QString::fromLatin1(figure.label));
        ASSERT_NE(label, nullptr) << figure.label;
        // Up to 10 seconds are allowed, since the figures fill in with the sheet's live refresh.
        EXPECT_TRUE(QTest::qWaitFor([&] { return figure.form.match(label->text()).hasMatch(); }, 10000))
            << figure.label << ": " << label->text().toStdString();
    }
    close->reject();

    // The close-all sheet's P/L column, whatever its sign.
    QTest::mouseClick(open()->closeAllButton(), Qt::LeftButton);
    CloseAllWindowController *all = panel->closeAllSheet();
    ASSERT_NE(all, nullptr);
    const QAbstractItemModel &rows = *all->findChild<QTableView *>(QStringLiteral("closeAllTableView"))->model();
    ASSERT_EQ(rows.rowCount(), 3);
    // Column 8 of the close-all table holds each position's P/L, and every row must match the
    // money pattern.
    for (int r = 0; r < rows.rowCount(); ++r)
        EXPECT_TRUE(money.match(rows.index(r, 8).data().toString()).hasMatch()) << rows.index(r, 8).data().toString().toStdString();
    all->reject();
}

// Saves each sheet as a picture for the screenshot script (which sets TT_SCREENSHOT_DIR and runs
// this under a virtual X display); skipped otherwise.
TEST_F(SheetsOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    // Without the variable the test is skipped, so ordinary runs write no files.
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    const auto save = [&](QWidget *sheet, const char *name) {
        // The wait before each grab lets the live figures refresh, so the saved pictures show
        // values.
        QTest::qWait(1200); // a refresh of the live figures
        sheet->grab().save(out + "/" + name + ".png");
    };
    // The position with its bracket: take profit and stop loss on.
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), "9002", "0244"));
    // The modify sheet of 9002 is saved, then rejected before the next sheet opens.
    save(open()->modifySheet(), "sheet-modify");
    open()->modifySheet()->reject();
    // A part of 9001, with a deviation the account allows.
    session->accountStore().find("5001")->accountSettings = 0x02;
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), "9001", "0245"));
    ClosendCancelPositionWindowController *close = open()->closeSheet();
    const tt::test::CloseSheetControls closeUi(close);
    emit closeUi.QuantityComboField->textActivated(QStringLiteral("1"));
    QTest::mouseClick(closeUi.DeviationCheckBox, Qt::LeftButton);
    closeUi.DeviationTextField->setText(QStringLiteral("5"));
    save(close, "sheet-close");
    close->reject();
    // 7001 is taken to be a working order in the sample's pending table.
    ASSERT_TRUE(chooseFromRowMenu(pending()->tableView(), "7001", "cancelOrder"));
    save(pending()->cancelSheet(), "sheet-cancel");
    pending()->cancelSheet()->reject();

    const QString buy = placeOrder(0, 1, QStringLiteral("3"));
    const QString sell = placeOrder(1, 1, QStringLiteral("2"));
    // Two sells against the buy give the offset sheet two rows, ticked with 1.5 and 0.5.
    const QString sell2 = placeOrder(1, 1, QStringLiteral("0.5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return open()->model()->rowOf(sell2) >= 0; }, 5000));
    ASSERT_TRUE(chooseFromRowMenu(open()->tableView(), buy, "0247"));
    OffsetPositionWindowController *offset = open()->offsetSheet();
    const tt::test::OffsetSheetControls offsetUi(offset);
    QAbstractItemModel *rows = offsetUi.offsetPositionTableView->model();
    rows->setData(rows->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    rows->setData(rows->index(0, 7), QStringLiteral("1.5"), Qt::EditRole);
    rows->setData(rows->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    rows->setData(rows->index(1, 7), QStringLiteral("0.5"), Qt::EditRole);
    save(offset, "sheet-offset");
    offset->reject();

    // Close all with 9002 unticked; EURUSD can't be traded now, so its positions fail validation.
    panel->closeAllPositions();
    CloseAllWindowController *all = panel->closeAllSheet();
    const tt::test::CloseAllControls allUi(all);
    allUi.untick("9002");
    // The fixed size makes the close-all picture the same in each run.
    all->resize(900, 420);
    save(all, "sheet-close-all");
    // EURUSD is blocked only after the positions tab has been saved, so the press brings up the
    // validation failures.
    session->instrumentStore().find("EURUSD")->isAvailableForTrading = false;
    QTest::mouseClick(allUi.closeAllButton, Qt::LeftButton);
    ASSERT_TRUE(allUi.statusSheet() && allUi.statusSheet()->isVisible());
    save(allUi.statusSheet(), "sheet-bulk-close-status");
    allUi.statusSheet()->reject();
    // The close-all sheet opened again with 9002 unticked, sent, and the status sheet it shows saved.
    const auto saveBulkCloseStatus = [&](const char *name) {
        all->reject();
        panel->closeAllPositions();
        allUi.untick("9002");
        QTest::mouseClick(allUi.closeAllButton, Qt::LeftButton);
        ASSERT_TRUE(allUi.statusSheet()->isVisible());
        save(allUi.statusSheet(), name);
        allUi.statusSheet()->reject();
    };
    {
        // In Russian, whose reason is the longest.
        const EnglishAfterwards restore{delegate.get()};
        delegate->setLanguage(6);
        ASSERT_NO_FATAL_FAILURE(saveBulkCloseStatus("sheet-bulk-close-status-ru"));
    }
    // EURUSD is tradable again, so in the Arabic case its positions fail for the session reason
    // instead.
    session->instrumentStore().find("EURUSD")->isAvailableForTrading = true;
    {
        // In Arabic, EURUSD in a session that takes no market orders: its reason is the longest
        // of those read from the right.
        const EnglishAfterwards restore{delegate.get()};
        delegate->setLanguage(5);
        session->instrumentStore().find("EURUSD")->CurrentTradeSessionSettingId = 2;
        ASSERT_NO_FATAL_FAILURE(saveBulkCloseStatus("sheet-bulk-close-status-ar"));
        // The session setting is put back after the Arabic picture, so the final send is not
        // refused for it.
        session->instrumentStore().find("EURUSD")->CurrentTradeSessionSettingId = 1;
    }
    // The market will refuse the buy's close, so the last picture shows one refusal.
    market.rejectClose(buy, BrokerMarket::kReasonMarketClosed);
    // Every position, one of them refused by the server.
    all->reject();
    panel->closeAllPositions();
    QTest::mouseClick(allUi.closeAllButton, Qt::LeftButton);
    // The wait lasts until 9001 is gone, which means outcomes have begun arriving before the
    // picture is saved.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !positionShown("9001"); }, 5000));
    save(all, "sheet-close-all-status");
}

// An Arabic reason, with rows enough for the table's scroll bar, shows on one line in the room its
// cell draws text in (the cell less its grid line and Qt's margin of 3 pixels each side): a
// reason a fraction of a pixel wider than that wrapped, its second line drawn in the height of
// one and cut off at the bottom.
TEST_F(SheetsOverLoopback, AnArabicReasonBesideTheScrollBarShowsWholeOnOneLine)
{
    // Six more EURUSD positions, alternating buy and sell, give at least seven failure rows. That
    // is enough for the status table to need a scroll bar.
    for (int i = 0; i < 6; ++i)
        ASSERT_FALSE(placeOrder(i % 2, 1, QStringLiteral("1")).isEmpty());
    const EnglishAfterwards restore{delegate.get()};
    delegate->setLanguage(5);
    // A session that takes no market orders: every EURUSD close is refused for it.
    session->instrumentStore().find("EURUSD")->CurrentTradeSessionSettingId = 2;
    CloseAllWindowController *sheet = nullptr;
    ClosePositionStatusWindowController *status = nullptr;
    ASSERT_NO_FATAL_FAILURE(pressCloseAll(sheet, status));
    const QTableView *table = tt::test::CloseStatusControls(status).statusTableView;
    const QAbstractItemModel *rows = table->model();
    ASSERT_GE(rows->rowCount(), 7);
    // Once the scroll bar shows, the viewport is narrower, and that narrower width is the case
    // under test.
    ASSERT_TRUE(QTest::qWaitFor([table] { return table->verticalScrollBar()->isVisible(); }, 3000));
    for (int r = 0; r < rows->rowCount(); ++r) {
        const QModelIndex cell = rows->index(r, 6);
        const QString reason = cell.data().toString();
        // Every row carries the same reason, since each failure here is EURUSD's session refusal.
        ASSERT_EQ(reason, QStringLiteral("أوامر السوق غير مسموح بها في جلسة التداول الحالية.")) << r;
        // The layout uses the table's font with word wrap and right-to-left direction, like the
        // text drawn in the cell.
        QTextLayout layout(reason, table->font(), table->viewport());
        QTextOption wrapped;
        wrapped.setWrapMode(QTextOption::WordWrap);
        wrapped.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(wrapped);
        // For example, a cell 400 pixels wide leaves 394 pixels for its text.
        const int room = table->visualRect(cell).width() - 2 * 3;
        int lines = 0;
        layout.beginLayout();
        // Each createLine call takes the next line at the room's width until no text remains. More
        // than one line means the reason wraps.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            ++lines;
        }
        layout.endLayout();
        EXPECT_EQ(lines, 1) << "row " << r << " draws its reason in " << room << " pixels";
    }
    // The status sheet is closed before the close-all sheet it came from.
    status->reject();
    sheet->reject();
}
