#pragma once
// A live order book over stores of its own, as the session makes one, for the tests and
// benchmarks that drive the book without a session. Events receives what the book announces.
#include "model/InstrumentIndex.h"
#include "model/JournalStore.h"
#include "model/OrderStore.h"
#include "session/LiveOrderBook.h"

#include <QString>

namespace tt::test {

template <typename Events> struct OrderBookAlone {
    Events events;
    OrderStore pending{&OrderStore::pendingOrderId}, pendingCopy{&OrderStore::pendingOrderId};
    OrderStore cancelled{&OrderStore::cancelledOrderId}, settled{&OrderStore::settlementId};
    OrderStore open{&OrderStore::openPositionId}, openCopy{&OrderStore::openPositionId};
    JournalStore journal;
    InstrumentIndex::ItemMap items;
    InstrumentIndex index{items};
    QString serverTime = QStringLiteral("20240131120000");
    LiveOrderBook book{{pending, pendingCopy, cancelled, open, openCopy, settled, journal}, index, serverTime, events};
};

} // namespace tt::test
