/*
 * A two-page dialog for requesting a withdrawal: a form with an account's figures and the amount,
 * then a confirmation page filled from the broker's answer. Each opening runs windowDidAppear,
 * which reloads the accounts that hold the withdrawal right, resets the form and starts
 * refreshing; closing or hiding stops it. While it refreshes, both the price clock and changes to
 * the approval result sets update the figures, and every figure is worked out by WithdrawalForm.
 * Sending validates the input, hands the request to the funds facade and then waits for its
 * withdrawalRequest signal to show the confirmation.
 */
#include "funds/WithdrawalRequestWindowController.h"

#include "AppTexts.h"
#include "facade/DataServerFacade.h"
#include "facade/FundsFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "funds/FundsAmount.h"
#include "funds/FundsWindowSupport.h"
#include "funds/WithdrawalForm.h"
#include "model/NewWithdrawal.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/DetailTable.h"
#include "widgets/FirstField.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace FundsWindowSupport;

WithdrawalRequestWindowController::WithdrawalRequestWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WithdrawalRequestWindowController"));
    setWindowFlag(Qt::Window);
    withdrawalRequestTabView = new QTabWidget;
    withdrawalRequestTabView->setObjectName(QStringLiteral("withdrawalRequestTabView"));
    hideTabs(withdrawalRequestTabView);
    // The order of the tabs fixes the page indexes: 0 is the form and 1 the confirmation, as
    // setDefaults and showWithdrawalRequestResponse expect.
    withdrawalRequestTabView->addTab(buildForm(), QString());
    withdrawalRequestTabView->addTab(buildConfirmation(), QString());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(withdrawalRequestTabView);

    // Connected for the window's whole life; refreshAccountFigures itself ignores beats while
    // refreshing_ is off.
    connect(&SessionFacade::shared().market(), &MarketDataFacade::priceClock, this,
            &WithdrawalRequestWindowController::refreshAccountFigures);
    // Each keystroke recomputes the resulting balance from the text as typed.
    connect(amountTextField, &QLineEdit::textChanged, this, &WithdrawalRequestWindowController::calculateResultingBalance);
    // activated fires only on a user's choice, not on the setCurrentText in updateValuesinViews,
    // so showing an account cannot loop back here.
    connect(accountComboBox, &QComboBox::activated, this, &WithdrawalRequestWindowController::accountChanged);
    connect(sendRequestButton, &QPushButton::clicked, this, &WithdrawalRequestWindowController::sendRequest);
    connect(notNowButton, &QPushButton::clicked, this, &QDialog::close);
    connect(okButton, &QPushButton::clicked, this, &QDialog::close);
    // Registered once for the window's life; answers count only while the window is open.
    connect(&SessionFacade::shared().funds(), &FundsFacade::withdrawalRequest, this,
            [this](const FundsRequestAnswer &answer) {
                // An answer that arrives while the window is closed is dropped, not kept for the
                // next opening.
                if (isVisible())
                    showWithdrawalRequestResponse(WithdrawalForm::requestLines(answer));
            });
}

WithdrawalRequestWindowController::~WithdrawalRequestWindowController() = default;

QWidget *WithdrawalRequestWindowController::buildForm()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    accountComboBox = new QComboBox;
    accountComboBox->setObjectName(QStringLiteral("accountComboBox"));
    accountNameTextField = figureField("accountNameTextField");
    // The name is text, so it reads from the left edge, unlike the figures.
    accountNameTextField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    balanceTextField = figureField("balanceTextField");
    unrealisedPLTextField = figureField("unrealisedPLTextField");
    equityTextField = figureField("equityTextField");
    marginTextField = figureField("marginTextField");
    availableMarginTextField = figureField("availableMarginTextField");
    pendingWithdrawalsTextField = figureField("pendingWithdrawalsTextField");
    minimumBalanceTextField = figureField("minimumBalanceTextField");
    withdrawableFundTextField = figureField("withdrawableFundTextField");
    amountTextField = inputField("amountTextField");
    amountTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resultingBalanceTextField = figureField("resultingBalanceTextField");
    remarksTextField = inputField("remarksTextField");
    addRow(form, LanguageIds::k0012, accountComboBox);
    addRow(form, LanguageIds::k0239, accountNameTextField);
    addRow(form, LanguageIds::k0013, balanceTextField);
    addRow(form, LanguageIds::k0139, unrealisedPLTextField);
    addRow(form, LanguageIds::k0222, equityTextField);
    addRow(form, LanguageIds::k31203, marginTextField);
    addRow(form, LanguageIds::k0014, availableMarginTextField);
    addRow(form, LanguageIds::k31204, pendingWithdrawalsTextField);
    addRow(form, LanguageIds::k31205, minimumBalanceTextField);
    addRow(form, LanguageIds::k31206, withdrawableFundTextField);
    addRow(form, LanguageIds::k0590, amountTextField);
    addRow(form, LanguageIds::k31207, resultingBalanceTextField);
    addRow(form, LanguageIds::k0622, remarksTextField);

    const RequestButtons buttons = requestButtons();
    noAccountLabel = buttons.noAccountLabel;
    notNowButton = buttons.notNowButton;
    sendRequestButton = buttons.sendRequestButton;
    auto *column = new QVBoxLayout(page);
    column->addLayout(form);
    column->addStretch();
    column->addLayout(buttons.row);
    return page;
}

QWidget *WithdrawalRequestWindowController::buildConfirmation()
{
    // No header or footer: the confirmation page holds only the table and the OK button.
    const ConfirmationPage confirmation = confirmationPage(this);
    detailTableView = confirmation.detailTableView;
    detailTable = confirmation.detailTable;
    okButton = confirmation.okButton;
    return confirmation.page;
}

// Order matters: setDefaults returns to the form page and clears the inputs, loadAccountsData then
// picks the first account, and updateValuesinViews fills its figures; refreshing starts last, once
// accountDetail is set.
void WithdrawalRequestWindowController::windowDidAppear()
{
    setWindowTitle(appText(LanguageIds::k0722));
    updateLanguageStrings();
    setDefaults();
    applyTheme();
    loadAccountsData();
    updateValuesinViews();
    startRefreshing();
}

void WithdrawalRequestWindowController::updateLanguageStrings()
{
    applyTagTexts(this);
}

void WithdrawalRequestWindowController::setDefaults()
{
    focusNoField(this);
    withdrawalRequestTabView->setCurrentIndex(0);
    amountTextField->clear();
    remarksTextField->clear();
}

void WithdrawalRequestWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.textFields = {accountNameTextField, balanceTextField, unrealisedPLTextField, equityTextField,
                          marginTextField, availableMarginTextField, pendingWithdrawalsTextField,
                          minimumBalanceTextField, withdrawableFundTextField, amountTextField,
                          resultingBalanceTextField, remarksTextField};
    request.tableViews = {detailTableView};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void WithdrawalRequestWindowController::loadAccountsData()
{
    // Rebuilt from scratch at each opening, so the account chosen last time is not kept.
    accountComboBox->clear();
    withdrawalRequestAccounts.clear();
    accountDetail.reset();
    for (const AccountDetailsPtr &a : SessionFacade::shared().funds().accountsWithRight(FundsRights::Withdrawal)) {
        // The key is the id widened to unsigned, the same text that updateValuesinViews and
        // accountChanged look up.
        const QString key = QString::number(uint64_t(int64_t(a->AccountId)));
        withdrawalRequestAccounts.insert(key, a);
        accountComboBox->addItem(key);
    }
    // With no account, accountDetail stays null and updateValuesinViews disables sending and
    // clears the figures.
    if (accountComboBox->count() > 0)
        accountDetail = withdrawalRequestAccounts.value(accountComboBox->itemText(0));
}

void WithdrawalRequestWindowController::updateValuesinViews()
{
    const bool eligible = accountDetail != nullptr;
    noAccountLabel->setVisible(!eligible);
    sendRequestButton->setEnabled(eligible);
    amountTextField->setEnabled(eligible);
    remarksTextField->setEnabled(eligible);
    if (!eligible) {
        // Only output fields are cleared; the disabled amount and remarks fields keep their text.
        for (QLineEdit *f : {accountNameTextField, balanceTextField, unrealisedPLTextField, equityTextField, marginTextField,
                             availableMarginTextField, pendingWithdrawalsTextField, minimumBalanceTextField,
                             withdrawableFundTextField, resultingBalanceTextField})
            f->clear();
        return;
    }
    // Keeps the combo in step when accountDetail was chosen by loadAccountsData rather than by the
    // user.
    accountComboBox->setCurrentText(QString::number(uint64_t(int64_t(accountDetail->AccountId))));
    accountNameTextField->setText(accountDetail->AccountName);
    updateAccountDetails();
}

double WithdrawalRequestWindowController::existingWithdrawalAmount() const
{
    if (!accountDetail)
        return 0;
    // Read afresh from the session's approval requests at each call, so a request filed or closed
    // since the last refresh counts at once.
    return WithdrawalForm::pendingWithdrawals(SessionFacade::shared().funds().approvalRequests(), accountDetail->AccountId);
}

double WithdrawalRequestWindowController::withdrawableFunds() const
{
    if (!accountDetail)
        return 0;
    // The minimum balance, and whether floating profit may be withdrawn, come from the session's
    // funds rules, not from the account.
    const FundsRules rules = SessionFacade::shared().funds().rules();
    WithdrawalFigures f;
    f.balance = accountDetail->Balance;
    f.equity = accountDetail->Equity;
    f.collateral = accountDetail->CollateralSecurity;
    f.oneSideMargin = accountDetail->oneSideMargin;
    f.leverage = accountDetail->Leverage;
    f.pending = existingWithdrawalAmount();
    f.minimumBalance = rules.minimumBalance;
    f.canWithdrawFloatingPL = rules.canWithdrawFloatingPL;
    return WithdrawalForm::withdrawableFunds(f);
}

void WithdrawalRequestWindowController::updateAccountDetails()
{
    if (!accountDetail)
        return;
    const AccountDetails &a = *accountDetail;
    balanceTextField->setText(twoDecimals(a.Balance));
    unrealisedPLTextField->setText(twoDecimals(a.UnrealisedPL));
    equityTextField->setText(twoDecimals(a.Equity));
    marginTextField->setText(twoDecimals(a.oneSideMargin));
    availableMarginTextField->setText(twoDecimals(a.AvailableMargin));
    pendingWithdrawalsTextField->setText(twoDecimals(existingWithdrawalAmount()));
    minimumBalanceTextField->setText(twoDecimals(SessionFacade::shared().funds().rules().minimumBalance));
    // The field shows 0.00 for a negative result, while the checks use the value as computed, so a
    // negative withdrawable amount refuses every amount.
    withdrawableFundTextField->setText(WithdrawalForm::withdrawableText(withdrawableFunds()));
    // Recomputes the resulting balance for the amount already typed, since the balance and the
    // pending sum may have moved.
    calculateResultingBalance(amountTextField->text());
}

void WithdrawalRequestWindowController::calculateResultingBalance(const QString &amountText)
{
    if (!accountDetail)
        return;
    const double pending = existingWithdrawalAmount();
    // A figure for an amount that Send would refuse would be a balance nobody can reach.
    if (amountText.trimmed().isEmpty()) {
        // An empty amount shows the balance after the pending withdrawals alone.
        resultingBalanceTextField->setText(twoDecimals(WithdrawalForm::resultingBalance(accountDetail->Balance, 0, pending)));
        return;
    }
    if (!WithdrawalForm::amountAllowed(amountText, withdrawableFunds())) {
        resultingBalanceTextField->clear();
        return;
    }
    // The shown balance uses the double reading of the text; the request itself carries the exact
    // Decimal.
    const double amount = FundsAmount::parse(amountText).value_or(0);
    resultingBalanceTextField->setText(twoDecimals(WithdrawalForm::resultingBalance(accountDetail->Balance, amount, pending)));
}

void WithdrawalRequestWindowController::startRefreshing()
{
    // approvalRequestsChanged and refreshAccountFigures act only while this flag is on.
    refreshing_ = true;
    followApprovalRequests();
}

void WithdrawalRequestWindowController::followApprovalRequests()
{
    // The session's results of this opening: a new login brings a store of its own.
    disconnect(approvalsFollowed_);
    const DataServerResultStore *results = SessionFacade::shared().dataServer().results();
    // With no result store, nothing is followed and only the price clock refreshes the figures.
    if (!results)
        return;
    // The connection is kept so that the next opening can drop it before connecting to the new
    // store.
    approvalsFollowed_ = connect(results, &DataServerResultStore::resultSetChanged, this,
                                 [this](DataServerResultStore::ResultSet set) {
                                     using Set = DataServerResultStore::ResultSet;
                                     if (set == Set::ApprovalRequests || set == Set::FinancialApprovals)
                                         approvalRequestsChanged();
                                 });
}

void WithdrawalRequestWindowController::approvalRequestsChanged()
{
    // A request opened, approved, rejected or cancelled changes what is pending without any
    // change of the account's figures, so the price clock would not name it. An answer files
    // its requests one by one: one refresh after the last of them.
    if (!refreshing_ || approvalRefreshQueued_)
        return;
    // Example: three requests filed by one answer set the flag once and cause a single
    // updateAccountDetails.
    approvalRefreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            approvalRefreshQueued_ = false;
            // Checked again because the window may have closed between the queueing and the call.
            if (refreshing_ && accountDetail)
                updateAccountDetails();
        },
        Qt::QueuedConnection);
}

void WithdrawalRequestWindowController::stopRefreshing()
{
    // Only the flag is cleared; the approvals connection stays until the next opening replaces it,
    // and its changes are ignored in the meantime.
    refreshing_ = false;
}

void WithdrawalRequestWindowController::refreshAccountFigures(const ClockBeat &beat)
{
    // Only a beat that names this account's id triggers a refresh.
    if (refreshing_ && accountDetail && beat.changed(accountDetail->AccountId))
        updateAccountDetails();
}

void WithdrawalRequestWindowController::accountChanged(int index)
{
    // An index whose text is no key leaves the current account unchanged.
    const AccountDetailsPtr chosen = withdrawalRequestAccounts.value(accountComboBox->itemText(index));
    if (!chosen)
        return;
    accountDetail = chosen;
    updateValuesinViews();
}

bool WithdrawalRequestWindowController::verifyWithdrawalInformation()
{
    // The checks run in order and stop at the first failure, each with its own alert: the network,
    // then an amount beyond the field, then any amount not allowed.
    if (!SessionFacade::shared().funds().isNetworkAvailable()) {
        showValidationInfo(appText(LanguageIds::k1007));
        return false;
    }
    // BeyondField is told apart first so the message can name the largest amount; amountAllowed
    // would refuse such an amount too, but with the general message.
    if (FundsAmount::money(amountTextField->text()).check == FundsAmount::MoneyCheck::BeyondField) {
        showValidationInfo(amountBeyondFieldText());
        return false;
    }
    if (!WithdrawalForm::amountAllowed(amountTextField->text(), withdrawableFunds())) {
        showValidationInfo(appText(LanguageIds::k1117));
        return false;
    }
    return true;
}

void WithdrawalRequestWindowController::sendRequest()
{
    if (!accountDetail || !verifyWithdrawalInformation())
        return;
    NewWithdrawal withdrawal;
    withdrawal.accountDetail = accountDetail;
    // verifyWithdrawalInformation has accepted this text, so the reading here is valid.
    withdrawal.amount = FundsAmount::money(amountTextField->text()).amount;
    withdrawal.remarks = remarksTextField->text();
    const FundsSendResult result = SessionFacade::shared().funds().sendWithdrawal(withdrawal);
    if (!result.sent()) {
        showRefusal(result.outcome);
        return;
    }
    // A refusal leaves the button enabled for another try; once a request is sent, the button
    // stays disabled until updateValuesinViews runs at the next opening.
    sendRequestButton->setEnabled(false);
}

void WithdrawalRequestWindowController::showWithdrawalRequestResponse(const QStringList &lines)
{
    withdrawalRequestTabView->setCurrentIndex(1);
    detailTable->replaceRowsWithLines(lines);
    // Column 0 is sized to the keys, and the stretched last column takes the rest of the row.
    detailTableView->resizeColumnToContents(0);
}

void WithdrawalRequestWindowController::closeEvent(QCloseEvent *event)
{
    // Both closing and hiding stop the refresh, since a dialog can be hidden without a close
    // event.
    stopRefreshing();
    QDialog::closeEvent(event);
}

void WithdrawalRequestWindowController::hideEvent(QHideEvent *event)
{
    stopRefreshing();
    QDialog::hideEvent(event);
}
