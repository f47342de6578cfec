/*
 * Counts pixels into 256-bin histograms of red, green, blue and luminance, then finds the levels
 * that cut a share of those counts at both ends. A renderer's picture is drawn into a temporary
 * square texture, read back and passed to the packed-word counter. Tiled images are instead read
 * tile by tile through scheduled actions and counted in place. Both routes fill the same bins and
 * pixel count, which `levels` scans per channel, so it needs a histogram whose bins were created.
 */
#include "opengl/toolsutil/effects/histogram_creator.h"

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/scoped_render_target.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <algorithm>
#include <memory>

// The weights add up to 1, so the result keeps the scale of its inputs. This matters because one
// caller passes 0..255 and another 0..1.
float lumaWeighted(float red, float green, float blue)
{
    return static_cast<float>(0.3 * red + 0.59 * green + 0.11 * blue);
}

float greyAverage(float red, float green, float blue) { return (red + green + blue) / 3.0f; }

namespace HistogramCreator {

namespace {

constexpr int kBins = 256;

}  // namespace

Histogram createFromPixels(const std::uint32_t* pixels, int width, int height, int stride,
                           LuminanceFunction luminance)
{
    Histogram histogram;
    // Null input leaves `bins` empty, while a zero-sized picture further down still gets 256 zero
    // bins. Only the second kind may go to `levels`.
    if (!pixels) {
        BRELVO_ERROR("Can't create hist ");
        return histogram;
    }
    histogram.bins.resize(kBins);
    if (width <= 0 || height <= 0)
        return histogram;
    for (int y = 0; y < height; ++y) {
        // The cast comes before the multiplication, so a large picture's row offset is not
        // computed in `int`. Pixels between `width` and `stride` are skipped.
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            // For 0xFF0080FF this gives r = 255, g = 128 and b = 0; the top byte is ignored.
            const int r = static_cast<int>(p & 0xff);
            const int g = static_cast<int>((p >> 8) & 0xff);
            const int b = static_cast<int>((p >> 16) & 0xff);
            ++histogram.bins[r].red;
            ++histogram.bins[g].green;
            ++histogram.bins[b].blue;
            const int l = static_cast<int>(luminance(static_cast<float>(r), static_cast<float>(g),
                                                     static_cast<float>(b)));
            // The luminance was truncated, so pure red with `lumaWeighted` gives 76.5 and lands in
            // bin 76. The clamp keeps the index inside the bins whatever the supplied function
            // returns.
            ++histogram.bins[std::clamp(l, 0, kBins - 1)].luminance;
        }
    }
    histogram.pixelCount = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
    return histogram;
}

std::optional<std::vector<std::uint32_t>> renderToPixels(GLuint framebuffer, Renderer* renderer, int imageWidth,
                                                         int imageHeight, int side, int& scaledWidth,
                                                         int& scaledHeight)
{
    // Declared before the render target scope, so it is destroyed after it: the target's cleanup
    // still runs under the lock.
    const GLLock::Scope gl;
    const ScopedRenderTarget scope(ScopedRenderTarget::KeptMatrices::KAll);
    // One zero-filled buffer serves twice, as the data for the new texture and later as the
    // destination of the readback.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(side) * side);
    GLuint new_tex = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), side, side, 4, 0);
    if (!scope.bind(framebuffer, new_tex, side, side) || new_tex == 0) {
        if (new_tex != 0)
            MyGL::deleteTextures(1, &new_tex);
        return std::nullopt;
    }
    // With 4000 × 3000 and side 256 the picture becomes 256 × 192. Integer division can bring the
    // shorter side of a very narrow image to 0, which later yields zero counts. The test for 0
    // avoids dividing by zero.
    const int m = std::max(imageWidth, imageHeight);
    scaledWidth = m == 0 ? 0 : imageWidth * side / m;
    scaledHeight = m == 0 ? 0 : imageHeight * side / m;

    glColorMask(1, 1, 1, 1);
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::loadIdentity(MyGL::KTexture);
    MyGL::loadIdentity(MyGL::KModelView);
    const float factor = imageWidth > 0 ? static_cast<float>(scaledWidth) / static_cast<float>(imageWidth) : 1.0f;
    MyGL::scalef(factor, factor, 1.0f);
    MyGL::orthox(0, scaledWidth << 16, 0, scaledHeight << 16, -200 << 16, 200 << 16);
    renderer->render();
    // Attached again after rendering, so the read below takes this texture even if the renderer
    // changed the attachment.
    MYGL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, new_tex, 0 ));
    MYGL_CHECK(glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data() ));

    MyGL::framebufferTexture2D(GL_TEXTURE_2D, 0, 0);
    MyGL::deleteTextures(1, &new_tex);
    return pixels;
}

Histogram createFromRenderer(GLuint framebuffer, Renderer* renderer, const GLuint* tileTextures, int, int, int,
                             int imageWidth, int imageHeight, int side)
{
    if (!renderer || !tileTextures) {
        BRELVO_ERROR("Bad renderer or tex pointer ");
        return {};
    }
    int scaledWidth = 0;
    int scaledHeight = 0;
    // A failed render gives null here, so `createFromPixels` logs and returns no bins. On success
    // `side` is the row stride and only the scaled corner is counted, which keeps the unused part
    // of the square out of the histogram.
    const auto pixels = renderToPixels(framebuffer, renderer, imageWidth, imageHeight, side, scaledWidth, scaledHeight);
    return createFromPixels(pixels ? pixels->data() : nullptr, scaledWidth, scaledHeight, side, lumaWeighted);
}

Histogram createFromTextures(GLuint framebuffer, GLActionScheduler* scheduler, const GLuint* tileTextures,
                             int tilesAcross, int tilesDown, int tileWidth, int tileHeight, int imageWidth,
                             int imageHeight, LuminanceFunction luminance)
{
    Histogram histogram;
    if (!tileTextures || framebuffer == 0 || !scheduler || tilesAcross <= 0 || tilesDown <= 0 || tileWidth <= 0
        || tileHeight <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return histogram;
    histogram.bins.resize(kBins);
    std::vector<std::uint8_t> buffer(static_cast<size_t>(tileWidth) * tileHeight * 4);
    for (int i = 0; i < tilesDown; ++i) {
        for (int j = 0; j < tilesAcross; ++j) {
            scheduler->schedule(std::make_unique<ReadPixelsFromTexPostponedGLAction>(
                tileWidth, tileHeight, buffer.data(), framebuffer, tileTextures[i * tilesAcross + j]));
            // The action holds a raw pointer into `buffer`. Without this wait the loop would count
            // a tile not yet read, or the next tile would overwrite it.
            scheduler->waitUntilEmpty();
            // Tiles start one pixel before their neighbour ends; the shared
            // pixel is counted with the later tile, and the last tile of a
            // row or column keeps its own.
            const int top = i * (tileHeight - 1);
            const int left = j * (tileWidth - 1);
            // Three tiles of 256 over a height of 600 start at 0, 255 and 510 and count 255, 255
            // and 90 rows, 600 in all.
            const int rows = std::min(imageHeight - top, i + 1 == tilesDown ? tileHeight : tileHeight - 1);
            const int columns = std::min(imageWidth - left, j + 1 == tilesAcross ? tileWidth : tileWidth - 1);
            // A grid may reach past the picture, and a tile starting at or beyond its edge has
            // nothing to count.
            if (rows <= 0 || columns <= 0)
                continue;
            for (int y = 0; y < rows; ++y) {
                // Rows in the buffer are a full tile width apart, even when fewer columns are
                // counted.
                const std::uint8_t* p = buffer.data() + static_cast<size_t>(y) * tileWidth * 4;
                for (int x = 0; x < columns; ++x, p += 4) {
                    ++histogram.bins[p[0]].red;
                    ++histogram.bins[p[1]].green;
                    ++histogram.bins[p[2]].blue;
                    if (luminance) {
                        // The function gets 0..1 here and its result is scaled back, so it must be
                        // proportional to its inputs to agree with `createFromPixels`.
                        const double l = static_cast<double>(luminance(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f))
                                       * 255.0;
                        ++histogram.bins[std::clamp(static_cast<int>(l), 0, kBins - 1)].luminance;
                    }
                }
            }
            histogram.pixelCount += static_cast<std::uint32_t>(rows) * static_cast<std::uint32_t>(columns);
        }
    }
    return histogram;
}

WhiteBalanceLevels levels(const Histogram& histogram, float fraction)
{
    WhiteBalanceLevels result;
    result.fraction = fraction;
    // 1000 pixels and a fraction of 0.25 give a cut of 250; the fractional part is dropped.
    const auto cut = static_cast<std::int64_t>(static_cast<float>(histogram.pixelCount) * fraction);
    const auto count = [&histogram](int bin, int channel) -> std::int64_t {
        const Histogram::Bin& b = histogram.bins[static_cast<size_t>(bin)];
        switch (channel) {
        case 0:
            return b.red;
        case 1:
            return b.green;
        case 2:
            return b.blue;
        default:
            return b.luminance;
        }
    };
    for (int c = 0; c < 4; ++c) {
        int low = kBins;
        std::int64_t sum = 0;
        for (int i = 0; i < kBins; ++i) {
            sum += count(i, c);
            // With a cut of 250 and bins starting 200, 100, the sum passes the cut at bin 1 and
            // low becomes 2. The strict comparison makes a cut of 0 skip empty bins.
            if (sum > cut) {
                low = i + 1;
                break;
            }
        }
        int high = -1;
        sum = 0;
        for (int o = kBins - 1; o >= 0; --o) {
            sum += count(o, c);
            if (sum > cut) {
                // The two scans are independent, so low can end above high: with every pixel in
                // bin 10 and a cut below their number, low is 11 and high is 9.
                high = o - 1;
                break;
            }
        }
        result.low[static_cast<size_t>(c)] = static_cast<float>(low);
        result.high[static_cast<size_t>(c)] = static_cast<float>(high);
    }
    return result;
}

}  // namespace HistogramCreator
