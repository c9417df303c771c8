#pragma once
// The settlements of the shown accounts, and the totals of their status line.
#include "positions/OrderTableModel.h"

class SettledPositionTableModel : public OrderTableModel {
    Q_OBJECT
public:
    static constexpr char SETTLEDID_SP[] = "0148";
    static constexpr char ACCOUNT_SP[] = "0012";
    static constexpr char SYMBOL_SP[] = "0011";
    static constexpr char QUANTITY_SP[] = "0027";
    static constexpr char TYPE_SP[] = "0020";
    static constexpr char OPENPRICE_SP[] = "0318";
    static constexpr char SETTLEDPRICE_SP[] = "0077";
    static constexpr char PROFIT_SP[] = "0319";
    static constexpr char COMMISSION_SP[] = "0275";
    static constexpr char STORAGE_SP[] = "0432";
    static constexpr char VALIDITY_SP[] = "0132";
    static constexpr char OPENID_SP[] = "0323";
    static constexpr char CLOSEID_SP[] = "0324";
    static constexpr char OPENTIME_SP[] = "0325";
    static constexpr char SETTLEDTIME_SP[] = "0151";
    static constexpr char OTHERCHARGES_SP[] = "0439";
    static constexpr char RATE_SP[] = "0434";
    static constexpr char ACCOUNTCURRENCYRATE_SP[] = "0830";

    // The money figures one per account currency.
    struct Totals {
        double quantity = 0;
        MoneyTotal profitLoss, commission, storage, otherCharges;
    };

    explicit SettledPositionTableModel(QObject *parent = nullptr);

    Totals totals() const;
    // "Quantity : 2.5     P/L : 42.50     ..." each item followed by five spaces.
    QString totalsText() const;

protected:
    QString recordId(const Order &order) const override;
    void fillRow(Row &row) const override;
};
