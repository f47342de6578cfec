/*
 * Does the angle arithmetic of ring menus on a circle of a given period: wrapping, the short
 * distance between angles, the spread of items over an arc, and how far a chain may or must turn.
 * The functions keep no state and expect angles already wrapped, as the GLRadialAngle constructor
 * leaves them. findEndItems picks the two ends of a chain, which overshoot and turnLimits then
 * measure against the arc.
 */
#include "opengl/glmenucontrols/gl_radial_angle.h"

#include <algorithm>
#include <cmath>

namespace radial {

float wrap(float x, float p)
{
    if (p == 0.0f || !std::isfinite(x))
        return x;
    const float period = std::fabs(p);
    // Far-off values would take many steps; the remainder is exact.
    if (std::fabs(x) > 4.0f * period)
        x = std::fmod(x, period);
    // Has to come before the loop below: a tiny negative x plus the period can round to the period
    // itself, which that loop then takes to 0.
    while (x < 0.0f)
        x += period;
    while (x >= period)
        x -= period;
    return x;
}

float distance(float x, float y, float p)
{
    const float lo = std::min(x, y);
    const float hi = std::max(x, y);
    // The second term goes round through the wrap point: for 10 and 350 with period 360 it is 20,
    // against 340 directly.
    return std::min(hi - lo, p + lo - hi);
}

bool liesAhead(float x, float y, float d, float p) { return wrap(y + d, p) == x; }

SpreadLayout spreadLayout(int count, const GLRadialAngle& start, float sweep)
{
    const float s = start.angle;
    const float p = start.period;
    switch (count) {
    case 0:
        return {};
    case 1:
        return {wrap(s + sweep / 2.0f, p), 0.0f};
    case 2:
        return {wrap(s + sweep / 4.0f, p), sweep / 2.0f};
    case 3:
        // A sweep of 120 puts the three at 15, 60 and 105 degrees past the start.
        if (sweep > 90.0f)
            return {wrap(s + (sweep - 90.0f) / 2.0f, p), 45.0f};
        [[fallthrough]];
    default:
        return {s, sweep / static_cast<float>(count - 1)};
    }
}

std::pair<int, int> findEndItems(std::span<const GLRadialAngle> angles, const GLRadialAngle& start)
{
    if (angles.empty())
        return {-1, -1};
    int nearest = 0;
    int farthest = 0;
    float nearestDistance = distance(angles[0].angle, start.angle, angles[0].period);
    float farthestDistance = nearestDistance;
    for (std::size_t i = 1; i < angles.size(); ++i) {
        const float d = distance(angles[i].angle, start.angle, angles[i].period);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = static_cast<int>(i);
        } else if (d > farthestDistance) {
            farthestDistance = d;
            farthest = static_cast<int>(i);
        }
    }
    return {nearest, farthest};
}

namespace {

bool insideArc(float x, float px, float s, float e)
{
    if (e > s)
        return s <= x && x <= e;
    // An end not above the start means the arc crosses the wrap point: from 354 to 96, both 358
    // and 20 are inside and 200 is not.
    return (s <= x && x < px) || (0.0f <= x && x <= e);
}

/// The signed turn that brings `x` onto `target`: negative when x lies ahead.
float signedTurn(float x, float target, float p)
{
    const float d = distance(x, target, p);
    return liesAhead(x, target, d, p) ? -d : d;
}

} // namespace

float overshoot(const GLRadialAngle& nearest, const GLRadialAngle& farthest, const GLRadialAngle& start, float sweep)
{
    const float a = nearest.angle;
    const float b = farthest.angle;
    const float s = start.angle;
    const float e = wrap(s + sweep, start.period);
    if (insideArc(a, nearest.period, s, e) && insideArc(b, farthest.period, s, e))
        return 0.0f;

    float span = b - a;
    if (span < 0.0f)
        span += nearest.period;
    const float toStart = signedTurn(a, s, nearest.period);
    if (span <= sweep) {
        const float toEnd = signedTurn(b, e, farthest.period);
        return std::fabs(toStart) < std::fabs(toEnd) ? toStart : toEnd;
    }

    float pull = std::min(toStart, 0.0f);
    if (pull == 0.0f && a != s && insideArc(a, nearest.period, s, e))
        pull = -toStart;
    if (pull != 0.0f)
        return pull;
    // Room left after the last item: on an arc from 0 to 102, a chain from 280 to 80 is turned by
    // 22, which puts its last item on the arc's end.
    const float endGap = signedTurn(e, b, start.period);
    return endGap < 0.0f ? -endGap : 0.0f;
}

std::pair<float, float> turnLimits(
    const GLRadialAngle& nearest, const GLRadialAngle& farthest, const GLRadialAngle& start, float sweep)
{
    // The first item's offset from the arc start, the short way round, and
    // the last item's offset along the chain.
    float first = wrap(nearest.angle - start.angle, start.period);
    if (start.period != 0.0f && first > std::fabs(start.period) / 2)
        first -= std::fabs(start.period);
    float span = farthest.angle - nearest.angle;
    if (span < 0.0f)
        span += nearest.period;
    const float last = first + span;
    // For a chain from 280 to 80 on an arc from 0 to 102, first is -80 and last is 80, so the
    // range is 22 to 80. Items from 20 to 70 fit and get -20 to 32.
    const float toStart = -first;
    const float toEnd = sweep - last;
    return {std::min(toStart, toEnd), std::max(toStart, toEnd)};
}

} // namespace radial

GLRadialAngle::GLRadialAngle(float degrees, float wrapPeriod)
    : angle(radial::wrap(degrees, wrapPeriod))
    , period(wrapPeriod)
{
}
