// The statement's print: the statement shown, as one document, through the print dialog.
#include "statement/AccountStatementWindowController.h"

#include "AppTexts.h"
#include "facade/AccountsFacade.h"
#include "facade/SessionFacade.h"
#include "printing/ConsolidatedTableData.h"
#include "printing/TablePrintJob.h"
#include "statement/StatementPrintDocument.h"
#include "statement/StatementSummaryModel.h"
#include "support/LanguageIds.h"

#include "support/AppIdentity.h"

#include <QLabel>
#include <QTableView>

// Builds the print's contents from the statement shown and from what the window shows now. It
// dereferences shown_ without a check, so a statement must be shown before it is called. The
// account, period and currency stay at their defaults when no request is kept.
StatementPrintDocument::Contents AccountStatementWindowController::printContents() const
{
    const AccountStatementInfo &statement = *shown_;
    StatementPrintDocument::Contents c;
    c.title = appText(QString::fromLatin1(LanguageIds::k0263));
    // The account and period of the statement shown, whatever the fields hold now.
    if (shownRequest_) {
        c.accountId = shownRequest_->accountId;
        c.from = shownRequest_->from;
        c.to = shownRequest_->to;
        // The account is looked up by id, and accountName stays empty when the accounts facade has
        // no account for it.
        if (const AccountDetailsPtr account = SessionFacade::shared().accounts().account(c.accountId))
            c.accountName = account->AccountName;
        c.currency = currencyOf(c.accountId);
    }
    c.clientAddress = addressLabel->text();
    c.companyAddress = companyAddressLabel->text();
    // Each table read back as it shows now: its visible columns in their order, their cell forms.
    const auto section = [](const char *headingKey, const QTableView *table, uint64_t rowCount,
                            const QString &statusLine, int linesAfter) {
        // Each section gets its heading from the language key, the view's rows up to the given
        // count, and each column's alignment. Passing a count, rather than reading the view alone,
        // ties each section to the length of its source list.
        return StatementPrintDocument::Section{appText(QString::fromLatin1(headingKey)),
                                               ConsolidatedTableData::getConsolidatedDataFromTableView(table, rowCount),
                                               ConsolidatedTableData::columnAlignments(table), statusLine, linesAfter};
    };
    // The list order is the print order. The two position tables carry their status line and 3
    // lines after them, the other tables 1, and the last table 0.
    c.sections = {
        section(LanguageIds::k0700, accountSummaryTable, uint64_t(accountSummaryModel->getSummaryCount()), {}, 1),
        section(LanguageIds::k0701, orderSummaryTable, uint64_t(orderSummaryModel->getSummaryCount()), {}, 1),
        section(LanguageIds::k0702, marginSummaryTable, uint64_t(marginSummaryModel->getSummaryCount()), {}, 1),
        section(LanguageIds::k0276, instrumentTable, uint64_t(statement.InstrumentInfo.size()), {}, 1),
        section(LanguageIds::k0260, settledPositionTable, uint64_t(statement.SettledPositionInfo.size()),
                closedStatusLabel->text(), 3),
        section(LanguageIds::k0103, openPositionTable, uint64_t(statement.OpenPositionInfo.size()),
                openStatusLabel->text(), 3),
        section(LanguageIds::k0261, pendingOrderTable, uint64_t(statement.PendingOrderInfo.size()), {}, 1),
        section(LanguageIds::k0088, cancelledOrderTable, uint64_t(statement.cancelledOrderInfo.size()), {}, 0),
    };
    return c;
}

// The contents are taken once here and captured by value in the builder, so the document built
// later for the dialog uses this snapshot even if the window changes in between. The job comes
// back from TablePrintJob::start.
TablePrintJob *AccountStatementWindowController::print()
{
    const StatementPrintDocument::Contents c = printContents();
    // The job is named by the app's bundle name, " - ", and the localized statement title.
    const QString jobTitle = AppIdentity::bundleName() + QStringLiteral(" - ") + c.title;
    return TablePrintJob::start(this, jobTitle, [c](QTextDocument &document, TablePrint &tablePrint) {
        StatementPrintDocument::build(document, tablePrint, c);
    });
}
