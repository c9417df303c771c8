#pragma once
// The accounts the user may see, one row each in the session's order, with their live figures.
// reload() takes the accounts as they stand and tells the view row by row: an account that came
// or went is inserted or removed, a row whose texts changed is redrawn; nothing is reset.
// refreshFigures() follows the session's price clock: the money columns of the accounts whose
// figures the beat says changed, as the session worked them out for every window.
#include "model/AccountDetails.h"
#include "model/ClockBeat.h"
#include "widgets/RowTableModel.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

class AccountsTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char ACCOUNTNUMBER_AC[] = "0012";
    static constexpr char ACCOUNTNAME_AC[] = "0239";
    static constexpr char STATUS_AC[] = "0144";
    static constexpr char BALANCE_AC[] = "0013";
    static constexpr char UNREALIZEDPL_AC[] = "0139";
    static constexpr char LEVERAGE_AC[] = "0438";
    static constexpr char STORAGE_AC[] = "0432";
    static constexpr char EQUITY_AC[] = "0222";
    static constexpr char USEDMARGIN_AC[] = "0015";
    static constexpr char AVAILABLEMARGIN_AC[] = "0014";
    static constexpr char ACCOUNTTYPE_AC[] = "0240";
    static constexpr char ACCOUNTACCESS_AC[] = "0492";
    static constexpr char ACCOUNTCURRENCY_AC[] = "0697";
    static const QList<const char *> &columnKeys();

    // Where the rows come from.
    using AccountSource = std::function<QList<AccountDetailsPtr>()>;

    explicit AccountsTableModel(QObject *parent = nullptr);

    void setAccountSource(AccountSource source) { source_ = std::move(source); }
    void reload();
    void refreshFigures(const ClockBeat &beat);

    AccountDetailsPtr accountAt(int row) const;
    int rowOf(int32_t accountId) const;
    // The cell's text for a column key; empty for a key that is none of the columns.
    static QString text(const AccountDetails &account, const char *key);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString id;
        AccountDetailsPtr account;
        QStringList texts;
        bool negative[13] = {};
    };
    // Fills the row's texts and signs from its account; `figuresOnly` leaves the columns that
    // only a reload changes (names, status, type, access, currency) as they are.
    static void fillRow(Row &row, bool figuresOnly);
    AccountSource source_;
    std::vector<Row> rows_;
};
