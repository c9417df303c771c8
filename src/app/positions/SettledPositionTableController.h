#pragma once
// The settled-positions table with its status line of totals, rebuilt at every reload. The
// account-currency-rate column is hidden, and has no header menu item, unless the login
// settings show the account currency.
#include "positions/OrderTableController.h"

class SettledPositionTableModel;

class SettledPositionTableController : public OrderTableController {
    Q_OBJECT
public:
    explicit SettledPositionTableController(QWidget *parent = nullptr);

    SettledPositionTableModel *model() const { return model_; }
    void reloadNow() override;

protected:
    QList<const StoreEvents *> followedStores() const override;

public:
    void updateStatusLabel();

private:
    SettledPositionTableModel *model_;
};
