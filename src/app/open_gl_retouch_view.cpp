#include "app/open_gl_retouch_view.h"

#include "base/log.h"
#include "opengl/glutils/gl_context_binding.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/gl_context.h"

#include <algorithm>
#include <cmath>

namespace app {

using enum PhotoEditorActionId;

namespace {

OpenGLRetouchView* g_glView = nullptr;
int g_displayScale = 1;

constexpr double kLayoutRetry = 0.01;
constexpr double kTimerRetry = 0.1;
constexpr double kLongPause = 1.0;
constexpr float kStepAfterPause = 0.001f;
constexpr float kFirstStep = 0.1f;
constexpr int kIdleEveryFrames = 5;
/// What the user reads when a touch's step could not be written.
constexpr const char* kUndoDataNotSaved = "The undo data could not be saved. Check your disk.";
constexpr double kZoomPerNotch = 1.1;

int truncated(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

/// The platform context as `GLLock` moves it between threads.
class OpenGLRetouchView::ContextBinding final : public glutils::GLContextBinding {
public:
    explicit ContextBinding(platform::GLContext& context) : m_context(context) {}
    bool makeCurrent() override { return m_context.makeCurrent(); }
    void release() override { m_context.release(); }
    bool isCurrent() const override { return m_context.isCurrent(); }

private:
    platform::GLContext& m_context;
};

void OpenGLRetouchView::ViewLock::lock()
{
    m_mutex.lock();
    m_owner = std::this_thread::get_id();
}

bool OpenGLRetouchView::ViewLock::try_lock()
{
    if (m_owner.load() == std::this_thread::get_id())
        return false;
    if (!m_mutex.try_lock())
        return false;
    m_owner = std::this_thread::get_id();
    return true;
}

void OpenGLRetouchView::ViewLock::unlock()
{
    m_owner = std::thread::id();
    m_mutex.unlock();
}

void OpenGLRetouchView::setDisplayScale(int scale) { g_displayScale = scale; }

OpenGLRetouchView* OpenGLRetouchView::current() { return g_glView; }

OpenGLRetouchView::OpenGLRetouchView(const ui::Rect& frame) : ui::GLView(frame), m_display(g_displayScale)
{
    g_glView = this;
    std::string error;
    m_context = platform::GLContext::create(error);
    if (!m_context)
        base::fatal("Failted to create OpenGL context!!! %s", error.c_str());
    m_binding = std::make_unique<ContextBinding>(*m_context);
    GLLock::instance().setContext(m_binding.get());
    setGLESVersion(2);
    rebuildFramebufferIfNeeded();
}

OpenGLRetouchView::~OpenGLRetouchView()
{
    stopAnimation();
    m_retries.cancelAll();
    {
        const GLLock::Scope gl;
        destroyFramebuffer();
        g_program_manager.reset();
    }
    GLLock::destroyInstance();
    setGLESVersion(0);
    m_binding.reset();
    m_context.reset();
    if (g_glView == this)
        g_glView = nullptr;
}

// Framebuffer.

void OpenGLRetouchView::layoutSubviews()
{
    ui::GLView::layoutSubviews();
    rebuildFramebufferIfNeeded();
}

void OpenGLRetouchView::rebuildFramebufferIfNeeded()
{
    std::unique_lock view(m_lock, std::try_to_lock);
    if (!view) {
        m_retries.after(kLayoutRetry, [this] { rebuildFramebufferIfNeeded(); });
        return;
    }
    const base::IntSize pixels = drawableSize();
    if (m_framebufferComplete && std::max(1, pixels.width) == m_backingSize.width &&
        std::max(1, pixels.height) == m_backingSize.height)
        return;
    // The view lock is held: GL is only tried, so that a worker holding GL
    // and waiting for the view lock is never waited for.
    const GLLock::TryScope gl;
    if (!gl.owns()) {
        view.unlock();
        m_retries.after(kLayoutRetry, [this] { rebuildFramebufferIfNeeded(); });
        return;
    }
    destroyFramebuffer();
    if (!createFramebuffer())
        return;
    if (!m_shadersCompiled) {
        g_program_manager.loadShaders();
        m_shadersCompiled = true;
    }
    attachDisplay();
    m_editor->createGLResources();
}

bool OpenGLRetouchView::createFramebuffer()
{
    const base::IntSize pixels = drawableSize();
    m_backingSize = {std::max(1, pixels.width), std::max(1, pixels.height)};
    // The canvas draws into a texture, which presenting reads back.
    glGenTextures(1, &m_colourTexture);
    glBindTexture(GL_TEXTURE_2D, m_colourTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_backingSize.width, m_backingSize.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &m_depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, m_backingSize.width, m_backingSize.height);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colourTexture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        BRELVO_ERROR("failed to make complete framebuffer object 3 %x", status);
        m_framebufferComplete = false;
        return false;
    }
    m_framebufferComplete = true;
    attachDisplay();
    m_display.setSize(m_backingSize.width, m_backingSize.height);
    m_editor->m_display = &m_display;
    // The viewport's right and bottom edges follow the new size.
    m_editor->setViewportInsets(m_viewportInsets[0], m_viewportInsets[1], m_viewportInsets[2], m_viewportInsets[3]);
    return true;
}

void OpenGLRetouchView::destroyFramebuffer()
{
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colourTexture)
        glDeleteTextures(1, &m_colourTexture);
    if (m_depthRenderbuffer)
        glDeleteRenderbuffers(1, &m_depthRenderbuffer);
    m_framebuffer = m_colourTexture = m_depthRenderbuffer = 0;
    m_framebufferComplete = false;
}

void OpenGLRetouchView::attachDisplay()
{
    if (!m_editor)
        m_editor = PhotoEditorImpl::instance();
    if (m_editor->m_display != &m_display) {
        m_editor->m_display = &m_display;
        m_editor->onDisplayChanged();
    }
}

void OpenGLRetouchView::present()
{
    glFinish();
    presentFramebuffer(m_framebuffer, {0, 0, m_backingSize.width, m_backingSize.height});
    ++m_presentedFrames;
}

// The frame timer.

void OpenGLRetouchView::startAnimation()
{
    const std::lock_guard view(m_lock);
    g_glView = this;
    setUserInteractionEnabled(true);
    startFrameTicks([this] { drawViewByTimer(); });
}

void OpenGLRetouchView::stopAnimation()
{
    // Only the main thread changes the timer, and it never waits for the
    // view lock while a worker may hold it with GLLock: a busy lock only
    // delays the stop until the next pass of the loop.
    std::unique_lock view(m_lock, std::try_to_lock);
    stopFrameTicks();
    if (!view)
        m_retries.after(0, [this] { stopFrameTicks(); });
}

void OpenGLRetouchView::restartTimer()
{
    std::unique_lock view(m_lock, std::try_to_lock);
    if (!view) {
        m_retries.after(kTimerRetry, [this] { restartTimer(); });
        return;
    }
    stopFrameTicks();
    startFrameTicks([this] { drawViewByTimer(); });
}

void OpenGLRetouchView::updateCanvasTime()
{
    const double now = platform::RunLoop::main().now();
    if (m_lastTickTime < 0)
        m_lastTickTime = now - static_cast<double>(kFirstStep);
    const double dt = now - m_lastTickTime;
    m_lastTickTime = now;
    if (!m_editor)
        return;
    // After a long pause the canvas moves on by a step only, so that its
    // animations do not jump; the touches keep their own time.
    const float step = dt > kLongPause ? kStepAfterPause : static_cast<float>(dt);
    m_editor->m_time += static_cast<double>(step);
    m_editor->m_frameInterval = step;
    m_touchTimeline.noteTick(now, dt);
    m_editor->m_touchNow = m_touchTimeline.now();
}

double OpenGLRetouchView::touchTimeOf(double eventTime)
{
    const double at = m_touchTimeline.dateTouch(eventTime, platform::RunLoop::main().now());
    if (m_editor)
        m_editor->m_touchNow = m_touchTimeline.now();
    return at;
}

void OpenGLRetouchView::drawViewByTimer()
{
    std::unique_lock view(m_lock, std::try_to_lock);
    if (!view || !m_framebufferComplete || !m_editor)
        return;
    updateCanvasTime();
    const bool redraw = m_editor->needsRedraw();
    const GLLock::TryScope gl;
    if (!gl.owns())
        return;
    if (redraw) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        attachDisplay();
        m_editor->draw();
        present();
        if (++m_drawnFrames % kIdleEveryFrames == 0)
            m_editor->onIdle();
    } else {
        m_drawnFrames = 0;
        m_editor->onIdle();
    }
}

void OpenGLRetouchView::drawView()
{
    if (!isTicking() && !m_rotateInAction)
        return;
    std::unique_lock view(m_lock, std::try_to_lock);
    if (!view || !m_framebufferComplete || !m_editor)
        return;
    const GLLock::TryScope gl;
    if (!gl.owns())
        return;
    m_editor->m_frameInterval = 0.0f;
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    attachDisplay();
    m_editor->draw();
    present();
}

// Rotation.

void OpenGLRetouchView::WillBeginRotate(const ui::Rect&, bool keepTouches)
{
    m_rotateInAction = true;
    if (m_editor) {
        if (!keepTouches)
            m_editor->performAction(KCancelTouches, 0, 0);
        m_editor->performAction(KSetRotationInProgress, 1.0, 0);
    }
    // No picture now: the window turns by resizing, with no turning picture
    // of the old size to show, and `DidFinishRotate` draws the new size
    // before the window paints.
}

void OpenGLRetouchView::DidFinishRotate(const ui::Rect& mainViewFrame)
{
    const int horizontal = truncated(frame().width - mainViewFrame.width) / 2;
    const int vertical = truncated(frame().height - mainViewFrame.height) / 2;
    if (m_editor) {
        const GLLock::Scope gl;
        m_viewportInsets = {horizontal, vertical, horizontal, vertical};
        m_editor->setViewportInsets(m_viewportInsets[0], m_viewportInsets[1], m_viewportInsets[2], m_viewportInsets[3]);
        m_editor->performAction(KSetRotationInProgress, 0, 0);
    }
    drawView();
    m_rotateInAction = false;
}

// Touches.

void OpenGLRetouchView::sendTouchToEditor(std::uint32_t id, int x, int y, int phase,
                                          std::optional<double> happened)
{
    if (!m_editor)
        return;
    attachDisplay();
    // The tools time the touch by when it came, not by when it is handled.
    struct TouchTime {
        PhotoEditor& editor;
        ~TouchTime() { editor.m_touchTime.reset(); }
    } touchTime{*m_editor};
    m_editor->m_touchTime = happened;
    // A touch can make the editor write undo data on this thread (Brushes
    // lays its strokes in at Apply, a tool records a step of its own): a
    // write that fails is told by the road that claims it, or once when the
    // touch is handled.
    const UndoDataManager::HeldFailureReports held(UndoDataManager::instance());
    if (m_gestureFailed)
        return;
    // A disk that stays full is told once, not at every gesture made on it.
    const bool toldAlready = UndoDataManager::instance().isDiskFailureTold();
    try {
        m_editor->touch(x, y, static_cast<TouchPhase>(phase), static_cast<int>(id));
    } catch (const PhotoEditorError& error) {
        // The step the touch would record is not made; the tool stays as the
        // touch left it, and the user learns why.
        if (error.code() != PhotoEditorErrorCode::KDiskSpace) {
            failGesture(error);
            return;
        }
        BRELVO_ERROR("a touch could not be recorded: %s", error.what());
        if (toldAlready)
            return;
        if (PhotoEditorUserInterface* host = m_editor->getUserInterface())
            host->displayModalMessage(kUndoDataNotSaved);
    } catch (const std::exception& error) {
        failGesture(error);
    }
}

void OpenGLRetouchView::failGesture(const std::exception& error)
{
    // GL refused what the touch drew (a framebuffer, a texture): the tool
    // lets go of the gesture as if it were cancelled, so that it keeps
    // nothing of it and offers nothing for it, and the user is told once,
    // not at every move of the finger that is still down.
    BRELVO_ERROR("a touch could not be drawn: %s", error.what());
    m_gestureFailed = true;
    try {
        m_editor->performAction(KCancelTouches, 0, 0);
    } catch (const std::exception& cancelError) {
        BRELVO_ERROR("the failed gesture could not be cancelled: %s", cancelError.what());
    }
    if (PhotoEditorUserInterface* host = m_editor->getUserInterface())
        host->displayModalMessage(PhotoEditorUserInterface::kChangesNotApplied);
}

void OpenGLRetouchView::noteTouchSource(const ui::Touch& touch)
{
    // A pointer's stroke starts at once; a finger's first instant settles.
    if (m_editor) {
        m_editor->m_pointerTouches = touch.source == ui::TouchSource::KPointer;
        m_editor->m_mirrorTouches =
            touch.source == ui::TouchSource::KPointer && (touch.modifiers & ui::KControlModifier) != 0;
    }
}

void OpenGLRetouchView::cancelAllTouches()
{
    m_touches.cancelAll([this](std::uint32_t id, int x, int y, int phase) { sendTouchToEditor(id, x, y, phase); });
}

void OpenGLRetouchView::followViewMoves()
{
    // Fingers are found again by where they are in the view. A resize that
    // moves the view under fingers held down (a stroke paused by a question)
    // moves their records with it.
    const ui::Point origin = convertToWindow({0, 0});
    if (m_touchOrigin && !m_touches.points().empty())
        m_touches.shift(static_cast<int>(std::lround(m_touchOrigin->x - origin.x)),
                        static_cast<int>(std::lround(m_touchOrigin->y - origin.y)));
    m_touchOrigin = origin;
}

void OpenGLRetouchView::touchesBegan(const std::vector<ui::Touch>& touches)
{
    followViewMoves();
    // A failed gesture ends with its last finger; the next one starts clean.
    if (m_touches.points().empty())
        m_gestureFailed = false;
    for (const ui::Touch& touch : touches) {
        noteTouchSource(touch);
        const ui::Point p = touch.location(*this);
        const std::uint32_t id = m_touches.nextId();
        m_touches.add(id, truncated(p.x), truncated(p.y));
        sendTouchToEditor(id, truncated(p.x), truncated(p.y), 0, touchTimeOf(touch.timestamp));
    }
    drawView();
}

void OpenGLRetouchView::touchesMoved(const std::vector<ui::Touch>& touches)
{
    followViewMoves();
    for (const ui::Touch& touch : touches) {
        noteTouchSource(touch);
        const ui::Point p = touch.location(*this);
        const ui::Point before = touch.previousLocation(*this);
        const int x = truncated(p.x);
        const int y = truncated(p.y);
        const double at = touchTimeOf(touch.timestamp);
        TouchPoint* record = m_touches.find(truncated(before.x), truncated(before.y));
        if (!record)
            record = m_touches.find(x, y);
        if (!record) {
            m_touches.add(m_touches.nextId(), x, y);
            record = m_touches.find(x, y);
            sendTouchToEditor(record->id, x, y, 0, at);
        }
        record->x = x;
        record->y = y;
        if (m_processMoveActions)
            sendTouchToEditor(record->id, x, y, 1, at);
    }
}

void OpenGLRetouchView::endOrCancel(const std::vector<ui::Touch>& touches, bool cancelled)
{
    followViewMoves();
    for (const ui::Touch& touch : touches) {
        noteTouchSource(touch);
        const ui::Point p = touch.location(*this);
        const ui::Point before = touch.previousLocation(*this);
        TouchPoint* record = m_touches.find(truncated(before.x), truncated(before.y));
        if (!record)
            record = m_touches.find(truncated(p.x), truncated(p.y));
        if (!record) {
            BRELVO_LOG("Cant find touch");
            return;
        }
        const std::uint32_t id = record->id;
        const double at = touchTimeOf(touch.timestamp);
        if (cancelled) {
            m_touches.remove(id);
            sendTouchToEditor(id, truncated(p.x), truncated(p.y), 3, at);
        } else {
            sendTouchToEditor(id, truncated(p.x), truncated(p.y), 2, at);
            m_touches.remove(id);
        }
    }
    drawView();
}

void OpenGLRetouchView::touchesEnded(const std::vector<ui::Touch>& touches) { endOrCancel(touches, false); }

void OpenGLRetouchView::touchesCancelled(const std::vector<ui::Touch>& touches) { endOrCancel(touches, true); }

// The desktop's pinch and two-finger pan: the wheel zooms about the pointer,
// a touchpad scroll, a middle drag or Space + drag pans. None of them touches.
// Over an on-canvas ring or strip, the wheel and the touchpad's scroll turn
// it instead, as a finger's swipe would.

bool OpenGLRetouchView::wheel(const ui::WheelEvent& event)
{
    if (!m_editor)
        return false;
    if (m_editor->isTransitionActive())
        return true;
    const ui::Point p = event.location(*this);
    if (event.zoom == 1.0 && event.notches() != 0) {
        attachDisplay();
        if (m_editor->wheel(truncated(p.x), truncated(p.y), static_cast<float>(event.notches()), event.precise))
            return true;
    }
    // The welcome screen's canvas can be neither zoomed nor panned.
    if (m_editor->getActiveMenu() == PhotoEditorMenuType::KFirstScreen)
        return true;
    const float scale = m_display.getScale();
    float factor = 1.0f;
    float dx = 0;
    float dy = 0;
    if (event.zoom != 1.0)
        factor = static_cast<float>(event.zoom);
    else if (event.precise) {
        dx = static_cast<float>(event.delta.x) * scale;
        dy = static_cast<float>(event.delta.y) * scale;
    } else if (event.delta.y != 0)
        factor = static_cast<float>(event.delta.y > 0 ? kZoomPerNotch : 1.0 / kZoomPerNotch);
    else
        return true;
    {
        const GLLock::Scope gl;
        m_editor->zoomAndPan(dx, dy, static_cast<float>(p.x) * scale, static_cast<float>(p.y) * scale, factor);
    }
    showZoomNotice();
    return true;
}

// Each step of a pinch shows the scale; the wheel and the pans stand for it.
// The pinch's snapping at 25 % steps is left out: it holds a small step
// near a mark, so a single notch there would never zoom.
void OpenGLRetouchView::showZoomNotice()
{
    if (PhotoEditorUserInterface* ui = m_editor ? m_editor->getUserInterface() : nullptr)
        ui->zoomIn();
}

bool OpenGLRetouchView::pan(const ui::PanEvent& event)
{
    if (!m_editor)
        return false;
    if (m_editor->getActiveMenu() == PhotoEditorMenuType::KFirstScreen || m_editor->isTransitionActive())
        return true;
    const float scale = m_display.getScale();
    {
        const GLLock::Scope gl;
        m_editor->zoomAndPan(static_cast<float>(event.delta.x) * scale, static_cast<float>(event.delta.y) * scale, 0,
                             0, 1.0f);
    }
    showZoomNotice();
    return true;
}

}  // namespace app
