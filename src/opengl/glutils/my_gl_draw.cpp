/*
 * Draws rectangles, lines, point lists and meshes with the engine's shader programs. Apart from
 * `drawMesh`, which hands the matrix to the shader, positions are multiplied by `combinedMatrix`
 * and divided by w on the CPU, so GL receives finished coordinates. A draw selects its program,
 * points GL at arrays in client memory, sets uniforms and issues the call; `VertexArrays` then
 * disables those arrays. Client memory works only while no array or element buffer is bound.
 * Matrices, `g_color` and, except in `drawCloneStampRect`, the textures on their units must be set
 * up by the caller beforehand.
 */
#include "opengl/glutils/my_gl_draw.h"

#include "base/log.h"
#include "opengl/glutils/my_gl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Two triangles sharing the diagonal from corner 0 to corner 2. This holds only for corners listed
// in order around the quad, as the helpers below build them.
constexpr GLubyte kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
constexpr size_t kMaxRectsPerDraw = 16384;  // 16-bit indices address 65536 vertices

using QuadVertices = std::array<float, 12>;
using QuadTexCoords = std::array<int32_t, 8>;

bool gateOpen() { return getGLESVersion() == 2; }

float fx(int32_t v) { return MyGL::fixedToFloat(v); }

/// The four corners of a rectangle, transformed by C.
QuadVertices transformQuad(const Matrix4& c, float x, float y, float w, float h, float z)
{
    // The order runs around the rectangle and matches `quadTexCoords` entry by entry; changing one
    // without the other would twist the texture.
    const Point3 corners[4] = {{x, y, z}, {x + w, y, z}, {x + w, y + h, z}, {x, y + h, z}};
    QuadVertices out{};
    for (int i = 0; i < 4; ++i) {
        // The divide by w is done here and only x, y and z are kept. GL fills the missing fourth
        // component of a three-part attribute with 1.
        const Point3 p = matrixTransformPoint(corners[i], c);
        out[i * 3] = p.x;
        out[i * 3 + 1] = p.y;
        out[i * 3 + 2] = p.z;
    }
    return out;
}

/// The same for a 16.16 rectangle; sums are formed in integers first.
QuadVertices transformQuadx(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z)
{
    const Matrix4 c = MyGL::combinedMatrix();
    // Both edges are converted from exact integer positions and the size is taken from their
    // difference. For x 65536 and w 32768, left is 1.0, right 1.5 and the width passed on 0.5. A
    // rectangle that starts at x + w therefore converts the same integer for the shared edge.
    const float left = fx(x);
    const float bottom = fx(y);
    const float right = fx(x + w);
    const float top = fx(y + h);
    return transformQuad(c, left, bottom, right - left, top - bottom, fx(z));
}

// One pair for each corner, in the order of `transformQuad`: (x, y) gets (u0, v0), (x + w, y) gets
// (u1, v0), then (u1, v1) and (u0, v1).
QuadTexCoords quadTexCoords(int32_t u0, int32_t v0, int32_t u1, int32_t v1)
{
    return {u0, v0, u1, v0, u1, v1, u0, v1};
}

// Must come before uniforms are set, since `glUniform` calls act on the current program. The
// returned row of locations belongs to this program alone and must not be used with another.
const GLint* useProgram(GLProgramId program)
{
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(program)));
    return g_locators[program];
}

/// The vertex arrays a draw enables are disabled again when it ends, so no
/// array is left pointing into a helper's temporaries. Names a program does
/// not read (location −1) are skipped.
class VertexArrays {
public:
    VertexArrays() = default;
    // A copy would disable the same arrays a second time, possibly before the draw that needs
    // them.
    VertexArrays(const VertexArrays&) = delete;
    VertexArrays& operator=(const VertexArrays&) = delete;
    ~VertexArrays()
    {
        for (int i = 0; i < m_count; ++i)
            glDisableVertexAttribArray(static_cast<GLuint>(m_enabled[i]));
    }

    // GL stores just the pointer and reads the data at the draw call, so `data` must stay alive
    // and unchanged until then. Stride 0 means tightly packed elements.
    void set(GLint location, int size, GLenum type, const void* data)
    {
        if (location < 0)
            return;
        MYGL_CHECK(glVertexAttribPointer(static_cast<GLuint>(location), size, type, GL_FALSE, 0, data));
        MYGL_CHECK(glEnableVertexAttribArray(static_cast<GLuint>(location)));
        m_enabled[m_count++] = location;
    }

private:
    // Room for four locations, filled from the front without a bounds check. The draws here use at
    // most three: positions and two sets of texture coordinates.
    GLint m_enabled[4] = {};
    int m_count = 0;
};

void setPositions(VertexArrays& arrays, const GLint* locators, const float* v)
{
    arrays.set(locators[KVertexLoc], 3, GL_FLOAT, v);
}

void setTexCoords(VertexArrays& arrays, const GLint* locators, GLLocationId location, const int32_t* uvCoords)
{
    // GL itself converts the 16.16 integers to floats for the shader, so 32768 arrives as 0.5.
    arrays.set(locators[location], 2, MyGL::GL_TEXCOORD, uvCoords);
}

void setCurrentColor(const GLint* locators)
{
    // `g_color` is sent anew because a uniform keeps its value for each program separately. GL
    // silently ignores a location of −1, so a program without this uniform is fine.
    MYGL_CHECK(glUniform4f(locators[KColorLoc], g_color.x, g_color.y, g_color.z, g_color.w));
}

void drawQuad()
{
    // The index type must match the element type of `kQuadIndices`. The vertices come from
    // whichever arrays are enabled at this moment.
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, kQuadIndices));
}

/// The common textured quad: program, positions, coordinates; the caller
/// sets its uniforms in `uniforms` before the draw.
template <typename Uniforms>
void texturedQuad(const QuadVertices& v, const QuadTexCoords& uv, GLProgramId program, Uniforms&& uniforms)
{
    // The callback runs with the program current and before the draw, so it may set uniforms and
    // add arrays. Anything it passes to `arrays` must outlive the callback itself, because GL
    // reads it only in `drawQuad`. The arrays are disabled on return, while `v` and `uv` still
    // exist.
    const GLint* locators = useProgram(program);
    VertexArrays arrays;
    setPositions(arrays, locators, v.data());
    setTexCoords(arrays, locators, KTexCoordLoc, uv.data());
    uniforms(arrays, locators);
    drawQuad();
}

// Expects positions that are already transformed, three floats each, and applies no matrix.
void plainVertices(const float* v, int count, GLenum type)
{
    const GLint* locators = useProgram(KNoTextureProgram);
    VertexArrays arrays;
    setPositions(arrays, locators, v);
    setCurrentColor(locators);
    MYGL_CHECK(glDrawArrays(type, 0, count));
}

/// The pixels of the bound framebuffer under a quad, copied into a texture
/// of their own (unit 2), so that a shader can mix into them without
/// sampling the target it draws to.
struct TargetCopy {
    // Belongs to whoever receives the struct, who has to delete it; nothing here releases it
    // automatically.
    GLuint texture = 0;
    // Window pixels of the bound framebuffer: the lower-left corner and the size of the copied
    // area.
    int x = 0, y = 0, width = 0, height = 0;
};

// Takes the bounding box of the four transformed corners, maps it from −1..1 to window pixels
// through the current viewport and copies that area. A rotated quad therefore copies more than it
// covers. An area with no pixel inside the viewport gives no copy.
std::optional<TargetCopy> copyTargetUnder(const QuadVertices& corners)
{
    GLint viewport[4] = {};
    MYGL_CHECK(glGetIntegerv(GL_VIEWPORT, viewport));
    float minX = corners[0], maxX = corners[0], minY = corners[1], maxY = corners[1];
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i * 3]);
        maxX = std::max(maxX, corners[i * 3]);
        minY = std::min(minY, corners[i * 3 + 1]);
        maxY = std::max(maxY, corners[i * 3 + 1]);
    }
    // In a viewport starting at 0 and 800 wide, −0.5 maps to 0 + 0.5 × 0.5 × 800 = 200 and 0.5
    // maps to 600.
    const auto window = [](float ndc, int origin, int size) { return origin + (ndc + 1.0f) * 0.5f * size; };
    TargetCopy copy;
    // The low edges round down and the high edges round up, so pixels covered in part are
    // included: 200.4 to 599.2 becomes 200 to 600. The clamp then keeps the area within the
    // viewport.
    copy.x = std::max(static_cast<int>(std::floor(window(minX, viewport[0], viewport[2]))), viewport[0]);
    copy.y = std::max(static_cast<int>(std::floor(window(minY, viewport[1], viewport[3]))), viewport[1]);
    const int x1 = std::min(static_cast<int>(std::ceil(window(maxX, viewport[0], viewport[2]))),
                            viewport[0] + viewport[2]);
    const int y1 = std::min(static_cast<int>(std::ceil(window(maxY, viewport[1], viewport[3]))),
                            viewport[1] + viewport[3]);
    copy.width = x1 - copy.x;
    copy.height = y1 - copy.y;
    // Decided before a texture is generated, so an empty area leaves nothing to clean up.
    if (copy.width < 1 || copy.height < 1)
        return std::nullopt;
    MYGL_CHECK(glGenTextures(1, &copy.texture));
    // Unit 2 stays active on return, so the caller has to select its own unit before it binds
    // anything.
    MYGL_CHECK(glActiveTexture(GL_TEXTURE2));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, copy.texture));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    // OpenGL ES 2.0 samples a texture whose sides are not powers of two only with clamped edges
    // and without mipmaps, and this copy can have any size.
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    // Texel (0, 0) receives window pixel (`copy.x`, `copy.y`), so a reader has to subtract that
    // offset. Copying as `GL_RGBA` needs a framebuffer that has an alpha channel.
    MYGL_CHECK(glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, copy.x, copy.y, copy.width, copy.height, 0));
    return copy;
}

}  // namespace

namespace MyGL {

// Position and size are floats in model units, while the texture coordinates are 16.16.
void drawTexRect(int32_t u0, int32_t v0, int32_t u1, int32_t v1, GLProgramId program, float x, float y, float w,
                 float h, float z)
{
    if (!gateOpen())
        return;
    texturedQuad(transformQuad(combinedMatrix(), x, y, w, h, z), quadTexCoords(u0, v0, u1, v1), program,
                 [](VertexArrays&, const GLint* locators) {
                     // The sampler uniform takes the index of a texture unit, not a texture name
                     // or `GL_TEXTURE0`; the caller has bound the picture on unit 0.
                     setCurrentColor(locators);
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
                 });
}

// Each corner has its own coordinate pair, in the order (x, y), (x + w, y), (x + w, y + h), (x, y
// + h), so the picture can be turned or skewed within the rectangle.
void drawTexQuad(float x, float y, float w, float h, const float (&uv)[4][2])
{
    const QuadVertices v = transformQuad(combinedMatrix(), x, y, w, h, 0);
    const float coords[8] = {uv[0][0], uv[0][1], uv[1][0], uv[1][1], uv[2][0], uv[2][1], uv[3][0], uv[3][1]};
    const GLint* locators = useProgram(KSingleTextureProgram);
    VertexArrays arrays;
    setPositions(arrays, locators, v.data());
    // Set directly because these coordinates are floats; `setTexCoords` would have GL read them as
    // 16.16 integers.
    arrays.set(locators[KTexCoordLoc], 2, GL_FLOAT, coords);
    setCurrentColor(locators);
    MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
    drawQuad();
}

void drawTexRectx(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0, int32_t u1,
                  int32_t v1, GLProgramId program, int textureUnit)
{
    if (!gateOpen())
        return;
    texturedQuad(transformQuadx(x, y, w, h, z), quadTexCoords(u0, v0, u1, v1), program,
                 [textureUnit](VertexArrays&, const GLint* locators) {
                     setCurrentColor(locators);
                     // `textureUnit` is a plain index: 2 reads what is bound on `GL_TEXTURE2`.
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc], textureUnit));
                 });
}

// Sends the radius but not `g_color`, so a change of the current colour has no effect on this
// draw.
void drawTexRectWithRadius(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0,
                           int32_t u1, int32_t v1, GLProgramId program, float radius)
{
    texturedQuad(transformQuadx(x, y, w, h, z), quadTexCoords(u0, v0, u1, v1), program,
                 [radius](VertexArrays&, const GLint* locators) {
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
                     MYGL_CHECK(glUniform1f(locators[KParameter], radius));
                 });
}

void drawSliderRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0, int32_t u1,
                    int32_t v1, GLProgramId program, float p1, float p2, float p3, float alpha, float centreX,
                    float centreY, float diameter)
{
    if (!gateOpen())
        return;
    texturedQuad(transformQuadx(x, y, w, h, z), quadTexCoords(u0, v0, u1, v1), program, [&](VertexArrays& arrays, const GLint* locators) {
        // `alpha` travels twice, as the fourth component of both vectors, and `g_color` is not
        // used. The two textures are expected on units 0 and 1.
        MYGL_CHECK(glUniform4f(locators[KColorLoc], p1, p2, p3, alpha));
        MYGL_CHECK(glUniform4f(locators[KColor1Loc], centreX, centreY, diameter, alpha));
        MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
        MYGL_CHECK(glUniform1i(locators[KSamplerLoc2], 1));
    });
}

// The texture rectangle starts at (0, 0), so only its far corner is passed, and the depth is 0.
void drawTexMaskSliderRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t u1, int32_t v1, GLProgramId program,
                           float value, float alpha, float centreX, float centreY, float diameter, float shiftX,
                           float shiftY, float axisX, float axisY)
{
    if (!gateOpen())
        return;
    texturedQuad(transformQuadx(x, y, w, h, 0), quadTexCoords(0, 0, u1, v1), program, [&](VertexArrays&, const GLint* locators) {
        MYGL_CHECK(glUniform2f(locators[KEffParam0Loc], shiftX, shiftY));
        MYGL_CHECK(glUniform2f(locators[KEffParam1Loc], axisX, axisY));
        // Only the first and the last component carry data; the zeros fill up the four-part
        // uniform.
        MYGL_CHECK(glUniform4f(locators[KColorLoc], value, 0.0f, 0.0f, alpha));
        MYGL_CHECK(glUniform4f(locators[KColor1Loc], centreX, centreY, diameter, alpha));
        MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
        MYGL_CHECK(glUniform1i(locators[KSamplerLoc2], 1));
    });
}

void drawColorCircleRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0,
                         int32_t u1, int32_t v1, GLProgramId program, const float* colour, float centreX,
                         float centreY, float diameter)
{
    texturedQuad(transformQuadx(x, y, w, h, z), quadTexCoords(u0, v0, u1, v1), program, [&](VertexArrays& arrays, const GLint* locators) {
        setCurrentColor(locators);
        // `colour` points at four components on the 0..255 scale, so 51 becomes 0.2, whereas
        // `g_color` is already on the 0..1 scale and goes out unchanged.
        MYGL_CHECK(glUniform4f(locators[KColor1Loc], colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f,
                               colour[3] / 255.0f));
        MYGL_CHECK(glUniform1f(locators[KEffParam0Loc], diameter));
        MYGL_CHECK(glUniform2f(locators[KEffParam1Loc], centreX, centreY));
        MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
    });
}

void drawFillCircleRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0, int32_t u1,
                        int32_t v1)
{
    if (!gateOpen())
        return;
    // Blends by source alpha for this one draw. Blending is switched off afterwards whatever it
    // was before, and the blend function stays set, so a caller that was blending must enable it
    // again.
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    texturedQuad(transformQuadx(x, y, w, h, z), quadTexCoords(u0, v0, u1, v1), KGLMenuFillCircleProgram,
                 [](VertexArrays&, const GLint* locators) {
                     setCurrentColor(locators);
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
                 });
    MYGL_CHECK(glDisable(GL_BLEND));
}

void drawMenuCircleTexture(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0,
                           int32_t u1, int32_t v1, int angle, int alpha)
{
    if (!gateOpen())
        return;
    texturedQuad(transformQuadx(x, y, w, h, z), quadTexCoords(u0, v0, u1, v1), KGLMenuCircleTextureProgram,
                 [&](VertexArrays& arrays, const GLint* locators) {
                     // This program takes a single float at `KColorLoc`, the angle, where other
                     // draws send a four-part colour. The type of a `glUniform` call has to match
                     // the shader's declaration, so `setCurrentColor` must not be used here.
                     MYGL_CHECK(glUniform1f(locators[KColorLoc], static_cast<float>(angle)));
                     // An alpha of 255 is sent as 1.0.
                     MYGL_CHECK(glUniform1f(locators[KParameter], static_cast<float>(alpha / 255.0)));
                 });
}

void drawBorderTexture(float x, float y, float w, float h, int32_t u0, int32_t v0, int32_t u1, int32_t v1, float red,
                       float green, float blue, float alpha, float blackColorParameter, int textureUnit)
{
    if (!gateOpen())
        return;
    texturedQuad(transformQuad(MyGL::combinedMatrix(), x, y, w, h, 0), quadTexCoords(u0, v0, u1, v1), KBorderTexProgram,
                 [&](VertexArrays& arrays, const GLint* locators) {
                     setCurrentColor(locators);
                     // The colour arguments are on the 0..255 scale and go to the second colour
                     // uniform; the first still receives `g_color`.
                     MYGL_CHECK(glUniform4f(locators[KColor1Loc], red / 255.0f, green / 255.0f, blue / 255.0f,
                                            alpha / 255.0f));
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc], textureUnit));
                     MYGL_CHECK(glUniform1f(locators[KParameter], blackColorParameter));
                 });
}

// Reads two floats from each of `a1` to `a4` and from `activeTabs`. Four textures have to be bound
// on units 0 to 3.
void drawCircledTabBar(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t u0, int32_t v0, int32_t u1,
                       int32_t v1, float rotationAngle, float ratio, float switchCoefficient, const float* a1,
                       const float* a2, const float* a3, const float* a4, const float* activeTabs)
{
    texturedQuad(transformQuadx(x, y, w, h, z), quadTexCoords(u0, v0, u1, v1), KCircledTabBarProgram,
                 [&](VertexArrays& arrays, const GLint* locators) {
                     setCurrentColor(locators);
                     MYGL_CHECK(glUniform2f(locators[KEffParam0Loc], a1[0], a1[1]));
                     MYGL_CHECK(glUniform2f(locators[KEffParam1Loc], a2[0], a2[1]));
                     MYGL_CHECK(glUniform2f(locators[KEffParam2Loc], a3[0], a3[1]));
                     MYGL_CHECK(glUniform2f(locators[KEffParam3Loc], a4[0], a4[1]));
                     const float c = std::cos(rotationAngle);
                     const float s = std::sin(rotationAngle);
                     // Stored column by column, so the columns are (c, −s) and (s, c). Multiplied
                     // from the left, it takes (1, 0) to (c, −s), the same sense as
                     // `matrixRotationZ`: a quarter turn gives (0, −1). OpenGL ES 2.0 accepts only
                     // `GL_FALSE` for the transpose argument.
                     const float rotation[4] = {c, -s, s, c};
                     MYGL_CHECK(glUniformMatrix2fv(locators[KEffParam4Loc], 1, GL_FALSE, rotation));
                     MYGL_CHECK(glUniform1f(locators[KEffParam5Loc], rotationAngle));
                     MYGL_CHECK(glUniform1f(locators[KEffParam6Loc], ratio));
                     MYGL_CHECK(glUniform1f(locators[KEffParam7Loc], switchCoefficient));
                     MYGL_CHECK(glUniform2f(locators[KEffParam8Loc], activeTabs[0], activeTabs[1]));
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc1], 1));
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc2], 2));
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc3], 3));
                 });
}

void drawRectf(float x, float y, float w, float h, float z)
{
    if (!gateOpen())
        return;
    // Declared before `arrays`, so the corners are still there both when GL reads them and when
    // the array is disabled.
    const QuadVertices v = transformQuad(combinedMatrix(), x, y, w, h, z);
    const GLint* locators = useProgram(KNoTextureProgram);
    VertexArrays arrays;
    setPositions(arrays, locators, v.data());
    setCurrentColor(locators);
    drawQuad();
}

// The 16.16 counterpart of `drawRectf`: same program and colour, with corners built by
// `transformQuadx`.
void drawRectx(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z)
{
    if (!gateOpen())
        return;
    const QuadVertices v = transformQuadx(x, y, w, h, z);
    const GLint* locators = useProgram(KNoTextureProgram);
    VertexArrays arrays;
    setPositions(arrays, locators, v.data());
    setCurrentColor(locators);
    drawQuad();
}

void drawDoubleTexRect(int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t secondU0, int32_t secondV0,
                       int32_t secondU1, int32_t secondV1, float x, float y, float w, float h, float z,
                       GLProgramId program)
{
    if (!gateOpen())
        return;
    // Kept outside the callback on purpose. The callback has already returned when `drawQuad`
    // reads the arrays, so coordinates local to it would be gone by then.
    const QuadTexCoords second = quadTexCoords(secondU0, secondV0, secondU1, secondV1);
    texturedQuad(transformQuad(combinedMatrix(), x, y, w, h, z), quadTexCoords(u0, v0, u1, v1), program,
                 [&](VertexArrays& arrays, const GLint* l) {
                     setTexCoords(arrays, l, KTexCoordLoc2, second.data());
                     setCurrentColor(l);
                     MYGL_CHECK(glUniform1i(l[KSamplerLoc], 0));
                     MYGL_CHECK(glUniform1i(l[KSamplerLoc2], 1));
                 });
}

// Draws the second texture's stamp through the first texture in one of several modes. The pattern
// and normal modes give the shader a copy of the pixels underneath to mix with; other modes draw
// without one. The function binds its own textures, and at the end units 0 and 1 have no 2-D
// texture bound, unit 0 is active, all colour channels are writable and blending is off, whatever
// was set before.
void drawCloneStampRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, GLuint firstTexture,
                        int32_t firstU0, int32_t firstV0, int32_t firstU1, int32_t firstV1, GLuint secondTexture,
                        int32_t secondU0, int32_t secondV0, int32_t secondU1, int32_t secondV1, int mode)
{
    if (!gateOpen())
        return;
    const QuadVertices corners = transformQuadx(x, y, w, h, z);
    const bool blended = mode == KClonePattern || mode == KCloneNormal;
    // The copy has to be taken before the draw changes those pixels, and from the same corners, so
    // that it covers the area to be drawn.
    const std::optional<TargetCopy> target = blended ? copyTargetUnder(corners) : std::nullopt;
    // The quad lies outside the viewport. Leaving here is early enough that no texture, mask or
    // blend state has been touched.
    if (blended && !target)
        return;
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, firstTexture));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    // The picture is copied whole pixel onto whole pixel: filtering would
    // mix in a fraction of a neighbour, a trace that the eraser leaves behind.
    MYGL_CHECK(glActiveTexture(GL_TEXTURE1));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, secondTexture));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    // Only the pattern mode tiles its texture. Plain OpenGL ES 2.0 can repeat a texture only when
    // both sides are powers of two, so a pattern has to have such a size.
    const GLint wrap = mode == KClonePattern ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap));
    // Fixed blending must stay off: in the blended modes the shader has the target's pixels and
    // does the mixing, so GL would mix a second time.
    MYGL_CHECK(glDisable(GL_BLEND));
    // Blended modes leave the target's alpha as it is and write only red, green and blue.
    if (blended)
        MYGL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE));
    else
        MYGL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    // Outside the callback for the same reason as in `drawDoubleTexRect`: GL reads it after the
    // callback has returned.
    const QuadTexCoords second = quadTexCoords(secondU0, secondV0, secondU1, secondV1);
    texturedQuad(corners, quadTexCoords(firstU0, firstV0, firstU1, firstV1), KDoubleTextureProgram,
                 [&](VertexArrays& arrays, const GLint* locators) {
                     setTexCoords(arrays, locators, KTexCoordLoc2, second.data());
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
                     MYGL_CHECK(glUniform1i(locators[KSamplerLoc2], 1));
                     // Only the layer mode switches this on. Both this flag and the next uniform
                     // are set on every stamp, as the program remembers the values of the last
                     // draw.
                     MYGL_CHECK(glUniform1i(locators[KAlphaTestLoc], mode == KCloneLayer ? 1 : 0));
                     MYGL_CHECK(glUniform1f(locators[KParameter], blended ? 1.0f : 0.0f));
                     if (target) {
                         MYGL_CHECK(glUniform1i(locators[KSamplerLoc3], 2));
                         // Origin and reciprocal size are what turns a window position into a
                         // coordinate of the copy. With x 200 and width 400, the pixel centre
                         // 300.5 gives (300.5 − 200) / 400 = 0.25125.
                         MYGL_CHECK(glUniform2f(locators[KEffParam0Loc], static_cast<float>(target->x),
                                                static_cast<float>(target->y)));
                         MYGL_CHECK(glUniform2f(locators[KEffParam1Loc], 1.0f / static_cast<float>(target->width),
                                                1.0f / static_cast<float>(target->height)));
                     }
                 });
    // The program is shared with the plain two-texture draws.
    MYGL_CHECK(glUniform1i(g_locators[KDoubleTextureProgram][KAlphaTestLoc], 0));
    // Uniform values stay with the program between draws, so a stamp's settings would leak into
    // the next user. The program is still current here, which lets them be reset without selecting
    // it again.
    MYGL_CHECK(glUniform1f(g_locators[KDoubleTextureProgram][KParameter], 0.0f));
    // Unit 1 is still active, so this acts on the second texture. Wrapping belongs to the texture,
    // not to the draw, and a pattern would otherwise go on repeating wherever it is used next.
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    if (target) {
        // The copy from `copyTargetUnder` ends its life here, after the draw that sampled it.
        MYGL_CHECK(glActiveTexture(GL_TEXTURE2));
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
        MYGL_CHECK(glDeleteTextures(1, &target->texture));
    }
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    // The mask is global to the context; left without alpha, it would also hold back alpha in
    // later draws and clears.
    MYGL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    MYGL_CHECK(glDisable(GL_BLEND));
}

// `rects` is a flat list of x, y, w, h in 16.16, and all rectangles share one depth and the
// current colour. A length that is not a multiple of four is fatal. The matrix is read once, so it
// applies to all batches.
void drawMultiRect(std::span<const int32_t> rects, int32_t z)
{
    if (rects.size() % 4 != 0)
        base::fatal("Bad MultiRect array!");
    const Matrix4 c = combinedMatrix();
    const float depth = fx(z);
    const size_t total = rects.size() / 4;
    size_t done = 0;
    do {
        // 20,000 rectangles go out as one draw of 16,384 and one of 3,616. An empty list still
        // makes one pass, with a count of 0.
        const size_t count = std::min(total - done, kMaxRectsPerDraw);
        std::vector<float> vertices(count * 12);
        std::vector<uint16_t> indices(count * 6);
        for (size_t k = 0; k < count; ++k) {
            const int32_t* r = &rects[(done + k) * 4];
            const float left = fx(r[0]);
            const float bottom = fx(r[1]);
            // As in `transformQuadx`, the far edges are added up as integers before they are
            // converted.
            const QuadVertices v = transformQuad(c, left, bottom, fx(r[0] + r[2]) - left, fx(r[1] + r[3]) - bottom, depth);
            std::copy(v.begin(), v.end(), vertices.begin() + static_cast<ptrdiff_t>(k * 12));
            // Counts from the start of the batch, not of the list. The largest `k`, 16383, gives
            // 65532, and its last corner 65535 is the highest value that 16 bits hold.
            const auto base = static_cast<uint16_t>(k * 4);
            const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                      uint16_t(base + 3)};
            std::copy(std::begin(quad), std::end(quad), indices.begin() + static_cast<ptrdiff_t>(k * 6));
        }
        const GLint* locators = useProgram(KNoTextureProgram);
        // Declared after `vertices`, so it is destroyed first: the array is disabled before its
        // memory is freed at the end of each pass.
        VertexArrays arrays;
        setPositions(arrays, locators, vertices.data());
        setCurrentColor(locators);
        MYGL_CHECK(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                                  indices.data()));
        done += count;
    } while (done < total);
}

// Turns the line into a quad by moving both end points half the width to either side. The ends are
// cut square at the end points, without caps. All arguments are 16.16.
void drawThickLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t z, int32_t width)
{
    if (!gateOpen())
        return;
    const int32_t dx = x1 - x0;
    const int32_t dy = y1 - y0;
    // Computed in double, as the squares of 16.16 differences go far beyond 32 bits.
    const auto len = static_cast<float>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
    // A line without length has no direction, and the divisions below would be by zero; nothing is
    // drawn.
    if (len == 0.0f)
        return;
    // (dy, −dx) / len is the unit vector across the line, scaled here to half the width. For a
    // line from (0, 0) to (10, 0) of width 2.0 (131072), `hx` is 0 and `hy` is −65536, that is
    // −1.0.
    const auto hx = static_cast<int32_t>(static_cast<float>(width) * (static_cast<float>(dy) / len) * 0.5f);
    const auto hy = static_cast<int32_t>(static_cast<float>(width) * (static_cast<float>(-dx) / len) * 0.5f);
    const Matrix4 c = combinedMatrix();
    // Listed around the quad, as `kQuadIndices` needs: the example gives (0, −1), (0, 1), (10, 1),
    // (10, −1).
    const int32_t corners[4][2] = {{x0 + hx, y0 + hy}, {x0 - hx, y0 - hy}, {x1 - hx, y1 - hy}, {x1 + hx, y1 + hy}};
    QuadVertices v{};
    for (int i = 0; i < 4; ++i) {
        const Point3 p = matrixTransformPoint({fx(corners[i][0]), fx(corners[i][1]), fx(z)}, c);
        v[i * 3] = p.x;
        v[i * 3 + 1] = p.y;
        v[i * 3 + 2] = p.z;
    }
    const GLint* locators = useProgram(KNoTextureProgram);
    VertexArrays arrays;
    setPositions(arrays, locators, v.data());
    setCurrentColor(locators);
    drawQuad();
}

// Takes `count` vertices of three floats in model coordinates and transforms them into a buffer of
// its own, so the caller's data stays as it is. `type` is the GL primitive, and `count` counts
// vertices, not primitives.
void drawArrays(const float* vertices, int count, GLenum type)
{
    if (!gateOpen())
        return;
    const Matrix4 c = combinedMatrix();
    std::vector<float> v(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        const Point3 p = matrixTransformPoint({vertices[i * 3], vertices[i * 3 + 1], vertices[i * 3 + 2]}, c);
        v[i * 3] = p.x;
        v[i * 3 + 1] = p.y;
        v[i * 3 + 2] = p.z;
    }
    plainVertices(v.data(), count, type);
}

void drawLineStrip(const int32_t* points, int count, int32_t z)
{
    if (!gateOpen())
        return;
    // Widens the x, y pairs to three floats with a common depth. The matrix is left to
    // `drawArrays`; applying it here as well would transform the points twice.
    std::vector<float> v(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        v[i * 3] = fx(points[i * 2]);
        v[i * 3 + 1] = fx(points[i * 2 + 1]);
        v[i * 3 + 2] = fx(z);
    }
    drawArrays(v.data(), count, GL_LINE_STRIP);
}

// `count` is the number of points. GL joins them in pairs, so 4 points make 2 separate lines and
// an odd last point is ignored.
void drawLines(const float* points, int count, int z)
{
    if (!gateOpen())
        return;
    std::vector<float> v(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        v[i * 3] = points[i * 2];
        v[i * 3 + 1] = points[i * 2 + 1];
        // Here `z` is a plain integer in model units, unlike the 16.16 depth of `drawLineStrip`: 1
        // means 1.0.
        v[i * 3 + 2] = static_cast<float>(z);
    }
    drawArrays(v.data(), count, GL_LINES);
}

// Sends the positions untransformed and leaves the matrix to the shader. Each vertex has three
// floats in `coordinates` and two in `textureCoordinates`, and every index must name a vertex
// present in both. The spans are read during the call only.
void drawMesh(std::span<const float> coordinates, std::span<const uint16_t> indices,
              std::span<const float> textureCoordinates, GLProgramId program)
{
    if (!gateOpen())
        return;
    Matrix4 transposed = combinedMatrix();
    // OpenGL ES 2.0 cannot transpose on upload, so it is done on this local copy. The shader's
    // columns are then the rows of the combined matrix, so the vertex has to stand on the left of
    // the product there.
    matrixTranspose(transposed);
    const GLint* locators = useProgram(program);
    VertexArrays arrays;
    arrays.set(locators[KVertexLoc], 3, GL_FLOAT, coordinates.data());
    arrays.set(locators[KTexCoordLoc], 2, GL_FLOAT, textureCoordinates.data());
    MYGL_CHECK(glUniformMatrix4fv(locators[KVertexTransformLoc], 1, GL_FALSE, transposed.matr));
    setCurrentColor(locators);
    MYGL_CHECK(glUniform1i(locators[KSamplerLoc], 0));
    // The count is the number of indices, three to a triangle.
    MYGL_CHECK(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data()));
}

}  // namespace MyGL
