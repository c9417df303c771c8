/*
 * Builds the pending-orders table: a model fed from the session's pending orders, two row-menu
 * actions, and the two sheets those actions open. The constructor adds the actions and then wires
 * them by their position in the menu, so item 0 is modify and item 1 is cancel. Before the menu
 * shows, the view calls prepareRowMenu, which hides both items and shows them again, with titles,
 * only for a limit or a stop order. A triggered action reads the view's clicked record id and
 * hands it to its sheet.
 */
#include "positions/PendingOrderTableController.h"

#include "AppTexts.h"
#include "model/OrderEnums.h"
#include "support/LanguageIds.h"
#include "widgets/OrderTableView.h"
#include "positions/PendingOrderTableModel.h"
#include "facade/AccountsFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "model/AccountStore.h"
#include "model/OrderStore.h"
#include "sheets/ClosendCancelPositionWindowController.h"
#include "sheets/ModifyPositionWindowController.h"

#include <QApplication>
#include <QMenu>

PendingOrderTableController::PendingOrderTableController(QWidget *parent)
    : OrderTableController(OrderTable::PendingOrders, parent),
      model_(new PendingOrderTableModel(this))
{
    setObjectName(QStringLiteral("pendingOrderTableController"));
    tableView()->setObjectName(QStringLiteral("pendingOrderTableView"));
    // The source asks the shared session on every call, so after a new login it returns that
    // session's pending orders.
    model_->setRowSource([] {
        return SessionFacade::shared().orders().pendingOrders();
    });
    attachModel(model_);
    // The items are created without text because prepareRowMenu sets their titles each time the
    // menu is prepared.
    for (const char *name : {"modifyOrder", "cancelOrder"}) {
        QAction *item = tableView()->rowMenu()->addAction(QString());
        item->setObjectName(QString::fromLatin1(name));
    }
    // The items are taken by position, so these two must be the first actions of the row menu; the
    // order they were added in decides which is modify and which is cancel.
    const QList<QAction *> items = tableView()->rowMenu()->actions();
    // The record id is read when the item is triggered, not when the menu was prepared.
    connect(items.at(0), &QAction::triggered, this, [this] { modifyOrderClicked(tableView()->clickedRecordId()); });
    connect(items.at(1), &QAction::triggered, this, [this] { cancelOrderClicked(tableView()->clickedRecordId()); });
    tableView()->setRowMenuPreparer([this](QMenu *menu, const QString &id) { prepareRowMenu(menu, id); });
}

void PendingOrderTableController::prepareRowMenu(QMenu *menu, const QString &id) const
{
    // Hiding every item first means each early return below leaves an empty menu.
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items)
        item->setVisible(false);
    // No order action while another sheet is up.
    if (QApplication::activeModalWidget() || id.isEmpty() || items.size() < 2)
        return;
    // A null order, or any type other than limit or stop, leaves the items hidden.
    const OrderPtr order = model_->orderAt(model_->rowOf(id));
    if (!order || (!numberIs(order->orderType, OrderTypeId::Limit) && !numberIs(order->orderType, OrderTypeId::Stop)))
        return;
    // Only the titles depend on the type: a limit order gets one pair of texts and a stop order
    // the other.
    const bool limit = numberIs(order->orderType, OrderTypeId::Limit);
    items.at(0)->setText(appText(limit ? LanguageIds::k0254 : LanguageIds::k0255));
    items.at(1)->setText(appText(limit ? LanguageIds::k0252 : LanguageIds::k0253));
    for (QAction *item : items)
        item->setVisible(true);
}

void PendingOrderTableController::reloadNow()
{
    model_->reload();
}

void PendingOrderTableController::refreshLiveColumns(const ClockBeat &beat)
{
    model_->refreshLiveColumns(beat);
}

QList<const StoreEvents *> PendingOrderTableController::followedStores() const
{
    const SessionFacade &desk = SessionFacade::shared();
    return {desk.orders().pendingOrderStore(), desk.accounts().accountStore()};
}

void PendingOrderTableController::modifyOrderClicked(const QString &id)
{
    // An empty id opens nothing.
    if (id.isEmpty())
        return;
    // The sheet is made once, over the top-level window, and reused on later clicks.
    if (!modifySheet_)
        modifySheet_ = new ModifyPositionWindowController(window());
    // The sheet is set to the pending mode and given the id under "OrderIndex" before the calls
    // that lead to showSheet.
    modifySheet_->setEditOrder(ModifyPositionWindowController::kPending);
    modifySheet_->setValue(id, QStringLiteral("OrderIndex"));
    modifySheet_->StartTimerandNotification();
    modifySheet_->windowDidAppear();
    modifySheet_->showSheet();
}

void PendingOrderTableController::cancelOrderClicked(const QString &id)
{
    if (id.isEmpty())
        return;
    // Like the modify sheet, this one is made once over the top-level window and kept for later
    // clicks.
    if (!cancelSheet_)
        cancelSheet_ = new ClosendCancelPositionWindowController(window());
    cancelSheet_->setCloseorcancelOrder(ClosendCancelPositionWindowController::kCancel);
    cancelSheet_->setValue(id, QStringLiteral("OrderIndex"));
    cancelSheet_->StartTimerandNotification();
    cancelSheet_->windowDidAppear();
    cancelSheet_->showSheet();
}
