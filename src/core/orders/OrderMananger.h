#pragma once
// The order manager: the one object through which the order windows place, close, edit, cancel
// and offset orders. It turns what a window hands over (an OrderInfo) into an Order, runs the
// order rules on it, fills the session's request builder and has the request sent. It keeps no
// state between calls: everything is read from the session at the moment of use.
//
// Answers to the window. Every refusal and the "AbortModal" that closes a sheet after a send go
// to the Reply the window passed with its request, and to nobody else, so that a refusal in one
// window never alerts or closes another. A request made without a Reply posts them as
// "PlaceOrderNotification" on the default centre instead (object: the text; user info
// "ValidationKey": the refused Order, when there is one).
//
// Records the windows name by id (the position of a close or bracket edit, the pending order of
// a modification or cancel, the positions of an offset or close-all) are looked up again by that
// id when the request is sent; a record that is gone refuses the request.
//
// Main thread only.
#include "model/Order.h"
#include "model/OrderEnums.h"
#include "model/OrderInfo.h"
#include "orders/HoldingsIndex.h"
#include "protocol/MessageTypes.h"
#include "protocol/OrderRequests.h"
#include "support/Decimal.h"
#include "support/EnumNumber.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class AccountDetails;
class BusinessBase;
class GroupDetails;
class GroupInstruments;
class ItemDetails;
class OrderStore;
class SessionSettings;
class MessageBase;
struct Notification;

class OrderMananger {
public:
    // Receives a refusal text (or "AbortModal") and the refused order (null when there is none).
    using Reply = std::function<void(const QString &message, const OrderPtr &order)>;

    static constexpr char kAbortModal[] = "AbortModal";
    static constexpr char kValidationKey[] = "ValidationKey";

    // Kinds of ShowNewOrderMessages and ShowEditOrderMessages.
    static constexpr int32_t kNewOrderSent = 0;
    static constexpr int32_t kCloseSent = 1;
    static constexpr int32_t kBracketEditSent = 0;
    static constexpr int32_t kCancelSent = 1;
    static constexpr int32_t kModifySent = 2;

    // Close-all request types.
    static constexpr int32_t kCloseAllPositions = numberOf(BulkCloseKind::AllPositions);
    static constexpr int32_t kCloseListedPositions = numberOf(BulkCloseKind::ListedPositions);

    // Works on the given session; without one, on the application delegate's current session.
    explicit OrderMananger(BusinessBase *session = nullptr);
    ~OrderMananger();
    OrderMananger(const OrderMananger &) = delete;
    OrderMananger &operator=(const OrderMananger &) = delete;

    // ---- Notices (OrderMananger.cpp) -------------------------------------------------------------
    // To the current request's Reply, or posted as "PlaceOrderNotification".
    void sendNotification(const QString &object, const OrderPtr &order);

    // ---- Placement (OrderMananger.cpp) -----------------------------------------------------------
    // The validated order, or null after a refusal.
    OrderPtr GenerateOrder(const OrderInfo &info);
    bool ValidationsBeforeOrderPlacing(const OrderInfo &info, const Reply &reply = {});
    void PlaceOrder(const OrderInfo &info, const Reply &reply = {});
    void ShowNewOrderMessages(const OrderPtr &order, int32_t kind);
    void ShowEditOrderMessages(const OrderPtr &order, int32_t kind);
    // Handler of "PendingOrderNotification" while a limit or stop order awaits its acceptance.
    void ShowOrderConfirmation(const Notification &notification);
    // Whether an accepted limit or stop order is awaited.
    bool isAwaitingConfirmation() const { return confirmationObserver_ != 0; }

    // ---- First-level validation (OrderMananger_validation.cpp) -----------------------------------
    bool Validate(const OrderPtr &order);
    bool validateOrderSettingsRights(const OrderPtr &order);
    static bool hasOrderSettingsRights(const GroupInstruments *settings, int32_t bits);
    static bool isOrderAlongWithTPSL(const Order &order);
    // The refusal of every order while the trading connection is down; null while it is up.
    QString connectionRefusal() const;

    // ---- Short selling (OrderMananger_shortsell.cpp) ---------------------------------------------
    bool verifyShortSellAllowed(const OrderPtr &order);
    double getAllowedSellLots(const QString &itemCode, const QString &accountNumber, int32_t deliveryMode) const;
    // Adds the account's open buy and sell lots of the item and delivery mode to the totals.
    void getTotalLots(const QString &itemCode, const QString &accountNumber, int32_t delivery, double &totalBuy,
                      double &totalSell) const;

    // ---- Verification (OrderMananger_verification.cpp) -------------------------------------------
    bool VerifyOrder(const OrderPtr &order);
    static double CalculateContingentPrice(double price, double distance, bool add);
    static bool isContigentOrder(const Order &order);

    // ---- Tick grid and daily limits (OrderMananger_prices.cpp) -----------------------------------
    // The price's remainder on the tick grid in units of the last decimal; NaN for a tick of 0.
    static Decimal CheckTickPrice(double price, int32_t decimals, double tickSize);
    // Whether the price lies off the item's grid; an item without a positive tick has no grid.
    static bool isOffTickGrid(double price, const ItemDetails &item);
    static double getFluctuationLimitUpPrice(const ItemDetails *item);
    static double getFluctuationLimitDownPrice(const ItemDetails *item);
    static bool verifyFluctuationLimit(const ItemDetails *item, double price, double &up, double &down);
    bool verifyCircuitLimit(const ItemDetails *item, const OrderPtr &order, double price);
    static double doPriceTickCorrection(double tickSize, double price, int32_t decimalPlaces, bool add);

    // ---- Margin (OrderMananger_margin.cpp) -------------------------------------------------------
    static double GetMarginForSingleLot(const GroupInstruments *settings, const Order &order,
                                        const ItemDetails *item);
    void GetTotalLots(const QString &itemCode, const QString &accountNumber, int32_t deliveryMode, double &buy,
                      double &sell) const;
    static double Hedge(const AccountDetails *account, double buyLots, double sellLots, double marginPerLot,
                        double hedgedPercentage, bool net, bool forceHedged);
    bool CheckMargin(const Order &order) const;
    void CalcHedgeMargin(const Order &position);

    // ---- Price hints (OrderMananger_hints.cpp) ---------------------------------------------------
    QString OrderTypeChange(int32_t orderType, int32_t side, const QString &itemCode, int32_t accountId,
                            bool hint) const;
    QString UpdateTakeProfitandStopLoss(int32_t side, const QString &itemCode, bool takeProfit, int32_t accountId,
                                        int32_t orderType, const QString &price, bool hint) const;

    // ---- Close, edit and cancel (OrderMananger_edits.cpp) ----------------------------------------
    void PlacePartialOrder(const OrderInfo &info, const Reply &reply = {});
    void PlaceEditBracketOrder(const OrderInfo &info, const Reply &reply = {});
    void PlaceEditWorkingOrder(const OrderInfo &info, const Reply &reply = {});

    // ---- Multi-account order (OrderMananger_bulk.cpp) --------------------------------------------
    // Validates every account's order of the payload again, then sends them in one request.
    void CreateNewBulkOrderMessage(const OrderInfo &info, const Reply &reply = {});
    OrderPtr GenerateBulkOrderDetails(const OrderInfo &info) const;

    // ---- Offset of hedged positions (OrderMananger_offset.cpp) ----------------------------------
    void PlaceOffsetOrder(const QString &positions, const QString &itemCode, const QString &accountNo,
                          const Reply &reply = {});
    bool validateOffsetPosition(const QString &itemCode, const QString &accountNo);

    // ---- Close-all (OrderMananger_closeall.cpp) --------------------------------------------------
    void validateBeforeCloseAllPositions(const OrderInfo &info, const Reply &reply = {});
    void createBulkClosePositionInfo(const QList<OrderPtr> &positions, int32_t requestType,
                                     const Reply &reply = {});
    // The payload of tag 583 for the positions as given.
    QString closeAllPayload(const QList<OrderPtr> &positions, int32_t requestType) const;

    // ---- Lookups shared by the rules (OrderMananger_lookup.cpp) ----------------------------------
    BusinessBase *session() const;
    std::shared_ptr<AccountDetails> accountFor(const QString &accountNumber) const;
    std::shared_ptr<ItemDetails> itemFor(const QString &itemCode) const;
    std::shared_ptr<GroupDetails> groupFor(const AccountDetails *account) const;
    std::shared_ptr<GroupInstruments> groupInstrumentFor(const AccountDetails *account,
                                                         const ItemDetails *item) const;
    std::shared_ptr<SessionSettings> sessionSettingsFor(const ItemDetails *item) const;
    // Market prices for the rules: Bid and Ask, each replaced by Last when it is 0.
    static double marketBid(const ItemDetails &item);
    static double marketAsk(const ItemDetails &item);
    // The shown open position or pending order with that id; null when it is gone.
    OrderPtr findOpenPosition(const QString &openPositionId) const;
    OrderPtr findPendingOrder(const QString &pendingOrderId) const;

private:
    // Routes sendNotification to a request's Reply for the life of the scope; a scope without a
    // Reply keeps the one of the request it runs in.
    class ReplyScope {
    public:
        ReplyScope(OrderMananger &manager, const Reply &reply)
            : manager_(manager), saved_(manager.reply_)
        {
            if (reply)
                manager.reply_ = reply;
        }
        ~ReplyScope() { manager_.reply_ = std::move(saved_); }
        ReplyScope(const ReplyScope &) = delete;
        ReplyScope &operator=(const ReplyScope &) = delete;

    private:
        OrderMananger &manager_;
        Reply saved_;
    };

    // The records one order's rules read, looked up once per order instead of once per rule.
    struct Records {
        std::shared_ptr<AccountDetails> account;
        std::shared_ptr<ItemDetails> item;
        std::shared_ptr<GroupInstruments> settings;
    };
    // The order's account, item (the given one when it is the order's) and group settings.
    Records recordsFor(const Order &order) const;
    Records recordsFor(const Order &order, std::shared_ptr<ItemDetails> item) const;

    // Refusal texts of the rules; a null text passes.
    QString presenceRefusal(const Order &order, const AccountDetails &account, const ItemDetails &item) const;
    QString statusRefusal(const Order &order, const AccountDetails &account, const ItemDetails &item) const;
    QString amountRefusal(const Order &order, const ItemDetails &item) const;
    QString sessionRefusal(const Order &order, const ItemDetails *item) const;
    // `settings`: the group's settings of the order's item, as groupInstrumentFor finds them.
    QString groupRefusal(const Order &order, const AccountDetails *account, const GroupInstruments *settings) const;
    QString quantityRefusal(const Order &order, const GroupInstruments &settings) const;
    QString entryPriceRefusal(const Order &order, const ItemDetails &item, const GroupInstruments &settings) const;
    QString bracketRefusal(const Order &order, const ItemDetails &item, const GroupInstruments &settings,
                           double reference, int32_t side) const;
    bool runVerification(const OrderPtr &order, const Records &records);
    bool runValidation(const OrderPtr &order, const Records &records);
    bool validate(const OrderPtr &order, const Records &records);
    bool verify(const OrderPtr &order, const Records &records);
    bool shortSellAllowed(const OrderPtr &order, const Records &records);
    bool orderSettingsRights(const OrderPtr &order, const Records &records);
    bool marginSuffices(const Order &order, const Records &records) const;

    // The first shown record of the list whose field equals the id; null for an empty id.
    OrderPtr findShown(const QList<OrderPtr> &orders, const QString &id, QString Order::*field) const;
    // The same over a store whose id is that field: its hashed look-up answers unless the first
    // record of the id is hidden or goes by another id, when the walk decides.
    OrderPtr findShownById(const OrderStore &store, const QString &id, QString Order::*field) const;
    // The lot sums of the session's open positions and pending orders as they stand now.
    const HoldingsIndex &holdings() const;

    // Placement helpers.
    // The fields every order record made from a window's request carries: the types and their
    // wire values, spread and status, the instrument's figures of the moment and the entry prices.
    OrderPtr orderRecord(const OrderInfo &info, const ItemDetails *item) const;
    void fillOrderFromItem(Order &order, const ItemDetails &item) const;
    // An instrument's prices and time as an order record carries them, printed once for as long
    // as the figures they are printed from stay the same: a close-all dry run makes a record per
    // position, mostly of a few instruments.
    struct ItemTexts {
        double bid = 0, ask = 0, last = 0, high = 0, low = 0;
        int32_t decimals = 0;
        QString updateTime;
        QString Bid, Ask, Last, High, Low, time;
        bool printedFrom(const ItemDetails &item) const;
    };
    const ItemTexts &itemTexts(const ItemDetails &item) const;
    void fillEntryPrices(Order &order, const OrderInfo &info, const ItemDetails &item) const;
    void startConfirmationObserver();
    void stopConfirmationObserver();
    // Refuses (and answers false) before the first ping reply has brought the server's time.
    bool hasServerTime(const OrderPtr &order);
    // Sets the builder's type and sub-type, empties its table, lets fill() write the tags and
    // builds. A value that cannot travel (a missing text, a frame separator inside a text)
    // refuses the request instead; the table is emptied whatever happens. Answers whether the
    // request was built.
    // The builder a request takes: a message type, or the kind of a new order or an order edit.
    // Sends through the session's request builder; a request the builder refuses is reported.
    bool sendRequest(const OrderPtr &order, const std::function<bool(MessageBase &)> &send);
    // What new, close, edit and multi-account orders share: user, reference id, item, type,
    // delivery, price, spread, side, status, time in force, market figures and times.
    OrderRequests::OrderMarket marketOf(const Order &order) const;
    // The price text when its value is above 0, else "".
    static QString positivePriceText(const QString &value);
    // Refuses a request whose record is gone (a stub order names the id for the window).
    void refuseGone(const OrderInfo &info);
    void refuseGone(const QString &accountNumber, const QString &itemCode, const QString &id);
    bool sendClose(const OrderInfo &info);
    OrderPtr editOrderFor(const OrderInfo &info);
    bool sendBracketEdit(const OrderInfo &info);
    bool sendWorkingEdit(OrderInfo info);
    bool sendBulkOrder(const OrderInfo &info);
    bool sendOffset(const QString &positions, const QString &itemCode, const QString &accountNo);
    bool sendCloseAll(const QList<OrderPtr> &positions, int32_t requestType);
    // The refusal text of an offset list that no longer fits the open positions; null when it fits.
    QString offsetListRefusal(const QString &positions, const QString &itemCode, const QString &accountNo) const;

    BusinessBase *session_;
    mutable HoldingsIndex holdings_;
    mutable QHash<const ItemDetails *, ItemTexts> itemTexts_;
    Reply reply_;
    QObject observerOwner_;
    int confirmationObserver_ = 0;
};

using OrderManangerPtr = std::shared_ptr<OrderMananger>;
