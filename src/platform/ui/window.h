#pragma once

#include "platform/ui/events.h"
#include "platform/ui/image.h"
#include "platform/ui/types.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;
class ViewController;

/// `wanted` shrunk side by side to fit `available`, but never under `minimum`.
Size fittedSize(Size wanted, Size minimum, Size available);

/// The application's window: a root view that fills it, the events of the
/// pointer, touch screen, wheel, keyboard and drops turned into the toolkit's
/// events, and painting of what changed. Sizes are in points; `scale` gives
/// pixels per point on the current screen.
///
/// Touches go to the view they began in; its gesture recognisers, and those of
/// its superviews, see them first. Losing focus cancels the touches; keys go
/// to `onKey`.
class Window {
public:
    explicit Window(Size size, const std::string& title = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void show();
    void close();
    bool isVisible() const;
    void setTitle(const std::string& title);
    /// The window's icon, for the title bar and the task switcher: one
    /// picture per size (null pictures are skipped), each offered to the
    /// window system at its own pixels at any screen scale. Without one, the
    /// desktop shows its own.
    void setIcon(const std::vector<Image>& sizes);
    /// The icon's pictures, as given.
    const std::vector<Image>& icon() const { return m_icon; }
    Size size() const;
    void resize(Size size);
    void setMinimumSize(Size size);
    /// Keeps the window, its frame included, inside the usable area of its
    /// screen (the desktop's panels left out), shrinking it as far as its
    /// minimum size allows: now, and once more when the window system first
    /// tells how large the frame is, unless the window was resized meanwhile.
    /// On a screen smaller than the minimum size, the minimum gives way to
    /// the usable area, so that the whole window stays on the screen.
    /// Does nothing on a platform without a real screen (offscreen), whose
    /// screen is a stand-in of a fixed size.
    void fitToScreen();
    /// Pixels per point.
    double scale() const;

    /// The view that fills the window; resized with it.
    View& rootView() const;
    std::shared_ptr<View> rootViewPointer() const;
    /// Puts the controller's view in as the root view's content; a resize
    /// reaches it as `viewWillTransitionToSize`.
    void setRootViewController(std::shared_ptr<ViewController> controller);
    ViewController* rootViewController() const;

    /// Asks for a repaint of `area` (window points) at the next frame.
    void invalidate(const Rect& area);
    /// Asks for a layout pass and repaint at the next frame.
    void scheduleUpdate();
    /// Lays out and paints what is pending now.
    void updateNow();

    /// Sends a cancellation for every live touch and forgets them.
    void cancelAllTouches();

    /// Handlers the shell installs. `onKey` returns true when it used the key.
    std::function<bool(const KeyEvent&)> onKey;
    std::function<void(const std::vector<std::filesystem::path>&)> onDrop;
    std::function<void(Size)> onResize;
    /// True when minimised, false when shown again.
    std::function<void(bool)> onMinimised;
    std::function<void()> onCloseRequest;
    /// After each time the window has been painted on the screen.
    std::function<void()> onPainted;

    /// The window's contents as now shown, at `scale` pixels per point (0: the
    /// window's own).
    Image renderToImage(double scale = 0) const;
    /// The pixels the window system holds for the window now, as painted
    /// area by area: what the user sees. Equals `renderToImage()` once every
    /// change has been repainted.
    Image shownImage() const;

    /// Delivers raw pointer input as the window system would; the harness
    /// drives the application this way. The events carry the run loop's
    /// time as their own, less the wait set below.
    enum class PointerButton : int { KLeft = 0, KMiddle = 1, KRight = 2 };
    void injectPointerPress(Point p, PointerButton button = PointerButton::KLeft, unsigned modifiers = 0);
    void injectPointerMove(Point p, unsigned modifiers = 0);
    void injectPointerRelease(Point p, PointerButton button = PointerButton::KLeft, unsigned modifiers = 0);
    void injectWheel(Point p, Point angleDelta, unsigned modifiers = 0);
    /// A touch screen's finger: `finger` names it while it is down (the
    /// screen's own point id), and the fingers down together arrive as one
    /// touch screen would send them.
    enum class FingerAction : int { KDown = 0, KMove = 1, KUp = 2 };
    void injectFinger(int finger, Point p, FingerAction action, unsigned modifiers = 0);
    void injectKey(const KeyEvent& event);
    /// Drops files at `p` as a file manager would.
    void injectDrop(Point p, const std::vector<std::filesystem::path>& files);
    /// The pointer events injected from now on happened `seconds` ago and
    /// waited in the queue since, as behind a slow frame; 0 for events
    /// handled as they happen.
    void setInjectedEventWait(double seconds) { m_injectedEventWait = seconds; }
    /// Hands the window what the window system has queued for it (resizes,
    /// exposures) and leaves what that posts for later, as the program finds
    /// it when input follows at once.
    void readWindowSystemEvents();

    /// The window under construction or shown, the first one made, or null.
    static Window* main();

    struct Surface;

private:
    friend struct Surface;
    std::unique_ptr<Surface> m_surface;
    double m_injectedEventWait = 0;
    std::map<int, Point> m_fingersDown;  // injected fingers, by their screen ids
    std::vector<Image> m_icon;
};

}  // namespace ui
