#pragma once
// A first-in, first-out queue: index 0 is the head (oldest), the last index the tail (newest).
// It holds what it is given (shared pointers stay shared, nothing is deep-copied) and takes no
// lock: the owner of a queue serialises every operation on it.
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

template <typename T>
class Queue {
public:
    void enqueue(T item) { items_.push_back(std::move(item)); }

    // The head, removed; nothing (and no change) on an empty queue.
    std::optional<T> dequeue()
    {
        if (items_.empty())
            return std::nullopt;
        std::optional<T> head(std::move(items_.front()));
        items_.pop_front();
        return head;
    }

    // The element at the index, unchanged; nothing for a negative index or one past the end.
    std::optional<T> peek(int64_t index) const
    {
        if (index < 0 || static_cast<uint64_t>(index) >= items_.size())
            return std::nullopt;
        return items_[static_cast<size_t>(index)];
    }
    std::optional<T> peekHead() const { return peek(0); }
    std::optional<T> peekTail() const { return peek(static_cast<int64_t>(items_.size()) - 1); }

    bool empty() const { return items_.empty(); }
    int64_t count() const { return static_cast<int64_t>(items_.size()); }

private:
    std::deque<T> items_;
};
