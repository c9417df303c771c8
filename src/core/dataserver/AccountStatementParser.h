#pragma once
// Turns the tables of an account-statement answer (an XML data set, already walked into
// tables) into the statement model. Each answer replaces the statement's instruments, position
// and order tables, transactions and per-account maps; the account rows ("Table") only when the
// answer has them, and the cancelled orders never (they come in an answer of their own).
//
// Tables: "Table" account rows, "Table1" open positions, "Table2" pending orders, "Table3"
// settled positions, "Table4" financial transactions, "Table5" instruments, "Table6" their
// close prices, "Table7" margin-call counts, "Table8" client and "Table9" company addresses.
#include "model/AccountStatementInfo.h"
#include "protocol/DataSetReader.h"

class AccountStatementParser {
public:
    static void ParseAccountStatement(const DataSetTables &tables, AccountStatementInfo &info);

    static void ParseInstrumentsTable(const DataSetTable &table, AccountStatementInfo &info);
    static void ParseClosePriceTable(const DataSetTable &table, AccountStatementInfo &info);
    static void ParseAccountInfoTable(const DataSetTable &table, AccountStatementInfo &info);
    static void ParseOpenPositionsTable(const DataSetTable &table, AccountStatementInfo &info);
    static void ParsePendingOrdersTable(const DataSetTable &table, AccountStatementInfo &info);
    static void ParseSettledPositionsTable(const DataSetTable &table, AccountStatementInfo &info);
    static void ParseFinancialTransactionsTable(const DataSetTable &table, AccountStatementInfo &info);
    static void parseMarginCallSummaryTable(const DataSetTable &table, AccountStatementInfo &info);
    static void parseClientAddressTable(const DataSetTable &table, AccountStatementInfo &info);
    static void parseOrganizationTable(const DataSetTable &table, AccountStatementInfo &info);
};
