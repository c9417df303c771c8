#pragma once
// The trade ticket's form: what the user has chosen (account, instrument, mode, side, order type,
// validity, time in force, quantity, prices, brackets, deviation, the ticked accounts of the
// multi-account table) and the rules that decide what the ticket offers, what it suggests and
// what it may place. It holds no widget: the ticket window shows it and hands it the user's
// input, and tests drive it alone.
//
// Everything the form says to the user (its own refusals and the order manager's answers to its
// requests) goes to the message handler the window installs.
#include "facade/OrdersFacade.h"
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "model/OrderEnums.h"
#include "model/OrderInfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Order;
class GroupInstruments;

// One row of the multi-account table.
struct MultiTrade {
    double quantity = 0;
    AccountDetailsPtr accountDet; // the session's shared record
};
using MultiTradePtr = std::shared_ptr<MultiTrade>;

class TicketForm {
public:
    static constexpr int kInstantMode = 1000;
    static constexpr int kOrderMode = 1001;
    static constexpr int kBuy = numberOf(OrderSide::Buy);
    static constexpr int kSell = numberOf(OrderSide::Sell);
    static constexpr char MARKET_OT[] = "Market";
    static constexpr char LIMIT_OT[] = "Limit";
    static constexpr char STOP_OT[] = "Stop";
    static constexpr char DAY_TIF[] = "Day";
    static constexpr char GTF_TIF[] = "GTF";
    static constexpr char GTC_TIF[] = "GTC";
    static constexpr char REGULAR_CONST[] = "Regular";
    static constexpr char INTRADAY_CONST[] = "IntraDay";
    static constexpr char BTST_CONST[] = "BTST";

    // How a price field reads against the bound the order manager suggests for it.
    enum class FieldColour { Unchanged, Plain, Red, Green };

    // What a press of Buy, Sell or Place Order comes to.
    enum class Placement {
        Stopped, // refused (the reason was said) or nothing to do
        Ask,     // ask the user first (confirmationText), then send()
        Send,    // send() at once
    };

    // ---- Session ------------------------------------------------------------------------------------
    // The order commands; null before a login.
    OrdersFacade *orders() const;
    // Receives every text the form has for the user.
    void setMessageHandler(std::function<void(const QString &)> handler) { message_ = std::move(handler); }

    // ---- Account and instrument (TicketForm.cpp) ----------------------------------------------------
    // The accounts the ticket may trade its instrument for, in the session's order; without an
    // instrument yet it takes the first watched symbol.
    QList<AccountDetailsPtr> eligibleAccounts();
    // Multi-account trading: two eligible accounts or more, none kept out of it.
    bool multiTradeOffered();
    // Chooses the first eligible account (keeps the current one when none is eligible) and
    // answers the ids of the eligible accounts.
    QStringList loadAccounts();
    void chooseAccount(const QString &accountId);
    void setItemCode(const QString &code) { itemCode_ = code; }
    void chooseItem(const QString &code);
    const AccountDetailsPtr &account() const { return account_; }
    const ItemDetailsPtr &item() const { return item_; }
    const QString &itemCode() const { return itemCode_; }
    QStringList watchlist() const;
    std::shared_ptr<GroupInstruments> groupInstrument() const;
    std::shared_ptr<GroupInstruments> groupInstrumentFor(const AccountDetails *account) const;
    int decimals() const { return item_ ? item_->DecimalPlaces : 2; }

    // ---- Mode and side ---------------------------------------------------------------------------------
    int mode() const { return mode_; }
    // Back to the empty brackets and deviation of a fresh mode; order mode starts on the buy side.
    void setMode(int mode);
    int side() const { return side_; }
    void setSide(int side) { side_ = side == kBuy ? kBuy : kSell; }
    bool multiTrade() const { return multiTrade_; }
    // Opens or closes multi-account trading; the chosen order type and price stay when the
    // accounts still offer the type.
    void setMultiTrade(bool on);
    // The group's sides for the account and instrument: 0x1 buying, 0x2 selling.
    int allowedSides() const;
    // Order mode: the side the group allows (buy when it allows both or neither) with its
    // suggested prices; brackets only when both sides are allowed. Answers whether the brackets
    // may be switched on.
    bool chooseAllowedSide();

    // ---- Order parameters (TicketForm_parameters.cpp) --------------------------------------------------
    // Rebuilds the order types offered and chooses the first, or keeps the chosen one.
    void loadOrderTypes(bool keepChoice = false);
    const QStringList &orderTypes() const { return orderTypes_; }
    void setOrderType(const QString &name);
    const QString &orderTypeName() const { return orderTypeName_; }
    int32_t orderType() const { return orderType_; }
    static QStringList timesInForce();
    void setTimeInForce(const QString &name);
    const QString &timeInForceName() const { return timeInForceName_; }
    int32_t timeInForce() const { return timeInForce_; }
    void loadValidities();
    const QStringList &validities() const { return validities_; }
    void setValidity(const QString &name);
    const QString &validityName() const { return validityName_; }
    int32_t deliveryMode() const { return deliveryMode_; }
    bool marketOrderAvailable() const;
    bool takeProfitAvailable() const;
    bool stopLossAvailable() const;
    bool deviationAvailable() const;
    // Price, its stepper and the time in force take input.
    bool priceEditable() const
    {
        return mode_ == kOrderMode
               && (numberIs(orderType_, OrderTypeId::Limit) || numberIs(orderType_, OrderTypeId::Stop));
    }

    // ---- Entered values (TicketForm_parameters.cpp) -----------------------------------------------------
    const QString &quantityText() const { return quantityText_; }
    void setQuantityText(const QString &text) { quantityText_ = text; }
    double quantity() const;
    const QString &priceText() const { return priceText_; }
    void setPriceText(const QString &text) { priceText_ = text; }
    bool takeProfitOn() const { return takeProfitOn_; }
    const QString &takeProfitText() const { return takeProfitText_; }
    void setTakeProfitText(const QString &text) { takeProfitText_ = text; }
    // On: the suggested take profit; off: empty.
    void setTakeProfitOn(bool on);
    bool stopLossOn() const { return stopLossOn_; }
    const QString &stopLossText() const { return stopLossText_; }
    void setStopLossText(const QString &text) { stopLossText_ = text; }
    void setStopLossOn(bool on);
    bool deviationOn() const { return deviationOn_; }
    const QString &deviationText() const { return deviationText_; }
    void setDeviationText(const QString &text) { deviationText_ = text; }
    // On: "0"; off: empty. The multi-account rows follow.
    void setDeviationOn(bool on);
    // The suggested price in order mode, and the suggested brackets that are on.
    void refillPrices();
    QString suggestedPrice(bool hint) const;
    QString bracketSuggestion(bool takeProfit, bool hint) const;
    FieldColour priceColour() const;
    FieldColour bracketColour(bool takeProfit) const;

    // ---- Quantities (TicketForm.cpp) ---------------------------------------------------------------------
    // The quantities offered for the account and instrument; the quantity goes back to "0".
    QStringList loadQuantities();
    bool quantityStepMissing() const { return quantityStepMissing_; }
    // "quantity x contract size = value", the quantity as it is shown.
    QString contractValueText() const;
    static QString contractValueText(const QString &quantity, double contractSize);

    // ---- Multi-account rows (TicketForm_multi.cpp) -----------------------------------------------------
    const QList<MultiTradePtr> &rows() const { return rows_; }
    const QList<MultiTradePtr> &tickedRows() const { return ticked_; }
    bool isTicked(int row) const;
    void loadRows();
    // The rows for the chosen order type, brackets and deviation; every row unticked at 0.
    void reloadRowsForOrderType();
    void tick(int row);
    void selectAll(bool on);
    // The row's quantity; the quantity becomes the total of all rows.
    void setRowQuantity(int row, const QString &quantity);
    // Every ticked row's quantity; the quantity becomes the total of the ticked rows.
    void setTickedQuantity(const QString &quantity);
    QString multiTradeOrderDetails() const;

    // ---- Placing (TicketForm_placement.cpp) --------------------------------------------------------------
    // Place Order in order mode, and Buy or Sell in instant mode: the checks run before the
    // user is asked, so that nothing is asked that would then be refused.
    Placement placeFromOrderForm();
    Placement placeAtMarket(int side);
    // The quantity text of the question of the last placement.
    const QString &placementQuantity() const { return placementQuantity_; }
    QString confirmationText(int side, const QString &code, double contractSize, const QString &quantity) const;
    // The order request of this form for one account and quantity: the one place a request is
    // made, for one account and (account 0, no quantity) for the ticked accounts.
    OrderInfo orderRequest(int side, int32_t accountId, const QString &quantity) const;
    void send();

private:
    void say(const QString &text) const;
    OrderAnswerHandler reply() const;
    // Blocks placing when the account offers no validity or no quantity step.
    bool parametersMissing() const;
    bool deviationMissing() const;
    // What the order manager does not ask before a market order's question: the connection, a
    // price to trade at, a quantity above 0, not below the minimum and on the step.
    bool refusedBeforeQuestion() const;
    // Validates every ticked account's order in tick order; the total, or null once refused.
    QString validateTickedAccounts(int side);
    bool askFirst() const;
    bool bothHave(const AccountDetails *account, int bit) const;

    std::function<void(const QString &)> message_;
    AccountDetailsPtr account_;
    ItemDetailsPtr item_;
    QString itemCode_;
    int mode_ = kInstantMode;
    int side_ = kSell;
    bool multiTrade_ = false;
    QStringList orderTypes_;
    QString orderTypeName_;
    int32_t orderType_ = 0;
    QString timeInForceName_;
    int32_t timeInForce_ = 0;
    QStringList validities_;
    QString validityName_;
    int32_t deliveryMode_ = 0;
    QString quantityText_ = QStringLiteral("0");
    QString priceText_;
    bool takeProfitOn_ = false;
    QString takeProfitText_;
    bool stopLossOn_ = false;
    QString stopLossText_;
    bool deviationOn_ = false;
    QString deviationText_;
    bool quantityStepMissing_ = true;
    QList<MultiTradePtr> rows_;
    QList<MultiTradePtr> ticked_;
    QString placementQuantity_;
};
