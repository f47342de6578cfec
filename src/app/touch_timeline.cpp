#include "app/touch_timeline.h"

#include <algorithm>

namespace app {
namespace {

/// Ticks older than this before the newest are forgotten: no event waits
/// in the queue that long.
constexpr double kKeptSeconds = 5.0;

}  // namespace

void TouchTimeline::noteTick(double at, double interval, double step, double canvas)
{
    m_ticks.push_back({at, interval, step, canvas});
    while (m_ticks.size() > 2 && m_ticks.front().at < at - kKeptSeconds)
        m_ticks.pop_front();
}

double TouchTimeline::canvasAt(double eventTime, double canvasNow) const
{
    if (m_ticks.empty() || eventTime >= m_ticks.back().at)
        return canvasNow;
    // The canvas clock may have been set apart from the ticks (a new
    // document): the ticks' times are taken relative to the newest.
    const double shift = canvasNow - m_ticks.back().canvas;
    for (auto tick = m_ticks.rbegin(); tick != m_ticks.rend(); ++tick) {
        const double start = tick->at - tick->interval;
        if (eventTime >= start) {
            // Within this tick's interval the canvas ran at its own pace.
            const double pace = tick->interval > 0 ? tick->step / tick->interval : 0.0;
            return tick->canvas + shift - (tick->at - eventTime) * pace;
        }
    }
    // Before every tick kept: as if the clock ran evenly.
    const Tick& oldest = m_ticks.front();
    return oldest.canvas + shift - oldest.step - (oldest.at - oldest.interval - eventTime);
}

double TouchTimeline::dateTouch(double eventTime, double canvasNow)
{
    const double at = std::clamp(canvasAt(eventTime, canvasNow), std::min(m_lastTouch, canvasNow), canvasNow);
    m_lastTouch = at;
    return at;
}

}  // namespace app
