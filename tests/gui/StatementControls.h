/*
 * Gives a window test typed pointers to the account statement window's widgets and table models,
 * each looked up by object name under that window. Every pointer is resolved once, while the
 * struct is built, by namedChild calls that run in declaration order. If the window later replaces
 * a child, the struct still holds the old one, so a test builds a new one when it needs the
 * current child. headerMenu is static and searches the table it is given, not the window.
 */
#pragma once
// The account statement window's controls and table models as the window tests reach them: by
// their object names, each the member's name in the window, so a test reads as before and the
// window keeps them private.
#include "NamedChild.h"
#include "chart/PieChartController.h"
#include "statement/CancelledOrderHistoryModel.h"
#include "statement/InstrumentHistoryModel.h"
#include "statement/OpenPositionHistoryModel.h"
#include "statement/PendingOrderHistoryModel.h"
#include "statement/SettledPositionHistoryModel.h"
#include "statement/StatementSummaryModel.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace tt::test {

struct StatementControls {
    // Members initialize in declaration order, not in the order of this list, so window must stay
    // declared before every namedChild lookup that reads it.
    explicit StatementControls(const QObject *statementWindow) : window(statementWindow) {}

    // The header menu of a details table that has one.
    static QMenu *headerMenu(const QTableView *table) { return namedChild<QMenu>(table, "headerMenu"); }

    // Declared first because every member below uses it in its initializer; moved lower, those
    // lookups would read it before it is set.
    const QObject *const window;
    QComboBox *const accountComboBox = namedChild<QComboBox>(window, "accountComboBox");
    QDateTimeEdit *const fromDatePicker = namedChild<QDateTimeEdit>(window, "fromDatePicker");
    QDateTimeEdit *const toDatePicker = namedChild<QDateTimeEdit>(window, "toDatePicker");
    QPushButton *const showButton = namedChild<QPushButton>(window, "showButton");
    QPushButton *const printButton = namedChild<QPushButton>(window, "printButton");
    QPushButton *const summaryButton = namedChild<QPushButton>(window, "summaryButton");
    QPushButton *const detailsButton = namedChild<QPushButton>(window, "detailsButton");
    QLabel *const messageLabel = namedChild<QLabel>(window, "messageLabel");
    QTabWidget *const accountSummaryTabView = namedChild<QTabWidget>(window, "accountSummaryTabView");
    QLabel *const accountLabel = namedChild<QLabel>(window, "accountLabel");
    QLabel *const statementPeriodLabel = namedChild<QLabel>(window, "statementPeriodLabel");
    QLabel *const leverageLabel = namedChild<QLabel>(window, "leverageLabel");
    QLabel *const addressLabel = namedChild<QLabel>(window, "addressLabel");
    QLabel *const companyAddressLabel = namedChild<QLabel>(window, "companyAddressLabel");
    PieChartController *const settledPLPie = namedChild<PieChartController>(window, "settledPLPie");
    PieChartController *const unrealisedPLPie = namedChild<PieChartController>(window, "unrealisedPLPie");
    QLabel *const closedStatusLabel = namedChild<QLabel>(window, "closedStatusLabel");
    QLabel *const openStatusLabel = namedChild<QLabel>(window, "openStatusLabel");
    // The only history table reached as a view, for its column widths; the other histories are
    // reached through their models below.
    QTableView *const settledPositionTable = namedChild<QTableView>(window, "settledPositionTable");

    // The three summary models share one type and differ only in object name, so a wrong name here
    // would still compile.
    StatementSummaryModel *const accountSummaryModel = namedChild<StatementSummaryModel>(window, "accountSummaryModel");
    StatementSummaryModel *const orderSummaryModel = namedChild<StatementSummaryModel>(window, "orderSummaryModel");
    StatementSummaryModel *const marginSummaryModel = namedChild<StatementSummaryModel>(window, "marginSummaryModel");
    InstrumentHistoryModel *const instrumentModel = namedChild<InstrumentHistoryModel>(window, "instrumentModel");
    // Each model is a child of the window, not of a view, so it is found under window like the
    // widgets.
    SettledPositionHistoryModel *const settledPositionModel =
        namedChild<SettledPositionHistoryModel>(window, "settledPositionModel");
    OpenPositionHistoryModel *const openPositionModel = namedChild<OpenPositionHistoryModel>(window, "openPositionModel");
    PendingOrderHistoryModel *const pendingOrderModel = namedChild<PendingOrderHistoryModel>(window, "pendingOrderModel");
    CancelledOrderHistoryModel *const cancelledOrderModel =
        namedChild<CancelledOrderHistoryModel>(window, "cancelledOrderModel");
};

} // namespace tt::test
