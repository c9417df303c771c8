#pragma once
// Orders and positions for the windows: the stores their tables follow row by row, the shown
// lists, the order manager's commands and the order events.
#include "facade/WindowEvents.h"
#include "model/Order.h"
#include "model/OrderInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class AccountDetails;
class GroupInstruments;
class ItemDetails;
class JournalStore;
class OrderStore;
class SearchInfo;

// The answer to a window's order command. It reaches the window that asked and nobody else, at
// once for a refusal of the rules, later for what follows a send.
struct OrderAnswer {
    enum class Kind {
        Sent,    // the request went out: a sheet that asked closes
        Refused, // `text` says why (empty: nothing to show); `order` is the refused order, if any
    };
    Kind kind = Kind::Refused;
    QString text;
    OrderPtr order;
};
using OrderAnswerHandler = std::function<void(const OrderAnswer &)>;

class OrdersFacade : public QObject {
    Q_OBJECT
public:
    explicit OrdersFacade(QObject *parent = nullptr);

    // ---- Stores (null before a login). A table model follows their row events.
    const OrderStore *openPositionStore() const;
    const OrderStore *pendingOrderStore() const;
    const OrderStore *settledOrderStore() const;
    const OrderStore *cancelledOrderStore() const;
    const OrderStore *executedOrderStore() const;
    const OrderStore *closedPositionStore() const;
    const JournalStore *journalStore() const;

    // ---- Queries: new lists of the records a user may see, in store order.
    QList<OrderPtr> openPositions() const;
    QList<OrderPtr> pendingOrders() const;
    QList<OrderPtr> settledOrders() const;
    QList<OrderPtr> cancelledOrders() const;
    // The rows of the latest executed-positions search.
    QList<OrderPtr> executedPositions() const;
    bool canShowOrder(const Order &order) const;
    // The shown open position or pending order with the id, else null.
    OrderPtr openPosition(const QString &openPositionId) const;
    OrderPtr pendingOrder(const QString &pendingOrderId) const;
    // An open position's P/L at a price, in the instrument's terms.
    static double floatingPL(const ItemDetails *item, int32_t side, double quantity, double orderPrice,
                             double currentPrice);
    // The margin one lot of the order holds under the group's settings for the instrument.
    static double marginForOneLot(const GroupInstruments *settings, const Order &order, const ItemDetails *item);
    // The highest and lowest price the instrument may trade at today.
    static double fluctuationLimitUp(const ItemDetails *item);
    static double fluctuationLimitDown(const ItemDetails *item);
    // An amount of the position's instrument currency in its account's currency.
    double inAccountCurrency(double amount, const Order &position) const;
    // The id the next request will carry (1 before a login).
    int64_t nextRequestId() const;
    // Whether the executed-positions search is waiting for its answer.
    bool isExecutedPositionSearch() const;
    // Whether the ticket asks before it sends an order (until the user says not to, for the run).
    bool asksBeforePlacing() const;

    // ---- Order commands. Each runs the order rules on what the window hands over and sends the
    // request; its answers go to the handler. Before a login (acceptsOrders() false) they do
    // nothing.
    bool acceptsOrders() const;
    // Why no order can go out now (the trading connection is down); null while one can.
    QString connectionRefusal() const;
    // The price a ticket suggests for an order type, and for a take-profit or stop-loss order
    // (`side` being that order's own side) next to the entry price; with `hint`, the bound the
    // price must keep instead.
    QString suggestedPrice(int32_t orderType, int32_t side, const QString &itemCode, int32_t accountId,
                           bool hint) const;
    QString suggestedBracketPrice(int32_t side, const QString &itemCode, bool takeProfit, int32_t accountId,
                                  int32_t orderType, const QString &price, bool hint) const;
    // Runs the rules without sending; false after a refusal, which the handler hears.
    bool checkOrder(const OrderInfo &info, const OrderAnswerHandler &answer);
    void placeOrder(const OrderInfo &info, const OrderAnswerHandler &answer);
    // One order for the accounts of the info's per-account list.
    void placeMultiAccountOrder(const OrderInfo &info, const OrderAnswerHandler &answer);
    // Closes the position of info.orderNo in part or whole.
    void closePosition(const OrderInfo &info, const OrderAnswerHandler &answer);
    void editBrackets(const OrderInfo &info, const OrderAnswerHandler &answer);
    void editPendingOrder(const OrderInfo &info, const OrderAnswerHandler &answer);
    // Offsets the hedged positions of the list (tag 583's form) against each other.
    void offsetPositions(const QString &positions, const QString &itemCode, const QString &accountNo,
                         const OrderAnswerHandler &answer);
    // The rules of a close-all for one position, without sending.
    void checkCloseOfPosition(const OrderInfo &info, const OrderAnswerHandler &answer);
    // One close-all request for the positions: request type 1 closes all, 3 the listed ones.
    void closePositions(const QList<OrderPtr> &positions, int32_t requestType, const OrderAnswerHandler &answer);

    // ---- Commands
    // An executed-positions search: the previous rows go at once, the answer raises
    // executedPositionSearch.
    void searchExecutedPositions(const SearchInfo &search);
    // Forgets the rows and state of the executed-positions search.
    void clearExecutedPositionSearch();
    // The user asked not to be asked before an order again; kept in memory for the run.
    void stopAskingBeforePlacing();

signals:
    // The session asks a table to read its records again (a settlement, the login data...).
    void tableRefresh(OrderTable table);
    // "ExecutedPositionSearchNotification": the search's answer is in (it may be empty).
    void executedPositionSearch();
    // "BulkCloseNotification".
    void bulkClose(const BulkClose &event);
    // "CloseHedgePositionNotification".
    void closeHedgePosition(const CloseHedgePosition &answer);
};
