#pragma once
// The sheet that closes an open position, in whole or in part, at the market price (mode 0), or
// cancels a pending order (mode 1). In close mode it offers the whole quantities that pending
// closing orders do not already cover, previews the closing price and the estimated P/L in the
// account's currency once a second and after every edit, and lets the user allow a price
// deviation when the account permits it. The request goes to the order manager; its refusals
// show as alerts on the sheet, and the sheet ends once the request is sent.
#include "sheets/PositionSheet.h"


class CustomComboBox;
class CustomTextField;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class ClosendCancelPositionWindowController : public PositionSheet {
    Q_OBJECT
public:
    static constexpr int32_t kClose = 0;
    static constexpr int32_t kCancel = 1;

    explicit ClosendCancelPositionWindowController(QWidget *parent = nullptr);

    void setCloseorcancelOrder(int32_t mode) { closeorcancelOrder = mode; }
    // Binds the sheet to the record with this id (a position in close mode, a pending order in
    // cancel mode) and loads it.
    void setValue(const QString &recordId, const QString &key);
    // Starts following the price clock.
    void StartTimerandNotification();
    // Language texts and theme.
    void windowDidAppear();

    void UpdateValuesinWindow();
    // The refresh; `onTimer` is false after a user edit.
    void UpdateValuesonTimer(bool onTimer);
    void CloseandCancelButtonClicked();
    void deviationCheckboxSelect();
    // True when the send must stop (deviation switched on without a value).
    bool DeviationValidation();
    bool isRefreshing() const { return refreshing_; }
    QString boundRecordId() const { return boundId_; }

protected:
    void closeModal() override;

private:
    void loadClose();
    void loadCancel();
    void setDeviationControlProperties();
    void checkDeviationisAvailable(const QString &accountNumber);
    void refreshClose(bool onTimer);
    void refreshQuantityLine(double contractSize);
    void updateLanguageStrings();
    void enableSend(bool enabled);

    int32_t closeorcancelOrder = kClose;

    // ---- Controls: each named after its member (objectName), the way tests find them ----
    QGroupBox *ClosenadCancelBox;
    QLabel *AccountTextField;
    QLabel *SymbolTextField;
    QLabel *SymbolDescriptionTextField;
    CustomComboBox *QuantityComboField;
    QLabel *QuantityDescriptionTextField;
    QLabel *OrderTypeTextField;
    QLabel *OrderPriceTextField;
    QLabel *CurrentPriceTextField;
    QLabel *EstimatedPLTextField;
    QLabel *EstimatedPLLabel;
    QPushButton *CloseandCancelButton;
    QPushButton *notNowButton;
    QCheckBox *DeviationCheckBox;
    CustomTextField *DeviationTextField;

    bool refreshing_ = false; // follows the price clock while the sheet shows

    QList<QLabel *> captions_;
    QLabel *quantityCaption_ = nullptr;
    bool loading_ = false;
};
