#pragma once
// The funds history as the session holds it: one row per record of the last answer, in the
// answer's order. A new answer replaces the rows; rows are told to the view one by one.
#include "model/FinancialTransactionDetails.h"
#include "widgets/RowTableModel.h"

#include <QList>
#include <functional>
#include <vector>

class DepositWithdrawalTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char ACCOUNTID_DW[] = "0380";
    static constexpr char TRANSACTIONID_DW[] = "0378";
    static constexpr char TRANSACTIONCODE_DW[] = "0379";
    static constexpr char CRAMOUNT_DW[] = "0382";
    static constexpr char DRAMOUNT_DW[] = "0383";
    static constexpr char BALAMOUNTPOSTTRANSACTION_DW[] = "0527";
    static constexpr char NARRATION_DW[] = "0386";
    static constexpr char TRANSACTIONDATE_DW[] = "0387";
    static const QList<const char *> &columnKeys();

    using Source = std::function<QList<FinancialTransactionDetailsPtr>()>;

    explicit DepositWithdrawalTableModel(QObject *parent = nullptr);
    void setSource(Source source) { source_ = std::move(source); }
    void reload();

    // The cell's text for a column key: amounts in their plain text made "1,500.00".
    static QString text(const FinancialTransactionDetails &record, const char *key);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString id;
        FinancialTransactionDetailsPtr record;
    };
    Source source_;
    std::vector<Row> rows_;
};
