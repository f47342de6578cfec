#include "opengl/toolsutil/effects/histogram_creator.h"

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <algorithm>

float lumaWeighted(float red, float green, float blue)
{
    return static_cast<float>(0.3 * red + 0.59 * green + 0.11 * blue);
}

namespace HistogramCreator {

namespace {

constexpr int kBins = 256;

}  // namespace

Histogram createFromPixels(const std::uint32_t* pixels, int width, int height, int stride,
                           LuminanceFunction luminance)
{
    Histogram histogram;
    if (!pixels) {
        BRELVO_ERROR("Can't create hist ");
        return histogram;
    }
    histogram.bins.resize(kBins);
    if (width <= 0 || height <= 0)
        return histogram;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const int r = static_cast<int>(p & 0xff);
            const int g = static_cast<int>((p >> 8) & 0xff);
            const int b = static_cast<int>((p >> 16) & 0xff);
            ++histogram.bins[r].red;
            ++histogram.bins[g].green;
            ++histogram.bins[b].blue;
            const int l = static_cast<int>(luminance(static_cast<float>(r), static_cast<float>(g),
                                                     static_cast<float>(b)));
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
    const GLLock::Scope gl;
    MyGL::pushMatrix();
    const Matrix4 projection = MyGL::getProjectionMatrix();
    const Matrix4 modelView = MyGL::getModelViewMatrix();
    const Matrix4 texture = MyGL::getTextureMatrix();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint render_framebuffer = 0;
    MYGL_CHECK(glGetIntegerv( GL_FRAMEBUFFER_BINDING, &render_framebuffer ));
    const auto restore = [&] {
        MyGL::bindFramebuffer(static_cast<GLuint>(render_framebuffer));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        MyGL::loadProjectionMatrix(projection);
        MyGL::loadModelViewMatrix(modelView);
        MyGL::loadTextureMatrix(texture);
        MyGL::popMatrix();
    };

    std::vector<std::uint32_t> pixels(static_cast<size_t>(side) * side);
    GLuint new_tex = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), side, side, 4, 0);
    MyGL::bindFramebuffer(framebuffer);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, new_tex, 0);
    if (new_tex == 0 || !MyGL::isFramebufferComplete()) {
        if (new_tex != 0)
            MyGL::deleteTextures(1, &new_tex);
        restore();
        return std::nullopt;
    }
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
    glViewport(0, 0, side, side);
    renderer->render();
    MYGL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, new_tex, 0 ));
    MYGL_CHECK(glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data() ));

    MyGL::framebufferTexture2D(GL_TEXTURE_2D, 0, 0);
    MyGL::deleteTextures(1, &new_tex);
    restore();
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
    const auto pixels = renderToPixels(framebuffer, renderer, imageWidth, imageHeight, side, scaledWidth, scaledHeight);
    return createFromPixels(pixels ? pixels->data() : nullptr, scaledWidth, scaledHeight, side, lumaWeighted);
}

}  // namespace HistogramCreator
