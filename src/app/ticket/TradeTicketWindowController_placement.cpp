// Placing orders from the ticket: the Buy and Sell buttons in instant mode, the place-order
// button in order mode, for one account or for the ticked accounts; the checks each way runs
// first, the confirmation sheet and its suppression, and the answers of the order manager.
#include "ticket/TradeTicketWindowController.h"

#include "AppTexts.h"
#include "orders/OrderMananger.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/Decimal.h"
#include "support/LanguageIds.h"
#include "widgets/CustomComboBox.h"
#include "widgets/CustomTextField.h"
#include "widgets/DecimalTextField.h"
#include "widgets/PlainMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>

namespace {
QString decimalText(double value)
{
    return Decimal::fromDouble(value).toString();
}
} // namespace

std::function<void(const QString &, const std::shared_ptr<Order> &)> TradeTicketWindowController::reply()
{
    QPointer<TradeTicketWindowController> self(this);
    return [self](const QString &message, const std::shared_ptr<Order> &) {
        if (self)
            self->ShowStatusMessage(message);
    };
}

void TradeTicketWindowController::ShowStatusMessage(const QString &message)
{
    if (message.isEmpty() || message == QLatin1String(OrderMananger::kAbortModal))
        return;
    alert(message);
}

bool TradeTicketWindowController::parametersMissing()
{
    if (deliveryMode == 0) {
        alert(text(LanguageIds::k30127));
        return true;
    }
    if (!toggleMultiTrade && quantityStepMissing) {
        alert(text(LanguageIds::k1037));
        return true;
    }
    return false;
}

OrderInfo TradeTicketWindowController::CreateOrderInfoforTradeMode(int side, int32_t accountId,
                                                                   const QString &quantity) const
{
    OrderInfo info;
    info.itemCode = itemCode;
    info.tradingMode = side;
    info.accountNo = accountId;
    info.orderType = orderType;
    info.quantity = quantity;
    info.deliveryMode = deliveryMode;
    info.timeinForce = timeinForce;
    info.price = PriceTextField->text();
    info.limitPrice = TakeProfitPriceTextField->text();
    info.stopPrice = StopLossPriceTextField->text();
    info.TakeProfitEnabled = TakeProfitCheckBox->isChecked();
    info.StopLossEnabled = StopLossCheckBox->isChecked();
    info.deviation = DeviationCheckBox->isChecked() ? DeviationTextField->text().toInt() : -1;
    return info;
}

void TradeTicketWindowController::placeOrderButtonClicked()
{
    if (DeviationValidation() || parametersMissing())
        return;
    OrderMananger *manager = orders();
    if (!manager)
        return;
    QString quantity;
    const int side = GetTradingMode();
    if (!toggleMultiTrade) {
        const int32_t account = accountDetails ? accountDetails->AccountId : 0;
        if (!manager->ValidationsBeforeOrderPlacing(CreateOrderInfoforTradeMode(side, account, QuantityComboBox->currentText()),
                                                    reply()))
            return;
        quantity = QuantityComboBox->currentText();
    } else {
        if (CheckMultiTradeValidation())
            return;
        quantity = validateTickedAccounts(side);
        if (quantity.isNull())
            return;
    }
    if (orderType == 1 && !AppDelegate::shared().dontshowOrderConfirmation)
        orderConfirmation(side, itemCode, itemDetails ? itemDetails->ContractSize : 0, quantity);
    else
        sendPlaceorderObjects();
}

void TradeTicketWindowController::buyButtonClicked()
{
    sideButtonClicked(0);
}

void TradeTicketWindowController::sellButtonClicked()
{
    sideButtonClicked(1);
}

// Side 0 buys, 1 sells: order mode only picks the side of the form, instant mode trades at once.
void TradeTicketWindowController::sideButtonClicked(int side)
{
    const int mode = selectedMode();
    if (mode == kOrderMode) {
        BuyCheckBox->setChecked(side == 0);
        SellCheckBox->setChecked(side == 1);
        updatePriceinTextField();
        PlaceOrderButton->setProperty("image", side == 0 ? QStringLiteral("buy_button_img.png")
                                                         : QStringLiteral("sell_button_img.png"));
    } else if (mode == kInstantMode) {
        instantOrder(side);
    }
}

QString TradeTicketWindowController::validateTickedAccounts(int side)
{
    OrderMananger *manager = orders();
    if (!manager)
        return {};
    double total = 0;
    for (const MultiTradePtr &row : std::as_const(checkPoints)) {
        total += row->quantity;
        const OrderInfo info =
            CreateOrderInfoforTradeMode(side, row->accountDet->AccountId, QString::asprintf("%f", row->quantity));
        if (!manager->ValidationsBeforeOrderPlacing(info, reply()))
            return {};
    }
    return decimalText(total);
}

void TradeTicketWindowController::instantOrder(int side)
{
    // Instant mode asks before every order; the order rules run when the order is sent.
    QString quantity;
    if (!toggleMultiTrade) {
        if (!checkMarketOrderisAvailable()) {
            alert(text(LanguageIds::k1080));
            return;
        }
        if (parametersMissing())
            return;
        quantity = QuantityComboBox->currentText();
    } else {
        if (CheckMultiTradeValidation() || parametersMissing())
            return;
        quantity = validateTickedAccounts(side);
        if (quantity.isNull())
            return;
    }
    BuyCheckBox->setChecked(side == 0);
    if (AppDelegate::shared().dontshowOrderConfirmation)
        sendPlaceorderObjects();
    else
        orderConfirmation(GetTradingMode(), itemCode, itemDetails ? itemDetails->ContractSize : 0, quantity);
}

void TradeTicketWindowController::orderConfirmation(int side, const QString &code, double contractSize,
                                                    const QString &quantity)
{
    const QString sideText = text(side == 0 ? LanguageIds::k0009 : LanguageIds::k0010);
    // The order's contract value in whole units, in double precision like the ticket's own
    // contract value: single precision is already off by units for large lots.
    const double value = quantity.toDouble() * contractSize;
    QString info = QStringLiteral("%1 %2 (%3) %4 @ %5\n\n")
                       .arg(sideText, quantity, QString::asprintf("%.0f", value), code, text(LanguageIds::k0068));
    if (TakeProfitCheckBox->isChecked())
        info += QStringLiteral("%1 @ %2\n\n").arg(text(LanguageIds::k0233), TakeProfitPriceTextField->text());
    if (StopLossCheckBox->isChecked())
        info += QStringLiteral("%1 @ %2\n\n").arg(text(LanguageIds::k0234), StopLossPriceTextField->text());

    if (currentSheet && currentSheet->isVisible())
        currentSheet->done(0);
    auto *sheet = new PlainMessageBox(QMessageBox::Information, text(LanguageIds::k2139), info.trimmed(), this);
    sheet->setWindowTitle(text(LanguageIds::k10980));
    sheet->setObjectName(QStringLiteral("orderConfirmation"));
    QPushButton *send = sheet->addButton(text(LanguageIds::k0124), QMessageBox::AcceptRole);
    QPushButton *cancel = sheet->addButton(text(LanguageIds::k0060), QMessageBox::RejectRole);
    sheet->setDefaultButton(send);   // Enter sends
    sheet->setEscapeButton(cancel);  // Escape does not
    auto *suppress = new QCheckBox(text(LanguageIds::k30827));
    sheet->setCheckBox(suppress);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QMessageBox::finished, this, [this, sheet, send] {
        if (currentSheet == sheet)
            currentSheet = nullptr; // an alert the send raises may take its place
        handleResult(sheet, sheet->clickedButton() == send ? 1 : 0);
    });
    currentSheet = sheet;
    sheet->open();
}

void TradeTicketWindowController::handleResult(QMessageBox *alert, int result)
{
    if (result != 1)
        return;
    if (alert && alert->checkBox() && alert->checkBox()->isChecked())
        AppDelegate::shared().dontshowOrderConfirmation = true;
    sendPlaceorderObjects();
}

void TradeTicketWindowController::sendPlaceorderObjects()
{
    OrderMananger *manager = orders();
    if (!manager)
        return;
    if (!toggleMultiTrade) {
        const int32_t account = accountDetails ? accountDetails->AccountId : 0;
        manager->PlaceOrder(CreateOrderInfoforTradeMode(GetTradingMode(), account, QuantityComboBox->currentText()),
                            reply());
        return;
    }
    OrderInfo info;
    info.itemCode = itemCode;
    info.tradingMode = GetTradingMode();
    info.orderType = orderType;
    info.deliveryMode = deliveryMode;
    info.timeinForce = timeinForce;
    info.price = PriceTextField->text();
    info.limitPrice = TakeProfitPriceTextField->text();
    info.stopPrice = StopLossPriceTextField->text();
    info.TakeProfitEnabled = TakeProfitCheckBox->isChecked();
    info.StopLossEnabled = StopLossCheckBox->isChecked();
    info.deviation = DeviationCheckBox->isChecked() ? DeviationTextField->text().toInt() : -1;
    info.orderDetails = GenerateMultiTradeOrderDetails();
    manager->CreateNewBulkOrderMessage(info, reply());
}

// ---- Allowed price deviation ---------------------------------------------------------------------

void TradeTicketWindowController::checkDeviationisAvailable(const QString &orderTypeName)
{
    const bool offered = orderTypeName == QLatin1String(MARKET_OT)
        && (toggleMultiTrade || (accountDetails && (accountDetails->accountSettings & 0x2)));
    DeviationCheckBox->setVisible(offered);
    DeviationTextField->setVisible(offered);
    if (!offered) {
        DeviationCheckBox->setChecked(false);
        DeviationTextField->setEnabled(false);
        DeviationTextField->clear();
    }
}

void TradeTicketWindowController::setEnableDeviationControl(bool enabled)
{
    DeviationTextField->setEnabled(enabled);
}

void TradeTicketWindowController::deviationCheckboxSelect()
{
    const bool on = DeviationCheckBox->isChecked();
    DeviationTextField->setEnabled(on);
    DeviationTextField->setText(on ? QStringLiteral("0") : QString());
    checkandloadOrderTypesforMultiAccount(OrderTypeComboBox->currentData().toString());
}

bool TradeTicketWindowController::DeviationValidation()
{
    if (DeviationCheckBox->isChecked() && DeviationTextField->text().isEmpty()) {
        alert(text(LanguageIds::k1076));
        return true;
    }
    return false;
}

// ---- Reactions of the boxes and fields --------------------------------------------------------------

void TradeTicketWindowController::comboBoxSelectionIsChanging(QComboBox *box, const QString &item)
{
    if (box == AccountComboBox) {
        AccountSelectionIsChanging(item);
        LoadOrderType();
        LoadValidity();
        loadAvailableOrderControls();
    } else if (box == SymbolComboBox) {
        SymbolSelectionIsChanging(item);
        updatePriceinTextField();
        LoadOrderType();
        LoadValidity();
        calculateContarctValueforQuantity(quantityNumber());
    } else if (box == QuantityComboBox) {
        const std::optional<Decimal> value = Decimal::parse(item);
        QuantityComboBox->setEditText(value ? value->toString() : QStringLiteral("0"));
        calculateContarctValueforQuantity(quantityNumber());
    } else if (box == OrderTypeComboBox) {
        // These boxes show their names in the selected language; each entry holds the name.
        SetOrderType(box->itemData(box->findText(item)).toString());
        SetStepperValues();
    } else if (box == ValidityComboBox) {
        SetValidity(box->itemData(box->findText(item)).toString());
    } else if (box == TimeinforceComboBox) {
        SetTimeinForce(box->itemData(box->findText(item)).toString());
    }
}

void TradeTicketWindowController::controlTextDidChange(QLineEdit *field)
{
    if (field == QuantityComboBox->lineEdit())
        calculateContarctValueforQuantity(quantityNumber());
    else
        SetStepperValues();
}
