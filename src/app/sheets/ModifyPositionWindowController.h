#pragma once
// The sheet that changes the take profit and stop loss of an open position (mode 0), or the
// price, quantity, take profit and stop loss of a pending order (mode 1). It fills its fields
// once, at the opening; switching a take profit or stop loss on fills the nearest price the
// trading group allows. The edit goes to the order manager; its refusals show as alerts on the
// sheet, and the sheet ends once the edit is sent.
#include "sheets/PositionSheet.h"

class CustomComboBox;
class DecimalTextField;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TicketStepper;

class ModifyPositionWindowController : public PositionSheet {
    Q_OBJECT
public:
    static constexpr int32_t kPosition = 0;
    static constexpr int32_t kPending = 1;

    explicit ModifyPositionWindowController(QWidget *parent = nullptr);

    void setEditOrder(int32_t mode) { editOrder = mode; }
    // Binds the sheet to the position (mode 0) or pending order (mode 1) with this id and loads it.
    void setValue(const QString &recordId, const QString &key);
    void StartTimerandNotification() {}
    void windowDidAppear();

    void UpdateValuesinWindow();
    void ModifyButtonClicked();
    void takeProfitCheckboxSelect();
    void stopLossCheckboxSelect();
    void SetStepperValues();
    void UpdateValueFields();
    void SetFieldsforAvailableOrderTypes();
    QString boundRecordId() const { return boundId_; }

private:
    void EnableTakeProfitControl(bool on);
    void EnableStopLossControl(bool on);
    void switchPrice(bool takeProfit);
    void fillQuantities(const Order &record, double contractSize);
    void fillBracket(const Order &record, int32_t decimals);
    void updateLanguageStrings();

    int32_t editOrder = kPosition;

    // ---- Controls: each named after its member (objectName), the way tests find them ----
    QGroupBox *EditOrderBox;
    QLabel *AccountTextField;
    QLabel *SymbolTextField;
    QLabel *SymbolDescriptionTextField;
    CustomComboBox *QuantityComboField;
    QLabel *QuantityDescriptionTextField;
    QLabel *orderTypeTextField;
    DecimalTextField *OrderPriceTextField;
    DecimalTextField *StopLossTextField;
    DecimalTextField *TakeProfitTextField;
    QCheckBox *stopLossCheckBox;
    QCheckBox *takeProfitCheckBox;
    TicketStepper *stopLossStepper;
    TicketStepper *takeProfitStepper;
    QPushButton *ModifyButton;
    QPushButton *notNowButton;
    QLabel *priceTitleTextField;

    // The record as loaded: its side, type and price feed the suggested prices.
    OrderPtr loaded_;
    int32_t decimals_ = 2;
    double contractSize_ = 0;
    QList<QLabel *> captions_;
    bool loading_ = false;
};
