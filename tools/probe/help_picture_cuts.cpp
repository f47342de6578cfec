/*
 * Cuts parts of the user interface out of a screenshot as pictures with transparent surroundings.
 * A shot becomes ARGB pixels, then pixels close to the window's colour, or the same with and
 * without a control, get alpha 0. Finding bounds, cutting a corner and keeping one connected shape
 * all read that alpha, so keying has to come first. Finding the photo's rectangle instead compares
 * colours and works on the unkeyed shot. The functions share no state; apart from the one that
 * clears pixels in place, they return new values.
 */
#include "help_picture_cuts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace probe {

QImage screenshot(platform::Harness& harness)
{
    const ui::Image shot = harness.screenshot(1.0);
    const base::IntSize size = shot.pixelSize();
    const std::vector<std::uint8_t> rgba = shot.toRGBA();
    // This QImage only borrows the bytes of the local vector. The conversion to another format
    // makes the deep copy that may outlive this function.
    return QImage(rgba.data(), size.width, size.height, size.width * 4, QImage::Format_RGBA8888)
        .convertToFormat(QImage::Format_ARGB32);
}

QImage keyed(const QImage& shot, QRgb canvas, int tolerance)
{
    QImage out = shot.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = row[x];
            const int d = std::abs(qRed(c) - qRed(canvas)) + std::abs(qGreen(c) - qGreen(canvas)) +
                          std::abs(qBlue(c) - qBlue(canvas));
            // The tolerance bounds the sum of the three channel differences, not each one. Against
            // a canvas of 40, 40, 40 the pixel 43, 38, 41 differs by 3 + 2 + 1 = 6, so a tolerance
            // of 6 clears it and 5 keeps it.
            if (d <= tolerance)
                row[x] = qRgba(0, 0, 0, 0);
        }
    }
    return out;
}

// The three images must share one coordinate system and hold 32-bit pixels, since rows are read as
// QRgb. Pixels outside the clipped region stay as they are.
void keyOutUnchanged(QImage& keyed, const QImage& with, const QImage& without, const QRect& region, int gap)
{
    const QRect r = region.intersected(keyed.rect()).intersected(with.rect()).intersected(without.rect());
    if (r.isEmpty())
        return;
    const int w = r.width();
    const int h = r.height();
    std::vector<std::uint8_t> changed(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* under = reinterpret_cast<const QRgb*>(without.constScanLine(r.top() + y)) + r.left();
        const auto* over = reinterpret_cast<const QRgb*>(with.constScanLine(r.top() + y)) + r.left();
        for (int x = 0; x < w; ++x) {
            const int d = std::abs(qRed(over[x]) - qRed(under[x])) + std::abs(qGreen(over[x]) - qGreen(under[x])) +
                          std::abs(qBlue(over[x]) - qBlue(under[x]));
            changed[static_cast<std::size_t>(y) * w + x] = d > 9 ? 1 : 0;
        }
    }
    // A closing of the changed pixels (grown by the gap, then shrunk by it)
    // fills the gaps inside a control and leaves its outline where it was.
    const auto spread = [&](const std::vector<std::uint8_t>& in, std::uint8_t value) {
        std::vector<std::uint8_t> rows(in.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t v = in[static_cast<std::size_t>(y) * w + x];
                // Neighbours beyond the region are skipped rather than counted as unchanged, so
                // shrinking does not eat into a control that touches the region's border.
                for (int dx = -gap; dx <= gap && v != value; ++dx)
                    if (x + dx >= 0 && x + dx < w && in[static_cast<std::size_t>(y) * w + x + dx] == value)
                        v = value;
                rows[static_cast<std::size_t>(y) * w + x] = v;
            }
        std::vector<std::uint8_t> out(in.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t v = rows[static_cast<std::size_t>(y) * w + x];
                for (int dy = -gap; dy <= gap && v != value; ++dy)
                    if (y + dy >= 0 && y + dy < h && rows[static_cast<std::size_t>(y + dy) * w + x] == value)
                        v = value;
                out[static_cast<std::size_t>(y) * w + x] = v;
            }
        return out;
    };
    // Up to twice the gap is bridged. With a gap of 2, changes at columns 10 and 15 grow to 8..17
    // and shrink back to 10..15; at 10 and 16, column 13 stays empty and the two remain apart.
    const std::vector<std::uint8_t> kept = spread(spread(changed, 1), 0);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(r.top() + y)) + r.left();
        for (int x = 0; x < w; ++x)
            if (!kept[static_cast<std::size_t>(y) * w + x])
                row[x] = qRgba(0, 0, 0, 0);
    }
}

// Only the row and the column through the centre are walked, so the centre must lie on the photo.
QRect photoAround(const QImage& shot, QRgb canvas, QPoint centre)
{
    const auto isCanvas = [&](int x, int y) {
        const QRgb c = shot.pixel(x, y);
        return std::abs(qRed(c) - qRed(canvas)) + std::abs(qGreen(c) - qGreen(canvas)) +
                   std::abs(qBlue(c) - qBlue(canvas)) <= kPhotoTolerance;
    };
    // The edge is where a few pixels of the window's colour follow each other.
    const auto reach = [&](int dx, int dy) {
        QPoint p = centre;
        int run = 0;
        while (shot.rect().contains(p + QPoint(dx, dy)) && run < 3) {
            p += QPoint(dx, dy);
            run = isCanvas(p.x(), p.y()) ? run + 1 : 0;
        }
        // Steps back over the canvas pixels just counted. If the photo ends at column 150, the
        // walk stops at 153 with a run of 3 and returns 150.
        return p - QPoint(dx, dy) * run;
    };
    return QRect(QPoint(reach(-1, 0).x(), reach(0, -1).y()), QPoint(reach(1, 0).x(), reach(0, 1).y()));
}

QRect visibleBounds(const QImage& image, const QRect& region)
{
    QRect bounds;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(row[x]) > 0)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

// The region limits only the search. The cut then runs out to the shot's own edges, which keeps
// the control's distance from the corner: bounds 700..980 in a shot 1000 wide become 700..999 on
// the right.
QImage corner(const QImage& keyedShot, const QRect& region, bool left, bool top)
{
    QRect b = visibleBounds(keyedShot, region);
    if (b.isEmpty())
        return QImage(1, 1, QImage::Format_ARGB32);
    if (left)
        b.setLeft(0);
    else
        b.setRight(keyedShot.width() - 1);
    if (top)
        b.setTop(0);
    else
        b.setBottom(keyedShot.height() - 1);
    return keyedShot.copy(b);
}

QImage scaledToWidth(const QImage& image, double width)
{
    return image.scaledToWidth(static_cast<int>(std::lround(width)), Qt::SmoothTransformation);
}

QImage withHand(const QImage& picture, const QImage& hand)
{
    if (hand.isNull())
        return picture;
    // The extra room is on the left and below, with the picture at the top right. A picture of 200
    // by 100 and a hand of 60 by 80 give 220 by 140, the picture at x 20 and the hand at 93, 50.
    QImage out(picture.width() + hand.width() / 3, picture.height() + hand.height() / 2, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(out.width() - picture.width(), 0, picture);
    p.drawImage(QPointF(out.width() - picture.width() / 2.0 - hand.width() * 0.45, picture.height() / 2.0), hand);
    return out;
}

// Flood fill from the leftmost drawn pixel of the bottom row, diagonals included; whatever it does
// not reach is cleared. With nothing drawn in that row the picture comes back unchanged.
QImage joinedToBottomLeft(const QImage& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    QImage in = picture.convertToFormat(QImage::Format_ARGB32);
    const auto drawn = [&](int x, int y) { return qAlpha(in.pixel(x, y)) > 0; };
    std::vector<std::uint8_t> joined(static_cast<std::size_t>(w) * h);
    std::vector<QPoint> todo;
    for (int x = 0; x < w && todo.empty(); ++x)
        if (drawn(x, h - 1))
            todo.push_back({x, h - 1});
    if (todo.empty())
        return picture;
    joined[static_cast<std::size_t>(h - 1) * w + todo.front().x()] = 1;
    int right = 0;
    int top = h - 1;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = p.x() + dx;
                const int y = p.y() + dy;
                if (x < 0 || y < 0 || x >= w || y >= h || joined[static_cast<std::size_t>(y) * w + x] || !drawn(x, y))
                    continue;
                // Marked when pushed, not when popped, so a pixel enters the list only once.
                joined[static_cast<std::size_t>(y) * w + x] = 1;
                todo.push_back({x, y});
            }
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(in.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (!joined[static_cast<std::size_t>(y) * w + x])
                row[x] = qRgba(0, 0, 0, 0);
    }
    // Column 0 and the bottom row are kept, so only the right and top limits were tracked. A
    // height of 100, top 60 and right 79 give 80 by 40.
    return in.copy(0, top, right + 1, h - top);
}

}  // namespace probe
