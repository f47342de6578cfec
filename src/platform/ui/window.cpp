#include "platform/ui/window.h"

#include "base/log.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/font_qt.h"
#include "platform/ui/paint_context.h"
#include "platform/ui/popover.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/touch_routing.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPointingDevice>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>
#include <QTouchEvent>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace ui {

namespace {

Window* g_mainWindow = nullptr;
const QColor kWindowBackground(0, 0, 0);

/// An icon made of pictures that are never scaled: each is handed to the
/// window system at its own pixel size, whatever the screen's scale. Qt asks
/// for every available size times the application's pixel ratio, so the
/// sizes are reported in its device-independent units.
class ExactSizesIconEngine final : public QIconEngine {
public:
    explicit ExactSizesIconEngine(std::vector<QPixmap> pictures) : m_pictures(std::move(pictures))
    {
        std::sort(m_pictures.begin(), m_pictures.end(),
                  [](const QPixmap& a, const QPixmap& b) { return a.width() < b.width(); });
    }

    QIconEngine* clone() const override { return new ExactSizesIconEngine(m_pictures); }

    /// The smallest picture at least `size` wide, else the largest.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        if (m_pictures.empty())
            return {};
        const auto fits = std::find_if(m_pictures.begin(), m_pictures.end(),
                                       [&](const QPixmap& picture) { return picture.width() >= size.width(); });
        return fits == m_pictures.end() ? m_pictures.back() : *fits;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // Rounded down, so that the size Qt asks for (rounded) is never past the picture.
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        QList<QSize> sizes;
        for (const QPixmap& picture : m_pictures) {
            const QSize size(int(std::floor(picture.width() / ratio)), int(std::floor(picture.height() / ratio)));
            if (!size.isEmpty() && !sizes.contains(size))
                sizes.push_back(size);
        }
        return sizes;
    }

private:
    std::vector<QPixmap> m_pictures;
};

unsigned modifiersFrom(Qt::KeyboardModifiers m, bool spaceHeld)
{
    unsigned out = KNoModifier;
    if (m & Qt::ShiftModifier)
        out |= KShiftModifier;
    if (m & Qt::ControlModifier)
        out |= KControlModifier;
    if (m & Qt::AltModifier)
        out |= KAltModifier;
    if (m & Qt::MetaModifier)
        out |= KMetaModifier;
    if (spaceHeld)
        out |= KSpaceHeld;
    return out;
}

Qt::KeyboardModifiers modifiersTo(unsigned m)
{
    Qt::KeyboardModifiers out;
    if (m & KShiftModifier)
        out |= Qt::ShiftModifier;
    if (m & KControlModifier)
        out |= Qt::ControlModifier;
    if (m & KAltModifier)
        out |= Qt::AltModifier;
    if (m & KMetaModifier)
        out |= Qt::MetaModifier;
    return out;
}

Key keyFrom(int key)
{
    switch (key) {
    case Qt::Key_Escape: return Key::KEscape;
    case Qt::Key_Return: return Key::KReturn;
    case Qt::Key_Enter: return Key::KEnter;
    case Qt::Key_Space: return Key::KSpace;
    case Qt::Key_Backspace: return Key::KBackspace;
    case Qt::Key_Delete: return Key::KDelete;
    case Qt::Key_Tab: return Key::KTab;
    case Qt::Key_Left: return Key::KLeft;
    case Qt::Key_Right: return Key::KRight;
    case Qt::Key_Up: return Key::KUp;
    case Qt::Key_Down: return Key::KDown;
    case Qt::Key_PageUp: return Key::KPageUp;
    case Qt::Key_PageDown: return Key::KPageDown;
    case Qt::Key_Home: return Key::KHome;
    case Qt::Key_End: return Key::KEnd;
    case Qt::Key_F1: return Key::KF1;
    default: break;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return Key::KLetter;
    return Key::KOther;
}

int keyTo(const KeyEvent& e)
{
    switch (e.key) {
    case Key::KEscape: return Qt::Key_Escape;
    case Key::KReturn: return Qt::Key_Return;
    case Key::KEnter: return Qt::Key_Enter;
    case Key::KSpace: return Qt::Key_Space;
    case Key::KBackspace: return Qt::Key_Backspace;
    case Key::KDelete: return Qt::Key_Delete;
    case Key::KTab: return Qt::Key_Tab;
    case Key::KLeft: return Qt::Key_Left;
    case Key::KRight: return Qt::Key_Right;
    case Key::KUp: return Qt::Key_Up;
    case Key::KDown: return Qt::Key_Down;
    case Key::KPageUp: return Qt::Key_PageUp;
    case Key::KPageDown: return Qt::Key_PageDown;
    case Key::KHome: return Qt::Key_Home;
    case Key::KEnd: return Qt::Key_End;
    case Key::KF1: return Qt::Key_F1;
    case Key::KLetter:
        if (!e.text.empty()) {
            const char ch = char(std::toupper(static_cast<unsigned char>(e.text[0])));
            return ch;
        }
        return 0;
    case Key::KOther: break;
    }
    return 0;
}

/// The root: fills the window and stays black behind everything.
class RootView final : public View {
public:
    RootView() { setBackgroundColor(Color::rgb(0, 0, 0)); }
};

}  // namespace

struct Window::Surface final : QRasterWindow {
    ui::Window& owner;
    std::shared_ptr<View> root = std::make_shared<RootView>();
    std::shared_ptr<ViewController> rootController;
    TouchRouting routing{owner, root};
    bool spaceHeld = false;
    /// The size the last fit gave, while the frame's size is not known.
    std::optional<QSize> fitAwaitingFrame;
    /// A resize has come that the views do not follow yet.
    bool resizePending = false;
    /// An exposure came while a resize waited, and was not drawn.
    bool paintOwed = false;

    explicit Surface(ui::Window& window) : owner(window)
    {
        QObject::connect(this, &QWindow::windowStateChanged, [this](Qt::WindowState state) {
            if (owner.onMinimised)
                owner.onMinimised(state == Qt::WindowMinimized);
        });
        QObject::connect(this, &QWindow::activeChanged, [this] {
            if (!isActive())
                owner.cancelAllTouches();
        });
    }

    // Platform events ----------------------------------------------------------

    void mousePressEvent(QMouseEvent* e) override
    {
        // A click gives the window the keyboard, also where no window manager
        // hands it out.
        if (!isActive())
            requestActivate();
        followWaitingResize();
        routing.mousePress(e, modifiersFrom(e->modifiers(), spaceHeld), spaceHeld);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        followWaitingResize();
        routing.mouseMove(e, modifiersFrom(e->modifiers(), spaceHeld));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        followWaitingResize();
        routing.mouseRelease(e, modifiersFrom(e->modifiers(), spaceHeld));
    }
    void touchEvent(QTouchEvent* e) override
    {
        followWaitingResize();
        routing.touch(e, modifiersFrom(e->modifiers(), spaceHeld));
    }
    void wheelEvent(QWheelEvent* e) override
    {
        followWaitingResize();
        routing.wheel(e, modifiersFrom(e->modifiers(), spaceHeld));
    }

    void keyPressEvent(QKeyEvent* e) override { key(e, true); }
    void keyReleaseEvent(QKeyEvent* e) override { key(e, false); }

    void key(QKeyEvent* e, bool pressed)
    {
        if (e->key() == Qt::Key_Space && !e->isAutoRepeat())
            spaceHeld = pressed;
        KeyEvent event;
        event.key = keyFrom(e->key());
        event.text = e->text().toLower().toStdString();
        event.modifiers = modifiersFrom(e->modifiers(), spaceHeld && e->key() != Qt::Key_Space);
        event.isRepeat = e->isAutoRepeat();
        event.pressed = pressed;
        // A letter or digit is named by its key: with Ctrl held the text is a
        // control character ("\x13" for Ctrl+S), not the letter.
        if (event.key == Key::KLetter)
            event.text = QString(QChar(e->key())).toLower().toStdString();
        // An open alert or popover is the top overlay: Escape closes it and
        // Enter answers an alert, before the shell sees the key.
        if (pressed && !event.isRepeat && (event.key == Key::KEscape || event.key == Key::KReturn || event.key == Key::KEnter)) {
            if (AlertView* alert = AlertView::topmost(); alert && alert->window() == &owner) {
                if (alert->handleKey(event.key == Key::KEscape)) {
                    e->accept();
                    return;
                }
            } else if (event.key == Key::KEscape && Popover::closeTopmost()) {
                e->accept();
                return;
            }
        }
        if (owner.onKey && owner.onKey(event))
            e->accept();
        else
            e->ignore();
    }

    void focusOutEvent(QFocusEvent*) override
    {
        spaceHeld = false;
        owner.cancelAllTouches();
    }

    /// What of the screen a window may cover, or null without a real screen.
    QScreen* usableScreen() const
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return nullptr;
        return screen();
    }

    /// Shrinks and moves the window so that it and its frame lie inside the
    /// screen's usable area; answers whether the frame's size was known.
    bool fitInside(const QScreen& screen)
    {
        const QMargins frame = frameMargins();
        const QRect usable = screen.availableGeometry();
        const Size inner{double(usable.width() - frame.left() - frame.right()),
                         double(usable.height() - frame.top() - frame.bottom())};
        // The least size is the one a roomy screen gives way to: on a screen
        // smaller than it, the window takes the usable area and lays itself
        // out for it, as after any resize, rather than reach past the edges.
        const QSize least(std::min(minimumWidth(), std::max(int(inner.width), 1)),
                          std::min(minimumHeight(), std::max(int(inner.height), 1)));
        if (least != minimumSize())
            setMinimumSize(least);
        const Size fitted =
            fittedSize({double(width()), double(height())}, {double(least.width()), double(least.height())}, inner);
        const QSize size(int(std::lround(fitted.width)), int(std::lround(fitted.height)));
        if (size != this->size())
            resize(size);
        if (!isVisible() && (size.width() >= inner.width || size.height() >= inner.height)) {
            // A window that fills the area across or down opens at its
            // top-left corner, its title and its top on the screen, wherever
            // the window system would put it.
            setFramePosition(usable.topLeft());
        } else if (isVisible()) {
            // A frame that reaches past the area is moved back into it.
            const QRect shown(framePosition(), QSize(size.width() + frame.left() + frame.right(),
                                                     size.height() + frame.top() + frame.bottom()));
            const int x = std::max(usable.left(), std::min(shown.left(), usable.right() + 1 - shown.width()));
            const int y = std::max(usable.top(), std::min(shown.top(), usable.bottom() + 1 - shown.height()));
            if (x != shown.left() || y != shown.top())
                setFramePosition({x, y});
        }
        return !frame.isNull();
    }

    /// The window system sends a resize for every step of a drag of the
    /// window's edge, and the pointer moves that the application keeps whole
    /// keep these whole too. Those that queue up while the program is busy
    /// are handled once, for the newest size, when the queue has been read:
    /// the screens turn, lay out and draw once, not once for every step.
    void resizeEvent(QResizeEvent*) override
    {
        if (resizePending)
            return;
        resizePending = true;
        QMetaObject::invokeMethod(this, [this] { followWaitingResize(); }, Qt::QueuedConnection);
    }

    /// The window system sends input in the order it happened: a press or a
    /// move that came after resizes is aimed at the window of their newest
    /// size, and is hit tested against views laid out for it, not for a size
    /// already gone (a click on a control near the right edge would miss the
    /// window's old, narrower views altogether).
    void followWaitingResize()
    {
        if (resizePending)
            followResize();
    }

    void followResize()
    {
        resizePending = false;
        root->setFrame({0, 0, double(width()), double(height())});
        // The screens shown over the root turn with the window too.
        for (ViewController* c = rootController.get(); c; c = c->presentedViewController())
            c->viewWillTransitionToSize(owner.size());
        if (owner.onResize)
            owner.onResize(owner.size());
        // The exposures that came with the resizes drew nothing: the window
        // lays out and draws now, once.
        if (std::exchange(paintOwed, false) && isExposed()) {
            QPaintEvent paint(QRect(QPoint(0, 0), size()));
            QCoreApplication::sendEvent(this, &paint);
        } else {
            update();
        }
    }

    // A handler that fails (a tool that cannot load its pictures, say) is
    // logged and the event dropped, as a failing call on the main loop is:
    // an exception must not unwind through the platform's event loop, which
    // would end the program and leave the editing session half written.
    bool event(QEvent* e) override
    {
        try {
            return dispatch(e);
        } catch (const std::exception& error) {
            BRELVO_ERROR("handling a window event failed: %s", error.what());
            return true;
        }
    }

    bool dispatch(QEvent* e)
    {
        switch (e->type()) {
        case QEvent::UpdateRequest:
            root->layoutIfNeeded();
            break;
        case QEvent::Expose:
            // The frame's size is known once the window first shows; a
            // window resized meanwhile is left as it is.
            if (fitAwaitingFrame && isExposed()) {
                if (QScreen* screen = usableScreen(); screen && *fitAwaitingFrame == size())
                    fitInside(*screen);
                fitAwaitingFrame.reset();
            }
            [[fallthrough]];
        case QEvent::Paint:
            // A resize waiting to be followed draws the whole window for its
            // size, once: drawing at each step's exposure would lay out and
            // draw for a size already gone.
            if (resizePending) {
                paintOwed = true;
                return true;
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(e);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(e);
            std::vector<std::filesystem::path> paths;
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths.emplace_back(url.toLocalFile().toStdString());
            if (!paths.empty() && owner.onDrop) {
                drop->acceptProposedAction();
                owner.onDrop(paths);
            }
            return true;
        }
        case QEvent::Close:
            if (owner.onCloseRequest) {
                owner.onCloseRequest();
                e->ignore();
                return true;
            }
            break;
        case QEvent::NativeGesture: {
            followWaitingResize();
            auto* gesture = static_cast<QNativeGestureEvent*>(e);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                WheelEvent event;
                event.windowLocation = TouchRouting::at(gesture->position());
                event.zoom = 1.0 + gesture->value();
                event.precise = true;
                routing.sendWheel(event);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QRasterWindow::event(e);
    }

    void paintEvent(QPaintEvent* e) override
    {
        root->layoutIfNeeded();
        QPainter painter(this);
        const QRect area = e->region().boundingRect();
        painter.setClipRegion(e->region());
        painter.fillRect(area, kWindowBackground);
        painter.setRenderHint(QPainter::Antialiasing, true);
        PaintContext context{&painter, QTransform(), fromQt(QRectF(area)), devicePixelRatio()};
        paintView(*root, context, Transform{});
        painter.end();
        if (owner.onPainted)
            owner.onPainted();
    }
};

Window::Window(Size size, const std::string& title) : m_surface(std::make_unique<Surface>(*this))
{
    if (!g_mainWindow)
        g_mainWindow = this;
    m_surface->setTitle(QString::fromStdString(title));
    m_surface->resize(int(std::lround(size.width)), int(std::lround(size.height)));
    m_surface->root->setFrame({0, 0, double(m_surface->width()), double(m_surface->height())});
    m_surface->root->setWindow(this);
}

Window::~Window()
{
    m_surface->routing.touches.clear();
    m_surface->rootController.reset();
    m_surface->root->setWindow(nullptr);
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

Window* Window::main() { return g_mainWindow; }

void Window::show()
{
    m_surface->show();
    m_surface->requestActivate();
}
void Window::close() { m_surface->close(); }
bool Window::isVisible() const { return m_surface->isVisible(); }
void Window::setTitle(const std::string& title) { m_surface->setTitle(QString::fromStdString(title)); }

void Window::setIcon(const std::vector<Image>& sizes)
{
    m_icon.clear();
    std::vector<QPixmap> pictures;
    for (const Image& image : sizes) {
        if (image.isNull())
            continue;
        m_icon.push_back(image);
        pictures.push_back(QPixmap::fromImage(qtImage(image)));
    }
    // The icon owns its engine.
    m_surface->setIcon(pictures.empty() ? QIcon() : QIcon(new ExactSizesIconEngine(std::move(pictures))));
}
Size Window::size() const { return {double(m_surface->width()), double(m_surface->height())}; }

void Window::resize(Size size)
{
    m_surface->resize(int(std::lround(size.width)), int(std::lround(size.height)));
    // Hidden and offscreen windows get their resize event late; the views follow now.
    m_surface->root->setFrame({0, 0, double(m_surface->width()), double(m_surface->height())});
}

void Window::setMinimumSize(Size size)
{
    m_surface->setMinimumSize(QSize(int(std::lround(size.width)), int(std::lround(size.height))));
}

Size fittedSize(Size wanted, Size minimum, Size available)
{
    return {std::max(minimum.width, std::min(wanted.width, available.width)),
            std::max(minimum.height, std::min(wanted.height, available.height))};
}

void Window::fitToScreen()
{
    QScreen* screen = m_surface->usableScreen();
    if (!screen)
        return;
    // Before the window shows, its frame is not known yet.
    if (m_surface->fitInside(*screen))
        m_surface->fitAwaitingFrame.reset();
    else
        m_surface->fitAwaitingFrame = m_surface->size();
    // The views follow at once, as after any resize of a hidden window.
    m_surface->root->setFrame({0, 0, double(m_surface->width()), double(m_surface->height())});
}

double Window::scale() const { return m_surface->devicePixelRatio(); }

View& Window::rootView() const { return *m_surface->root; }
std::shared_ptr<View> Window::rootViewPointer() const { return m_surface->root; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (m_surface->rootController) {
        m_surface->rootController->viewWillDisappear(false);
        m_surface->rootController->view().removeFromSuperview();
        m_surface->rootController->viewDidDisappear(false);
    }
    m_surface->rootController = std::move(controller);
    if (auto& c = m_surface->rootController) {
        auto view = c->viewPointer();
        view->setFrame(rootView().bounds());
        view->setAutoresizingMask(KFlexibleSize);
        c->viewWillAppear(false);
        rootView().insertSubview(view, 0);
        c->viewDidAppear(false);
    }
}

ViewController* Window::rootViewController() const { return m_surface->rootController.get(); }

void Window::invalidate(const Rect& area)
{
    if (area.isEmpty())
        return;
    const base::IntRect r = base::enclosingIntRect(area);
    m_surface->update(QRect(r.x, r.y, r.width, r.height));
}

void Window::scheduleUpdate() { m_surface->requestUpdate(); }

void Window::updateNow() { m_surface->root->layoutIfNeeded(); }

void Window::cancelAllTouches() { m_surface->routing.cancelAll(); }

Image Window::renderToImage(double scale) const
{
    if (scale <= 0)
        scale = this->scale();
    m_surface->root->layoutIfNeeded();
    const Size s = size();
    QImage image(std::max(1, int(std::lround(s.width * scale))), std::max(1, int(std::lround(s.height * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    prepareForText(image);
    image.fill(kWindowBackground);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        PaintContext context{&painter, QTransform::fromScale(scale, scale), Rect{0, 0, s.width, s.height}, scale};
        paintView(*m_surface->root, context, Transform{});
    }
    return imageFromQt(std::move(image), scale);
}

Image Window::shownImage() const
{
    QScreen* screen = m_surface->screen();
    if (!screen)
        return {};
    QImage shown = screen->grabWindow(m_surface->winId()).toImage();
    return imageFromQt(std::move(shown), scale());
}

namespace {

/// The window system's time of an event that happened `wait` seconds ago, in
/// its milliseconds.
std::uint64_t stampBefore(double wait)
{
    return static_cast<std::uint64_t>(std::llround((platform::RunLoop::main().now() - wait) * 1000.0));
}

void sendMouse(QWindow* window, QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons held,
               unsigned modifiers, double wait)
{
    const QPointF local(p.x, p.y);
    QMouseEvent event(type, local, window->mapToGlobal(local), button, held, modifiersTo(modifiers));
    event.setTimestamp(stampBefore(wait));
    QCoreApplication::sendEvent(window, &event);
}

Qt::MouseButton buttonTo(Window::PointerButton button)
{
    switch (button) {
    case Window::PointerButton::KMiddle: return Qt::MiddleButton;
    case Window::PointerButton::KRight: return Qt::RightButton;
    case Window::PointerButton::KLeft: break;
    }
    return Qt::LeftButton;
}

}  // namespace

void Window::readWindowSystemEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void Window::injectPointerPress(Point p, PointerButton button, unsigned modifiers)
{
    const Qt::MouseButton b = buttonTo(button);
    sendMouse(m_surface.get(), QEvent::MouseButtonPress, p, b, b, modifiers, m_injectedEventWait);
}

void Window::injectPointerMove(Point p, unsigned modifiers)
{
    Qt::MouseButtons held;
    if (m_surface->routing.pointerTouch >= 0)
        held |= Qt::LeftButton;
    if (m_surface->routing.panning)
        held |= Qt::MiddleButton;
    sendMouse(m_surface.get(), QEvent::MouseMove, p, Qt::NoButton, held, modifiers, m_injectedEventWait);
}

void Window::injectPointerRelease(Point p, PointerButton button, unsigned modifiers)
{
    sendMouse(m_surface.get(), QEvent::MouseButtonRelease, p, buttonTo(button), Qt::NoButton, modifiers,
              m_injectedEventWait);
}

void Window::injectWheel(Point p, Point angleDelta, unsigned modifiers)
{
    const QPointF local(p.x, p.y);
    QWheelEvent event(local, m_surface->mapToGlobal(local), QPoint(),
                      QPoint(int(std::lround(angleDelta.x)), int(std::lround(angleDelta.y))), Qt::NoButton,
                      modifiersTo(modifiers), Qt::NoScrollPhase, false);
    event.setTimestamp(stampBefore(m_injectedEventWait));
    QCoreApplication::sendEvent(m_surface.get(), &event);
}

void Window::injectFinger(int finger, Point p, FingerAction action, unsigned modifiers)
{
    static const QPointingDevice screen(QStringLiteral("injected touch screen"), 1,
                                        QInputDevice::DeviceType::TouchScreen, QPointingDevice::PointerType::Finger,
                                        QInputDevice::Capability::Position, 10, 0);
    std::map<int, Point>& down = m_fingersDown;
    const bool first = down.empty();
    const QPointF local(p.x, p.y);
    QList<QEventPoint> points;
    const auto state = action == FingerAction::KDown ? QEventPoint::Pressed
                       : action == FingerAction::KMove ? QEventPoint::Updated
                                                       : QEventPoint::Released;
    points.push_back(QEventPoint(finger, state, local, m_surface->mapToGlobal(local)));
    // The fingers that stay where they were are listed too, as a screen does.
    for (const auto& [other, at] : down)
        if (other != finger) {
            const QPointF still(at.x, at.y);
            points.push_back(QEventPoint(other, QEventPoint::Stationary, still, m_surface->mapToGlobal(still)));
        }
    if (action == FingerAction::KUp)
        down.erase(finger);
    else
        down[finger] = p;
    const QEvent::Type type = first ? QEvent::TouchBegin : down.empty() ? QEvent::TouchEnd : QEvent::TouchUpdate;
    QTouchEvent event(type, &screen, modifiersTo(modifiers), points);
    event.setTimestamp(stampBefore(m_injectedEventWait));
    QCoreApplication::sendEvent(m_surface.get(), &event);
}

void Window::injectDrop(Point p, const std::vector<std::filesystem::path>& files)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& file : files)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    data.setUrls(urls);
    const QPointF at(p.x, p.y);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_surface.get(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_surface.get(), &drop);
}

void Window::injectKey(const KeyEvent& e)
{
    // As a keyboard sends it: Ctrl with a letter types a control character.
    QString text = QString::fromStdString(e.text);
    if ((e.modifiers & KControlModifier) && e.key == Key::KLetter && text.size() == 1 && text[0].isLetter())
        text = QChar(text[0].toUpper().unicode() & 0x1f);
    QKeyEvent event(e.pressed ? QEvent::KeyPress : QEvent::KeyRelease, keyTo(e), modifiersTo(e.modifiers), text,
                    e.isRepeat);
    QCoreApplication::sendEvent(m_surface.get(), &event);
}

}  // namespace ui
