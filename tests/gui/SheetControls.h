#pragma once
// The position sheets' controls as the window tests reach them: by their object names, each the
// member's name in the sheet, so a test reads as before and the sheets keep them private.
#include "NamedChild.h"
#include "sheets/CloseAllWindowController.h"
#include "sheets/ClosePositionStatusWindowController.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomTextField.h"
#include "widgets/DecimalTextField.h"
#include "widgets/TicketStepper.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLatin1String>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>

namespace tt::test {

// The alert a sheet shows now, if any.
inline QMessageBox *sheetAlert(const QObject *sheet)
{
    if (!sheet)
        return nullptr;
    for (QMessageBox *box : sheet->findChildren<QMessageBox *>(QLatin1String("sheetAlert")))
        if (box->isVisible())
            return box;
    return nullptr;
}

struct SheetControls : NamedControls {
    explicit SheetControls(const QObject *sheet) : NamedControls(sheet) {}

    QLabel *const noticeLabel = find<QLabel>("noticeLabel");
};

// The close-or-cancel sheet.
struct CloseSheetControls : SheetControls {
    using SheetControls::SheetControls;
    QGroupBox *const ClosenadCancelBox = find<QGroupBox>("ClosenadCancelBox");
    CustomComboBox *const QuantityComboField = find<CustomComboBox>("QuantityComboField");
    QLabel *const QuantityDescriptionTextField = find<QLabel>("QuantityDescriptionTextField");
    QLabel *const OrderTypeTextField = find<QLabel>("OrderTypeTextField");
    QLabel *const EstimatedPLTextField = find<QLabel>("EstimatedPLTextField");
    QPushButton *const CloseandCancelButton = find<QPushButton>("CloseandCancelButton");
    QCheckBox *const DeviationCheckBox = find<QCheckBox>("DeviationCheckBox");
    CustomTextField *const DeviationTextField = find<CustomTextField>("DeviationTextField");
};

struct ModifySheetControls : SheetControls {
    using SheetControls::SheetControls;
    QGroupBox *const EditOrderBox = find<QGroupBox>("EditOrderBox");
    CustomComboBox *const QuantityComboField = find<CustomComboBox>("QuantityComboField");
    QLabel *const QuantityDescriptionTextField = find<QLabel>("QuantityDescriptionTextField");
    DecimalTextField *const OrderPriceTextField = find<DecimalTextField>("OrderPriceTextField");
    DecimalTextField *const TakeProfitTextField = find<DecimalTextField>("TakeProfitTextField");
    DecimalTextField *const StopLossTextField = find<DecimalTextField>("StopLossTextField");
    QCheckBox *const takeProfitCheckBox = find<QCheckBox>("takeProfitCheckBox");
    QCheckBox *const stopLossCheckBox = find<QCheckBox>("stopLossCheckBox");
    TicketStepper *const takeProfitStepper = find<TicketStepper>("takeProfitStepper");
    QPushButton *const ModifyButton = find<QPushButton>("ModifyButton");
};

struct OffsetSheetControls : SheetControls {
    using SheetControls::SheetControls;
    QGroupBox *const OffsetBox = find<QGroupBox>("OffsetBox");
    QLabel *const OffsetQtyTextField = find<QLabel>("OffsetQtyTextField");
    QLabel *const RemainingQtyTextField = find<QLabel>("RemainingQtyTextField");
    QTableView *const offsetPositionTableView = find<QTableView>("offsetPositionTableView");
    QPushButton *const offsetButton = find<QPushButton>("offsetButton");
};

// The close-all sheet; it befriends this for its ticks and status rows, which are no widgets.
struct CloseAllControls : SheetControls {
    explicit CloseAllControls(const CloseAllWindowController *sheet) : SheetControls(sheet), window_(sheet) {}

    const CloseAllWindowController *window_;
    QTabWidget *const closeAllTabView = find<QTabWidget>("closeAllTabView");
    QTableView *const closeAllTableView = find<QTableView>("closeAllTableView");
    QTableView *const closeAllStatusTableView = find<QTableView>("closeAllStatusTableView");
    QPushButton *const closeAllButton = find<QPushButton>("closeAllButton");
    QPushButton *const notNowButton = find<QPushButton>("notNowButton");
    // The ticked position ids and, after the send, the status rows, as they are now.
    const QStringList &checkPoints = window_->checkPoints;
    const QList<OrderInfoPtr> &statusRows = window_->statusRows;

    // The bulk-close status sheet over it, made the first time a ticked position fails.
    ClosePositionStatusWindowController *statusSheet() const
    {
        return find<ClosePositionStatusWindowController>("closePositionStatusSheet");
    }

    // Unticks the row of the position with this id.
    void untick(const char *positionId) const
    {
        QAbstractItemModel *rows = closeAllTableView->model();
        for (int r = 0; r < rows->rowCount(); ++r)
            if (rows->index(r, 2).data().toString() == QLatin1String(positionId))
                rows->setData(rows->index(r, 0), Qt::Unchecked, Qt::CheckStateRole);
    }
};

// The bulk-close status sheet over the close-all sheet.
struct CloseStatusControls : NamedControls {
    explicit CloseStatusControls(const QObject *sheet) : NamedControls(sheet) {}

    QLabel *const statusTextField = find<QLabel>("statusTextField");
    QTableView *const statusTableView = find<QTableView>("statusTableView");
    QPushButton *const button1 = find<QPushButton>("button1"); // go on
    QPushButton *const button2 = find<QPushButton>("button2"); // close
};

} // namespace tt::test
