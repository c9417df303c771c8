/*
 * Turns the session's funds records into a table model. reload asks the source function for the
 * current list, makes each record a row whose id is its position, and passes the old and new rows
 * to applyRowChanges with two lambdas: one gives the row id, the other marks a row changed when
 * its record pointer differs. Cells are texts chosen by column key, and the same key gives the
 * header its language text. Money columns align right and all others align left.
 */
#include "funds/DepositWithdrawalTableModel.h"

#include "AppTexts.h"
#include "support/Formatter.h"
#include "widgets/BidiText.h"

#include <cstring>

namespace {

// Compares the characters, not the pointers, so a key matches its column even when it comes from
// another copy of the string.
bool isKey(const char *key, const char *column) { return std::strcmp(key, column) == 0; }

// A money cell as the formatter writes money: grouped, at least two and at most three decimals,
// so a balance the broker books to a tenth of a cent shows that tenth. The number's own decimal
// text goes in ("25963.135"), not its binary double's expansion. One left-to-right run, so that
// read from the right a minus sign stays in front of its number.
QString amount(double value)
{
    // With 'g' and 15 significant digits, 25963.135 goes in as "25963.135", not as its binary
    // expansion such as 25963.134999….
    return leftToRightRun(Formatter::formatDecimalWithString(QString::number(value, 'g', 15)));
}

} // namespace

const QList<const char *> &DepositWithdrawalTableModel::columnKeys()
{
    static const QList<const char *> keys{ACCOUNTID_DW, TRANSACTIONID_DW, TRANSACTIONCODE_DW, CRAMOUNT_DW, DRAMOUNT_DW,
                                          BALAMOUNTPOSTTRANSACTION_DW, NARRATION_DW, TRANSACTIONDATE_DW};
    return keys;
}

DepositWithdrawalTableModel::DepositWithdrawalTableModel(QObject *parent) : RowTableModel(parent) {}

QString DepositWithdrawalTableModel::text(const FinancialTransactionDetails &r, const char *key)
{
    if (isKey(key, ACCOUNTID_DW)) return QString::number(r.AccountId);
    if (isKey(key, TRANSACTIONID_DW)) return QString::number(r.SubTransactionId);
    if (isKey(key, TRANSACTIONCODE_DW)) return r.SubTransactionCode;
    if (isKey(key, CRAMOUNT_DW)) return amount(r.CrAmount);
    if (isKey(key, DRAMOUNT_DW)) return amount(r.DrAmount);
    if (isKey(key, BALAMOUNTPOSTTRANSACTION_DW)) return amount(r.BalAmountPostTransaction);
    if (isKey(key, NARRATION_DW)) return r.Narration;
    if (isKey(key, TRANSACTIONDATE_DW)) return r.TransactionDate;
    // An unknown key gives an empty cell rather than failing.
    return QString();
}

void DepositWithdrawalTableModel::reload()
{
    // With no source set, the list is empty, so reload clears every row.
    const QList<FinancialTransactionDetailsPtr> records = source_ ? source_() : QList<FinancialTransactionDetailsPtr>();
    std::vector<Row> next;
    next.reserve(size_t(records.size()));
    // Ids are positions, so row "0" of the old answer is matched with row "0" of the new one and
    // counts as changed only if it holds a different record.
    for (qsizetype i = 0; i < records.size(); ++i)
        next.push_back({QString::number(i), records[i]});
    applyRowChanges(
        rows_, std::move(next), rowSignals(), [](const Row &row) -> const QString & { return row.id; },
        [](const Row &before, const Row &after) { return before.record != after.record; });
}

int DepositWithdrawalTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int DepositWithdrawalTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnKeys().size());
}

QVariant DepositWithdrawalTableModel::data(const QModelIndex &index, int role) const
{
    // Guards every index against the current rows_, because a reload can shorten them while the
    // view still holds older indexes.
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columnCount())
        return {};
    const char *key = columnKeys().at(index.column());
    // A row without a record shows no text but still gets its alignment below.
    if (role == Qt::DisplayRole && rows_[size_t(index.row())].record)
        return text(*rows_[size_t(index.row())].record, key);
    if (role == Qt::TextAlignmentRole) {
        const bool money = isKey(key, CRAMOUNT_DW) || isKey(key, DRAMOUNT_DW) || isKey(key, BALAMOUNTPOSTTRANSACTION_DW);
        return QVariant((money ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QVariant DepositWithdrawalTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    // The column key is also the language key of its header title.
    return appText(LanguageString::setLanguageKey(QString::fromLatin1(columnKeys().at(section))));
}
