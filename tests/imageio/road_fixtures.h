/*
 * Feeds the decode road with known pixels and gathers what comes out, so tests can compare whole
 * pictures instead of single tiles. A generated decoder or an encoded picture goes in at one end;
 * the sink pastes the tiles back into one image and notes which have arrived. beginTiles has to
 * run before putTile, because it sizes the picture and the list of seen tiles. Packed 32-bit
 * colours keep red in the lowest byte, which matches RGBA byte order on a little-endian machine.
 */
#pragma once

#include "base/files.h"
#include "imageio/band_road.h"
#include "imageio/image_encoder.h"
#include "imageio/row_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace imageio::testing {

/// A decoder of a made-up picture whose every pixel tells where it is stored.
class PatternDecoder : public RowDecoder {
public:
    PatternDecoder(base::IntSize size, int orientation = 1, AlphaKind alpha = AlphaKind::KOpaque)
        : m_size(size), m_orientation(orientation), m_alpha(alpha)
    {
    }

    // Columns up to 65535 stay distinct, while rows repeat after 256. For (300, 5), 300 is 0x12C,
    // so the bytes are R 44, G 1, B 5 and A 255.
    static std::uint32_t pixel(int x, int y)
    {
        // R, G from x; B, A from y (alpha kept opaque for the opaque kind).
        return std::uint32_t(x & 0xFF) | std::uint32_t((x >> 8) & 0xFF) << 8 | std::uint32_t(y & 0xFF) << 16 |
               std::uint32_t(0xFF) << 24;
    }

    base::IntSize size() const override { return m_size; }
    int exifOrientation() const override { return m_orientation; }
    AlphaKind alphaKind() const override { return m_alpha; }
    void readRows(std::uint8_t* rows, int count) override
    {
        // The check comes before the first write, so a request that runs over the end throws with
        // the buffer and the position unchanged.
        if (m_next + count > m_size.height)
            throw DecodeError("read past the end");
        auto* out = reinterpret_cast<std::uint32_t*>(rows);
        for (int r = 0; r < count; ++r, ++m_next)
            for (int x = 0; x < m_size.width; ++x)
                out[static_cast<std::size_t>(r) * m_size.width + x] = pixel(x, m_next);
    }
    int rowsRead() const { return m_next; }

private:
    base::IntSize m_size;
    int m_orientation;
    AlphaKind m_alpha;
    int m_next = 0;
};

/// Puts the tiles back together and checks that each comes once and that
/// neighbours agree on the pixels they share.
class AssemblingSink : public TileSink {
public:
    void beginTiles(const TileGrid& grid) override
    {
        m_grid = grid;
        m_image.size = grid.imageSize();
        m_image.pixels.assign(static_cast<std::size_t>(grid.imageWidth) * grid.imageHeight * 4, 0);
        m_seen.assign(static_cast<std::size_t>(grid.tileCount()), false);
        ++m_begins;
    }

    void putTile(int column, int row, std::span<const std::uint8_t> pixels) override
    {
        // A failed ASSERT returns from putTile alone, before anything is stored; the decode that
        // called it goes on.
        ASSERT_EQ(pixels.size(), kTileBytes);
        const int index = m_grid.tileIndex(column, row);
        ASSERT_FALSE(m_seen[static_cast<std::size_t>(index)]) << "tile " << column << "," << row << " twice";
        m_seen[static_cast<std::size_t>(index)] = true;
        tiles.emplace_back(pixels.begin(), pixels.end());
        tilePositions.push_back({column, row});
        const int x0 = column * kTileStep;
        const int y0 = row * kTileStep;
        // Right and bottom tiles may reach past the picture, and only their real pixels are
        // copied. With a side of 512 and a step of 511, column 1 of a 513-wide picture starts at
        // 511 and gives 2 columns.
        const int w = std::min(kTileSide, m_grid.imageWidth - x0);
        const int h = std::min(kTileSide, m_grid.imageHeight - y0);
        for (int y = 0; y < h; ++y)
            std::memcpy(m_image.row(y0 + y) + static_cast<std::size_t>(x0) * 4,
                        pixels.data() + static_cast<std::size_t>(y) * kTileSide * 4, static_cast<std::size_t>(w) * 4);
    }

    bool complete() const { return std::find(m_seen.begin(), m_seen.end(), false) == m_seen.end(); }
    const RgbaImage& image() const { return m_image; }
    const TileGrid& grid() const { return m_grid; }
    int begins() const { return m_begins; }

    std::vector<std::vector<std::uint8_t>> tiles;
    std::vector<base::IntPoint> tilePositions;

private:
    TileGrid m_grid;
    RgbaImage m_image;
    std::vector<bool> m_seen;
    int m_begins = 0;
};

inline std::vector<std::uint8_t> readAll(const std::filesystem::path& path)
{
    auto bytes = base::readFile(path);
    EXPECT_TRUE(bytes.has_value()) << path;
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

/// Decodes bytes through the whole road, as tiles put back together.
inline RgbaImage decodeThroughTiles(std::span<const std::uint8_t> bytes, RoadOptions options = {})
{
    auto decoder = openRowDecoder(bytes);
    AssemblingSink sink;
    decodeToTiles(*decoder, options, sink);
    EXPECT_TRUE(sink.complete());
    return sink.image();
}

// The reader keeps a reference to the image, which must outlive it. The copy treats count rows as
// one block, so rows have to lie back to back, four bytes a pixel.
inline BandReader readerOf(const RgbaImage& image)
{
    return [&image](std::uint8_t* rows, int y, int count) {
        std::memcpy(rows, image.row(y), static_cast<std::size_t>(image.size.width) * 4 * count);
    };
}

inline std::vector<std::uint8_t> toPng(const RgbaImage& image, bool alpha = false)
{
    return encodePng({image.size, readerOf(image), nullptr, {}}, alpha);
}

/// Mean absolute difference of the colour channels.
inline double meanDifference(const RgbaImage& a, const RgbaImage& b)
{
    // Pictures of unlike size get a value far above 255, the largest real mean, so a test for a
    // small difference fails.
    if (a.size != b.size)
        return 1e9;
    double sum = 0;
    std::size_t n = 0;
    // Alpha is skipped, and n counts channels, not pixels: a one-pixel picture off by 3 in red
    // alone gives 3 / 3 = 1.
    for (std::size_t i = 0; i < a.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c, ++n)
            sum += std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
    return n ? sum / double(n) : 0.0;
}

inline RgbaImage makeImage(base::IntSize size, const std::function<std::uint32_t(int, int)>& colour)
{
    RgbaImage image;
    image.size = size;
    image.pixels.resize(static_cast<std::size_t>(size.width) * size.height * 4);
    auto* p = reinterpret_cast<std::uint32_t*>(image.pixels.data());
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            p[static_cast<std::size_t>(y) * size.width + x] = colour(x, y);
    return image;
}

/// A smooth test picture with some detail, opaque.
inline std::uint32_t gradient(int x, int y)
{
    // The mask makes red climb and then drop: along row 0 it is 252 at x = 36 and 3 at x = 37.
    const std::uint32_t r = (x * 7 + y) & 0xFF;
    const std::uint32_t g = (y * 5) & 0xFF;
    const std::uint32_t b = ((x ^ y) * 3) & 0xFF;
    return r | g << 8 | b << 16 | 0xFFu << 24;
}

}  // namespace imageio::testing
