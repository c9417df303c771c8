#include "positions/SettledPositionTableController.h"

#include "positions/OrderTableView.h"
#include "positions/SettledPositionTableModel.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"

#include <QLabel>

SettledPositionTableController::SettledPositionTableController(QWidget *parent)
    : OrderTableController(NotificationNames::SettledPositionTableNotification, parent),
      model_(new SettledPositionTableModel(this))
{
    setObjectName(QStringLiteral("settledPositionTableController"));
    tableView()->setObjectName(QStringLiteral("settledPositionTableView"));
    model_->setRowSource([] {
        BusinessBase *b = AppDelegate::shared().businessbase.get();
        return b ? b->getSettledOrderCollection() : QList<OrderPtr>();
    });
    attachModel(model_);
    const std::shared_ptr<LoginInputdata> login = AppDelegate::shared().logindata;
    if (!login || !login->showAccountCurrency) {
        const QString rate = QString::fromLatin1(SettledPositionTableModel::ACCOUNTCURRENCYRATE_SP);
        tableView()->hideandShowTableColumns(rate, true);
        tableView()->removeHeaderMenuItem(rate);
    }
    addStatusLabel();
    connect(model_, &OrderTableModel::reloaded, this, &SettledPositionTableController::updateStatusLabel);
}

void SettledPositionTableController::reloadNow()
{
    model_->reload();
}

void SettledPositionTableController::updateStatusLabel()
{
    statusLabel()->setText(model_->totalsText());
}

QList<StoreEvents *> SettledPositionTableController::storesOf(BusinessBase &session) const
{
    return {&session.settledOrderStore(), &session.accountStore()};
}
