// The last few things a part of the client did, newest last, for a test to read: what the
// hint layer put on screen, what the server link sent. It holds at most its capacity and
// forgets the oldest beyond it, so a long session costs no more than a short one. It is
// no log and no history the game reads; the game only writes it.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

template <class T, size_t Capacity = 256>
class RecentRecord {
public:
    void add(T item) {
        if (items_.size() == Capacity) items_.pop_front();
        items_.push_back(std::move(item));
    }
    const std::deque<T>& items() const { return items_; }
    void clear() { items_.clear(); }
    static constexpr size_t capacity() { return Capacity; }

private:
    std::deque<T> items_;
};
