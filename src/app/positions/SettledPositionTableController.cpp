/*
 * Builds the settled-positions table: a model fed from the session's settled orders and a status
 * line of totals under the view. The account-currency-rate column is hidden unless the login
 * settings ask for it. The status line is rewritten from the model's totals each time the model
 * emits reloaded. Reloads follow the settled-order and account stores.
 */
#include "positions/SettledPositionTableController.h"

#include "widgets/OrderTableView.h"
#include "positions/SettledPositionTableModel.h"
#include "facade/AccountsFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "model/AccountStore.h"
#include "model/OrderStore.h"
#include "support/LoginInputdata.h"

#include <QLabel>

SettledPositionTableController::SettledPositionTableController(QWidget *parent)
    : OrderTableController(OrderTable::SettledPositions, parent),
      model_(new SettledPositionTableModel(this))
{
    setObjectName(QStringLiteral("settledPositionTableController"));
    tableView()->setObjectName(QStringLiteral("settledPositionTableView"));
    model_->setRowSource([] {
        return SessionFacade::shared().orders().settledOrders();
    });
    attachModel(model_);
    // Missing login settings count as not showing the account currency.
    const LoginInputdata *login = SessionFacade::shared().shell().loginSettings();
    if (!login || !login->showAccountCurrency) {
        const QString rate = QString::fromLatin1(SettledPositionTableModel::ACCOUNTCURRENCYRATE_SP);
        // Removing the header menu item as well stops the user from showing the hidden column
        // again.
        tableView()->hideandShowTableColumns(rate, true);
        tableView()->removeHeaderMenuItem(rate);
    }
    // The label is appended to the layout after the view, so it sits under the table.
    addStatusLabel();
    // The text is set only on reloaded, so the label stays empty until the first reload.
    connect(model_, &OrderTableModel::reloaded, this, &SettledPositionTableController::updateStatusLabel);
}

void SettledPositionTableController::reloadNow()
{
    model_->reload();
}

void SettledPositionTableController::updateStatusLabel()
{
    // statusLabel() is set because the constructor always calls addStatusLabel.
    statusLabel()->setText(model_->totalsText());
}

QList<const StoreEvents *> SettledPositionTableController::followedStores() const
{
    const SessionFacade &desk = SessionFacade::shared();
    return {desk.orders().settledOrderStore(), desk.accounts().accountStore()};
}
