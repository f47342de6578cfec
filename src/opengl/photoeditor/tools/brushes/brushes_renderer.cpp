/*
 * Turns segments of a stroke into overlapping textured quads, draws them at once and records them
 * so that the layer can be painted again later. A segment goes through samplePoints for its stamp
 * positions and through stroke, which builds the quads, draws them with drawQuads and hands them
 * to addQuads. The record is a list of casts, m_casts, kept in drawing order; a cast gathers
 * consecutive quads that share a stroke texture and a paint or eraser mode. Recorded vertices are
 * already transformed, so drawCasts replays them without the original segments or matrix.
 */
#include "opengl/photoeditor/tools/brushes/brushes_renderer.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/matrix4.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"

#include <algorithm>
#include <cmath>

namespace {

/// Stamps overlap: one every quarter of the half width along the stroke.
constexpr double kStampSpacing = 0.25;
/// The stroke's length is measured over this many chords.
constexpr int kLengthChords = 9;
// Keeps the stamp spacing, a divisor in samplePoints, above zero: a half width of 0 becomes 1,
// which gives a spacing of 0.25 pixels.
constexpr float kMinHalfWidth = 1.0f;

// Listed in the same order as the corners built in stroke: u runs along the stroke from back to
// front, v across it.
constexpr float kCornerUV[8] = {0, 0, 0, 1, 1, 1, 1, 0};
// Two triangles sharing the diagonal from corner 0 to corner 2. stroke adds 4 per stamp, so stamp
// 2 uses 8, 9, 10 and 8, 10, 11.
constexpr std::int32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// When this is false the drawing calls return at once, and stroke records nothing either.
bool contextReady() { return getGLESVersion() == 2; }

/// The blend that lays a stamp over the premultiplied layer, or takes it away.
void setStampBlend(bool eraser)
{
    // The eraser adds no colour and scales all four channels by one minus the stamp's alpha: a
    // texel of (0.4, 0, 0, 0.8) under alpha 0.25 becomes (0.3, 0, 0, 0.6), still premultiplied.
    // Paint is added at full weight, so the program's output has to be premultiplied as well.
    glEnable(GL_BLEND);
    if (eraser)
        MYGL_CHECK(glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA));
    else
        MYGL_CHECK(glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
}

// Leaves blending off, but with the straight-alpha function set, so that code which only enables
// blending later does not inherit the stamp blend.
void endStampBlend()
{
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

/// Draws `count` quads of the cast's lists starting at quad `first`.
void drawQuads(const BrushStrokeCast& cast, int first, int count)
{
    if (count <= 0)
        return;
    // The program depends on the cast's mode, and so does the blend, which drawQuads does not set:
    // the caller calls setStampBlend first.
    const GLProgramId id = cast.eraser ? KEraserStrokeProgram : KBrushStrokeProgram;
    const GLuint* program = g_program_manager.getProgram(id);
    if (!program || *program == 0)
        return;
    MYGL_CHECK(glUseProgram(*program));
    const GLint* loc = g_locators[id];
    const GLint attributes[3] = {loc[KVertexLoc], loc[KTexCoordLoc], loc[KTexCoordLoc2]};
    const GLint sizes[3] = {3, 2, 4};
    // These are pointers into the cast's own memory, not buffer offsets, so the cast must stay
    // alive and unchanged until glDrawElements returns.
    const float* data[3] = {cast.vertices.data(), cast.uv.data(), cast.colors.data()};
    for (int i = 0; i < 3; ++i) {
        // A location of -1 means that the linked program has no such attribute.
        if (attributes[i] < 0)
            continue;
        MYGL_CHECK(glVertexAttribPointer(static_cast<GLuint>(attributes[i]), sizes[i], GL_FLOAT, GL_FALSE, 0, data[i]));
        MYGL_CHECK(glEnableVertexAttribArray(static_cast<GLuint>(attributes[i])));
    }
    // The stroke picture sits on unit 1, which is why the sampler is set to 1 and unit 0 is made
    // active again after the draw. A negative name is bound as 0, meaning no texture.
    MyGL::bindClampedTexture(GL_TEXTURE1, static_cast<GLuint>(std::max(cast.strokeTexture, 0)));
    if (loc[KEffMask0Loc] >= 0)
        MYGL_CHECK(glUniform1i(loc[KEffMask0Loc], 1));
    // Only the index pointer moves with `first`; the indices count from the cast's first vertex,
    // so the attribute pointers stay at the start. With first = 3 reading begins at index 18.
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_INT, &cast.indices[static_cast<size_t>(first) * 6]));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    for (GLint attribute : attributes)
        if (attribute >= 0)
            glDisableVertexAttribArray(static_cast<GLuint>(attribute));
}

}  // namespace

// Samples the Catmull-Rom curve between control points 1 and 2; points 0 and 3 only shape its
// ends. The result holds at least quadCount + 1 points, because stroke aims each stamp at the
// point after it.
std::vector<std::pair<float, float>> BrushesRenderer::samplePoints(const BrushSegment& s, float halfWidth,
                                                                   int* quadCount)
{
    const float w = std::max(halfWidth, kMinHalfWidth);
    float a[2], b[2], c[2];
    const float* p[2] = {s.x, s.y};
    for (int axis = 0; axis < 2; ++axis) {
        // Coefficients of q1 + c*t + b*t^2 + a*t^3 for one axis. At t = 0 this gives q[1], at t =
        // 1 it gives q[2].
        const float* q = p[axis];
        a[axis] = static_cast<float>(1.5 * (double(q[1]) - q[2]) + 0.5 * (double(q[3]) - q[0]));
        b[axis] = static_cast<float>(double(q[0]) - 2.5 * q[1] + 2.0 * q[2] - 0.5 * q[3]);
        c[axis] = 0.5f * (q[2] - q[0]);
    }
    const auto pos = [&](double t) {
        return std::pair<double, double>{s.x[1] + t * (c[0] + t * (b[0] + t * a[0])),
                                         s.y[1] + t * (c[1] + t * (b[1] + t * a[1]))};
    };
    double length = 0;
    for (int k = 1; k <= kLengthChords; ++k) {
        const auto [x0, y0] = pos(double(k - 1) / kLengthChords);
        const auto [x1, y1] = pos(double(k) / kLengthChords);
        length += std::hypot(x1 - x0, y1 - y0);
    }
    // A length of 101 with half width 10 has a spacing of 2.5, so 40.4 rounds up to 41 stamps. A
    // segment of no length still gets one, which makes a tap leave a mark.
    const int n = std::max(1, static_cast<int>(std::ceil(length / (kStampSpacing * w))));
    if (quadCount)
        *quadCount = n;
    // Drops the fraction towards zero, so positions land on whole pixels and close samples may
    // coincide.
    const auto whole = [](double v) { return static_cast<float>(static_cast<int>(v)); };
    std::vector<std::pair<float, float>> points;
    points.reserve(static_cast<size_t>(n) + 2);
    points.emplace_back(whole(s.x[1]), whole(s.y[1]));
    // The ends are added exactly, outside the loop, so it fills only the n - 2 points between
    // them; for n of 1 or 2 it does not run.
    for (int i = 1; i + 1 < n; ++i) {
        const auto [x, y] = pos(double(i) / (n - 1));
        points.emplace_back(whole(x), whole(y));
    }
    points.emplace_back(whole(s.x[2]), whole(s.y[2]));
    // Not a stamp position: with two or more stamps it gives the last one, at point 2, its
    // direction. With a single stamp, at point 1, the direction comes from point 2 and this entry
    // goes unread.
    points.emplace_back(whole(s.x[3]), whole(s.y[3]));
    return points;
}

void BrushesRenderer::stroke(const BrushSegment& segment, GLuint strokeTexture, float z, float halfWidth,
                             const float colour[4], bool eraser)
{
    if (!contextReady())
        return;
    const float w = std::max(halfWidth, kMinHalfWidth);
    int n = 0;
    const auto points = samplePoints(segment, w, &n);
    // Read once for the whole segment and applied here on the CPU, so the caller's target and
    // matrix must be set up before stroke is called.
    const Matrix4 transform = MyGL::combinedMatrix();
    std::vector<float> vertices, uv, colors;
    std::vector<std::int32_t> indices;
    vertices.reserve(static_cast<size_t>(n) * 12);
    // Where two samples fall on one pixel the stamp keeps the last direction.
    float ux = 1, uy = 0;
    for (int l = 0; l < n; ++l) {
        const auto [px, py] = points[l];
        const float dx = points[l + 1].first - px;
        const float dy = points[l + 1].second - py;
        const float d = std::hypot(dx, dy);
        // Guards the division when two samples coincide; a stamp with no earlier direction points
        // along +x.
        if (d > 0) {
            ux = dx / d;
            uy = dy / d;
        }
        const float vx = -uy, vy = ux;
        // Back and front edges lie w behind and ahead of the point, the sides w to either side.
        // For a point at (10, 20), direction (1, 0) and w = 4 the corners are (6, 24), (6, 16),
        // (14, 16) and (14, 24).
        const float corners[8] = {px - w * ux + w * vx, py - w * uy + w * vy, px - w * ux - w * vx,
                                  py - w * uy - w * vy, px + w * ux - w * vx, py + w * uy - w * vy,
                                  px + w * ux + w * vx, py + w * uy + w * vy};
        for (int k = 0; k < 4; ++k) {
            const Point3 q = matrixTransformPoint({corners[k * 2], corners[k * 2 + 1], z}, transform);
            vertices.insert(vertices.end(), {q.x, q.y, q.z});
            uv.insert(uv.end(), {kCornerUV[k * 2], kCornerUV[k * 2 + 1]});
            colors.insert(colors.end(), colour, colour + 4);
        }
        for (std::int32_t index : kQuadIndices)
            indices.push_back(4 * l + index);
    }
    // Holds only the new quads. Drawing the whole recorded cast instead would blend its earlier
    // stamps a second time.
    BrushStrokeCast batch;
    batch.count = n;
    batch.vertices = vertices;
    batch.indices = indices;
    batch.uv = uv;
    batch.colors = colors;
    batch.strokeTexture = static_cast<GLint>(strokeTexture);
    batch.eraser = eraser;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    setStampBlend(eraser);
    drawQuads(batch, 0, n);
    endStampBlend();
    // Recorded after drawing, with indices still counted from this batch's first vertex;
    // appendToLastCast shifts them.
    addQuads(n, vertices.data(), indices.data(), uv.data(), colors.data(), static_cast<GLint>(strokeTexture), eraser);
}

void BrushesRenderer::drawSegment(const BrushSegment& segment, GLuint strokeTexture, GLuint, float z, float halfWidth,
                                  float r, float g, float b, float a)
{
    const float colour[4] = {r, g, b, a};
    stroke(segment, strokeTexture, z, halfWidth, colour, false);
}

void BrushesRenderer::drawEraserSegment(const BrushSegment& segment, GLuint strokeTexture, GLuint, float z,
                                        float halfWidth, float r, float g, float b, float a)
{
    const float colour[4] = {r, g, b, a};
    stroke(segment, strokeTexture, z, halfWidth, colour, true);
}

void BrushesRenderer::toLayer(GLuint layerTexture, const ImageSplit& image, const BrushSegment& segment,
                              int halfWidth, GLuint strokeTexture, int layerWidth, int layerHeight,
                              const float colour[4], bool eraser)
{
    if (!contextReady())
        return;
    // No wait for the GL on either side: the frames that show the layer are
    // ordered after these stamps by the GL itself.
    PhotoEditor* editor = PhotoEditorImpl::instance();
    // Comes before stroke, which draws into whatever framebuffer is bound and reads the current
    // matrix. Segment and half width are in image pixels, while the target has the layer's size.
    editor->bindRenderTarget(layerTexture, layerWidth, layerHeight, image.m_image_width, image.m_image_height);
    glDisable(GL_BLEND);
    MyGL::color4ub(255, 255, 255, 255);
    stroke(segment, strokeTexture, 0, static_cast<float>(halfWidth), colour, eraser);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    MyGL::color4ub(255, 255, 255, 255);
    editor->restoreFramebuffer();
}

void BrushesRenderer::drawSegmentToLayer(GLuint layerTexture, const ImageSplit& image, const BrushSegment& segment,
                                         int halfWidth, GLuint strokeTexture, int layerWidth, int layerHeight,
                                         float r, float g, float b, float a)
{
    const float colour[4] = {r, g, b, a};
    toLayer(layerTexture, image, segment, halfWidth, strokeTexture, layerWidth, layerHeight, colour, false);
}

void BrushesRenderer::drawEraserSegmentToLayer(GLuint layerTexture, const ImageSplit& image,
                                               const BrushSegment& segment, int halfWidth, GLuint strokeTexture,
                                               int layerWidth, int layerHeight, float r, float g, float b, float a)
{
    const float colour[4] = {r, g, b, a};
    toLayer(layerTexture, image, segment, halfWidth, strokeTexture, layerWidth, layerHeight, colour, true);
}

void BrushesRenderer::drawCasts(const ImageSplit& image, GLuint layerTexture, int layerWidth, int layerHeight,
                                bool lastOnly)
{
    if (!contextReady())
        return;
    PhotoEditor* editor = PhotoEditorImpl::instance();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    editor->bindRenderTarget(layerTexture, layerWidth, layerHeight, image.m_image_width, image.m_image_height);
    const size_t first = lastOnly && !m_casts.empty() ? m_casts.size() - 1 : 0;
    // Casts go in recorded order, since an eraser cast may only take away paint laid before it. No
    // clear is issued here, so a full replay blends over what the layer already holds.
    for (size_t i = lastOnly ? first : 0; i < m_casts.size(); ++i) {
        const BrushStrokeCast& cast = m_casts[i];
        // With last_offset 5 and 12 quads in the last cast, quads 5 to 11 are drawn. The clamp
        // keeps the start inside the cast, and an offset at its end draws nothing.
        const int from = lastOnly ? std::clamp(last_offset, 0, cast.count) : 0;
        setStampBlend(cast.eraser);
        drawQuads(cast, from, cast.count - from);
    }
    editor->restoreFramebuffer();
    endStampBlend();
}

void BrushesRenderer::redrawAll(const ImageSplit& image, GLuint layerTexture, int layerWidth, int layerHeight)
{
    drawCasts(image, layerTexture, layerWidth, layerHeight, false);
}

void BrushesRenderer::drawLastCast(const ImageSplit& image, GLuint layerTexture, int layerWidth, int layerHeight)
{
    if (m_casts.empty())
        return;
    drawCasts(image, layerTexture, layerWidth, layerHeight, true);
}

void BrushesRenderer::addQuads(int n, const float* vertices, const std::int32_t* indices, const float* uv,
                               const float* colors, GLint strokeTexture, bool eraser)
{
    // Each quad has four vertices: 12 position floats, 8 texture coordinates and 16 colour floats,
    // plus 6 indices. A negative count is taken as zero.
    const size_t quads = static_cast<size_t>(std::max(n, 0));
    appendToLastCast(std::span<const float>(vertices, quads * 12), std::span<const std::int32_t>(indices, quads * 6),
                     std::span<const float>(uv, quads * 8), std::span<const float>(colors, quads * 16), strokeTexture,
                     eraser);
}

void BrushesRenderer::appendToLastCast(std::span<const float> vertices, std::span<const std::int32_t> indices,
                                       std::span<const float> uv, std::span<const float> colors, GLint strokeTexture,
                                       bool eraser)
{
    // A new cast starts when the texture or the mode changes. A change of colour needs none,
    // because colour is stored per vertex.
    if (m_casts.empty() || m_casts.back().strokeTexture != strokeTexture || m_casts.back().eraser != eraser) {
        m_casts.emplace_back();
        last_offset = 0;
    }
    BrushStrokeCast& cast = m_casts.back();
    if (vertices.empty()) {
        // Removes the cast just opened above, so an empty batch leaves no empty entry in the list.
        if (cast.count == 0)
            m_casts.pop_back();
        return;
    }
    // Must be taken before the new vertices are appended. A cast that holds 2 quads has 24 floats,
    // thus 8 vertices, and the batch's index 0 becomes 8.
    const auto base = static_cast<std::int32_t>(cast.vertices.size() / 3);
    for (std::int32_t index : indices)
        cast.indices.push_back(index + base);
    cast.count += static_cast<std::int32_t>(vertices.size() / 12);
    cast.vertices.insert(cast.vertices.end(), vertices.begin(), vertices.end());
    cast.uv.insert(cast.uv.end(), uv.begin(), uv.end());
    cast.colors.insert(cast.colors.end(), colors.begin(), colors.end());
    cast.strokeTexture = strokeTexture;
    cast.eraser = eraser;
}
