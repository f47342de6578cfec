#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace app {

/// One live finger as the canvas knows it: its id and its last position in
/// whole points of the GL view.
struct TouchPoint {
    std::uint32_t id = 0;
    int x = 0;
    int y = 0;
};

/// The live fingers of the canvas. The platform's touch objects are not
/// kept, so a finger is found again by the position it was last reported at.
/// Ids run on for the life of the registry and wrap after 2^32. Main thread.
class TouchRegistry {
public:
    /// Sends one touch to the editor: (id, x, y, phase).
    using Sink = std::function<void(std::uint32_t id, int x, int y, int phase)>;

    std::uint32_t nextId() { return m_nextId++; }
    void add(std::uint32_t id, int x, int y) { m_points.push_back({id, x, y}); }
    void remove(std::uint32_t id);
    /// The first record at exactly (x, y), in registration order.
    TouchPoint* find(int x, int y);
    const std::vector<TouchPoint>& points() const { return m_points; }
    /// Moves every record by (dx, dy): the view moved under fingers that
    /// stay where they are on the screen.
    void shift(int dx, int dy);
    /// Reports every live finger as cancelled at its last position and
    /// forgets them all, so that later events start afresh.
    void cancelAll(const Sink& sink);

private:
    std::vector<TouchPoint> m_points;
    std::uint32_t m_nextId = 0;
};

}  // namespace app
