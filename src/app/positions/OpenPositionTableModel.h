#pragma once
// The open positions of the shown accounts: identity, size, side, prices, a live closing price
// coloured by the last tick, the floating P/L in the account's currency (stored in each position
// by the main window's one-second refresh), take profit and stop loss, dates, charges and the
// margin of the remaining quantity; and the totals line under the table.
#include "positions/OrderTableModel.h"

class OpenPositionTableModel : public OrderTableModel {
    Q_OBJECT
public:
    static constexpr char POSITIONID_OP[] = "0317";
    static constexpr char ACCOUNT_OP[] = "0012";
    static constexpr char SYMBOL_OP[] = "0011";
    static constexpr char QUANTITY_OP[] = "0027";
    static constexpr char BS_OP[] = "0020";
    static constexpr char OPENPRICE_OP[] = "0318";
    static constexpr char CURRENTPRICE_OP[] = "0147";
    static constexpr char PL_OP[] = "0319";
    static constexpr char TP_OP[] = "0233";
    static constexpr char SL_OP[] = "0234";
    static constexpr char VALIDITY_OP[] = "0132";
    static constexpr char COMMISSION_OP[] = "0275";
    static constexpr char MARGIN_OP[] = "0128";
    static constexpr char STORAGE_OP[] = "0432";
    static constexpr char CONFIRMEDTIME_OP[] = "0137";
    static constexpr char VALUEDATE_OP[] = "0478";
    static constexpr char EXPIRYDATE_OP[] = "0483";

    // Sums over every row (hidden columns included), in double precision; the money figures
    // one per account currency.
    struct Totals {
        double quantity = 0;
        MoneyTotal profitLoss, commission, margin, storage;
    };

    explicit OpenPositionTableModel(QObject *parent = nullptr);

    Totals totals() const;
    // "Quantity : 3.5     P/L : 1,234.50     ..." each item followed by five spaces.
    QString totalsText() const;

protected:
    QString recordId(const Order &order) const override;
    void fillRow(Row &row) const override;
    bool refreshRow(Row &row, bool tick) override;
    QVariant cellRole(const Row &row, int column, int role) const override;

private:
    int quantityColumn_, closingColumn_, plColumn_, marginColumn_;
};
