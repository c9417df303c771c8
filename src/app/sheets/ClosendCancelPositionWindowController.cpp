/*
 * Closes an open position with a market order, or cancels a pending order, from one sheet whose
 * mode is closeorcancelOrder. setValue() binds the sheet to a record id and fills the fields by
 * loading in the current mode, so the mode has to be set before setValue. In close mode the user
 * picks the quantity from the combo, can allow a price deviation when the account permits one, and
 * sees the closing price and estimated P/L. While refreshing_ is set (from
 * StartTimerandNotification until closeModal), every tick of the market's price clock refreshes
 * the live price and P/L. The send button builds an OrderInfo from the bound record and passes it
 * to the orders facade, as a close in close mode or as a cancelling edit in cancel mode.
 */
#include "sheets/ClosendCancelPositionWindowController.h"

#include "AppTexts.h"
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "model/OrderEnums.h"
#include "model/OrderInfo.h"
#include "facade/OrdersFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "support/LanguageIds.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomTextField.h"
#include "widgets/FilteredLineEdit.h"
#include "widgets/BidiText.h"
#include "widgets/ObjectNames.h"
#include "widgets/OrderTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A bit in the account's accountSettings; only when it is set are the deviation controls shown in
// close mode.
constexpr int64_t kDeviationAllowed = 0x02;

QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Gives all value labels a common minimum width, so the grid's second column keeps a steady
    // width.
    label->setMinimumWidth(150);
    return label;
}

// The quantity pending orders already close of the position.
double quantityBeingClosed(const QString &positionId)
{
    double sum = 0;
    // Null entries are skipped. For example, with pending orders of 1 and 0.5 against this
    // position, the sum is 1.5.
    for (const OrderPtr &o : SessionFacade::shared().orders().pendingOrders())
        if (o && o->LiqudateOrderNumber == positionId)
            sum += PositionSheet::numberOf(o->OrderQty);
    return sum;
}

} // namespace

ClosendCancelPositionWindowController::ClosendCancelPositionWindowController(QWidget *parent)
    : PositionSheet(parent), ClosenadCancelBox(new QGroupBox(this)), AccountTextField(valueLabel("AccountTextField", this)),
      SymbolTextField(valueLabel("SymbolTextField", this)),
      SymbolDescriptionTextField(valueLabel("SymbolDescriptionTextField", this)), QuantityComboField(new CustomComboBox(this)),
      QuantityDescriptionTextField(valueLabel("QuantityDescriptionTextField", this)),
      OrderTypeTextField(valueLabel("OrderTypeTextField", this)), OrderPriceTextField(valueLabel("OrderPriceTextField", this)),
      CurrentPriceTextField(valueLabel("CurrentPriceTextField", this)),
      EstimatedPLTextField(valueLabel("EstimatedPLTextField", this)), EstimatedPLLabel(new QLabel(this)),
      CloseandCancelButton(new QPushButton(this)), notNowButton(new QPushButton(this)), DeviationCheckBox(new QCheckBox(this)),
      DeviationTextField(new CustomTextField(this))
{
    setObjectName(QStringLiteral("closendCancelPositionSheet"));
    ClosenadCancelBox->setObjectName(QStringLiteral("ClosenadCancelBox"));
    QuantityComboField->setObjectName(QStringLiteral("QuantityComboField"));
    CloseandCancelButton->setObjectName(QStringLiteral("CloseandCancelButton"));
    notNowButton->setObjectName(QStringLiteral("notNowButton"));
    DeviationCheckBox->setObjectName(QStringLiteral("DeviationCheckBox"));
    DeviationTextField->setObjectName(QStringLiteral("DeviationTextField"));
    nameObjects({{EstimatedPLLabel, "EstimatedPLLabel"}});
    DeviationTextField->setAlignment(Qt::AlignRight);
    QuantityComboField->lineEdit()->setAlignment(Qt::AlignRight);
    QuantityComboField->setMinimumWidth(150);

    auto *grid = new QGridLayout(ClosenadCancelBox);
    grid->setHorizontalSpacing(16);
    int row = 0;
    // Each caption keeps its text tag as a property, so that updateLanguageStrings() can set its
    // text again later.
    const auto caption = [&](qint64 tag) {
        auto *label = new QLabel(ClosenadCancelBox);
        label->setProperty("tag", tag);
        captions_.append(label);
        return label;
    };
    grid->addWidget(caption(12), row, 0);
    grid->addWidget(AccountTextField, row++, 1);
    grid->addWidget(caption(11), row, 0);
    grid->addWidget(SymbolTextField, row++, 1);
    // The description lines span both grid columns, below the value they describe.
    grid->addWidget(SymbolDescriptionTextField, row++, 0, 1, 2);
    quantityCaption_ = caption(27);
    grid->addWidget(quantityCaption_, row, 0);
    grid->addWidget(QuantityComboField, row++, 1);
    grid->addWidget(QuantityDescriptionTextField, row++, 0, 1, 2);
    grid->addWidget(caption(28), row, 0);
    grid->addWidget(OrderTypeTextField, row++, 1);
    grid->addWidget(caption(143), row, 0);
    grid->addWidget(OrderPriceTextField, row++, 1);
    grid->addWidget(caption(147), row, 0);
    grid->addWidget(CurrentPriceTextField, row++, 1);
    grid->addWidget(EstimatedPLLabel, row, 0);
    grid->addWidget(EstimatedPLTextField, row++, 1);
    grid->addWidget(DeviationCheckBox, row, 0);
    grid->addWidget(DeviationTextField, row++, 1);
    for (QLabel *value : {AccountTextField, SymbolTextField, OrderTypeTextField, OrderPriceTextField,
                          CurrentPriceTextField, EstimatedPLTextField})
        value->setMinimumWidth(150);
    SymbolDescriptionTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(notNowButton);
    buttons->addWidget(CloseandCancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ClosenadCancelBox);
    layout->addWidget(notice_);
    layout->addLayout(buttons);
    // With a fixed size the sheet follows its contents' size hint, so it shrinks when the P/L row
    // is hidden in cancel mode and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Enter sends the request; "not now" never becomes the default button through focus.
    CloseandCancelButton->setDefault(true);
    CloseandCancelButton->setAutoDefault(true);
    notNowButton->setAutoDefault(false);
    setTabOrder(QuantityComboField, DeviationCheckBox);
    setTabOrder(DeviationCheckBox, DeviationTextField);
    setTabOrder(DeviationTextField, CloseandCancelButton);
    setTabOrder(CloseandCancelButton, notNowButton);

    connect(CloseandCancelButton, &QPushButton::clicked, this, &ClosendCancelPositionWindowController::CloseandCancelButtonClicked);
    connect(notNowButton, &QPushButton::clicked, this, &ClosendCancelPositionWindowController::closeModal);
    connect(DeviationCheckBox, &QCheckBox::clicked, this, &ClosendCancelPositionWindowController::deviationCheckboxSelect);
    connect(QuantityComboField, &QComboBox::editTextChanged, this, [this] {
        // Filling the combo during a load changes its edit text, and the loading_ guard keeps
        // those changes from starting a refresh in the middle of the load.
        if (!loading_)
            UpdateValuesonTimer(false);
    });
    connect(QuantityComboField, &QComboBox::textActivated, this, [this](const QString &picked) {
        // A picked list entry is written back through numberOf and shortestText before the
        // refresh, so the edit text holds the quantity in the sheet's own number format.
        QuantityComboField->setEditText(shortestText(numberOf(picked)));
        UpdateValuesonTimer(false);
    });
    connect(&SessionFacade::shared().market(), &MarketDataFacade::priceClock, this, [this] {
        // The clock is followed all the time, but it has effect only between
        // StartTimerandNotification and closeModal.
        if (refreshing_)
            UpdateValuesonTimer(true);
    });
    updateLanguageStrings();
}

void ClosendCancelPositionWindowController::setValue(const QString &recordId, const QString &)
{
    boundId_ = recordId;
    // The account is remembered even if the record is later gone; a missing record leaves it empty
    // and the load disables send.
    const OrderPtr record = closeorcancelOrder == kCancel ? findPendingOrder(recordId) : findPosition(recordId);
    boundAccount_ = record ? record->AccountNumber : QString();
    UpdateValuesinWindow();
}

void ClosendCancelPositionWindowController::StartTimerandNotification()
{
    refreshing_ = true;
}

void ClosendCancelPositionWindowController::windowDidAppear()
{
    updateLanguageStrings();
    // Only the value fields are handed to the theme; captions and buttons keep their default look.
    applySheetTheme({AccountTextField, SymbolTextField, SymbolDescriptionTextField, QuantityDescriptionTextField,
                     OrderTypeTextField, OrderPriceTextField, CurrentPriceTextField, EstimatedPLTextField,
                     DeviationTextField});
}

void ClosendCancelPositionWindowController::updateLanguageStrings()
{
    for (QLabel *label : std::as_const(captions_))
        label->setText(appTextForTag(label->property("tag").toLongLong()));
    EstimatedPLLabel->setText(appText(LanguageIds::k0251));
    DeviationCheckBox->setText(appText(LanguageIds::k10848));
    notNowButton->setText(appText(LanguageIds::k0249));
}

void ClosendCancelPositionWindowController::enableSend(bool enabled)
{
    CloseandCancelButton->setEnabled(enabled);
}

void ClosendCancelPositionWindowController::UpdateValuesinWindow()
{
    loading_ = true;
    if (closeorcancelOrder == kClose)
        loadClose();
    else if (closeorcancelOrder == kCancel)
        loadCancel();
    loading_ = false;
}

void ClosendCancelPositionWindowController::setDeviationControlProperties()
{
    // Every load starts with deviation hidden, unticked, disabled and empty;
    // checkDeviationisAvailable may then show it again.
    DeviationCheckBox->setVisible(false);
    DeviationTextField->setVisible(false);
    DeviationCheckBox->setChecked(false);
    DeviationTextField->setEnabled(false);
    DeviationTextField->clear();
}

void ClosendCancelPositionWindowController::checkDeviationisAvailable(const QString &accountNumber)
{
    setDeviationControlProperties();
    if (closeorcancelOrder != kClose)
        return;
    const auto account = accountFor(accountNumber);
    // Missing account details leave the controls hidden.
    if (account && (account->accountSettings & kDeviationAllowed)) {
        DeviationCheckBox->setVisible(true);
        DeviationTextField->setVisible(true);
    }
}

void ClosendCancelPositionWindowController::refreshQuantityLine(double contractSize)
{
    const QString quantity = QuantityComboField->currentText();
    // For example, quantity "2" with contract size 1000 gives "2 x 1000.00 = 2000.00". An unknown
    // instrument has size 0, so the product is 0.
    QuantityDescriptionTextField->setText(leftToRightRun(
        QString::asprintf("%s x %.2f = %.2f", qPrintable(quantity), contractSize, numberOf(quantity) * contractSize)));
}

void ClosendCancelPositionWindowController::loadClose()
{
    setDeviationControlProperties();
    QuantityComboField->setEnabled(true);
    EstimatedPLTextField->setVisible(true);
    EstimatedPLLabel->setVisible(true);
    ClosenadCancelBox->setTitle(QStringLiteral("%1 #%2").arg(appText(LanguageIds::k0250), boundId_));
    setWindowTitle(ClosenadCancelBox->title());
    const OrderPtr position = boundRecord(false);
    // A position that no longer exists leaves the fields as they were, with send disabled.
    enableSend(position != nullptr);
    if (!position)
        return;
    const auto item = itemFor(position->ItemCode);
    const double contractSize = item ? item->ContractSize : 0;
    AccountTextField->setText(position->AccountNumber);
    SymbolTextField->setText(position->ItemCode);
    SymbolDescriptionTextField->setText(item ? item->Name : QString());

    // What can still be closed is the remaining quantity minus what pending close orders already
    // cover. For example, 5 - 1.5 = 3.5.
    const double available = numberOf(position->RemainingQty) - quantityBeingClosed(position->OpenPositionId);
    QuantityComboField->clear();
    // The list offers every whole quantity from 1 up to the truncated amount, so 3.5 gives 1, 2
    // and 3, while the edit text holds the full 3.5. Less than 1 gives an empty list.
    for (double q = 1; q <= std::trunc(available); ++q)
        QuantityComboField->addItem(QString::asprintf("%.0f", q));
    QuantityComboField->setEditText(shortestText(available));
    refreshQuantityLine(contractSize);
    OrderTypeTextField->setText(appText(LanguageIds::k30835));
    OrderPriceTextField->setText(priceText(numberOf(position->OrderPrice), item ? item->DecimalPlaces : 2));
    // A timer-style refresh sets only the price and P/L; the button title is set right after and
    // replaces any earlier one.
    refreshClose(true);
    QString side;
    if (isBuy(position->tradingMode))
        side = appText(LanguageIds::k0010);
    else if (isSell(position->tradingMode))
        side = appText(LanguageIds::k0009);
    CloseandCancelButton->setText(QStringLiteral("%1 #%2 (%3 %4 %5 @ %6)")
                                      .arg(appText(LanguageIds::k0246), position->OpenPositionId, side,
                                           QuantityComboField->currentText(), position->ItemCode,
                                           appText(LanguageIds::k0068)));
    // Runs last because it first resets the deviation controls and then shows them for a permitted
    // account.
    checkDeviationisAvailable(position->AccountNumber);
}

void ClosendCancelPositionWindowController::loadCancel()
{
    setDeviationControlProperties();
    // In cancel mode the quantity is fixed to the order's remaining quantity, and P/L is not
    // shown.
    QuantityComboField->setEnabled(false);
    EstimatedPLTextField->setVisible(false);
    EstimatedPLLabel->setVisible(false);
    ClosenadCancelBox->setTitle(QStringLiteral("%1 #%2").arg(appText(LanguageIds::k10968), boundId_));
    setWindowTitle(ClosenadCancelBox->title());
    const OrderPtr order = boundRecord(true);
    enableSend(order != nullptr);
    if (!order)
        return;
    const auto item = itemFor(order->ItemCode);
    const int32_t decimals = item ? item->DecimalPlaces : 2;
    AccountTextField->setText(order->AccountNumber);
    SymbolTextField->setText(order->ItemCode);
    SymbolDescriptionTextField->setText(item ? item->Name : QString());
    QuantityComboField->clear();
    // Clearing first removes the list entries left from a close load, so only the remaining
    // quantity shows.
    QuantityComboField->setEditText(shortestText(numberOf(order->RemainingQty)));
    refreshQuantityLine(item ? item->ContractSize : 0);
    // A type the helper does not name leaves the field as it was.
    if (const QString type = OrderTexts::orderType(order->orderType); !type.isEmpty())
        OrderTypeTextField->setText(type);
    QString typeText;
    // The button's verb follows the order type; OrderTypeId::None leaves it empty, and the title
    // then starts with a space.
    switch (OrderTypeId{order->orderType}) {
    case OrderTypeId::Market: typeText = appText(LanguageIds::k0819); break;
    case OrderTypeId::Limit: typeText = appText(LanguageIds::k0252); break;
    case OrderTypeId::Stop: typeText = appText(LanguageIds::k0253); break;
    case OrderTypeId::None: break;
    }
    OrderPriceTextField->setText(priceText(numberOf(order->OrderPrice), decimals));
    if (item)
        CurrentPriceTextField->setText(priceText(isBuy(order->tradingMode) ? item->Ask : item->Bid, decimals));
    CloseandCancelButton->setText(QStringLiteral("%1 #%2").arg(typeText, order->PendingOrderId));
}

void ClosendCancelPositionWindowController::refreshClose(bool onTimer)
{
    const OrderPtr position = boundRecord(false);
    enableSend(position != nullptr);
    if (!position)
        return;
    const auto item = itemFor(position->ItemCode);
    // Clock ticks skip the quantity line and the button title, which change only when the quantity
    // is edited.
    if (!onTimer) {
        refreshQuantityLine(item ? item->ContractSize : 0);
        CloseandCancelButton->setText(appText(LanguageIds::k30842,
                                              {position->OpenPositionId,
                                               appText(isBuy(position->tradingMode) ? LanguageIds::k0010 : LanguageIds::k0009),
                                               QuantityComboField->currentText(), position->ItemCode}));
    }
    // Without an instrument, or with a side that is neither buy nor sell, the price and P/L keep
    // their last values.
    if (!item || (!isBuy(position->tradingMode) && !isSell(position->tradingMode)))
        return;
    // A position closes on the opposite side, so a buy is valued at the bid and a sell at the ask.
    const double closing = isBuy(position->tradingMode) ? item->Bid : item->Ask;
    CurrentPriceTextField->setText(priceText(closing, item->DecimalPlaces));
    const double pl = OrdersFacade::floatingPL(item.get(), position->tradingMode,
                                               numberOf(QuantityComboField->currentText()),
                                               numberOf(position->OrderPrice), closing);
    // The P/L in the instrument's terms is converted to the position's account currency before it
    // is shown.
    const double converted = SessionFacade::shared().orders().inAccountCurrency(pl, *position);
    EstimatedPLTextField->setText(leftToRightRun(QString::asprintf("%.2f", converted)));
    // Zero counts as a gain and is shown in green.
    EstimatedPLTextField->setStyleSheet(converted < 0 ? QStringLiteral("color: rgb(230, 0, 38);")
                                                      : QStringLiteral("color: rgb(0, 170, 0);"));
}

void ClosendCancelPositionWindowController::UpdateValuesonTimer(bool onTimer)
{
    if (closeorcancelOrder == kClose) {
        refreshClose(onTimer);
    } else if (closeorcancelOrder == kCancel) {
        const OrderPtr order = boundRecord(true);
        enableSend(order != nullptr);
        // A missing order leaves the price as it was and disables send.
        const auto item = order ? itemFor(order->ItemCode) : nullptr;
        if (item)
            CurrentPriceTextField->setText(priceText(isBuy(order->tradingMode) ? item->Ask : item->Bid, item->DecimalPlaces));
    }
}

void ClosendCancelPositionWindowController::deviationCheckboxSelect()
{
    const bool on = DeviationCheckBox->isChecked();
    DeviationTextField->setEnabled(on);
    // Ticking starts the field at "0" and moves focus to it; unticking empties it, so a stale
    // value is never sent.
    DeviationTextField->setText(on ? QStringLiteral("0") : QString());
    if (on)
        DeviationTextField->setFocus();
}

bool ClosendCancelPositionWindowController::DeviationValidation()
{
    // Returns true, meaning stop, only when deviation is ticked but the field is empty; the user
    // is alerted first.
    if (DeviationCheckBox->isChecked() && DeviationTextField->text().isEmpty()) {
        alert(appText(LanguageIds::k1076));
        return true;
    }
    return false;
}

void ClosendCancelPositionWindowController::CloseandCancelButtonClicked()
{
    // Without an orders facade the click does nothing.
    OrdersFacade *manager = orders();
    if (!manager)
        return;
    if (closeorcancelOrder == kClose) {
        if (DeviationValidation())
            return;
        const OrderPtr position = boundRecord(false);
        enableSend(position != nullptr);
        if (!position)
            return;
        OrderInfo info;
        info.itemCode = position->ItemCode;
        // The close is a market order on the opposite side, for the combo's quantity, tied to the
        // position through orderNo.
        info.tradingMode = oppositeSide(position->tradingMode);
        info.accountNo = position->AccountNumber.toInt();
        info.orderType = ::numberOf(OrderTypeId::Market);
        info.quantity = QuantityComboField->currentText();
        info.previousQuantity = position->RemainingQty;
        info.deliveryMode = position->deliveryMode;
        info.timeinForce = position->timeinForce;
        info.orderNo = position->OpenPositionId;
        // A market close sends no prices; price, limit and stop are all empty.
        info.price = info.limitPrice = info.stopPrice = QStringLiteral("");
        info.isCloseNew = true;
        // -1 means no deviation allowed; otherwise the field's text is read as an integer, and
        // text that does not parse reads as 0.
        info.deviation = DeviationCheckBox->isChecked() ? DeviationTextField->text().toInt() : -1;
        manager->closePosition(info, reply());
    } else if (closeorcancelOrder == kCancel) {
        const OrderPtr order = boundRecord(true);
        enableSend(order != nullptr);
        if (!order)
            return;
        OrderInfo info;
        info.itemCode = order->ItemCode;
        info.tradingMode = order->tradingMode;
        info.accountNo = order->AccountNumber.toInt();
        info.orderType = ::numberOf(OrderTypeId::Market);
        // A cancel is sent as an edit of the pending order for its full remaining quantity, with
        // the cancel flags set and take-profit and stop-loss off.
        info.quantity = order->RemainingQty;
        info.deliveryMode = order->deliveryMode;
        info.timeinForce = order->timeinForce;
        info.price = order->OrderPrice;
        info.limitPrice = info.stopPrice = QStringLiteral("0");
        info.TakeProfitEnabled = info.StopLossEnabled = false;
        info.orderNo = order->PendingOrderId;
        info.editorderReqType = 1;
        info.isEWO = true;
        info.isCancelOrder = true;
        manager->editPendingOrder(info, reply());
    }
}

void ClosendCancelPositionWindowController::closeModal()
{
    // The refresh stops before the sheet closes, so clock ticks stop updating the hidden fields.
    refreshing_ = false;
    PositionSheet::closeModal();
}
