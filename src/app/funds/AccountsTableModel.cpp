/*
 * Builds the accounts table's cell texts from each account's figures and serves them to a Qt view.
 * reload() pulls the account list from the source function, fills every column of a fresh row per
 * account, keyed by account id, and hands old and new rows to applyRowChanges with a test of
 * account, texts and signs. refreshFigures() refills only the money columns of rows whose account
 * the clock beat names, and signals only rows whose text actually changed. data() colours, sizes
 * and aligns cells from these cached texts and signs, and headerData() looks each column key up in
 * the selected language.
 */
#include "funds/AccountsTableModel.h"

#include "AppTexts.h"
#include "support/Formatter.h"
#include "widgets/BidiText.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <cstring>
#include <optional>

namespace {

// Keys are compared by their characters, not by pointer, so a key from another array with the same
// characters still matches.
bool isKey(const char *key, const char *column) { return std::strcmp(key, column) == 0; }

QString money(double value)
{
    // The value is rounded to two decimals by "%.2f" before the formatter sees it; for example
    // -1234.5 becomes "-1234.50" first.
    return Formatter::formatDecimalWithString(QString::asprintf("%.2f", value));
}

// The columns drawn red below zero and green otherwise, and the value that decides.
std::optional<double> signedValue(const AccountDetails &a, const char *key)
{
    using M = AccountsTableModel;
    // Every other key gives no value; text(), fillRow() and data() all use the presence of a value
    // to tell these four signed columns from the rest.
    if (isKey(key, M::UNREALIZEDPL_AC)) return a.UnrealisedPL;
    if (isKey(key, M::LEVERAGE_AC)) return a.Leverage;
    if (isKey(key, M::EQUITY_AC)) return a.Equity;
    if (isKey(key, M::AVAILABLEMARGIN_AC)) return a.AvailableMargin;
    return std::nullopt;
}

} // namespace

const QList<const char *> &AccountsTableModel::columnKeys()
{
    // The list order is the column order: view column c shows keys[c]. Row::negative has one slot
    // per key, so this list and that array must keep the same length (13).
    static const QList<const char *> keys{ACCOUNTNUMBER_AC, ACCOUNTNAME_AC, STATUS_AC, BALANCE_AC, UNREALIZEDPL_AC,
                                          LEVERAGE_AC, STORAGE_AC, EQUITY_AC, USEDMARGIN_AC, AVAILABLEMARGIN_AC,
                                          ACCOUNTTYPE_AC, ACCOUNTACCESS_AC, ACCOUNTCURRENCY_AC};
    return keys;
}

AccountsTableModel::AccountsTableModel(QObject *parent) : RowTableModel(parent) {}

QString AccountsTableModel::text(const AccountDetails &a, const char *key)
{
    // The account id as plain decimal text.
    if (isKey(key, ACCOUNTNUMBER_AC)) return QString::number(a.AccountId);
    if (isKey(key, ACCOUNTNAME_AC)) return a.AccountName;
    if (isKey(key, STATUS_AC)) return AccountDetails::getAccountStatus(a.tradingStatus);
    if (isKey(key, BALANCE_AC)) return money(a.Balance);
    if (isKey(key, STORAGE_AC)) return money(a.AccumulatingStorage);
    if (isKey(key, USEDMARGIN_AC)) return money(a.UsedMargin);
    // The four signed columns share one path: the value signedValue picks is formatted like any
    // other money column.
    if (const std::optional<double> v = signedValue(a, key)) return money(*v);
    if (isKey(key, ACCOUNTTYPE_AC)) return AccountDetails::getAccountType(a.tradeAccountType);
    if (isKey(key, ACCOUNTACCESS_AC)) return AccountDetails::getAccountAccessType(a.accountaccessType);
    // Empty when the account has no trade currency.
    if (isKey(key, ACCOUNTCURRENCY_AC)) return a.tradeCurrency ? a.tradeCurrency->currencyCode : QString();
    return QString();
}

namespace {

// The columns whose texts follow the account's figures.
bool isFigure(const char *key)
{
    using M = AccountsTableModel;
    // Names, status, type, access and currency are not listed here, so a clock beat never rewrites
    // them; only reload() does.
    for (const char *figure : {M::BALANCE_AC, M::UNREALIZEDPL_AC, M::LEVERAGE_AC, M::STORAGE_AC, M::EQUITY_AC,
                               M::USEDMARGIN_AC, M::AVAILABLEMARGIN_AC})
        if (isKey(key, figure))
            return true;
    return false;
}

} // namespace

void AccountsTableModel::fillRow(Row &row, bool figuresOnly)
{
    const QList<const char *> &keys = columnKeys();
    const AccountDetails &a = *row.account;
    // A new row starts with no texts; sizing the list to the column count lets each column index
    // be assigned directly.
    if (row.texts.size() != keys.size())
        row.texts.resize(keys.size());
    for (int c = 0; c < keys.size(); ++c) {
        if (figuresOnly && !isFigure(keys[c]))
            continue;
        row.texts[c] = text(a, keys[c]);
        const std::optional<double> v = signedValue(a, keys[c]);
        // A cell is negative only when its column is signed and the value is below zero; zero
        // counts as not negative, so it is drawn green.
        row.negative[c] = v && *v < 0;
    }
}

void AccountsTableModel::refreshFigures(const ClockBeat &beat)
{
    for (int r = 0; r < int(rows_.size()); ++r) {
        Row &row = rows_[size_t(r)];
        // Rows with no account and accounts the beat does not name are skipped, so a beat costs
        // work only for the accounts it changed.
        if (!row.account || !beat.changed(row.account->AccountId))
            continue;
        // The old texts are kept to compare: if the refill gives the same strings, for example a
        // figure moved by less than a cent, no redraw is signalled.
        const QStringList before = row.texts;
        fillRow(row, true);
        if (row.texts != before)
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
}

void AccountsTableModel::reload()
{
    // With no source set the new list is empty, so reload removes every row.
    const QList<AccountDetailsPtr> accounts = source_ ? source_() : QList<AccountDetailsPtr>();
    std::vector<Row> next;
    next.reserve(size_t(accounts.size()));
    for (const AccountDetailsPtr &a : accounts) {
        Row row;
        // The id is the account id as text; rows are matched by it between reloads, and rowOf()
        // searches for the same text.
        row.id = QString::number(a->AccountId);
        row.account = a;
        fillRow(row, false);
        next.push_back(std::move(row));
    }
    // Old and new rows are matched by id; the second function decides which matched rows count as
    // changed.
    applyRowChanges(
        rows_, std::move(next), rowSignals(), [](const Row &row) -> const QString & { return row.id; },
        [](const Row &before, const Row &after) {
            // A matched row counts as changed when it points to another account object or any text
            // or sign differs.
            return before.account != after.account || before.texts != after.texts
                || std::memcmp(before.negative, after.negative, sizeof before.negative) != 0;
        });
}

AccountDetailsPtr AccountsTableModel::accountAt(int row) const
{
    // A row outside the table gives null, so a caller may pass -1 from a view with nothing
    // selected.
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].account : nullptr;
}

int AccountsTableModel::rowOf(int32_t accountId) const
{
    // The id is turned into text the same way reload() builds row ids; -1 when no row has it.
    const QString id = QString::number(accountId);
    for (int r = 0; r < int(rows_.size()); ++r)
        if (rows_[size_t(r)].id == id)
            return r;
    return -1;
}

int AccountsTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: an item with a valid parent has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int AccountsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnKeys().size());
}

QVariant AccountsTableModel::data(const QModelIndex &index, int role) const
{
    // Indexes beyond the current rows or columns give an empty value rather than reading past the
    // rows.
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columnCount())
        return {};
    const Row &row = rows_[size_t(index.row())];
    const char *key = columnKeys().at(index.column());
    // The equity-hit look applies only to the status column of such an account.
    const bool equityHit = isKey(key, STATUS_AC) && row.account->tradingStatus == AccountDetails::EquityHit;
    switch (role) {
    // Read from the right, a figure keeps its sign in front as one left-to-right run; the
    // direction is read as the cell is drawn, so a change of language needs no new texts.
    case Qt::DisplayRole: {
        const QString text = row.texts.value(index.column());
        // Money columns are wrapped as one left-to-right run when drawn; the stored text stays
        // plain, so fillRow's comparisons are unaffected.
        return isFigure(key) ? leftToRightRun(text) : text;
    }
    case Qt::ForegroundRole:
        // Signed columns are coloured by sign whatever the status; the equity-hit red only reaches
        // the status cell, since equityHit is false elsewhere.
        if (signedValue(*row.account, key))
            return QBrush(row.negative[index.column()] ? QColor::fromRgbF(0.6f, 0, 0) : QColor::fromRgbF(0, 0.6f, 0));
        if (equityHit)
            return QBrush(Qt::red);
        return {};
    case Qt::FontRole: {
        QFont font;
        // Every cell gets a font: 12 points normally, 13 points and bold for the status of an
        // equity-hit account.
        font.setPointSize(equityHit ? 13 : 12);
        font.setBold(equityHit);
        return font;
    }
    case Qt::TextAlignmentRole:
        // The seven money columns (four signed plus balance, storage and used margin) align right;
        // every other column aligns left.
        return signedValue(*row.account, key) || isKey(key, BALANCE_AC) || isKey(key, STORAGE_AC)
                || isKey(key, USEDMARGIN_AC)
            ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
            : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant AccountsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    // Only horizontal display headers have text: the column key is turned into a language key and
    // its text in the selected language is returned.
    return appText(LanguageString::setLanguageKey(QString::fromLatin1(columnKeys().at(section))));
}
