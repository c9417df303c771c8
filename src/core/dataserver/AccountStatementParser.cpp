/*
 * Fills an AccountStatementInfo from a set of named data tables. ParseAccountStatement clears the
 * statement's collections, then runs the parser of each table in the order of kTableParsers and
 * skips any table the set lacks. Each parser resolves a RecordLayout against its table's columns
 * once, then reads every row into a fresh shared record. Instruments are filed by the decimal text
 * of their id so that the close-price rows can update them in place. The account rows give the
 * period's start and end, and the last three tables are filed by account id.
 */
#include "dataserver/AccountStatementParser.h"

#include "model/StatementAmount.h"
#include "protocol/RecordLayout.h"
#include "support/Formatter.h"
#include "support/LenientText.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

using Parser = void (*)(const DataSetTable &, AccountStatementInfo &);

// Pairs the name a table has in the set with the function that reads it into the statement.
struct TableParser {
    const char16_t *name;
    Parser parse;
};

// Instruments first: the close prices and the order tables look them up.
const TableParser kTableParsers[] = {
    {u"Table5", &AccountStatementParser::ParseInstrumentsTable},
    {u"Table6", &AccountStatementParser::ParseClosePriceTable},
    {u"Table", &AccountStatementParser::ParseAccountInfoTable},
    {u"Table1", &AccountStatementParser::ParseOpenPositionsTable},
    {u"Table2", &AccountStatementParser::ParsePendingOrdersTable},
    {u"Table3", &AccountStatementParser::ParseSettledPositionsTable},
    {u"Table4", &AccountStatementParser::ParseFinancialTransactionsTable},
    {u"Table7", &AccountStatementParser::parseMarginCallSummaryTable},
    {u"Table8", &AccountStatementParser::parseClientAddressTable},
    {u"Table9", &AccountStatementParser::parseOrganizationTable},
};

// A number cut toward zero into an unsigned id; negative and non-finite texts give 0, values
// beyond the range its largest value.
uint64_t truncatedUnsigned(double value)
{
    // The negated comparison sends NaN, negative values and values below 1 to 0, because NaN
    // compares false: for example -3.5 gives 0 and 0.7 gives 0, while 42.9 is cut to 42.
    if (!(value >= 1))
        return 0;
    // 2^64 is one past the largest uint64_t, and casting a double at or beyond it would overflow,
    // so such values are clamped to the largest value.
    if (value >= 18446744073709551616.0)
        return std::numeric_limits<uint64_t>::max();
    return uint64_t(value);
}

using AccountLayout = RecordLayout<AccountHistoryInfo>;
// The layout is built once, as a function-local static, and shared by every table the account
// parser reads.
const AccountLayout &accountLayout()
{
    using L = AccountLayout;
    using A = AccountHistoryInfo;
    // A column named more than once fills each member it is listed for. For example, Balance goes
    // both into Balance and, through StatementAmount::read, into amounts.Balance, and
    // TradingStatusId fills both TradingStatusId and tradingStatus.
    static const L layout{
        L::field<&A::TAHId>(-1, u"TAHId"),
        L::field<&A::TAHDate>(-1, u"TAHDate"),
        L::field<&A::TAHEntryDateTime>(-1, u"TAHEntryDateTime"),
        L::field<&A::AccountId>(-1, u"AccountId"),
        L::field<&A::tradeAccountType>(-1, u"AccountTypeId"),
        L::field<&A::AccountName>(-1, u"AccountName"),
        L::field<&A::TradingEnabled>(-1, u"TradingEnabled"),
        L::field<&A::Enabled>(-1, u"Enabled"),
        L::field<&A::GroupId>(-1, u"GroupId"),
        L::field<&A::OrganizationId>(-1, u"OrganizationId"),
        L::field<&A::OpeningBalanceOfDay>(-1, u"OpeningBalanceOfDay"),
        L::field<&A::Balance>(-1, u"Balance"),
        L::field<&A::UnrealisedPL>(-1, u"UnrealisedPL"),
        L::field<&A::LeverageOnPositions>(-1, u"LeverageOnPositions"),
        L::field<&A::CollateralSecurity>(-1, u"CollateralSecurity"),
        L::field<&A::UsedMargin>(-1, u"UsedMargin"),
        L::field<&A::Equity>(-1, u"Equity"),
        L::field<&A::AvailableMargin>(-1, u"AvailableMargin"),
        L::field<&A::Remarks>(-1, u"Remarks"),
        L::field<&A::InterestWaiveoffExpiryDate>(-1, u"InterestWaiveoffExpiryDate"),
        L::field<&A::HedgeModeId>(-1, u"HedgeModeId"),
        L::field<&A::AutoExecutionModeId>(-1, u"AutoExecutionModeId"),
        L::field<&A::currencyID>(-1, u"CurrencyID"),
        L::field<&A::StorageWaiveoffDays>(-1, u"StorageWaiveoffDays"),
        L::field<&A::AccumulatingStorage>(-1, u"AccumulatingStorage"),
        L::custom(-1, u"StorageWaiveOffModeId",
                  [](A &a, QStringView text) { a.StorageWaiveOffModeId = truncatedUnsigned(LenientText::doubleValue(text)); }),
        L::field<&A::TradingStatusId>(-1, u"TradingStatusId"),
        L::field<&A::tradingStatus>(-1, u"TradingStatusId"),
        L::field<&A::UnrealisedCharges>(-1, u"UnrealisedCharges"),
        L::field<&A::AgentAccountId>(-1, u"AgentAccountId"),
        L::field<&A::MarginStatus>(-1, u"MarginStatusId"),
        L::field<&A::accountMarginStatus>(-1, u"MarginStatusId"),
        L::field<&A::CreditRating>(-1, u"CreditRating"),
        L::field<&A::TradingPatternId>(-1, u"TradingPatternId"),
        L::custom(-1, u"OpeningBalanceOfDay", [](A &a, QStringView t) { a.amounts.OpeningBalanceOfDay = StatementAmount::read(t); }),
        L::custom(-1, u"Balance", [](A &a, QStringView t) { a.amounts.Balance = StatementAmount::read(t); }),
        L::custom(-1, u"AccumulatingStorage", [](A &a, QStringView t) { a.amounts.AccumulatingStorage = StatementAmount::read(t); }),
        L::custom(-1, u"UnrealisedPL", [](A &a, QStringView t) { a.amounts.UnrealisedPL = StatementAmount::read(t); }),
        L::custom(-1, u"Equity", [](A &a, QStringView t) { a.amounts.Equity = StatementAmount::read(t); }),
        L::custom(-1, u"CollateralSecurity", [](A &a, QStringView t) { a.amounts.CollateralSecurity = StatementAmount::read(t); }),
        L::custom(-1, u"UsedMargin", [](A &a, QStringView t) { a.amounts.UsedMargin = StatementAmount::read(t); }),
        L::custom(-1, u"AvailableMargin", [](A &a, QStringView t) { a.amounts.AvailableMargin = StatementAmount::read(t); }),
    };
    return layout;
}

// The period's start and end from its first two account rows, by their dates; without a date
// on either row neither is known.
void chooseStartAndEnd(const AccountHistoryInfoPtr &first, const AccountHistoryInfoPtr &second,
                       AccountStatementInfo &info)
{
    // With a single row, that row is both the start and the end.
    if (!second) {
        info.StartInfo = first;
        info.EndInfo = first;
        return;
    }
    const QDateTime a = Formatter::formatDateFromString(first->TAHDate);
    const QDateTime b = Formatter::formatDateFromString(second->TAHDate);
    if (!a.isValid() || !b.isValid()) {
        info.StartInfo.reset();
        info.EndInfo.reset();
        return;
    }
    // Only a strictly earlier first date keeps the rows' order. With equal dates, inOrder is
    // false, so the second row becomes the start and the first row the end.
    const bool inOrder = a < b;
    info.StartInfo = inOrder ? first : second;
    info.EndInfo = inOrder ? second : first;
}

// Rows keyed by their account id, the later row of an id replacing the earlier.
template <typename Record>
void readKeyedByAccount(const DataSetTable &table, const RecordLayout<Record> &layout,
                        QMap<QString, std::shared_ptr<Record>> &map)
{
    // Resolving the layout once per table avoids looking up the columns again for every row.
    const ResolvedLayout<Record> resolved(layout, table);
    for (qsizetype i = 0; i < table.size(); ++i) {
        auto record = std::make_shared<Record>();
        resolved.read(table.row(i), *record);
        // QMap::insert replaces the value of a key already present, so for two rows of account 7
        // the record of the later row is kept under "7".
        map.insert(QString::number(record->accountId), record);
    }
}

} // namespace

// The clears come first so that an info reused for another statement does not keep instruments,
// margin-call summaries, addresses or organizations from an earlier set.
void AccountStatementParser::ParseAccountStatement(const DataSetTables &tables, AccountStatementInfo &info)
{
    info.InstrumentInfo.clear();
    info.clearRows();
    info.marginCallSummaryInfo.clear();
    info.clientAddressInfo.clear();
    info.organizationInfo.clear();
    // A table missing from the set is skipped, and the collections it would fill stay as they were
    // after the clears above.
    for (const TableParser &p : kTableParsers) {
        if (const DataSetTable *table = tables.table(QStringView(p.name)))
            p.parse(*table, info);
    }
}

void AccountStatementParser::ParseInstrumentsTable(const DataSetTable &table, AccountStatementInfo &info)
{
    using L = RecordLayout<InstrumentHistoryInfo>;
    using I = InstrumentHistoryInfo;
    static const L layout{
        L::field<&I::InstrumentId>(-1, u"InstrumentId"),
        L::field<&I::Name>(-1, u"Name"),
        L::field<&I::Code>(-1, u"Code"),
        L::field<&I::DecimalPlaces>(-1, u"DecimalPlaces"),
    };
    // A column the layout names but the table lacks is resolved once here, rather than looked up
    // again on every row.
    const ResolvedLayout<I> resolved(layout, table);
    for (qsizetype i = 0; i < table.size(); ++i) {
        auto item = std::make_shared<InstrumentHistoryInfo>();
        resolved.read(table.row(i), *item);
        // The key is the id's decimal text, the same form ParseClosePriceTable builds with
        // QString::number to find the instrument.
        info.InstrumentInfo.insert(QString::number(item->InstrumentId), item);
    }
}

void AccountStatementParser::ParseClosePriceTable(const DataSetTable &table, AccountStatementInfo &info)
{
    using L = RecordLayout<InstrumentHistoryInfo>;
    using I = InstrumentHistoryInfo;
    static const L layout{
        L::field<&I::Bid>(-1, u"Bid"),
        L::field<&I::Ask>(-1, u"Ask"),
    };
    const ResolvedLayout<I> resolved(layout, table);
    // The id column is not part of the layout, because it chooses the record to update instead of
    // being read into that record.
    const qsizetype idSlot = table.columnIndex(u"InstrumentId");
    for (qsizetype i = 0; i < table.size(); ++i) {
        const DataSetRowView row = table.row(i);
        const std::optional<QStringView> idText = row.at(idSlot);
        // A row with no text at the id's slot, or an id of 0, is skipped.
        const uint64_t id = idText ? uint64_t(LenientText::longLongValue(*idText)) : 0;
        if (id == 0)
            continue;
        const InstrumentHistoryInfoPtr item = info.InstrumentInfo.value(QString::number(id));
        // The close-price table never creates an instrument, so a price row whose id is not
        // already in InstrumentInfo is dropped.
        if (item)
            resolved.read(row, *item);
    }
}

void AccountStatementParser::ParseAccountInfoTable(const DataSetTable &table, AccountStatementInfo &info)
{
    // Only the first two records are kept, and chooseStartAndEnd decides which of them is the
    // start.
    AccountHistoryInfoPtr first;
    AccountHistoryInfoPtr second;
    const ResolvedLayout<AccountHistoryInfo> resolved(accountLayout(), table);
    for (qsizetype i = 0; i < table.size(); ++i) {
        // Every row is read, but only the first two count.
        auto record = std::make_shared<AccountHistoryInfo>();
        resolved.read(table.row(i), *record);
        if (!first)
            first = std::move(record);
        else if (!second)
            second = std::move(record);
    }
    // With no rows, StartInfo and EndInfo are not touched here.
    if (first)
        chooseStartAndEnd(first, second, info);
}

void AccountStatementParser::ParseFinancialTransactionsTable(const DataSetTable &table, AccountStatementInfo &info)
{
    using L = RecordLayout<FinancialTransactionHistoryInfo>;
    using T = FinancialTransactionHistoryInfo;
    // DrAmount and CrAmount are each read twice: once into the plain member, and once through
    // StatementAmount::read into amounts.
    static const L layout{
        L::field<&T::DrAmount>(-1, u"DrAmount"),
        L::field<&T::CrAmount>(-1, u"CrAmount"),
        L::field<&T::TransactionType>(-1, u"FinancialTransactionTypeId"),
        L::field<&T::SubTransactionType>(-1, u"SubFinancialTransactionTypeId"),
        L::field<&T::AccountId>(-1, u"AccountId"),
        L::custom(-1, u"DrAmount", [](T &t, QStringView text) { t.amounts.DrAmount = StatementAmount::read(text); }),
        L::custom(-1, u"CrAmount", [](T &t, QStringView text) { t.amounts.CrAmount = StatementAmount::read(text); }),
    };
    const ResolvedLayout<T> resolved(layout, table);
    // The rows are appended to whatever the list already holds, so the reserve is sized for the
    // old count plus this table's rows.
    info.FinancialTransactionInfo.reserve(info.FinancialTransactionInfo.size() + table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        // Asks the table to prefetch the row four places ahead, so that it is at hand by the time
        // the loop reaches it.
        table.prefetch(i + 4);
        auto t = std::make_shared<FinancialTransactionHistoryInfo>();
        resolved.read(table.row(i), *t);
        info.FinancialTransactionInfo.append(std::move(t));
    }
}

void AccountStatementParser::parseMarginCallSummaryTable(const DataSetTable &table, AccountStatementInfo &info)
{
    using L = RecordLayout<MarginCallSummaryInfo>;
    // Filed by account id through readKeyedByAccount, so an account that appears twice keeps only
    // its last summary.
    static const L layout{
        L::field<&MarginCallSummaryInfo::accountId>(-1, u"AccountId"),
        L::field<&MarginCallSummaryInfo::marginCallCount>(-1, u"MarginCallCount"),
    };
    readKeyedByAccount(table, layout, info.marginCallSummaryInfo);
}

void AccountStatementParser::parseClientAddressTable(const DataSetTable &table, AccountStatementInfo &info)
{
    using L = RecordLayout<ClientAddressInfo>;
    // Address1 is the only address column read, and it goes into address.
    static const L layout{
        L::field<&ClientAddressInfo::accountId>(-1, u"AccountId"),
        L::field<&ClientAddressInfo::clientId>(-1, u"ClientId"),
        L::field<&ClientAddressInfo::address>(-1, u"Address1"),
    };
    readKeyedByAccount(table, layout, info.clientAddressInfo);
}

void AccountStatementParser::parseOrganizationTable(const DataSetTable &table, AccountStatementInfo &info)
{
    using L = RecordLayout<OrganizationInfo>;
    // Filed by account id as well, so a repeated account keeps the company address of its last
    // row.
    static const L layout{
        L::field<&OrganizationInfo::accountId>(-1, u"AccountId"),
        L::field<&OrganizationInfo::companyAddress>(-1, u"CompanyAddress"),
    };
    readKeyedByAccount(table, layout, info.organizationInfo);
}
