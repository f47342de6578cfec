#pragma once

#include "platform/ui/types.h"

#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

namespace ui {

/// The properties of a view that move smoothly.
enum class AnimatedProperty : int {
    KPosition = 0,  // the centre, in the superview's points
    KPositionX = 1,
    KPositionY = 2,
    KSize = 3,  // of the bounds
    KBoundsOrigin = 4,
    KOpacity = 5,
    KTransform = 6,
    KBackgroundColor = 7,
};

using AnimationValue = std::variant<double, Point, Size, Transform, Color>;

/// Repeats for ever when given as `AnimationOptions::repeatCount`.
inline constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

/// How a block of changes is animated.
struct AnimationOptions {
    double delay = 0;
    AnimationCurve curve = AnimationCurve::KEaseInOut;
    /// Whole or fractional number of cycles; 0 runs once.
    double repeatCount = 0;
    /// Each cycle runs forward, then back.
    bool autoreverse = false;
};

/// Animates every change that `changes` makes to views' frames, centres,
/// bounds, alpha, transforms and background colours over `duration` seconds
/// of the run loop's clock. The views take their new values at once (layout
/// and hit testing see them); only their painting moves. `completion` gets
/// true when the animations ran to their end, false when a later change
/// replaced them. A block that changes nothing still calls `completion` after
/// its delay and duration. Main thread only; blocks may nest.
void animate(double duration, const std::function<void()>& changes,
             std::function<void(bool finished)> completion = {}, const AnimationOptions& options = {});

/// Makes the changes at once, even inside an animation block.
void performWithoutAnimation(const std::function<void()>& changes);

/// An explicit animation of one property through given values, added to a
/// view under a key. It changes only what is painted, never the view's own
/// value, and is removed at its end unless `removedOnCompletion` is false, in
/// which case the last value stays painted until the animation is removed.
struct KeyframeAnimation {
    AnimatedProperty property = AnimatedProperty::KOpacity;
    std::vector<AnimationValue> values;
    /// One per value, rising from 0 to 1; empty spaces the values evenly.
    std::vector<double> keyTimes;
    double duration = 0.25;
    /// Seconds after adding at which it starts.
    double delay = 0;
    /// Applied to each segment between two values.
    AnimationCurve curve = AnimationCurve::KLinear;
    double repeatCount = 0;
    bool autoreverse = false;
    bool removedOnCompletion = true;
    std::function<void(bool finished)> completion;

    /// A two-value animation.
    static KeyframeAnimation between(AnimatedProperty property, AnimationValue from, AnimationValue to,
                                     double duration);
};

/// The progress of `curve` at linear time fraction `t` (0 to 1).
double curveValue(AnimationCurve curve, double t);

/// Interpolates two values of the same kind; transforms through their
/// translation, rotation and scale.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double t);

}  // namespace ui
