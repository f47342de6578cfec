#include "platform/ui/event_times.h"

namespace ui {

double EventTimes::happenedAt(std::uint64_t stampMs, double now)
{
    if (stampMs == 0)
        return now;
    const double stamp = static_cast<double>(stampMs) / 1000.0;
    const double gap = now - stamp;
    if (!m_offset || gap < *m_offset || gap > *m_offset + kLongestWait)
        m_offset = gap;
    // The tie is the smallest gap seen, so the event never comes after now.
    return stamp + *m_offset;
}

}  // namespace ui
