#include "positions/CancelledOrderTableController.h"

#include "positions/CancelledOrderTableModel.h"
#include "positions/OrderTableView.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/NotificationNames.h"

CancelledOrderTableController::CancelledOrderTableController(QWidget *parent)
    : OrderTableController(NotificationNames::CancelledOrderTableNotification, parent),
      model_(new CancelledOrderTableModel(this))
{
    setObjectName(QStringLiteral("cancelledOrderTableController"));
    tableView()->setObjectName(QStringLiteral("cancelledOrderTableView"));
    model_->setRowSource([] {
        BusinessBase *b = AppDelegate::shared().businessbase.get();
        return b ? b->getCancelledOrderCollection() : QList<OrderPtr>();
    });
    attachModel(model_);
}

void CancelledOrderTableController::reloadNow()
{
    model_->reload();
}

QList<StoreEvents *> CancelledOrderTableController::storesOf(BusinessBase &session) const
{
    return {&session.cancelledOrderStore(), &session.accountStore()};
}
