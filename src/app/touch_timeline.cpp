#include "app/touch_timeline.h"

#include <algorithm>

namespace app {

void TouchTimeline::noteTick(double at, double interval)
{
    if (!m_now) {
        m_now = at;
        return;
    }
    // The run loop hands out in each turn the input that came before it,
    // after or before the turn's tick: by this tick, whatever happened before
    // the tick before has been handled, and a hold or a tap's wait can be
    // decided up to that moment however slow the frames. After a pause the
    // touches made during it are played out at the pace they were made.
    // A tick forced at the moment of the one before is in the same turn.
    const double step = *m_now + std::clamp(interval, 0.0, kLongestTickStep);
    if (interval > kLongestFrame)
        m_playingPauseOut = true;
    const double before = at - interval;
    if (interval <= 0.0 || m_playingPauseOut) {
        m_now = std::min(at, step);
        // Caught up, by a touch dated after the pause.
        if (interval > 0.0 && interval <= kLongestFrame && *m_now >= before)
            m_playingPauseOut = false;
        return;
    }
    m_now = std::min(at, std::max(step, before));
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
