#pragma once
// Orders and positions for the windows: the stores their tables follow row by row, the shown
// lists, the order manager's commands and the order events.
#include "facade/WindowEvents.h"
#include "model/Order.h"

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>

class AccountDetails;
class ItemDetails;
class JournalStore;
class OrderMananger;
class OrderStore;
class SearchInfo;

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
    // An amount of the position's instrument currency in its account's currency.
    double inAccountCurrency(double amount, const Order &position) const;
    // The id the next request will carry (1 before a login).
    int64_t nextRequestId() const;
    // Whether the executed-positions search is waiting for its answer.
    bool isExecutedPositionSearch() const;
    // Whether the ticket asks before it sends an order (until the user says not to, for the run).
    bool asksBeforePlacing() const;

    // ---- Commands
    // Places, changes, offsets and closes orders; its replies come back to the caller. Null
    // before a login.
    OrderMananger *manager() const;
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
