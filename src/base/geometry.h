#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

/// The one set of geometry types of Brelvo. Coordinates are in whatever space
/// the caller names; nothing here knows about pixels, points or the screen.
namespace base {

template <typename T>
struct BasicPoint {
    T x{};
    T y{};

    constexpr BasicPoint operator+(BasicPoint o) const { return {x + o.x, y + o.y}; }
    constexpr BasicPoint operator-(BasicPoint o) const { return {x - o.x, y - o.y}; }
    constexpr BasicPoint operator*(T s) const { return {x * s, y * s}; }
    constexpr bool operator==(const BasicPoint&) const = default;
};

template <typename T>
struct BasicSize {
    T width{};
    T height{};

    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const BasicSize&) const = default;
};

/// An axis-aligned rectangle with its origin at the smallest coordinates.
template <typename T>
struct BasicRect {
    T x{};
    T y{};
    T width{};
    T height{};

    constexpr BasicRect() = default;
    constexpr BasicRect(T x_, T y_, T w, T h) : x(x_), y(y_), width(w), height(h) {}
    constexpr BasicRect(BasicPoint<T> origin, BasicSize<T> size)
        : x(origin.x), y(origin.y), width(size.width), height(size.height) {}

    constexpr T left() const { return x; }
    constexpr T top() const { return y; }
    constexpr T right() const { return x + width; }
    constexpr T bottom() const { return y + height; }
    constexpr BasicPoint<T> origin() const { return {x, y}; }
    constexpr BasicSize<T> size() const { return {width, height}; }
    constexpr BasicPoint<T> center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }

    /// Half-open: the right and bottom edges are outside.
    constexpr bool contains(BasicPoint<T> p) const
    {
        return p.x >= x && p.y >= y && p.x < right() && p.y < bottom();
    }

    constexpr bool intersects(const BasicRect& o) const
    {
        return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() &&
               o.y < bottom();
    }

    /// The common part, or an empty rectangle at the origin when there is none.
    constexpr BasicRect intersected(const BasicRect& o) const
    {
        const T l = std::max(x, o.x);
        const T t = std::max(y, o.y);
        const T r = std::min(right(), o.right());
        const T b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t)
            return {};
        return {l, t, r - l, b - t};
    }

    /// The smallest rectangle holding both; an empty side is ignored.
    constexpr BasicRect united(const BasicRect& o) const
    {
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        const T l = std::min(x, o.x);
        const T t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }

    constexpr BasicRect inset(T dx, T dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
    constexpr BasicRect translated(T dx, T dy) const { return {x + dx, y + dy, width, height}; }
    constexpr bool operator==(const BasicRect&) const = default;
};

using Point = BasicPoint<double>;
using Size = BasicSize<double>;
using Rect = BasicRect<double>;
using IntPoint = BasicPoint<int>;
using IntSize = BasicSize<int>;
using IntRect = BasicRect<int>;

inline double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// The integer rectangle that covers `r` entirely.
inline IntRect enclosingIntRect(const Rect& r)
{
    const int l = static_cast<int>(std::floor(r.x));
    const int t = static_cast<int>(std::floor(r.y));
    const int rr = static_cast<int>(std::ceil(r.right()));
    const int b = static_cast<int>(std::ceil(r.bottom()));
    return {l, t, rr - l, b - t};
}

inline Rect toRect(const IntRect& r) { return {double(r.x), double(r.y), double(r.width), double(r.height)}; }

/// The smallest `from` × 2ⁿ (n ≥ 0) that is at least `value`: the side of a
/// texture that must hold `value` pixels, `from` being its least side.
constexpr int powerOfTwoAtLeast(int value, int from = 1)
{
    int side = from;
    while (side < value)
        side *= 2;
    return side;
}

}  // namespace base
