/*
 * Draws the on-screen controls of a gradient mask, its dashed and solid outlines and a centre
 * handle, and tells whether a touch falls on that handle. frame() turns the stored geometry into a
 * screen position, an angle and a scale; the draw routines build textured quads in screen pixels
 * from it, and flush() projects and submits them. setViewportSize() must run before draw(), as it
 * supplies both the projection and the length of the lines. The handle's position comes from the
 * same frame(), so touch and picture agree.
 */
#include "opengl/toolsutil/masks/gradient_mask_renderer.h"

#include "base/log.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_action_id.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/toolsutil/masks/gradients_mask.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cmath>

namespace {

enum LineResource : int {
    KCenterSmallResource = 4067,
    KCenterSmallActiveResource = 4068,
    KDashLineEllipseResource = 4069,
    KDashLineFlippedResource = 4070,
    KDashLineResource = 4071,
    KSolidLineEllipseResource = 4072,
    KSolidLineResource = 4073,
};

// The menu identifier of the mask controls in visibility reports.
constexpr double kMaskControlsIdentifier = 29.0;
// How far the straight lines run each way, in viewport widths.
constexpr float kLineReach = 20.0f;
// Twice kLineReach, because these dashed lines run the reach in both directions as one quad;
// change the two together or the dashes stretch.
constexpr float kDoubleLineRepeat = 40.0f;
// The outer outline of a circle shows where most of the soft edge has gone.
constexpr float kOuterOutline = 5.0f * 2.5f / 3.0f;
// One step is one degree, so the outline closes only while this stays 360.
constexpr int kOutlineSteps = 360;
constexpr float kPi = 3.14159265358979f;

PhotoEditor& editor() { return *PhotoEditorImpl::instance(); }

// Smallest power of two not below n: 300 gives 512, 256 stays 256, and 0 or less gives 1, so the
// result can be used as a divisor.
int powerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace

GradientMaskRenderer::GradientMaskRenderer()
{
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    const auto load = [resources](int index, Texture& texture) {
        texture.id = resources->getTexture(index, &texture.width, &texture.height, true);
    };
    load(KSolidLineResource, m_solid_line);
    load(KDashLineResource, m_dash_line);
    load(KDashLineFlippedResource, m_dash_line_flipped);
    load(KSolidLineEllipseResource, m_solid_ellipse);
    load(KDashLineEllipseResource, m_dash_ellipse);
    load(KCenterSmallActiveResource, m_center_active);
    load(KCenterSmallResource, m_center_size);
}

GradientMaskRenderer::~GradientMaskRenderer()
{
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    for (Texture* t : {&m_solid_line, &m_dash_line, &m_dash_line_flipped, &m_solid_ellipse, &m_dash_ellipse,
                       &m_center_active, &m_center_size}) {
        if (t->id != 0)
            resources->release(t->id);
    }
}

// Builds the projection through MyGL's own matrix and then puts the caller's back. Height is
// passed as the bottom and 0 as the top, which makes y run downwards.
void GradientMaskRenderer::setViewportSize(float width, float height)
{
    m_viewport[0] = width;
    m_viewport[1] = height;
    const Matrix4 saved = MyGL::getProjectionMatrix();
    MyGL::loadIdentity(MyGL::KProjection);
    // 16.16 fixed point: 1080 becomes 70778880, and a side of 32768 or more would no longer fit
    // the 32-bit integer.
    MyGL::orthox(0, static_cast<int32_t>(width * 65536.0f), static_cast<int32_t>(height * 65536.0f), 0,
                 -200 * MyGL::kFixedOne, 200 * MyGL::kFixedOne);
    m_projection = MyGL::getProjectionMatrix();
    MyGL::loadProjectionMatrix(saved);
}

// Tells the host only when alpha arrives at exactly 0 or 1. A fade of 0, 0.5, 1 reports once, at
// 1; the comparison needs the old colour, so the assignment comes last.
void GradientMaskRenderer::setColor(const std::array<float, 4>& rgba)
{
    if (rgba[3] != m_color[3] && (rgba[3] == 0.0f || rgba[3] == 1.0f)) {
        if (PhotoEditorUserInterface* host = editor().getUserInterface())
            host->performUIAction(PhotoEditorActionId::KGLMenuVisibilityChanged, kMaskControlsIdentifier, rgba[3]);
    }
    m_color = rgba;
}

// Puts the gradient on the screen. The transform maps picture to gradient, so its inverse applied
// to the origin gives the centre in picture units, which g turns into pixels for imageToScreen().
// On failure `out` is left as it was.
bool GradientMaskRenderer::frame(Frame* out) const
{
    if (!m_split || m_split->m_image_width <= 0 || m_split->m_image_height <= 0)
        return false;
    const GradientGeometry* block = isCircleGradient(m_mask_type) ? m_ellipse : m_linear;
    if (!block)
        return false;
    const int w = m_split->m_image_width;
    const int h = m_split->m_image_height;
    const float g = static_cast<float>(std::max(w, h));
    const Matrix4 m = matrixMultiply(block->transform, pictureCentring(w, h));
    const Point3 c = matrixTransformPoint({0.0f, 0.0f, 0.0f}, matrixInverse(m, nullptr));
    const ViewPoint screen = editor().imageToScreen(c.x * g, c.y * g);
    const ViewPoint origin = editor().imageToScreen(0.0f, 0.0f);
    // Less the origin, this is the screen length of the longer picture side, with panning
    // cancelled out. At a zoom of 0.25 a 4000 pixel side gives 1000, and a width of 0.1 then draws
    // as 100 pixels.
    const ViewPoint unit = editor().imageToScreen(g, 0.0f);
    *out = {screen.x, screen.y, gradientAngle(m), unit.x - origin.x};
    return true;
}

bool GradientMaskRenderer::handlePosition(float* x, float* y) const
{
    Frame f {};
    if (!isGradientMask(m_mask_type) || !frame(&f))
        return false;
    *x = f.x;
    *y = f.y;
    return true;
}

bool GradientMaskRenderer::hitCenter(float x, float y) const
{
    float hx = 0.0f;
    float hy = 0.0f;
    // Without a radius the handle takes no touch at all.
    if (m_hit_radius <= 0.0f || !handlePosition(&hx, &hy))
        return false;
    return std::hypot(x - hx, y - hy) <= m_hit_radius;
}

// Uses up the vertices: they are projected in place and the vector ends up empty even when there
// is no texture, so a batch can't be submitted twice.
void GradientMaskRenderer::flush(std::vector<Vertex>& vertices, const Texture& texture, bool repeat, float alpha)
{
    if (vertices.empty() || texture.id == 0) {
        vertices.clear();
        return;
    }
    for (Vertex& v : vertices) {
        const Point3 p = matrixTransformPoint({v.x, v.y, 0.0f}, m_projection);
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }
    const GLProgramId program = repeat ? KSmoothRepeatLineProgram : KSmoothLineProgram;
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(program)));
    const GLint* locators = g_locators[program];
    MyGL::bindClampedTexture(GL_TEXTURE0, texture.id, GL_LINEAR);
    MYGL_CHECK(glUniform4f(locators[KColorLoc], m_color[0], m_color[1], m_color[2], alpha));
    MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
    // The part of the power-of-two texture the picture covers.
    MYGL_CHECK(glUniform2f(locators[KEffParam0Loc],
                           static_cast<float>(texture.width) / static_cast<float>(powerOfTwo(texture.width)),
                           static_cast<float>(texture.height) / static_cast<float>(powerOfTwo(texture.height))));
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // With no array buffer bound these are pointers into the vector itself, read when
    // glDrawArrays() runs, so it must not be resized before then.
    MYGL_CHECK(glVertexAttribPointer(locators[KVertexLoc], 3, GL_FLOAT, GL_FALSE, stride, &vertices[0].x));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KVertexLoc]));
    MYGL_CHECK(glVertexAttribPointer(locators[KTexCoordLoc], 2, GL_FLOAT, GL_FALSE, stride, &vertices[0].u));
    MYGL_CHECK(glEnableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size())));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KTexCoordLoc]));
    MYGL_CHECK(glDisableVertexAttribArray(locators[KVertexLoc]));
    vertices.clear();
}

// Lays one textured quad along the gradient's x axis, `offset` pixels across from the centre and
// as thick as the texture is high. `from` may be greater than `to`; u still grows from 0 at
// `from`.
void GradientMaskRenderer::drawStraight(const Frame& f, float offset, float from, float to, const Texture& texture,
                                        bool repeat, float repeatLength)
{
    if (texture.id == 0)
        return;
    // Along the gradient's x axis and across it, turned onto the screen.
    const float c = std::cos(f.angle);
    const float s = std::sin(f.angle);
    const auto place = [&](float along, float across) {
        return Vertex {f.x + c * along - s * across, f.y + s * along + c * across, 0.0f, 0.0f, 0.0f};
    };
    const float half = static_cast<float>(texture.height) * 0.5f;
    const float ua = 0.0f;
    // Rounded down to whole tiles so the line ends on a complete one: 21600 pixels of a 64 pixel
    // texture is 337.5, drawn as 337 slightly longer tiles.
    const float ub = repeat ? std::floor(repeatLength / static_cast<float>(std::max(texture.width, 1))) : 1.0f;
    Vertex a0 = place(from, offset - half);
    Vertex a1 = place(from, offset + half);
    Vertex b0 = place(to, offset - half);
    Vertex b1 = place(to, offset + half);
    a0.u = ua;
    a1.u = ua;
    b0.u = ub;
    b1.u = ub;
    a1.v = 1.0f;
    b1.v = 1.0f;
    if (!repeat) {
        // The solid tile shows once, its covered part only.
        const float su = static_cast<float>(texture.width) / static_cast<float>(powerOfTwo(texture.width));
        const float sv = static_cast<float>(texture.height) / static_cast<float>(powerOfTwo(texture.height));
        for (Vertex* v : {&a0, &a1, &b0, &b1}) {
            v->u *= su;
            v->v *= sv;
        }
    }
    std::vector<Vertex> quad = {a0, b0, b1, a0, b1, a1};
    flush(quad, texture, repeat, m_color[3]);
}

void GradientMaskRenderer::drawLinear(const Frame& f)
{
    if (m_dash_line.id == 0 || m_dash_line_flipped.id == 0 || m_solid_line.id == 0) {
        BRELVO_LOG("Line gradient mask textures is empty");
        return;
    }
    const float handleHalf = static_cast<float>(m_center_size.width) * 0.5f;
    const float far = kLineReach * m_viewport[0];
    // The two halves start at the handle's edges, leaving it clear, and run outwards. The second
    // uses the flipped texture since its u grows in the opposite direction on the screen.
    drawStraight(f, 0.0f, handleHalf, far, m_dash_line, true, far);
    drawStraight(f, 0.0f, -handleHalf, -far, m_dash_line_flipped, true, far);
    const float reach = m_linear->firstWidth * f.pixelsPerUnit;
    drawStraight(f, reach, -far, far, m_solid_line, false, 0.0f);
}

void GradientMaskRenderer::drawDoubleLinear(const Frame& f)
{
    if (m_dash_line.id == 0 || m_solid_line.id == 0) {
        BRELVO_LOG("Line gradient mask textures is empty");
        return;
    }
    const float far = kLineReach * m_viewport[0];
    const float band = m_linear->firstWidth * f.pixelsPerUnit;
    // The gradient begins where the band ends, so the widths add: 0.1 and 0.05 at 1000 pixels per
    // unit give dashed lines at 100 and solid ones at 150 on either side.
    const float reach = band + m_linear->secondWidth * f.pixelsPerUnit;
    for (float side : {-1.0f, 1.0f}) {
        drawStraight(f, side * band, -far, far, m_dash_line, true, kDoubleLineRepeat * m_viewport[0]);
        drawStraight(f, side * reach, -far, far, m_solid_line, false, 0.0f);
    }
}

void GradientMaskRenderer::drawEllipseOutline(const Frame& f, float rx, float ry, const Texture& texture,
                                              bool dashed)
{
    if (texture.id == 0)
        return;
    const float c = std::cos(f.angle);
    const float s = std::sin(f.angle);
    const float longer = std::max(std::max(m_viewport[0], m_viewport[1]), 1.0f);
    const float merge = 2.0f * static_cast<float>(m_solid_ellipse.width) / longer;
    std::vector<std::pair<float, float>> points;
    for (int degree = 0; degree <= kOutlineSteps; ++degree) {
        const float a = static_cast<float>(degree) * kPi / 180.0f;
        const float ex = rx * std::cos(a);
        const float ey = ry * std::sin(a);
        const std::pair<float, float> p {f.x + c * ex - s * ey, f.y + s * ex + c * ey};
        // Distance is taken from the last point kept, so many tiny steps still add up to a new
        // point. The last degree is exempt because it closes the outline.
        if (!points.empty() && degree != kOutlineSteps
            && std::hypot(p.first - points.back().first, p.second - points.back().second) < merge)
            continue;
        points.push_back(p);
    }
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second);
    if (length <= 0.0f)
        return;
    // A whole number of tiles makes the pattern meet itself where the outline closes: 1000 / 64 =
    // 15.6 becomes 15, and u runs from 0 to 15.
    const float tiles = dashed ? std::floor(length / static_cast<float>(std::max(texture.width, 1))) : 1.0f;
    const float half = static_cast<float>(texture.height) * 0.5f;
    const float sv = dashed ? 1.0f : static_cast<float>(texture.height) / static_cast<float>(powerOfTwo(texture.height));
    const float su = dashed ? 1.0f : static_cast<float>(texture.width) / static_cast<float>(powerOfTwo(texture.width));
    std::vector<Vertex> quads;
    float walked = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [ax, ay] = points[i - 1];
        const auto [bx, by] = points[i];
        const float d = std::hypot(bx - ax, by - ay);
        if (d <= 0.0f)
            continue;
        const float nx = -(by - ay) / d * half;
        const float ny = (bx - ax) / d * half;
        const float ua = dashed ? walked / length * tiles : 0.0f;
        // Advanced between ua and ub, so each dashed segment starts at the u where the previous
        // one ended; solid segments each show the whole covered picture instead.
        walked += d;
        const float ub = dashed ? walked / length * tiles : su;
        const Vertex a0 {ax - nx, ay - ny, 0.0f, ua, 0.0f};
        const Vertex a1 {ax + nx, ay + ny, 0.0f, ua, sv};
        const Vertex b0 {bx - nx, by - ny, 0.0f, ub, 0.0f};
        const Vertex b1 {bx + nx, by + ny, 0.0f, ub, sv};
        quads.insert(quads.end(), {a0, b0, b1, a0, b1, a1});
    }
    flush(quads, texture, dashed, m_color[3]);
}

void GradientMaskRenderer::drawEllipse(const Frame& f)
{
    const float rx = m_ellipse->secondWidth * f.pixelsPerUnit;
    const float ry = m_ellipse->radiusY * f.pixelsPerUnit;
    drawEllipseOutline(f, rx, ry, m_dash_ellipse, true);
    // The factor is about 4.17, so a width of 0.2 draws the solid outline at 1.83 times both
    // radii, keeping the ellipse's proportions.
    const float outer = 1.0f + m_ellipse->firstWidth * kOuterOutline;
    drawEllipseOutline(f, rx * outer, ry * outer, m_solid_ellipse, false);
}

void GradientMaskRenderer::drawHandle(const Frame& f, bool circle)
{
    if (m_center_active.id == 0 || m_center_size.width <= 0)
        return;
    const float hw = static_cast<float>(m_center_size.width) * 0.5f;
    const float hh = static_cast<float>(m_center_size.height) * 0.5f;
    if (circle && m_ellipse) {
        const float rx = m_ellipse->secondWidth * f.pixelsPerUnit;
        const float ry = m_ellipse->radiusY * f.pixelsPerUnit;
        // A circle smaller than the handle shows its outlines only.
        if (rx / hw < 1.0f || ry / hw < 1.0f)
            return;
    }
    const float su = static_cast<float>(m_center_active.width) / static_cast<float>(powerOfTwo(m_center_active.width));
    const float sv
        = static_cast<float>(m_center_active.height) / static_cast<float>(powerOfTwo(m_center_active.height));
    const Vertex a {f.x - hw, f.y - hh, 0.0f, 0.0f, 0.0f};
    const Vertex b {f.x + hw, f.y - hh, 0.0f, su, 0.0f};
    const Vertex c {f.x + hw, f.y + hh, 0.0f, su, sv};
    const Vertex d {f.x - hw, f.y + hh, 0.0f, 0.0f, sv};
    std::vector<Vertex> quad = {a, b, c, a, c, d};
    // Fades from 0.9 to 0.4 rather than to 0: when draw() skips the lines at alpha 0, the handle
    // can still be seen.
    flush(quad, m_center_active, false, m_color[3] * 0.5f + 0.4f);
}

void GradientMaskRenderer::draw()
{
    if (!isGradientMask(m_mask_type))
        return;
    Frame f {};
    if (!frame(&f))
        return;
    PhotoEditor& e = editor();
    const ViewPoint p0 = e.imageToScreen(0.0f, 0.0f);
    const ViewPoint p1
        = e.imageToScreen(static_cast<float>(m_split->m_image_width), static_cast<float>(m_split->m_image_height));
    MYGL_CHECK(glEnable(GL_SCISSOR_TEST));
    // GL counts the scissor box from the bottom while screen y runs down, so the picture's lower
    // edge is subtracted from the height: 1920 - 1500 = 420 with a viewport top of 0. Without the
    // box, lines reaching 20 viewport widths would cross the area around the picture.
    MYGL_CHECK(glScissor(static_cast<GLint>(p0.x),
                         static_cast<GLint>(static_cast<float>(e.getViewportHeight()) - p1.y
                                            + 2.0f * static_cast<float>(e.getViewportTop())),
                         static_cast<GLsizei>(p1.x - p0.x + 1.0f) + 1, static_cast<GLsizei>(p1.y - p0.y + 1.0f)));
    if (m_color[3] > 0.0f) {
        if (isLinearGradient(m_mask_type))
            drawLinear(f);
        else if (isDoubleLinearGradient(m_mask_type))
            drawDoubleLinear(f);
        else
            drawEllipse(f);
    }
    // Drawn after the lines so that it lies over them.
    drawHandle(f, isCircleGradient(m_mask_type));
    MYGL_CHECK(glDisable(GL_SCISSOR_TEST));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}
