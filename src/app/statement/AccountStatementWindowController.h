#pragma once
// The account statement window: the trader picks one of the session's accounts and a period,
// asks for its statement, and reads it in a summary tab (account, order and margin-call
// summaries, the addresses, the account, period and leverage, the two P/L areas by instrument)
// and a details tab (open, pending, settled, cancelled and instrument tables, the settled and
// open status lines). Made once by the main window and kept for the run.
//
// The window shows the statement last answered, with the account and period that statement
// was asked for; a refused, failed or empty answer shows its message over an empty statement.
// Print prints that statement. Its controls and table models are named after their members.
#include "model/AccountStatementStore.h"
#include "statement/StatementPrintDocument.h"

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <cstdint>
#include <memory>

class PieChartController;

class AccountStatementInfo;
class CancelledOrderHistoryModel;
class InstrumentHistoryModel;
class OpenPositionHistoryModel;
class PendingOrderHistoryModel;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class SettledPositionHistoryModel;
class StatementHistoryModel;
class StatementSummaryModel;
class TablePrintJob;

class AccountStatementWindowController : public QWidget {
    Q_OBJECT
public:
    explicit AccountStatementWindowController(QWidget *parent = nullptr);
    ~AccountStatementWindowController() override;

    // Each time the main window shows it: texts, theme, the default period and its limits, the
    // summary tab. Asks nothing.
    void windowDidAppear();
    // Asks for the statement of the account in the combo over the pickers' period; an account
    // that is not one of the session's is refused with a message and nothing is sent.
    void showAccountStatement();
    void summaryButtonClicked();
    void detailsButtonClicked();
    // Opens the print dialog over the window for the statement shown.
    TablePrintJob *print();

    // Today 00:00:00 and today 12:00:00.
    static QDateTime defaultFrom();
    static QDateTime defaultTo();

    // The account number of the last request sent; 0 before one and after a refused account.
    int32_t selectedAccountId() const { return selectedAccountId_; }

    // Shows the statement answering the request: every table, the status lines, the addresses
    // and the account, period and leverage of the request.
    void showStatement(std::shared_ptr<const AccountStatementInfo> statement,
                       const std::optional<AccountStatementStore::Request> &request);
    // The document Print prints: the statement shown, under its own account and period, its
    // tables read as they show now.
    StatementPrintDocument::Contents printContents() const;

private:
    // The code of the account's currency; empty when the session does not know it.
    static QString currencyOf(int32_t accountId);
    void buildLayout();
    QWidget *buildSummaryTab();
    QWidget *buildDetailsTab();
    QTableView *makeTable(StatementHistoryModel *model, bool withHeaderMenu);
    QTableView *makeSummaryTable(StatementSummaryModel *model);
    void updateLanguageStrings();
    void applyTheme();
    void loadAccountCombo();
    void reloadDateValues();
    void setMaxandMinDates();
    int32_t getReportHistoryDaysLimit() const;
    void accountStatementUpdate();
    void showMessage(const QString &text);

    QLabel *headerLabel = nullptr;
    QLabel *accountHeaderLabel = nullptr;
    QComboBox *accountComboBox = nullptr;
    QLabel *fromLabel = nullptr;
    QLabel *toLabel = nullptr;
    QDateTimeEdit *fromDatePicker = nullptr;
    QDateTimeEdit *toDatePicker = nullptr;
    QPushButton *showButton = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *summaryButton = nullptr;
    QPushButton *detailsButton = nullptr;
    QLabel *messageLabel = nullptr;
    QTabWidget *accountSummaryTabView = nullptr;
    QLabel *accountLabel = nullptr;
    QLabel *statementPeriodLabel = nullptr;
    QLabel *leverageLabel = nullptr;
    QLabel *addressLabel = nullptr;
    QLabel *companyAddressLabel = nullptr;
    QLabel *disclaimerTextField = nullptr;
    QGroupBox *settledPLBox = nullptr;
    QGroupBox *unrealisedPLBox = nullptr;
    // P/L by instrument of the settled and of the open positions.
    PieChartController *settledPLPie = nullptr;
    PieChartController *unrealisedPLPie = nullptr;
    QLabel *closedStatusLabel = nullptr;
    QLabel *openStatusLabel = nullptr;

    QTableView *accountSummaryTable = nullptr;
    QTableView *orderSummaryTable = nullptr;
    QTableView *marginSummaryTable = nullptr;
    QTableView *instrumentTable = nullptr;
    QTableView *settledPositionTable = nullptr;
    QTableView *openPositionTable = nullptr;
    QTableView *pendingOrderTable = nullptr;
    QTableView *cancelledOrderTable = nullptr;

    StatementSummaryModel *accountSummaryModel = nullptr;
    StatementSummaryModel *orderSummaryModel = nullptr;
    StatementSummaryModel *marginSummaryModel = nullptr;
    InstrumentHistoryModel *instrumentModel = nullptr;
    SettledPositionHistoryModel *settledPositionModel = nullptr;
    OpenPositionHistoryModel *openPositionModel = nullptr;
    PendingOrderHistoryModel *pendingOrderModel = nullptr;
    CancelledOrderHistoryModel *cancelledOrderModel = nullptr;

    int32_t selectedAccountId_ = 0;
    std::shared_ptr<const AccountStatementInfo> shown_;
    std::optional<AccountStatementStore::Request> shownRequest_;
    QList<QTableView *> historyTables_;
};
