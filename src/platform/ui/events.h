#pragma once

#include "platform/ui/types.h"

#include <memory>
#include <string>

namespace ui {

class View;

/// The phases of a touch, with the numbers the editor's touch entry uses.
enum class TouchPhase : int { KBegan = 0, KMoved = 1, KEnded = 2, KCancelled = 3 };

/// Keyboard modifiers held during an event, as bit flags.
enum Modifier : unsigned {
    KNoModifier = 0,
    KShiftModifier = 1u << 0,
    KControlModifier = 1u << 1,
    KAltModifier = 1u << 2,
    KMetaModifier = 1u << 3,
    /// The space bar is held: with a drag it pans instead of touching.
    KSpaceHeld = 1u << 4,
};

/// Where a touch comes from. A pointer's left button plays one finger.
enum class TouchSource : int { KPointer = 0, KTouchScreen = 1 };

/// One finger (or the pointer's left button) at one moment. Positions are in
/// window points; `previousWindowLocation` is exactly where the last event of
/// the same touch was, so that unmoved touches can be matched by position.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::KBegan;
    Point windowLocation;
    Point previousWindowLocation;
    /// When the event happened, in seconds of the run loop's clock: the
    /// window system's own time of it, so an event that waited behind a slow
    /// frame keeps the time it came at.
    double timestamp = 0;
    int tapCount = 1;
    unsigned modifiers = KNoModifier;
    TouchSource source = TouchSource::KPointer;
    /// The view the touch began in.
    std::weak_ptr<View> view;

    Point location(const View& in) const;
    Point previousLocation(const View& in) const;
};

/// Points a wheel notch scrolls by.
inline constexpr double kPointsPerWheelNotch = 40;

/// A wheel or touchpad scroll, or a zoom (touchpad pinch, Ctrl + wheel).
struct WheelEvent {
    Point windowLocation;
    /// Points to scroll the content by; positive moves the content right/down.
    Point delta;
    /// A zoom factor about the pointer, 1 when the event is no zoom.
    double zoom = 1.0;
    /// True for a touchpad's fine scroll, false for wheel notches.
    bool precise = false;
    unsigned modifiers = KNoModifier;

    Point location(const View& in) const;
    /// The scroll in notches, positive away from the user: the vertical
    /// part, or the horizontal one of a sideways scroll.
    [[nodiscard]] double notches() const { return (delta.y != 0 ? delta.y : delta.x) / kPointsPerWheelNotch; }
};

/// A pan of the content with the middle button or Space + drag: these never
/// touch, so never start a stroke or move a control.
struct PanEvent {
    TouchPhase phase = TouchPhase::KBegan;
    Point windowLocation;
    /// The movement since the previous event of the pan.
    Point delta;
    unsigned modifiers = KNoModifier;

    Point location(const View& in) const;
};

/// Keys with a meaning of their own; others arrive as text.
enum class Key : int {
    KOther = 0,
    KEscape,
    KReturn,
    KEnter,
    KSpace,
    KBackspace,
    KDelete,
    KTab,
    KLeft,
    KRight,
    KUp,
    KDown,
    KPageUp,
    KPageDown,
    KHome,
    KEnd,
    KF1,
    KLetter,  // `text` holds the lower-case letter or digit
};

struct KeyEvent {
    Key key = Key::KOther;
    std::string text;
    unsigned modifiers = KNoModifier;
    bool isRepeat = false;
    bool pressed = true;
};

}  // namespace ui
