// The order form as the window shows it: the form's lists, choices and texts in the controls,
// which controls take input in the mode and order type chosen, the steppers beside the price
// fields, and the colours and hints of the prices against their bounds.
#include "ticket/TradeTicketWindowController.h"

#include "AppTexts.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "widgets/BidiText.h"
#include "widgets/TicketStepper.h"
#include "widgets/CustomTextField.h"
#include "widgets/DecimalTextField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

// The ticket keeps its choices by their names; the boxes show them in the selected language,
// each entry holding its name as its data. GTF, GTC and BTST are codes, the same in every language.
QString shownName(const QString &name)
{
    static const struct {
        const char *name;
        const char *textId;
    } shown[] = {{TicketForm::MARKET_OT, LanguageIds::k30835},      {TicketForm::LIMIT_OT, LanguageIds::k30836},
                 {TicketForm::STOP_OT, LanguageIds::k30837},        {TicketForm::DAY_TIF, LanguageIds::k30841},
                 {TicketForm::REGULAR_CONST, LanguageIds::k30838}, {TicketForm::INTRADAY_CONST, "30848"}};
    for (const auto &s : shown)
        if (name == QLatin1String(s.name))
            return appText(s.textId);
    return name;
}

// The box lists the names and shows the chosen one when it is among them (none otherwise).
void showChoice(QComboBox *box, const QStringList &names, const QString &name)
{
    QSignalBlocker block(box);
    QStringList current;
    for (int i = 0; i < box->count(); ++i)
        current.append(box->itemData(i).toString());
    if (current != names) {
        box->clear();
        for (const QString &n : names)
            box->addItem(shownName(n), n);
    }
    box->setCurrentIndex(name.isEmpty() ? -1 : box->findData(name));
}

// Replaces a field's text only when it differs, so that the caret of a field being typed in
// stays where it is.
void showText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

void clearFieldColor(QLineEdit *field)
{
    field->setPalette(QPalette());
    field->setProperty("fieldColor", QString());
}

} // namespace

void TradeTicketWindowController::showForm()
{
    if (!windowLoaded_)
        return;
    const TicketForm &f = form_;
    const bool order = f.mode() == kOrderMode;
    showChoice(OrderTypeComboBox, f.orderTypes(), f.orderTypeName());
    showChoice(TimeinforceComboBox, TicketForm::timesInForce(), f.timeInForceName());
    showChoice(ValidityComboBox, f.validities(), f.validityName());
    showText(PriceTextField, f.priceText());
    // In instant mode the whole form stays disabled.
    for (QWidget *w : {static_cast<QWidget *>(PriceTextField), static_cast<QWidget *>(PriceStepper),
                       static_cast<QWidget *>(TimeinforceComboBox)})
        w->setEnabled(f.priceEditable());
    showBracket(TakeProfitCheckBox, TakeProfitPriceTextField, TakeProfitStepper, takeprofitpricesuggestionLabel,
                f.takeProfitAvailable(), f.takeProfitOn(), f.takeProfitText());
    showBracket(StopLossCheckBox, StopLossPriceTextField, StopLossStepper, stoplosspricesuggestionLabel,
                f.stopLossAvailable(), f.stopLossOn(), f.stopLossText());
    const bool deviation = f.deviationAvailable();
    DeviationCheckBox->setVisible(deviation);
    DeviationTextField->setVisible(deviation);
    DeviationCheckBox->setChecked(f.deviationOn());
    DeviationTextField->setEnabled(order && f.deviationOn());
    showText(DeviationTextField, f.deviationText());
    BuyCheckBox->setChecked(order && f.side() == TicketForm::kBuy);
    SellCheckBox->setChecked(order && f.side() == TicketForm::kSell);
    SetStepperValues();
}

void TradeTicketWindowController::showBracket(QCheckBox *box, QLineEdit *field, TicketStepper *stepper, QLabel *hint,
                                              bool available, bool on, const QString &text)
{
    for (QWidget *w : {static_cast<QWidget *>(box), static_cast<QWidget *>(stepper), static_cast<QWidget *>(field),
                       static_cast<QWidget *>(hint)})
        w->setVisible(available);
    box->setChecked(on);
    if (form_.mode() == kOrderMode)
        box->setEnabled(bracketsAllowed_);
    const bool editable = form_.mode() == kOrderMode && on;
    field->setEnabled(editable);
    stepper->setEnabled(editable);
    showText(field, text);
}

// ---- Steppers --------------------------------------------------------------------------------------

void TradeTicketWindowController::SetStepperValues()
{
    const double tick = form_.item() ? form_.item()->TickSize : 0;
    const std::pair<TicketStepper *, QLineEdit *> pairs[] = {{PriceStepper, PriceTextField},
                                                             {TakeProfitStepper, TakeProfitPriceTextField},
                                                             {StopLossStepper, StopLossPriceTextField}};
    for (const auto &[stepper, field] : pairs) {
        stepper->setIncrement(tick > 0 ? tick : 1);
        stepper->setValue(field->text().toDouble()); // an empty field counts as 0
    }
}

void TradeTicketWindowController::stepInto(TicketStepper *stepper, QLineEdit *field)
{
    // Whatever is being typed is finished first; then the stepped value replaces it.
    if (QWidget *focus = focusWidget())
        focus->clearFocus();
    field->setText(Formatter::formatDecimal(stepper->value(), form_.decimals()));
    controlTextDidChange(field);
}

// ---- Hints and colours ---------------------------------------------------------------------------------

void TradeTicketWindowController::SetTextFieldColor(TicketForm::FieldColour colour, QLineEdit *field)
{
    if (colour == TicketForm::FieldColour::Unchanged)
        return;
    if (colour == TicketForm::FieldColour::Plain) {
        clearFieldColor(field);
        return;
    }
    const bool red = colour == TicketForm::FieldColour::Red;
    const float level = 180.0f / 255.0f;
    QPalette p = field->palette();
    p.setColor(QPalette::Base, red ? QColor::fromRgbF(level, 0, 0, 1) : QColor::fromRgbF(0, level, 0, 1));
    field->setPalette(p);
    field->setProperty("fieldColor", red ? QStringLiteral("red") : QStringLiteral("green"));
}

void TradeTicketWindowController::updatePriceTextFieldColor()
{
    if (!form_.orders())
        return;
    contigentpricesuggestionLabel->setText(leftToRightRun(form_.suggestedPrice(true)));
    SetTextFieldColor(form_.priceColour(), PriceTextField);
    const struct {
        QLineEdit *field;
        QLabel *hint;
        bool takeProfit;
        bool on;
    } brackets[] = {{TakeProfitPriceTextField, takeprofitpricesuggestionLabel, true, form_.takeProfitOn()},
                    {StopLossPriceTextField, stoplosspricesuggestionLabel, false, form_.stopLossOn()}};
    for (const auto &b : brackets) {
        b.hint->setText(b.on ? leftToRightRun(form_.bracketSuggestion(b.takeProfit, true)) : QString());
        SetTextFieldColor(form_.bracketColour(b.takeProfit), b.field);
    }
}
