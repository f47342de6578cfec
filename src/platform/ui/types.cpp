/*
 * Maps a rectangle through a transform to its upright bounding box, and places content of a given
 * size within bounds according to a content mode.
 */
#include "platform/ui/types.h"

#include <algorithm>

namespace ui {

Rect Transform::apply(const Rect& r) const
{
    // All four corners are needed, since a rotation can make any of them the outermost. A quarter
    // turn taking (x, y) to (-y, x) maps the box 0, 0, 4, 2 to -2, 0, 2, 4.
    const Point corners[] = {apply(Point{r.x, r.y}), apply(Point{r.right(), r.y}), apply(Point{r.x, r.bottom()}),
                             apply(Point{r.right(), r.bottom()})};
    // Starts from a real corner; starting from zero would stretch the box to the origin.
    double l = corners[0].x, t = corners[0].y, rr = corners[0].x, bb = corners[0].y;
    for (const Point& p : corners) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        rr = std::max(rr, p.x);
        bb = std::max(bb, p.y);
    }
    return {l, t, rr - l, bb - t};
}

Rect contentRect(ContentMode mode, Size content, const Rect& bounds)
{
    // Also keeps empty sizes away from the divisions below.
    if (content.isEmpty())
        return bounds;
    switch (mode) {
    case ContentMode::KScaleToFill:
        return bounds;
    case ContentMode::KAspectFit:
    case ContentMode::KAspectFill: {
        const double sx = bounds.width / content.width;
        const double sy = bounds.height / content.height;
        // For 100 x 50 in 200 x 200 the ratios are 2 and 4: fitting gives 200 x 100, filling gives
        // 400 x 200, overhanging 100 on each side.
        const double s = mode == ContentMode::KAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const double w = content.width * s;
        const double h = content.height * s;
        return {bounds.x + (bounds.width - w) / 2, bounds.y + (bounds.height - h) / 2, w, h};
    }
    case ContentMode::KCenter:
        return {bounds.x + (bounds.width - content.width) / 2, bounds.y + (bounds.height - content.height) / 2,
                content.width, content.height};
    case ContentMode::KTopLeft:
        return {bounds.x, bounds.y, content.width, content.height};
    case ContentMode::KBottomLeft:
        return {bounds.x, bounds.y + bounds.height - content.height, content.width, content.height};
    case ContentMode::KLeft:
        return {bounds.x, bounds.y + (bounds.height - content.height) / 2, content.width, content.height};
    }
    return bounds;
}

}  // namespace ui
