/*
 * Checks how brush strokes turn into textured quads and how those quads reach a layer texture. The
 * first two tests need no picture: they call the point sampling and the grouping of quads into
 * casts directly. The drawing tests share a fixture that loads a picture, takes the GL lock and
 * makes a stroke texture and a clear layer, in that order. They draw segments into the layer, read
 * its pixels back and compare them with what the kept casts draw on another clear layer.
 */
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/tools/brushes/brushes_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace editortest {
namespace {

TEST(BrushSampling, SamplesFollowTheSegmentAndEndOnItsLastPoints)
{
    struct Case {
        BrushSegment segment;
        float halfWidth;
        size_t points;
    };
    const Case cases[] = {
        // Shorter than a quarter of the half width: one quad on P1.
        {{{0, 10, 11, 12}, {0, 0, 0, 0}}, 8, 3},
        // 20 pixels at one stamp per pixel: 20 quads, 21 points.
        {{{-10, 10, 30, 50}, {5, 5, 5, 5}}, 4, 21},
        // A half width of 0 counts as 1.
        {{{-10, 10, 30, 50}, {5, 5, 5, 5}}, 0, 81},
    };
    for (const Case& c : cases) {
        int quads = 0;
        const auto points = BrushesRenderer::samplePoints(c.segment, c.halfWidth, &quads);
        ASSERT_EQ(points.size(), c.points);
        // The short case has P1, P2 and P3 but one quad; otherwise there is one point more than
        // quads. At half width 0, counted as 1, stamps lie a quarter pixel apart: 20 / 0.25 = 80
        // quads and 81 points.
        EXPECT_EQ(quads, c.points == 3 ? 1 : static_cast<int>(c.points) - 1);
        EXPECT_EQ(points.front(), std::make_pair(c.segment.x[1], c.segment.y[1]));
        EXPECT_EQ(points[points.size() - 2], std::make_pair(c.segment.x[2], c.segment.y[2]));
        EXPECT_EQ(points.back(), std::make_pair(c.segment.x[3], c.segment.y[3]));
    }
    // Interior samples at t = i / (n − 1) along a straight segment.
    // Evenly spaced control points: a straight, evenly timed segment.
    const auto points = BrushesRenderer::samplePoints({{-10, 10, 30, 50}, {5, 5, 5, 5}}, 4);
    // The 20 stamps run from i = 0 to 19, hence the division by 19, and positions are cut to whole
    // pixels: 11.05 becomes 11 here and 28.9 becomes 28 below. P3 follows as point 20.
    EXPECT_EQ(points[1].first, std::trunc(10 + 20.0f / 19));
    EXPECT_EQ(points[18].first, std::trunc(10 + 20.0f * 18 / 19));
    EXPECT_EQ(points[1].second, 5);
}

TEST(BrushCasts, ATextureOrProgramChangeStartsANewCast)
{
    BrushesRenderer renderer;
    const float vertices[12] = {};
    const std::int32_t indices[6] = {0, 1, 2, 0, 2, 3};
    const float uv[8] = {};
    const float colors[16] = {};
    renderer.addQuads(1, vertices, indices, uv, colors, 7, false);
    renderer.addQuads(1, vertices, indices, uv, colors, 7, false);
    ASSERT_EQ(renderer.casts().size(), 1u);
    EXPECT_EQ(renderer.casts()[0].count, 2);
    // Entry 6 is the first index of the second quad. It came in as 0 and is moved by the four
    // vertices already in the cast.
    EXPECT_EQ(renderer.casts()[0].indices[6], 4);  // the second quad's own vertices
    // A value other than 0 makes the reset by the next new cast visible.
    renderer.last_offset = 2;
    renderer.addQuads(1, vertices, indices, uv, colors, 7, true);
    EXPECT_EQ(renderer.casts().size(), 2u);
    EXPECT_EQ(renderer.last_offset, 0);
    // The eraser flag stays the same here, so the new texture alone must open the third cast.
    renderer.addQuads(1, vertices, indices, uv, colors, 8, true);
    EXPECT_EQ(renderer.casts().size(), 3u);
    // An empty batch of another kind leaves no empty cast behind.
    renderer.appendToLastCast({}, {}, {}, {}, 9, false);
    EXPECT_EQ(renderer.casts().size(), 3u);
    // Copies are whole.
    const BrushesRenderer copy = renderer;
    EXPECT_EQ(copy, renderer);
}

/// A 256 × 256 brush layer over a 256 × 256 picture and a round stroke texture.
class BrushDrawing : public EditorTest {
protected:
    static constexpr int kSide = 256;
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it uses the editor.
        if (IsSkipped())
            return;
        m_split = loadPicture(noise(kSide, kSide, 5), kSide, kSide);
        m_gl.emplace();
        m_screen = std::make_unique<gltest::OffscreenTarget>(kSide, kSide);
        m_screen->bind();
        m_editor->draw();
        m_screen->bind();
        std::vector<std::uint8_t> disc(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The centre lies between pixels 31 and 32, hence 31.5. The distance is scaled so
                // that 1 is the rim of the disc.
                const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
                std::uint8_t* p = &disc[(y * 64 + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // Alpha is full up to half the radius and then falls evenly to 0 at the rim: d =
                // 0.75 gives 127. The cap at 255 keeps the conversion to a byte in range.
                p[3] = static_cast<std::uint8_t>(std::clamp(1.0f - d, 0.0f, 1.0f) * 2 * 255 > 255
                                                     ? 255
                                                     : std::clamp(1.0f - d, 0.0f, 1.0f) * 2 * 255);
            }
        m_stroke = m_editor->createSquareTexture(64, disc.data());
        m_layer = newLayer();
    }
    void TearDown() override
    {
        // After a skipped SetUp there may be no editor to release textures with.
        if (m_editor) {
            m_editor->releaseTexture(m_stroke);
            m_editor->releaseTexture(m_layer);
        }
        // The target goes before the lock, so that its GL objects are freed while the lock is
        // still held.
        m_screen.reset();
        m_gl.reset();
        EditorTest::TearDown();
    }
    // The caller owns the returned texture and has to release it.
    GLuint newLayer()
    {
        const std::vector<std::uint8_t> clear(kSide * kSide * 4, 0);
        return m_editor->createSquareTexture(kSide, clear.data());
    }
    std::vector<std::uint8_t> read(GLuint texture)
    {
        // glReadPixels reads the bound framebuffer, so the texture is made the render target first
        // and the former framebuffer is put back afterwards.
        m_editor->bindSquareRenderTarget(texture, kSide);
        std::vector<std::uint8_t> out(kSide * kSide * 4);
        glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        m_editor->restoreFramebuffer();
        return out;
    }
    /// The layer over white, as a picture to look at.
    void show(GLuint texture, const char* name)
    {
        m_screen->bind(0xffffffff);
        MyGL::loadIdentity(MyGL::KProjection);
        // The bounds are 16.16 fixed point. Bottom is kSide and top is 0, so y grows downwards.
        MyGL::orthox(0, kSide << 16, kSide << 16, 0, -200 << 16, 200 << 16);
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::bindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glEnable(GL_BLEND);
        // The layer's colours are already multiplied by alpha; a source factor of GL_SRC_ALPHA
        // would darken soft edges by applying it twice.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        MyGL::color4ub(255, 255, 255, 255);
        MyGL::drawTexRect(0, 0, MyGL::kFixedOne, MyGL::kFixedOne, KSingleTextureProgram, 0, 0, kSide, kSide, 0);
        glDisable(GL_BLEND);
        m_screen->savePng(gltest::pictureDir() / name);
    }
    // The pointer leads into the given vector and is valid only as long as that vector's storage.
    static const std::uint8_t* at(const std::vector<std::uint8_t>& rgba, int x, int y)
    {
        return &rgba[(static_cast<size_t>(y) * kSide + x) * 4];
    }

    ImageSplit* m_split = nullptr;
    std::optional<GLLock::Scope> m_gl;
    std::unique_ptr<gltest::OffscreenTarget> m_screen;
    GLuint m_stroke = 0;
    GLuint m_layer = 0;
};

TEST_F(BrushDrawing, StrokesPaintAndErasersTakeAwayAndARedrawGivesTheSame)
{
    BrushesRenderer renderer;
    // A segment is drawn from its second point to its third. The second entry repeats the last
    // three points of the first, so the curve runs on through (90, 120).
    const BrushSegment wave[] = {
        {{20, 30, 90, 160}, {60, 60, 120, 60}},
        {{30, 90, 160, 230}, {60, 120, 60, 120}},
    };
    for (const BrushSegment& s : wave)
        renderer.drawSegmentToLayer(m_layer, *m_split, s, 10, m_stroke, kSide, kSide, 0.9f, 0.2f, 0.1f, 1.0f);
    // The drawn part is the vertical line x = 128 from top to bottom, which crosses the wave near
    // y = 90.
    const BrushSegment cut = {{60, 128, 128, 128}, {0, 0, 256, 300}};
    renderer.drawEraserSegmentToLayer(m_layer, *m_split, cut, 14, m_stroke, kSide, kSide, 0, 0, 0, 1);
    const auto painted = read(m_layer);
    show(m_layer, "brush_layer.png");

    // On the stroke: the colour, premultiplied; beside it: nothing.
    const std::uint8_t* on = at(painted, 60, 90);
    EXPECT_GT(on[3], 200);
    // At full alpha the colour is about 230 red and 51 green, well over the 100 asked for.
    EXPECT_GT(on[0], on[1] + 100);
    EXPECT_EQ(at(painted, 40, 200)[3], 0);
    // Where the eraser passed the layer is clear again.
    EXPECT_LT(at(painted, 128, 90)[3], 10);
    // Both wave segments share one texture and kind and join in one cast; the eraser opens the
    // second.
    ASSERT_EQ(renderer.casts().size(), 2u);

    // The kept quads draw the same layer again from nothing.
    GLuint again = newLayer();
    // The casts must be drawn in the order they were made, or the eraser would pass before there
    // is paint to remove.
    renderer.redrawAll(*m_split, again, kSide, kSide);
    EXPECT_EQ(read(again), painted);
    // With the newest stroke's start at the end of its cast nothing is drawn.
    renderer.last_offset = renderer.casts().back().count;
    GLuint empty = newLayer();
    renderer.drawLastCast(*m_split, empty, kSide, kSide);
    EXPECT_EQ(read(empty), std::vector<std::uint8_t>(kSide * kSide * 4, 0));
    m_editor->releaseTexture(again);
    m_editor->releaseTexture(empty);
}

// All four points coincide and the half width is 0, so a division by the segment's length or by
// the width would give values that aren't finite. One stamp must still come out, as for a very
// short segment.
TEST_F(BrushDrawing, ASegmentOfOnePointStampsOnceWithoutNaN)
{
    BrushesRenderer renderer;
    renderer.drawSegmentToLayer(m_layer, *m_split, {{50, 50, 50, 50}, {50, 50, 50, 50}}, 0, m_stroke, kSide, kSide, 1,
                                1, 1, 1);
    ASSERT_EQ(renderer.casts().size(), 1u);
    ASSERT_EQ(renderer.casts()[0].count, 1);
    for (float v : renderer.casts()[0].vertices)
        EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace editortest
