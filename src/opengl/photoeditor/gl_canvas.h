#pragma once

#include "opengl/photoeditor/touch_phase.h"

#include <atomic>
#include <optional>

class GLDisplay;

/// What the GL view drives: one frame, one touch, a display change, and the
/// question whether a frame is needed at all. The view moves the canvas time
/// on before every tick; tools, menus and animations measure time in it.
///
/// The view calls everything on the main thread; `draw` with `GLLock` held
/// for drawing.
class GLCanvas {
public:
    virtual ~GLCanvas() = default;

    /// Draws a frame into the bound framebuffer.
    virtual void draw() = 0;
    /// (x, y) in display points, origin top left; `touchId` tells fingers apart.
    virtual void touch(int x, int y, TouchPhase phase, int touchId) = 0;
    /// The mouse wheel or a touchpad's scroll at (x, y), in display points:
    /// `notches` positive away from the user, fractional for a touchpad's
    /// `precise` scroll. True when an on-canvas ring or strip under the
    /// point turned (or stopped at its end); false leaves the wheel to the
    /// view, which zooms.
    virtual bool wheel(int, int, float, bool) { return false; }
    /// Whether a new picture is fading in over the old one: the view's own
    /// zoom and pan wait, as the touches do.
    virtual bool isTransitionActive() { return false; }
    /// `m_display` was set or the display was resized.
    virtual void onDisplayChanged() {}
    virtual void onAccelerometer(float, float, float) {}
    /// Whether the next tick must draw.
    virtual bool needsRedraw() { return true; }

    /// Canvas time in seconds, moved on by the view at every tick on the
    /// main thread and read by workers (a selection's fade among them).
    std::atomic<double> m_time{0.0};
    /// The amount the last tick added to `m_time`.
    float m_frameInterval = 0.0f;
    /// Touches are timed on a line of their own, not on the canvas clock:
    /// the canvas passes over a long pause by a small step, while two taps
    /// made during the pause stay as far apart as they were made. While a
    /// touch is handled, the time at which it happened on that line (an
    /// event that waited in the queue came earlier than it is handled). The
    /// view sets it around each touch.
    std::optional<double> m_touchTime;
    /// The touches' line at present, which the view moves on at each tick
    /// and touch. Unset, as for the engine driven with no view, touches are
    /// timed on the canvas clock.
    std::optional<double> m_touchNow;
    /// When the touch being handled happened; outside a touch, the touches'
    /// present. Taps, double taps, holds and flick speeds are judged with it
    /// alone, never against the canvas time. Main thread.
    [[nodiscard]] double touchTime() const
    {
        if (m_touchTime)
            return *m_touchTime;
        return m_touchNow ? *m_touchNow : m_time.load();
    }
    /// Whether the touches come from a pointer rather than fingers: a
    /// pointer stroke starts at once. The view sets it with each touch.
    bool m_pointerTouches = false;
    /// Whether a pointer touch is held with Ctrl: a lone finger then stands
    /// for a pinch, mirrored about the centre of what it moves. The view sets
    /// it with each touch.
    bool m_mirrorTouches = false;
    /// The display drawn on; not owned. Set by the view before `onDisplayChanged`.
    GLDisplay* m_display = nullptr;
};
