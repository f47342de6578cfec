#pragma once

#include <atomic>

/// The count of sharers of one resource (a pixel buffer, a linked program, a
/// snapshot), kept on the heap so that every copy of a handle reaches it.
/// Every operation is atomic, so counters may be shared between threads.
///
/// The owner pattern: the first owner creates the counter with 1; a copy
/// retains; whoever lets a copy go releases and, when `release` answers true,
/// frees the resource and destroys the counter.
class SharedCounter {
public:
    /// A new counter holding `initial` (usually 1). Owned by the caller until `destroy`.
    [[nodiscard]] static SharedCounter* create(int initial);
    static void retain(SharedCounter* counter);
    /// Counts one sharer less. True when the value was 1 before: the caller was
    /// the last sharer and frees the resource.
    [[nodiscard]] static bool release(SharedCounter* counter);
    /// Deletes the counter; null is ignored.
    static void destroy(SharedCounter* counter);

    int value() const { return m_value.load(std::memory_order_acquire); }

private:
    explicit SharedCounter(int initial) : m_value(initial) {}

    std::atomic<int> m_value;
};

/// Sleeps `ms` milliseconds: whole seconds first, then the rest in
/// microseconds. Zero and negative values return at once.
void sleepMilliseconds(int ms);
