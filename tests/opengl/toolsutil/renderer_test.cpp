/*
 * Runs the tiled, single-texture and scissor drawing code on small textures made in code, and
 * checks both what reaches the drawer and what reaches the pixels. A typical test moves a drawer
 * into a renderer, sets a region and calls render(), which calls back into the drawer with
 * vertices and fixed-point texture coordinates. Results come from the recorded calls, an offscreen
 * target or program uniforms. The raw recorder pointer kept after the move is good only while its
 * renderer lives. Matrices, blending and program tables are shared state, so setup, drawing and
 * read-back must keep their order.
 */
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/support/gl_fixture.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using gltest::OffscreenTarget;

// Texture coordinates reach the drawer as integers in which this value means 1.0, so half a
// texture is kOne / 2.
constexpr int32_t kOne = MyGL::kFixedOne;

/// Draws what it is handed with the single-texture program and records it.
class RecordingDrawer : public Drawer {
public:
    struct Call {
        std::vector<float> vertices;
        std::vector<int32_t> coords;
        TileIndex tile;
    };

    // A vertex is three floats, while coordCount counts single integers and not pairs: a quad has
    // vertexCount 4 and coordCount 8.
    void draw(const float* vertices, int vertexCount, const int32_t* texCoords, int coordCount,
              const uint8_t* indices, int indexCount, TileIndex tile) override
    {
        // Copied and not kept as pointers, so the checks can read them after render() has
        // returned.
        calls.push_back({std::vector<float>(vertices, vertices + vertexCount * 3),
                         std::vector<int32_t>(texCoords, texCoords + coordCount), tile});
        hooks += "d";
        // The call and its "d" are already recorded here, so a test with drawPixels off still sees
        // geometry and order without drawing into a target.
        if (!drawPixels)
            return;
        GLint filter = 0;
        // Asks the texture bound at this moment, so it reports what the renderer bound and set
        // before it called draw.
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        filters.push_back(filter);
        // Must come before glUniform4f, which writes to the current program.
        glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram));
        const GLint* locators = g_locators[KSingleTextureProgram];
        glUniform4f(locators[KColorLoc], 1, 1, 1, 1);
        drawTileElements(locators, vertices, texCoords, indices, indexCount);
    }
    void begin() override { hooks += "b"; }
    void end() override { hooks += "e"; }
    void beforeDraw() override { hooks += "<"; }
    void afterDraw() override { hooks += ">"; }

    bool drawPixels = true;
    std::vector<Call> calls;
    std::vector<GLint> filters;
    std::string hooks;
};

/// Tiles cut from a picture given as a colour function, as the tiled image
/// holds them: neighbours share one pixel.
class TestTiles : public TiledTextures {
public:
    TestTiles(int side, int across, int down, const std::function<uint32_t(int, int)>& colour)
        : m_side(side), m_across(across), m_down(down)
    {
        for (int r = 0; r < down; ++r)
            for (int c = 0; c < across; ++c) {
                std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x) {
                        // The step is side - 1, which makes the shared pixel: with side 64, column
                        // 0 holds pixels 0 to 63 and column 1 holds 63 to 126. Three columns span
                        // 3 * 63 + 1 = 190 pixels.
                        const uint32_t v = colour(c * (side - 1) + x, r * (side - 1) + y);
                        uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
                        // Red sits in the top byte and alpha in the lowest; storing byte by byte
                        // keeps the result independent of the machine's byte order.
                        p[0] = uint8_t(v >> 24);
                        p[1] = uint8_t(v >> 16);
                        p[2] = uint8_t(v >> 8);
                        p[3] = uint8_t(v);
                    }
                // Pushed row by row, which tileTexture() relies on: with three columns, column 2
                // of row 1 is entry 5.
                m_textures.push_back(gltest::makeTexture(side, side, rgba));
            }
    }
    // Needs the GL context still current. The tests declare the tiles before the renderer that
    // gets their address, so the renderer is destroyed first.
    ~TestTiles() override { glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data()); }

    int tileSide() const override { return m_side; }
    int tilesAcross() const override { return m_across; }
    int tilesDown() const override { return m_down; }
    GLuint tileTexture(int column, int row) const override { return m_textures[static_cast<size_t>(row * m_across + column)]; }

private:
    int m_side;
    int m_across;
    int m_down;
    std::vector<GLuint> m_textures;
};

// Neighbouring pixels differ, so a shift by one pixel shows. Blue carries the part of x and y
// above 255: (300, 10) gives red 44, green 10, blue 40. Alpha is 255, so even pixel (0, 0) differs
// from a target cleared to zero.
uint32_t pictureColour(int x, int y)
{
    return (uint32_t(x & 0xff) << 24) | (uint32_t(y & 0xff) << 16) | (uint32_t(((x >> 8) * 40 + (y >> 8) * 90) & 0xff) << 8) | 0xff;
}

using Renderers = gltest::GLTest;

// Two 512 tiles sharing a pixel span 1023. Shared pixel 511 covers 511 to 512 and is cut in its
// middle, at 511.5. The right tile's texture starts at 511, so its u there is 0.5 / 512, and at
// the far edge (1023 - 511) / 512 = 1.
TEST_F(Renderers, TheTileWalkSplitsSharedPixelsAndCallsTheHooksInOrder)
{
    const TestTiles tiles(512, 2, 2, [](int, int) { return 0xffffffffu; });
    auto drawer = std::make_unique<RecordingDrawer>();
    RecordingDrawer* recorder = drawer.get();
    recorder->drawPixels = false;
    ImsplitRenderer renderer(std::move(drawer), &tiles);
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::loadIdentity(MyGL::KModelView);
    renderer.setRegion(0, 0, 1023, 1023, 0, 0);
    renderer.render();
    EXPECT_EQ(recorder->hooks, "<bdddde>");
    ASSERT_EQ(recorder->calls.size(), 4u);
    // Last tile first: row 1 column 1, then row 1 column 0, ...
    EXPECT_EQ(recorder->calls[0].tile, makeTileIndex(1, 1));
    EXPECT_EQ(recorder->calls[3].tile, makeTileIndex(0, 0));
    const auto& origin = recorder->calls[3];  // tile (0, 0): x 0..511.5, u 0..511.5/512
    // Index 3 is the x of the second corner, at three floats per vertex; coords[2] is its u, at
    // two integers per corner.
    EXPECT_FLOAT_EQ(origin.vertices[0], 0.0f);
    EXPECT_FLOAT_EQ(origin.vertices[3], 511.5f);
    EXPECT_EQ(origin.coords[0], 0);
    EXPECT_EQ(origin.coords[2], static_cast<int32_t>(511.5 / 512 * kOne));
    const auto& right = recorder->calls[2];  // tile (0, 1): x 511.5..1023, u 0.5/512..1
    EXPECT_FLOAT_EQ(right.vertices[0], 511.5f);
    EXPECT_FLOAT_EQ(right.vertices[3], 1023.0f);
    EXPECT_EQ(right.coords[0], static_cast<int32_t>(0.5 / 512 * kOne));
    EXPECT_EQ(right.coords[2], kOne);
}

TEST_F(Renderers, AnEmptyRegionDrawsNothingAndCallsNoHook)
{
    const TestTiles tiles(512, 1, 1, [](int, int) { return 0xffffffffu; });
    auto drawer = std::make_unique<RecordingDrawer>();
    RecordingDrawer* recorder = drawer.get();
    ImsplitRenderer renderer(std::move(drawer), &tiles);
    // The left edge, 10, lies beyond the right edge, 5. The renderer must find this before
    // beforeDraw, or the hooks would show "<".
    renderer.setRegion(10, 0, 5, 100, 0, 0);
    renderer.render();
    EXPECT_EQ(recorder->hooks, "");
}

// At one to one, pixel centres fall on texel centres, so linear filtering gives the same bytes as
// nearest. The seam at 63.5 runs through the centre of pixel 63; whichever tile fills it, both
// hold the same colour there.
TEST_F(Renderers, TilesComeOutPixelExactAtOneToOne)
{
    // Three by two tiles of 64 pixels: a 190 × 127 picture.
    constexpr int kSide = 64;
    const TestTiles tiles(kSide, 3, 2, &pictureColour);
    const int width = 3 * (kSide - 1) + 1;
    const int height = 2 * (kSide - 1) + 1;
    OffscreenTarget target(width, height);
    for (int filterMode : {0, ImsplitRenderer::KNearestFilter}) {
        target.bind(0x00000000);
        auto drawer = std::make_unique<RecordingDrawer>();
        RecordingDrawer* recorder = drawer.get();
        ImsplitRenderer renderer(std::move(drawer), &tiles);
        renderer.m_filterMode = filterMode;
        renderer.setRegion(0, 0, width, height, 0, 0);
        renderer.render();
        // The comparison depends on KNearestFilter being 1; mode 0 has to give linear.
        for (GLint filter : recorder->filters)
            EXPECT_EQ(filter, filterMode == 1 ? GL_NEAREST : GL_LINEAR);
        const auto pixels = target.read();
        // Mismatches are counted and reported once per mode, since a check per pixel could print
        // 190 * 127 = 24130 failures.
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                const uint32_t v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
                wrong += v != pictureColour(x, y);
            }
        EXPECT_EQ(wrong, 0) << "filter mode " << filterMode;
    }
}

TEST_F(Renderers, ScaledTilesCoverEveryPixelExactlyOnce)
{
    // Additive drawing of a constant: a seam reads 0, a pixel drawn twice 128.
    constexpr int kSide = 64;
    const TestTiles tiles(kSide, 4, 3, [](int, int) { return 0x40404040u; });
    OffscreenTarget target(200, 160);
    for (float scale : {0.37f, 0.8f, 1.3f}) {
        target.bind(0x00000000);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        // Both calls multiply onto the current matrix, while the edges computed below count on
        // this one translation and scale. Each round therefore depends on starting from a fresh
        // matrix.
        MyGL::translatef(3.3f, 2.7f, 0);
        MyGL::scalef(scale, scale, 1);
        ImsplitRenderer renderer(std::make_unique<RecordingDrawer>(), &tiles);
        renderer.setRegion(0, 0, 4 * 63 + 1, 3 * 63 + 1, 0, 0);
        renderer.render();
        glDisable(GL_BLEND);
        const auto pixels = target.read();
        // At scale 0.37 the picture ends at 3.3 + 0.37 * 253 = 96.91, so right is 96 and the
        // loop's last x is 94. The margins leave out border pixels that the picture covers only in
        // part; at larger scales the target's size is the limit.
        const int right = static_cast<int>(3.3f + scale * (4 * 63 + 1));
        const int top = static_cast<int>(2.7f + scale * (3 * 63 + 1));
        int wrong = 0;
        for (int y = 4; y < std::min(top, 160) - 1; ++y)
            for (int x = 5; x < std::min(right, 200) - 1; ++x)
                wrong += pixels[(static_cast<size_t>(y) * 200 + x) * 4 + 3] != 0x40;
        EXPECT_EQ(wrong, 0) << "scale " << scale;
    }
}

TEST_F(Renderers, ARegionAndOffsetSelectAndMoveThePicture)
{
    constexpr int kSide = 64;
    const TestTiles tiles(kSide, 2, 2, &pictureColour);
    OffscreenTarget target(64, 64);
    target.bind(0x00000000);
    ImsplitRenderer renderer(std::make_unique<RecordingDrawer>(), &tiles);
    // The region starts beyond the seams at 63.5, so it lies wholly in the tile at row 1, column
    // 1.
    renderer.setRegion(70, 80, 110, 120, -60, -70);  // picture (70..110, 80..120) at (10..50, 10..50)
    renderer.render();
    EXPECT_EQ(target.pixel(5, 5), 0x00000000u);
    // Taking the offset away leads back to the picture: 20 + 60 = 80 and 30 + 70 = 100.
    EXPECT_EQ(target.pixel(20, 30), pictureColour(80, 100));
    // The far edges are exclusive: 49 is the last drawn pixel and shows picture pixel 109, not
    // 110.
    EXPECT_EQ(target.pixel(49, 49), pictureColour(109, 119));
    EXPECT_EQ(target.pixel(55, 55), 0x00000000u);
}

TEST_F(Renderers, ADrawerlessRendererLogsAndDrawsNothing)
{
    // Has to exist before render(), so that the message falls within the capture.
    gltest::LogCapture log;
    const TestTiles tiles(64, 1, 1, &pictureColour);
    ImsplitRenderer renderer(nullptr, &tiles);
    renderer.setRegion(0, 0, 64, 64, 0, 0);
    renderer.render();
    EXPECT_TRUE(log.contains("Drawer == null"));
}

TEST_F(Renderers, SingleTexturesStretchOverTheRegionAndSquaresCentre)
{
    // 4 × 4: red in the lower left 2 × 2, blue elsewhere.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            rgba.insert(rgba.end(), {uint8_t(x < 2 && y < 2 ? 255 : 0), 0, uint8_t(x < 2 && y < 2 ? 0 : 255), 255});
    const GLuint texture = gltest::makeTexture(4, 4, rgba);
    OffscreenTarget target(64, 64);
    target.bind(0x00000000);
    auto drawer = std::make_unique<RecordingDrawer>();
    RecordingDrawer* recorder = drawer.get();
    SingleTextureRender single(std::move(drawer));
    single.setTexture(texture, 4, 4, 2, 2);  // only the red quarter is used
    single.setRegion(0, 0, 64, 32, 0, 0);
    single.render();
    // This renderer calls begin and end but not beforeDraw and afterDraw; the square one below
    // calls draw alone.
    EXPECT_EQ(recorder->hooks, "bde");
    EXPECT_EQ(recorder->calls[0].coords[2], kOne / 2);
    EXPECT_EQ(target.pixel(10, 10), 0xff0000ffu);
    // Sampling lands at 32.5 / 64 * 2 = 1.02 texels, between the centres of texels 0 and 1. Both
    // are red, so linear filtering mixes in no blue.
    EXPECT_EQ(target.pixel(32, 16), 0xff0000ffu);
    EXPECT_EQ(target.pixel(32, 48), 0x00000000u);

    auto squareDrawer = std::make_unique<RecordingDrawer>();
    RecordingDrawer* squareRecorder = squareDrawer.get();
    squareRecorder->drawPixels = false;
    SquareSingleTextureRenderer square(std::move(squareDrawer));
    square.setTexture(texture, 4, 4, 4, 4);
    square.setRegion(0, 0, 800, 600, 0, 0);
    // The side is the shorter edge, 600, and the spare width is halved: (800 - 600) / 2 = 100 on
    // the left, 700 on the right.
    const auto s = square.getSquare();
    EXPECT_EQ(s.left, 100.0f);
    EXPECT_EQ(s.top, 0.0f);
    EXPECT_EQ(s.right, 700.0f);
    EXPECT_EQ(s.bottom, 600.0f);
    MyGL::loadIdentity(MyGL::KProjection);
    square.render();
    EXPECT_EQ(squareRecorder->hooks, "d");
    EXPECT_FLOAT_EQ(squareRecorder->calls[0].vertices[0], 100.0f);
    EXPECT_FLOAT_EQ(squareRecorder->calls[0].vertices[3], 700.0f);
    glDeleteTextures(1, &texture);
}

TEST_F(Renderers, TheScissorDrawerKeepsTheTurnedRectangle)
{
    // One 512 tile of white; the rectangle from (10, 20), 100 × 50, not turned.
    const TestTiles tiles(512, 1, 1, [](int, int) { return 0xffffffffu; });
    OffscreenTarget target(200, 100);
    target.bind(0x00000000);
    MyGL::color4ub(255, 255, 255, 255);
    auto scissor = std::make_unique<ScissorDrawer>();
    const float shift[2] = {10, 20};
    // Covers x 10 to 110 and y 20 to 70; the pixels below probe both sides of these edges. Setup
    // must come before the move, which leaves this pointer null.
    scissor->setup(shift, 0.0f, 100, 50);
    ImsplitRenderer renderer(std::move(scissor), &tiles);
    renderer.setRegion(0, 0, 200, 100, 0, 0);
    renderer.render();
    EXPECT_EQ(target.pixel(5, 30), 0x00000000u);
    EXPECT_EQ(target.pixel(15, 25), 0xffffffffu);
    EXPECT_EQ(target.pixel(105, 65), 0xffffffffu);
    EXPECT_EQ(target.pixel(115, 65), 0x00000000u);
    EXPECT_EQ(target.pixel(50, 75), 0x00000000u);
}

TEST_F(Renderers, TheScissorDrawerPlacesEachTileAgainstTheRectangle)
{
    ScissorDrawer scissor;
    const float shift[2] = {10, 20};
    scissor.setup(shift, 0.25f, 100, 50);
    // All corners coincide, so nothing is filled; the call matters for the uniforms it sets.
    const float vertices[12] = {};
    const int32_t coords[8] = {};
    const uint8_t indices[6] = {0, 1, 2, 0, 2, 3};
    scissor.draw(vertices, 4, coords, 8, indices, 6, makeTileIndex(1, 2));
    // Read after draw. Uniform values belong to the program object, so they can be queried by its
    // id afterwards.
    const GLuint program = g_programs[KSingleTextureWithScissorProgram];
    GLfloat origin[2] = {};
    GLfloat angle = 0;
    glGetUniformfv(program, g_locators[KSingleTextureWithScissorProgram][KEffParam7Loc], origin);
    glGetUniformfv(program, g_locators[KSingleTextureWithScissorProgram][KEffParam2Loc], &angle);
    // Tiles step by 512 - 1 = 511, and makeTileIndex takes the row first: column 2 gives 2 * 511 -
    // 10 = 1012, row 1 gives 511 - 20 = 491.
    EXPECT_EQ(origin[0], 1012.0f);
    EXPECT_EQ(origin[1], 491.0f);
    EXPECT_EQ(angle, 0.25f);
}

TEST_F(Renderers, ImageAndTexInfSendsItsSizes)
{
    // A blur reads the picture size, the brush blend the tile (column, row).
    ImageAndTexInf info;
    info.m_image_size = {1200, 800};
    // Column first, the reverse of makeTileIndex, which takes the row first.
    info.m_tex_pos = {1, 2};
    const GLuint blur = *g_program_manager.getProgram(KFastBlurHorProgram);
    // setUniforms() gets locations but no program, so the matching program must be current before
    // each call.
    glUseProgram(blur);
    info.setUniforms(g_locators[KFastBlurHorProgram]);
    GLfloat size[2] = {};
    glGetUniformfv(blur, g_locators[KFastBlurHorProgram][KEffImageSizeLoc], size);
    const GLuint blend = *g_program_manager.getProgram(KBrushGradientMaskBlendProgram);
    glUseProgram(blend);
    info.setUniforms(g_locators[KBrushGradientMaskBlendProgram]);
    GLfloat position[2] = {};
    glGetUniformfv(blend, g_locators[KBrushGradientMaskBlendProgram][KEffTexPosLoc], position);
    EXPECT_EQ(size[0], 1200.0f);
    EXPECT_EQ(size[1], 800.0f);
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[1], 2.0f);
}

}  // namespace
