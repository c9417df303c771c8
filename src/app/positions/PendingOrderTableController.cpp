#include "positions/PendingOrderTableController.h"

#include "AppTexts.h"
#include "support/LanguageIds.h"
#include "positions/OrderTableView.h"
#include "positions/PendingOrderTableModel.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "sheets/ClosendCancelPositionWindowController.h"
#include "sheets/ModifyPositionWindowController.h"
#include "support/NotificationNames.h"

#include <QApplication>
#include <QMenu>

PendingOrderTableController::PendingOrderTableController(QWidget *parent)
    : OrderTableController(NotificationNames::PendingOrderTableNotification, parent),
      model_(new PendingOrderTableModel(this))
{
    setObjectName(QStringLiteral("pendingOrderTableController"));
    tableView()->setObjectName(QStringLiteral("pendingOrderTableView"));
    model_->setRowSource([] {
        BusinessBase *b = AppDelegate::shared().businessbase.get();
        return b ? b->getPendingOrderCollection() : QList<OrderPtr>();
    });
    attachModel(model_);
    for (const char *name : {"modifyOrder", "cancelOrder"}) {
        QAction *item = tableView()->rowMenu()->addAction(QString());
        item->setObjectName(QString::fromLatin1(name));
    }
    const QList<QAction *> items = tableView()->rowMenu()->actions();
    connect(items.at(0), &QAction::triggered, this, [this] { modifyOrderClicked(tableView()->clickedRecordId()); });
    connect(items.at(1), &QAction::triggered, this, [this] { cancelOrderClicked(tableView()->clickedRecordId()); });
    tableView()->setRowMenuPreparer([this](QMenu *menu, const QString &id) { prepareRowMenu(menu, id); });
}

void PendingOrderTableController::prepareRowMenu(QMenu *menu, const QString &id) const
{
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items)
        item->setVisible(false);
    // No order action while another sheet is up.
    if (QApplication::activeModalWidget() || id.isEmpty() || items.size() < 2)
        return;
    const OrderPtr order = model_->orderAt(model_->rowOf(id));
    if (!order || (order->orderType != 2 && order->orderType != 3))
        return;
    const bool limit = order->orderType == 2;
    items.at(0)->setText(appText(limit ? LanguageIds::k0254 : LanguageIds::k0255));
    items.at(1)->setText(appText(limit ? LanguageIds::k0252 : LanguageIds::k0253));
    for (QAction *item : items)
        item->setVisible(true);
}

void PendingOrderTableController::reloadNow()
{
    model_->reload();
}

void PendingOrderTableController::refreshLiveColumns()
{
    model_->refreshLiveColumns();
}

QList<StoreEvents *> PendingOrderTableController::storesOf(BusinessBase &session) const
{
    return {&session.pendingOrderStore(), &session.accountStore()};
}

void PendingOrderTableController::modifyOrderClicked(const QString &id)
{
    if (id.isEmpty())
        return;
    if (!modifySheet_)
        modifySheet_ = new ModifyPositionWindowController(window());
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
    if (!cancelSheet_)
        cancelSheet_ = new ClosendCancelPositionWindowController(window());
    cancelSheet_->setCloseorcancelOrder(ClosendCancelPositionWindowController::kCancel);
    cancelSheet_->setValue(id, QStringLiteral("OrderIndex"));
    cancelSheet_->StartTimerandNotification();
    cancelSheet_->windowDidAppear();
    cancelSheet_->showSheet();
}
