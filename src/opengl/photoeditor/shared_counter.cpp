/*
 * Implements the atomic count behind shared handles, and a sleep helper that does not depend on
 * it.
 */
#include "opengl/photoeditor/shared_counter.h"

#include <chrono>
#include <thread>

SharedCounter* SharedCounter::create(int initial) { return new SharedCounter(initial); }

void SharedCounter::retain(SharedCounter* counter) { counter->m_value.fetch_add(1, std::memory_order_relaxed); }

bool SharedCounter::release(SharedCounter* counter)
{
    // fetch_sub answers the old value, so 1 means no sharer is left; acquire-release ordering
    // makes the other sharers' earlier writes visible before the resource is freed.
    return counter->m_value.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void SharedCounter::destroy(SharedCounter* counter) { delete counter; }

void sleepMilliseconds(int ms)
{
    if (ms <= 0)
        return;
    if (ms >= 1000)
        std::this_thread::sleep_for(std::chrono::seconds(ms / 1000));
    if (ms % 1000 > 0)
        std::this_thread::sleep_for(std::chrono::microseconds((ms % 1000) * 1000));
}
