#pragma once
// Executions: the open and closed positions of the shown accounts, or the executed positions
// of a search by date. Always in ascending position-id order, as the session lists them; the
// user does not sort this table.
#include "widgets/OrderTableModel.h"

class ExecutedPositionTableModel : public OrderTableModel {
    Q_OBJECT
public:
    static constexpr char POSITIONID_EP[] = "0317";
    static constexpr char ACCOUNT_EP[] = "0012";
    static constexpr char SYMBOL_EP[] = "0011";
    static constexpr char QUANTITY_EP[] = "0027";
    static constexpr char TYPE_EP[] = "0020";
    static constexpr char PRICE_EP[] = "0232";
    static constexpr char ORDERTYPE_EP[] = "0028";
    static constexpr char PENDINGID_EP[] = "0070";
    static constexpr char VALIDITY_EP[] = "0132";
    static constexpr char CONFIRMEDTIME_EP[] = "0137";

    explicit ExecutedPositionTableModel(QObject *parent = nullptr);

protected:
    QString recordId(const Order &order) const override;
    void fillRow(Row &row) const override;
};
