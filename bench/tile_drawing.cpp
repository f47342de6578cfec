// The document's tiles drawn as the canvas draws them (the view transform,
// the editor's tile loop with its half-pixel seams and its checked texture
// state), against the bare GL loop that draws the same quads from prepared
// arrays.

#include "bench.h"
#include "gl_target.h"
#include "floors.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/textures_renderer.h"

#include <GLES2/gl2.h>

#include <vector>

namespace {

constexpr int kScreenWidth = 1440;
constexpr int kScreenHeight = 900;
constexpr int kTileSide = 512;
// A 24-megapixel photo, 6000 × 4000: 12 × 8 tiles.
constexpr int kPictureWidth = 6000;
constexpr int kPictureHeight = 4000;
constexpr int kTilesAcross = 12;
constexpr int kTilesDown = 8;
constexpr int kRepeats = 5;

std::vector<bench::Figure> tileFigures()
{
    const std::unique_ptr<bench::GLTarget> screen = bench::GLTarget::create(kScreenWidth, kScreenHeight);
    if (!screen)
        return {};
    const GLLock::Scope gl;

    std::vector<GLuint> tiles;
    std::vector<uint8_t> pixels(static_cast<size_t>(kTileSide) * kTileSide * 4);
    for (int i = 0; i < kTilesAcross * kTilesDown; ++i) {
        std::fill(pixels.begin(), pixels.end(), static_cast<uint8_t>(i * 2));
        tiles.push_back(MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), kTileSide, kTileSide, 4, 0));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    // Fitted with a tenth of margin, then panned by a few pixels each frame.
    const float scale = std::min(kScreenWidth / (kPictureWidth * 1.1f), kScreenHeight / (kPictureHeight * 1.1f));
    MyGL::loadIdentity(MyGL::KProjection);
    MyGL::orthox(0, kScreenWidth << 16, 0, kScreenHeight << 16, -200 << 16, 200 << 16);
    MyGL::color4ub(255, 255, 255, 255);
    int frameIndex = 0;
    const double ours = bench::bestTime(kRepeats, [&] {
        for (int f = 0; f < 10; ++f) {
            MyGL::loadIdentity(MyGL::KModelView);
            MyGL::translatef(static_cast<float>(50 + (frameIndex++ % 7)), 40.0f, 0.0f);
            MyGL::scalef(scale, scale, 1.0f);
            TexturesRenderer::drawTextureGrid(tiles.data(), kTilesAcross, kTilesDown, kTileSide, 0, 0, kPictureWidth,
                                              kPictureHeight, 0, 0, KSingleTextureProgram, GL_LINEAR);
        }
        glFinish();
    });

    // The floor: the same quads, transformed beforehand.
    std::vector<float> vertices;
    std::vector<int32_t> coords;
    const float step = (kTileSide - 1) * scale;
    for (int r = 0; r < kTilesDown; ++r)
        for (int c = 0; c < kTilesAcross; ++c) {
            const float x = -1.0f + 2.0f * (50 + c * step) / kScreenWidth;
            const float y = -1.0f + 2.0f * (40 + r * step) / kScreenHeight;
            const float w = 2.0f * kTileSide * scale / kScreenWidth;
            const float h = 2.0f * kTileSide * scale / kScreenHeight;
            vertices.insert(vertices.end(), {x, y, 0, x + w, y, 0, x + w, y + h, 0, x, y + h, 0});
            coords.insert(coords.end(), {0, 0, 65536, 0, 65536, 65536, 0, 65536});
        }
    const double floor = bench::bestTime(kRepeats, [&] {
        for (int f = 0; f < 10; ++f)
            bench::bareTextureQuads(tiles, vertices, coords);
        glFinish();
    });

    MyGL::deleteTextures(static_cast<int>(tiles.size()), tiles.data());
    return {{"document_tiles_24mp_fitted", ours, floor, 1.5}};
}

BRELVO_BENCH("tile_drawing", tileFigures);

}  // namespace
