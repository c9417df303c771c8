/*
 * Checks the shared notification center. Observers of one name are called in the order they were
 * added, and an observer whose owner object is deleted stops receiving. A post made on a worker
 * thread reaches its observer on the test's thread. An observer added with an empty name sees
 * every name, interleaved with named observers by post and registration order.
 */
#include "support/NotificationCenter.h"
#include "TestWait.h"

#include <QThread>
#include <gtest/gtest.h>

TEST(NotificationCenter, DeliversInOrderAndDropsDeadObservers)
{
    auto &nc = NotificationCenter::defaultCenter();
    QStringList seen;
    auto *owner = new QObject;
    QObject keeper;
    nc.addObserver(owner, "T1", [&](const Notification &n) { seen << "a:" + n.objectAs<QString>(); });
    nc.addObserver(&keeper, "T1", [&](const Notification &n) { seen << "b:" + n.objectAs<QString>(); });
    nc.postNotification("T1", QString("x"));
    EXPECT_EQ(seen, (QStringList{"a:x", "b:x"}));
    // No removeObserver is made for owner: deleting it must be enough for the center to skip its
    // callback on the next post.
    delete owner;
    seen.clear();
    nc.postNotification("T1", QString("y"));
    EXPECT_EQ(seen, QStringList{"b:y"});
    // A count of zero after removing keeper also shows that the deleted owner's registration is no
    // longer counted under T1.
    nc.removeObserver(&keeper);
    EXPECT_EQ(nc.observerCount("T1"), 0);
}

TEST(NotificationCenter, PostFromAnotherThreadArrivesOnMainThread)
{
    auto &nc = NotificationCenter::defaultCenter();
    QObject keeper;
    QThread *deliveredOn = nullptr;
    nc.addObserver(&keeper, "T2", [&](const Notification &n) {
        deliveredOn = QThread::currentThread();
        EXPECT_EQ(n.userInfo.value("k").toInt(), 3);
    });
    QThread *worker = QThread::create([&] { nc.postNotification("T2", {}, {{"k", 3}}); });
    worker->start();
    worker->wait();
    // The worker has already finished, yet delivery is still waited for, so the callback is
    // expected to run later from the test thread's event loop rather than inside the worker's
    // post.
    ASSERT_TRUE(tt::test::waitUntil([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    delete worker;
}

TEST(NotificationCenter, EmptyNameObservesEveryNotificationInPostOrder)
{
    auto &nc = NotificationCenter::defaultCenter();
    QStringList seen;
    QObject keeper;
    nc.addObserver(&keeper, QString(), [&](const Notification &n) { seen << n.name; });
    nc.addObserver(&keeper, "T3", [&](const Notification &) { seen << "named"; });
    nc.postNotification("T3");
    nc.postNotification("T4");
    // The unnamed observer was added first, so for T3 it runs before the named one, and for T4 it
    // is the one observer called.
    EXPECT_EQ(seen, (QStringList{"T3", "named", "T4"}));
}
