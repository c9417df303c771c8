/*
 * Builds and drives the sheet that edits either an open position's take profit and stop loss or a
 * pending order's price, quantity and brackets. The constructor lays the controls out in a grid
 * and wires their signals. setValue binds a record id, and UpdateValuesinWindow loads that record
 * once, filling the quantity list, the prices and the steppers while loading_ holds back quantity
 * refreshes. Checking a take profit or stop loss box asks the order manager for a price based on
 * the record as loaded, and the text fields and steppers keep each other in step.
 * ModifyButtonClicked looks the record up again and sends either a bracket edit for a position or
 * a pending-order edit.
 */
#include "sheets/ModifyPositionWindowController.h"

#include "AppTexts.h"
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "model/OrderEnums.h"
#include "model/OrderInfo.h"
#include "support/LanguageIds.h"
#include "widgets/TicketStepper.h"
#include "widgets/CustomComboBox.h"
#include "widgets/DecimalTextField.h"
#include "widgets/BidiText.h"
#include "widgets/ObjectNames.h"
#include "widgets/OrderTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Masks tested against the AND of the account's and the item's availableOrderTypes: the take
// profit controls show only when 0x02 is set in both, and the stop loss controls only when 0x04
// is.
constexpr int32_t kTakeProfitBit = 0x02;
constexpr int32_t kStopLossBit = 0x04;

// Right-aligned label for the value column. Its object name is how the control is found by name,
// and the minimum width keeps every value the same width.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(150);
    return label;
}

// Returns the same pointer it was given, so a control can be created and named inside the member
// initializer list.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Every control is created with the sheet as its parent, so Qt deletes it along with the sheet.
// The initializers follow the order in which the members are declared.
ModifyPositionWindowController::ModifyPositionWindowController(QWidget *parent)
    : PositionSheet(parent), EditOrderBox(named(new QGroupBox(this), "EditOrderBox")),
      AccountTextField(valueLabel("AccountTextField", this)), SymbolTextField(valueLabel("SymbolTextField", this)),
      SymbolDescriptionTextField(valueLabel("SymbolDescriptionTextField", this)),
      QuantityComboField(named(new CustomComboBox(this), "QuantityComboField")),
      QuantityDescriptionTextField(valueLabel("QuantityDescriptionTextField", this)),
      orderTypeTextField(valueLabel("orderTypeTextField", this)),
      OrderPriceTextField(named(new DecimalTextField(this), "OrderPriceTextField")),
      StopLossTextField(named(new DecimalTextField(this), "StopLossTextField")),
      TakeProfitTextField(named(new DecimalTextField(this), "TakeProfitTextField")),
      stopLossCheckBox(named(new QCheckBox(this), "stopLossCheckBox")),
      takeProfitCheckBox(named(new QCheckBox(this), "takeProfitCheckBox")),
      stopLossStepper(named(new TicketStepper(this), "stopLossStepper")),
      takeProfitStepper(named(new TicketStepper(this), "takeProfitStepper")),
      ModifyButton(named(new QPushButton(this), "ModifyButton")), notNowButton(named(new QPushButton(this), "notNowButton")),
      priceTitleTextField(new QLabel(this))
{
    setObjectName(QStringLiteral("modifyPositionSheet"));
    // priceTitleTextField is the only control that is not named inside the initializer list.
    nameObjects({{priceTitleTextField, "priceTitleTextField"}});
    for (QLineEdit *field : {static_cast<QLineEdit *>(OrderPriceTextField), static_cast<QLineEdit *>(StopLossTextField),
                             static_cast<QLineEdit *>(TakeProfitTextField)}) {
        field->setAlignment(Qt::AlignRight);
        field->setMinimumWidth(150);
    }
    QuantityComboField->lineEdit()->setAlignment(Qt::AlignRight);
    QuantityComboField->setMinimumWidth(150);

    auto *grid = new QGridLayout(EditOrderBox);
    grid->setHorizontalSpacing(16);
    // Each caption keeps its text id in a "tag" property, so updateLanguageStrings can set its
    // text again after a language change without a member for each caption.
    const auto caption = [&](qint64 tag) {
        auto *label = new QLabel(EditOrderBox);
        label->setProperty("tag", tag);
        captions_.append(label);
        return label;
    };
    // row only advances after the value column is placed, so a caption and its value share a row.
    // Description lines span both columns, and the bracket rows put their stepper in column 2.
    int row = 0;
    grid->addWidget(caption(12), row, 0);
    grid->addWidget(AccountTextField, row++, 1);
    grid->addWidget(caption(11), row, 0);
    grid->addWidget(SymbolTextField, row++, 1);
    grid->addWidget(SymbolDescriptionTextField, row++, 0, 1, 2);
    grid->addWidget(caption(27), row, 0);
    grid->addWidget(QuantityComboField, row++, 1);
    grid->addWidget(QuantityDescriptionTextField, row++, 0, 1, 2);
    grid->addWidget(caption(28), row, 0);
    grid->addWidget(orderTypeTextField, row++, 1);
    grid->addWidget(priceTitleTextField, row, 0);
    grid->addWidget(OrderPriceTextField, row++, 1);
    grid->addWidget(takeProfitCheckBox, row, 0);
    grid->addWidget(TakeProfitTextField, row, 1);
    grid->addWidget(takeProfitStepper, row++, 2);
    grid->addWidget(stopLossCheckBox, row, 0);
    grid->addWidget(StopLossTextField, row, 1);
    grid->addWidget(stopLossStepper, row++, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(notNowButton);
    buttons->addWidget(ModifyButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(EditOrderBox);
    layout->addWidget(notice_);
    layout->addLayout(buttons);
    // With a fixed size constraint the sheet always takes the size its layout asks for, and it
    // grows or shrinks as rows are hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Enter sends the edit. notNowButton does not take over as the default button when it gets
    // focus.
    ModifyButton->setDefault(true);
    notNowButton->setAutoDefault(false);
    setTabOrder(QuantityComboField, OrderPriceTextField);
    setTabOrder(OrderPriceTextField, takeProfitCheckBox);
    setTabOrder(takeProfitCheckBox, TakeProfitTextField);
    setTabOrder(TakeProfitTextField, stopLossCheckBox);
    setTabOrder(stopLossCheckBox, StopLossTextField);
    setTabOrder(StopLossTextField, ModifyButton);
    setTabOrder(ModifyButton, notNowButton);

    connect(ModifyButton, &QPushButton::clicked, this, &ModifyPositionWindowController::ModifyButtonClicked);
    connect(notNowButton, &QPushButton::clicked, this, &ModifyPositionWindowController::closeModal);
    connect(takeProfitCheckBox, &QCheckBox::clicked, this, &ModifyPositionWindowController::takeProfitCheckboxSelect);
    connect(stopLossCheckBox, &QCheckBox::clicked, this, &ModifyPositionWindowController::stopLossCheckboxSelect);
    // textEdited fires only when the user types. Text set by the stepper lambdas below therefore
    // does not call SetStepperValues again, which avoids a loop.
    connect(TakeProfitTextField, &QLineEdit::textEdited, this, &ModifyPositionWindowController::SetStepperValues);
    connect(StopLossTextField, &QLineEdit::textEdited, this, &ModifyPositionWindowController::SetStepperValues);
    connect(takeProfitStepper, &TicketStepper::stepped, this,
            [this] { TakeProfitTextField->setText(priceText(takeProfitStepper->value(), decimals_)); });
    connect(stopLossStepper, &TicketStepper::stepped, this,
            [this] { StopLossTextField->setText(priceText(stopLossStepper->value(), decimals_)); });
    // clear() and setEditText() inside fillQuantities also emit editTextChanged; loading_ keeps
    // those calls from refreshing the description halfway through a load.
    connect(QuantityComboField, &QComboBox::editTextChanged, this, [this] {
        if (!loading_)
            UpdateValueFields();
    });
    // Picking a list item rewrites the edit text in shortest form, then refreshes the quantity
    // description for the new value.
    connect(QuantityComboField, &QComboBox::textActivated, this, [this](const QString &picked) {
        QuantityComboField->setEditText(shortestText(numberOf(picked)));
        UpdateValueFields();
    });
    updateLanguageStrings();
}

// The key argument is ignored. If no record has this id, the bound account becomes empty, and
// UpdateValuesinWindow then disables the Modify button.
void ModifyPositionWindowController::setValue(const QString &recordId, const QString &)
{
    boundId_ = recordId;
    const OrderPtr record = editOrder == kPending ? findPendingOrder(recordId) : findPosition(recordId);
    boundAccount_ = record ? record->AccountNumber : QString();
    UpdateValuesinWindow();
}

void ModifyPositionWindowController::windowDidAppear()
{
    updateLanguageStrings();
    applySheetTheme({AccountTextField, SymbolTextField, SymbolDescriptionTextField, QuantityDescriptionTextField,
                     OrderPriceTextField, orderTypeTextField, StopLossTextField, TakeProfitTextField});
}

void ModifyPositionWindowController::updateLanguageStrings()
{
    // The tag is stored as a qint64 and read back with toLongLong, so each caption gets the text
    // for the id it was created with.
    for (QLabel *label : std::as_const(captions_))
        label->setText(appTextForTag(label->property("tag").toLongLong()));
    stopLossCheckBox->setText(appText(LanguageIds::k0234));
    takeProfitCheckBox->setText(appText(LanguageIds::k0233));
    priceTitleTextField->setText(appText(LanguageIds::k0232));
    notNowButton->setText(appText(LanguageIds::k0249));
}

// The check box, field and stepper change state together. Turning them off does not clear the
// field; callers clear it themselves.
void ModifyPositionWindowController::EnableTakeProfitControl(bool on)
{
    takeProfitCheckBox->setChecked(on);
    TakeProfitTextField->setEnabled(on);
    takeProfitStepper->setEnabled(on);
}

void ModifyPositionWindowController::EnableStopLossControl(bool on)
{
    stopLossCheckBox->setChecked(on);
    StopLossTextField->setEnabled(on);
    stopLossStepper->setEnabled(on);
}

// The list offers each whole quantity from 1 up to the truncated remainder, while the edit text
// shows the exact remainder. For example, a remainder of 3.5 lists 1, 2 and 3 and shows 3.5; a
// remainder below 1 leaves the list empty. The description reads "quantity x contract size =
// product", for example "2 x 100.00 = 200.00". contractSize_ is stored for UpdateValueFields.
void ModifyPositionWindowController::fillQuantities(const Order &record, double contractSize)
{
    const double remaining = numberOf(record.RemainingQty);
    QuantityComboField->clear();
    for (double q = 1; q <= std::trunc(remaining); ++q)
        QuantityComboField->addItem(QString::asprintf("%.0f", q));
    QuantityComboField->setEditText(shortestText(remaining));
    contractSize_ = contractSize;
    const QString quantity = QuantityComboField->currentText();
    QuantityDescriptionTextField->setText(leftToRightRun(
        QString::asprintf("%s x %.2f = %.2f", qPrintable(quantity), contractSize, numberOf(quantity) * contractSize)));
}

// The order price is always filled. A take profit or stop loss is filled only when the record has
// that price, so an absent price leaves the control as UpdateValuesinWindow reset it: off and
// empty.
void ModifyPositionWindowController::fillBracket(const Order &record, int32_t decimals)
{
    OrderPriceTextField->setText(priceText(numberOf(record.OrderPrice), decimals));
    // A price that is present switches its control on, whatever its value.
    if (!record.LimitPrice.isNull()) {
        EnableTakeProfitControl(true);
        TakeProfitTextField->setText(priceText(numberOf(record.LimitPrice), decimals));
    }
    if (!record.StopPrice.isNull()) {
        EnableStopLossControl(true);
        StopLossTextField->setText(priceText(numberOf(record.StopPrice), decimals));
    }
}

// Resets the bracket controls and the quantity before the lookup, so nothing from an earlier
// record survives when the new one lacks a price or is missing. The order price can only be edited
// for a pending order.
void ModifyPositionWindowController::UpdateValuesinWindow()
{
    if (editOrder != kPosition && editOrder != kPending)
        return;
    loading_ = true;
    EnableStopLossControl(false);
    EnableTakeProfitControl(false);
    QuantityComboField->setEnabled(false);
    StopLossTextField->clear();
    TakeProfitTextField->clear();
    const bool pending = editOrder == kPending;
    OrderPriceTextField->setReadOnly(!pending);
    loaded_ = boundRecord(pending);
    ModifyButton->setEnabled(loaded_ != nullptr);
    QString typeText;
    if (!pending)
        typeText = appText(LanguageIds::k0282);
    else if (loaded_ && numberIs(loaded_->orderType, OrderTypeId::Market))
        typeText = appText(LanguageIds::k0820);
    else if (loaded_ && numberIs(loaded_->orderType, OrderTypeId::Limit))
        typeText = appText(LanguageIds::k0254);
    else if (loaded_ && numberIs(loaded_->orderType, OrderTypeId::Stop))
        typeText = appText(LanguageIds::k0255);
    // The title is shown even when no record was found. For a pending order of an unrecognised
    // type, typeText stays empty, giving " #<id>".
    const QString title = QStringLiteral("%1 #%2").arg(typeText, boundId_);
    EditOrderBox->setTitle(title);
    setWindowTitle(title);
    ModifyButton->setText(title);
    if (!loaded_) {
        loading_ = false;
        return;
    }
    const Order &record = *loaded_;
    const auto item = itemFor(record.ItemCode);
    // If the item is unknown, the sheet falls back to 2 decimals, a tick of 1 and a contract size
    // of 0, which makes every quantity description end in "= 0.00".
    decimals_ = item ? item->DecimalPlaces : 2;
    AccountTextField->setText(record.AccountNumber);
    SymbolTextField->setText(record.ItemCode);
    SymbolDescriptionTextField->setText(item ? item->Name : QString());
    fillQuantities(record, item ? item->ContractSize : 0);
    // A type the helper does not name leaves the field as it was.
    if (const QString type = OrderTexts::orderType(record.orderType); !type.isEmpty())
        orderTypeTextField->setText(type);
    // Only a pending order of its own, not the take profit or stop loss of a position, may
    // change its quantity.
    if (pending)
        QuantityComboField->setEnabled(record.RefPositionIdOfBracket.isEmpty());
    fillBracket(record, decimals_);
    takeProfitStepper->setIncrement(item ? item->TickSize : 1);
    stopLossStepper->setIncrement(item ? item->TickSize : 1);
    // Puts the loaded prices into the steppers, so the first step starts from the record's values
    // and not from the steppers' previous ones.
    SetStepperValues();
    // Runs after fillBracket, so it only decides whether the controls are visible; their checked
    // state and prices stay as they were loaded.
    SetFieldsforAvailableOrderTypes();
    loading_ = false;
}

void ModifyPositionWindowController::SetFieldsforAvailableOrderTypes()
{
    const auto account = loaded_ ? accountFor(loaded_->AccountNumber) : nullptr;
    const auto item = loaded_ ? itemFor(loaded_->ItemCode) : nullptr;
    // Example: account 0x06 AND item 0x02 gives 0x02, so the take profit controls show and the
    // stop loss controls are hidden. A missing account or item gives 0 and hides both.
    const int32_t both = account && item ? account->availableOrderTypes & item->availableOrderTypes : 0;
    for (QWidget *w : {static_cast<QWidget *>(takeProfitCheckBox), static_cast<QWidget *>(TakeProfitTextField),
                       static_cast<QWidget *>(takeProfitStepper)})
        w->setVisible(both & kTakeProfitBit);
    for (QWidget *w : {static_cast<QWidget *>(stopLossCheckBox), static_cast<QWidget *>(StopLossTextField),
                       static_cast<QWidget *>(stopLossStepper)})
        w->setVisible(both & kStopLossBit);
}

// Reads both fields back into the steppers. It is called after typing, after loading and after a
// bracket is switched on or off, so a step always starts from the text the user sees.
void ModifyPositionWindowController::SetStepperValues()
{
    takeProfitStepper->setValue(numberOf(TakeProfitTextField->text()));
    stopLossStepper->setValue(numberOf(StopLossTextField->text()));
}

// Only a pending order can change its quantity here, so only in that mode is the description
// recomputed from the edit text and the contractSize_ saved by fillQuantities.
void ModifyPositionWindowController::UpdateValueFields()
{
    if (editOrder != kPending)
        return;
    const QString quantity = QuantityComboField->currentText();
    QuantityDescriptionTextField->setText(leftToRightRun(
        QString::asprintf("%s x %.2f = %.2f", qPrintable(quantity), contractSize_, numberOf(quantity) * contractSize_)));
}

// Called on clicked, which fires after the box has toggled, so isChecked() already holds the new
// state. Switching off clears the field. Switching on with no record or manager keeps whatever
// text the field had.
void ModifyPositionWindowController::switchPrice(bool takeProfit)
{
    QCheckBox *box = takeProfit ? takeProfitCheckBox : stopLossCheckBox;
    QLineEdit *field = takeProfit ? static_cast<QLineEdit *>(TakeProfitTextField) : StopLossTextField;
    const bool on = box->isChecked();
    takeProfit ? EnableTakeProfitControl(on) : EnableStopLossControl(on);
    OrdersFacade *manager = orders();
    if (on && loaded_ && manager) {
        // The suggestion uses the side opposite the record. A position is treated as a market
        // order with an empty price; a pending order passes its own type and price.
        const bool pending = editOrder == kPending;
        // From the record as loaded: a price typed since then does not move the suggestion.
        field->setText(manager->suggestedBracketPrice(oppositeSide(loaded_->tradingMode), loaded_->ItemCode, takeProfit,
                                                            AccountTextField->text().toInt(),
                                                            pending ? loaded_->orderType : ::numberOf(OrderTypeId::Market),
                                                            pending ? loaded_->OrderPrice : QStringLiteral(""), false));
    } else if (!on) {
        field->clear();
    }
    SetStepperValues();
}

void ModifyPositionWindowController::takeProfitCheckboxSelect()
{
    switchPrice(true);
}

void ModifyPositionWindowController::stopLossCheckboxSelect()
{
    switchPrice(false);
}

// The record is looked up again instead of using loaded_. If it has gone since loading, the button
// is disabled and nothing is sent.
void ModifyPositionWindowController::ModifyButtonClicked()
{
    OrdersFacade *manager = orders();
    const bool pending = editOrder == kPending;
    if (!manager || (editOrder != kPosition && !pending))
        return;
    const OrderPtr record = boundRecord(pending);
    ModifyButton->setEnabled(record != nullptr);
    if (!record)
        return;
    OrderInfo info;
    info.itemCode = record->ItemCode;
    info.accountNo = record->AccountNumber.toInt();
    // Both modes send the quantity text and the bracket prices and check states as shown,
    // including controls that SetFieldsforAvailableOrderTypes has hidden.
    info.quantity = QuantityComboField->currentText();
    info.deliveryMode = record->deliveryMode;
    info.timeinForce = record->timeinForce;
    info.limitPrice = TakeProfitTextField->text();
    info.stopPrice = StopLossTextField->text();
    info.TakeProfitEnabled = takeProfitCheckBox->isChecked();
    info.StopLossEnabled = stopLossCheckBox->isChecked();
    // A position is edited as a market order on the opposite side, numbered by its open position
    // id. A pending order keeps its own side and type, takes its price from the field, and is
    // numbered by its pending order id.
    if (!pending) {
        info.tradingMode = oppositeSide(record->tradingMode);
        info.orderType = ::numberOf(OrderTypeId::Market);
        info.price = record->OrderPrice;
        info.orderNo = record->OpenPositionId;
        info.isEBO = true;
        info.openPositionID = record->OpenPositionId;
        info.pendingOrderID = record->PendingOrderId;
        manager->editBrackets(info, reply());
    } else {
        info.tradingMode = record->tradingMode;
        info.orderType = record->orderType;
        info.price = OrderPriceTextField->text();
        info.orderNo = record->PendingOrderId;
        info.editorderReqType = 2;
        info.isEWO = true;
        info.openPositionID = record->OpenPositionId;
        info.pendingOrderID = record->PendingOrderId;
        manager->editPendingOrder(info, reply());
    }
}
