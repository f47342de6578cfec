/*
 * Builds a histogram of CIELAB colours in 16 lightness slices, held twice: as float counts in
 * memory and as a log-scaled texture for shaders. Pixels come in directly or are read back from a
 * band of the photo drawn along a stroke; both ways are binned, smoothed over the three axes and
 * added to the counts, after which the texture is rebuilt. Undo stores and reloads the counts,
 * while intersection works on the texture alone. The work needs a current GL context, and a render
 * target that cannot be completed ends the program.
 */
#include "opengl/toolsutil/masks/color_histogram_3d.h"

#include "base/log.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/toolsutil/masks/offscreen_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

// Gaussian-like weights that add up to 1, so a line of bins with all seven taps inside needs no
// division.
constexpr float kKernel[7] = {0.0055f, 0.061f, 0.242f, 0.383f, 0.242f, 0.061f, 0.0055f};
constexpr int kSlices = 16;
/// The longest side of a sampled band: fine, and while a finger moves.
constexpr int kSampleSide = 256;
constexpr int kCoarseSampleSide = 128;

PhotoEditor* editor() { return PhotoEditorImpl::instance(); }

/// One 7-tap pass over `n` values at `stride` from `start`; at the ends only
/// the taps inside are used, divided by their total.
void smoothLine(const float* in, float* out, int start, int n, int stride)
{
    // The input and output must be different buffers: each result reads up to three neighbours on
    // either side, which must still hold their unsmoothed values.
    for (int i = 0; i < n; ++i) {
        float sum = 0.0f;
        float weight = 0.0f;
        for (int k = -3; k <= 3; ++k) {
            const int j = i + k;
            if (j < 0 || j >= n)
                continue;
            sum += kKernel[k + 3] * in[start + j * stride];
            weight += kKernel[k + 3];
        }
        // Near an end the missing taps would darken the result. At i = 0 just four taps are
        // inside, with a total of 0.6915, and dividing by that keeps a flat line flat.
        const bool inner = i >= 3 && i < n - 3;
        out[start + i * stride] = inner ? sum : sum / weight;
    }
}

}  // namespace

// The texture is allocated without data, so its content is undefined until the upload fills it
// with zeros. Should the allocation fail, the counts still work and uploads do nothing.
ColorHistogram3D::ColorHistogram3D() : m_counts(kBins, 0.0f)
{
    MYGL_CHECK(glGenFramebuffers(1, &m_framebuffer));
    m_texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, kWidth, kHeight, 4, 0);
    if (m_texture != 0)
        MyGL::bindClampedTexture(GL_TEXTURE0, m_texture, GL_LINEAR);
    uploadTexture();
}

ColorHistogram3D::~ColorHistogram3D()
{
    for (GLuint texture : {m_texture, m_scratch})
        if (texture != 0)
            MYGL_CHECK(glDeleteTextures(1, &texture));
    if (m_framebuffer != 0)
        MYGL_CHECK(glDeleteFramebuffers(1, &m_framebuffer));
    if (m_undo_id > 0)
        if (PhotoEditor* e = editor())
            e->releaseFile(m_undo_id);
}

// Maps a colour to its index in the atlas of slices. Fine slices are 32 by 32 bins, eight to a
// row, the second row starting at 8192; coarse ones are 16 by 16, all in one row. For l = a = b =
// 128 the fine slice is 7 and i and j are 15, giving 239 + 15 * kWidth; the coarse index is 119 +
// 7 * kWidth. Counts gathered in one mode do not line up with the other's layout.
int ColorHistogram3D::binOf(uint8_t l, uint8_t a, uint8_t b) const
{
    // Truncation leaves the last slice to l = 255 alone: 254 gives 14.94 and falls in slice 14.
    const int slice = static_cast<int>(l / 255.0 * 15);
    const double q = m_coarse ? 15.0 : 31.0;
    const int i = static_cast<int>(q * a / 255.0);
    const int j = static_cast<int>(q * b / 255.0);
    if (m_coarse)
        return slice * 16 + i + kWidth * j;
    return (slice % 8) * 32 + (slice / 8) * 8192 + i + kWidth * j;
}

// Forgets the undo id as well; id 0 stands for the empty histogram in restoreFromUndo.
void ColorHistogram3D::clear()
{
    clearCounts();
    m_empty = true;
    m_undo_id = 0;
}

void ColorHistogram3D::clearCounts()
{
    std::fill(m_counts.begin(), m_counts.end(), 0.0f);
    uploadTexture();
}

void ColorHistogram3D::addPixels(const uint8_t* lab, int count)
{
    accumulate(lab, count, 1.0f);
    m_empty = false;
}

// Bins the pixels into a fresh buffer, smooths that, then adds it scaled by `sign`. Smoothing just
// the new pixels keeps the counts already there from being blurred again with every call.
void ColorHistogram3D::accumulate(const uint8_t* lab, int count, float sign)
{
    if (!lab || count <= 0)
        return;
    std::vector<float> binned(kBins, 0.0f);
    for (int p = 0; p < count; ++p) {
        const uint8_t* px = lab + static_cast<std::size_t>(p) * 4;
        // Pixels with zero alpha carry no colour sample and are left out.
        if (px[3] == 0)
            continue;
        binned[static_cast<std::size_t>(binOf(px[0], px[1], px[2]))] += 1.0f;
    }
    // Three separable passes: b* down the columns of a slice, a* along its
    // rows, L* across the slices.
    std::vector<float> other(kBins, 0.0f);
    const int cells = m_coarse ? 16 : 32;
    auto sliceOrigin = [&](int slice) {
        return m_coarse ? slice * 16 : (slice % 8) * 32 + (slice / 8) * 8192;
    };
    // The two buffers take turns as source and target, so after the b* and a* passes the result is
    // back in `binned`. Each line stays inside its own slice, so neighbouring slices in the atlas
    // do not bleed into each other.
    for (int s = 0; s < kSlices; ++s)
        for (int i = 0; i < cells; ++i)
            smoothLine(binned.data(), other.data(), sliceOrigin(s) + i, cells, kWidth);
    for (int s = 0; s < kSlices; ++s)
        for (int j = 0; j < cells; ++j)
            smoothLine(other.data(), binned.data(), sliceOrigin(s) + j * kWidth, cells, 1);
    std::fill(other.begin(), other.end(), 0.0f);
    for (int j = 0; j < cells; ++j) {
        // Neighbouring slices have no constant stride in the fine layout because of the second
        // row, so the 16 values are copied into a line first.
        for (int i = 0; i < cells; ++i) {
            // The same cell in each slice.
            float line[kSlices];
            float smoothed[kSlices];
            for (int s = 0; s < kSlices; ++s)
                line[s] = binned[static_cast<std::size_t>(sliceOrigin(s) + i + j * kWidth)];
            smoothLine(line, smoothed, 0, kSlices, 1);
            for (int s = 0; s < kSlices; ++s)
                other[static_cast<std::size_t>(sliceOrigin(s) + i + j * kWidth)] = smoothed[s];
        }
    }
    for (int s = 0; s < kSlices; ++s)
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const auto n = static_cast<std::size_t>(sliceOrigin(s) + i + j * kWidth);
                // The clamp matters for a negative sign: a count below zero would break the
                // logarithm in the upload.
                m_counts[n] = std::max(0.0f, m_counts[n] + sign * other[n]);
            }
    uploadTexture();
}

// Rebuilds every texel, since the scale depends on the largest count and one new sample can shift
// them all. It also replaces whatever an intersection left in the texture.
void ColorHistogram3D::uploadTexture()
{
    if (m_texture == 0)
        return;
    const float largest = *std::max_element(m_counts.begin(), m_counts.end());
    std::vector<uint8_t> texels(static_cast<std::size_t>(kBins) * 4, 0);
    if (largest > 0.0f) {
        const double w = std::floor(largest);
        // The logarithm keeps rare colours visible beside frequent ones. With a largest count of 7
        // the scale is log2(9) = 3.17, so a count of 7 becomes 241 and a count of 1 becomes 80.
        // Only the red channel is written.
        const double scale = std::log2(w + 2.0);
        for (std::size_t n = 0; n < m_counts.size(); ++n)
            if (m_counts[n] > 0.0f)
                texels[n * 4] = static_cast<uint8_t>(
                    std::min(255, static_cast<int>(static_cast<float>(std::log2(m_counts[n] + 1.0) / scale) * 255)));
    }
    MyGL::bindClampedTexture(GL_TEXTURE0, m_texture, GL_LINEAR);
    MYGL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
    MYGL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data()));
}

// Samples the photo in a band around the segment, 2 * halfWidth + 1 pixels high. Segments shorter
// than one pixel have no usable direction and add no counts.
void ColorHistogram3D::addStrokeSamples(int x0, int y0, int x1, int y1, int halfWidth)
{
    m_empty = false;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double e = std::hypot(dx, dy);
    if (e < 1.0 || !m_split)
        return;
    if (m_framebuffer == 0) {
        BRELVO_LOG("Framebuffer = 0");
        return;
    }
    // While a finger moves the histogram circle, its bands are sampled smaller.
    const int cap = m_coarse ? kCoarseSampleSide : kSampleSide;
    const int hw = std::max(halfWidth, 0);
    // Long or wide strokes are shrunk to the cap, which bounds the cost of the readback. A segment
    // from (0, 0) to (300, 400) with half width 40 has length 500 and is read as 256 by 81 pixels,
    // or 128 by 81 when coarse.
    const int f = std::min(static_cast<int>(e), cap);
    const int h = 2 * hw < cap - 1 ? 2 * hw + 1 : cap;
    // The scratch texture is kept between strokes and replaced when either side is too small, so
    // it can be larger than the current band.
    if (m_scratch == 0 || m_scratch_size[0] < f || m_scratch_size[1] < h) {
        if (m_scratch != 0)
            MYGL_CHECK(glDeleteTextures(1, &m_scratch));
        m_scratch = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, f, h, 4, 0);
        MyGL::bindClampedTexture(GL_TEXTURE0, m_scratch, GL_LINEAR);
        m_scratch_size[0] = f;
        m_scratch_size[1] = h;
    }
    std::vector<uint8_t> pixels(static_cast<std::size_t>(f) * h * 4);
    {
        const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
        const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        GLint box[4];
        MYGL_CHECK(glGetIntegerv(GL_SCISSOR_BOX, box));
        MyGL::pushMatrix();
        const masks::OffscreenPass pass(m_framebuffer, m_scratch, m_scratch_size[0], m_scratch_size[1]);
        if (!pass.complete()) {
            BRELVO_ERROR("Can't bind temp tex");
            std::abort();
        }
        masks::clearTo(true, true, true, true);
        MYGL_CHECK(glEnable(GL_SCISSOR_TEST));
        // Confines drawing to the band's corner of the scratch texture; the caller's box is put
        // back below.
        MYGL_CHECK(glScissor(0, 0, f, h));
        MYGL_CHECK(glDisable(GL_BLEND));
        // The segment along the x axis through the middle of the band.
        Matrix4 m = matrixTranslation(-(x0 + dx / 2), -(y0 + dy / 2), 0.0f);
        // The steps apply in the order written: segment centre to the origin, rotation, shift into
        // the band, scaling. In the example above the centre (150, 200) goes to (0, 0), then (250,
        // 40), and the scale 256 / 500 puts it at (128, 40).
        m = matrixMultiply(m, matrixRotationZ(static_cast<float>(std::atan2(dy, dx))));
        m = matrixMultiply(m, matrixTranslation(static_cast<float>(e / 2), static_cast<float>(hw), 0.0f));
        m = matrixMultiply(m, matrixScale(static_cast<float>(f / e), static_cast<float>(h) / (2 * hw + 1), 1.0f));
        MyGL::loadModelViewMatrix(m);
        MyGL::color4ub(255, 255, 255, 255);
        TexturesRenderer::drawImageSplit(m_split, 0, 0, m_split->m_image_width, m_split->m_image_height, 0, 0,
                                         KRgbaToCielabProgram, GL_NEAREST);
        // Must happen inside this block, while the scratch texture is still the target being read.
        MYGL_CHECK(glReadPixels(0, 0, f, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data()));
        MyGL::popMatrix();
        if (blending)
            MYGL_CHECK(glEnable(GL_BLEND));
        if (!scissor)
            MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
        MYGL_CHECK(glScissor(box[0], box[1], box[2], box[3]));
    }
    accumulate(pixels.data(), f * h, 1.0f);
}

// Leaves the counts untouched, so any later change to them uploads over the intersected result.
// The old texture is deleted, so a name for it taken earlier must not be used afterwards.
void ColorHistogram3D::intersectWith(const MaskColorHistogram& other)
{
    auto& theirs = const_cast<MaskColorHistogram&>(other);
    const GLuint otherTexture = theirs.texture();
    if (m_texture == 0 || otherTexture == 0)
        return;
    // Into a scratch texture, then swapped: never sample the target.
    const GLuint target = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, kWidth, kHeight, 4, 0);
    if (target == 0)
        return;
    MyGL::bindClampedTexture(GL_TEXTURE0, target, GL_LINEAR);
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    {
        MyGL::pushMatrix();
        const masks::OffscreenPass pass(m_framebuffer, target, kWidth, kHeight);
        if (!pass.complete()) {
            BRELVO_ERROR("Can't bind temp tex");
            std::abort();
        }
        // The caller's scissor box would otherwise cut off part of the histogram.
        MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
        MYGL_CHECK(glDisable(GL_BLEND));
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::bindClampedTexture(GL_TEXTURE0, m_texture, GL_NEAREST);
        MyGL::bindClampedTexture(GL_TEXTURE1, otherTexture, GL_NEAREST);
        const int32_t one = MyGL::kFixedOne;
        MyGL::drawDoubleTexRect(0, 0, one, one, 0, 0, one, one, 0.0f, 0.0f, static_cast<float>(kWidth),
                                static_cast<float>(kHeight), 0.0f, KIntersectTwoTexProgram);
        // Unit 0 is made active again because later texture calls act on whichever unit is active.
        MyGL::bindClampedTexture(GL_TEXTURE1, 0, GL_NEAREST);
        MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
        MyGL::popMatrix();
    }
    if (blending)
        MYGL_CHECK(glEnable(GL_BLEND));
    if (scissor)
        MYGL_CHECK(glEnable(GL_SCISSOR_TEST));
    MYGL_CHECK(glDeleteTextures(1, &m_texture));
    m_texture = target;
}

void ColorHistogram3D::saveToUndo()
{
    PhotoEditor* e = editor();
    if (!e)
        return;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(m_counts.data()),
                                         m_counts.size() * sizeof(float));
    m_undo_id = e->storeData(bytes);
}

// Loads into a separate vector, so a missing, wrongly sized or invalid file leaves the current
// counts in place. Id 0 gives all zeros without reading anything, and the id already held returns
// at once.
void ColorHistogram3D::restoreFromUndo(int id)
{
    if (id == m_undo_id)
        return;
    std::vector<float> counts(kBins, 0.0f);
    bool ok = id == 0;
    if (id != 0) {
        PhotoEditor* e = editor();
        PhotoEditorUserInterface* host = e ? e->getUserInterface() : nullptr;
        const auto data = host ? host->loadUndoData(id) : std::nullopt;
        if (data && data->size() == counts.size() * sizeof(float)) {
            std::memcpy(counts.data(), data->data(), data->size());
            // NaN, infinite or negative counts would spoil the maximum and the logarithm in the
            // upload.
            ok = std::all_of(counts.begin(), counts.end(), [](float c) { return std::isfinite(c) && c >= 0.0f; });
        }
    }
    if (ok)
        m_counts = std::move(counts);
    else
        BRELVO_LOG("recoveryHistogramFromUndoRedo : Undo/Redo file is uncorrect");
    m_undo_id = id;
    m_empty = false;
    uploadTexture();
}
