// The multi-account drawer as the window shows it: its button offered or not, the table of the
// form's rows, ticks and quantities (one for every ticked row through the editable header), and
// the boxes the drawer takes over while it is open.
#include "ticket/TradeTicketWindowController.h"

#include "ticket/MultiTradeTableModel.h"
#include "widgets/CustomComboBox.h"
#include "widgets/EditableTableHeaderCell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

// When the form does not offer multi-trade, the button is hidden and nothing else runs. Otherwise
// the form's rows are loaded before the model reloads, so the table reads the fresh rows, and the
// header titles are set last.
void TradeTicketWindowController::checkMultiTradeisAvailable()
{
    const bool offered = form_.multiTradeOffered();
    multitradeButton->setVisible(offered);
    if (!offered)
        return;
    form_.loadRows();
    tableReload();
    multitradeModel_->setHeaderTitles();
}

void TradeTicketWindowController::tableReload()
{
    // The model is made in buildMultiAccountDrawer. Box reactions call this method too, so it has
    // to cope with a window whose drawer is not built yet.
    if (!multitradeModel_)
        return;
    // The selection is cleared before the reload so that no selected index outlives the rows it
    // pointed at.
    multitradeTableView->clearSelection();
    multitradeModel_->reload();
}

void TradeTicketWindowController::DisableControlsonMultiTrade()
{
    const bool multi = form_.multiTrade();
    // While the form is in multi-trade, the single account and quantity boxes take no input, and
    // the select-all box starts unticked.
    AccountComboBox->setEnabled(!multi);
    QuantityComboBox->setEnabled(!multi);
    if (multi)
        multiAccountSelectAllCheckBox->setChecked(false);
}

void TradeTicketWindowController::RefreshMultiTradeTableview(const ClockBeat &beat)
{
    if (!form_.multiTrade())
        return;
    multitradeModel_->marginsChanged(beat);
}

void TradeTicketWindowController::QuantitySelectedAtIndex(int row, const QString &quantity)
{
    // A row outside the form's rows is ignored. With three rows, for example, row 3 or row -1 does
    // nothing.
    if (row < 0 || row >= form_.rows().size())
        return;
    form_.setRowQuantity(row, quantity);
    multitradeModel_->reload();
    // The quantity box follows the form's quantity text after a row's quantity changes, and the
    // contract value is shown again from it.
    QuantityComboBox->setEditText(form_.quantityText());
    showContractValue();
}

void TradeTicketWindowController::hitCheckbox(int row)
{
    if (row < 0 || row >= form_.rows().size())
        return;
    // Ticking one row by hand can end an "all ticked" state, so the select-all box is unticked
    // first.
    multiAccountSelectAllCheckBox->setChecked(false);
    form_.tick(row);
}

void TradeTicketWindowController::selectAllMultiAccountCheckBoxClicked()
{
    form_.selectAll(multiAccountSelectAllCheckBox->isChecked());
    multitradeModel_->reload();
}

void TradeTicketWindowController::doubleClickInTableViewHeader(int section)
{
    // The header becomes editable only on the quantity column, and only when at least two rows are
    // ticked. With one ticked row, a double-click does nothing. If the view's header is not an
    // EditableTableHeaderCell, the cast yields null and nothing is edited.
    if (form_.tickedRows().size() < 2 || section != MultiTradeTableModel::kQuantityColumn)
        return;
    if (auto *header = qobject_cast<EditableTableHeaderCell *>(multitradeTableView->horizontalHeader()))
        header->beginEditing(section);
}

void TradeTicketWindowController::TableHeaderEdited(const QString &quantity)
{
    // The quantity typed in the header goes to every ticked row at once.
    form_.setTickedQuantity(quantity);
    multitradeModel_->reload();
    QuantityComboBox->setEditText(form_.quantityText());
    showContractValue();
}
