#pragma once
// The pending-orders table. Its row menu offers to modify and to cancel a limit or a stop order
// (titles by the order's type); a market order, a click outside the rows or an open sheet offer
// nothing. Item 0 opens the modify sheet, item 1 the cancel sheet, over the main window for the
// order's id; each sheet is made on first use and kept.
#include "positions/OrderTableController.h"


class ClosendCancelPositionWindowController;
class ModifyPositionWindowController;
class PendingOrderTableModel;

class PendingOrderTableController : public OrderTableController {
    Q_OBJECT
public:
    explicit PendingOrderTableController(QWidget *parent = nullptr);

    PendingOrderTableModel *model() const { return model_; }
    void reloadNow() override;

protected:
    QList<const StoreEvents *> followedStores() const override;

public:
    void refreshLiveColumns(const ClockBeat &beat) override;

    void prepareRowMenu(QMenu *menu, const QString &id) const;
    void modifyOrderClicked(const QString &id);
    void cancelOrderClicked(const QString &id);
    ClosendCancelPositionWindowController *cancelSheet() const { return cancelSheet_; }
    ModifyPositionWindowController *modifySheet() const { return modifySheet_; }

private:
    PendingOrderTableModel *model_;
    ClosendCancelPositionWindowController *cancelSheet_ = nullptr;
    ModifyPositionWindowController *modifySheet_ = nullptr;
};
