#pragma once
// The rows of the statement's three summary tables (label, value) and the status lines under
// its settled and open positions, made from a statement in the language selected now.
#include "model/AccountStatementInfo.h"

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>

namespace StatementSummaries {

using Rows = QList<QPair<QString, QString>>;

// Balances, movements, charges and margin figures; empty unless the statement has both its
// opening and closing account rows. The daily and monthly TDS rows show only when not zero.
Rows accountSummary(const AccountStatementInfo &statement);
// Total quantities of settled, open, pending and cancelled business: always four rows.
Rows orderSummary(const AccountStatementInfo &statement);
// The number of margin calls of the account.
Rows marginSummary(const AccountStatementInfo &statement, int32_t accountId);

// "Quantity : q     P/L : p     Commission : c     Storage : s     TDS : t     ".
QString settledStatusLine(const AccountStatementInfo &statement);
// The same without the TDS part, for the open positions.
QString openStatusLine(const AccountStatementInfo &statement);

} // namespace StatementSummaries
