/*
 * Tests the FIFO Queue. Dequeue and the peeks give no value on an empty queue. peek indexes from
 * the head and gives none outside 0 to count-1. A queue of shared_ptr holds the same object rather
 * than a copy of it.
 */
#include "support/Queue.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

TEST(Queue, IsFirstInFirstOutAndPeeksWithoutChange)
{
    Queue<QString> queue;
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(queue.dequeue().has_value());
    EXPECT_FALSE(queue.peekTail().has_value());
    queue.enqueue("A");
    EXPECT_EQ(queue.peekHead(), "A");
    EXPECT_EQ(queue.peekTail(), "A");
    queue.enqueue("B");
    EXPECT_EQ(queue.peek(1), "B");
    // With two items, indexes -1 and 2 both fall outside the queue.
    EXPECT_FALSE(queue.peek(-1).has_value());
    EXPECT_FALSE(queue.peek(2).has_value());
    EXPECT_EQ(queue.count(), 2);
    EXPECT_EQ(queue.dequeue(), "A");
    EXPECT_EQ(queue.dequeue(), "B");
    EXPECT_FALSE(queue.dequeue().has_value());
    EXPECT_TRUE(queue.empty());
}

TEST(Queue, HoldsReferencesWithoutCopyingWhatTheyPointTo)
{
    Queue<std::shared_ptr<int>> queue;
    auto item = std::make_shared<int>(1);
    queue.enqueue(item);
    *item = 2;
    EXPECT_EQ(**queue.dequeue(), 2);
}
