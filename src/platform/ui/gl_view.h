#pragma once

#include "platform/run_loop.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

#include <functional>

namespace ui {

/// The view that shows the canvas. The engine draws into a framebuffer
/// object of the offscreen GL context; presenting reads the visible part back
/// and makes it this view's picture, so other views can lie over the canvas
/// and go on animating while a worker holds the context.
///
/// Touches arrive through the usual view handlers, with ids, phases and exact
/// previous positions. The frame ticks are a repeating timer on the main loop.
class GLView : public View {
public:
    /// The canvas' frame interval.
    static constexpr double kFrameInterval = 1.0 / 60.0;

    GLView();
    explicit GLView(const Rect& frame);
    ~GLView() override;

    /// The size in pixels the engine should draw at: the bounds at the
    /// drawable scale.
    base::IntSize drawableSize() const;
    /// Pixels per point of the drawing: the window's scale (1 outside a
    /// window) unless a subclass draws at a scale of its own; the picture is
    /// shown at the view's size whatever its scale.
    virtual double drawableScale() const;

    /// Reads `pixels` (GL coordinates, origin bottom left) of `framebuffer`
    /// back and shows them. Call on the main thread with the context current
    /// there. Returns false, keeping the old picture, when GL reports an error.
    bool presentFramebuffer(unsigned framebuffer, const base::IntRect& pixels);
    /// Shows a picture made elsewhere, stretched over the bounds.
    void setPicture(Image picture);
    /// The picture shown, top row first.
    Image picture() const;

    /// Calls `tick` every frame interval until stopped.
    void startFrameTicks(std::function<void()> tick);
    void stopFrameTicks() { m_ticks.stop(); }
    bool isTicking() const { return m_ticks.isActive(); }

protected:
    void draw(Painter& painter, const Rect& dirty) override;

private:
    Image m_picture;
    bool m_bottomUp = false;  // rows as GL gives them
    platform::Timer m_ticks;
};

}  // namespace ui
