/*
 * Checks what the editor renders and reads back, with most pictures wide enough to span several
 * 512-pixel tiles. Neighbouring tiles share one column or row, so 1023 = 512 + 511 fills two tiles
 * and the seam lies at 511. The draw buffer tests render a region, paint in it, copy it back and
 * then restore the framebuffer. The tile tests set scale and shifts, apply the transform, draw
 * into an offscreen target and pop the matrix again, as each applied transform needs its own pop.
 */
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/textures_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace editortest {
namespace {

class DrawBuffer : public EditorTest {};

TEST_F(DrawBuffer, ARegionIsClippedToThePictureAndRefusedWhenTooLarge)
{
    ImageSplit* split = loadPicture(noise(1023, 700, 31), 1023, 700);
    const GLLock::Scope gl;
    // The region runs from -10 to 90 on both axes; cutting off what lies below 0 leaves 90 of the
    // 100 pixels.
    ASSERT_TRUE(m_editor->renderToDrawBuffer(-10, -10, 100, 100, split));
    EXPECT_EQ(m_editor->getDrawBufferRegion(), TDrawBufferRegion(0, 0, 90, 90));
    // 513 × 10 lies inside the picture and is refused for its width. The next region starts at x =
    // 2000, past the 1023 columns, so clipping leaves nothing of it.
    EXPECT_FALSE(m_editor->renderToDrawBuffer(0, 0, 513, 10, split));
    EXPECT_FALSE(m_editor->renderToDrawBuffer(2000, 0, 10, 10, split));
    m_editor->restoreFramebuffer();
}

TEST_F(DrawBuffer, PaintingInTheBufferWritesBackIntoBothTilesOfASeam)
{
    const std::vector<std::uint8_t> picture = noise(1025, 300, 33);
    ImageSplit* split = loadPicture(picture, 1025, 300);
    const GLLock::Scope gl;
    // Columns 505 to 524 lie on both sides of the seam at 511. The buffer has its own origin: its
    // (0, 0) is the picture's (505, 10), so the painting below starts at 0, in 16.16 fixed point.
    ASSERT_TRUE(m_editor->renderToDrawBuffer(505, 10, 20, 20, split));
    // Paint the buffer's region opaque red.
    MyGL::color4ub(255, 0, 0, 255);
    MyGL::drawRectx(0, 0, 20 << 16, 20 << 16, 0);
    MyGL::color4ub(255, 255, 255, 255);
    m_editor->copyDrawBufferToImageSplit(split);
    m_editor->restoreFramebuffer();
    std::vector<std::uint8_t> back(picture.size());
    split->readRect(back.data(), 0, 0, 1025, 300, 0, false);
    auto at = [&](int x, int y) {
        // Read as a little-endian word, the bytes R, G, B, A of opaque red give 0xFF0000FF; memcpy
        // avoids an unaligned read.
        std::uint32_t v;
        std::memcpy(&v, &back[(static_cast<size_t>(y) * 1025 + x) * 4], 4);
        return v;
    };
    EXPECT_EQ(at(505, 10), 0xFF0000FFu);
    EXPECT_EQ(at(524, 29), 0xFF0000FFu);
    std::uint32_t original;
    std::memcpy(&original, &picture[(static_cast<size_t>(10) * 1025 + 504) * 4], 4);
    EXPECT_EQ(at(504, 10), original);
    // Tile 0 holds the seam column 511 itself, tile 1 as its first column.
    for (int tile = 0; tile < 2; ++tile) {
        // Each tile is read by itself: readRect gives one value for a column that is stored twice
        // and could not show that only one copy was written.
        std::vector<std::uint8_t> own(512 * 512 * 4);
        m_editor->bindSquareRenderTarget(split->m_texture_arr[tile], 512);
        glReadPixels(0, 0, 512, 512, GL_RGBA, GL_UNSIGNED_BYTE, own.data());
        m_editor->restoreFramebuffer();
        const int u = tile == 0 ? 511 : 0;
        std::uint32_t v;
        std::memcpy(&v, &own[(static_cast<size_t>(15) * 512 + u) * 4], 4);
        EXPECT_EQ(v, 0xFF0000FFu) << "tile " << tile;
    }
}

TEST_F(DrawBuffer, TheComposedPictureReadsBackExactlyInBands)
{
    // Opaque pixels hide whatever is below them, so the composed picture can be compared byte for
    // byte.
    const std::vector<std::uint8_t> picture = opaqueNoise(1100, 600, 35);
    loadPicture(picture, 1100, 600);
    std::vector<std::uint8_t> back(picture.size());
    ASSERT_TRUE(m_editor->readImageRegion(back.data(), 0, 0, 1100, 600, -1, -1, 0, -1));
    EXPECT_TRUE(back == picture);
    // One unmoved layer is read from its tiles; drawing the layers gives the same.
    std::vector<std::uint8_t> drawn(picture.size());
    ASSERT_TRUE(m_editor->renderRegionToBuffer(0, 0, 1100, 600, drawn.data(), -1, -1, 0));
    EXPECT_TRUE(drawn == picture);
    // A band of the picture with a wider stride.
    std::vector<std::uint8_t> band(300 * 2000, 0);
    ASSERT_TRUE(m_editor->readImageRegion(band.data(), 100, 200, 480, 300, -1, -1, 2000, -1));
    for (int row = 0; row < 300; ++row)
        ASSERT_EQ(std::memcmp(&band[2000 * row], &picture[((200 + row) * 1100 + 100) * 4], 480 * 4), 0) << row;
    // Refusals.
    EXPECT_FALSE(m_editor->readImageRegion(nullptr, 0, 0, 10, 10, -1, -1, 0, -1));
    // This region starts left of the picture; the next ends at 1095 + 10 = 1105, past the 1100
    // columns. After that, a stride of 16 is less than the 10 × 4 = 40 bytes of a row.
    EXPECT_FALSE(m_editor->readImageRegion(back.data(), -1, 0, 10, 10, -1, -1, 0, -1));
    EXPECT_FALSE(m_editor->readImageRegion(back.data(), 1095, 0, 10, 10, -1, -1, 0, -1));
    EXPECT_FALSE(m_editor->readImageRegion(back.data(), 0, 0, 10, 10, -1, -1, 16, -1));
    EXPECT_FALSE(m_editor->readImageRegion(back.data(), 0, 0, 10, 10, -1, -1, 0, 3)) << "no layer 3";
    // A layer's own tiles, unscaled whatever size is asked for.
    std::fill(back.begin(), back.end(), 0);
    // The last argument picks layer 0, where -1 stood for the composed picture. back was zeroed
    // because it still held the right pixels from the first read.
    ASSERT_TRUE(m_editor->readImageRegion(back.data(), 0, 0, 1100, 600, 50, 50, 0, 0));
    EXPECT_TRUE(back == picture);
}

TEST_F(DrawBuffer, ThePictureRendersAtTwiceItsSize)
{
    std::vector<std::uint8_t> picture(40 * 30 * 4);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Four quadrants, red with green, green, red and black, so each corner of the result
            // tells which source corner it came from.
            std::uint8_t* p = &picture[(static_cast<size_t>(y) * 40 + x) * 4];
            p[0] = x < 20 ? 255 : 0;
            p[1] = y < 15 ? 255 : 0;
            p[2] = 0;
            p[3] = 255;
        }
    loadPicture(picture, 40, 30);
    std::vector<std::uint8_t> back(80 * 60 * 4);
    ASSERT_TRUE(m_editor->readImageRegion(back.data(), 0, 0, 80, 60, 80, 60, 0, -1));
    // Packs two channels into one number, red × 256 + green. The points asked for lie far from the
    // middle lines at x = 40 and y = 30, where filtering may mix colours.
    auto at = [&](int x, int y) { return back[(static_cast<size_t>(y) * 80 + x) * 4 + 0] * 256 + back[(static_cast<size_t>(y) * 80 + x) * 4 + 1]; };
    EXPECT_EQ(at(5, 5), 255 * 256 + 255);
    EXPECT_EQ(at(75, 5), 255);
    EXPECT_EQ(at(5, 55), 255 * 256);
    EXPECT_EQ(at(75, 55), 0);
}

class TileDrawing : public EditorTest {};

/// A smooth picture: any seam of the tile drawing shows as a step.
std::vector<std::uint8_t> gradient(int width, int height)
{
    std::vector<std::uint8_t> p(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* q = &p[(static_cast<size_t>(y) * width + x) * 4];
            // Runs from 0 to exactly 255; width and height must be at least 2, or this divides by
            // zero.
            q[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            q[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            // Stays within 28 to 228, so the cast cannot wrap, and changes by at most 100 / 40 =
            // 2.5 per pixel.
            q[2] = static_cast<std::uint8_t>(128 + 100 * std::sin(x / 40.0) * std::cos(y / 40.0));
            q[3] = 255;
        }
    return p;
}

TEST_F(TileDrawing, NoSeamShowsAtEightTimesZoom)
{
    const std::vector<std::uint8_t> picture = gradient(1023, 1023);
    ImageSplit* split = loadPicture(picture, 1023, 1023);
    const GLLock::Scope gl;
    gltest::OffscreenTarget target(512, 512);
    target.bind(0x000000ff);
    // Eight times around the corner where four tiles meet.
    m_editor->setImageScale(0x80000);
    // Puts the left edge of column 511 in the middle of the 512-pixel target: 511 × 8 + shift =
    // 256.
    m_editor->setImageShiftX(256 - 511 * 8);
    m_editor->setImageShiftY(256 - 511 * 8);
    m_editor->applyImageTransform();
    MyGL::color4ub(255, 255, 255, 255);
    TexturesRenderer::drawImageSplit(split, 0, 0, 1023, 1023, 0, 0, KSingleTextureProgram, GL_LINEAR);
    MyGL::popMatrix();
    target.savePng(gltest::pictureDir() / "editor_tiles_8x_seam.png");
    // Neighbouring screen pixels differ by at most what the gradient does.
    const std::vector<std::uint8_t> shown = target.read();
    auto at = [&](int x, int y, int c) { return int(shown[(static_cast<size_t>(y) * 512 + x) * 4 + c]); };
    int worst = 0;
    for (int y = 1; y < 512; ++y)
        for (int x = 1; x < 512; ++x)
            for (int c = 0; c < 3; ++c)
                worst = std::max({worst, std::abs(at(x, y, c) - at(x - 1, y, c)), std::abs(at(x, y, c) - at(x, y - 1, c))});
    // At eight times, 2.5 per picture pixel becomes about 0.3 per screen pixel; the limit of 3
    // leaves room for rounding.
    EXPECT_LE(worst, 3);
}

// Counts whose 32-bit product wraps to a small number (3 × 1431655766 is 2)
// give no tiles: drawing reads no texture past the arrays and draws nothing.
TEST_F(TileDrawing, ASplitWhoseCountsLieOutsideTheArraysDrawsNothing)
{
    ImageSplit* split = loadPicture(gradient(1023, 1023), 1023, 1023);
    const GLLock::Scope gl;
    gltest::OffscreenTarget target(256, 256);
    target.bind(0x000000ff);
    const std::vector<std::uint8_t> clear = target.read();
    // Kept for the second drawing, which uses the real counts and so shows that the empty result
    // came from the counts and not from the view.
    const int across = split->m_num_w;
    const int down = split->m_num_h;
    split->m_num_w = 3;
    split->m_num_h = 1431655766;
    // The picture's corner fills the target.
    m_editor->setImageScale(0x10000);
    m_editor->setImageShiftX(0);
    m_editor->setImageShiftY(0);
    m_editor->applyImageTransform();
    MyGL::color4ub(255, 255, 255, 255);
    TexturesRenderer::drawImageSplit(split, 0, 0, 1023, 1023, 0, 0, KSingleTextureProgram, GL_LINEAR);
    MyGL::popMatrix();
    split->m_num_w = across;
    split->m_num_h = down;
    EXPECT_TRUE(target.read() == clear);
    // The same split with its own counts does draw.
    m_editor->applyImageTransform();
    TexturesRenderer::drawImageSplit(split, 0, 0, 1023, 1023, 0, 0, KSingleTextureProgram, GL_LINEAR);
    MyGL::popMatrix();
    EXPECT_FALSE(target.read() == clear);
}

TEST_F(TileDrawing, NoisePixelsMeetWholeAcrossTheSeamAtEightTimes)
{
    // Pixels of noise grow into 8 × 8 squares; the squares on the seam keep
    // their full width, neither halved nor doubled.
    std::vector<std::uint8_t> picture = noise(1023, 1023, 59);
    // Made opaque so that noise in the alpha cannot blend the squares with the cleared target.
    for (size_t i = 3; i < picture.size(); i += 4)
        picture[i] = 255;
    ImageSplit* split = loadPicture(picture, 1023, 1023);
    const GLLock::Scope gl;
    gltest::OffscreenTarget target(256, 256);
    target.bind(0x000000ff);
    m_editor->setImageScale(0x80000);
    // Column 511 starts at 511 × 8 + shift = 128 - 4 = 124 and, eight pixels wide, ends at 131.
    m_editor->setImageShiftX(128 - 511 * 8 - 4);
    m_editor->setImageShiftY(128 - 511 * 8 - 4);
    m_editor->applyImageTransform();
    MyGL::color4ub(255, 255, 255, 255);
    TexturesRenderer::drawImageSplit(split, 0, 0, 1023, 1023, 0, 0, KSingleTextureProgram, GL_NEAREST);
    MyGL::popMatrix();
    target.savePng(gltest::pictureDir() / "editor_noise_8x_seam.png");
    const std::vector<std::uint8_t> shown = target.read();
    auto at = [&](int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, &shown[(static_cast<size_t>(y) * 256 + x) * 4], 4);
        return v;
    };
    // The seam pixel covers screen 124..131 on both axes: one colour.
    for (int y = 124; y < 132; ++y)
        for (int x = 124; x < 132; ++x)
            EXPECT_EQ(at(x, y), at(124, 124)) << x << "," << y;
    // Screen columns 123 and 132 belong to picture columns 510 and 512; the test counts on the
    // noise giving them other colours than 511.
    EXPECT_NE(at(123, 124), at(124, 124));
    EXPECT_NE(at(132, 124), at(124, 124));
}

TEST_F(TileDrawing, SwappedOutTilesLeaveHolesAndANegativeStartMovesTheDrawing)
{
    std::vector<std::uint8_t> picture(1023 * 100 * 4, 255);
    ImageSplit* split = loadPicture(picture, 1023, 100);
    const GLLock::Scope gl;
    split->releaseTile(1);
    gltest::OffscreenTarget target(1100, 100);
    target.bind(0x000000ff);
    MyGL::color4ub(255, 255, 255, 255);
    // Starting at column -10 puts picture column 0 at x = 10, so x = 5 stays bare. x = 700 shows
    // column 690, which lies in the released tile 1 with its columns 511 to 1022.
    TexturesRenderer::drawImageSplit(split, -10, 0, 1023, 100, 0, 0, KSingleTextureProgram, GL_NEAREST);
    EXPECT_EQ(target.pixel(5, 50), 0x000000ffu) << "moved right by 10";
    EXPECT_EQ(target.pixel(15, 50), 0xffffffffu);
    EXPECT_EQ(target.pixel(700, 50), 0x000000ffu) << "the swapped-out tile is a hole";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TileDrawing, MaskPaintersChangeOnlyAlpha)
{
    std::vector<std::uint8_t> picture(1023 * 600 * 4);
    for (size_t i = 0; i < picture.size(); i += 4) {
        picture[i] = 10;
        picture[i + 1] = 20;
        picture[i + 2] = 30;
        picture[i + 3] = 0;
    }
    ImageSplit* split = loadPicture(picture, 1023, 600);
    const GLLock::Scope gl;
    // Both ends are the same point, so the capsule is a disc on the seam: 505 and 517 are 6 pixels
    // from its centre, while 540 is 29 away and outside.
    TexturesRenderer::drawCapsuleAlphaOnImageSplit(split, 511, 300, 511, 300, 20, 255);
    // Corners as x, y pairs in 16.16 fixed point: a square from 100 to 140 with (120, 120) in its
    // middle.
    const int square[] = {100 << 16, 100 << 16, 140 << 16, 100 << 16, 140 << 16, 140 << 16, 100 << 16, 140 << 16};
    TexturesRenderer::drawPolygonAlphaOnImageSplit(split, std::vector<int>(std::begin(square), std::end(square)), 128);
    m_editor->restoreFramebuffer();
    std::vector<std::uint8_t> back(picture.size());
    split->readRect(back.data(), 0, 0, 1023, 600, 0, false);
    // Returns a pointer into back, so after the second readRect the same lambda sees the new
    // bytes.
    auto px = [&](int x, int y) { return &back[(static_cast<size_t>(y) * 1023 + x) * 4]; };
    EXPECT_EQ(px(511, 300)[3], 255);
    EXPECT_EQ(px(505, 300)[3], 255) << "left of the seam";
    EXPECT_EQ(px(517, 300)[3], 255) << "right of the seam";
    EXPECT_EQ(px(540, 300)[3], 0);
    EXPECT_EQ(px(120, 120)[3], 128);
    EXPECT_EQ(px(511, 300)[0], 10);
    EXPECT_EQ(px(120, 120)[2], 30);
    // Neither shape touched the pixel at (1000, 599), so its alpha rises from 0 to 255 here, while
    // green keeps its 20.
    TexturesRenderer::fillImageSplitAlpha(split);
    m_editor->restoreFramebuffer();
    split->readRect(back.data(), 0, 0, 1023, 600, 0, false);
    EXPECT_EQ(px(1000, 599)[3], 255);
    EXPECT_EQ(px(1000, 599)[1], 20);
}

}  // namespace
}  // namespace editortest
