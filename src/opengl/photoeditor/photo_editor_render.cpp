/*
 * Composes the layers into tiles or plain memory, and moves pixels between a tiled image and one
 * shared draw buffer. Neighbouring tiles of side T overlap by one pixel, so tile (c, r) starts at
 * (c * (T - 1), r * (T - 1)) throughout. renderToDrawBuffer records the region it draws, and
 * copyDrawBufferToImageSplit relies on that record to put the pixels back, so they run in that
 * order. On success both leave their own framebuffer bound, and the caller has to restore the
 * saved one. readImageRegion takes the GL lock and reads tiles directly when drawing would add
 * nothing.
 */
#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/render_target.h"
#include "opengl/photoeditor/textures_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

// Render targets, the draw buffer and reading the composed picture back.

namespace {

constexpr int32_t kOne = MyGL::kFixedOne;

/// Whether a layer lands on whole target pixels unscaled: its tiles are then
/// copied texel for texel, since filtering could change a pixel by a unit.
bool isWholePixelPlacement(const Matrix4& m, float sx, float sy)
{
    // The array is column by column: 0 and 5 hold the scale, 1 and 4 turn or skew, 12 and 13 the
    // move. Comparisons are exact, so a move of (10, -3) passes while (10.5, 0), or a scale a
    // rounding error away from 1, is filtered.
    const float* e = m.matr;
    return sx == 1.0f && sy == 1.0f && e[0] == 1.0f && e[5] == 1.0f && e[1] == 0.0f && e[4] == 0.0f &&
           e[12] == std::floor(e[12]) && e[13] == std::floor(e[13]);
}

/// The only layer of `layers`, when the composed picture at `dstW` × `dstH`
/// (negative: the canvas size) is that layer's tiles texel for texel: it
/// fills the canvas unmoved and unscaled and nothing lies over it, so a
/// region can be read from its tiles without drawing it.
const ImageSplit* soleUnmovedLayer(const PhotoEditorLayerArray& layers, int dstW, int dstH)
{
    if (layers.getCount() != 1)
        return nullptr;
    const int W = layers.getCanvasWidth();
    const int H = layers.getCanvasHeight();
    // Both sizes must be negative or both match the canvas. If just one is negative, the picture
    // is drawn, where either negative selects the canvas size.
    if ((dstW >= 0 || dstH >= 0) && (dstW != W || dstH != H))
        return nullptr;
    const PhotoEditorLayer* layer = layers.getLayer(0);
    const ImageSplit* split = layer->getImageSplit();
    const float* e = layer->getMatrix()->matr;
    // Elements 3, 7 and 15 belong to the bottom row; 0, 0 and 1 there mean that no perspective
    // divides the coordinates.
    const bool unmoved = isWholePixelPlacement(*layer->getMatrix(), 1.0f, 1.0f) && e[12] == 0.0f && e[13] == 0.0f &&
                         e[3] == 0.0f && e[7] == 0.0f && e[15] == 1.0f;
    const bool fills = split && split->m_image_startx == 0 && split->m_image_starty == 0 &&
                       split->m_image_width == W && split->m_image_height == H;
    return unmoved && fills ? split : nullptr;
}

/// `n / d` in 16.16 fixed point.
int32_t fixedRatio(long long n, long long d) { return static_cast<int32_t>(n * kOne / d); }

void clearTarget()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

void PhotoEditorImpl::bindSquareRenderTarget(GLuint tex, int side) { bindRenderTarget(tex, side, side, side, side); }

void PhotoEditorImpl::bindRenderTarget(GLuint tex, int viewportW, int viewportH, int orthoW, int orthoH)
{
    MyGL::bindFramebuffer(m_scratchFramebuffer);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, tex, 0);
    // The scratch framebuffer is still bound when this throws, so restoring falls to whoever
    // catches the error.
    if (!MyGL::isFramebufferComplete())
        throw PEMemoryError();
    photoeditor::setTargetProjection(viewportW, viewportH, orthoW, orthoH);
}

void PhotoEditorImpl::restoreFramebuffer() { MyGL::bindFramebuffer(m_savedFramebuffer); }

bool PhotoEditorImpl::renderToDrawBuffer(int x, int y, int w, int h, const ImageSplit* image)
{
    if (!image || image->tileCount() <= 0)
        return false;
    // The part left of or above the image is cut from the size as well: x = -5 with w = 20 gives
    // x0 = 0 and a width of 15. On the far side, x = 90 with w = 20 in an image 100 wide leaves
    // 10.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int width = std::min(image->m_image_width - x0, w + std::min(x, 0));
    const int height = std::min(image->m_image_height - y0, h + std::min(y, 0));
    if (width < 1 || height < 1 || width > m_drawBufferSide || height > m_drawBufferSide)
        return false;
    // Unbound first, so that the draw buffer's texture is not bound for sampling while it is drawn
    // into.
    glBindTexture(GL_TEXTURE_2D, 0);
    MyGL::bindFramebuffer(m_drawBufferFramebuffer);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, m_drawBufferTexture, 0);
    if (!MyGL::isFramebufferComplete()) {
        m_drawBufferRegion = TDrawBufferRegion();
        restoreFramebuffer();
        return false;
    }
    m_drawBufferRegion = TDrawBufferRegion(x0, y0, width, height);
    photoeditor::setTargetProjection(width, height, width, height);
    const int T = image->m_tex_size;
    const int step = T - 1;
    // Position in the tile grid, as the image may start inside its first tile. With T = 256 and gx
    // = 300, drawing starts at tile 300 / 255 = 1, placed at 255 - 300 = -45.
    const int gx = image->m_image_startx + x0;
    const int gy = image->m_image_starty + y0;
    glDisable(GL_BLEND);
    MyGL::color4ub(255, 255, 255, 255);
    // The clamp matters at a seam: in an image of one 256-pixel tile the last pixel gives 255 /
    // 255 = 1, a tile that does not exist.
    for (int r = gy / step; r <= std::min((gy + height - 1) / step, image->m_num_h - 1); ++r)
        for (int c = gx / step; c <= std::min((gx + width - 1) / step, image->m_num_w - 1); ++c) {
            const GLuint texture = image->m_texture_arr[c + r * image->m_num_w];
            const int32_t px = (c * step - gx) * kOne;
            const int32_t py = (r * step - gy) * kOne;
            if (texture != 0) {
                glBindTexture(GL_TEXTURE_2D, texture);
                MyGL::setClampedSampling(GL_NEAREST);
                MyGL::drawTexRectx(px, py, T * kOne, T * kOne, 0, 0, 0, kOne, kOne, KSingleTextureProgram, 0);
            } else {
                // A missing tile reads as transparent black.
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                MyGL::color4ub(0, 0, 0, 0);
                MyGL::drawRectx(px, py, T * kOne, T * kOne, 0);
                MyGL::color4ub(255, 255, 255, 255);
            }
        }
    return true;
}

void PhotoEditorImpl::copyDrawBufferToImageSplit(ImageSplit* image)
{
    if (!image || image->tileCount() <= 0)
        return;
    const TDrawBufferRegion region = m_drawBufferRegion;
    const int T = image->m_tex_size;
    const int step = T - 1;
    const int gx = image->m_image_startx + region.x;
    const int gy = image->m_image_starty + region.y;
    // One more tile on the low side: a pixel on a seam belongs to both tiles.
    const int lastR = std::min((gy + region.h - 1) / step, image->m_num_h - 1);
    const int lastC = std::min((gx + region.w - 1) / step, image->m_num_w - 1);
    // With T = 256 and gx = 255, the start is 254 / 255 = 0: pixel 255 is also the last column of
    // tile 0, which would otherwise keep its old value and show a seam.
    for (int r = std::max(gy - 1, 0) / step; r <= lastR; ++r)
        for (int c = std::max(gx - 1, 0) / step; c <= lastC; ++c) {
            const int ox = c * step;
            const int oy = r * step;
            // dx and dy are offsets in the tile, sx and sy in the draw buffer; on each axis at
            // most one is above zero. For T = 256, gx = 300 and a width of 500, tile 1 takes 211
            // pixels at dx = 45, and tile 2 takes 256 from sx = 210, so pixel 510 goes to both.
            const int dx = std::max(gx - ox, 0);
            const int dy = std::max(gy - oy, 0);
            const int sx = std::max(ox - gx, 0);
            const int sy = std::max(oy - gy, 0);
            const int cw = std::min(T - dx, region.w - sx);
            const int ch = std::min(T - dy, region.h - sy);
            if (cw < 1 || ch < 1)
                continue;
            const int index = c + r * image->m_num_w;
            // The flag is true here, where a piece may cover only part of the tile, and false in
            // renderLayersToImageSplit, which clears the whole tile. The texture name is read only
            // after this call.
            image->prepareTileForWriting(index, true);
            // The piece is drawn into the tile rather than copied from the
            // framebuffer, so that the GL goes on without waiting for it.
            MyGL::bindFramebuffer(m_scratchFramebuffer);
            MyGL::framebufferTexture2D(GL_TEXTURE_2D, image->m_texture_arr[index], 0);
            if (!MyGL::isFramebufferComplete())
                throw PEMemoryError();
            photoeditor::setTargetProjection(T, T, T, T);
            glDisable(GL_BLEND);
            MyGL::color4ub(255, 255, 255, 255);
            glBindTexture(GL_TEXTURE_2D, m_drawBufferTexture);
            MyGL::setClampedSampling(GL_NEAREST);
            const int S = m_drawBufferSide;
            // Texture coordinates are fractions of the buffer's side: with S = 1024, sx = 256
            // becomes 16384, or 0.25. fixedRatio multiplies in 64 bits, so the product does not
            // overflow.
            MyGL::drawTexRectx(dx * kOne, dy * kOne, cw * kOne, ch * kOne, 0, fixedRatio(sx, S), fixedRatio(sy, S),
                               fixedRatio(sx + cw, S), fixedRatio(sy + ch, S), KSingleTextureProgram, 0);
        }
    // Lets the draw buffer's texture become a render target again without still being bound for
    // sampling.
    glBindTexture(GL_TEXTURE_2D, 0);
}

// sx and sy only choose the filter; the caller must already have put the same scale into the
// model-view matrix. The target should be cleared beforehand, since layer 0 overwrites only the
// pixels it covers and a layer without a split is skipped.
void PhotoEditorImpl::drawLayers(float sx, float sy)
{
    for (int i = 0; i < m_layerArray->getCount(); ++i) {
        PhotoEditorLayer* layer = m_layerArray->getLayer(i);
        const ImageSplit* split = layer->getImageSplit();
        if (!split)
            continue;
        // The first layer replaces what is there; the others lie over it.
        if (i == 0) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        MyGL::color4ub(255, 255, 255, 255);
        const GLint filter = isWholePixelPlacement(*layer->getMatrix(), sx, sy) ? GL_NEAREST : GL_LINEAR;
        layer->applyTransform();
        TexturesRenderer::drawImage(split, filter);
        MyGL::popMatrix();
    }
    glDisable(GL_BLEND);
}

bool PhotoEditorImpl::renderLayersToImageSplit(int x, int y, int w, int h, ImageSplit* dst)
{
    if (!dst) {
        BRELVO_ERROR("Destination ImageSplit object is null!");
        return false;
    }
    if (x < 0 || y < 0) {
        BRELVO_ERROR("Position of source region is out of bounds (x=%d, y=%d)!", x, y);
        return false;
    }
    const int W = m_layerArray->getCanvasWidth();
    const int H = m_layerArray->getCanvasHeight();
    if (x + w > W || y + h > H) {
        BRELVO_ERROR("Size of region (x=%d; y=%d; w=%d; h=%d) exceeds size of image (w=%d; h=%d)!", x, y, w, h, W, H);
        return false;
    }
    if (dst->m_image_width < 1 || dst->m_image_height < 1 || w < 1 || h < 1) {
        BRELVO_ERROR("Destination size must be greater than zero! (w=%d; h=%d)", dst->m_image_width,
                     dst->m_image_height);
        return false;
    }
    const int T = dst->m_tex_size;
    MyGL::bindFramebuffer(m_scratchFramebuffer);
    photoeditor::setTargetProjection(T, T, T, T);
    for (int r = 0; r < dst->m_num_h; ++r)
        for (int c = 0; c < dst->m_num_w; ++c) {
            const int index = c + r * dst->m_num_w;
            dst->prepareTileForWriting(index, false);
            MyGL::bindFramebuffer(m_scratchFramebuffer);
            MyGL::framebufferTexture2D(GL_TEXTURE_2D, dst->m_texture_arr[index], 0);
            if (!MyGL::isFramebufferComplete()) {
                // Tiles before this one already hold the new picture, so after a failure the
                // destination is partly redrawn.
                restoreFramebuffer();
                return false;
            }
            glViewport(0, 0, T, T);
            // Where no layer lies the new picture is transparent, not whatever the tile held.
            clearTarget();
            MyGL::pushMatrix();
            // The last call acts first on a point: the region's corner moves to the origin, the
            // region is scaled to the destination, and the tile's own origin is taken off. With x
            // = 100 and a scale of 0.5, canvas column 300 lands at 100 in tile 0.
            MyGL::translatef(static_cast<float>(-(T - 1) * c), static_cast<float>(-(T - 1) * r), 0.0f);
            MyGL::pushMatrix();
            const int32_t scaleX = static_cast<int32_t>(static_cast<long long>(dst->m_image_width) * kOne / w);
            const int32_t scaleY = static_cast<int32_t>(static_cast<long long>(dst->m_image_height) * kOne / h);
            MyGL::scalex(scaleX, scaleY, kOne);
            MyGL::translatef(static_cast<float>(-x), static_cast<float>(-y), 0.0f);
            // The scale is converted back from fixed point, so the whole-pixel test sees the value
            // that the matrix was given.
            drawLayers(MyGL::fixedToFloat(scaleX), MyGL::fixedToFloat(scaleY));
            MyGL::popMatrix();
            MyGL::popMatrix();
        }
    restoreFramebuffer();
    return true;
}

bool PhotoEditorImpl::renderRegionToBuffer(int x, int y, int w, int h, std::uint8_t* rgba, int dstW, int dstH,
                                           int strideBytes)
{
    const int W = m_layerArray->getCanvasWidth();
    const int H = m_layerArray->getCanvasHeight();
    if (dstW < 0 || dstH < 0) {
        dstW = W;
        dstH = H;
    }
    if (!rgba) {
        BRELVO_ERROR("Destination array is NULL!");
        return false;
    }
    if (x < 0 || y < 0) {
        BRELVO_ERROR("Position of source region is out of bounds (x=%d, y=%d)!", x, y);
        return false;
    }
    if (x + w > dstW || y + h > dstH) {
        BRELVO_ERROR("Size of region (x=%d; y=%d; w=%d; h=%d) exceeds size of image (w=%d; h=%d)!", x, y, w, h, dstW,
                     dstH);
        return false;
    }
    if (w < 1 || h < 1 || W < 1 || H < 1)
        return false;
    const int pitch = strideBytes != 0 ? strideBytes : w * 4;
    if (strideBytes != 0 && strideBytes < w * 4) {
        BRELVO_ERROR("Number of stride_bytes is too small!");
        return false;
    }
    const float sx = static_cast<float>(dstW) / static_cast<float>(W);
    const float sy = static_cast<float>(dstH) / static_cast<float>(H);
    const int S = m_drawBufferSide;
    // Larger regions are read in pieces of the buffer's side: w = 2500 with S = 1024 takes three
    // columns, the last 452 wide. A smaller region is a single piece.
    const int bw = std::min(w, S);
    const int bh = std::min(h, S);
    std::vector<std::uint8_t> band;
    try {
        // Allocated before any framebuffer is bound, so running out of memory leaves the GL state
        // untouched.
        band.resize(static_cast<size_t>(bw) * bh * 4);
    } catch (const std::bad_alloc&) {
        BRELVO_ERROR("Not enoght memory!");
        return false;
    }
    bindSquareRenderTarget(m_drawBufferTexture, S);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int i = 0; i <= (h - 1) / S; ++i)
        for (int j = 0; j <= (w - 1) / S; ++j) {
            // The draw buffer is cleared first: what no layer covers reads as
            // transparent black, not as whatever was drawn there before.
            clearTarget();
            MyGL::pushMatrix();
            MyGL::translatef(static_cast<float>(-j * bw), static_cast<float>(-i * bh), 0.0f);
            MyGL::pushMatrix();
            // Here scaling acts before the move, so x and y count pixels of the scaled picture,
            // unlike in renderLayersToImageSplit, where they are canvas pixels. With a canvas 1000
            // wide and dstW = 500, x = 100 starts at canvas column 200.
            MyGL::translatef(static_cast<float>(-x), static_cast<float>(-y), 0.0f);
            MyGL::scalef(sx, sy, 1.0f);
            drawLayers(sx, sy);
            MyGL::popMatrix();
            MyGL::popMatrix();
            const int cw = std::min(w - j * bw, bw);
            const int ch = std::min(h - i * bh, bh);
            glReadPixels(0, 0, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
            // Rows lie cw * 4 bytes apart in the band but `pitch` apart in the destination; bytes
            // between the end of a row and the next stride are not written.
            for (int row = 0; row < ch; ++row)
                std::memcpy(rgba + static_cast<size_t>(i * bh + row) * pitch + static_cast<size_t>(j * bw) * 4,
                            band.data() + static_cast<size_t>(row) * cw * 4, static_cast<size_t>(cw) * 4);
        }
    // Detaches the draw buffer's texture, so the scratch framebuffer no longer refers to it.
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, 0, 0);
    restoreFramebuffer();
    return true;
}

bool PhotoEditorImpl::readImageRegion(std::uint8_t* rgba, int x, int y, int w, int h, int dstW, int dstH,
                                      int strideBytes, int layerIndex)
{
    const GLLock::Scope gl;
    if (layerIndex < 0) {
        const ImageSplit* sole = m_layerArray ? soleUnmovedLayer(*m_layerArray, dstW, dstH) : nullptr;
        // The direct read skips renderRegionToBuffer, so its conditions are tested here. Arguments
        // that fail go to that function, which turns them down and logs most of the reasons.
        const bool inside = sole && rgba && x >= 0 && y >= 0 && w >= 1 && h >= 1 && x + w <= sole->m_image_width &&
                            y + h <= sole->m_image_height && (strideBytes == 0 || strideBytes >= w * 4);
        if (!inside)
            return renderRegionToBuffer(x, y, w, h, rgba, dstW, dstH, strideBytes);
        sole->readRect(rgba, x, y, w, h, strideBytes, false);
        return true;
    }
    if (!isValidLayerIndex(layerIndex) || !rgba)
        return false;
    // A single layer is read in its own pixels: its matrix is not applied, and dstW and dstH have
    // no effect.
    const ImageSplit* split = m_layerArray->getLayer(layerIndex)->getImageSplit();
    if (!split)
        return false;
    split->readRect(rgba, x, y, w, h, strideBytes, false);
    return true;
}
