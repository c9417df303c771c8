#pragma once
// The withdrawal request window: for an account open to withdrawals it shows the live figures,
// the open withdrawals, the minimum balance, the withdrawable funds and the balance an amount
// would leave, refreshed every second; it sends an amount within the withdrawable funds and
// shows the server's answer on its confirmation tab. The figures follow the price clock and the
// approval requests, which change what is pending without moving any figure. The main window
// keeps one for the run; its observers are registered once and act only while the window is open.
#include "model/AccountDetails.h"
#include "model/ClockBeat.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

class DetailTable;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class WithdrawalRequestWindowController : public QDialog {
    Q_OBJECT
public:
    explicit WithdrawalRequestWindowController(QWidget *parent = nullptr);
    ~WithdrawalRequestWindowController() override;

    // The opening sequence: texts, defaults, theme, accounts, figures and the refresh timer.
    void windowDidAppear();
    void updateLanguageStrings();
    void setDefaults();
    void applyTheme();
    void loadAccountsData();
    void updateValuesinViews();
    void updateAccountDetails();
    double existingWithdrawalAmount() const;
    // The withdrawable funds, not limited at 0.
    double withdrawableFunds() const;
    void calculateResultingBalance(const QString &amountText);
    void startRefreshing();
    void stopRefreshing();
    void refreshAccountFigures(const ClockBeat &beat);
    bool verifyWithdrawalInformation();
    void sendRequest();
    void showWithdrawalRequestResponse(const QStringList &lines);
    void accountChanged(int index);
    bool isRefreshing() const { return refreshing_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class FundsWindowTestAccess; // the window tests' way to the state below

    AccountDetailsPtr accountDetail;
    QMap<QString, AccountDetailsPtr> withdrawalRequestAccounts;

    QTabWidget *withdrawalRequestTabView = nullptr;
    QComboBox *accountComboBox = nullptr;
    QLineEdit *accountNameTextField = nullptr;
    QLineEdit *balanceTextField = nullptr;
    QLineEdit *unrealisedPLTextField = nullptr;
    QLineEdit *equityTextField = nullptr;
    QLineEdit *marginTextField = nullptr;
    QLineEdit *availableMarginTextField = nullptr;
    QLineEdit *pendingWithdrawalsTextField = nullptr;
    QLineEdit *minimumBalanceTextField = nullptr;
    QLineEdit *withdrawableFundTextField = nullptr;
    QLineEdit *amountTextField = nullptr;
    QLineEdit *resultingBalanceTextField = nullptr;
    QLineEdit *remarksTextField = nullptr;
    QLabel *noAccountLabel = nullptr;
    QPushButton *sendRequestButton = nullptr;
    QPushButton *notNowButton = nullptr;
    QPushButton *okButton = nullptr;
    QTableView *detailTableView = nullptr;
    DetailTable *detailTable = nullptr;

    QWidget *buildForm();
    QWidget *buildConfirmation();
    void followApprovalRequests();
    void approvalRequestsChanged();

    bool refreshing_ = false; // follows the price clock and the approval requests while open
    bool approvalRefreshQueued_ = false;
    QMetaObject::Connection approvalsFollowed_;
};
