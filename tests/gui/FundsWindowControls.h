/*
 * Each of the three structs takes a window, passes it to NamedControls and keeps it in window_,
 * then sets every control pointer by looking up its object name. Members are initialised in the
 * order they are declared, after the base, so each lookup happens once, when the struct is built.
 * A control the window creates later is not picked up, so a test must build the struct again to
 * see it. FundsWindowTestAccess reads the two request windows' private state at the moment it is
 * asked, so a test sees the value left by the last action.
 */
#pragma once
// The funds windows' controls as the window tests reach them: by their object names, each the
// member's name in the window, so a test reads as before and the windows keep them private.
// The little state a test checks that no control shows comes through FundsWindowTestAccess,
// which only tests include and the two request windows befriend.
#include "NamedChild.h"
#include "funds/DepositRequestWindowController.h"
#include "funds/DepositsWithdrawalsWindowController.h"
#include "funds/WithdrawalRequestWindowController.h"
#include "model/AccountDetails.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>

class FundsWindowTestAccess {
public:
    // Reads the field on every call and keeps nothing, so a check made after an action sees that
    // action's result.
    static bool isOnlinePayment(const DepositRequestWindowController &window) { return window.isOnlinePayment; }
    static AccountDetailsPtr accountDetail(const WithdrawalRequestWindowController &window) { return window.accountDetail; }
};

namespace tt::test {

// The base is built first, then window_, then each lookup below in declaration order.
struct DepositControls : NamedControls {
    explicit DepositControls(const DepositRequestWindowController *window) : NamedControls(window), window_(window) {}

    // Dereferences window_, so the window passed to the constructor must be non-null and still
    // alive when this is called.
    bool isOnlinePayment() const { return FundsWindowTestAccess::isOnlinePayment(*window_); }

    // Held only for the private-state accessor; the lookups go through the base.
    const DepositRequestWindowController *window_;
    QTabWidget *const depositRequestTabView = find<QTabWidget>("depositRequestTabView");
    QComboBox *const accountComboBox = find<QComboBox>("accountComboBox");
    QComboBox *const depositModeComboBox = find<QComboBox>("depositModeComboBox");
    QDateTimeEdit *const depositDatePicker = find<QDateTimeEdit>("depositDatePicker");
    // The looked-up string must match the window's object name letter for letter, so the member
    // keeps the window's own spelling.
    QLabel *const amounTitleLabel = find<QLabel>("amounTitleLabel");
    QLineEdit *const amountTextField = find<QLineEdit>("amountTextField");
    QLineEdit *const sourceBankNameTextField = find<QLineEdit>("sourceBankNameTextField");
    QLineEdit *const sourceBankBranchTextField = find<QLineEdit>("sourceBankBranchTextField");
    QLineEdit *const sourceBankAccountTextField = find<QLineEdit>("sourceBankAccountTextField");
    QLineEdit *const depositedBankAccountTextField = find<QLineEdit>("depositedBankAccountTextField");
    QLineEdit *const remarksTextField = find<QLineEdit>("remarksTextField");
    QComboBox *const paymentGatewayComboBox = find<QComboBox>("paymentGatewayComboBox");
    QLineEdit *const emailTextField = find<QLineEdit>("emailTextField");
    QLineEdit *const depositTextField = find<QLineEdit>("depositTextField");
    QWidget *const payGateView = find<QWidget>("payGateView");
    QWidget *const bankView = find<QWidget>("bankView");
    QPushButton *const sendRequestButton = find<QPushButton>("sendRequestButton");
    QLabel *const headerLabel = find<QLabel>("headerLabel");
    QPushButton *const okButton = find<QPushButton>("okButton");
    QTableView *const detailTableView = find<QTableView>("detailTableView");
};

// Same pattern as the deposit controls, with the withdrawal window's own controls and its account
// detail as the extra state.
struct WithdrawalControls : NamedControls {
    explicit WithdrawalControls(const WithdrawalRequestWindowController *window) : NamedControls(window), window_(window) {}

    // Like isOnlinePayment, this dereferences window_, which must still point at a live window.
    AccountDetailsPtr accountDetail() const { return FundsWindowTestAccess::accountDetail(*window_); }

    const WithdrawalRequestWindowController *window_;
    QTabWidget *const withdrawalRequestTabView = find<QTabWidget>("withdrawalRequestTabView");
    QComboBox *const accountComboBox = find<QComboBox>("accountComboBox");
    QLineEdit *const withdrawableFundTextField = find<QLineEdit>("withdrawableFundTextField");
    QLineEdit *const amountTextField = find<QLineEdit>("amountTextField");
    QLineEdit *const resultingBalanceTextField = find<QLineEdit>("resultingBalanceTextField");
    QLineEdit *const remarksTextField = find<QLineEdit>("remarksTextField");
    QPushButton *const sendRequestButton = find<QPushButton>("sendRequestButton");
    QTableView *const detailTableView = find<QTableView>("detailTableView");
};

// The history window has no private state a test needs, so window_ is kept but no accessor uses
// it.
struct HistoryControls : NamedControls {
    explicit HistoryControls(const DepositsWithdrawalsWindowController *window) : NamedControls(window), window_(window) {}

    const DepositsWithdrawalsWindowController *window_;
    QDateTimeEdit *const fromDatePicker = find<QDateTimeEdit>("fromDatePicker");
    QDateTimeEdit *const toDatePicker = find<QDateTimeEdit>("toDatePicker");
    QComboBox *const accountComboBox = find<QComboBox>("accountComboBox");
    QComboBox *const transactioncodeComboBox = find<QComboBox>("transactioncodeComboBox");
    QPushButton *const searchButton = find<QPushButton>("searchButton");
    QPushButton *const clearButton = find<QPushButton>("clearButton");
    // The model member below reads this pointer in its initialiser, so this declaration must stay
    // above it; if the table is not found, the model is null rather than dereferenced.
    QTableView *const depositwithdrawalTableView = find<QTableView>("depositwithdrawalTableView");
    // The rows the list shows: the window's own model, behind its table.
    const QAbstractItemModel *const model = depositwithdrawalTableView ? depositwithdrawalTableView->model() : nullptr;
};

} // namespace tt::test
