// Finding a record by id, whatever order the ids are asked in: the answer is always the first
// record in row order whose id it is, as a walk over the rows would give.
#include "model/OrderStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

OrderPtr position(const QString &id)
{
    auto o = std::make_shared<Order>();
    o->OpenPositionId = id;
    return o;
}

OrderPtr pending(const QString &id, int64_t requestId)
{
    auto o = std::make_shared<Order>();
    o->PendingOrderId = id;
    o->RequestId = requestId;
    return o;
}

OrderPtr walk(const OrderStore &store, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    for (const OrderPtr &o : store.rows())
        if (store.idOf(o) == id)
            return o;
    return nullptr;
}

QList<OrderPtr> walkAll(const OrderStore &store, const QString &id)
{
    QList<OrderPtr> found;
    for (const OrderPtr &o : store.rows())
        if (!id.isEmpty() && store.idOf(o) == id)
            found.append(o);
    return found;
}

QList<OrderPtr> walkAllByNumber(const OrderStore &store, int64_t number)
{
    QList<OrderPtr> found;
    for (const OrderPtr &o : store.rows())
        if (!store.idOf(o).isEmpty() && store.idOf(o).toLongLong() == number)
            found.append(o);
    return found;
}

// Every record's row, and every id's and every number's records, as the rows themselves give them.
void expectIndexAgrees(const OrderStore &store, const QStringList &ids)
{
    for (qsizetype row = 0; row < store.size(); ++row)
        ASSERT_EQ(store.rowOf(store.rows()[row]), row);
    for (const QString &id : ids)
        ASSERT_EQ(store.findAll(id), walkAll(store, id)) << "id " << id.toStdString();
    for (int64_t number = 1; number < 30; ++number)
        ASSERT_EQ(store.findAllByNumber(number), walkAllByNumber(store, number)) << "number " << number;
}

// Asks for every row's id in row order, as a sheet checking each listed position does, and
// checks each answer against the walk.
void expectWalkInOrder(const OrderStore &store, int skipEvery = 0)
{
    const QList<OrderPtr> rows = store.rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (skipEvery && i % skipEvery == 0)
            continue;
        const QString id = store.idOf(rows[i]);
        ASSERT_EQ(store.find(id), walk(store, id)) << "row " << i << " id " << id.toStdString();
    }
}

TEST(OrderStoreFind, FirstRecordOfTheIdWhenWalkedInOrder)
{
    OrderStore store(&OrderStore::openPositionId);
    for (int i = 0; i < 40; ++i)
        store.append(position(QString::number(100 + i)));
    expectWalkInOrder(store);
    expectWalkInOrder(store); // starting over from the top
    expectWalkInOrder(store, 3);
    store.takeAt(5);
    store.takeAt(0);
    expectWalkInOrder(store);
    // A record filed again under an id a later row already has: the earlier one answers even
    // when the walk stands on the row before the later one.
    store.append(position(QStringLiteral("110")));
    const OrderPtr first = walk(store, QStringLiteral("110"));
    store.find(store.idOf(store.rows()[7]));
    EXPECT_EQ(store.find(QStringLiteral("110")), first);
    expectWalkInOrder(store);
    EXPECT_EQ(store.find(QStringLiteral("999")), nullptr);
    EXPECT_EQ(store.find(QString()), nullptr);
}

TEST(OrderStoreFind, AgreesWithTheWalkOverRandomChanges)
{
    struct Case {
        const char *name;
        OrderStore::IdRule rule;
    };
    for (const Case &c : {Case{"open positions", &OrderStore::openPositionId},
                          Case{"pending orders", &OrderStore::pendingOrderId}}) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        OrderStore store(c.rule);
        // Few ids, so that some records share one; some records have none (a pending order then
        // goes by its request). Some are written with a leading zero, as another id of the number.
        const auto someId = [&] {
            const int n = int(random() % 40);
            return n == 0 ? QString() : n < 30 ? QString::number(n) : QStringLiteral("0") + QString::number(n - 29);
        };
        const auto record = [&] {
            const QString id = someId();
            return c.rule == &OrderStore::openPositionId ? position(id) : pending(id, int64_t(random() % 3));
        };
        QStringList ids{QString()};
        for (int n = 1; n < 30; ++n)
            ids << QString::number(n) << QStringLiteral("0") + QString::number(n) << QStringLiteral("request:%1").arg(n % 3);
        for (int step = 0; step < 600; ++step) {
            switch (random() % 9) {
            case 0:
            case 1:
                store.append(record());
                break;
            case 2:
                if (!store.isEmpty())
                    store.takeAt(qsizetype(random() % store.size()));
                break;
            case 3:
                if (!store.isEmpty()) {
                    // An id edited in place and announced.
                    // An id edited in place and announced under the id it had and the one it has.
                    const OrderPtr o = store.rows()[qsizetype(random() % store.size())];
                    const QString before = store.idOf(o);
                    (c.rule == &OrderStore::openPositionId ? o->OpenPositionId : o->PendingOrderId) = someId();
                    store.updated(QStringList{before, store.idOf(o)});
                }
                break;
            case 5: {
                const QString id = someId();
                const OrderPtr first = walk(store, id);
                ASSERT_EQ(store.take(id), first) << "step " << step;
                if (first) {
                    ASSERT_EQ(store.rowOf(first), -1) << "a record taken out has no row";
                }
                break;
            }
            case 6:
                if (random() % 8 == 0) {
                    // Read again in another order: rows are numbered afresh.
                    QList<OrderPtr> rows = store.rows();
                    std::shuffle(rows.begin(), rows.end(), random);
                    store.reset(rows.mid(0, rows.size() - rows.size() / 4));
                }
                break;
            case 7:
                expectIndexAgrees(store, ids);
                break;
            case 4:
                expectWalkInOrder(store, int(random() % 4));
                break;
            default:
                for (int k = 0; k < 10; ++k) {
                    const QString id = someId();
                    ASSERT_EQ(store.find(id), walk(store, id)) << "step " << step << " id " << id.toStdString();
                }
                break;
            }
        }
    }
}

} // namespace
