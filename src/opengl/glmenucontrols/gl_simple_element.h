#pragma once

#include "base/geometry.h"
#include "opengl/glmenucontrols/pre_localized_string.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class GLMenu;
class GLSimpleElement;

/// A pair of floats: a position or a size in screen pixels.
using GLVec2 = base::BasicPoint<float>;

/// Events an element reports to its listeners, with what the two numbers
/// carry. The values are fixed: listeners of other menus compare them.
enum class GLElementEvent : int {
    KTouchDown = 0,           ///< a finger went down on the element
    KTouchUp = 1,             ///< the finger that pressed the element lifted
    KClick = 2,               ///< lifted where it went down, without travelling far
    KDoubleClick = 3,         ///< a click within 0.5 s of the previous one
    KOtherClicked = 4,        ///< another element of the same menu was clicked
    KSelected = 5,            ///< the element became selected
    KMovedInside = 6,         ///< the finger moved and is still on the element
    KDrag = 7,                ///< a: dx / screen width, b: dy / screen height
    KDrawn = 8,               ///< a: the canvas time of the frame
    KGesture = 9,             ///< a canvas gesture for the selected element: a, b as for a drag
    KValueChanged = 11,       ///< a: old value, b: new value
    KGestureEnded = 12,       ///< the finger of a canvas gesture lifted
    KListOpened = 13,         ///< a combo box opened its list
    KListClosed = 14,         ///< a combo box closed its list
    KChosenItemChanged = 16,  ///< the chosen item of a combo box changed
    KLongPress = 17,          ///< a, b: the point held
    KStateChanged = 18,       ///< a check button changed its state
};

/// Kinds of queued animation steps. Show/hide, undim/dim, radial open/close
/// and the pair 10/11 cancel each other when queued with the merge flag.
enum class GLElementKeyframeKind : int {
    KMove = 0,
    KResize = 1,
    KShow = 3,
    KHide = 4,
    KUndim = 5,
    KDim = 6,
    KRadialOpen = 7,
    KRadialClose = 8,
    KSlideByHome = 9,
    KPairA = 10,
    KPairB = 11,
    KRestoreAlpha = 13,
};

/// Merge flags of `GLSimpleElement::addKeyframe`.
inline constexpr int kKeyframeCancelOpposite = 1;

/// The length of every step that elements and menus queue themselves.
inline constexpr float kElementStepSeconds = 0.25f;

/// One queued step. A target of −1 (for pairs: both −1) means "previous
/// target plus delta".
struct GLElementKeyframe {
    GLElementKeyframeKind kind = GLElementKeyframeKind::KMove;
    int visibilityTarget = -1;
    int visibilityDelta = 0;
    float alphaTarget = -1.0f;
    float alphaDelta = 0.0f;
    GLVec2 positionTarget{-1.0f, -1.0f};
    GLVec2 positionDelta{};
    GLVec2 sizeTarget{-1.0f, -1.0f};
    GLVec2 sizeDelta{};
    float scaleTarget = -1.0f;
    float scaleDelta = 0.0f;
    float duration = kElementStepSeconds;

    /// A step of `kind` that changes nothing yet; callers fill in targets.
    static GLElementKeyframe of(GLElementKeyframeKind kind)
    {
        GLElementKeyframe k;
        k.kind = kind;
        return k;
    }
};

/// Five copies of every animated quantity: base (a kept reference), current
/// (drawn), start and target of the running step, and final (after every
/// queued step).
template <typename T>
struct GLAnimated {
    T base{};
    T current{};
    T start{};
    T target{};
    T final{};

    void setAll(T v) { base = current = start = target = final = v; }
};

struct GLElementAnimation {
    GLAnimated<uint8_t> visibility;
    GLAnimated<float> alpha;
    GLAnimated<GLVec2> position;
    GLAnimated<GLVec2> size;
    GLAnimated<float> scale;
    double lastUpdate = 0.0;
    double stepStart = 0.0;
    double stepEnd = 0.0;
    double finalEnd = 0.0;
};

/// Receives element events. Installed by whoever acts on them; an element
/// never owns or deletes its listeners.
class ElementEventListener {
public:
    virtual ~ElementEventListener() = default;
    virtual void onElementEvent(GLSimpleElement* element, GLElementEvent event, double a, double b) = 0;
};

/// The root of element type tests: every on-canvas control is a `GLElement`.
class GLElement {
public:
    virtual ~GLElement() = default;
    [[nodiscard]] virtual int getId() const = 0;
    [[nodiscard]] virtual std::string getName() const = 0;
};

/// The base of every control drawn on the canvas: a name and id, a caption,
/// state flags, a position and size relative to the element that owns its
/// parent menu, an appearance animated by a queue of keyframes, listeners,
/// the parent menu and an owned sub-menu.
///
/// Main thread only. The element owns its sub-menu and deletes it; it does
/// not own its parent or its listeners. Destroying an element takes it out
/// of its parent menu and clears the manager's selection if it held it.
class GLSimpleElement : public GLElement {
public:
    /// Alignment flags: how the element follows a size change of its owner.
    enum Alignment : uint16_t {
        KCentreHorizontally = 1,
        KCentreVertically = 2,
        KFollowWidth = 4,
        KFollowHeight = 8,
        KFill = 15,
    };

    /// Touch modes: what the manager does with its selection when the finger
    /// that pressed the element lifts.
    enum TouchMode : int {
        KTouchModeRelease = 0,   ///< the selection goes with the finger
        KTouchModeGesture = 1,   ///< stays selected until a canvas gesture for it ends
        KTouchModeSticky = 2,    ///< stays selected after canvas gestures too
        KTouchModeRotation = 3,  ///< as sticky, and takes two-finger rotation
    };

    GLSimpleElement(const std::string& name, int alignmentFlags, float x, float y, float width, float height);
    ~GLSimpleElement() override;
    GLSimpleElement(const GLSimpleElement&) = delete;
    GLSimpleElement& operator=(const GLSimpleElement&) = delete;

    [[nodiscard]] int getId() const override { return m_id; }
    [[nodiscard]] std::string getName() const override { return m_name; }
    virtual void setName(const std::string& name);
    [[nodiscard]] virtual bool isTooltipEnabled() const { return m_tooltipEnabled; }
    virtual void setTooltipEnabled(bool enabled) { m_tooltipEnabled = enabled; }
    /// The display text of the element (its tooltip, slider captions...).
    virtual PreLocalizedString& getCaption() { return m_caption; }

    /// Current alpha and visibility both non-zero.
    [[nodiscard]] virtual bool isVisible() const;
    [[nodiscard]] virtual uint8_t getVisibility() const { return m_animation.visibility.current; }
    /// Jumps (no animation): current, start and target.
    virtual void setVisibility(uint8_t level);
    [[nodiscard]] virtual uint8_t getBaseVisibility() const { return m_animation.visibility.base; }
    virtual void setBaseVisibility(uint8_t level) { m_animation.visibility.base = level; }
    [[nodiscard]] virtual float getAlpha() const { return m_animation.alpha.current; }
    virtual void setAlpha(float alpha);
    [[nodiscard]] virtual float getFinalAlpha() const { return m_animation.alpha.final; }
    virtual void clearChanged() { m_changed = false; }
    [[nodiscard]] bool isChanged() const { return m_changed; }

    [[nodiscard]] virtual bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    [[nodiscard]] virtual int getTouchMode() const { return m_touchMode; }
    virtual void setTouchMode(int mode) { m_touchMode = mode; }
    [[nodiscard]] virtual bool isSelected() const { return m_selected; }
    /// Becoming selected sends `KSelected`.
    virtual void setSelected(bool selected);
    [[nodiscard]] virtual bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isTouchable() const { return m_touchable; }
    virtual void setTouchable(bool touchable) { m_touchable = touchable; }

    /// The same listener may be added twice and is then called twice.
    virtual void addListener(ElementEventListener* listener, bool atFront);
    /// Removes every occurrence; safe from inside a listener.
    virtual void removeListener(ElementEventListener* listener);
    /// Runs `onEvent`, then every listener in order. A click within 0.5 s of
    /// the previous one is delivered as a click followed by a double click.
    virtual void notify(GLElementEvent event, double a, double b);

    [[nodiscard]] virtual uint16_t getAlignment() const { return m_alignment; }
    virtual void setAlignment(uint16_t alignment) { m_alignment = alignment; }
    [[nodiscard]] virtual GLVec2 getScreenPosition() const { return localToScreen(0, 0); }
    [[nodiscard]] virtual GLVec2 getPosition() const { return m_animation.position.current; }
    /// Immediately: jumps (shifting a running step); otherwise queues a move.
    virtual void setPosition(bool immediately, float x, float y);
    [[nodiscard]] virtual GLVec2 getHomePosition() const { return m_animation.position.base; }
    virtual void setHomePosition(float x, float y) { m_animation.position.base = {x, y}; }
    [[nodiscard]] virtual GLVec2 getScaledSize() const;
    [[nodiscard]] virtual GLVec2 getSize() const { return m_animation.size.current; }
    [[nodiscard]] virtual GLVec2 getBaseSize() const { return m_animation.size.base; }
    [[nodiscard]] virtual GLVec2 getHalfSize() const;
    /// Immediately: jumps; otherwise queues a resize. Either way the elements
    /// of the sub-menu follow by their alignment.
    virtual void setSize(bool immediately, float width, float height);
    virtual void onParentResized(bool immediately, float oldWidth, float oldHeight, float newWidth, float newHeight);
    [[nodiscard]] virtual bool isResizedWithParent() const { return m_resizedWithParent; }
    virtual void setResizedWithParent(bool resized) { m_resizedWithParent = resized; }
    [[nodiscard]] virtual double getScale() const { return m_animation.scale.current; }
    /// Only immediate scale changes exist; asking for an animated one is a
    /// programmer error and aborts.
    virtual void setScale(bool immediately, double scale);

    /// Jumps to the running step's target and drops the queue.
    virtual void finishAnimation();
    /// Jumps to where the whole queue would have led.
    virtual void completeAnimationSteps();
    /// With `kKeyframeCancelOpposite`, a step opposite to the last queued one
    /// removes that one and is not queued itself.
    virtual void addKeyframe(const GLElementKeyframe& keyframe, int mergeFlags);

    /// The element (or, with `includeSubMenu`, one of its sub-menu's) under
    /// the screen point; null when none.
    virtual GLSimpleElement* hitTest(int x, int y, bool includeSubMenu);
    virtual void update(double now);
    [[nodiscard]] virtual bool needsRedraw(double now);
    /// Draws the sub-menu beneath, then the element scaled about its centre.
    virtual void render(double now);

    [[nodiscard]] virtual GLMenu* getParent() const { return m_parent; }
    virtual void setParent(GLMenu* parent) { m_parent = parent; }
    virtual void detachFromParent();
    [[nodiscard]] virtual GLMenu* getSubMenu() const { return m_subMenu; }
    /// Ownership passes to the element.
    virtual void setSubMenu(GLMenu* menu) { m_subMenu = menu; }
    virtual void closeSubMenu();
    virtual void openSubMenu();

    [[nodiscard]] virtual GLVec2 localToScreen(float x, float y) const;
    [[nodiscard]] virtual GLVec2 screenToLocal(float x, float y) const;
    [[nodiscard]] virtual GLVec2 localToParent(float x, float y) const;
    [[nodiscard]] virtual GLVec2 parentToLocal(float x, float y) const;
    virtual void setSmoothPositioning(bool smooth);
    [[nodiscard]] virtual bool isSmoothPositioning() const { return m_smoothPositioning; }
    /// Some current value differs from its target.
    [[nodiscard]] virtual bool isAnimating() const;
    virtual void setCaption(const std::string& text);

    /// Hook run by `notify` before the listeners.
    virtual void onEvent(GLElementEvent event, double a, double b);
    /// The element's own drawing, in its local frame (origin top left).
    virtual void draw();

    [[nodiscard]] bool followsScaling() const { return m_followScaling; }
    void setFollowsScaling(bool follows) { m_followScaling = follows; }
    [[nodiscard]] const std::string& getCaptionText() const { return m_captionText; }
    [[nodiscard]] const GLElementAnimation& animation() const { return m_animation; }
    [[nodiscard]] std::size_t queuedKeyframeCount() const { return m_keyframes.size(); }

    /// The process-wide counter of element ids.
    static int nextElementId();

protected:
    void markChanged() { m_changed = true; }
    GLElementAnimation& mutableAnimation() { return m_animation; }

private:
    void deliver(GLElementEvent event, double a, double b);
    void beginKeyframe(const GLElementKeyframe& keyframe, double now);
    void interpolate(double t);
    void snapToTarget();
    [[nodiscard]] bool isStepDone(double now) const;
    void recomputeFinal();
    void accumulateFinal(const GLElementKeyframe& keyframe);
    void queueStep(const GLElementKeyframe& keyframe);

    int m_id;
    std::string m_name;
    bool m_changed = true;
    std::string m_captionText;
    PreLocalizedString m_caption;
    bool m_highlighted = false;
    bool m_selected = false;
    int m_touchMode = KTouchModeRelease;
    uint16_t m_alignment;
    GLElementAnimation m_animation;
    std::deque<GLElementKeyframe> m_keyframes;
    bool m_enabled = true;
    bool m_touchable = true;
    std::vector<ElementEventListener*> m_listeners;
    GLMenu* m_parent = nullptr;
    GLMenu* m_subMenu = nullptr;
    bool m_resizedWithParent = false;
    bool m_followScaling = true;
    bool m_tooltipEnabled = false;
    bool m_smoothPositioning = false;
    double m_lastClickTime = 0.0;
};
