#pragma once
// The journal table: read-only, newest line first, no row menu and no sorting.
#include "positions/OrderTableController.h"

class JournalTableModel;

class JournalTableController : public OrderTableController {
    Q_OBJECT
public:
    explicit JournalTableController(QWidget *parent = nullptr);

    JournalTableModel *model() const { return model_; }
    void reloadNow() override;

protected:
    QList<const StoreEvents *> followedStores() const override;

private:
    JournalTableModel *model_;
};
