/*
 * Keeps the list of live touches in registration order; lookups walk it from the front, and an
 * unknown id or position changes nothing.
 */
#include "app/touch_registry.h"

#include <algorithm>

namespace app {

void TouchRegistry::remove(std::uint32_t id)
{
    const auto found = std::find_if(m_points.begin(), m_points.end(), [id](const TouchPoint& p) { return p.id == id; });
    if (found != m_points.end())
        m_points.erase(found);
}

TouchPoint* TouchRegistry::find(int x, int y)
{
    const auto found =
        std::find_if(m_points.begin(), m_points.end(), [x, y](const TouchPoint& p) { return p.x == x && p.y == y; });
    return found == m_points.end() ? nullptr : &*found;
}

void TouchRegistry::shift(int dx, int dy)
{
    for (TouchPoint& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
}

void TouchRegistry::cancelAll(const Sink& sink)
{
    // The list is emptied before the first report, so a sink that calls back into the registry
    // cannot disturb this loop.
    const std::vector<TouchPoint> live = std::move(m_points);
    m_points.clear();
    for (const TouchPoint& p : live)
        sink(p.id, p.x, p.y, 3);
}

}  // namespace app
