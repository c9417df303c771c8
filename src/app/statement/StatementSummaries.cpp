/*
 * Turns an AccountStatementInfo into the label and value pairs of the statement's summary tables
 * and into the one-line texts under its settled and open positions. Money goes through
 * StatementFormat::groupedMoney, and quantities through its summary or status formatting.
 * StatementFigures supplies the derived totals, while balances are read straight from the
 * statement's start and end rows. In the status lines, each value passes through leftToRightRun.
 */
#include "statement/StatementSummaries.h"

#include "AppTexts.h"
#include "model/StatementFigures.h"
#include "statement/StatementFormat.h"
#include "support/LanguageIds.h"
#include "widgets/BidiText.h"

namespace {

// Five spaces between the parts of a status line; every part ends with it, so the whole line ends
// with it too.
const QString kPartSeparator = QStringLiteral("     ");

// One status-line part: the label for the key, " : ", the value through leftToRightRun, then the
// separator.
QString part(const char *key, const QString &value)
{
    return appText(QString::fromLatin1(key)) + QStringLiteral(" : ") + leftToRightRun(value) + kPartSeparator;
}

} // namespace

namespace StatementSummaries {

Rows accountSummary(const AccountStatementInfo &statement)
{
    Rows rows;
    // Both rows are read below, so a statement missing either one gives no rows at all.
    if (!statement.StartInfo || !statement.EndInfo)
        return rows;
    // The derived figures come from StatementFigures; the balances and margins are read from the
    // start and end rows.
    const StatementFigures figures(statement);
    const AccountHistoryInfo::Amounts &start = statement.StartInfo->amounts;
    const AccountHistoryInfo::Amounts &end = statement.EndInfo->amounts;
    // Appends one row with its value formatted as grouped money; the rows keep the order of the
    // calls below.
    const auto add = [&rows](const QString &label, const Decimal &value) {
        rows.append({label, StatementFormat::groupedMoney(value)});
    };
    const auto text = [](const char *key) { return appText(QString::fromLatin1(key)); };
    // The first row reads the start row; the rows from end.Balance onward read the end row, except
    // the last one, which is derived again.
    add(text(LanguageIds::k0429), start.OpeningBalanceOfDay);
    add(text(LanguageIds::k0092), figures.deposit());
    add(text(LanguageIds::k0112), figures.withdrawal());
    add(text(LanguageIds::k0431), figures.adjustments());
    add(text(LanguageIds::k0275), figures.commission());
    add(text(LanguageIds::k0487), figures.realizedStorage());
    add(text(LanguageIds::k0152), figures.settledPL());
    add(text(LanguageIds::k0433), figures.tds());
    // The daily and monthly TDS rows appear only when their figure is non-zero, and " TDS" is
    // appended to the looked-up label.
    if (!figures.dailyTDS().isZero())
        add(text(LanguageIds::k0201) + QStringLiteral(" TDS"), figures.dailyTDS());
    if (!figures.monthlyTDS().isZero())
        add(text(LanguageIds::k0202) + QStringLiteral(" TDS"), figures.monthlyTDS());
    add(text(LanguageIds::k0430), end.Balance);
    add(text(LanguageIds::k0440), end.AccumulatingStorage);
    add(text(LanguageIds::k0139), end.UnrealisedPL);
    add(text(LanguageIds::k0222), end.Equity);
    add(text(LanguageIds::k0581), end.CollateralSecurity);
    add(text(LanguageIds::k0015), end.UsedMargin);
    add(text(LanguageIds::k0014), end.AvailableMargin);
    add(text(LanguageIds::k0442), figures.miscellaneous());
    return rows;
}

// Unlike accountSummary, this needs neither a start row nor an end row.
Rows orderSummary(const AccountStatementInfo &statement)
{
    const auto text = [](const char *key) { return appText(QString::fromLatin1(key)); };
    return {{text(LanguageIds::k0260), StatementFormat::summaryQuantity(statement.getSettledQuantity())},
            {text(LanguageIds::k0103), StatementFormat::summaryQuantity(statement.getOpenQuantity())},
            {text(LanguageIds::k0261), StatementFormat::summaryQuantity(statement.getPendingQuantity())},
            {text(LanguageIds::k0088), StatementFormat::summaryQuantity(statement.getCancelledQuantity())}};
}

// One row: the number of margin calls the statement holds for accountId, written as a plain
// number.
Rows marginSummary(const AccountStatementInfo &statement, int32_t accountId)
{
    return {{appText(QString::fromLatin1(LanguageIds::k0476)),
             QString::number(statement.getMarginCallCountForAccountId(accountId))}};
}

// Every label comes from its key except the TDS one, which is the fixed text "TDS" and so reads
// the same in every language.
QString settledStatusLine(const AccountStatementInfo &statement)
{
    const StatementFigures figures(statement);
    return part(LanguageIds::k0027, StatementFormat::statusQuantity(statement.getSettledQuantity()))
        + part(LanguageIds::k0319, StatementFormat::groupedMoney(figures.settledProfitorLoss()))
        + part(LanguageIds::k0275, StatementFormat::groupedMoney(figures.settledCommission()))
        + part(LanguageIds::k0432, StatementFormat::groupedMoney(figures.settledStorage()))
        + QStringLiteral("TDS : ") + leftToRightRun(StatementFormat::groupedMoney(figures.settledTDS())) + kPartSeparator;
}

// The same parts over the open positions, without TDS; the line still ends with the separator.
QString openStatusLine(const AccountStatementInfo &statement)
{
    const StatementFigures figures(statement);
    return part(LanguageIds::k0027, StatementFormat::statusQuantity(statement.getOpenQuantity()))
        + part(LanguageIds::k0319, StatementFormat::groupedMoney(figures.openProfitorLoss()))
        + part(LanguageIds::k0275, StatementFormat::groupedMoney(figures.openCommission()))
        + part(LanguageIds::k0432, StatementFormat::groupedMoney(figures.openStorage()));
}

} // namespace StatementSummaries
