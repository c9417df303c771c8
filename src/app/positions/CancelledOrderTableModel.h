#pragma once
// The cancelled orders of the shown accounts.
#include "positions/OrderTableModel.h"

class CancelledOrderTableModel : public OrderTableModel {
    Q_OBJECT
public:
    static constexpr char ACCOUNT_CO[] = "0012";
    static constexpr char SYMBOL_CO[] = "0011";
    static constexpr char QUANTITY_CO[] = "0027";
    static constexpr char TYPE_CO[] = "0020";
    static constexpr char ORDERTYPE_CO[] = "0028";
    static constexpr char PRICE_CO[] = "0232";
    static constexpr char PENDINGID_CO[] = "0070";
    static constexpr char VALIDITY_CO[] = "0132";
    static constexpr char CANCELLEDTIME_CO[] = "0495";

    explicit CancelledOrderTableModel(QObject *parent = nullptr);

    // The quantity text in its plain decimal form, never through a double ("10.000" -> "10");
    // a text that is no decimal number shows as it stands.
    static QString exactQuantityText(const QString &text);

protected:
    QString recordId(const Order &order) const override;
    void fillRow(Row &row) const override;
};
