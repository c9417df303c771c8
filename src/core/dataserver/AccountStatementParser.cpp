#include "dataserver/AccountStatementParser.h"

#include "dataserver/StatementRow.h"
#include "support/Formatter.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

using Parser = void (*)(const DataSetTable &, AccountStatementInfo &);

struct TableParser {
    const char *name;
    Parser parse;
};

// Instruments first: the close prices and the order tables look them up.
const TableParser kTableParsers[] = {
    {"Table5", &AccountStatementParser::ParseInstrumentsTable},
    {"Table6", &AccountStatementParser::ParseClosePriceTable},
    {"Table", &AccountStatementParser::ParseAccountInfoTable},
    {"Table1", &AccountStatementParser::ParseOpenPositionsTable},
    {"Table2", &AccountStatementParser::ParsePendingOrdersTable},
    {"Table3", &AccountStatementParser::ParseSettledPositionsTable},
    {"Table4", &AccountStatementParser::ParseFinancialTransactionsTable},
    {"Table7", &AccountStatementParser::parseMarginCallSummaryTable},
    {"Table8", &AccountStatementParser::parseClientAddressTable},
    {"Table9", &AccountStatementParser::parseOrganizationTable},
};

// A number cut toward zero into an unsigned id; negative and non-finite texts give 0, values
// beyond the range its largest value.
uint64_t truncatedUnsigned(double value)
{
    if (!(value >= 1))
        return 0;
    if (value >= 18446744073709551616.0)
        return std::numeric_limits<uint64_t>::max();
    return uint64_t(value);
}

AccountHistoryInfoPtr accountRow(const StatementRow &r)
{
    auto a = std::make_shared<AccountHistoryInfo>();
    r.read(QStringLiteral("TAHId"), a->TAHId);
    r.read(QStringLiteral("TAHDate"), a->TAHDate);
    r.read(QStringLiteral("TAHEntryDateTime"), a->TAHEntryDateTime);
    r.read(QStringLiteral("AccountId"), a->AccountId);
    r.read(QStringLiteral("AccountTypeId"), a->tradeAccountType);
    r.read(QStringLiteral("AccountName"), a->AccountName);
    r.read(QStringLiteral("TradingEnabled"), a->TradingEnabled);
    r.read(QStringLiteral("Enabled"), a->Enabled);
    r.read(QStringLiteral("GroupId"), a->GroupId);
    r.read(QStringLiteral("OrganizationId"), a->OrganizationId);
    r.read(QStringLiteral("OpeningBalanceOfDay"), a->OpeningBalanceOfDay);
    r.read(QStringLiteral("Balance"), a->Balance);
    r.read(QStringLiteral("UnrealisedPL"), a->UnrealisedPL);
    r.read(QStringLiteral("LeverageOnPositions"), a->LeverageOnPositions);
    r.read(QStringLiteral("CollateralSecurity"), a->CollateralSecurity);
    r.read(QStringLiteral("UsedMargin"), a->UsedMargin);
    r.read(QStringLiteral("Equity"), a->Equity);
    r.read(QStringLiteral("AvailableMargin"), a->AvailableMargin);
    r.read(QStringLiteral("Remarks"), a->Remarks);
    r.read(QStringLiteral("InterestWaiveoffExpiryDate"), a->InterestWaiveoffExpiryDate);
    r.read(QStringLiteral("HedgeModeId"), a->HedgeModeId);
    r.read(QStringLiteral("AutoExecutionModeId"), a->AutoExecutionModeId);
    r.read(QStringLiteral("CurrencyID"), a->currencyID);
    r.read(QStringLiteral("StorageWaiveoffDays"), a->StorageWaiveoffDays);
    r.read(QStringLiteral("AccumulatingStorage"), a->AccumulatingStorage);
    double waiveOffMode = 0;
    r.read(QStringLiteral("StorageWaiveOffModeId"), waiveOffMode);
    a->StorageWaiveOffModeId = truncatedUnsigned(waiveOffMode);
    r.read(QStringLiteral("TradingStatusId"), a->TradingStatusId);
    r.read(QStringLiteral("TradingStatusId"), a->tradingStatus);
    r.read(QStringLiteral("UnrealisedCharges"), a->UnrealisedCharges);
    r.read(QStringLiteral("AgentAccountId"), a->AgentAccountId);
    r.read(QStringLiteral("MarginStatusId"), a->MarginStatus);
    r.read(QStringLiteral("MarginStatusId"), a->accountMarginStatus);
    r.read(QStringLiteral("CreditRating"), a->CreditRating);
    r.read(QStringLiteral("TradingPatternId"), a->TradingPatternId);
    return a;
}

// The period's start and end from its first two account rows, by their dates; without a date
// on either row neither is known.
void chooseStartAndEnd(const AccountHistoryInfoPtr &first, const AccountHistoryInfoPtr &second,
                       AccountStatementInfo &info)
{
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
    const bool inOrder = a < b;
    info.StartInfo = inOrder ? first : second;
    info.EndInfo = inOrder ? second : first;
}

template <typename Record>
Record *newKeyedRecord(QMap<QString, std::shared_ptr<Record>> &map, const StatementRow &r)
{
    auto record = std::make_shared<Record>();
    r.read(QStringLiteral("AccountId"), record->accountId);
    map.insert(QString::number(record->accountId), record);
    return record.get();
}

} // namespace

void AccountStatementParser::ParseAccountStatement(const DataSetTables &tables, AccountStatementInfo &info)
{
    info.InstrumentInfo.clear();
    info.OpenPositionInfo.clear();
    info.PendingOrderInfo.clear();
    info.SettledPositionInfo.clear();
    info.FinancialTransactionInfo.clear();
    info.marginCallSummaryInfo.clear();
    info.clientAddressInfo.clear();
    info.organizationInfo.clear();
    for (const TableParser &p : kTableParsers) {
        const auto table = tables.constFind(QLatin1String(p.name));
        if (table != tables.constEnd())
            p.parse(table.value(), info);
    }
}

void AccountStatementParser::ParseInstrumentsTable(const DataSetTable &table, AccountStatementInfo &info)
{
    for (const DataSetRow *row : StatementRow::inOrder(table)) {
        const StatementRow r(*row);
        auto item = std::make_shared<InstrumentHistoryInfo>();
        r.read(QStringLiteral("InstrumentId"), item->InstrumentId);
        r.read(QStringLiteral("Name"), item->Name);
        r.read(QStringLiteral("Code"), item->Code);
        r.read(QStringLiteral("DecimalPlaces"), item->DecimalPlaces);
        info.InstrumentInfo.insert(QString::number(item->InstrumentId), item);
    }
}

void AccountStatementParser::ParseClosePriceTable(const DataSetTable &table, AccountStatementInfo &info)
{
    for (const DataSetRow *row : StatementRow::inOrder(table)) {
        const StatementRow r(*row);
        uint64_t id = 0;
        r.read(QStringLiteral("InstrumentId"), id);
        if (id == 0)
            continue;
        const InstrumentHistoryInfoPtr item = info.InstrumentInfo.value(QString::number(id));
        if (!item)
            continue;
        r.read(QStringLiteral("Bid"), item->Bid);
        r.read(QStringLiteral("Ask"), item->Ask);
    }
}

void AccountStatementParser::ParseAccountInfoTable(const DataSetTable &table, AccountStatementInfo &info)
{
    AccountHistoryInfoPtr first;
    AccountHistoryInfoPtr second;
    for (const DataSetRow *row : StatementRow::inOrder(table)) {
        // Every row is read, but only the first two count.
        AccountHistoryInfoPtr record = accountRow(StatementRow(*row));
        if (!first)
            first = std::move(record);
        else if (!second)
            second = std::move(record);
    }
    if (first)
        chooseStartAndEnd(first, second, info);
}

void AccountStatementParser::ParseFinancialTransactionsTable(const DataSetTable &table, AccountStatementInfo &info)
{
    for (const DataSetRow *row : StatementRow::inOrder(table)) {
        const StatementRow r(*row);
        auto t = std::make_shared<FinancialTransactionHistoryInfo>();
        r.read(QStringLiteral("DrAmount"), t->DrAmount);
        r.read(QStringLiteral("CrAmount"), t->CrAmount);
        r.read(QStringLiteral("FinancialTransactionTypeId"), t->TransactionType);
        r.read(QStringLiteral("SubFinancialTransactionTypeId"), t->SubTransactionType);
        r.read(QStringLiteral("AccountId"), t->AccountId);
        info.FinancialTransactionInfo.append(t);
    }
}

void AccountStatementParser::parseMarginCallSummaryTable(const DataSetTable &table, AccountStatementInfo &info)
{
    for (const DataSetRow *row : StatementRow::inOrder(table)) {
        const StatementRow r(*row);
        MarginCallSummaryInfo *m = newKeyedRecord(info.marginCallSummaryInfo, r);
        r.read(QStringLiteral("MarginCallCount"), m->marginCallCount);
    }
}

void AccountStatementParser::parseClientAddressTable(const DataSetTable &table, AccountStatementInfo &info)
{
    for (const DataSetRow *row : StatementRow::inOrder(table)) {
        const StatementRow r(*row);
        ClientAddressInfo *c = newKeyedRecord(info.clientAddressInfo, r);
        r.read(QStringLiteral("ClientId"), c->clientId);
        r.read(QStringLiteral("Address1"), c->address);
    }
}

void AccountStatementParser::parseOrganizationTable(const DataSetTable &table, AccountStatementInfo &info)
{
    for (const DataSetRow *row : StatementRow::inOrder(table)) {
        const StatementRow r(*row);
        OrganizationInfo *o = newKeyedRecord(info.organizationInfo, r);
        r.read(QStringLiteral("CompanyAddress"), o->companyAddress);
    }
}
