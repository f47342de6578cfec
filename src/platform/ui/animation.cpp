/*
 * Computes animated values for a given time and drives running animations from one shared frame
 * timer. `animate` opens a block around the caller's changes; the block carries the duration, the
 * options and a group that joins the resulting animations. On each tick the animator retires
 * finished animations, invalidates the areas their views cover, and fires the completion of each
 * group that is done. Time comes from the run loop's clock, so a replaced clock steers animations
 * too. The timer stops once nothing is left to do.
 */
#include "platform/ui/animation.h"

#include "platform/ui/animator.h"
#include "platform/ui/window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kFrameInterval = 1.0 / 60.0;

// The cubic Bézier easing curves through (0,0), (x1,y1), (x2,y2), (1,1).
double bezier(double x1, double y1, double x2, double y2, double t)
{
    auto sample = [](double a1, double a2, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * a1 + 3 * u * s * s * a2 + s * s * s;
    };
    auto slope = [](double a1, double a2, double s) {
        const double u = 1 - s;
        return 3 * u * u * a1 + 6 * u * s * (a2 - a1) + 3 * s * s * (1 - a2);
    };
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double error = sample(x1, x2, s) - t;
        const double d = slope(x1, x2, s);
        // A nearly flat slope would throw the next step far off, so Newton gives up there and
        // leaves the rest to bisection.
        if (std::abs(error) < 1e-7 || std::abs(d) < 1e-9)
            break;
        s = std::clamp(s - error / d, 0.0, 1.0);
    }
    // Bisection finishes what Newton's steps could not.
    double lo = 0, hi = 1;
    for (int i = 0; i < 30 && std::abs(sample(x1, x2, s) - t) > 1e-7; ++i) {
        if (sample(x1, x2, s) < t)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return sample(y1, y2, s);
}

struct Decomposed {
    double tx, ty, sx, sy, angle;
};

// Splits a matrix into translation, scale and angle. `sy` comes from the determinant and so
// carries the sign of a mirroring. Shear has no slot, so only transforms made of scale, rotation
// and translation come back unchanged.
Decomposed decompose(const Transform& m)
{
    const double sx = std::hypot(m.a, m.b);
    const double angle = sx > 0 ? std::atan2(m.b, m.a) : 0;
    const double sy = sx > 0 ? m.determinant() / sx : std::hypot(m.c, m.d);
    return {m.tx, m.ty, sx, sy, angle};
}

Transform compose(const Decomposed& d)
{
    // The order matters: `decompose` reads scale and angle from the matrix on the assumption that
    // scaling came first and rotation second.
    return Transform::scale(d.sx, d.sy).then(Transform::rotation(d.angle)).then(Transform::translation(d.tx, d.ty));
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

}  // namespace

double curveValue(AnimationCurve curve, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::KLinear:
        return t;
    case AnimationCurve::KEaseIn:
        return bezier(0.42, 0, 1, 1, t);
    case AnimationCurve::KEaseOut:
        return bezier(0, 0, 0.58, 1, t);
    case AnimationCurve::KEaseInOut:
        return bezier(0.42, 0, 0.58, 1, t);
    }
    return t;
}

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double t)
{
    // Values of different kinds cannot be blended, and `std::get` below would throw, so the old
    // value holds until t reaches 1.
    if (from.index() != to.index())
        return t < 1 ? from : to;
    return std::visit(
        [&](const auto& a) -> AnimationValue {
            using T = std::decay_t<decltype(a)>;
            const T& b = std::get<T>(to);
            if constexpr (std::is_same_v<T, double>) {
                return lerp(a, b, t);
            } else if constexpr (std::is_same_v<T, Point>) {
                return Point{lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
            } else if constexpr (std::is_same_v<T, Size>) {
                return Size{lerp(a.width, b.width, t), lerp(a.height, b.height, t)};
            } else if constexpr (std::is_same_v<T, Color>) {
                return Color{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
            } else {
                // Blending the parts keeps the size steady during a turn. Halfway through a
                // quarter turn this gives 45 degrees at full scale, where blending the matrix
                // entries would shrink it to about 0.71.
                const Decomposed x = decompose(a);
                const Decomposed y = decompose(b);
                return compose({lerp(x.tx, y.tx, t), lerp(x.ty, y.ty, t), lerp(x.sx, y.sx, t), lerp(x.sy, y.sy, t),
                                lerp(x.angle, y.angle, t)});
            }
        },
        from);
}

KeyframeAnimation KeyframeAnimation::between(AnimatedProperty property, AnimationValue from, AnimationValue to,
                                             double duration)
{
    KeyframeAnimation animation;
    animation.property = property;
    animation.values = {std::move(from), std::move(to)};
    animation.duration = duration;
    return animation;
}

double PropertyAnimation::totalDuration() const
{
    // Returning early also avoids multiplying infinity by a zero duration, which would give NaN.
    if (std::isinf(repeatCount))
        return repeatCount;
    const double cycles = repeatCount > 0 ? repeatCount : 1.0;
    // `duration` is one pass in one direction: 0.5 seconds, three repeats and autoreverse make 3
    // seconds.
    return duration * cycles * (autoreverse ? 2.0 : 1.0);
}

// Finds the position within the current cycle, then the keyframe segment that holds it, then
// blends that segment's two ends. An empty result means that the animation supplies no value at
// this time.
std::optional<AnimationValue> PropertyAnimation::valueAt(double now) const
{
    if (values.empty())
        return std::nullopt;
    const double local = now - start;
    // During its delay an implicit animation already shows its first value, while an explicit one
    // has no effect yet.
    if (local < 0)
        return explicitAnimation ? std::nullopt : std::optional<AnimationValue>(values.front());
    double fraction = 1;
    if (local >= totalDuration() || duration <= 0) {
        // The second condition covers the time between the end of an explicit animation that stays
        // and the tick that marks it held.
        if (!held && !(explicitAnimation && !removedOnCompletion))
            return std::nullopt;
        // A held animation rests on the value its last cycle ended on.
        const double cycles = repeatCount > 0 ? repeatCount : 1.0;
        const double ends = cycles * (autoreverse ? 2.0 : 1.0);
        // One autoreversed cycle is two passes, an even number, so it rests on the first value.
        // Without autoreverse, 2.5 repeats rest at fraction 0.5.
        fraction = autoreverse ? (static_cast<long long>(std::ceil(ends)) % 2 == 0 ? 0.0 : 1.0) : 1.0;
        if (!autoreverse && ends != std::floor(ends))
            fraction = ends - std::floor(ends);
    } else {
        // With a duration of 0.5, local time 0.7 lies in cycle 1 at fraction 0.4; autoreverse
        // turns that odd cycle into 0.6.
        const double cycle = std::floor(local / duration);
        fraction = (local - cycle * duration) / duration;
        if (autoreverse && static_cast<long long>(cycle) % 2 == 1)
            fraction = 1 - fraction;
    }
    if (curveOverWhole)
        fraction = curveValue(curve, fraction);
    // Must come before the segment search, which divides by `n - 1` and reads a second value.
    if (values.size() == 1)
        return values.front();
    const size_t n = values.size();
    // Key times count only when there is one for each value; otherwise the values are spread
    // evenly, three of them at 0, 0.5 and 1.
    auto keyTime = [&](size_t i) { return keyTimes.size() == n ? keyTimes[i] : double(i) / double(n - 1); };
    size_t segment = 0;
    while (segment + 2 < n && fraction > keyTime(segment + 1))
        ++segment;
    const double t0 = keyTime(segment);
    const double t1 = keyTime(segment + 1);
    // Two equal key times make a jump to the later value instead of a division by zero.
    double s = t1 > t0 ? std::clamp((fraction - t0) / (t1 - t0), 0.0, 1.0) : 1.0;
    if (!curveOverWhole)
        s = curveValue(curve, s);
    return interpolate(values[segment], values[segment + 1], s);
}

Animator& Animator::shared()
{
    static Animator* animator = new Animator();  // outlives every view
    return *animator;
}

// The innermost open block wins. The pointer leads into a vector, so it must not be kept across
// `pushBlock` or `popBlock`.
Animator::Block* Animator::currentBlock()
{
    if (m_suspended > 0 || m_blocks.empty())
        return nullptr;
    return &m_blocks.back();
}

void Animator::pushBlock(Block block) { m_blocks.push_back(std::move(block)); }

void Animator::popBlock() { m_blocks.pop_back(); }

// Stores a bare pointer that `tick` will dereference, so a view must be forgotten before it is
// destroyed.
void Animator::watch(View& view)
{
    if (std::find(m_views.begin(), m_views.end(), &view) == m_views.end())
        m_views.push_back(&view);
    ensureTimer();
}

void Animator::forget(View& view) { std::erase(m_views, &view); }

void Animator::watchGroup(std::shared_ptr<AnimationGroup> group)
{
    m_groups.push_back(std::move(group));
    ensureTimer();
}

// Settles the accounts of an animation cut short but does not remove it from its view's list. It
// must not reach its end in `tick` as well, or the group's count would drop twice.
void Animator::interrupted(PropertyAnimation& animation)
{
    if (animation.group) {
        animation.group->finished = false;
        --animation.group->live;
    }
    if (animation.completion) {
        auto completion = std::move(animation.completion);
        animation.completion = nullptr;
        // Deferred to a later pass of the loop, so the callback does not run in the middle of the
        // change that caused the interruption.
        platform::RunLoop::main().after(0, [completion] { completion(false); });
    }
}

void Animator::ensureTimer()
{
    if (!m_timer.isActive())
        m_timer.start(kFrameInterval, true, [this] { tick(); });
}

void Animator::tick()
{
    const double now = platform::RunLoop::main().now();
    std::vector<std::function<void()>> completions;
    // Iterates over a copy because `forget` shrinks `m_views` during the walk.
    const std::vector<View*> views = m_views;
    for (View* view : views) {
        if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
            continue;  // gone during this tick
        auto& state = view->animations();
        bool active = false;
        for (auto it = state.running.begin(); it != state.running.end();) {
            // Held animations stay in the list but do not count as active, so a view with nothing
            // else running is dropped from the ticks.
            if (it->held || now < it->endTime()) {
                active = active || !it->held;
                ++it;
                continue;
            }
            if (it->explicitAnimation && !it->removedOnCompletion) {
                it->held = true;
            }
            if (it->group)
                --it->group->live;
            if (it->completion) {
                auto completion = std::move(it->completion);
                completions.push_back([completion] { completion(true); });
            }
            it = it->held ? std::next(it) : state.running.erase(it);
        }
        // Both the area covered at the last tick and the present one are repainted, or a moving
        // view would leave its old image behind.
        const Rect coverage = view->windowCoverage();
        if (Window* window = view->window()) {
            window->invalidate(state.lastCoverage);
            window->invalidate(coverage);
        }
        state.lastCoverage = coverage;
        if (!active)
            forget(*view);
    }
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        AnimationGroup& group = **it;
        // A group whose changes started no animation still waits for `endTime`, so its completion
        // comes after the full duration. An interrupted group need not wait once its last
        // animation is gone.
        const bool due = group.live <= 0 && (now >= group.endTime || !group.finished);
        if (!group.fired && due) {
            group.fired = true;
            if (group.completion) {
                auto completion = std::move(group.completion);
                const bool finished = group.finished;
                completions.push_back([completion, finished] { completion(finished); });
            }
        }
        it = group.fired ? m_groups.erase(it) : std::next(it);
    }
    // Runs after both walks because a completion may start new animations and so alter the lists.
    // The idle check follows, so such new work keeps the timer going.
    for (auto& completion : completions)
        completion();
    if (isIdle())
        m_timer.stop();
}

void animate(double duration, const std::function<void()>& changes, std::function<void(bool finished)> completion,
             const AnimationOptions& options)
{
    auto& animator = Animator::shared();
    auto group = std::make_shared<AnimationGroup>();
    group->completion = std::move(completion);
    Animator::Block block;
    block.duration = std::max(0.0, duration);
    block.options = options;
    block.group = group;
    // Borrowed only for `totalDuration`, so the group ends by the same arithmetic as its
    // animations. With duration 0.2, delay 0.1 and one autoreversed cycle, that is 0.5 seconds
    // from now.
    PropertyAnimation probe;
    probe.duration = block.duration;
    probe.repeatCount = options.repeatCount;
    probe.autoreverse = options.autoreverse;
    group->endTime = platform::RunLoop::main().now() + options.delay + probe.totalDuration();
    animator.pushBlock(std::move(block));
    try {
        if (changes)
            changes();
    } catch (...) {
        // A block left open would animate every later change. The group is not watched in this
        // case, so its completion is never called.
        animator.popBlock();
        throw;
    }
    animator.popBlock();
    animator.watchGroup(group);
}

void performWithoutAnimation(const std::function<void()>& changes)
{
    auto& animator = Animator::shared();
    // Makes `currentBlock` answer null even inside an enclosing `animate`; the suspension is
    // lifted on both ways out.
    animator.suspendBlocks(true);
    try {
        changes();
    } catch (...) {
        animator.suspendBlocks(false);
        throw;
    }
    animator.suspendBlocks(false);
}

}  // namespace ui
