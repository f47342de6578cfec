// The strokes not yet applied, as the editing session keeps them.

#include "opengl/photoeditor/tools/brushes/brush_strokes_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Each quad takes 12 vertex floats, 6 indices, 8 texture coordinates and 16 colour floats. The
// vertex values all differ, so a swapped or shifted float shows up in a comparison. Adding q * 4
// keeps every quad on its own four corners: quad 1 gets 4, 5, 6, 4, 6, 7.
BrushStrokeCast cast(int quads, GLint texture, bool eraser)
{
    BrushStrokeCast c;
    c.count = quads;
    c.strokeTexture = texture;
    c.eraser = eraser;
    for (int q = 0; q < quads; ++q) {
        for (int i = 0; i < 12; ++i)
            c.vertices.push_back(0.01f * static_cast<float>(q * 12 + i));
        for (int i : {0, 1, 2, 0, 2, 3})
            c.indices.push_back(q * 4 + i);
        for (int i = 0; i < 8; ++i)
            c.uv.push_back(static_cast<float>(i % 2));
        for (int i = 0; i < 16; ++i)
            c.colors.push_back(0.5f);
    }
    return c;
}

TEST(BrushStrokesFile, StrokesComeBackWithTheTexturesAtTheirPlacesNow)
{
    const std::vector<BrushStrokeCast> casts = {cast(3, 11, false), cast(2, 13, true), cast(1, 11, false)};
    const std::vector<GLuint> before = {11, 12, 13};
    const std::vector<GLuint> now = {41, 42, 43};
    const std::vector<std::uint8_t> bytes = writeBrushStrokes(casts, before);
    const auto back = readBrushStrokes(bytes, now);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), casts.size());
    for (std::size_t i = 0; i < casts.size(); ++i) {
        BrushStrokeCast expected = casts[i];
        // Texture 11 stands at place 0 and 13 at place 2, so they return as 41 and 43. The unused
        // 12 between them shows that the place in the list counts, not the order of use.
        expected.strokeTexture = expected.strokeTexture == 11 ? 41 : 43;
        EXPECT_EQ((*back)[i], expected) << i;
    }
    // An empty list must still give a value, since a missing value means a block that can't be
    // read.
    const auto none = readBrushStrokes(writeBrushStrokes({}, before), now);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(BrushStrokesFile, ADamagedBlockGivesNoStrokesAtAll)
{
    const std::vector<GLuint> textures = {11, 12};
    const std::vector<std::uint8_t> good = writeBrushStrokes({cast(2, 12, false)}, textures);
    // Every change works on a fresh copy of the good block, so one damage can't hide another.
    const auto damaged = [&](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        return readBrushStrokes(bytes, textures);
    };
    // Layout: magic, cast count, then texture place (4), eraser (1), quads (4), the arrays.
    constexpr std::size_t kTexture = 8, kEraser = 12, kQuads = 13, kFirstIndex = 17 + 2 * 12 * 4;
    EXPECT_FALSE(damaged([](auto& b) { b.resize(b.size() - 1); })) << "cut short";
    EXPECT_FALSE(damaged([](auto& b) { b.push_back(0); })) << "bytes left over";
    EXPECT_FALSE(damaged([](auto& b) { b.clear(); })) << "empty";
    EXPECT_FALSE(damaged([](auto& b) { b[0] ^= 1; })) << "not a strokes block";
    EXPECT_FALSE(damaged([](auto& b) { b[4] = 9; })) << "more casts than written";
    EXPECT_FALSE(damaged([&](auto& b) { b[kTexture] = 2; })) << "a texture place past the list";
    // The highest byte of the little-endian number comes last, so 0x80 there sets the sign.
    EXPECT_FALSE(damaged([&](auto& b) { b[kTexture + 3] = 0x80; })) << "a negative texture place";
    EXPECT_FALSE(damaged([&](auto& b) { b[kEraser] = 2; })) << "an eraser flag that is neither";
    EXPECT_FALSE(damaged([&](auto& b) { b[kQuads + 3] = 0x7f; })) << "a huge quad count";
    // Two quads own corners 0 to 7, which makes 8 the first one outside.
    EXPECT_FALSE(damaged([&](auto& b) { b[kFirstIndex] = 8; })) << "a corner outside the cast";
    EXPECT_TRUE(damaged([](auto&) {})) << "the block as written reads";
}

}  // namespace
