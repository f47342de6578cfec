#pragma once

#include "platform/run_loop.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>

namespace app {

/// The waiting panel for a wait of unknown length: the window dimmed, the
/// dial of the progress panel with an optional title in its middle, and a
/// short arc that turns round the dial once a second while it spins. The
/// caller sizes it to its host. Main thread.
class CyclicProgressView final : public ui::View {
public:
    /// Visible and still; `title` may be empty.
    CyclicProgressView(const ui::Rect& hostBounds, std::string title);

    /// Shows the panel and starts the spin; a second call does nothing.
    void startAnimating();
    /// Stops the spin and hides the panel; nothing when it is not spinning.
    void stopAnimating();
    bool animating() const { return m_animating; }
    /// Hides the panel; it stays in its superview.
    void HideProgress();

    const std::string& title() const { return m_title; }
    /// The arc's turn in radians, clockwise from its rest, 0 to 2π.
    double spinAngle() const { return m_angle; }

    /// The arc's radius and its ends, in radians from the right, clockwise.
    static constexpr double kArcRadius = 84;
    static constexpr double kArcStart = -0.8 * 3.14159265358979323846;
    static constexpr double kArcEnd = -0.2 * 3.14159265358979323846;

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    void step();

    std::string m_title;
    bool m_animating = false;
    double m_startTime = 0;
    double m_angle = 0;
    platform::Timer m_timer;
};

}  // namespace app
