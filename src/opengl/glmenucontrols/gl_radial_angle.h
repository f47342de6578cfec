#pragma once

#include <span>
#include <utility>
#include <vector>

/// An angle in degrees with the period it wraps by: every stored angle lies
/// in [0, |period|). A period of 0 never wraps. Radial menus use 360.
/// Angles count counter-clockwise from the positive x axis.
struct GLRadialAngle {
    float angle = 0.0f;
    float period = 0.0f;

    GLRadialAngle() = default;
    GLRadialAngle(float degrees, float wrapPeriod);

    friend bool operator==(const GLRadialAngle&, const GLRadialAngle&) = default;
};

namespace radial {

/// `x` brought into [0, |p|); unchanged for p = 0 and for values that are not finite.
[[nodiscard]] float wrap(float x, float p);
/// The shorter way round between two wrapped angles.
[[nodiscard]] float distance(float x, float y, float p);
/// Whether `x` lies `d` ahead of `y`: wrap(y + d) is exactly x.
[[nodiscard]] bool liesAhead(float x, float y, float d, float p);

/// Where the items of a ring without a fixed step go: the first angle and the
/// step between neighbours. One item sits mid-arc, two at its quarter points,
/// three on an arc wider than 90 degrees 45 degrees apart about its middle,
/// more spread evenly from the start to the end.
struct SpreadLayout {
    float firstAngle = 0.0f;
    float step = 0.0f;
};
[[nodiscard]] SpreadLayout spreadLayout(int count, const GLRadialAngle& start, float sweep);

/// The indices of the items nearest to and farthest from the arc start;
/// (-1, -1) without items. Ties keep the earlier index.
[[nodiscard]] std::pair<int, int> findEndItems(std::span<const GLRadialAngle> angles, const GLRadialAngle& start);

/// Degrees to turn a chain whose end items are at `nearest` and `farthest`
/// so that both lie inside the arc; 0 when they already do. A chain that fits
/// the arc takes the smaller of the turns that bring its first item to the
/// start or its last item to the end; a longer one is only pulled back past
/// its ends.
[[nodiscard]] float overshoot(
    const GLRadialAngle& nearest, const GLRadialAngle& farthest, const GLRadialAngle& start, float sweep);

/// The turns (degrees, `first` ≤ `second`) after which `overshoot` still
/// answers 0: a chain that fits the arc may move until an end item reaches
/// an end of the arc, a longer one until an end item reaches the end of the
/// arc it lies beyond. A chain already past its ends gets the turns that
/// bring it back, so the range need not hold 0.
[[nodiscard]] std::pair<float, float> turnLimits(
    const GLRadialAngle& nearest, const GLRadialAngle& farthest, const GLRadialAngle& start, float sweep);

} // namespace radial
