/*
 * A repeating timer drives `check`, which compares each reading with the last.
 */
#include "app/memory_watch.h"

namespace app {

void MemoryWatch::start()
{
    m_timer.start(kInterval, true, [this] { check(); });
}

void MemoryWatch::check()
{
    const bool low = m_hooks.freeMemory() < kLowMemoryMiB;
    // Readings of 300, 200, 190 warn once, at 200.
    const bool fell = low && !m_low;
    m_low = low;
    if (fell && m_hooks.warn)
        m_hooks.warn();
}

}  // namespace app
