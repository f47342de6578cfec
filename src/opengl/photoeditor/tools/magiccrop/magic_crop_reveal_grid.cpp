/*
 * Tracks the cover over the margin as one state and one start time per tile, row by row. A tile
 * opens once it has been both asked for and filled, in either order: markAreaCells and
 * revealFilledCells each record their half, and whichever comes second calls startReveal. draw
 * then works out the opening from the clock and retires finished tiles, so a reveal ends only if
 * draw keeps being called. The counts of pending and revealing tiles must follow every state
 * change, because isRevealing and hasPendingCells read nothing else.
 */
#include "opengl/photoeditor/tools/magiccrop/magic_crop_reveal_grid.h"

#include "algorithms/c_image.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace {

/// Seconds between the starts of two tiles asked for in one call.
constexpr double kRevealStagger = 0.04;
/// The longest one call spreads its starts over. A frame round a photo of
/// common proportions has at most a couple of hundred margin tiles and keeps
/// the full stagger; a panorama's has thousands, which 0.04 s apart would
/// leave the cover over its filled ends for minutes.
constexpr double kLongestRevealSpread = 8.0;
/// How fast a revealing tile opens, in pixels of its side per second.
constexpr double kRevealSpeed = 300.0;
/// The pulse of the square restarts every this many seconds.
constexpr double kPulsePeriod = 2.0;
constexpr int kCoverColour[3] = {20, 32, 62};
constexpr int kSquareColour[3] = {52, 66, 102};

// A zone without tiles has a zero divisor; its edge then falls back to the zone's start instead of
// dividing by zero.
int divideOrZero(int a, int b) { return b == 0 ? 0 : a / b; }

// 100 tiles keep 0.04 s, as they need only 4 s; 1000 tiles would need 40 s, so they start 0.008 s
// apart. Zero tiles take the first branch and never reach the division.
double staggerFor(int tiles)
{
    return tiles * kRevealStagger <= kLongestRevealSpread ? kRevealStagger : kLongestRevealSpread / tiles;
}

}  // namespace

MagicCropRevealGrid::MagicCropRevealGrid(int frameX, int frameY, int imageX, int imageY, int imageW, int imageH,
                                         int frameW, int frameH, int maxCell)
    : m_frameX(frameX), m_frameY(frameY), m_imageX0(imageX), m_imageY0(imageY), m_imageX1(imageX + imageW),
      m_imageY1(imageY + imageH), m_frameW(frameW), m_frameH(frameH)
{
    m_cell = std::min(std::min(frameW, frameH) / 16, maxCell);
    // A frame under 16 pixels on its shorter side ends here. Columns and rows stay 0, so the loops
    // of the other methods visit nothing, and reshape returns early.
    if (m_cell <= 0) {
        m_cell = 0;
        return;
    }
    m_cols = frameW / m_cell;
    m_rows = frameH / m_cell;
    // Rounded up, so that even a strip narrower than a cell gets a column of its own before the
    // photo. With cells of 50 in a frame 1000 wide starting at 0 and a photo from 130 to 830,
    // columns 0 to 2 lie before the photo, 3 to 15 over it and 16 to 19 after it.
    m_colsBefore = (m_imageX0 - frameX + m_cell - 1) / m_cell;
    m_colsUpTo = (m_imageX1 - frameX) / m_cell;
    m_rowsBefore = (m_imageY0 - frameY + m_cell - 1) / m_cell;
    m_rowsUpTo = (m_imageY1 - frameY) / m_cell;
    m_states.assign(static_cast<size_t>(m_cols) * m_rows, KUntouched);
    m_times.assign(m_states.size(), 0.0);
}

// Each of the three zones divides its own extent by its own number of tiles, so widths differ from
// m_cell and the integer remainder is spread over the zone. In the 1000-wide example, columns 0 to
// 3 start at 0, 43, 86 and 130: the last is exactly the photo's edge.
int MagicCropRevealGrid::edge(int j, int origin, int before, int upTo, int count, int start, int end, int frameEnd)
{
    if (j < before)
        return origin + divideOrZero((start - origin) * j, before);
    if (j < upTo)
        return start + divideOrZero((end - start) * (j - before), upTo - before);
    return end + divideOrZero((frameEnd - end) * (j - upTo), count - upTo);
}

int MagicCropRevealGrid::columnLeft(int column) const
{
    return edge(column, m_frameX, m_colsBefore, m_colsUpTo, m_cols, m_imageX0, m_imageX1, m_frameX + m_frameW);
}

int MagicCropRevealGrid::rowTop(int row) const
{
    return edge(row, m_frameY, m_rowsBefore, m_rowsUpTo, m_rows, m_imageY0, m_imageY1, m_frameY + m_frameH);
}

void MagicCropRevealGrid::reshape(int dx, int dw, int dy, int dh)
{
    if (m_cell == 0)
        return;
    const int oldCols = m_cols;
    const int oldRows = m_rows;
    const int oldColsBefore = m_colsBefore;
    const int oldRowsBefore = m_rowsBefore;
    // The old arrays are moved out first, since the members are refilled below at the new size,
    // where the same tile has another index.
    const std::vector<std::int32_t> oldStates = std::move(m_states);
    const std::vector<double> oldTimes = std::move(m_times);

    m_imageX0 += dx;
    m_imageX1 += dx;
    m_imageY0 += dy;
    m_imageY1 += dy;
    // The frame's corner and the cell size stay as they were; only the extent grows, so dx shows
    // up as extra columns before the photo.
    m_frameW += dx + dw;
    m_frameH += dy + dh;
    // The zones are measured from the frame's corner, as the constructor
    // measures them, so a grid that does not start at 0 keeps its tiles.
    m_cols = m_frameW / m_cell;
    m_rows = m_frameH / m_cell;
    m_colsBefore = (m_imageX0 - m_frameX + m_cell - 1) / m_cell;
    m_colsUpTo = (m_imageX1 - m_frameX) / m_cell;
    m_rowsBefore = (m_imageY0 - m_frameY + m_cell - 1) / m_cell;
    m_rowsUpTo = (m_imageY1 - m_frameY) / m_cell;

    // Tiles are matched by their distance from the photo's first column and row, not from the
    // frame's corner. If the photo's left edge goes from 130 to 230 with cells of 50, the columns
    // before it go from 3 to 5, and new column 5 takes over old column 3.
    const int dc = m_colsBefore - oldColsBefore;
    const int dr = m_rowsBefore - oldRowsBefore;
    m_states.assign(static_cast<size_t>(m_cols) * m_rows, KUntouched);
    m_times.assign(m_states.size(), 0.0);
    m_revealing = m_pending = 0;
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_cols; ++j) {
            const int oj = j - dc;
            const int oi = i - dr;
            if (oj < 0 || oi < 0 || oj >= oldCols || oi >= oldRows)
                continue;
            const size_t from = static_cast<size_t>(oi) * oldCols + oj;
            m_states[index(j, i)] = oldStates[from];
            m_times[index(j, i)] = oldTimes[from];
            // Tiles over the photo must stay out of the counts: draw skips them and would never
            // count them down again, leaving isRevealing true for good.
            if (isOverPhoto(j, i))
                continue;
            m_revealing += oldStates[from] == KRevealing;
            m_pending += oldStates[from] == KPending;
        }
    }
}

// The start may lie in the future, which is how the stagger works. A caller that takes a tile out
// of KPending has to lower m_pending itself.
void MagicCropRevealGrid::startReveal(int i, double at)
{
    m_states[i] = KRevealing;
    m_times[i] = at;
    ++m_revealing;
}

void MagicCropRevealGrid::markAreaCells(int x, int y, int w, int h, double now)
{
    const auto forEachCell = [&](auto&& visit) {
        for (int i = 0; i < m_rows; ++i) {
            if (!(rowTop(i) < y + h && rowBottom(i) >= y))
                continue;
            for (int j = 0; j < m_cols; ++j)
                if (!isOverPhoto(j, i) && columnLeft(j) < x + w && columnRight(j) >= x)
                    visit(index(j, i));
        }
    };
    // The filled tiles are counted in a pass of their own, because the stagger depends on their
    // total and has to be known before the first one starts.
    int filled = 0;
    forEachCell([&](int n) { filled += m_states[n] == KFilled; });
    const double stagger = staggerFor(filled);
    int k = 0;
    forEachCell([&](int n) {
        if (m_states[n] == KFilled) {
            startReveal(n, now + k * stagger);
            ++k;
        } else if (m_states[n] == KUntouched) {
            // Tiles already pending, revealing or revealed match neither branch, so asking for the
            // same area again neither restarts an opening nor counts a tile twice.
            m_states[n] = KPending;
            ++m_pending;
        }
    });
}

void MagicCropRevealGrid::revealFilledCells(const CImage* canvas, double now)
{
    if (!canvas)
        return;
    // Covered pending tiles are gathered first, so that the starts of this
    // call are spread by how many there are.
    std::vector<int> covered;
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_cols; ++j) {
            if (isOverPhoto(j, i))
                continue;
            const int n = index(j, i);
            // Filled tiles are skipped as well: their pixels are known to be there, and they wait
            // for markAreaCells.
            if (m_states[n] != KPending && m_states[n] != KUntouched)
                continue;
            const int l = columnLeft(j);
            const int t = rowTop(i);
            if (!canvas->isRectCovered(l - m_frameX, t - m_frameY, columnRight(j) - l - 1, rowBottom(i) - t - 1))
                continue;
            if (m_states[n] == KPending)
                covered.push_back(n);
            else
                m_states[n] = KFilled;
        }
    }
    const double stagger = staggerFor(static_cast<int>(covered.size()));
    for (size_t k = 0; k < covered.size(); ++k) {
        --m_pending;
        startReveal(covered[k], now + static_cast<double>(k) * stagger);
    }
}

void MagicCropRevealGrid::drawPlainCover(float x, float y, float width, float height)
{
    if (width <= 0 || height <= 0)
        return;
    glDisable(GL_BLEND);
    MyGL::color4ub(kCoverColour[0], kCoverColour[1], kCoverColour[2], 255);
    MyGL::drawRectf(x, y, width, height, 0);
    MyGL::color4ub(255, 255, 255, 255);
}

void MagicCropRevealGrid::draw(double now)
{
    glDisable(GL_BLEND);
    // Every square takes its phase from the same clock, so they all pulse together. With a cell of
    // 60, half is 4 one second into the period and approaches 8 at its end, then drops back to 0.
    const double phase = std::fmod(now, kPulsePeriod);
    const float half = static_cast<float>(2.0 * phase * m_cell / 30.0);
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_cols; ++j) {
            const int n = index(j, i);
            if (isOverPhoto(j, i) || m_states[n] == KRevealed)
                continue;
            const int l = columnLeft(j);
            const int r = columnRight(j);
            const int t = rowTop(i);
            const int b = rowBottom(i);
            const float width = static_cast<float>(r - l + 1);
            const float g = static_cast<float>(b - t + 1);
            if (m_states[n] == KRevealing) {
                // The tile opens from its centre over cell / 300 seconds from
                // its start time, leaving a thinning frame of the cover.
                const int w = static_cast<int>((m_cell - kRevealSpeed * (now - m_times[n])) * 0.5);
                // The cast truncates towards zero, so w turns negative only once the remaining
                // opening is at least 2 pixels below zero: for a cell of 60, about 0.207 s after
                // the start. This is where a finished tile leaves the revealing count.
                if (w < 0) {
                    m_states[n] = KRevealed;
                    --m_revealing;
                    continue;
                }
                // A tile whose start is still ahead has w of at least half a cell and falls
                // through to the closed drawing below, square included. For a cell of 60, w is 45
                // at 0.1 s before the start and 15 at 0.1 s after it.
                if (w < m_cell / 2) {
                    const float fw = static_cast<float>(w);
                    MyGL::color4ub(kCoverColour[0], kCoverColour[1], kCoverColour[2], 255);
                    MyGL::drawRectf(l, t, width, fw, 0);
                    MyGL::drawRectf(l, b - fw, width, fw, 0);
                    // The side strips are shortened by the top and bottom ones, and the middle is
                    // left undrawn so that what lies beneath shows through.
                    MyGL::drawRectf(l, t + fw, fw, g - 2 * fw, 0);
                    MyGL::drawRectf(r - fw, t + fw, fw, g - 2 * fw, 0);
                    continue;
                }
            }
            MyGL::color4ub(kCoverColour[0], kCoverColour[1], kCoverColour[2], 255);
            MyGL::drawRectf(l, t, width, g, 0);
            MyGL::color4ub(kSquareColour[0], kSquareColour[1], kSquareColour[2], 255);
            MyGL::drawRectf(l + std::trunc(width / 2) - half, t + std::trunc(g / 2) - half, 2 * half, 2 * half, 0);
        }
    }
    MyGL::color4ub(255, 255, 255, 255);
}
