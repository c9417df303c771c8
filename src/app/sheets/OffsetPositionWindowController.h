#pragma once
// The sheet that offsets one open position against open positions on the other side in the same
// account, instrument and delivery mode. It is a snapshot, filled when it opens: the user ticks
// rows, picks or types their offset quantities and sends one offset request. The offset button
// stays disabled while the request is outstanding; the server's answer to it ends the sheet,
// or, when it refuses the offset, is shown and leaves the sheet open for another try.
#include "sheets/OffsetPosition.h"
#include "sheets/PositionSheet.h"

class OffsetPositionTableModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
struct CloseHedgePosition;

class OffsetPositionWindowController : public PositionSheet {
    Q_OBJECT
public:
    explicit OffsetPositionWindowController(QWidget *parent = nullptr);
    ~OffsetPositionWindowController() override;

    // Binds the sheet to the chosen position's id and fills it.
    void setValue(const QString &positionId, const QString &key);
    // Deselects, reloads and listens for the answer.
    void showWindow();
    void windowDidAppear();
    void UpdateValuesinWindow();
    void OffsetButtonClicked();
    bool offsetPositionValidation();
    // Ticks or unticks the row (its quantity goes back to "0").
    void hitCheckbox(int row);
    void QuantitySelectedAtIndex(int row, const QString &quantity);
    void updateTextFieldValues();
    // The quantities a ticked row offers: 0, s, 2s, ... below its total, then the total; empty
    // for an unticked row or a step of 0 or less.
    QStringList quantityList(int row) const;
    // The position list of the request (tag 583).
    QString positionList() const;
    bool isRequestOutstanding() const { return outstanding_; }

protected:
    void answerReceived(const OrderAnswer &answer) override;
    void closeModal() override;

private:
    void dismissView(const CloseHedgePosition &answer);
    void updateLanguageStrings();
    void setOutstanding(bool outstanding);

    QString openPositionNo;
    QList<OffsetPositionPtr> offsetCollection;
    QList<OffsetPositionPtr> checkPoints;

    // ---- Controls: each named after its member (objectName), the way tests find them ----
    QGroupBox *OffsetBox;
    QLabel *AccountTextField;
    QLabel *SymbolTextField;
    QLabel *OpenpriceTextField;
    QLabel *QuantityTextField;
    QLabel *OffsetQtyTextField;
    QLabel *RemainingQtyTextField;
    QTableView *offsetPositionTableView;
    QPushButton *offsetButton;
    QPushButton *notNowButton;
    OffsetPositionTableModel *model;

    int chosenSide_ = 0;
    bool outstanding_ = false;
    bool refused_ = false;
    QMetaObject::Connection hedgeAnswers_;
    QList<QLabel *> captions_;
};
