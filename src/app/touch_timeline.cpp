#include "app/touch_timeline.h"

#include <algorithm>

namespace app {

void TouchTimeline::noteTick(double at, double interval)
{
    m_now = m_now ? std::min(at, *m_now + std::clamp(interval, 0.0, kLongestTickStep)) : at;
}

double TouchTimeline::dateTouch(double eventTime, double at)
{
    double date = std::min(eventTime, at);
    if (m_lastTouch)
        date = std::max(date, std::min(*m_lastTouch, at));
    m_lastTouch = date;
    m_now = std::max(std::min(m_now.value_or(date), at), date);
    return date;
}

}  // namespace app
