#pragma once

#include "base/geometry.h"

#include <cmath>
#include <cstdint>

/// The view toolkit: a tree of views painted in points, with the events,
/// animations and controllers that the screens are built from. Main thread
/// only, unless a class says otherwise.
namespace ui {

using base::Point;
using base::Rect;
using base::Size;

/// A colour with straight (not premultiplied) components from 0 to 1.
struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    static constexpr Color rgb(int red, int green, int blue, double alpha = 1.0)
    {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    static constexpr Color white(double level, double alpha = 1.0) { return {level, level, level, alpha}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    constexpr bool isClear() const { return a <= 0; }
    constexpr bool operator==(const Color&) const = default;
};

/// Space on each side of a rectangle, in points.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    constexpr bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    constexpr bool operator==(const EdgeInsets&) const = default;
};

constexpr Rect insetRect(const Rect& r, const EdgeInsets& e)
{
    return {r.x + e.left, r.y + e.top, r.width - e.left - e.right, r.height - e.top - e.bottom};
}

/// A 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Transform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static constexpr Transform identity() { return {}; }
    static constexpr Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Transform rotation(double radians)
    {
        const double cs = std::cos(radians);
        const double sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }

    /// This transform followed by `next`.
    constexpr Transform then(const Transform& n) const
    {
        return {a * n.a + b * n.c,         a * n.b + b * n.d,         c * n.a + d * n.c,
                c * n.b + d * n.d,         tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
    }
    constexpr Transform translated(double x, double y) const { return translation(x, y).then(*this); }
    constexpr Transform scaled(double sx, double sy) const { return scale(sx, sy).then(*this); }
    Transform rotated(double radians) const { return rotation(radians).then(*this); }

    constexpr double determinant() const { return a * d - b * c; }
    /// The inverse; the identity for a transform that cannot be inverted.
    constexpr Transform inverted() const
    {
        const double det = determinant();
        if (det == 0)
            return {};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    constexpr bool isIdentity() const { return *this == Transform{}; }
    constexpr bool operator==(const Transform&) const = default;
};

/// How a value moves from its start to its end over an animation.
enum class AnimationCurve : int { KEaseInOut = 0, KEaseIn = 1, KEaseOut = 2, KLinear = 3 };

/// Bit flags: which of a view's margins and sizes follow its superview's size.
enum Autoresizing : unsigned {
    KAutoresizingNone = 0,
    KFlexibleLeftMargin = 1u << 0,
    KFlexibleWidth = 1u << 1,
    KFlexibleRightMargin = 1u << 2,
    KFlexibleTopMargin = 1u << 3,
    KFlexibleHeight = 1u << 4,
    KFlexibleBottomMargin = 1u << 5,
    KFlexibleSize = KFlexibleWidth | KFlexibleHeight,
    KFlexibleMargins = KFlexibleLeftMargin | KFlexibleRightMargin | KFlexibleTopMargin | KFlexibleBottomMargin,
};

/// How an image or picture fills its view.
/// How an image sits in its view. Those named after a side or corner keep
/// the image's size, aligned there (a side alone: centred along it).
enum class ContentMode : int {
    KScaleToFill = 0,
    KAspectFit = 1,
    KAspectFill = 2,
    KCenter = 3,
    KTopLeft = 4,
    KBottomLeft = 5,
    KLeft = 6,
};

/// The rectangle in which content of `content` size is drawn inside `bounds`.
Rect contentRect(ContentMode mode, Size content, const Rect& bounds);

enum class TextAlignment : int { KLeft = 0, KCenter = 1, KRight = 2 };

}  // namespace ui
