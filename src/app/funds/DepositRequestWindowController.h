#pragma once
// The deposit request window: for an account open to deposits it shows the balance, equity and
// available margin (refreshed every second) and sends a deposit by copy of a telegraphic
// transfer or bank transfer with the bank details, or an online payment through a payment
// gateway with its estimate in the account's currency. The server's answer shows on the
// confirmation tab; an online payment follows the gateway's states there and opens the
// gateway's page for the request this window sent. Made anew at every opening and deleted when
// closed, so its observers live exactly as long as it is open.
#include "model/AccountDetails.h"
#include "model/ClockBeat.h"
#include "model/FundsRequestAnswer.h"
#include "model/PayGateSetting.h"
#include "model/PayGateTransaction.h"
#include "model/TradeCurrency.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QSet>
#include <QStringList>

class DetailTable;
class UnopenedAddressBar;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

// A combo box that says when its list is about to drop down, so the list can be filled then.
class PopupComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void aboutToShowPopup();
};

class DepositRequestWindowController : public QDialog {
    Q_OBJECT
public:
    explicit DepositRequestWindowController(QWidget *parent = nullptr);
    ~DepositRequestWindowController() override;

    void windowDidAppear();
    void updateLanguageStrings();
    void setDefaults();
    void applyTheme();
    void arrangeViews();
    void loadAccountsData();
    void loadFinancialTransferModes();
    void updateValuesinViews();
    void showAccountFigures();
    void startRefreshing();
    void stopRefreshing();
    void refreshAccountFigures(const ClockBeat &beat);
    void accountChanged(int index);
    void modeChanged(int index);
    void gatewayChanged(int index);
    void loadPaymentGateway();
    void showCurrencyOnLabel();
    void updateEstimatedAmount();
    bool verifyDepositInformation();
    void sendRequest();
    void showDepositRequestResponse(const FundsRequestAnswer &answer);
    void showConfirmationLines(const QStringList &lines);
    void payGateTransactionResponse(const PayGateTransactionUpdate &update);
    bool isRefreshing() const { return refreshing_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class FundsWindowTestAccess; // the window tests' way to the state below

    QMap<QString, AccountDetailsPtr> depositRequestAccounts;
    AccountDetailsPtr accountDetail;
    QStringList financialTransferModes;
    int64_t ftMode = 0;
    bool isOnlinePayment = false;
    QDateTime depositDate;
    PayGateSettingPtr activePayGate;
    TradeCurrencyPtr systemCurrency;

    QTabWidget *depositRequestTabView = nullptr;
    QComboBox *accountComboBox = nullptr;
    QLineEdit *accountNameTextField = nullptr;
    QComboBox *depositModeComboBox = nullptr;
    QDateTimeEdit *depositDatePicker = nullptr;
    QLineEdit *balanceTextField = nullptr;
    QLineEdit *equityTextField = nullptr;
    QLineEdit *availableMarginTextField = nullptr;
    QLabel *amounTitleLabel = nullptr;
    QLineEdit *amountTextField = nullptr;
    QLineEdit *sourceBankNameTextField = nullptr;
    QLineEdit *sourceBankBranchTextField = nullptr;
    QLineEdit *sourceBankAccountTextField = nullptr;
    QLineEdit *depositedBankAccountTextField = nullptr;
    QLineEdit *remarksTextField = nullptr;
    PopupComboBox *paymentGatewayComboBox = nullptr;
    QLineEdit *emailTextField = nullptr;
    QLabel *depositTitleLabel = nullptr;
    QLineEdit *depositTextField = nullptr;
    QWidget *accountView = nullptr;
    QWidget *payGateView = nullptr;
    QWidget *balanceView = nullptr;
    QWidget *depositView = nullptr;
    QWidget *bankView = nullptr;
    QWidget *remarksView = nullptr;
    QLabel *noAccountLabel = nullptr;
    QPushButton *sendRequestButton = nullptr;
    QPushButton *notNowButton = nullptr;
    QLabel *headerLabel = nullptr;
    QLabel *footerLabel = nullptr;
    UnopenedAddressBar *unopenedAddressBar = nullptr;
    QPushButton *okButton = nullptr;
    QTableView *detailTableView = nullptr;
    DetailTable *detailTable = nullptr;

    QWidget *buildForm();
    QWidget *buildConfirmation();
    void handleMasterUpdate(const PayGateTransactionUpdate &update);
    void handleTransactionUpdate(const PayGateTransactionUpdate &update);
    void showOnlinePaymentConfirmation(const PayGateTransaction &transaction);
    void redirectToPaymentGateway(const PayGateTransaction &transaction);
    void leaveOnlinePayment();
    bool validateCurrency();

    bool refreshing_ = false; // follows the price clock while the form shows
    uint64_t ticket_ = 0;              // the gateway request this window sent last
    QSet<uint64_t> ownRequests_;       // the gateway's request ids of this window's requests
    QSet<uint64_t> openedRequests_;    // whose page this window has opened
};
