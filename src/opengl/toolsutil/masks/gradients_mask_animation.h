#pragma once

#include <functional>
#include <vector>

/// Told the opacity of the on-canvas mask controls as they fade.
class HidingMaskNotification {
public:
    virtual ~HidingMaskNotification() = default;
    virtual void setMaskOpacity(float opacity) = 0;
};

/// Fades the gradient controls out after the user last touched the mask:
/// fully visible for 70 % of the duration (2.1 s of 3 s), then linearly to
/// nothing. The partial-apply tools restart it on every mask change and step
/// it from their draw pass while it runs, asking for another frame after it.
/// GL thread only.
class GradientsMaskAnimation {
public:
    /// Measures in the editor's canvas time.
    GradientsMaskAnimation();
    /// Measures in `clock`, seconds.
    explicit GradientsMaskAnimation(std::function<double()> clock);
    virtual ~GradientsMaskAnimation() = default;

    /// Shows the controls at full opacity and starts the clock; with
    /// `alreadyElapsed` the next update ends the fade at once.
    void start(bool alreadyElapsed);
    /// One step: stops at the end of the duration, and from the start of the
    /// fade tells every listener the new opacity.
    void update();
    [[nodiscard]] bool isRunning() const { return m_running; }
    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] float opacity() const { return m_opacity; }
    /// Not owned; a listener is kept once.
    void addListener(HidingMaskNotification* listener);

private:
    void notify(float opacity);

    std::function<double()> m_clock;
    std::vector<HidingMaskNotification*> m_listeners;
    bool m_running = false;
    double m_start_time = 0.0;
    double m_duration = 3.0;
    double m_fade_fraction = 0.3;
    bool m_finished = false;
    float m_opacity = 0.0f;
};
