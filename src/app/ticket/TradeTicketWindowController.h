#pragma once
// The order-entry window: one per run, held by AppGUIObjects. The user picks an account, an
// instrument and a quantity and either trades at once at the live prices (instant mode: Buy
// shows the ask, Sell the bid) or fills the order form (order mode: type, price, take profit,
// stop loss, validity, time in force, side) and places it, for one account or for the ticked
// accounts of the multi-account drawer on the left. The market-depth drawer sits on the right.
// Prices, depth, the tick chart and the accounts' available margin refresh once a second
// while the window is shown.
//
// The window is the view of its TicketForm, which holds the choices and the rules: each user
// action is handed to the form, and the controls then show the form again.
//
// Answers of the order manager reach this window through the reply it passes with its own
// requests, never through notices meant for other windows.
#include "model/ClockBeat.h"
#include "ticket/TicketForm.h"

#include <QDialog>
#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <optional>

class BuyMarketDepthTableController;
class CustomComboBox;
class CustomTextField;
class DecimalTextField;
class MultiTradeTableModel;
class PriceButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QTableView;
class SellMarketDepthTableController;
class TicketStepper;
class ChartController;

class TradeTicketWindowController : public QDialog {
    Q_OBJECT
public:
    static constexpr int kInstantMode = TicketForm::kInstantMode;
    static constexpr int kOrderMode = TicketForm::kOrderMode;

    explicit TradeTicketWindowController(QWidget *parent = nullptr);
    ~TradeTicketWindowController() override;

    // ---- Opening and the frame (TradeTicketWindowController.cpp) --------------------------------
    void setIsTradeTicketfromWatchlist(bool fromWatchlist) { isTradeTicketfromWatchlist_ = fromWatchlist; }
    bool isTradeTicketfromWatchlist() const { return isTradeTicketfromWatchlist_; }
    // Keeps the item code to open on, whatever the key ("ItemCode").
    void setValue(const QString &value, const QString &key);
    // Reloads the whole window: texts, theme, accounts, instrument, instant mode, quantities,
    // figures; starts the refresh when it is not running; closes both drawers.
    void windowDidAppear();
    // Floats the ticket above the other windows and brings it to the front; no modal loop.
    void runModalWindow();
    void updateLanguageStrings();
    void applyTheme();
    void TradeTicketRadioButtonClicked();
    // The figures of the beat: the prices of the ticket's instrument, its depth when the beat
    // names it as changed, and the margins of the multi-account rows whose accounts it names.
    void UpdateValuesinTimer(const ClockBeat &beat = ClockBeat::all());
    void toggleRightDrawer();
    void toggleLeftDrawer();
    // Closes open drawers and leaves multi-account mode.
    void setDefaultWindow();
    void windowWillClose();
    bool isRefreshing() const { return refreshing_; }
    // Stops the one-second refresh until the next opening (for a caller that drives it).
    void stopRefresh() { refreshing_ = false; }
    int selectedMode() const;
    const TicketForm &form() const { return form_; }

    // ---- Placing orders (TradeTicketWindowController_placement.cpp) --------------------------
    void placeOrderButtonClicked();
    void buyButtonClicked();
    void sellButtonClicked();
    void orderConfirmation(int side, const QString &itemCode, double contractSize, const QString &quantity);
    // Shows a refusal of this window's request (an empty text shows nothing).
    void ShowStatusMessage(const QString &message);
    QString GenerateMultiTradeOrderDetails() const { return form_.multiTradeOrderDetails(); }

    // ---- Multi-account table (TradeTicketWindowController_multi.cpp) -------------------------
    void QuantitySelectedAtIndex(int row, const QString &quantity);
    void hitCheckbox(int row);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    // The tick chart's height, and the least it gives up to where the screen is too low for the
    // whole ticket.
    static constexpr int kChartHeight = 130;
    static constexpr int kLeastChartHeight = 60;
    // Fits the ticket to the room for windows of the screen it opens on, and places its frame
    // inside that room.
    void fitToScreen();
    QMargins expectedFrameMargins(const QWidget *main) const;

    // ---- Layout (TradeTicketWindowLayout.cpp) ----
    void buildWindow();
    void nameControls();
    QWidget *buildTradePanel();
    QWidget *buildPriceStrip();
    QWidget *buildOrderForm();
    QFrame *buildDepthDrawer();
    QFrame *buildMultiAccountDrawer();
    void wireControls();
    void wireOrderForm();
    void setTabOrder();
    void addShortcuts();

    // ---- The frame (TradeTicketWindowController.cpp) ----
    void enableSubviews(bool enabled, double alpha);
    void LoadAccountDetails();
    void LoadSymbolDetails(bool keepItem);
    void AccountSelectionIsChanging(const QString &accountId);
    void SymbolSelectionIsChanging(const QString &itemCode);
    void LoadQuantity();
    void showContractValue();
    void setDrawerOpen(QFrame *drawer, bool open);
    void updateItemsinSymbolComboBox();
    void showConfirmationCheckBoxClicked();
    // Order mode: the side the group allows, and the bracket boxes only when it allows both.
    void loadAvailableOrderControls();
    void updatePriceButton(PriceButton *button, QLabel *arrow, double price, double &previous, const QFont &font);
    void alert(const QString &message);
    QString text(const char *key) const;

    // ---- The order form shown (TradeTicketWindowController_parameters.cpp) ----
    // Every control of the order form from the form.
    void showForm();
    void showBracket(QCheckBox *box, QLineEdit *field, TicketStepper *stepper, QLabel *hint, bool available,
                     bool on, const QString &text);
    void SetStepperValues();
    void stepInto(TicketStepper *stepper, QLineEdit *field);
    void updatePriceTextFieldColor();
    void SetTextFieldColor(TicketForm::FieldColour colour, QLineEdit *field);

    // ---- Reactions (TradeTicketWindowController_placement.cpp) ----
    void sideButtonClicked(int side);
    void place(TicketForm::Placement placement);
    void handleResult(QMessageBox *alert, int result);
    void comboBoxSelectionIsChanging(QComboBox *box, const QString &item);
    void controlTextDidChange(QLineEdit *field);

    // ---- Multi-account drawer (TradeTicketWindowController_multi.cpp) ----
    void checkMultiTradeisAvailable();
    void tableReload();
    void DisableControlsonMultiTrade();
    void RefreshMultiTradeTableview(const ClockBeat &beat);
    void selectAllMultiAccountCheckBoxClicked();
    void doubleClickInTableViewHeader(int section);
    void TableHeaderEdited(const QString &quantity);

    // ---- Controls: each named after its member (objectName), the way tests and tools find them ----
    QFrame *tradeTicketBox = nullptr;
    QFrame *AdvancedTradeTicketBox = nullptr;
    QButtonGroup *TradeTicketRadioGroup = nullptr;
    QRadioButton *instantRadio = nullptr;
    QRadioButton *orderRadio = nullptr;
    QComboBox *AccountComboBox = nullptr;
    QComboBox *SymbolComboBox = nullptr;
    QLabel *SymbolDescriptionTextField = nullptr;
    CustomComboBox *QuantityComboBox = nullptr;
    QLabel *QuantityDescriptionTextField = nullptr;
    QComboBox *OrderTypeComboBox = nullptr;
    QComboBox *ValidityComboBox = nullptr;
    DecimalTextField *PriceTextField = nullptr;
    TicketStepper *PriceStepper = nullptr;
    QCheckBox *TakeProfitCheckBox = nullptr;
    DecimalTextField *TakeProfitPriceTextField = nullptr;
    TicketStepper *TakeProfitStepper = nullptr;
    QCheckBox *StopLossCheckBox = nullptr;
    DecimalTextField *StopLossPriceTextField = nullptr;
    TicketStepper *StopLossStepper = nullptr;
    QComboBox *TimeinforceComboBox = nullptr;
    QCheckBox *BuyCheckBox = nullptr;
    QCheckBox *SellCheckBox = nullptr;
    QPushButton *PlaceOrderButton = nullptr;
    QLabel *SymbolTextLabel = nullptr;
    QLabel *TimeTextLabel = nullptr;
    QLabel *LowTextLabel = nullptr;
    QLabel *HighTextLabel = nullptr;
    QLabel *SpreadTextLabel = nullptr;
    ChartController *TradeChart = nullptr;
    BuyMarketDepthTableController *buyMarketDepthTableController = nullptr;
    SellMarketDepthTableController *sellMarketDepthTableController = nullptr;
    QTableView *buyMarketDepthTableView = nullptr;
    QTableView *sellMarketDepthTableView = nullptr;
    QTableView *multitradeTableView = nullptr;
    QPushButton *multitradeButton = nullptr;
    QCheckBox *DeviationCheckBox = nullptr;
    CustomTextField *DeviationTextField = nullptr;
    QLabel *contigentpricesuggestionLabel = nullptr;
    QLabel *takeprofitpricesuggestionLabel = nullptr;
    QLabel *stoplosspricesuggestionLabel = nullptr;
    QCheckBox *multiAccountSelectAllCheckBox = nullptr;
    PriceButton *buyButton = nullptr;
    PriceButton *sellButton = nullptr;
    QLabel *buyIndicatorImageView = nullptr;
    QLabel *sellIndicatorImageView = nullptr;
    QCheckBox *showConfirmationCheckBox = nullptr;
    QPushButton *marketDepthChartButton = nullptr;
    QFrame *rightDrawer = nullptr;
    QFrame *leftDrawer = nullptr;
    // The alert or confirmation sheet open on the ticket, if any.
    QPointer<QMessageBox> currentSheet;

    TicketForm form_;
    bool refreshing_ = false; // follows the price clock while the ticket shows
    QFont sellLabelFont_, buyLabelFont_;
    bool toggleMarketDepth_ = false;
    bool bracketsAllowed_ = false;
    bool isTradeTicketfromWatchlist_ = false;
    bool windowLoaded_ = false;
    bool observing_ = false;
    int leftDrawerShift_ = 0; // how far the opened multi-account drawer moved the window left
    // Where the frame's corner was when the ticket last went, once the window manager framed it,
    // and the frame's edges then.
    std::optional<QPoint> framedAt_;
    QMargins frameMargins_;
    MultiTradeTableModel *multitradeModel_ = nullptr;
};
