#pragma once

// The clockwork behind animations. Toolkit sources only.

#include "platform/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/view.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

/// The completion of one animation block, shared by the animations it made.
struct AnimationGroup {
    std::function<void(bool)> completion;
    double endTime = 0;
    int live = 0;
    bool finished = true;
    bool fired = false;
};

struct PropertyAnimation {
    AnimatedProperty property = AnimatedProperty::KOpacity;
    std::vector<AnimationValue> values;
    std::vector<double> keyTimes;
    double start = 0;
    double duration = 0;
    AnimationCurve curve = AnimationCurve::KLinear;
    /// Applied to the whole run of a block animation rather than per segment.
    bool curveOverWhole = false;
    double repeatCount = 0;
    bool autoreverse = false;
    /// Explicit animations leave the view's own value alone.
    bool explicitAnimation = false;
    bool removedOnCompletion = true;
    bool held = false;
    std::string key;
    std::shared_ptr<AnimationGroup> group;
    std::function<void(bool)> completion;

    double totalDuration() const;
    double endTime() const { return start + totalDuration(); }
    /// The value at `now`, or nullopt where the animation shows nothing.
    std::optional<AnimationValue> valueAt(double now) const;
};

struct View::AnimationState {
    std::vector<PropertyAnimation> running;
    Rect lastCoverage;
};

/// Moves every running animation on the run loop's clock, repainting the
/// views it moves and ending what is due. One per process, main thread.
class Animator {
public:
    static Animator& shared();

    struct Block {
        double duration = 0;
        AnimationOptions options;
        std::shared_ptr<AnimationGroup> group;
    };
    /// The innermost block being recorded, or null.
    Block* currentBlock();
    void pushBlock(Block block);
    void popBlock();
    void suspendBlocks(bool suspend) { m_suspended += suspend ? 1 : -1; }

    void watch(View& view);
    void forget(View& view);
    void watchGroup(std::shared_ptr<AnimationGroup> group);
    /// Ends an animation early: its block no longer finishes.
    static void interrupted(PropertyAnimation& animation);
    /// Runs one step now (the timer calls it; tests may too).
    void tick();
    bool isIdle() const { return m_views.empty() && m_groups.empty(); }

private:
    void ensureTimer();

    std::vector<Block> m_blocks;
    int m_suspended = 0;
    std::vector<View*> m_views;
    std::vector<std::shared_ptr<AnimationGroup>> m_groups;
    platform::Timer m_timer;
};

}  // namespace ui
