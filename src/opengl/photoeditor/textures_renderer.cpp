/*
 * Draws the tiles of a split picture and writes alpha into them. Tiles of S pixels stand m = S - 1
 * apart, so neighbours share a line of pixels: drawing cuts both tiles in the middle of it, while
 * a painted shape has to reach both copies. The drawing calls all end in drawTextureGrid. The
 * painting calls work out the tiles to touch, make each one the render target and draw there in
 * the tile's own coordinates, with the colour mask letting only alpha through.
 */
#include "opengl/photoeditor/textures_renderer.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/glutils/tessellation.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t kOne = MyGL::kFixedOne;

// Rounds to the nearest 16.16 step, so 0.5 becomes 32768. The value must stay below 32768 in size
// to fit the 32 bits.
int32_t toFixed(double value) { return static_cast<int32_t>(std::lround(value * kOne)); }

/// The tile range of [lo, hi] along an axis of `count` tiles of step m.
void tileRange(int lo, int hi, int m, int count, int& first, int& last)
{
    // A shared pixel counts for the later tile alone: with m = 255, pixel 254 gives tile 0 and
    // pixel 255 gives tile 1. A range off the grid ends up on the nearest edge tile, so count must
    // be at least 1.
    first = std::clamp(lo / m, 0, count - 1);
    last = std::clamp(hi / m, 0, count - 1);
}

}  // namespace

namespace TexturesRenderer {

void drawImageSplit(const ImageSplit* split, int x0, int y0, int x1, int y1, int offsetX, int offsetY,
                    GLProgramId program, GLint filter)
{
    if (!split || split->tileCount() <= 0)
        return;
    drawTextureGrid(split->m_texture_arr.data(), split->m_num_w, split->m_num_h, split->m_tex_size, x0, y0, x1, y1,
                    offsetX, offsetY, program, filter);
}

void drawImage(const ImageSplit* split, GLint filter)
{
    // The split is read here before drawImageSplit can test it, so it must not be null; drawLayers
    // skips layers without one.
    drawImageSplit(split, split->m_image_startx, split->m_image_starty, split->m_image_startx + split->m_image_width,
                   split->m_image_starty + split->m_image_height, 0, 0, KSingleTextureProgram, filter);
}

void drawLayers(const PhotoEditorLayerArray& layers)
{
    for (int i = 0; i < layers.getCount(); ++i) {
        PhotoEditorLayer* layer = layers.getLayer(i);
        const ImageSplit* split = layer ? layer->getImageSplit() : nullptr;
        if (!split)
            continue;
        MyGL::color4ub(255, 255, 255, 255);
        // popMatrix below takes this transform off again; otherwise the next layer would be drawn
        // under it as well.
        layer->applyTransform();
        drawImage(split);
        MyGL::popMatrix();
    }
}

void drawTextureGrid(const GLuint* textures, int numW, int numH, int texSize, int x0, int y0, int x1, int y1,
                     int offsetX, int offsetY, GLProgramId program, GLint filter)
{
    if (x1 < x0 || y1 < y0 || numH < 1 || numW < 1 || texSize < 2)
        return;
    const int S = texSize;
    const int m = S - 1;
    // The grid has nothing before 0, so the cut starts there and the shift carries the rest: x0 =
    // -20 with offsetX = 5 puts column 0 at 25.
    const int xs = std::max(x0, 0);
    const int ys = std::max(y0, 0);
    const int shiftX = offsetX + std::max(0, -x0);
    const int shiftY = offsetY + std::max(0, -y0);
    for (int r = numH - 1; r >= 0; --r) {
        const int ty = r * m;
        // Rows to draw, counted from the tile's own top. With S = 256, y0 = 300 and y1 = 400, tile
        // row 1 starts at 255 and gives 45 to 145; tile row 0 gives 300 to 256 and is skipped.
        const int hmin = std::max(0, ys - ty);
        const int hmax = std::min(S, y1 - ty);
        if (hmax <= 0 || hmin >= hmax)
            continue;
        for (int c = numW - 1; c >= 0; --c) {
            const int tx = c * m;
            const int wmin = std::max(0, xs - tx);
            const int wmax = std::min(S, x1 - tx);
            if (wmax <= 0 || wmin >= wmax)
                continue;
            const GLuint texture = textures[c + r * numW];
            if (texture == 0 || !glIsTexture(texture))
                continue;
            // Neighbours meet in the middle of the pixel they share.
            const double left = wmin + (c > 0 ? 0.5 : 0.0);
            // With S = 256, tile 0 ends at 255.5 and tile 1 starts at 255 + 0.5, the same spot.
            // The outer edges of the grid have no neighbour and are not cut.
            const double right = wmax - (c < numW - 1 ? 0.5 : 0.0);
            const double top = hmin + (r > 0 ? 0.5 : 0.0);
            const double bottom = hmax - (r < numH - 1 ? 0.5 : 0.0);
            MyGL::bindClampedTexture(GL_TEXTURE0, texture, filter);
            MyGL::drawTexRectx(toFixed(shiftX + tx + left), toFixed(shiftY + ty + top), toFixed(right - left),
                               toFixed(bottom - top), 0, toFixed(left / S), toFixed(top / S), toFixed(right / S),
                               toFixed(bottom / S), program, 0);
        }
    }
}

void drawCapsuleAlpha(int x0, int y0, int x1, int y1, int radius, int alpha)
{
    glDisable(GL_BLEND);
    MyGL::color4ub(255, 255, 255, alpha);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    std::vector<int32_t> rects;
    rects.reserve(static_cast<size_t>(2 * radius + 1) * 8);
    for (int k = 0; k <= 2 * radius; ++k) {
        const int i = k - radius;
        // Half the width of the end disc in this row. With radius 5, k = 2 gives i = -3 and l = 4:
        // a strip 8 wide and one high from cx - 4, at cy + 3. The thick line then fills the space
        // between the two discs.
        const int l = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - i * i)));
        for (const auto& [cx, cy] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
            rects.push_back((cx - l) * kOne);
            rects.push_back((cy + radius - k) * kOne);
            rects.push_back(2 * l * kOne);
            rects.push_back(kOne);
        }
    }
    MyGL::drawMultiRect(rects, 0);
    MyGL::drawThickLine(x0 * kOne, y0 * kOne, x1 * kOne, y1 * kOne, 0, 2 * radius * kOne);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    MyGL::color4ub(255, 255, 255, 255);
    glFinish();
}

void drawCapsuleAlphaOnImageSplit(ImageSplit* split, int x0, int y0, int x1, int y1, int radius, int alpha)
{
    if (!split || split->tileCount() <= 0)
        return;
    const int saved = MyGL::getFramebufferBinding();
    const int m = split->m_tex_size - 1;
    int c0, c1, r0, r1;
    // The extra pixel brings in the earlier tile when the shape starts on a shared pixel. With m =
    // 255, x0 = 265 and radius 10 the edge is at 255, and 254 / 255 gives tile 0, whose last
    // column shows the same pixel as the first column of tile 1.
    tileRange(std::min(x0, x1) - radius - 1, std::max(x0, x1) + radius, m, split->m_num_w, c0, c1);
    tileRange(std::min(y0, y1) - radius - 1, std::max(y0, y1) + radius, m, split->m_num_h, r0, r1);
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            split->bindTileAsTarget(c + r * split->m_num_w, 0);
            drawCapsuleAlpha(x0 - c * m, y0 - r * m, x1 - c * m, y1 - r * m, radius, alpha);
        }
    MyGL::bindFramebuffer(static_cast<GLuint>(saved));
}

void drawPolygonAlpha(int dx, int dy, const std::vector<int>& polygon, int alpha)
{
    glFinish();
    MyGL::color4ub(255, 255, 255, alpha);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    // The opposite translation below undoes this one without a matrix stack, so the code between
    // them must leave the matrix as it found it.
    MyGL::translatef(static_cast<float>(dx), static_cast<float>(dy), 0.0f);
    const std::vector<int32_t> copy(polygon.begin(), polygon.end());
    drawPolygon(copy);
    MyGL::translatef(static_cast<float>(-dx), static_cast<float>(-dy), 0.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    MyGL::color4ub(255, 255, 255, 255);
    glFlush();
}

void drawPolygonAlphaOnImageSplit(ImageSplit* split, const std::vector<int>& polygon, int alpha)
{
    if (!split || split->tileCount() <= 0 || polygon.size() < 2)
        return;
    int minX = split->m_image_width;
    int maxX = 0;
    int minY = split->m_image_height;
    int maxY = 0;
    // Whole pixels are enough to choose the tiles; the drawing itself gets the full 16.16 values.
    for (size_t i = 0; i + 1 < polygon.size(); i += 2) {
        const int px = polygon[i] / kOne;
        const int py = polygon[i + 1] / kOne;
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    const int m = split->m_tex_size - 1;
    int c0, c1, r0, r1;
    tileRange(minX - 1, maxX, m, split->m_num_w, c0, c1);
    tileRange(minY - 1, maxY, m, split->m_num_h, r0, r1);
    const int saved = MyGL::getFramebufferBinding();
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            split->bindTileAsTarget(c + r * split->m_num_w, 0);
            drawPolygonAlpha(-c * m, -r * m, polygon, alpha);
        }
    MyGL::bindFramebuffer(static_cast<GLuint>(saved));
}

void fillImageSplitAlphaRect(ImageSplit* split, const int min[2], const int max[2])
{
    if (!split || split->tileCount() <= 0)
        return;
    const int S = split->m_tex_size;
    const int m = S - 1;
    // With m = 255, min 300 and max 600 give columns 1 and 2, each filled from edge to edge. A max
    // past the grid is cut back to the last column: 510 gives 2, which becomes 1 when there are
    // two columns.
    const int c0 = std::min(min[0] / m, split->m_num_w - 1);
    const int c1 = std::min(max[0] / m, split->m_num_w - 1);
    const int r0 = std::min(min[1] / m, split->m_num_h - 1);
    const int r1 = std::min(max[1] / m, split->m_num_h - 1);
    for (int c = std::max(c0, 0); c <= c1; ++c)
        for (int r = std::max(r0, 0); r <= r1; ++r) {
            split->bindTileAsTarget(c + r * split->m_num_w, 0);
            glDisable(GL_BLEND);
            MyGL::color4ub(255, 255, 255, 255);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
            MyGL::drawRectx(0, 0, S * kOne, S * kOne, 0);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            MyGL::color4ub(255, 255, 255, 255);
            glFinish();
        }
}

void fillImageSplitAlpha(ImageSplit* split)
{
    if (!split)
        return;
    const int min[2] = {0, 0};
    const int max[2] = {split->m_image_width, split->m_image_height};
    fillImageSplitAlphaRect(split, min, max);
}

}  // namespace TexturesRenderer
