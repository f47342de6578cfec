// Drawing a frame of tiles through the tile walk and its drawer, and many
// rectangles through the draw helpers, each against the bare GL loop that
// draws the same quads with the same program from prepared arrays.

#include "bench.h"
#include "floors.h"
#include "gl_target.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
constexpr int kTileSide = 512;
constexpr int kTilesAcross = 12;
constexpr int kTilesDown = 8;  // 96 tiles
constexpr int kRepeats = 5;
// Laid out 40 to a row in 50 rows, at a pitch of 36 × 18 pixels, which spans the 1440 × 900 screen
// exactly.
constexpr int kRects = 2000;

// A grid in which one texture stands for every tile, so the 96 tiles need only 512 × 512 × 4 bytes
// of pixels between them. The texture is not owned here: `drawingFigures` creates it and deletes
// it.
class Tiles : public TiledTextures {
public:
    explicit Tiles(GLuint texture) : m_texture(texture) {}
    int tileSide() const override { return kTileSide; }
    int tilesAcross() const override { return kTilesAcross; }
    int tilesDown() const override { return kTilesDown; }
    GLuint tileTexture(int, int) const override { return m_texture; }

private:
    GLuint m_texture;
};

/// Draws with the single-texture program, as the canvas does.
class TextureDrawer : public Drawer {
public:
    // Sets only what changes from tile to tile. It relies on `begin` having selected the program
    // and enabled both vertex arrays, which keeps that state out of the cost of each tile.
    void draw(const float* vertices, int, const int32_t* texCoords, int, const uint8_t* indices, int indexCount,
              TileIndex) override
    {
        const GLint* locators = g_locators[KSingleTextureProgram];
        glVertexAttribPointer(locators[KVertexLoc], 3, GL_FLOAT, GL_FALSE, 0, vertices);
        glVertexAttribPointer(locators[KTexCoordLoc], 2, GL_FIXED, GL_FALSE, 0, texCoords);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_BYTE, indices);
    }
    void begin() override
    {
        const GLint* locators = g_locators[KSingleTextureProgram];
        glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram));
        glUniform4f(locators[KColorLoc], 1, 1, 1, 1);
        glUniform1i(locators[KSamplerLoc], 0);
        glEnableVertexAttribArray(locators[KVertexLoc]);
        glEnableVertexAttribArray(locators[KTexCoordLoc]);
    }
};

/// The floor: the same quads from arrays built beforehand.
std::vector<float> quadVertices(int quads, float width, float height)
{
    std::vector<float> v;
    for (int q = 0; q < quads; ++q) {
        // Quad 13 falls in column 1, row 1, so x = -1 + 2/12, about -0.83, and y = -1 + 2/8 =
        // -0.75. The row wraps after `kTilesDown`, so a quad 96 would lie on quad 0 again.
        const float x = -1.0f + 2.0f * static_cast<float>(q % kTilesAcross) / kTilesAcross;
        const float y = -1.0f + 2.0f * static_cast<float>((q / kTilesAcross) % kTilesDown) / kTilesDown;
        v.insert(v.end(), {x, y, 0, x + width, y, 0, x + width, y + height, 0, x, y + height, 0});
    }
    return v;
}

// Times two pairs of loops, each pair over the same number of quads: the tile walk and its floor
// with 96, then the draw helper and its floor with 2000. Without a GL target the list of figures
// is empty.
std::vector<bench::Figure> drawingFigures()
{
    const std::unique_ptr<bench::GLTarget> screen = bench::GLTarget::create(kScreenWidth, kScreenHeight);
    if (!screen)
        return {};
    // Declared after `screen`, so on return the lock is released before the target's destructor
    // takes it for its own clean-up.
    const GLLock::Scope gl;
    std::vector<uint8_t> pixels(static_cast<size_t>(kTileSide) * kTileSide * 4, 200);
    const GLuint tile = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), kTileSide, kTileSide, 4, 0);

    // The whole 6133 × 4089 picture shrunk onto the screen.
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::orthox(0, kScreenWidth << 16, 0, kScreenHeight << 16, -200 << 16, 200 << 16);
    MyGL::loadIdentity(MyGL::KModelView);
    // At this scale the height of 4089 becomes about 900 pixels and the width of 6133 about 1349,
    // so the whole grid stays on the screen.
    MyGL::scalef(0.22f, 0.22f, 1.0f);
    const Tiles tiles(tile);
    ImsplitRenderer renderer(std::make_unique<TextureDrawer>(), &tiles);
    // Tiles overlap by one pixel, so each adds 511 and the last one pixel more: 12 × 511 + 1 =
    // 6133 across and 8 × 511 + 1 = 4089 down.
    renderer.setRegion(0, 0, kTilesAcross * (kTileSide - 1) + 1, kTilesDown * (kTileSide - 1) + 1, 0, 0);
    const double frame = bench::bestTime(kRepeats, [&] {
        renderer.render();
        // GL may queue commands and return early; waiting here puts the drawing itself inside the
        // measured time, as in the other three loops.
        glFinish();
    });
    const std::vector<float> tileQuads = quadVertices(kTilesAcross * kTilesDown, 2.0f / kTilesAcross, 2.0f / kTilesDown);
    const std::vector<int32_t> fullCoords = [] {
        std::vector<int32_t> c;
        for (int q = 0; q < kTilesAcross * kTilesDown; ++q)
            c.insert(c.end(), {0, 0, 65536, 0, 65536, 65536, 0, 65536});
        return c;
    }();
    const std::vector<GLuint> oneTile{tile};
    const double frameFloor = bench::bestTime(kRepeats, [&] {
        bench::bareTextureQuads(oneTile, tileQuads, fullCoords);
        glFinish();
    });

    // Many small rectangles, as the menus draw them.
    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::color4ub(255, 255, 255, 255);
    const double rects = bench::bestTime(kRepeats, [&] {
        // Positions and sizes are screen pixels in 16.16 fixed point. Rectangle 41 is in column 1,
        // row 1, so its corner is at (36, 18).
        for (int i = 0; i < kRects; ++i)
            MyGL::drawTexRectx((i % 40) * 36 << 16, (i / 40) * 18 << 16, 32 << 16, 16 << 16, 0, 0, 0, 65536, 65536,
                               KSingleTextureProgram, 0);
        glFinish();
    });
    std::vector<float> rectQuads;
    std::vector<int32_t> rectCoords;
    for (int i = 0; i < kRects; ++i) {
        const float x = -1.0f + 2.0f * ((i % 40) * 36) / kScreenWidth;
        const float y = -1.0f + 2.0f * ((i / 40) * 18) / kScreenHeight;
        // Clip space is two units across, so a width of 32 pixels becomes 64 / 1440 and a height
        // of 16 becomes 32 / 900.
        const float w = 64.0f / kScreenWidth;
        const float h = 32.0f / kScreenHeight;
        rectQuads.insert(rectQuads.end(), {x, y, 0, x + w, y, 0, x + w, y + h, 0, x, y + h, 0});
        rectCoords.insert(rectCoords.end(), {0, 0, 65536, 0, 65536, 65536, 0, 65536});
    }
    const double rectsFloor = bench::bestTime(kRepeats, [&] {
        bench::bareTextureQuads(oneTile, rectQuads, rectCoords);
        glFinish();
    });

    // The texture belongs to the context that `screen` holds, so it has to go before the return
    // destroys that target.
    MyGL::deleteTextures(1, &tile);
    // Both walk the same quads; ours adds the CPU transform, the error checks
    // and the tile culling, which must stay small beside the GPU's work.
    return {{"tile_walk_96_tiles", frame, frameFloor, 1.5}, {"draw_helper_2000_rects", rects, rectsFloor, 2.0}};
}

BRELVO_BENCH("gl_drawing", drawingFigures);

}  // namespace
