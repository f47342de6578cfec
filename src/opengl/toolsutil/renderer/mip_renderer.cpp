/*
 * Keeps the last effect picture in textures shaped after the screen and decides on each frame how
 * much must go through the drawer again. Unless direct drawing is on, render takes one of three
 * paths: a half-size picture after a scale change, a full-size one when the cache is stale, or a
 * shift of the old picture plus two fresh strips. The clip-space position of the image origin,
 * stored with each picture, tells the next frame how far to shift. The chosen picture then reaches
 * the screen as one quad.
 */
#include "opengl/toolsutil/renderer/mip_renderer.h"

#include "base/log.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor_impl.h"

#include <algorithm>
#include <cmath>

namespace {

// All static entry points share this one slot, which stays null until create fills it and is null
// again after destroyInstance.
std::unique_ptr<MipRenderer>& theInstance()
{
    static std::unique_ptr<MipRenderer> instance;
    return instance;
}

/// A scale change smaller than this is no zoom step.
constexpr float kScaleTolerance = 0.001f;

constexpr uint8_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

int displayWidth() { return PhotoEditorImpl::getDisplay()->getWidth(); }
int displayHeight() { return PhotoEditorImpl::getDisplay()->getHeight(); }

}  // namespace

MipRenderer* MipRenderer::instance() { return theInstance().get(); }

// Only the call that makes the instance uses its arguments; a later call's split is ignored too.
// To move to another split, call destroyInstance first.
MipRenderer* MipRenderer::create(std::unique_ptr<Drawer>& drawer, const TiledTextures* split)
{
    auto& instance = theInstance();
    if (!instance)
        instance = std::make_unique<MipRenderer>(std::move(drawer), split);
    return instance.get();
}

void MipRenderer::destroyInstance() { theInstance().reset(); }

MipRenderer::MipRenderer(std::unique_ptr<Drawer> drawer, const TiledTextures* split)
    : TexRenderer(std::move(drawer)), m_imsplit(split)
{
    MYGL_CHECK(glGenFramebuffers(1, &m_frameBuffer));
    // Starting from the current scale keeps the first frame from counting as a zoom step; as
    // m_invalid starts true, that frame renders level 0 in full.
    m_lastScale = static_cast<float>(PhotoEditorImpl::instance()->getImageScale());
}

// The GL context that holds the textures must be current here.
MipRenderer::~MipRenderer()
{
    glDeleteFramebuffers(1, &m_frameBuffer);
    for (const std::vector<GLuint>& level : m_mips)
        if (!level.empty())
            MyGL::deleteTextures(static_cast<int>(level.size()), level.data());
}

void MipRenderer::render()
{
    if (m_direct) {
        drawTiles();
        return;
    }
    const auto scale = static_cast<float>(PhotoEditorImpl::instance()->getImageScale());
    // m_lastScale changes only in this branch, so slow drift adds up: starting at 1.0, a frame at
    // 1.0006 is no step, but the next at 1.0012 is.
    if (m_rebuildPending || std::fabs(scale - m_lastScale) > kScaleTolerance) {
        // Carries the gesture flag into the next frame: level 1 is then drawn even at an unchanged
        // scale, and once more after the flag is cleared.
        m_rebuildPending = m_fullRebuild;
        m_lastScale = scale;
        renderLevel(1);
        showLevel(1);
        // Level 0 still holds the old scale, so the first frame at rest has to render it whole
        // instead of scrolling it.
        m_invalid = true;
        return;
    }
    if (m_invalid)
        renderLevel(0);
    else
        scrollLevel(0);
    showLevel(0);
    m_invalid = false;
    m_rebuildPending = false;
}

void MipRenderer::drawTiles()
{
    walkTiles(*m_imsplit, m_minX, m_minY, m_maxX, m_maxY, m_offsetX, m_offsetY, GL_LINEAR, [this](const TileRect& p) {
        drawRect(p.x, p.y, p.w, p.h, 0, p.ua, p.va, p.ub, p.vb, p.tile);
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    });
}

// Clip-space position of image pixel (0, 0). The difference between two frames is the pan, with 2
// units spanning the screen.
Point3 MipRenderer::imageOrigin() const { return matrixTransformPoint({0, 0, 0}, MyGL::combinedMatrix()); }

// A nonzero m_sizes entry marks a level as made. Asking for level 1 first leaves level 0 as an
// empty entry that a later call fills.
void MipRenderer::ensureLevel(int level)
{
    const auto count = static_cast<size_t>(level) + 1;
    if (m_mips.size() < count) {
        m_mips.resize(count);
        m_front.resize(count, 0);
        m_sizes.resize(count, 0);
    }
    if (m_sizes[level] != 0)
        return;
    // A square on the longer side: a 1080 × 1920 display gives 1920 for level 0 and 960 for level
    // 1.
    m_sizes[level] = std::max(displayWidth(), displayHeight()) >> level;
    // Scrolling level 0 reads the old picture while writing the new one, hence two textures; level
    // 1 is redrawn whole each time.
    const int textures = level == 0 ? 2 : 1;
    m_mips[level].assign(textures, 0);
    for (int i = 0; i < textures; ++i) {
        MyGL::genTextures(1, &m_mips[level][i]);
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, m_mips[level][i]));
        MYGL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_sizes[level], m_sizes[level], 0, GL_RGBA,
                                GL_UNSIGNED_BYTE, nullptr));
        const GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
        MyGL::setClampedSampling(filter);
    }
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
}

void MipRenderer::renderLevel(int level)
{
    if (emptyRegion())
        return;
    ensureLevel(level);
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer));
    MYGL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                      m_mips[level][m_front[level]], 0));
    // Stored with the picture, so that the next scroll measures its shift from exactly this
    // position.
    m_lastOrigin = imageOrigin();
    const int w = displayWidth();
    const int h = displayHeight();
    // Level 1 on a 1080 × 1920 display gives 960 / 1920 = 0.5, a 540 × 960 viewport in the lower
    // left of the square.
    const float f = static_cast<float>(m_sizes[level]) / static_cast<float>(std::max(w, h));
    glViewport(0, 0, static_cast<int>(w * f), static_cast<int>(h * f));
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    drawTiles();
    PhotoEditorImpl::instance()->restoreFramebuffer();
}

// Needs a level with two textures: with one, back would equal the front and be sampled while it is
// the render target, which GL leaves undefined.
void MipRenderer::scrollLevel(int level)
{
    if (emptyRegion())
        return;
    ensureLevel(level);
    const int previous = MyGL::getFramebufferBinding();
    const int n = static_cast<int>(m_mips[level].size());
    const int back = (m_front[level] + 1) % n;
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, m_frameBuffer));
    MYGL_CHECK(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_mips[level][back], 0));
    const int W = displayWidth();
    const int H = displayHeight();
    glViewport(0, 0, W, H);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    const Point3 o = imageOrigin();
    const float dx = o.x - m_lastOrigin.x;
    const float dy = o.y - m_lastOrigin.y;
    const float dz = o.z - m_lastOrigin.z;
    // Must come before the scissor test goes on, which would cut the old picture down to a strip.
    drawShiftedLevel(level, dx, dy, dz);

    // Only what scrolled into view runs through the effect.
    glEnable(GL_SCISSOR_TEST);
    // Half of dx is the share of the width uncovered, widened by one pixel against rounding. With
    // W = 1000, dx = 0.25 redraws columns 0 to 125 and dx = -0.25 redraws 874 to 999.
    if (dx > 0)
        glScissor(0, 0, static_cast<int>(W * dx / 2 + 1), H);
    else
        glScissor(static_cast<int>(W * (dx / 2 + 1) - 1), 0, static_cast<int>(1 - W * dx / 2), H);
    drawTiles();
    // Clip-space y and the scissor box both grow upwards, so dy > 0 uncovers rows at the bottom: H
    // = 800 and dy = 0.5 redraw 201 rows.
    if (dy > 0)
        glScissor(0, 0, W, static_cast<int>(H * dy / 2 + 1));
    else
        glScissor(0, static_cast<int>(H * (dy / 2 + 1) - 1), W, static_cast<int>(1 - H * dy / 2));
    drawTiles();
    glDisable(GL_SCISSOR_TEST);
    MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous)));

    // Swapped only after drawing, because drawShiftedLevel finds the old picture through m_front.
    m_front[level] = back;
    m_lastOrigin = o;
}

void MipRenderer::showLevel(int level)
{
    // A level can be absent here when renderLevel or scrollLevel returned early on an empty
    // region.
    if (level >= static_cast<int>(m_mips.size()) || m_mips[level].empty()) {
        BRELVO_ERROR("Can not display mip texture (out of bounds error)");
        return;
    }
    MyGL::bindClampedTexture(GL_TEXTURE0, m_mips[level][m_front[level]], GL_LINEAR);
    drawScreenQuad(displayWidth(), displayHeight(), 0, 0, 0);
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
}

void MipRenderer::drawShiftedLevel(int level, float dx, float dy, float dz)
{
    if (level >= static_cast<int>(m_mips.size()) || m_mips[level].empty()) {
        BRELVO_ERROR("Can not display mip texture (out of bounds error)");
        return;
    }
    // Nearest sampling copies texels unblended, so a long pan does not blur the picture further
    // with each frame.
    MyGL::bindClampedTexture(GL_TEXTURE0, m_mips[level][m_front[level]], GL_NEAREST);
    drawScreenQuad(displayWidth(), displayHeight(), dx, dy, dz);
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
}

void MipRenderer::drawScreenQuad(int width, int height, float dx, float dy, float dz)
{
    glViewport(0, 0, width, height);
    const float vertices[12] = {dx - 1, dy + 1, dz, dx - 1, dy - 1, dz, dx + 1, dy - 1, dz, dx + 1, dy + 1, dz};
    // The picture fills the width × height corner of the square level.
    const int m = std::max(width, height);
    // A 1080 × 1920 display gives u = 1080 × 65536 / 1920 = 36864 (0.5625) and v = 65536 (1.0).
    // Level 1 has the same proportions, so the same coordinates fit it.
    const auto u = static_cast<int32_t>(static_cast<int64_t>(width) * MyGL::kFixedOne / m);
    const auto v = static_cast<int32_t>(static_cast<int64_t>(height) * MyGL::kFixedOne / m);
    const int32_t coords[8] = {0, v, 0, 0, u, 0, u, v};
    const GLint* locators = g_locators[KSingleTextureProgram];
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram)));
    MYGL_CHECK(glVertexAttribPointer(locators[KVertexLoc], 3, GL_FLOAT, GL_FALSE, 0, vertices));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KVertexLoc]));
    MYGL_CHECK(glVertexAttribPointer(locators[KTexCoordLoc], 2, GL_FIXED, GL_FALSE, 0, coords));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glUniform4f(locators[KColorLoc], 1, 1, 1, 1));
    MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KVertexLoc]));
}
