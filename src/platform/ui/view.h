#pragma once

#include "platform/ui/animation.h"
#include "platform/ui/events.h"
#include "platform/ui/types.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace ui {

class GestureRecognizer;
class Painter;
struct PaintContext;
class Window;

/// What a view shows at this moment: its own values, or where its animations
/// have carried them.
struct Presentation {
    Point center;
    Size size;
    Point boundsOrigin;
    double alpha = 1;
    Transform transform;
    Color backgroundColor;
};

/// A rectangle of the screen with its content, its subviews and its share of
/// the events. Views are owned by their superview (and by whoever else holds
/// a pointer); a view may remove itself, or its superview, inside its own
/// event handler: the event keeps it alive until the handler returns.
///
/// Geometry follows the usual model: `center` in the superview's points,
/// `bounds` in the view's own (its origin scrolls the content), and a
/// `transform` about the centre. `frame` is derived from these.
class View : public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return {m_boundsOrigin, m_size}; }
    void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    const Transform& transform() const { return m_transform; }
    void setTransform(const Transform& transform);

    // Appearance
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden);
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    void setBorder(double width, const Color& color);
    double borderWidth() const { return m_borderWidth; }
    const Color& borderColor() const { return m_borderColor; }
    /// A soft shadow: of the rounded background when the view has a
    /// background colour, else of everything it paints. Opacity 0 turns it off.
    void setShadow(const Color& color, double opacity, Point offset, double radius);
    double shadowOpacity() const { return m_shadowOpacity; }
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    /// This view or the first descendant, depth first, with the tag.
    View* viewWithTag(int tag);

    bool isUserInteractionEnabled() const { return m_userInteraction; }
    void setUserInteractionEnabled(bool enabled) { m_userInteraction = enabled; }
    /// When set, touches go to this view even where a subview lies.
    bool isExclusiveTouchTarget() const { return m_exclusiveTouch; }
    void setExclusiveTouchTarget(bool exclusive) { m_exclusiveTouch = exclusive; }

    // Tree
    View* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendantOf(const View* view) const;
    /// The window this view is shown in, or null.
    Window* window() const;

    // Layout
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool value) { m_autoresizesSubviews = value; }
    void setNeedsLayout();
    /// Lays out this view and its subtree now where it was asked for.
    void layoutIfNeeded();
    /// The size that suits the content within `size`; the default keeps the
    /// current size.
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // Drawing
    void setNeedsDisplay();
    void setNeedsDisplay(const Rect& area);

    // Coordinates (through the views' own values, not their animations)
    Point convert(Point p, const View* to) const;
    Rect convert(const Rect& r, const View* to) const;
    Point convertToWindow(Point p) const { return convert(p, nullptr); }
    Point convertFromWindow(Point p) const;
    /// The transform from this view's bounds to the window's points.
    Transform transformToWindow() const;

    // Events
    /// The deepest visible, interactive view under `p` (in this view's
    /// points), or null. Hit testing sees what is painted, so moving views
    /// can be hit where they appear.
    virtual View* hitTest(Point p);
    virtual bool pointInside(Point p) const;
    /// The default passes the touches on to the superview.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);
    /// Return true when handled; otherwise the superview is asked.
    virtual bool wheel(const WheelEvent& event);
    virtual bool pan(const PanEvent& event);

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }

    // Animations
    /// What is painted now, with running animations applied.
    Presentation presentation() const;
    /// Adds an explicit animation under `key`, replacing one with that key.
    void addAnimation(const KeyframeAnimation& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    bool hasAnimations() const;
    bool hasAnimation(const std::string& key) const;

    /// Paints this view and its subtree as shown now, with its top-left
    /// corner at the painter's origin. For rendering views to pictures.
    void paintTree(Painter& painter, const Rect& dirty);

    struct AnimationState;
    AnimationState* animationState() const { return m_animations.get(); }
    AnimationState& animations();
    /// The window area the subtree paints into now, shadows included.
    Rect windowCoverage() const;

protected:
    /// Draws the view's own content over its background, in its bounds' points.
    virtual void draw(Painter& painter, const Rect& dirty);
    virtual void layoutSubviews();
    virtual void didMoveToWindow() {}
    virtual void didMoveToSuperview() {}
    virtual void willRemoveSubview(View* subview) {}
    virtual void didAddSubview(View* subview) {}
    /// Called when the bounds' size changes, before the subviews are resized.
    virtual void boundsSizeChanged(Size oldSize) {}

private:
    friend class Window;
    void setWindow(Window* window);
    void resizeSubviews(Size oldSize);
    void detachFromSuperview();
    friend void paintView(View& view, const PaintContext& context, const Transform& superToWindow);
    void paintBody(const PaintContext& context, const Presentation& shown, const Transform& toWindow);
    std::tuple<Color, double, Point, double> shadowParameters() const;
    void invalidateCoverage();
    Rect coverageIn(const Transform& toWindow) const;
    void changeProperty(AnimatedProperty property, const AnimationValue& from, const AnimationValue& to);

    Point m_center;
    Size m_size;
    Point m_boundsOrigin;
    Transform m_transform;
    double m_alpha = 1;
    bool m_hidden = false;
    Color m_backgroundColor = Color::clear();
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    Color m_borderColor = Color::clear();
    Color m_shadowColor = Color::white(0);
    double m_shadowOpacity = 0;
    Point m_shadowOffset{0, -3};
    double m_shadowRadius = 3;
    bool m_clipsToBounds = false;
    int m_tag = 0;
    bool m_userInteraction = true;
    bool m_exclusiveTouch = false;
    unsigned m_autoresizingMask = KAutoresizingNone;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = true;
    View* m_superview = nullptr;
    Window* m_window = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    std::unique_ptr<AnimationState> m_animations;
};

/// Makes a view of type T, as a shared pointer, with its frame.
template <typename T = View, typename... Args>
std::shared_ptr<T> make(Args&&... args)
{
    return std::make_shared<T>(std::forward<Args>(args)...);
}

}  // namespace ui
