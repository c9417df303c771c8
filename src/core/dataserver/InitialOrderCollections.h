#pragma once
// The live order collections as the data server fills them at login: open positions, pending,
// settled and cancelled orders from their history rows, the equity-hit prices copied into the
// open positions, and the rows of the funds history. Records already present (by id) are left
// as they are, so what the trading server reported first stays and a repeated answer adds
// nothing twice. A list takes no record once it holds MaxOrdersPerList: the rest are refused and
// counted.
#include "dataserver/CancelledOrderHD.h"
#include "dataserver/EquityHitPriceInfos.h"
#include "dataserver/OpenOrderHD.h"
#include "dataserver/PendingOrderHD.h"
#include "dataserver/SettledOrderHD.h"
#include "model/AccountDetails.h"
#include "model/AccountStore.h"
#include "model/DataServerResultStore.h"
#include "model/FinancialTransactionDetails.h"
#include "model/InstrumentIndex.h"
#include "model/Order.h"
#include "model/OrderStore.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

class InitialOrderCollections {
public:
    using OrderList = QList<OrderPtr>;

    struct Collections {
        OrderStore &OpenOrderCollection;
        OrderStore &OpenOrderCollectionCopy;   // positions with nothing left open
        OrderStore &PendingOrderCollection;
        OrderStore &PendingOrderCollectionCopy; // orders with nothing left to fill
        OrderStore &SettledOrderCollection;
        OrderStore &CancelledOrderCollection;
        DataServerResultStore &results; // the funds history
        const AccountStore &AccountDetailCollection;
    };

    // Far above what a broker lists for one user; a list this long comes from a broken server.
    static constexpr qsizetype MaxOrdersPerList = 10000;

    InitialOrderCollections(Collections collections, const InstrumentIndex &instruments);

    void FillInitialOpenOrderCollection(const OpenOrderHD &row);
    // Also links the order to the position it protects: a limit order is the position's take
    // profit, any other its stop loss.
    void FillInitialPendingOrderCollection(const PendingOrderHD &row);
    void FillInitialSettledOrderCollection(const SettledOrderHD &row);
    // Only cancellations of the user's own accounts, and of a real instrument, are kept.
    void FillInitialCancelledOrderCollection(const CancelledOrderHD &row);
    void SetEquityHitPriceInOrders(const EquityHitPriceInfos &row);
    void fillFinancialTransactionsData(QStringView record);

    // The Order of a cancellation row, or null when it is not one of the user's accounts' or
    // names no instrument. Shared with the statement's cancelled-order history.
    static OrderPtr cancelledOrder(const CancelledOrderHD &row, const QMap<QString, AccountDetailsPtr> &accounts,
                                   const InstrumentIndex &instruments);
    // The code of the instrument with the id; "" when there is none.
    static QString itemCode(const InstrumentIndex &instruments, int32_t instrumentId);
    // A quantity or price as the Order keeps it: six decimals, no grouping ("1.250000").
    static QString numberText(double value);

    // The records refused so far for a full list.
    uint64_t refusedCount() const { return refused_; }

private:
    // Whether the list has room for one more record; a record it has none for is counted.
    bool takes(const OrderStore &list);

    Collections c_;
    const InstrumentIndex &instruments_;
    uint64_t refused_ = 0;
};
