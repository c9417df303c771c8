// The order form: which order types, times in force and validities the ticket offers for the
// account (or the eligible accounts) and the instrument, the price fields with their steppers,
// the prices the order manager suggests, and the colours that tell whether a price lies on the
// allowed side of its bound.
#include "ticket/TradeTicketWindowController.h"
#include "support/LanguageIds.h"
#include "AppTexts.h"

#include "model/GroupInstruments.h"
#include "orders/OrderMananger.h"
#include "support/Formatter.h"
#include "ticket/TicketStepper.h"
#include "widgets/CustomComboBox.h"
#include "widgets/DecimalTextField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

constexpr int kMarketBit = 0x01, kTakeProfitBit = 0x02, kStopLossBit = 0x04, kLimitBit = 0x40, kStopBit = 0x80;

bool both(const AccountDetails *account, const ItemDetails *item, int bit)
{
    return account && item && (account->availableOrderTypes & bit) && (item->availableOrderTypes & bit);
}

// The ticket keeps its choices by their names; the boxes show them in the selected language,
// each entry holding its name as its data. GTF, GTC and BTST are codes, the same in every language.
QString shownName(const QString &name)
{
    using T = TradeTicketWindowController;
    static const struct {
        const char *name;
        const char *textId;
    } shown[] = {{T::MARKET_OT, LanguageIds::k30835}, {T::LIMIT_OT, LanguageIds::k30836},
                 {T::STOP_OT, LanguageIds::k30837},   {T::DAY_TIF, LanguageIds::k30841},
                 {T::REGULAR_CONST, LanguageIds::k30838}, {T::INTRADAY_CONST, "30848"}};
    for (const auto &s : shown)
        if (name == QLatin1String(s.name))
            return appText(s.textId);
    return name;
}

void fillNames(QComboBox *box, const QStringList &names)
{
    box->clear();
    for (const QString &name : names)
        box->addItem(shownName(name), name);
}

// The box shows the name when it is among its entries; none otherwise.
void showName(QComboBox *box, const QString &name)
{
    QSignalBlocker block(box);
    box->setCurrentIndex(name.isEmpty() ? -1 : box->findData(name));
}

double numberOf(const QString &text)
{
    return text.toDouble(); // "" and anything that is not a number count as 0
}

} // namespace

// ---- Order types -------------------------------------------------------------------------------

void TradeTicketWindowController::LoadOrderType()
{
    orderTypeArray.clear();
    const struct {
        const char *name;
        int bit;
    } types[] = {{MARKET_OT, kMarketBit}, {LIMIT_OT, kLimitBit}, {STOP_OT, kStopBit}};
    const QList<AccountDetailsPtr> eligible = toggleMultiTrade ? getAccountCollection() : QList<AccountDetailsPtr>();
    for (const auto &type : types) {
        bool offered = false;
        if (!toggleMultiTrade)
            offered = both(accountDetails.get(), itemDetails.get(), type.bit);
        else
            for (const AccountDetailsPtr &a : eligible)
                offered = offered || both(a.get(), itemDetails.get(), type.bit);
        if (offered)
            orderTypeArray.append(QString::fromLatin1(type.name));
    }
    {
        QSignalBlocker block(OrderTypeComboBox);
        fillNames(OrderTypeComboBox, orderTypeArray);
    }
    SetOrderType(orderTypeArray.value(0));
    SetFieldsforAvailableOrderTypes();
    checkDeviationisAvailable(OrderTypeComboBox->currentData().toString());
}

void TradeTicketWindowController::SetOrderType(const QString &name)
{
    showName(OrderTypeComboBox, name);
    LoadTimeinForce();
    if (name == QLatin1String(MARKET_OT))
        orderType = 1;
    else if (name == QLatin1String(LIMIT_OT))
        orderType = 2;
    else if (name == QLatin1String(STOP_OT))
        orderType = 3;
    else
        orderType = 0;
    EnableAdvancedControls();
    checkandloadOrderTypesforMultiAccount(name);
    checkDeviationisAvailable(name);
}

// ---- Time in force and validity --------------------------------------------------------------------

void TradeTicketWindowController::LoadTimeinForce()
{
    {
        QSignalBlocker block(TimeinforceComboBox);
        fillNames(TimeinforceComboBox, {QString::fromLatin1(DAY_TIF), QString::fromLatin1(GTF_TIF),
                                        QString::fromLatin1(GTC_TIF)});
    }
    SetTimeinForce(QString::fromLatin1(DAY_TIF));
}

void TradeTicketWindowController::SetTimeinForce(const QString &name)
{
    if (name == QLatin1String(DAY_TIF))
        timeinForce = 5;
    else if (name == QLatin1String(GTF_TIF))
        timeinForce = 2;
    else if (name == QLatin1String(GTC_TIF))
        timeinForce = 1;
    else
        return;
    showName(TimeinforceComboBox, name);
}

void TradeTicketWindowController::LoadValidity()
{
    const std::shared_ptr<GroupInstruments> settings = groupInstrument();
    offeredValidities.clear();
    if (settings) {
        if (settings->InitialMargin != 0)
            offeredValidities.append(QString::fromLatin1(REGULAR_CONST));
        if (settings->IntradayOrderMargin != 0)
            offeredValidities.append(QString::fromLatin1(INTRADAY_CONST));
        if (settings->BTSTOrderMargin != 0)
            offeredValidities.append(QString::fromLatin1(BTST_CONST));
    }
    {
        QSignalBlocker block(ValidityComboBox);
        fillNames(ValidityComboBox, offeredValidities);
    }
    // Only an offered validity is ever chosen: one the account has no margin for would send an
    // order with a margin of 0. With none offered, placing is refused (parametersMissing).
    if (offeredValidities.isEmpty()) {
        deliveryMode = 0;
        showName(ValidityComboBox, QString());
        return;
    }
    SetValidity(offeredValidities.first());
}

void TradeTicketWindowController::SetValidity(const QString &name)
{
    if (name == QLatin1String(REGULAR_CONST))
        deliveryMode = 1;
    else if (name == QLatin1String(INTRADAY_CONST))
        deliveryMode = 2;
    else if (name == QLatin1String(BTST_CONST))
        deliveryMode = 3;
    else
        return;
    showName(ValidityComboBox, name);
}

// ---- Enabling --------------------------------------------------------------------------------------

void TradeTicketWindowController::EnableAdvancedControls()
{
    if (orderType == 1) {
        SetEnableAdvancedControls(false);
        updatePriceinTextField();
    } else if (orderType == 2 || orderType == 3) {
        SetEnableAdvancedControls(true);
        updatePriceinTextField();
    } else {
        SetEnableAdvancedControls(false);
    }
}

void TradeTicketWindowController::SetEnableAdvancedControls(bool enabled)
{
    // In instant mode the whole form stays disabled.
    const bool on = enabled && selectedMode() == kOrderMode;
    PriceTextField->setEnabled(on);
    PriceStepper->setEnabled(on);
    TimeinforceComboBox->setEnabled(on);
}

void TradeTicketWindowController::EnableTakeProfitControl(bool enabled)
{
    TakeProfitStepper->setEnabled(enabled);
    TakeProfitPriceTextField->setEnabled(enabled);
}

void TradeTicketWindowController::EnableStopLossControl(bool enabled)
{
    StopLossPriceTextField->setEnabled(enabled);
    StopLossStepper->setEnabled(enabled);
}

void TradeTicketWindowController::SetFieldsforAvailableOrderTypes()
{
    const bool multi = toggleMultiTrade;
    const bool takeProfit = multi || both(accountDetails.get(), itemDetails.get(), kTakeProfitBit);
    const bool stopLoss = multi || both(accountDetails.get(), itemDetails.get(), kStopLossBit);
    for (QWidget *w : {static_cast<QWidget *>(TakeProfitCheckBox), static_cast<QWidget *>(TakeProfitStepper),
                       static_cast<QWidget *>(TakeProfitPriceTextField), static_cast<QWidget *>(takeprofitpricesuggestionLabel)})
        w->setVisible(takeProfit);
    for (QWidget *w : {static_cast<QWidget *>(StopLossCheckBox), static_cast<QWidget *>(StopLossStepper),
                       static_cast<QWidget *>(StopLossPriceTextField), static_cast<QWidget *>(stoplosspricesuggestionLabel)})
        w->setVisible(stopLoss);
    if (!takeProfit) {
        TakeProfitCheckBox->setChecked(false);
        EnableTakeProfitControl(false);
        TakeProfitPriceTextField->clear();
    }
    if (!stopLoss) {
        StopLossCheckBox->setChecked(false);
        EnableStopLossControl(false);
        StopLossPriceTextField->clear();
    }
}

// ---- Take profit and stop loss -----------------------------------------------------------------------

void TradeTicketWindowController::takeProfitCheckboxSelect()
{
    const bool on = TakeProfitCheckBox->isChecked();
    EnableTakeProfitControl(on);
    if (on && orders() && accountDetails)
        TakeProfitPriceTextField->setText(orders()->UpdateTakeProfitandStopLoss(
            1 - GetTradingMode(), itemCode, true, accountDetails->AccountId, orderType, PriceTextField->text(), false));
    else if (!on)
        TakeProfitPriceTextField->clear();
    SetStepperValues();
    checkandloadOrderTypesforMultiAccount(OrderTypeComboBox->currentData().toString());
}

void TradeTicketWindowController::stopLossCheckboxSelect()
{
    const bool on = StopLossCheckBox->isChecked();
    EnableStopLossControl(on);
    if (on && orders() && accountDetails)
        StopLossPriceTextField->setText(orders()->UpdateTakeProfitandStopLoss(
            1 - GetTradingMode(), itemCode, false, accountDetails->AccountId, orderType, PriceTextField->text(), false));
    else if (!on)
        StopLossPriceTextField->clear();
    SetStepperValues();
    checkandloadOrderTypesforMultiAccount(OrderTypeComboBox->currentData().toString());
}

int TradeTicketWindowController::GetTradingMode() const
{
    return BuyCheckBox->isChecked() ? 0 : 1;
}

// ---- Prices and steppers -------------------------------------------------------------------------------

void TradeTicketWindowController::SetStepperValues()
{
    const double tick = itemDetails ? itemDetails->TickSize : 0;
    const std::pair<TicketStepper *, QLineEdit *> pairs[] = {{PriceStepper, PriceTextField},
                                                             {TakeProfitStepper, TakeProfitPriceTextField},
                                                             {StopLossStepper, StopLossPriceTextField}};
    for (const auto &[stepper, field] : pairs) {
        stepper->setIncrement(tick > 0 ? tick : 1);
        stepper->setValue(numberOf(field->text()));
    }
}

void TradeTicketWindowController::updatePriceinTextField()
{
    OrderMananger *manager = orders();
    const int32_t account = accountDetails ? accountDetails->AccountId : 0;
    if (manager && selectedMode() == kOrderMode)
        PriceTextField->setText(manager->OrderTypeChange(orderType, GetTradingMode(), itemCode, account, false));
    if (manager && TakeProfitCheckBox->isChecked())
        TakeProfitPriceTextField->setText(manager->UpdateTakeProfitandStopLoss(
            1 - GetTradingMode(), itemCode, true, account, orderType, PriceTextField->text(), false));
    if (manager && StopLossCheckBox->isChecked())
        StopLossPriceTextField->setText(manager->UpdateTakeProfitandStopLoss(
            1 - GetTradingMode(), itemCode, false, account, orderType, PriceTextField->text(), false));
    SetStepperValues();
}

namespace {
void stepInto(QWidget *window, TicketStepper *stepper, QLineEdit *field, int decimals)
{
    // Whatever is being typed is finished first; then the stepped value replaces it.
    if (QWidget *focus = window->focusWidget())
        focus->clearFocus();
    field->setText(Formatter::formatDecimal(stepper->value(), decimals));
}
} // namespace

void TradeTicketWindowController::priceStepperButtonPressed()
{
    stepInto(this, PriceStepper, PriceTextField, decimals());
}

void TradeTicketWindowController::takeProfitStepperButtonPressed()
{
    stepInto(this, TakeProfitStepper, TakeProfitPriceTextField, decimals());
}

void TradeTicketWindowController::stopLossStepperButtonPressed()
{
    stepInto(this, StopLossStepper, StopLossPriceTextField, decimals());
}

// ---- Hints and colours ---------------------------------------------------------------------------------

void TradeTicketWindowController::SetTextFieldColor(bool red, QLineEdit *field)
{
    const float level = 180.0f / 255.0f;
    QPalette p = field->palette();
    p.setColor(QPalette::Base, red ? QColor::fromRgbF(level, 0, 0, 1) : QColor::fromRgbF(0, level, 0, 1));
    field->setPalette(p);
    field->setProperty("fieldColor", red ? QStringLiteral("red") : QStringLiteral("green"));
}

namespace {
void clearFieldColor(QLineEdit *field)
{
    field->setPalette(QPalette());
    field->setProperty("fieldColor", QString());
}
} // namespace

void TradeTicketWindowController::updatePriceTextFieldColor()
{
    OrderMananger *manager = orders();
    if (!manager)
        return;
    const int32_t account = accountDetails ? accountDetails->AccountId : 0;
    const int side = GetTradingMode();
    const bool buy = side == 0;
    const double bound = numberOf(manager->OrderTypeChange(orderType, side, itemCode, account, false));
    contigentpricesuggestionLabel->setText(manager->OrderTypeChange(orderType, side, itemCode, account, true));
    const double price = numberOf(PriceTextField->text());
    if (orderType == 1)
        clearFieldColor(PriceTextField);
    else if (orderType == 2)
        SetTextFieldColor(buy ? price > bound : price < bound, PriceTextField);
    else if (orderType == 3)
        SetTextFieldColor(buy ? price < bound : price > bound, PriceTextField);

    const struct {
        QCheckBox *box;
        QLineEdit *field;
        QLabel *hint;
        bool takeProfit;
    } brackets[] = {{TakeProfitCheckBox, TakeProfitPriceTextField, takeprofitpricesuggestionLabel, true},
                    {StopLossCheckBox, StopLossPriceTextField, stoplosspricesuggestionLabel, false}};
    for (const auto &b : brackets) {
        if (!b.box->isChecked()) {
            clearFieldColor(b.field);
            b.hint->clear();
            continue;
        }
        const QString price = PriceTextField->text();
        const double limit = numberOf(
            manager->UpdateTakeProfitandStopLoss(1 - side, itemCode, b.takeProfit, account, orderType, price, false));
        b.hint->setText(
            manager->UpdateTakeProfitandStopLoss(1 - side, itemCode, b.takeProfit, account, orderType, price, true));
        const double f = numberOf(b.field->text());
        const bool red = b.takeProfit ? (buy ? f < limit : f > limit) : (buy ? f > limit : f < limit);
        SetTextFieldColor(red, b.field);
    }
}

bool TradeTicketWindowController::checkMarketOrderisAvailable() const
{
    return both(accountDetails.get(), itemDetails.get(), kMarketBit);
}
