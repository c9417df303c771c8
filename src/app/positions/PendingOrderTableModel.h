#pragma once
// The working (pending) orders of the shown accounts, with a live current price: the ask for a
// buy order, the bid for a sell order, zero for an account in the equity-hit state.
#include "positions/OrderTableModel.h"

class PendingOrderTableModel : public OrderTableModel {
    Q_OBJECT
public:
    static constexpr char PENDINGID_PO[] = "0070";
    static constexpr char ACCOUNT_PO[] = "0012";
    static constexpr char SYMBOL_PO[] = "0011";
    static constexpr char ORDERQUANTITY_PO[] = "0328";
    static constexpr char REMAININGQUANTITY_PO[] = "0071";
    static constexpr char TYPE_PO[] = "0020";
    static constexpr char ORDERTYPE_PO[] = "0028";
    static constexpr char PRICE_PO[] = "0232";
    static constexpr char TAKEPROFIT_PO[] = "0233";
    static constexpr char STOPLOSS_PO[] = "0234";
    static constexpr char CURRENTPRICE_PO[] = "0147";
    static constexpr char RELATEDPOSITION_PO[] = "0287";
    static constexpr char TIMEINFORCE_PO[] = "0337";
    static constexpr char VALIDITY_PO[] = "0132";
    static constexpr char ORDERTIME_PO[] = "0326";

    explicit PendingOrderTableModel(QObject *parent = nullptr);

    // 0 "Unknown", 1 "GTC", 2 "GTF", 5 "Day"; anything else "".
    static QString timeInForceText(int32_t timeinForce);

protected:
    QString recordId(const Order &order) const override;
    void fillRow(Row &row) const override;
    bool refreshRow(Row &row, bool tick) override;

private:
    int currentColumn_;
};
