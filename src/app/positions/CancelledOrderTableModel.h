#pragma once
// The cancelled orders of the shown accounts.
#include "widgets/OrderTableModel.h"
#include "widgets/TableColumns.h"

class CancelledOrderTableModel : public OrderTableModel, public CancelledOrderColumns {
    Q_OBJECT
public:
    explicit CancelledOrderTableModel(QObject *parent = nullptr);

    // The quantity text in its plain decimal form, never through a double ("10.000" -> "10");
    // a text that is no decimal number shows as it stands.
    static QString exactQuantityText(const QString &text);

protected:
    QString recordId(const Order &order) const override;
    void fillRow(Row &row) const override;
};
