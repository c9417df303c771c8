/*
 * Controller of the cancelled-orders table. Its model reads the session's cancelled orders through
 * a row source on each reload. followedStores gives the base class the cancelled-order store and
 * the account store.
 */
#include "positions/CancelledOrderTableController.h"

#include "positions/CancelledOrderTableModel.h"
#include "widgets/OrderTableView.h"
#include "facade/AccountsFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "model/AccountStore.h"
#include "model/OrderStore.h"

CancelledOrderTableController::CancelledOrderTableController(QWidget *parent)
    : OrderTableController(OrderTable::CancelledOrders, parent),
      model_(new CancelledOrderTableModel(this))
{
    setObjectName(QStringLiteral("cancelledOrderTableController"));
    tableView()->setObjectName(QStringLiteral("cancelledOrderTableView"));
    // The session is looked up on every call, so each reload reads the current session's list.
    model_->setRowSource([] {
        return SessionFacade::shared().orders().cancelledOrders();
    });
    // Attached only after the row source is set.
    attachModel(model_);
}

void CancelledOrderTableController::reloadNow()
{
    model_->reload();
}

QList<const StoreEvents *> CancelledOrderTableController::followedStores() const
{
    const SessionFacade &desk = SessionFacade::shared();
    return {desk.orders().cancelledOrderStore(), desk.accounts().accountStore()};
}
