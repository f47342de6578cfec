/*
 * Spreads colour into the empty pixels of a box by a breadth-first walk. A parallel check returns
 * early when nothing is empty; then the non-empty pixels on the rim seed a queue, and each newly
 * filled pixel joins its end, so the fill grows outwards one step at a time.
 */
#include "algorithms/nearest_fill.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "algorithms/c_image.h"
#include "base/parallel.h"

namespace algorithms {

std::size_t fillEmptyFromNearest(CImage& image, int x0, int y0, int x1, int y1, std::uint8_t filledAlpha)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width() - 1);
    y1 = std::min(y1, image.height() - 1);
    if (x1 < x0 || y1 < y0)
        return 0;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    auto isEmpty = [&](int x, int y) { return image.alpha(x0 + x, y0 + y) == 0; };
    std::atomic<bool> anyEmpty{false};
    base::parallelFor(0, std::size_t(h), 64, [&](std::size_t begin, std::size_t end) {
        for (int y = int(begin); y < int(end) && !anyEmpty.load(std::memory_order_relaxed); ++y)
            for (int x = 0; x < w; ++x)
                if (isEmpty(x, y)) {
                    anyEmpty = true;
                    break;
                }
    });
    if (!anyEmpty)
        return 0;
    // Only filled pixels beside an empty one can pass their colour on; the
    // others would leave the queue without reaching anything.
    std::vector<std::uint8_t> reached(std::size_t(w) * h, 0);
    // Holds box-relative indexes, y × w + x, as int, so the pixel count of the box must fit one.
    std::vector<int> queue;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (isEmpty(x, y))
                continue;
            reached[std::size_t(y) * w + x] = 1;
            if ((x > 0 && isEmpty(x - 1, y)) || (x + 1 < w && isEmpty(x + 1, y)) || (y > 0 && isEmpty(x, y - 1)) ||
                (y + 1 < h && isEmpty(x, y + 1)))
                queue.push_back(y * w + x);
        }
    // The box has an empty pixel here, and a non-empty one would put some rim pixel in the queue,
    // so no seed means the whole box is empty.
    if (queue.empty())
        return 0;
    std::size_t filled = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int index = queue[head];
        const int x = index % w, y = index / w;
        const std::uint8_t* from = image.pixel(x0 + x, y0 + y);
        const int nx[4] = {x - 1, x + 1, x, x};
        const int ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
            if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h)
                continue;
            const std::size_t n = std::size_t(ny[k]) * w + nx[k];
            if (reached[n])
                continue;
            // Marked when queued, so a pixel keeps the colour of the first to reach it. In a row
            // A, empty, empty, B the gaps become A and B.
            reached[n] = 1;
            std::uint8_t* to = image.pixel(x0 + nx[k], y0 + ny[k]);
            std::memcpy(to, from, 3);
            to[3] = filledAlpha;
            ++filled;
            queue.push_back(int(n));
        }
    }
    return filled;
}

}  // namespace algorithms
