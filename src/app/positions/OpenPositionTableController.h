#pragma once
// The open-positions table with its totals line and the close-all button. The row menu holds
// the position's actions in this order: modify take profit and stop loss, close, offset,
// delivery receipt. Before each opening it shows the items the trading rights of the clicked
// position's account, instrument and group allow, and nothing while a sheet is up. A click on a
// closing-price cell closes too (closePositionRequested(id) reports it); the close-all button
// reports closeAllRequested(). Each action opens its sheet (or the delivery receipt) over the main
// window for the record id, made on first use and kept.
#include "positions/OrderTableController.h"


class ClosendCancelPositionWindowController;
class ModifyPositionWindowController;
class OffsetPositionWindowController;
class OpenPositionTableModel;
class QMenu;
class QPushButton;

class OpenPositionTableController : public OrderTableController {
    Q_OBJECT
public:
    explicit OpenPositionTableController(QWidget *parent = nullptr);

    OpenPositionTableModel *model() const { return model_; }
    QPushButton *closeAllButton() const { return closeAllButton_; }

    void reloadNow() override;

protected:
    QList<const StoreEvents *> followedStores() const override;
    void recordsUpdated() override;

public:
    void refreshLiveColumns(const ClockBeat &beat) override;
    void updateStatusLabel();

    // The row menu's decision for the position with this id ("" for none).
    void prepareRowMenu(QMenu *menu, const QString &id) const;
    // The row actions, for the position with this id.
    void closePositionButtonClicked(const QString &id);
    void modifyBracketOrderButtonClicked(const QString &id);
    void offsetPositionButtonClicked(const QString &id);

    // The sheets, once made.
    ClosendCancelPositionWindowController *closeSheet() const { return closendcancelPositionWindowController; }
    ModifyPositionWindowController *modifySheet() const { return modifyPositionWindowController; }
    OffsetPositionWindowController *offsetSheet() const { return offsetPositionWindowController; }

signals:
    void closePositionRequested(const QString &id);
    void closeAllRequested();

private:
    ClosendCancelPositionWindowController *closendcancelPositionWindowController = nullptr;
    ModifyPositionWindowController *modifyPositionWindowController = nullptr;
    OffsetPositionWindowController *offsetPositionWindowController = nullptr;
    OpenPositionTableModel *model_;
    QPushButton *closeAllButton_;
};
