// Placing orders from the ticket window: the Buy and Sell buttons in instant mode, the
// place-order button in order mode, the question asked before sending and its suppression, the
// answers of the order manager, and the reactions of the boxes and fields. The form decides;
// the window asks and shows.
#include "ticket/TradeTicketWindowController.h"

#include "AppTexts.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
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

void TradeTicketWindowController::ShowStatusMessage(const QString &message)
{
    if (message.isEmpty())
        return;
    alert(message);
}

void TradeTicketWindowController::placeOrderButtonClicked()
{
    place(form_.placeFromOrderForm());
}

void TradeTicketWindowController::buyButtonClicked()
{
    sideButtonClicked(TicketForm::kBuy);
}

void TradeTicketWindowController::sellButtonClicked()
{
    sideButtonClicked(TicketForm::kSell);
}

// Order mode only picks the side of the form; instant mode trades at once.
void TradeTicketWindowController::sideButtonClicked(int side)
{
    const int mode = selectedMode();
    if (mode == kOrderMode) {
        form_.setSide(side);
        form_.refillPrices();
        PlaceOrderButton->setProperty("image", side == TicketForm::kBuy ? QStringLiteral("buy_button_img.png")
                                                                        : QStringLiteral("sell_button_img.png"));
        showForm();
    } else if (mode == kInstantMode) {
        place(form_.placeAtMarket(side));
    }
}

void TradeTicketWindowController::place(TicketForm::Placement placement)
{
    if (placement == TicketForm::Placement::Send) {
        form_.send();
    } else if (placement == TicketForm::Placement::Ask) {
        const ItemDetailsPtr &item = form_.item();
        orderConfirmation(form_.side(), form_.itemCode(), item ? item->ContractSize : 0, form_.placementQuantity());
    }
}

void TradeTicketWindowController::orderConfirmation(int side, const QString &code, double contractSize,
                                                    const QString &quantity)
{
    const QString info = form_.confirmationText(side, code, contractSize, quantity);
    if (currentSheet && currentSheet->isVisible())
        currentSheet->done(0);
    // A question: nothing has been sent yet.
    auto *sheet = new PlainMessageBox(QMessageBox::Question, text(LanguageIds::k30128), info, this);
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
        SessionFacade::shared().orders().stopAskingBeforePlacing();
    form_.send();
}

// ---- Reactions of the boxes and fields --------------------------------------------------------------

void TradeTicketWindowController::comboBoxSelectionIsChanging(QComboBox *box, const QString &item)
{
    if (box == AccountComboBox) {
        AccountSelectionIsChanging(item);
        form_.loadOrderTypes();
        form_.loadValidities();
        loadAvailableOrderControls();
    } else if (box == SymbolComboBox) {
        SymbolSelectionIsChanging(item);
        form_.refillPrices();
        form_.loadOrderTypes();
        form_.loadValidities();
    } else if (box == QuantityComboBox) {
        const std::optional<Decimal> value = Decimal::parse(item);
        QuantityComboBox->setEditText(value ? value->toString() : QStringLiteral("0"));
        form_.setQuantityText(QuantityComboBox->currentText());
    } else if (box == OrderTypeComboBox) {
        // These boxes show their names in the selected language; each entry holds the name.
        form_.setOrderType(box->itemData(box->findText(item)).toString());
    } else if (box == ValidityComboBox) {
        form_.setValidity(box->itemData(box->findText(item)).toString());
    } else if (box == TimeinforceComboBox) {
        form_.setTimeInForce(box->itemData(box->findText(item)).toString());
    }
    showContractValue();
    showForm();
    if (box == OrderTypeComboBox || box == AccountComboBox || box == SymbolComboBox)
        tableReload();
}

void TradeTicketWindowController::controlTextDidChange(QLineEdit *field)
{
    const QString typed = field->text();
    if (field == QuantityComboBox->lineEdit()) {
        form_.setQuantityText(typed);
        showContractValue();
        return;
    }
    if (field == PriceTextField)
        form_.setPriceText(typed);
    else if (field == TakeProfitPriceTextField)
        form_.setTakeProfitText(typed);
    else if (field == StopLossPriceTextField)
        form_.setStopLossText(typed);
    else if (field == DeviationTextField)
        form_.setDeviationText(typed);
    SetStepperValues();
}
