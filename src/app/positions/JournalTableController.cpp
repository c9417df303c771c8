/*
 * Builds the journal table. The model reads its lines through a source that asks the session's
 * journal store on each reload, reloadNow passes straight to the model, and the journal store is
 * the only store followed.
 */
#include "positions/JournalTableController.h"

#include "positions/JournalTableModel.h"
#include "widgets/OrderTableView.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "model/JournalStore.h"

JournalTableController::JournalTableController(QWidget *parent)
    : OrderTableController(OrderTable::Journal, parent), model_(new JournalTableModel(this))
{
    setObjectName(QStringLiteral("journalTableController"));
    tableView()->setObjectName(QStringLiteral("journalTableView"));
    model_->setLineSource([] {
        const JournalStore *journal = SessionFacade::shared().orders().journalStore();
        // With no journal store the source returns an empty list, and the model's reload then
        // drops every row.
        return journal ? journal->rows() : QStringList();
    });
    attachModel(model_);
}

void JournalTableController::reloadNow()
{
    model_->reload();
}

QList<const StoreEvents *> JournalTableController::followedStores() const
{
    return {SessionFacade::shared().orders().journalStore()};
}
