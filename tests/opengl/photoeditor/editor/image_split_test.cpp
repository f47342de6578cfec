/*
 * Tests pictures cut into square tiles, each held as a GL texture, a swap file or both.
 * Neighbouring tiles share one line of pixels, so the geometry tests work out tile counts and grid
 * sizes from that overlap and check that inconsistent numbers are refused. The picture tests load
 * noise through the fixture, then read, write, unload or grow the grid and compare pixels. The
 * last group follows the counts that decide when textures and files are deleted, and what happens
 * when a file cannot be written or has the wrong length. GL work runs under a GLLock scope.
 */
#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace editortest {
namespace {

// One side of a picture with the tile count and the grid length in pixels expected for it.
struct Grid {
    int side;
    int tiles;
    int reserved;
};

TEST(TiledImageGeometry, TilesPerSideFollowTheOverlapRule)
{
    // With one shared line, n tiles of 512 cover 511 n + 1 pixels: 1023 for two, 1534 for three,
    // 8177 for sixteen. The sides are chosen at the limits, so 1023 still fits two tiles and 1024
    // needs a third.
    constexpr Grid kGrids[] = {{1, 1, 512}, {512, 1, 512}, {513, 2, 1023}, {1023, 2, 1023},
                               {1024, 3, 1534}, {1534, 3, 1534}, {8177, 16, 8177}};
    for (const Grid& g : kGrids) {
        // A height of 7 fits in one row, which leaves the width as the value under test.
        const ImageSplit split(g.side, 7, ImageSplit::kTileSide);
        EXPECT_EQ(split.m_num_w, g.tiles) << g.side;
        EXPECT_EQ(split.m_reserved_width, g.reserved) << g.side;
        EXPECT_EQ(split.m_num_h, 1);
    }
}

struct Counts {
    int across, down;
};

// The total has to be checked as well as each count: 257 x 1 and 17 x 16 = 272 are refused, while
// 16 x 16 = 256 is accepted at the end. The pair -1 x -1 shows that a positive product is not
// enough.
TEST(TiledImageGeometry, CountsOutsideTheArraysGiveNoTilesEvenWhenTheirProductWraps)
{
    // 3 × 1431655766 is 2 in 32 bits, 65536 × 65536 is 0.
    constexpr Counts kRefused[] = {{3, 1431655766}, {1431655766, 3}, {2, 2147483647}, {65536, 65536},
                                   {257, 1},        {-1, -1},        {17, 16}};
    for (const Counts& c : kRefused) {
        // The counts are set directly on an empty split, as a damaged document could set them,
        // because the constructor would derive matching ones.
        ImageSplit split;
        split.m_num_w = c.across;
        split.m_num_h = c.down;
        split.m_tex_size = ImageSplit::kTileSide;
        EXPECT_EQ(split.tileCount(), 0) << c.across << " x " << c.down;
        EXPECT_EQ(split.tilesAcross(), 0);
        EXPECT_FALSE(split.hasSoundGeometry());
        // Reading finds no tile to read: the buffer stays as it was.
        std::vector<std::uint8_t> pixels(16 * 16 * 4, 7);
        split.readRect(pixels.data(), 0, 0, 16, 16, 0, true);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 7), static_cast<long>(pixels.size()));
        // Even a request to grow by nothing fails when the present geometry is unsound.
        EXPECT_FALSE(split.extendGrid(0, 0, 0, 0));
    }
    EXPECT_EQ(ImageSplit(8177, 8177, ImageSplit::kTileSide).tileCount(), 256);
    EXPECT_TRUE(ImageSplit(8177, 8177, ImageSplit::kTileSide).hasSoundGeometry());
}

TEST(TiledImageGeometry, TheTileSideAndTheReservedSizeMustFitTheCounts)
{
    EXPECT_TRUE(ImageSplit().hasSoundGeometry()) << "the empty split";
    // Tiles advance by their side less one, so a side of 1 would never advance and a side of 0
    // would go backwards. The other two are refused for being too large.
    for (const int side : {0, 1, 4097, 1 << 20}) {
        ImageSplit split(600, 300, ImageSplit::kTileSide);
        split.m_tex_size = side;
        EXPECT_FALSE(split.hasSoundGeometry()) << side;
    }
    ImageSplit wider(600, 300, ImageSplit::kTileSide);
    // Two tiles cover 1023 pixels, so one more is already wider than the columns can hold.
    wider.m_reserved_width += 1;
    EXPECT_FALSE(wider.hasSoundGeometry());
    ImageSplit lower(600, 300, ImageSplit::kTileSide);
    // One row is 512 high, so a reserved height of 100 does not match it, although the picture's
    // own height is left alone.
    lower.m_reserved_height = 100;
    EXPECT_FALSE(lower.hasSoundGeometry());
    EXPECT_TRUE(ImageSplit(600, 300, ImageSplit::kTileSide).hasSoundGeometry());
}

// Where a picture lies in its grid, its size, and whether hasSoundGeometry() should accept it.
struct Placement {
    int startx, starty, width, height;
    bool sound;
};

// Start plus size may reach the grid's edge but not pass it: 423 + 600 is 1023 and 212 + 300 is
// 512. The sums must not be formed in 32 bits, where -2147483000 + 2147483647 gives a plausible
// 647.
TEST(TiledImageGeometry, ThePictureMustLieInsideItsGrid)
{
    // 600 x 300 takes a grid of 1023 x 512.
    constexpr Placement kPlacements[] = {
        {0, 0, 600, 300, true},
        {423, 212, 600, 300, true},       // both far edges on the grid's last pixel
        {0, 0, 1023, 512, true},
        {0, 0, 0, 0, true},
        {424, 0, 600, 300, false},        // one pixel past the right edge
        {0, 213, 600, 300, false},
        {-1, 0, 600, 300, false},
        {0, 0, -600, 300, false},
        {-2147483000, 0, 2147483647, 300, false},  // a sum that lands inside the grid in 32 bits
        {0, 2147483000, 600, 2147483000, false},   // a sum that wraps to a negative number
    };
    for (const Placement& p : kPlacements) {
        ImageSplit split(600, 300, ImageSplit::kTileSide);
        split.m_image_startx = p.startx;
        split.m_image_starty = p.starty;
        split.m_image_width = p.width;
        split.m_image_height = p.height;
        EXPECT_EQ(split.hasSoundGeometry(), p.sound)
            << p.width << " x " << p.height << " at (" << p.startx << ", " << p.starty << ")";
    }
    // A grown grid moves the picture and keeps it inside.
    ImageSplit grown(600, 300, ImageSplit::kTileSide);
    // One tile is added on each side, so 2 x 1 becomes 4 x 3 and the grid 2045 x 1534. The picture
    // then starts at (511, 511) and ends at (1111, 811), still inside.
    ASSERT_TRUE(grown.extendGrid(1, 1, 1, 1));
    EXPECT_TRUE(grown.hasSoundGeometry());
}

/// The pixels of one tile's own texture, as GL holds them.
std::vector<std::uint8_t> tilePixels(PhotoEditor& editor, const ImageSplit& split, int index)
{
    const int S = split.m_tex_size;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(S) * S * 4);
    // glReadPixels reads from the bound framebuffer, so the tile is attached as the render target
    // first and the former framebuffer is put back afterwards. The caller must already hold the GL
    // lock.
    editor.bindSquareRenderTarget(split.m_texture_arr[index], S);
    glReadPixels(0, 0, S, S, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    editor.restoreFramebuffer();
    return pixels;
}

std::uint32_t pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y)
{
    std::uint32_t v;
    // Copying the four bytes avoids an unaligned or wrongly typed read. On a little-endian machine
    // red is the lowest byte and alpha the highest, so opaque black is 0xFF000000.
    std::memcpy(&v, &rgba[(static_cast<size_t>(y) * width + x) * 4], 4);
    return v;
}

class TiledImage : public EditorTest {};

// The sizes cover a single pixel, a picture just past one tile, an exactly full grid and a large
// one: 4000 x 3000 takes 8 x 6 = 48 tiles.
TEST_F(TiledImage, NoisePicturesComeBackBitForBitFromTexturesAndFiles)
{
    const std::pair<int, int> kSizes[] = {{1, 1}, {513, 513}, {1023, 1023}, {4000, 3000}};
    unsigned seed = 1;
    for (const auto& [w, h] : kSizes) {
        const std::vector<std::uint8_t> picture = noise(w, h, seed++);
        ImageSplit* split = loadPicture(picture, w, h);
        const GLLock::Scope gl;
        ASSERT_EQ(split->tileCount(), ImageSplit::tilesAlong(w, 512) * ImageSplit::tilesAlong(h, 512));
        std::vector<std::uint8_t> back(picture.size(), 0);
        split->readRect(back.data(), 0, 0, w, h, 0, false);
        EXPECT_TRUE(back == picture) << w << " x " << h << " from textures";
        // The editor saved every tile to a swap file when it took the picture.
        std::fill(back.begin(), back.end(), 0);
        // The buffer was cleared in between, so pixels left from the texture read cannot make this
        // comparison pass.
        split->readRect(back.data(), 0, 0, w, h, 0, true);
        EXPECT_TRUE(back == picture) << w << " x " << h << " from files";
        // The rectangle names its first and last pixel, both included. A 1 x 1 picture is
        // therefore 0, 0, 0, 0 and still gives a width and height of 1.
        const float rect[4] = {0, 0, float(w - 1), float(h - 1)};
        int ow = 0, oh = 0;
        const std::vector<std::uint32_t> words = split->readRectFromFiles(rect, &ow, &oh, false, -1);
        ASSERT_EQ(ow, w);
        ASSERT_EQ(oh, h);
        EXPECT_EQ(std::memcmp(words.data(), picture.data(), picture.size()), 0) << w << " x " << h;
    }
}

TEST_F(TiledImage, SwappedOutTilesComeBackFromTheirFiles)
{
    const std::vector<std::uint8_t> picture = noise(1023, 600, 7);
    ImageSplit* split = loadPicture(picture, 1023, 600);
    const GLLock::Scope gl;
    // 1023 x 600 takes 2 x 2 tiles. Once their textures are gone, the pixels can come back only
    // from the files written when the picture was loaded.
    split->unloadTextures();
    EXPECT_EQ(split->countTilesToLoad(), 4);
    EXPECT_EQ(split->getTextureBytes(), 0u);
    split->loadMissingTextures(0.5, 1.0);
    EXPECT_EQ(split->countTilesToLoad(), 0);
    std::vector<std::uint8_t> back(picture.size());
    split->readRect(back.data(), 0, 0, 1023, 600, 0, false);
    EXPECT_TRUE(back == picture);
    int progress = 0;
    for (const auto& [id, value] : m_host->uiActions)
        progress += id == PhotoEditorActionId::KReportProgress;
    // One report per tile. The list of actions was not cleared, so this also shows that loading
    // the picture reported no progress of its own.
    EXPECT_EQ(progress, 4);
}

TEST_F(TiledImage, ARectangleOnASeamWritesBothCopiesOfThatLine)
{
    ImageSplit* split = loadPicture(noise(1023, 512, 3), 1023, 512);
    const GLLock::Scope gl;
    const std::vector<std::uint8_t> before0 = tilePixels(*m_editor, *split, 0);
    const std::vector<std::uint8_t> before1 = tilePixels(*m_editor, *split, 1);
    // A rectangle that starts exactly on grid column 511, the seam.
    std::vector<std::uint8_t> patch = noise(4, 3, 11);
    // Column 511 is the last column of tile 0 and the first of tile 1. The patch therefore puts 1
    // x 3 pixels into tile 0 and 4 x 3 into tile 1; missing either copy would leave the two tiles
    // in disagreement along the seam.
    split->writeRect(patch.data(), 511, 100, 4, 3, 0, false, nullptr, false);
    const std::vector<std::uint8_t> after0 = tilePixels(*m_editor, *split, 0);
    const std::vector<std::uint8_t> after1 = tilePixels(*m_editor, *split, 1);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(pixelAt(after0, 512, 511, 100 + v), pixelAt(patch, 4, 0, v)) << "tile 0, row " << v;
        for (int u = 0; u < 4; ++u)
            EXPECT_EQ(pixelAt(after1, 512, u, 100 + v), pixelAt(patch, 4, u, v)) << "tile 1 " << u << "," << v;
    }
    // Everything else of both tiles is as it was.
    int changed = 0;
    for (size_t i = 0; i < before0.size(); ++i)
        changed += (before0[i] != after0[i]) + (before1[i] != after1[i]);
    // At most 3 + 12 pixels of four bytes may change, 60 in all. It is an upper limit because a
    // noise byte can happen to equal the one it replaces.
    EXPECT_LE(changed, (3 + 12) * 4);
    EXPECT_EQ(split->m_texture_presave_index[0], 0) << "a written tile no longer matches its file";
    EXPECT_EQ(split->m_texture_presave_index[1], 0);
}

// Two splits may hold the same texture, so a write has to give the writer its own copy first. The
// count falls from 2 to 1 and the other split still reads the original picture.
TEST_F(TiledImage, WritingASharedTileLeavesTheOtherHolderItsPixels)
{
    const std::vector<std::uint8_t> picture = noise(600, 300, 5);
    ImageSplit* split = loadPicture(picture, 600, 300);
    const GLLock::Scope gl;
    ImageSplit copy;
    copy.assign(*split);
    EXPECT_EQ(copy.m_texture_arr[0], split->m_texture_arr[0]);
    EXPECT_EQ(m_editor->getTextureRefCount(split->m_texture_arr[0]), 2);
    std::vector<std::uint8_t> black(10 * 10 * 4, 0);
    // Columns 506 to 515 reach across the seam into both tiles. The patch has alpha 0, and the
    // flag passed as true makes it opaque, hence 0xFF000000 below.
    copy.writeRect(black.data(), 506, 0, 10, 10, 0, true, nullptr, false);
    EXPECT_NE(copy.m_texture_arr[0], split->m_texture_arr[0]);
    EXPECT_EQ(m_editor->getTextureRefCount(split->m_texture_arr[0]), 1);
    std::vector<std::uint8_t> back(picture.size());
    split->readRect(back.data(), 0, 0, 600, 300, 0, false);
    EXPECT_TRUE(back == picture);
    copy.readRect(back.data(), 0, 0, 600, 300, 0, false);
    EXPECT_EQ(pixelAt(back, 600, 510, 5), 0xFF000000u) << "forced opaque black";
    // A pixel outside the patch still matches, so the new texture took over the old contents
    // before it was written.
    EXPECT_EQ(pixelAt(back, 600, 10, 5), pixelAt(picture, 600, 10, 5));
}

TEST_F(TiledImage, WritingFilesOnlyStoresNewTilesWithoutTouchingGL)
{
    const std::vector<std::uint8_t> picture = noise(1023, 1023, 9);
    ImageSplit* split = loadPicture(picture, 1023, 1023);
    const GLLock::Scope gl;
    split->unloadTextures();
    std::vector<std::uint8_t> patch = noise(20, 20, 13);
    // The patch covers 500 to 519 in both directions and so crosses both seams, touching all four
    // tiles. With the textures unloaded beforehand, the later texture read must load the newly
    // stored files.
    split->writeRectFromFiles(patch.data(), 500, 500, 20, 20, 0, false, 0, 0, true, nullptr, false);
    std::vector<std::uint8_t> expected = picture;
    for (int v = 0; v < 20; ++v)
        std::memcpy(&expected[(static_cast<size_t>(500 + v) * 1023 + 500) * 4], &patch[static_cast<size_t>(v) * 80], 80);
    std::vector<std::uint8_t> back(picture.size());
    split->readRect(back.data(), 0, 0, 1023, 1023, 0, false);
    EXPECT_TRUE(back == expected);

    struct RejectAll : AreaTestInterface {
        bool test(int, int, int, int) override { return false; }
    } rejectAll;
    // The numbers are copied because the split's own array is what the next write could change.
    const std::vector<int> files(split->m_texture_presave_index.begin(), split->m_texture_presave_index.begin() + 4);
    m_host->uiActions.clear();
    // The area test rejects every tile, so each one keeps its file number and nothing is reported
    // to the host.
    split->writeRectFromFiles(patch.data(), 0, 0, 20, 20, 0, false, 0, 1, false, &rejectAll, false);
    EXPECT_TRUE(std::equal(files.begin(), files.end(), split->m_texture_presave_index.begin()));
    EXPECT_TRUE(m_host->uiActions.empty());
}

TEST_F(TiledImage, FilesReadAsAMaskOfPowerOfTwoSize)
{
    std::vector<std::uint8_t> picture(600 * 300 * 4, 0x40);
    // Bytes 3 and 7 are the alpha values of the first two pixels, set on either side of the limit
    // of 204 passed to the read.
    picture[3] = 204;
    picture[7] = 205;
    ImageSplit* split = loadPicture(picture, 600, 300);
    const float rect[4] = {0, 0, 599, 299};
    int w = 0, h = 0;
    const std::vector<std::uint32_t> mask = split->readRectFromFiles(rect, &w, &h, true, 204);
    // Each side is rounded up to a power of two, 600 to 1024 and 300 to 512. Index 600 is thus the
    // first padding pixel of the top row.
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 512);
    EXPECT_EQ(mask[0] >> 24, 255u) << "alpha 204 is kept";
    EXPECT_EQ(mask[1] >> 24, 0u) << "alpha 205 is not";
    EXPECT_EQ(mask[600], 0u) << "the padding is zero";
}

TEST_F(TiledImage, GrowingTheGridKeepsTheTilesInTheMiddle)
{
    const std::vector<std::uint8_t> picture = noise(1023, 1023, 17);
    ImageSplit* split = loadPicture(picture, 1023, 1023);
    const GLLock::Scope gl;
    const GLuint first = split->m_texture_arr[0];
    ASSERT_TRUE(split->extendGrid(1, 1, 1, 1));
    EXPECT_EQ(split->m_num_w, 4);
    EXPECT_EQ(split->m_num_h, 4);
    EXPECT_EQ(split->m_image_startx, 511);
    EXPECT_EQ(split->m_image_starty, 511);
    EXPECT_EQ(split->m_reserved_width, 1023 + 1022);
    // The old first tile moves to column 1, row 1 of a grid four wide, which is index 1 * 4 + 1 =
    // 5. The new tiles around it have no texture yet.
    EXPECT_EQ(split->m_texture_arr[5], first);
    EXPECT_EQ(split->m_texture_arr[0], 0u);
    std::vector<std::uint8_t> back(picture.size());
    split->readRect(back.data(), 511, 511, 1023, 1023, 0, false);
    EXPECT_TRUE(back == picture);
    // Refused growth must leave the grid as it was, so the count is checked again.
    EXPECT_FALSE(split->extendGrid(-5, 0, 0, 0));
    EXPECT_EQ(split->m_num_w, 4);
}

class TextureStore : public EditorTest {};

TEST_F(TextureStore, CountsDecideWhenTexturesAndFilesGo)
{
    const GLLock::Scope gl;
    const std::vector<std::uint8_t> pixels = noise(512, 512, 21);
    GLuint tex = m_editor->createSquareTexture(512, pixels.data());
    m_editor->retainTexture(tex);
    // releaseTexture() sets the variable it is given to 0, so a copy is released and tex keeps its
    // name for the checks that follow.
    GLuint other = tex;
    m_editor->releaseTexture(other);
    EXPECT_EQ(other, 0u);
    EXPECT_TRUE(glIsTexture(tex));

    int file = m_editor->saveSquareTextureToFile(tex, 512, nullptr);
    EXPECT_EQ(m_editor->saveSquareTextureToFile(tex, 512, nullptr), file) << "an unchanged texture is written once";
    // A tile is stored as raw RGBA: 512 * 512 * 4 is 1048576 bytes.
    EXPECT_EQ(m_store->mallocAndLoadDataWidthIndex_andReturnedLength(file)->size(), 1048576u);
    GLuint loaded = m_editor->loadSquareTextureFromFile(file, 512);
    EXPECT_EQ(loaded, tex) << "the live texture of the file is reused";
    EXPECT_EQ(m_editor->getTextureRefCount(tex), 2);

    // The texture has two holders after the load, so loaded is switched to a new copy and tex
    // falls back to one. The copy starts without a file, and saving it must produce a different
    // number.
    m_editor->prepareTextureForWriting(loaded, 512, false);
    EXPECT_NE(loaded, tex) << "a shared texture is copied before writing";
    EXPECT_EQ(m_editor->getFileForTexture(loaded), 0);
    EXPECT_EQ(m_editor->getFileForTexture(tex), file);
    const int second = m_editor->saveSquareTextureToFile(loaded, 512, nullptr);
    EXPECT_NE(second, file);

    const int deletionsBefore = m_host->deletions;
    // Both saves of the unchanged texture returned this file and each counted as a holder, so the
    // file is deleted on the second release and not on the first.
    int a = file, b = file;
    m_editor->releaseFile(a);
    EXPECT_EQ(m_host->deletions, deletionsBefore);
    m_editor->releaseFile(b);
    EXPECT_EQ(m_host->deletions, deletionsBefore + 1);
    m_editor->releaseTexture(tex);
    EXPECT_FALSE(glIsTexture(tex));

    GLuint uncounted = 0;
    glGenTextures(1, &uncounted);
    // A generated name becomes a texture only when it is first bound. Without this line
    // glIsTexture() would be false even before the release and the check would prove nothing.
    glBindTexture(GL_TEXTURE_2D, uncounted);
    const GLuint kept = uncounted;
    m_editor->releaseTexture(uncounted);
    EXPECT_FALSE(glIsTexture(kept)) << "a texture nobody counted goes at once";
    m_editor->releaseTexture(loaded);
    int s = second;
    m_editor->releaseFile(s);
}

TEST_F(TextureStore, AZeroFilledTileReadsAsZeros)
{
    const GLLock::Scope gl;
    GLuint tex = 0;
    m_editor->prepareTextureForWriting(tex, 512, true);
    ImageSplit split(512, 512, 512);
    split.m_texture_arr[0] = tex;
    // The buffer starts with a nonzero pattern, so the zeros found later must have been read from
    // the tile.
    std::vector<std::uint8_t> back(512 * 512 * 4, 0x55);
    split.readRect(back.data(), 0, 0, 512, 512, 0, false);
    EXPECT_TRUE(std::all_of(back.begin(), back.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(TextureStore, AFailedWriteThrowsInsteadOfRecordingAnEmptyFile)
{
    const std::vector<std::uint8_t> picture = noise(600, 300, 23);
    ImageSplit* split = loadPicture(picture, 600, 300);
    const GLLock::Scope gl;
    std::vector<std::uint8_t> patch = noise(8, 8, 2);
    // Writing to tile 0 detaches it from its file, which gives the coming save something to write.
    split->writeRect(patch.data(), 0, 0, 8, 8, 0, false, nullptr, false);
    ASSERT_EQ(split->m_texture_presave_index[0], 0);
    // With the cache on, a write could be held in memory and the host's failure would not show.
    m_store->setChacheEnabled(false);
    m_host->failWrites = true;
    EXPECT_THROW(split->saveAllTilesToFiles(0, 0), PEDiskSpaceError);
    EXPECT_EQ(split->m_texture_presave_index[0], 0) << "no tile names a file that was never written";
    m_host->failWrites = false;
    // After the failure the tile is still marked as unsaved, so a second attempt stores it and
    // records a real file number.
    split->saveAllTilesToFiles(0, 0);
    EXPECT_NE(split->m_texture_presave_index[0], 0);
}

// A tile of side 512 needs 1048576 bytes and this file has 1000. The length is checked on loading,
// and a mismatch throws the same error as a failed write.
TEST_F(TextureStore, AFileOfTheWrongLengthIsADiskFailure)
{
    const GLLock::Scope gl;
    const std::vector<std::uint8_t> shortFile(1000, 1);
    int file = m_editor->storeData(shortFile);
    EXPECT_THROW((void)m_editor->loadSquareTextureFromFile(file, 512), PEDiskSpaceError);
    m_editor->releaseFile(file);
}

}  // namespace
}  // namespace editortest
