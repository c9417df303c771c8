#include "positions/JournalTableController.h"

#include "positions/JournalTableModel.h"
#include "positions/OrderTableView.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/NotificationNames.h"

JournalTableController::JournalTableController(QWidget *parent)
    : OrderTableController(NotificationNames::JournalTableNotification, parent), model_(new JournalTableModel(this))
{
    setObjectName(QStringLiteral("journalTableController"));
    tableView()->setObjectName(QStringLiteral("journalTableView"));
    model_->setLineSource([] {
        BusinessBase *b = AppDelegate::shared().businessbase.get();
        return b ? b->journalStore().rows() : QStringList();
    });
    attachModel(model_);
}

void JournalTableController::reloadNow()
{
    model_->reload();
}

QList<StoreEvents *> JournalTableController::storesOf(BusinessBase &session) const
{
    return {&session.journalStore()};
}
