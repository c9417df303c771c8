// The detail table's controller: its type, the load that picks a loader, the table it fills,
// the receipt's own window with its theme, title, print button and bank-details observer.
#include "instrumentdetail/DetailWindowController.h"
#include "support/LanguageIds.h"
#include "AppTexts.h"

#include "support/MessageConstants.h"
#include "facade/DataServerFacade.h"
#include "facade/SessionFacade.h"
#include "widgets/AppTheme.h"
#include "widgets/ObjectNames.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DetailWindowController::DetailWindowController(QObject *parent)
    : QObject(parent)
{
    scheduleTimer_.setSingleShot(true);
    scheduleTimer_.setInterval(kScheduleRequestDelayMs);
    // The timer fires once per start, after the set delay. It asks for the awaited market's
    // schedule only if requests are still enabled, so a timeout after the host has disabled
    // requests sends nothing.
    connect(&scheduleTimer_, &QTimer::timeout, this, [this] {
        if (scheduleRequestsEnabled_)
            requestMarketSessionSchedule(scheduleCode_);
    });
}

DetailWindowController::~DetailWindowController()
{
    // Cuts the bank-details observer, then deletes the parentless own window if it still exists.
    // The QPointer is null once the window is gone, and deleting null does nothing.
    unregisterBankDetailsObserver();
    delete window_.data();
}

void DetailWindowController::setDetailTableView(QTableView *table)
{
    table_.setView(table);
}

void DetailWindowController::replaceRows(QStringList labels, QStringList values)
{
    table_.replaceRows(std::move(labels), std::move(values));
}

void DetailWindowController::setValue(const QVariant &value, const QString &key)
{
    Q_UNUSED(key) // the type alone says what the value is
    if (uint32_t(detailViewType_) > uint32_t(DepositWithdrawalInfo))
        return;
    const QString text = value.toString();
    switch (detailViewType_) {
    case ContractSummary: LoadsymbolcontractDetail(text); break;
    case SymbolSpecification: loadSymbolSpecificationDetails(text); break;
    case ContractSpecification: loadContractDetails(text); break;
    case MarginRequirements: loadMarginRequirementDetails(text); break;
    case DailyPriceLimits: loadDailyPriceLimitsDetails(text); break;
    case MarketSessions: loadMarketSessions(text); break;
    case StorageRates: loadStorageDetails(text); break;
    case RelatedDates: loadRelatedDatesDetails(text); break;
    case OpenPositionReceipt:
    case ExecutedPositionReceipt: {
        bool ok = false;
        // The row index arrives as text. A non-number or a negative index falls back to 0, so " 7
        // " gives 7 and "-3" gives 0.
        const qlonglong row = text.trimmed().toLongLong(&ok);
        orderIndex_ = ok && row >= 0 ? uint64_t(row) : 0;
        // The previous receipt's position, account and bank-query serial are cleared, so the
        // reload and the bank request start again from the row index alone.
        receiptPositionId_.clear();
        receiptAccountId_ = 0;
        bankDetailsSerial_ = 0;
        loadDeliveryReceiptDetails();
        requestBankDetails();
        break;
    }
    case DepositWithdrawalInfo:
        // An absent or null value leaves the current rows in place.
        if (value.isValid() && !value.isNull())
            loadDepositWithdrawalInfo(value.toStringList());
        break;
    default: break;
    }
}

void DetailWindowController::loadDepositWithdrawalInfo(const QStringList &lines)
{
    table_.replaceRowsWithLines(lines);
}

// ---- The receipt's own window ------------------------------------------------------------------

void DetailWindowController::buildWindow()
{
    // The dialog has no parent; the destructor deletes it.
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("DetailWindowController"));
    dialog->setWindowTitle(appText(LanguageIds::k30803));
    titleTextField = new QLabel(dialog);
    QFont titleFont = titleTextField->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    titleTextField->setFont(titleFont);
    auto *table = new QTableView(dialog);
    table->setObjectName(QStringLiteral("detailTableView"));
    printButton = new QPushButton(appText(LanguageIds::k30804), dialog);
    printButton->setShortcut(QKeySequence::Print);
    // Keeps Enter on the default close button rather than on print.
    printButton->setAutoDefault(false);
    printButton->hide();
    closeButton = new QPushButton(appText(LanguageIds::k30514), dialog);
    closeButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(titleTextField);
    layout->addWidget(table, 1);
    layout->addLayout(buttons);
    dialog->resize(520, 480);
    nameObjects({{titleTextField, "titleTextField"}, {printButton, "printButton"}, {closeButton, "closeButton"}});
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(closeButton, &QPushButton::clicked, this, &DetailWindowController::closeModal);
    // Escape (the dialog's reject) closes like the button, observer and all.
    connect(dialog, &QDialog::rejected, this, [this] { unregisterBankDetailsObserver(); });
    // The window is recorded before showWindow, which returns early without it. showWindow
    // prepares the dialog but does not show it; the caller does that.
    window_ = dialog;
    setDetailTableView(table);
    showWindow();
}

QDialog *DetailWindowController::window()
{
    // The dialog is made on first use. Later calls return the same one until it is deleted, after
    // which a new one is built.
    if (!window_)
        buildWindow();
    return window_;
}

void DetailWindowController::showWindow()
{
    if (!window_)
        return;
    applyTheme();
    // Only the contract summary and the two receipt types set a title; other types leave the label
    // as it was.
    if (detailViewType_ == ContractSummary) {
        titleTextField->setText(appText(LanguageIds::k30805));
    } else if (detailViewType_ == OpenPositionReceipt || detailViewType_ == ExecutedPositionReceipt) {
        // Clears the selection so the receipt opens with no highlighted row.
        if (table_.view())
            table_.view()->clearSelection();
        titleTextField->setText(appText(LanguageIds::k30806));
        window_->setWindowTitle(appText(LanguageIds::k0248));
        printButton->show();
        registerBankDetailsObserver();
    }
}

void DetailWindowController::applyTheme()
{
    ThemeRequest request;
    if (window_)
        request.windows = {window_.data()};
    if (table_.view())
        request.tableViews = {table_.view()};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void DetailWindowController::closeModal()
{
    // Only the receipt types register the observer, so only they cut it here. accept closes the
    // dialog without deleting it.
    if (detailViewType_ == OpenPositionReceipt || detailViewType_ == ExecutedPositionReceipt)
        unregisterBankDetailsObserver();
    if (window_)
        window_->accept();
}

void DetailWindowController::registerBankDetailsObserver()
{
    // Returns early if already connected, so repeated showWindow calls keep one connection. Each
    // bank-details signal reloads the receipt rows.
    if (bankObserver_)
        return;
    bankObserver_ = connect(&SessionFacade::shared().dataServer(), &DataServerFacade::bankDetails, this,
                            &DetailWindowController::loadDeliveryReceiptDetails);
}

void DetailWindowController::unregisterBankDetailsObserver()
{
    if (!bankObserver_)
        return;
    disconnect(bankObserver_);
    // Resetting the handle lets a later register connect again.
    bankObserver_ = {};
}
