/*
 * Derives the figures an account statement shows from its row lists. Summary figures come from the
 * financial transactions, filtered by sub-transaction type. Table totals and per-instrument P/L
 * are summed from the position and order lists. Address and margin-call lookups use the maps keyed
 * by account id text. Nothing is cached, so each getter rescans its list on every call. The
 * destructor releases the row lists with prefetching.
 */
#include "model/AccountStatementInfo.h"

#include "support/LenientText.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace {

// Credit minus debit: a row with CrAmount 100 and DrAmount 30 nets 70.
double netAmount(const FinancialTransactionDetails &row) { return row.CrAmount - row.DrAmount; }

// Sum of one figure over the rows of a list; null rows count nothing.
template <typename Row, typename Figure>
double total(const QList<std::shared_ptr<Row>> &rows, Figure figure)
{
    double sum = 0;
    for (const auto &row : rows)
        if (row)
            sum += figure(*row);
    return sum;
}

// Turns the leading number of a quantity or P/L text into a value, giving 0 when the text does not
// begin with one.
double number(const QString &text) { return LenientText::doubleValue(text); }

// Empties a list of rows front to back, asking for the rows a few places ahead to be brought
// into the cache: a long statement's rows are out of the cache by the time they go, and
// each row's destruction reads the whole record.
template <typename Row>
void releaseRows(QList<std::shared_ptr<Row>> &rows)
{
    constexpr qsizetype kAhead = 3;
    // When the list's data is shared with a copy of the statement, the copy still holds the rows.
    // Resetting entries here would first detach and copy the whole list, so the list only drops
    // its reference.
    if (!rows.isDetached()) {
        rows.clear(); // another copy of the list keeps the rows
        return;
    }
    // Each entry is reset in order, so at most one row is being destroyed at a time.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i + kAhead < rows.size()) {
            if (const Row *next = rows.at(i + kAhead).get()) {
                const char *bytes = reinterpret_cast<const char *>(next);
                // Touches the next row in 64-byte steps across the whole Row object, because
                // destroying a row reads every part of it.
                for (size_t at = 0; at < sizeof(Row); at += 64)
                    __builtin_prefetch(bytes + at);
            }
        }
        rows[i].reset();
    }
    // Once every entry has been reset, this drops the now-null pointers.
    rows.clear();
}

// Distinct item codes in order of first appearance, each paired with its P/L.
template <typename Row>
QVariantMap pieMap(const QList<std::shared_ptr<Row>> &rows, const std::function<double(const QString &)> &plFor)
{
    // Collects each item code once, in the order of its first row, so that titles and data stay
    // paired by index.
    QStringList titles;
    for (const auto &row : rows)
        if (row && !titles.contains(row->ItemCode))
            titles << row->ItemCode;
    QVariantList data;
    // Each distinct code rescans the whole list through plFor.
    for (const QString &code : std::as_const(titles))
        data << plFor(code);
    return {{kPieChartTitle, titles}, {kPieChartData, data}};
}

} // namespace

AccountStatementInfo::~AccountStatementInfo()
{
    // Frees the rows through the prefetching path rather than leaving it to the lists' own
    // destruction.
    clearRows();
}

void AccountStatementInfo::clearRows()
{
    releaseRows(OpenPositionInfo);
    releaseRows(PendingOrderInfo);
    releaseRows(SettledPositionInfo);
    releaseRows(FinancialTransactionInfo);
}

double AccountStatementInfo::sumOfNet(std::initializer_list<int32_t> subTransactionTypes) const
{
    // Adds the net of every row whose type is in the set. For example, rows of type 1 netting 100
    // and type 11 netting -30 give getDeposit 70.
    return total(FinancialTransactionInfo, [&](const FinancialTransactionDetails &row) {
        const bool counts = std::find(subTransactionTypes.begin(), subTransactionTypes.end(),
                                      row.SubTransactionType) != subTransactionTypes.end();
        return counts ? netAmount(row) : 0.0;
    });
}

double AccountStatementInfo::firstNet(int32_t subTransactionType) const
{
    const auto row = getFinancialTransactionHistoryInfo(subTransactionType);
    // A missing type counts 0, so an absent row and a zero row look the same to callers.
    return row ? netAmount(*row) : 0;
}

FinancialTransactionHistoryInfoPtr AccountStatementInfo::getFinancialTransactionHistoryInfo(int32_t subTransactionType) const
{
    // Null rows are skipped, and only the first match is returned even when later rows share the
    // type.
    for (const auto &row : FinancialTransactionInfo)
        if (row && row->SubTransactionType == subTransactionType)
            return row;
    return nullptr;
}

double AccountStatementInfo::getDeposit() const { return sumOfNet({1, 11, 14}); }
double AccountStatementInfo::getWithDrawal() const { return sumOfNet({2, 12}); }
double AccountStatementInfo::getMiscellaneous() const { return sumOfNet({10, 13, 17, 18, 19}); }
double AccountStatementInfo::getCommission() const { return firstNet(4); }
double AccountStatementInfo::getTDS() const { return firstNet(5); }
double AccountStatementInfo::getRealizedStorage() const { return firstNet(6); }
// Adds the first row of type 8 and the first of type 7; either missing adds 0.
double AccountStatementInfo::getSettledPL() const { return firstNet(8) + firstNet(7); }
double AccountStatementInfo::getAdjustments() const { return firstNet(9); }
double AccountStatementInfo::getDailyTDS() const { return firstNet(15); }
double AccountStatementInfo::getMonthlyTDS() const { return firstNet(16); }

double AccountStatementInfo::getSettledQuantity() const
{
    // SettledQty is text, so each row's value is the number it begins with.
    return total(SettledPositionInfo, [](const Order &o) { return number(o.SettledQty); });
}

double AccountStatementInfo::getSettledProfitorLoss() const
{
    return total(SettledPositionInfo, [](const Order &o) { return number(o.SettledPL); });
}

double AccountStatementInfo::getSettledCommission() const
{
    return total(SettledPositionInfo, [](const Order &o) { return o.Commision; });
}

double AccountStatementInfo::getSettledStorage() const
{
    return total(SettledPositionInfo, [](const Order &o) { return o.Storage; });
}

double AccountStatementInfo::getSettledTDS() const
{
    return total(SettledPositionInfo, [](const Order &o) { return o.OtherCharges; });
}

double AccountStatementInfo::getOpenQuantity() const
{
    return total(OpenPositionInfo, [](const Order &o) { return number(o.RemainingQty); });
}

double AccountStatementInfo::getOpenProfitorLoss() const
{
    // Open P/L is read from the numeric UnrealisedPL field, whereas settled P/L is parsed from
    // text.
    return total(OpenPositionInfo, [](const Order &o) { return o.UnrealisedPL; });
}

double AccountStatementInfo::getOpenCommission() const
{
    return total(OpenPositionInfo, [](const Order &o) { return o.Commision; });
}

double AccountStatementInfo::getOpenStorage() const
{
    return total(OpenPositionInfo, [](const Order &o) { return o.Storage; });
}

double AccountStatementInfo::getPendingQuantity() const
{
    return total(PendingOrderInfo, [](const Order &o) { return number(o.OrderQty); });
}

double AccountStatementInfo::getCancelledQuantity() const
{
    // Reads the cancelled-order list, which the other lists' clearing leaves untouched.
    return total(cancelledOrderInfo, [](const Order &o) { return number(o.OrderQty); });
}

double AccountStatementInfo::getSettledPLForItem(const QString &itemCode) const
{
    // Rows of other instruments add 0, so an unknown code totals 0.
    return total(SettledPositionInfo,
                 [&](const Order &o) { return o.ItemCode == itemCode ? number(o.SettledPL) : 0.0; });
}

double AccountStatementInfo::getOpenPLForItem(const QString &itemCode) const
{
    return total(OpenPositionInfo, [&](const Order &o) { return o.ItemCode == itemCode ? o.UnrealisedPL : 0.0; });
}

QVariantMap AccountStatementInfo::getSettledPLForItems() const
{
    return pieMap(SettledPositionInfo, [this](const QString &code) { return getSettledPLForItem(code); });
}

QVariantMap AccountStatementInfo::getOpendPLForItems() const
{
    return pieMap(OpenPositionInfo, [this](const QString &code) { return getOpenPLForItem(code); });
}

uint64_t AccountStatementInfo::getMarginCallCountForAccountId(int32_t accountId) const
{
    // A missing key yields a null pointer from the map, which gives a count of 0.
    const auto row = marginCallSummaryInfo.value(QString::number(accountId));
    return row ? row->marginCallCount : 0;
}

QString AccountStatementInfo::getClientAddressForAccountId(int32_t accountId) const
{
    const auto row = clientAddressInfo.value(QString::number(accountId));
    // No entry gives a null QString, which callers can tell from an empty address.
    return row ? row->address : QString();
}

QString AccountStatementInfo::getCompanyAddressForAccountId(int32_t accountId) const
{
    const auto row = organizationInfo.value(QString::number(accountId));
    return row ? row->companyAddress : QString();
}
