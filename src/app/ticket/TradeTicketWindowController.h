#pragma once
// The order-entry window: one per run, held by AppGUIObjects. The user picks an account, an
// instrument and a quantity and either trades at once at the live prices (instant mode: Buy
// shows the ask, Sell the bid) or fills the order form (order mode: type, price, take profit,
// stop loss, validity, time in force, side) and places it, for one account or for the ticked
// accounts of the multi-account drawer on the left. The market-depth drawer sits on the right.
// Prices, depth, the tick chart and the accounts' available margin refresh once a second
// while the window is shown.
//
// Answers of the order manager reach this window through the reply it passes with its own
// requests, never through notices meant for other windows.
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "model/OrderInfo.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class BusinessBase;
class BuyMarketDepthTableController;
class CustomComboBox;
class CustomTextField;
class DecimalTextField;
class GroupInstruments;
class MultiTradeTableModel;
class Order;
class OrderMananger;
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
struct Notification;

// One row of the multi-account table.
struct MultiTrade {
    double quantity = 0;
    AccountDetailsPtr accountDet; // the session's shared record
};
using MultiTradePtr = std::shared_ptr<MultiTrade>;

class TradeTicketWindowController : public QDialog {
    Q_OBJECT
public:
    static constexpr int kInstantMode = 1000;
    static constexpr int kOrderMode = 1001;
    static constexpr char QUANTITY_MT[] = "0027";
    static constexpr char ACCOUNT_ID_MT[] = "0380";
    static constexpr char AVAILABLE_MARGIN_MT[] = "0014";
    static constexpr char SELECT_ACCOUNT_MT[] = "0";
    static constexpr char MARKET_OT[] = "Market";
    static constexpr char LIMIT_OT[] = "Limit";
    static constexpr char STOP_OT[] = "Stop";
    static constexpr char DAY_TIF[] = "Day";
    static constexpr char GTF_TIF[] = "GTF";
    static constexpr char GTC_TIF[] = "GTC";
    static constexpr char REGULAR_CONST[] = "Regular";
    static constexpr char INTRADAY_CONST[] = "IntraDay";
    static constexpr char BTST_CONST[] = "BTST";

    explicit TradeTicketWindowController(QWidget *parent = nullptr);
    ~TradeTicketWindowController() override;

    // ---- Opening and the frame (TradeTicketWindowController.cpp) --------------------------------
    // What a watchlist row opens: the application's ticket on that instrument when its trading
    // status is active; otherwise the common alert says it cannot be traded now. Answers
    // whether the ticket opened.
    static bool openFromWatchlist(const QString &itemCode);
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
    void enableSubviews(bool enabled, double alpha);
    void LoadAccountDetails();
    void LoadSymbolDetails(bool keepItem);
    void AccountSelectionIsChanging(const QString &accountId);
    void SymbolSelectionIsChanging(const QString &itemCode);
    void LoadQuantity();
    void calculateContarctValueforQuantity(double quantity);
    void UpdateValuesinTimer();
    void toggleRightDrawer();
    void toggleLeftDrawer();
    void updateItemsinSymbolComboBox(const Notification &notification);
    void showConfirmationCheckBoxClicked();
    void loadAvailableOrderControls();
    void windowWillClose();
    bool isRefreshing() const { return timer.isActive(); }
    int selectedMode() const;

    // ---- Order parameters (TradeTicketWindowController_parameters.cpp) ------------------------
    void LoadOrderType();
    void SetOrderType(const QString &name);
    void LoadTimeinForce();
    void SetTimeinForce(const QString &name);
    void LoadValidity();
    void SetValidity(const QString &name);
    void EnableAdvancedControls();
    void SetEnableAdvancedControls(bool enabled);
    void EnableTakeProfitControl(bool enabled);
    void EnableStopLossControl(bool enabled);
    void takeProfitCheckboxSelect();
    void stopLossCheckboxSelect();
    int GetTradingMode() const;
    void SetStepperValues();
    void updatePriceinTextField();
    void priceStepperButtonPressed();
    void takeProfitStepperButtonPressed();
    void stopLossStepperButtonPressed();
    void updatePriceTextFieldColor();
    void SetTextFieldColor(bool red, QLineEdit *field);
    bool checkMarketOrderisAvailable() const;
    void SetFieldsforAvailableOrderTypes();

    // ---- Placing orders (TradeTicketWindowController_placement.cpp) --------------------------
    void placeOrderButtonClicked();
    void buyButtonClicked();
    void sellButtonClicked();
    void sideButtonClicked(int side);
    void orderConfirmation(int side, const QString &itemCode, double contractSize, const QString &quantity);
    void handleResult(QMessageBox *alert, int result);
    void sendPlaceorderObjects();
    OrderInfo CreateOrderInfoforTradeMode(int side, int32_t accountId, const QString &quantity) const;
    // Shows an answer of the order manager to this window's request ("AbortModal" and an
    // empty text show nothing).
    void ShowStatusMessage(const QString &message);
    void checkDeviationisAvailable(const QString &orderTypeName);
    void setEnableDeviationControl(bool enabled);
    void deviationCheckboxSelect();
    bool DeviationValidation();

    // ---- Multi-account trade (TradeTicketWindowController_multi.cpp) -------------------------
    QList<AccountDetailsPtr> getAccountCollection();
    void checkMultiTradeisAvailable();
    void LoadMultiAccountDetails();
    void initializeMultiTradeClass(const AccountDetailsPtr &account);
    void checkandloadOrderTypesforMultiAccount(const QString &orderTypeName);
    void tableReload();
    void DisableControlsonMultiTrade();
    void setDefaultWindow();
    void RefreshMultiTradeTableview();
    bool CheckMultiTradeValidation();
    QString GenerateMultiTradeOrderDetails() const;
    void QuantitySelectedAtIndex(int row, const QString &quantity);
    void hitCheckbox(int row);
    void selectAllMultiAccountCheckBoxClicked();
    void doubleClickInTableViewHeader(int section);
    void TableHeaderEdited(const Notification &notification);

    // ---- Controls (public for the window tests and the screenshot) ----------------------------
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
    bool toggleMarketDepth = false;
    ChartController *TradeChart = nullptr;
    BuyMarketDepthTableController *buyMarketDepthTableController = nullptr;
    SellMarketDepthTableController *sellMarketDepthTableController = nullptr;
    QTableView *buyMarketDepthTableView = nullptr;
    QTableView *sellMarketDepthTableView = nullptr;
    bool toggleMultiTrade = false;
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

    // ---- State ---------------------------------------------------------------------------------
    AccountDetailsPtr accountDetails;
    ItemDetailsPtr itemDetails;
    QString itemCode;
    QTimer timer;
    int32_t orderType = 0;
    int32_t deliveryMode = 0;
    int32_t timeinForce = 0;
    QStringList orderTypeArray;
    QList<MultiTradePtr> multitradeAccounts;
    QList<MultiTradePtr> checkPoints;
    QFont sellLabelFont, buyLabelFont;
    // The quantity list could not be made (no settings, or a step that is not above 0).
    bool quantityStepMissing = true;
    // Validities the account offers for the instrument, in offer order.
    QStringList offeredValidities;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildWindow();
    QWidget *buildTradePanel();
    QWidget *buildPriceStrip();
    QWidget *buildOrderForm();
    QFrame *buildDepthDrawer();
    QFrame *buildMultiAccountDrawer();
    void wireControls();
    void setTabOrder();
    void addShortcuts();
    void setDrawerOpen(QFrame *drawer, bool open);
    QString text(const char *key) const;
    void alert(const QString &message);
    BusinessBase *session() const;
    OrderMananger *orders() const;
    std::shared_ptr<GroupInstruments> groupInstrument() const;
    std::shared_ptr<GroupInstruments> groupInstrumentFor(const AccountDetails *account) const;
    int decimals() const;
    double quantityNumber() const;
    void updatePriceButton(PriceButton *button, QLabel *arrow, double price, double &previous, const QFont &font);
    // The reply the order manager answers this window's requests with.
    std::function<void(const QString &, const std::shared_ptr<Order> &)> reply();
    void comboBoxSelectionIsChanging(QComboBox *box, const QString &item);
    void controlTextDidChange(QLineEdit *field);
    // Blocks placing when the account offers no validity or no quantity step (with a message).
    bool parametersMissing();
    // Instant Buy (0) or Sell (1).
    void instantOrder(int side);
    // Validates the ticked accounts' orders in the order they were ticked; the total quantity
    // as text, or a null text once an account is refused (its reason is shown).
    QString validateTickedAccounts(int side);

    bool isTradeTicketfromWatchlist_ = false;
    bool windowLoaded_ = false;
    bool observing_ = false;
    int leftDrawerShift_ = 0; // how far the opened multi-account drawer moved the window left
    MultiTradeTableModel *multitradeModel_ = nullptr;
    friend class MultiTradeTableModel;
};
