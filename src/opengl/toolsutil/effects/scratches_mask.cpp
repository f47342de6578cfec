/*
 * Scatters scratch quads over a picture and blends them onto the current target. setStrength marks
 * the mesh as out of date, and the next draw has generate rebuild it: a sequence seeded from the
 * strength picks cell, size, place and angle, and addScratch turns each pick into a quad. The mesh
 * is kept between draws. An atlas from setTexture and a picture size must be set before the first
 * scratches can appear.
 */
#include "opengl/toolsutil/effects/scratches_mask.h"

#include "base/log.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/matrix4.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"

#include <algorithm>
#include <cstdint>
#include <numbers>

namespace {

constexpr int kMaxScratches = 100;
// The first scratches are short and curled (cells 8 to 31); long straight
// ones (cells 0 to 7) join only past this count.
constexpr int kShortScratches = 40;
constexpr float kPicturePerScale = 300.0f;

/// The C library's rand() of the original scatter is replaced by a small
/// generator of our own: the scratches must be the same on every platform
/// and thread, and must not disturb other users of rand().
class ScratchRandom {
public:
    // A state of 0 would stay 0 through every shift and xor; the added constant keeps seed 0,
    // which strength 0 gives, away from it.
    explicit ScratchRandom(uint32_t seed) : m_state(seed * 2654435761u + 0x9e3779b9u) {}
    int next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        // Dropping the top bit keeps the result from being negative, so the remainders taken of it
        // are valid offsets.
        return static_cast<int>(m_state & 0x7fffffff);
    }

private:
    uint32_t m_state;
};

}  // namespace

bool ScratchesMask::cellRect(int n, std::array<float, 4>& r)
{
    if (n >= 0 && n < 8) {
        r = {n / 8.0f, 0.0f, (n + 1) / 8.0f, 0.5f};
        return true;
    }
    if (n >= 8 && n < 16) {
        const int m = n - 8;
        r = {(m % 4) / 8.0f, 0.5f + (m / 4) / 4.0f, (m % 4 + 1) / 8.0f, 0.5f + (m / 4 + 1) / 4.0f};
        return true;
    }
    if (n >= 16 && n < 32) {
        const int m = n - 16;
        r = {0.5f + (m % 4) / 8.0f, 0.5f + (m / 4) / 8.0f, 0.5f + (m % 4 + 1) / 8.0f, 0.5f + (m / 4 + 1) / 8.0f};
        return true;
    }
    return false;
}

void ScratchesMask::setStrength(float strength)
{
    if (strength == m_strength)
        return;
    m_strength = strength;
    m_out_of_date = true;
}

// Does not mark the scratches for remaking, so drawOver can pass the size for each tile and the
// scatter stays put.
void ScratchesMask::setImageSize(int width, int height)
{
    m_image_width = width;
    m_image_height = height;
}

void ScratchesMask::setTexture(GLuint texture, int width, int height)
{
    m_texture = texture;
    m_atlas_width = width;
    m_atlas_height = height;
}

void ScratchesMask::generate()
{
    // The remainders below divide by these sizes, so zero cannot go on. The out-of-date mark stays
    // set and the next draw tries again.
    if (m_image_width <= 0 || m_image_height <= 0) {
        BRELVO_ERROR("Failed imsplit size w = %d, h = %d", m_image_width, m_image_height);
        return;
    }
    // Strength 0.5 gives 50 scratches: 40 from cells 8 to 31, then 10 from all 32.
    const int count = std::clamp(static_cast<int>(m_strength * 100.0f), 0, kMaxScratches);
    ScratchRandom random(static_cast<uint32_t>(static_cast<int>(m_strength * 100.0f)));
    m_vertices.clear();
    m_indices.clear();
    m_tex_coords.clear();
    const float r = static_cast<float>(std::max(m_image_width, m_image_height)) / kPicturePerScale;
    for (int i = 0; i < count; ++i) {
        // The order and number of next() calls fix the scatter: one call more or fewer changes
        // every scratch after it.
        const int cell = i < kShortScratches ? random.next() % 24 + 8 : random.next() % 32;
        const int g = random.next() % 100 + 1;
        int h = g;
        if (cell < 8)
            h = g * (random.next() % 5 + 1);
        const float x = static_cast<float>(random.next() % m_image_width);
        const float y = static_cast<float>(random.next() % m_image_height);
        const float angle = static_cast<float>(random.next() % 360) * 2.0f * std::numbers::pi_v<float> / 360.0f;
        // The sizes multiply atlas units: with g = 80 on a picture 3000 long, r is 10 and a cell
        // 1/8 wide comes out 800 / 8 = 100 pixels wide.
        addScratch(cell, x, y, angle, static_cast<float>(g) * r, static_cast<float>(h) * r);
    }
    m_out_of_date = false;
}

void ScratchesMask::addScratch(int cell, float x, float y, float angle, float sx, float sy)
{
    std::array<float, 4> rect{};
    if (!cellRect(cell, rect))
        return;
    // Taken before the corners are added, so it is the index of the first one. 100 quads make 400
    // vertices, well within uint16_t.
    const auto n = static_cast<uint16_t>(m_vertices.size() / 3);
    for (const int k : {0, 1, 2, 0, 2, 3})
        m_indices.push_back(static_cast<uint16_t>(n + k));
    const auto [uA, vA, uB, vB] = rect;
    // The cell's centre goes to the origin first, so that scaling and turning happen about it, and
    // then to (x, y).
    const Matrix4 m = matrixMultiply(
        matrixMultiply(matrixMultiply(matrixTranslation(-(uA + uB) / 2.0f, -(vA + vB) / 2.0f, 0.0f),
                                      matrixScale(sx, sy, 0.0f)),
                       matrixRotationZ(angle)),
        matrixTranslation(x, y, 0.0f));
    const float corners[4][2] = {{uA, vA}, {uB, vA}, {uB, vB}, {uA, vB}};
    for (const auto& c : corners) {
        const Point3 p = matrixTransformPoint({c[0], c[1], 0.0f}, m);
        m_vertices.insert(m_vertices.end(), {p.x, p.y, p.z});
        m_tex_coords.insert(m_tex_coords.end(), {c[0], c[1]});
    }
}

void ScratchesMask::drawOver(int width, int height, float opacity)
{
    setImageSize(width, height);
    setOpacity(opacity);
    draw();
}

void ScratchesMask::draw()
{
    if (m_texture == 0) {
        BRELVO_ERROR("Scratch tex is empty");
        return;
    }
    if (m_out_of_date)
        generate();
    if (m_indices.empty())
        return;
    const GLboolean blending = glIsEnabled(GL_BLEND);
    // With alpha writes off, blending leaves the target's own alpha as it was.
    MYGL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE));
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MyGL::bindClampedTexture(GL_TEXTURE0, m_texture, GL_LINEAR);
    // Replaces the filter just set. The atlas needs its mipmaps for this, as OpenGL ES samples a
    // texture with missing levels as black.
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR));
    MyGL::color4ub(255, 250, 230, static_cast<int>(std::clamp(m_opacity, 0.0f, 1.0f) * 255.0f));
    MyGL::drawMesh(m_vertices, m_indices, m_tex_coords, KScratchesProgram);
    MyGL::color4ub(255, 255, 255, 255);
    if (!blending)
        MYGL_CHECK(glDisable(GL_BLEND));
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    MYGL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
}
