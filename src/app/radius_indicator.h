#pragma once

#include "platform/run_loop.h"
#include "platform/ui/image_view.h"

#include <memory>

namespace app {

/// The brush's size while it is being set: a translucent square in the
/// middle of the main screen with a circle as wide as the brush. Each new
/// size shows it and starts a one-second countdown that hides it again.
/// Main thread.
class RadiusIndicator {
public:
    /// Adds the square, hidden, to `host`, which outlives this object.
    explicit RadiusIndicator(ui::View& host);
    ~RadiusIndicator();
    RadiusIndicator(const RadiusIndicator&) = delete;
    RadiusIndicator& operator=(const RadiusIndicator&) = delete;

    /// Shows the square with a circle of `radius` × 7/3 points, centred, and
    /// starts the countdown.
    void redrawRadiusInfo(float radius);
    /// Hides the square and stops the countdown.
    void HideRadiusInfo();
    /// Hides the square one second from now, replacing a countdown under way.
    void StartRadiusInfoCountdown();

    const ui::ImageView& radiusInfoSquare() const { return *m_square; }
    const ui::ImageView& radiusInfoCircle() const { return *m_circle; }

private:
    std::shared_ptr<ui::ImageView> m_square;
    std::shared_ptr<ui::ImageView> m_circle;
    platform::DelayedCalls m_showRadiusTimer;
};

}  // namespace app
