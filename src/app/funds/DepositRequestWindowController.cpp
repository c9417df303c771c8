/*
 * A deposit dialog with two pages in a tab widget whose tabs are hidden: the form and a
 * confirmation table. windowDidAppear fills it in a fixed order (texts, defaults, theme, accounts,
 * modes, values) and starts following the price clock, which closeEvent stops. Choosing an account
 * rebuilds the modes; choosing online payment shows the gateway, email and estimate groups and
 * asks the session for gateways. sendRequest checks the form, hands a NewDeposit to the funds
 * facade and keeps its ticket; answers from the facade switch to the confirmation page, and a
 * payment answer matching that ticket lets this window open the gateway page once.
 */
#include "funds/DepositRequestWindowController.h"

#include "AppTexts.h"
#include "facade/DataServerFacade.h"
#include "facade/FundsFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "funds/DepositForm.h"
#include "funds/FundsAmount.h"
#include "funds/FundsWindowSupport.h"
#include "model/FinancialEnum.h"
#include "model/NewDeposit.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/UnopenedAddressBar.h"
#include "widgets/UrlOpener.h"
#include "widgets/DetailTable.h"
#include "widgets/FirstField.h"
#include "widgets/DatePickerFormat.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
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

namespace {

QString accountKey(const AccountDetails &a)
{
    // Cast through int64_t to uint64_t, a negative id becomes large positive text (-1 gives
    // 18446744073709551615); the same key fills both the map and the combo, so accountChanged
    // finds an account by its item text.
    return QString::number(uint64_t(int64_t(a.AccountId)));
}

// A group of the form: a form layout of its own, so that a hidden group leaves no gap.
QWidget *group(const char *name, QFormLayout **form)
{
    // Each call hands back a new form layout through the pointer, so the addRow calls that follow
    // go into this group until the next group() call.
    auto *view = new QWidget;
    view->setObjectName(QString::fromLatin1(name));
    *form = new QFormLayout(view);
    (*form)->setContentsMargins(0, 0, 0, 0);
    (*form)->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return view;
}

TradeCurrencyPtr currencyOf(const PayGateSettingPtr &gateway)
{
    // Null when no gateway is chosen; estimatedDeposit and currencyRefusal treat that as a missing
    // gateway currency.
    return gateway ? gateway->currency : nullptr;
}

} // namespace

void PopupComboBox::showPopup()
{
    // The signal goes out before the list opens, so a directly connected slot can refill the items
    // that are about to show.
    emit aboutToShowPopup();
    QComboBox::showPopup();
}

DepositRequestWindowController::DepositRequestWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DepositRequestWindowController"));
    // Its own top-level window, deleted on close, so ownRequests_ and openedRequests_ last only as
    // long as this one window.
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    depositRequestTabView = new QTabWidget;
    depositRequestTabView->setObjectName(QStringLiteral("depositRequestTabView"));
    // With the tabs hidden, pages are switched only in code: index 0 is the form, index 1 the
    // confirmation.
    hideTabs(depositRequestTabView);
    depositRequestTabView->addTab(buildForm(), QString());
    depositRequestTabView->addTab(buildConfirmation(), QString());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(depositRequestTabView);

    // Beats arrive from construction on; refreshAccountFigures ignores them until startRefreshing
    // has run.
    connect(&SessionFacade::shared().market(), &MarketDataFacade::priceClock, this,
            &DepositRequestWindowController::refreshAccountFigures);
    // activated fires only on the user's choice, not on setCurrentText or setCurrentIndex in code,
    // so filling the combos calls none of these slots.
    connect(accountComboBox, &QComboBox::activated, this, &DepositRequestWindowController::accountChanged);
    connect(depositModeComboBox, &QComboBox::activated, this, &DepositRequestWindowController::modeChanged);
    connect(paymentGatewayComboBox, &QComboBox::activated, this, &DepositRequestWindowController::gatewayChanged);
    connect(paymentGatewayComboBox, &PopupComboBox::aboutToShowPopup, this, &DepositRequestWindowController::loadPaymentGateway);
    connect(amountTextField, &QLineEdit::textChanged, this, &DepositRequestWindowController::updateEstimatedAmount);
    // The picked date is kept in depositDate, which is what sendRequest sends.
    connect(depositDatePicker, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &picked) {
        depositDate = picked;
    });
    connect(sendRequestButton, &QPushButton::clicked, this, &DepositRequestWindowController::sendRequest);
    connect(notNowButton, &QPushButton::clicked, this, &QDialog::close);
    connect(okButton, &QPushButton::clicked, this, &QDialog::close);

    FundsFacade &funds = SessionFacade::shared().funds();
    // These answers are not filtered by ticket, so every open deposit window shows them.
    connect(&funds, &FundsFacade::depositRequest, this, &DepositRequestWindowController::showDepositRequestResponse);
    connect(&funds, &FundsFacade::payGateTransaction, this, &DepositRequestWindowController::payGateTransactionResponse);
    // The gateway list arrives without a notice of its own: the combo follows the results.
    if (const DataServerResultStore *results = SessionFacade::shared().dataServer().results()) {
        // Refilled only while the combo is empty, so a list the user already sees is not rebuilt
        // under them; opening the popup refills it anyway.
        connect(results, &DataServerResultStore::resultSetChanged, this, [this](DataServerResultStore::ResultSet set) {
            if (set == DataServerResultStore::ResultSet::PayGateSettings && paymentGatewayComboBox->count() == 0)
                loadPaymentGateway();
        });
    }
    // Read once; every estimate and currency check of this window uses this value.
    systemCurrency = funds.systemCurrency();
}

DepositRequestWindowController::~DepositRequestWindowController() = default;

QWidget *DepositRequestWindowController::buildForm()
{
    auto *page = new QWidget;
    QFormLayout *form = nullptr;

    accountView = group("accountView", &form);
    accountComboBox = new QComboBox;
    accountComboBox->setObjectName(QStringLiteral("accountComboBox"));
    accountNameTextField = figureField("accountNameTextField");
    accountNameTextField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    depositModeComboBox = new QComboBox;
    depositModeComboBox->setObjectName(QStringLiteral("depositModeComboBox"));
    // Its words are filled in after the window has first sized itself, and are long in some
    // languages: it measures its items again whenever they change.
    depositModeComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    depositDatePicker = new QDateTimeEdit;
    depositDatePicker->setObjectName(QStringLiteral("depositDatePicker"));
    depositDatePicker->setCalendarPopup(true);
    // A date and time is one left-to-right figure, read from the right too.
    setLeftToRightFormat(depositDatePicker, QStringLiteral("MM/dd/yyyy HH:mm"));
    // These rows go into the account group, the form pointer having just been set by group().
    addRow(form, LanguageIds::k0012, accountComboBox);
    addRow(form, LanguageIds::k0239, accountNameTextField);
    addRow(form, LanguageIds::k0714, depositModeComboBox);
    addRow(form, LanguageIds::k0715, depositDatePicker);

    payGateView = group("payGateView", &form);
    paymentGatewayComboBox = new PopupComboBox;
    paymentGatewayComboBox->setObjectName(QStringLiteral("paymentGatewayComboBox"));
    emailTextField = inputField("emailTextField");
    addRow(form, LanguageIds::k11121, paymentGatewayComboBox);
    addRow(form, LanguageIds::k0392, emailTextField);

    balanceView = group("balanceView", &form);
    balanceTextField = figureField("balanceTextField");
    equityTextField = figureField("equityTextField");
    availableMarginTextField = figureField("availableMarginTextField");
    amountTextField = inputField("amountTextField");
    amountTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addRow(form, LanguageIds::k0013, balanceTextField);
    addRow(form, LanguageIds::k0222, equityTextField);
    addRow(form, LanguageIds::k0014, availableMarginTextField);
    amounTitleLabel = new QLabel;
    amounTitleLabel->setObjectName(QStringLiteral("amounTitleLabel"));
    // The amount's label is a QLabel of its own so showCurrencyOnLabel can retitle it with a
    // currency code.
    form->addRow(amounTitleLabel, amountTextField);

    depositView = group("depositView", &form);
    depositTextField = figureField("depositTextField");
    depositTitleLabel = new QLabel;
    depositTitleLabel->setObjectName(QStringLiteral("depositTitleLabel"));
    form->addRow(depositTitleLabel, depositTextField);

    bankView = group("bankView", &form);
    sourceBankNameTextField = inputField("sourceBankNameTextField");
    sourceBankBranchTextField = inputField("sourceBankBranchTextField");
    sourceBankAccountTextField = inputField("sourceBankAccountTextField");
    depositedBankAccountTextField = inputField("depositedBankAccountTextField");
    addRow(form, LanguageIds::k0624, sourceBankNameTextField);
    addRow(form, LanguageIds::k0716, sourceBankBranchTextField);
    addRow(form, LanguageIds::k0717, sourceBankAccountTextField);
    addRow(form, LanguageIds::k0718, depositedBankAccountTextField);

    remarksView = group("remarksView", &form);
    remarksTextField = inputField("remarksTextField");
    addRow(form, LanguageIds::k0622, remarksTextField);

    // The labels of every group line up as one column.
    for (QWidget *view : {accountView, payGateView, balanceView, depositView, bankView, remarksView})
        for (QLabel *label : view->findChildren<QLabel *>())
            label->setMinimumWidth(190);

    // The no-account label comes with the buttons; updateValuesinViews shows it only when no
    // account may deposit.
    const RequestButtons buttons = requestButtons();
    noAccountLabel = buttons.noAccountLabel;
    notNowButton = buttons.notNowButton;
    sendRequestButton = buttons.sendRequestButton;

    auto *column = new QVBoxLayout(page);
    for (QWidget *view : {accountView, payGateView, balanceView, depositView, bankView, remarksView})
        column->addWidget(view);
    // The stretch keeps the button row at the bottom whichever groups are hidden.
    column->addStretch();
    column->addLayout(buttons.row);
    return page;
}

QWidget *DepositRequestWindowController::buildConfirmation()
{
    headerLabel = new QLabel;
    headerLabel->setObjectName(QStringLiteral("headerLabel"));
    QFont bold = headerLabel->font();
    bold.setBold(true);
    headerLabel->setFont(bold);
    footerLabel = new QLabel;
    footerLabel->setObjectName(QStringLiteral("footerLabel"));
    footerLabel->setWordWrap(true);
    unopenedAddressBar = new UnopenedAddressBar;
    auto *footer = new QWidget;
    auto *footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->addWidget(footerLabel);
    footerColumn->addWidget(unopenedAddressBar);
    // The header goes above the detail table and the footer, with its fallback address bar, below
    // it.
    const ConfirmationPage confirmation = confirmationPage(this, headerLabel, footer);
    detailTableView = confirmation.detailTableView;
    detailTable = confirmation.detailTable;
    okButton = confirmation.okButton;
    return confirmation.page;
}

void DepositRequestWindowController::windowDidAppear()
{
    setWindowTitle(appText(LanguageIds::k0713));
    updateLanguageStrings();
    // Before the loads: arrangeViews uses isOnlinePayment as it stands, false for a new window.
    setDefaults();
    applyTheme();
    loadAccountsData();
    // Needs accountDetail, which loadAccountsData has just set.
    loadFinancialTransferModes();
    // Picks the first mode, so the mode list must already be built.
    updateValuesinViews();
    // Figures follow the clock only after they have first been shown.
    startRefreshing();
}

void DepositRequestWindowController::updateLanguageStrings()
{
    applyTagTexts(this);
}

void DepositRequestWindowController::setDefaults()
{
    // No field has focus at first, so none starts out selected.
    focusNoField(this);
    // A reopened form starts on the form page, not the last confirmation.
    depositRequestTabView->setCurrentIndex(0);
    for (QLineEdit *f : {amountTextField, sourceBankNameTextField, sourceBankBranchTextField, sourceBankAccountTextField,
                         depositedBankAccountTextField, remarksTextField})
        f->clear();
    arrangeViews();
}

void DepositRequestWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.textFields = {accountNameTextField, balanceTextField, equityTextField, availableMarginTextField,
                          amountTextField, sourceBankNameTextField, sourceBankBranchTextField,
                          sourceBankAccountTextField, depositedBankAccountTextField, remarksTextField,
                          emailTextField, depositTextField};
    request.tableViews = {detailTableView};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void DepositRequestWindowController::arrangeViews()
{
    // The online groups show together; the bank group shows only offline and only when the funds
    // rules allow bank details. adjustSize then fits the window to the visible groups.
    const bool bankDetails = SessionFacade::shared().funds().rules().canSpecifyBankDetails;
    payGateView->setVisible(isOnlinePayment);
    depositView->setVisible(isOnlinePayment);
    bankView->setVisible(!isOnlinePayment && bankDetails);
    adjustSize();
}

void DepositRequestWindowController::loadAccountsData()
{
    // Map, combo and current account are cleared together; if no account has the deposit right,
    // accountDetail stays null and updateValuesinViews disables the form.
    accountComboBox->clear();
    depositRequestAccounts.clear();
    accountDetail.reset();
    for (const AccountDetailsPtr &a : SessionFacade::shared().funds().accountsWithRight(FundsRights::Deposit)) {
        depositRequestAccounts.insert(accountKey(*a), a);
        accountComboBox->addItem(accountKey(*a));
    }
    // The first listed account becomes the current one.
    if (accountComboBox->count() > 0)
        accountDetail = depositRequestAccounts.value(accountComboBox->itemText(0));
}

void DepositRequestWindowController::loadFinancialTransferModes()
{
    // Built for the current account, and again whenever the account changes.
    const bool online = accountDetail
        && SessionFacade::shared().funds().accountHasRight(accountDetail->AccountId,
                                                           FundsRights::Deposit | FundsRights::OnlinePayment);
    financialTransferModes = DepositForm::transferModes(accountDetail.get(), online);
    depositModeComboBox->clear();
    for (const QString &mode : std::as_const(financialTransferModes))
        depositModeComboBox->addItem(DepositForm::transferModeText(mode), mode);
    // The window is no narrower than the longest of them, whenever it sized itself.
    depositModeComboBox->setMinimumWidth(depositModeComboBox->sizeHint().width());
}

void DepositRequestWindowController::updateValuesinViews()
{
    // Without an account the inputs are disabled and the no-account label is shown; the date is
    // still reset below.
    const bool eligible = accountDetail != nullptr;
    noAccountLabel->setVisible(!eligible);
    sendRequestButton->setEnabled(eligible);
    for (QWidget *w : std::initializer_list<QWidget *>{amountTextField, remarksTextField, depositModeComboBox})
        w->setEnabled(eligible);
    // Reset to now on every call, so changing the account discards a date picked before.
    depositDate = QDateTime::currentDateTime();
    depositDatePicker->setDateTime(depositDate);
    if (!eligible)
        return;
    accountComboBox->setCurrentText(accountKey(*accountDetail));
    accountNameTextField->setText(accountDetail->AccountName);
    showAccountFigures();
    if (!financialTransferModes.isEmpty()) {
        // The combo and ftMode both go back to the first mode so they agree.
        depositModeComboBox->setCurrentIndex(0);
        ftMode = FinancialEnum::getFinancialTransferModeValue(financialTransferModes.first());
    }
    showCurrencyOnLabel();
}

void DepositRequestWindowController::showAccountFigures()
{
    if (!accountDetail)
        return;
    balanceTextField->setText(money(accountDetail->Balance));
    equityTextField->setText(money(accountDetail->Equity));
    availableMarginTextField->setText(money(accountDetail->AvailableMargin));
}

void DepositRequestWindowController::startRefreshing()
{
    refreshing_ = true;
}

void DepositRequestWindowController::stopRefreshing()
{
    refreshing_ = false;
}

void DepositRequestWindowController::refreshAccountFigures(const ClockBeat &beat)
{
    // Redrawn only between startRefreshing and stopRefreshing, and only when the beat names the
    // current account.
    if (refreshing_ && accountDetail && beat.changed(accountDetail->AccountId))
        showAccountFigures();
}

void DepositRequestWindowController::leaveOnlinePayment()
{
    isOnlinePayment = false;
    depositDatePicker->setEnabled(true);
    okButton->setEnabled(true);
    arrangeViews();
    showCurrencyOnLabel();
}

void DepositRequestWindowController::accountChanged(int index)
{
    // Looked up by item text; a text with no account behind it leaves everything as it was.
    const AccountDetailsPtr chosen = depositRequestAccounts.value(accountComboBox->itemText(index));
    if (!chosen)
        return;
    accountDetail = chosen;
    loadFinancialTransferModes();
    updateValuesinViews();
    // updateValuesinViews has just put the mode back to the first, offline one, so the online
    // state must be dropped to match.
    if (isOnlinePayment)
        leaveOnlinePayment();
}

void DepositRequestWindowController::modeChanged(int index)
{
    const QString name = financialTransferModes.value(index);
    ftMode = FinancialEnum::getFinancialTransferModeValue(name);
    if (ftMode == FinancialEnum::kOnlinePayment) {
        // An online payment is dated now and the date cannot be changed; OK stays disabled until
        // an answer enables it.
        isOnlinePayment = true;
        depositDate = QDateTime::currentDateTime();
        depositDatePicker->setDateTime(depositDate);
        depositDatePicker->setEnabled(false);
        okButton->setEnabled(false);
        // Asks the session for gateways, then fills from what it already holds; a list that
        // arrives later fills an empty combo through resultSetChanged.
        SessionFacade::shared().funds().requestPayGateSettings();
        loadPaymentGateway();
    } else {
        depositDatePicker->setEnabled(true);
        okButton->setEnabled(true);
        isOnlinePayment = false;
    }
    arrangeViews();
    showCurrencyOnLabel();
    updateEstimatedAmount();
}

void DepositRequestWindowController::loadPaymentGateway()
{
    // The chosen name is kept so it can be found again after the list is rebuilt.
    const QString chosen = paymentGatewayComboBox->currentText();
    paymentGatewayComboBox->clear();
    for (const PayGateSettingPtr &g : SessionFacade::shared().funds().payGateSettings())
        paymentGatewayComboBox->addItem(g->name);
    // A gateway chosen before stays chosen when the list is filled again.
    const int again = paymentGatewayComboBox->findText(chosen);
    // findText gives -1 for a name no longer listed, leaving nothing chosen, and the gateway is
    // then dropped.
    paymentGatewayComboBox->setCurrentIndex(again);
    if (again < 0)
        activePayGate.reset();
}

void DepositRequestWindowController::gatewayChanged(int index)
{
    // The combo index is used on the settings list, so the combo must hold the settings in the
    // same order; an index outside the list gives null.
    activePayGate = SessionFacade::shared().funds().payGateSettings().value(index);
    showCurrencyOnLabel();
    updateEstimatedAmount();
}

void DepositRequestWindowController::showCurrencyOnLabel()
{
    const QString amount = appText(LanguageIds::k0590);
    const QString deposit = appText(LanguageIds::k0092);
    // Offline, both titles are plain, with no currency code.
    if (!isOnlinePayment) {
        amounTitleLabel->setText(amount);
        depositTitleLabel->setText(deposit);
        return;
    }
    const TradeCurrencyPtr gateway = currencyOf(activePayGate);
    const QString gatewayCode = gateway ? gateway->currencyCode : QString();
    const QString accountCode = accountDetail && accountDetail->tradeCurrency ? accountDetail->tradeCurrency->currencyCode
                                                                             : QString();
    // The amount is in the gateway's currency and the estimate in the account's, so each title
    // shows its own code; the amount title drops it when unknown.
    amounTitleLabel->setText(gatewayCode.isEmpty() ? amount : QStringLiteral("%1 (%2)").arg(amount, gatewayCode));
    depositTitleLabel->setText(QStringLiteral("%1 (%2)").arg(deposit, accountCode));
}

void DepositRequestWindowController::updateEstimatedAmount()
{
    // Runs on each amount edit and on each mode or gateway change, so the estimate follows all
    // three.
    depositTextField->setText(DepositForm::estimatedDeposit(
        amountTextField->text(), isOnlinePayment, accountDetail ? accountDetail->tradeCurrency : nullptr,
        currencyOf(activePayGate), systemCurrency));
}

bool DepositRequestWindowController::validateCurrency()
{
    const std::optional<int64_t> code = DepositForm::currencyRefusal(
        accountDetail ? accountDetail->tradeCurrency : nullptr, currencyOf(activePayGate), systemCurrency);
    if (!code)
        return true;
    // The message is the label, " : ", the refusal code (for example 10003), a newline and a hint.
    showValidationInfo(QStringLiteral("%1 : %2\n%3").arg(appText(LanguageIds::k0541)).arg(*code).arg(appText(LanguageIds::k20306)));
    return false;
}

bool DepositRequestWindowController::verifyDepositInformation()
{
    // Checks run in this order and stop at the first failure, which shows its message.
    if (!SessionFacade::shared().funds().isNetworkAvailable()) {
        showValidationInfo(appText(LanguageIds::k1007));
        return false;
    }
    // The amount must be positive and fit the field before the mode is even looked at.
    const FundsAmount::Money amount = FundsAmount::money(amountTextField->text());
    if (amount.check == FundsAmount::MoneyCheck::NotPositive) {
        showValidationInfo(appText(LanguageIds::k1118));
        return false;
    }
    if (amount.check == FundsAmount::MoneyCheck::BeyondField) {
        showValidationInfo(amountBeyondFieldText());
        return false;
    }
    // Offline requests stop here; gateway, email and currency checks apply to online payments
    // only.
    if (ftMode != FinancialEnum::kOnlinePayment)
        return true;
    // The estimate goes to the broker as well, in the account's currency.
    if (FundsAmount::money(depositTextField->text()).check == FundsAmount::MoneyCheck::BeyondField) {
        showValidationInfo(amountBeyondFieldText());
        return false;
    }
    // Both a shown name and a gateway object are needed, since a refilled list can leave either
    // one missing.
    if (paymentGatewayComboBox->currentText().isEmpty() || !activePayGate) {
        showValidationInfo(appText(LanguageIds::k20302));
        return false;
    }
    if (!DepositForm::validateEmail(emailTextField->text())) {
        showValidationInfo(appText(LanguageIds::k1047));
        return false;
    }
    return validateCurrency();
}

void DepositRequestWindowController::sendRequest()
{
    // With no account or a failed check nothing is built or sent.
    if (!accountDetail || !verifyDepositInformation())
        return;
    NewDeposit deposit;
    deposit.accountDetail = accountDetail;
    // The mode comes from the item's data, the mode's name, not from ftMode or the shown words.
    deposit.mode = FinancialEnum::getFinancialTransferModeValue(depositModeComboBox->currentData().toString());
    // The date the user picked is the date sent.
    deposit.depositDate = Formatter::setWireFormat(depositDate);
    deposit.bankName = sourceBankNameTextField->text();
    deposit.bankBranch = sourceBankBranchTextField->text();
    deposit.sourceAccount = sourceBankAccountTextField->text();
    deposit.depositedAccount = depositedBankAccountTextField->text();
    // The amount is parsed again from the field, as verifyDepositInformation checked it.
    deposit.amount = FundsAmount::money(amountTextField->text()).amount;
    deposit.remarks = remarksTextField->text();
    deposit.email = emailTextField->text();
    deposit.payGate = activePayGate;
    // The estimate is sent as shown; text that does not parse sends a default Decimal.
    deposit.estimatedAmount = Decimal::parse(depositTextField->text().trimmed()).value_or(Decimal());
    const FundsSendResult result = SessionFacade::shared().funds().sendDeposit(deposit);
    if (!result.sent()) {
        showRefusal(result.outcome);
        return;
    }
    // A ticket of 0 is not stored, so the last real ticket still matches later answers.
    if (result.ticket != 0)
        ticket_ = result.ticket;
    // Disabled after a send so the same request is not sent twice; updateValuesinViews enables it
    // again, for example on a change of account.
    sendRequestButton->setEnabled(false);
}

void DepositRequestWindowController::showDepositRequestResponse(const FundsRequestAnswer &answer)
{
    showConfirmationLines(DepositForm::requestLines(answer));
}

void DepositRequestWindowController::showConfirmationLines(const QStringList &lines)
{
    // Switch to the confirmation page, replace the rows, and size the label column to its widest
    // text.
    depositRequestTabView->setCurrentIndex(1);
    detailTable->replaceRowsWithLines(lines);
    detailTableView->resizeColumnToContents(0);
}

void DepositRequestWindowController::payGateTransactionResponse(const PayGateTransactionUpdate &update)
{
    // The master answer to this window's own request marks the payment as this window's.
    if (update.state == PayGateTransactionUpdate::Master && update.ticket != 0 && update.ticket == ticket_ && update.data)
        ownRequests_.insert(update.data->requestId);
    // Master and Status answers share one path and Result answers another; any other state is
    // ignored.
    if (update.state == PayGateTransactionUpdate::Master || update.state == PayGateTransactionUpdate::Status)
        handleMasterUpdate(update);
    else if (update.state == PayGateTransactionUpdate::Result)
        handleTransactionUpdate(update);
}

void DepositRequestWindowController::handleMasterUpdate(const PayGateTransactionUpdate &update)
{
    if (!update.data)
        return;
    const PayGateTransaction &t = *update.data;
    // A payment ready for its gateway shows the waiting texts and may open the page; a final one
    // enables OK. Any other payment leaves the page alone.
    if (t.isReadyForGateway()) {
        headerLabel->setText(appText(LanguageIds::k20296).toUpper());
        footerLabel->setText(appText(LanguageIds::k20301));
        showOnlinePaymentConfirmation(t);
        redirectToPaymentGateway(t);
    } else if (t.isFinal()) {
        headerLabel->setText(appText(LanguageIds::k20300).toUpper());
        showOnlinePaymentConfirmation(t);
        okButton->setEnabled(true);
    }
}

void DepositRequestWindowController::handleTransactionUpdate(const PayGateTransactionUpdate &update)
{
    if (!update.data)
        return;
    const PayGateTransaction &t = *update.data;
    // A non-zero error counts as failure whatever the status says, and OK is enabled so the window
    // can close.
    if (update.error != 0 || t.transStatus == PayGateTransaction::kStatusFailed) {
        headerLabel->setText(appText(LanguageIds::k20300).toUpper());
        okButton->setEnabled(true);
    } else if (t.transStatus == PayGateTransaction::kStatusPending) {
        headerLabel->setText(appText(LanguageIds::k20296).toUpper());
    } else if (t.transStatus == PayGateTransaction::kStatusPaid) {
        // The paid header has the gateway's transaction id filled in.
        headerLabel->setText(appText(LanguageIds::k20303, {t.payTransactionId}));
        okButton->setEnabled(true);
    } else {
        // Other statuses leave the confirmation page as it is.
        return;
    }
    showOnlinePaymentConfirmation(t);
}

void DepositRequestWindowController::showOnlinePaymentConfirmation(const PayGateTransaction &transaction)
{
    // Every open deposit window hears of the payment and shows it, as it does a filed request.
    showConfirmationLines(DepositForm::confirmationLines(transaction));
}

void DepositRequestWindowController::redirectToPaymentGateway(const PayGateTransaction &transaction)
{
    // Only the page of a payment this window asked for, once, and only over https; the address
    // carries the payment's key and is never written to the log.
    if (!ownRequests_.contains(transaction.requestId) || openedRequests_.contains(transaction.requestId))
        return;
    // The address is built and checked before the payment is marked opened, so a rejected address
    // can be tried again on a later answer.
    const QUrl page = DepositForm::gatewayPage(transaction);
    if (!page.isValid()) {
        footerLabel->setText(appText(LanguageIds::k31213));
        return;
    }
    // Marked before opening, so even a failed open is not tried again on later answers for the
    // same request.
    openedRequests_.insert(transaction.requestId);
    if (UrlOpener::open(page))
        return;
    // No browser to wait for: the trader opens the page by hand and may close the wait.
    qWarning("Failed to open url");
    footerLabel->clear();
    unopenedAddressBar->showFor(page);
    okButton->setEnabled(true);
}

void DepositRequestWindowController::closeEvent(QCloseEvent *event)
{
    // Refreshing stops before the dialog closes, so beats arriving after close do not redraw the
    // figures.
    stopRefreshing();
    QDialog::closeEvent(event);
}
