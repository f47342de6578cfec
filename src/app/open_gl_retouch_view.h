#pragma once

#include "app/gl_iphone_display.h"
#include "app/touch_registry.h"
#include "app/touch_timeline.h"
#include "platform/run_loop.h"
#include "platform/ui/gl_view.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {
class GLContext;
}

class PhotoEditor;

namespace app {

/// The one view the engine draws in. It owns the application's GL context,
/// the framebuffer the canvas is drawn into, the view lock and the frame
/// timer that is the application's main loop; it turns pointer, touch, wheel
/// and pan events into the editor's touches and view moves.
///
/// Main thread, except `lock`, `tryLock` and `unlock`, which workers take for
/// the moment they hand the editor a new picture. The view lock is always
/// taken before `GLLock` and never held while waiting for another thread.
/// Drawing happens only when the editor asks for it; an idle tick costs one
/// redraw question and one idle call.
class OpenGLRetouchView final : public ui::GLView {
public:
    /// Makes the context and the first framebuffer; stops the process when
    /// no OpenGL ES 2.0 context can be made.
    explicit OpenGLRetouchView(const ui::Rect& frame);
    ~OpenGLRetouchView() override;

    /// The view, or null before it is made and after it is gone.
    static OpenGLRetouchView* current();

    // The view lock.
    void lock() { m_lock.lock(); }
    bool tryLock() { return m_lock.try_lock(); }
    void unlock() { m_lock.unlock(); }

    /// The view lock. Not recursive: a try by the thread that holds it (a
    /// tick inside a dialog's nested loop) fails instead of deadlocking.
    class ViewLock {
    public:
        void lock();
        bool try_lock();
        void unlock();

    private:
        std::mutex m_mutex;
        std::atomic<std::thread::id> m_owner{};
    };

    // The frame timer.
    void startAnimation();
    void stopAnimation();
    /// Starts the timer again; retried every 0.1 s while the view lock is busy.
    void restartTimer();
    bool isAnimating() const { return isTicking(); }

    /// One frame tick: draws when the editor asks for it, then idles.
    void drawViewByTimer();
    /// Draws at once (touch began or ended, rotation), when the locks are free.
    void drawView();
    /// Moves the canvas time on by the time since the last tick.
    void updateCanvasTime();
    /// The time, on the touches' own line, of a touch that happened at
    /// `eventTime` (the run loop's clock), however long it waited in the
    /// queue; never before the touch before it, nor after now.
    double touchTimeOf(double eventTime);

    /// Interface rotation: a resize of the window counts as one. The start
    /// cancels the touches and tells the editor; the end draws the canvas,
    /// once, at the new size. `keepTouches`: a stroke that a waiting
    /// question paused goes on after the turn rather than being cancelled.
    void WillBeginRotate(const ui::Rect& mainViewFrame, bool keepTouches = false);
    void DidFinishRotate(const ui::Rect& mainViewFrame);

    void enableMoveActions() { m_processMoveActions = true; }
    void disableMoveActions() { m_processMoveActions = false; }

    /// Reports every live finger as cancelled and forgets them.
    void cancelAllTouches();

    GLiPhoneDisplay& display() { return m_display; }
    /// The editor, once the first framebuffer has made it.
    PhotoEditor* editor() const { return m_editor; }
    /// The editor is about to be destroyed: ticks stop and nothing reaches it.
    void forgetEditor()
    {
        stopAnimation();
        m_editor = nullptr;
    }
    bool framebufferComplete() const { return m_framebufferComplete; }
    /// Ticks that drew since the last tick without a redraw.
    int drawnFrameCount() const { return m_drawnFrames; }
    /// Frames presented since the view was made, by the tick or at once.
    std::uint64_t presentedFrames() const { return m_presentedFrames; }

    /// The display scale in pixels per point; set before the view is made.
    static void setDisplayScale(int scale);

    // Events.
    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>& touches) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches) override;
    bool wheel(const ui::WheelEvent& event) override;
    bool pan(const ui::PanEvent& event) override;

    /// The editor draws at the display's whole scale, whatever the window's
    /// own: the canvas and its touches agree, and the window is not waited for.
    double drawableScale() const override { return m_display.getScale(); }

protected:
    void layoutSubviews() override;

private:
    class ContextBinding;

    void rebuildFramebufferIfNeeded();
    bool createFramebuffer();
    void destroyFramebuffer();
    void attachDisplay();
    /// The scale notice that each pinch step shows.
    void showZoomNotice();
    void present();
    /// `happened`: when the touch happened, on the touches' time line; none
    /// for a touch the view itself ends (the line's present).
    void sendTouchToEditor(std::uint32_t id, int x, int y, int phase, std::optional<double> happened = {});
    /// Tells the user that the gesture's touch failed and lets the tool go of it.
    void failGesture(const std::exception& error);
    void endOrCancel(const std::vector<ui::Touch>& touches, bool cancelled);
    /// Moves the touch records when the view has moved in the window since
    /// the last touch event.
    void followViewMoves();
    void noteTouchSource(const ui::Touch& touch);

    ViewLock m_lock;
    std::unique_ptr<platform::GLContext> m_context;
    std::unique_ptr<ContextBinding> m_binding;
    GLiPhoneDisplay m_display;
    PhotoEditor* m_editor = nullptr;
    TouchRegistry m_touches;

    base::IntSize m_backingSize;
    /// The editor's viewport insets in points (left, top, right, bottom): they
    /// are measured from the display's edges, so a new display size takes them again.
    std::array<int, 4> m_viewportInsets{};
    GLuint m_framebuffer = 0;
    GLuint m_colourTexture = 0;
    GLuint m_depthRenderbuffer = 0;
    bool m_framebufferComplete = false;
    bool m_shadersCompiled = false;
    bool m_processMoveActions = true;
    bool m_rotateInAction = false;
    /// A touch of the gesture under way failed: the user has been told, the
    /// tool's touches are cancelled, and the gesture's other events are
    /// dropped until its last finger is lifted.
    bool m_gestureFailed = false;
    /// Where the view's origin was in the window at the last touch event.
    std::optional<ui::Point> m_touchOrigin;
    int m_drawnFrames = 0;
    std::uint64_t m_presentedFrames = 0;
    double m_lastTickTime = -1.0;
    TouchTimeline m_touchTimeline;
    platform::DelayedCalls m_retries;
};

}  // namespace app
