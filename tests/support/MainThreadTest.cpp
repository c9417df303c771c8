#include "support/MainThread.h"

#include "TestWait.h"

#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Work queued from another thread runs on the main thread, in the order it was queued, whether
// bound to an object or not.
TEST(MainThread, WorkFromAnotherThreadRunsOnTheMainThreadInOrder)
{
    QObject context;
    std::vector<int> order;
    std::vector<QThread *> threads;
    QThread *worker = QThread::create([&] {
        for (int i = 0; i < 4; ++i) {
            const auto note = [&, i] {
                order.push_back(i);
                threads.push_back(QThread::currentThread());
            };
            if (i % 2)
                MainThread::post(&context, note);
            else
                MainThread::run(note);
        }
    });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_TRUE(tt::test::waitUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    for (QThread *t : threads)
        EXPECT_EQ(t, QThread::currentThread());
}

// Work bound to an object that is gone before the main loop reaches it is dropped, not run
// against a dangling object; on the main thread run() works at once and post() does not.
TEST(MainThread, BoundWorkIsDroppedWithItsObject)
{
    bool ranForGone = false;
    bool ranForKept = false;
    bool ranNow = false;
    QObject kept;
    {
        auto gone = std::make_unique<QObject>();
        MainThread::post(gone.get(), [&] { ranForGone = true; });
    }
    MainThread::post(&kept, [&] { ranForKept = true; });
    MainThread::run(&kept, [&] { ranNow = true; });
    EXPECT_TRUE(ranNow);
    EXPECT_FALSE(ranForKept);
    ASSERT_TRUE(tt::test::waitUntil([&] { return ranForKept; }));
    EXPECT_FALSE(ranForGone);
}
