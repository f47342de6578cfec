#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class GLActionScheduler;
class ImageSplit;

/// The local tone curves of the Hdr filter: every 512-pixel tile is cut into
/// 6 × 6 blocks, each block gets a contrast-limited equalisation curve, and
/// the curves around each tile are packed into 256 × 256 RGBA textures that
/// the filter's shader blends between block centres.
///
/// Layout: tile q (counted column by column, q = rows × column + row) is in
/// texture q / 16, band (q mod 16) / 4 (rows 64 × band ...), channel q mod 4;
/// the 8 × 8 curves of its blocks and their ring of neighbours lie at row
/// 64 × band + 8x + y, texel v holding curve value v.
///
/// `build` runs on a thread without the GL context (the preparation thread
/// or the apply thread); its textures are made and released through the
/// scheduler, waited for.
class HdrPreprocessData {
public:
    static constexpr int kBlocksPerTile = 6;
    static constexpr int kTilesPerTexture = 16;
    static constexpr int kTextureSide = 256;
    using Curve = std::array<uint8_t, 256>;

    HdrPreprocessData() = default;
    /// Queues the release of every texture (not waited for).
    ~HdrPreprocessData();
    HdrPreprocessData(const HdrPreprocessData&) = delete;
    HdrPreprocessData& operator=(const HdrPreprocessData&) = delete;

    /// Reads one tile's 512 × 512 RGBA pixels (row-major); false when it
    /// cannot. The default reads the tile's undo copy through the editor's host.
    using TileReader = std::function<bool(const ImageSplit& split, int column, int row, std::vector<uint8_t>& rgba)>;

    /// Computes the curves of the whole document and replaces the textures.
    /// Tiles of another side than 512 throw std::runtime_error("Hdr
    /// preprocess requires blocks with size 512") before any work. A
    /// cancelled build keeps the old textures.
    void build(const ImageSplit& split);
    void setTileReader(TileReader reader) { m_reader = std::move(reader); }

    /// Block widths along an axis, 511 in all.
    static constexpr int blockWidth(int index) { return index == 4 ? 86 : 85; }
    static constexpr int blockStart(int index) { return index * 85 + (index > 4 ? 1 : 0); }
    /// The contrast-limited equalisation curve of a block of `w` × `h`
    /// pixels of `rgba` (row stride `stride` pixels) at (x, y).
    static Curve blockCurve(const uint8_t* rgba, int stride, int x, int y, int w, int h);
    /// The curve of a level histogram (256 bins) of `pixels` pixels.
    static Curve curveFromHistogram(const std::array<int, 256>& histogram, int pixels);

    GLActionScheduler* m_scheduler = nullptr;
    const std::atomic<bool>* m_cancel = nullptr;
    std::vector<GLuint> m_textures;
    std::atomic<bool> m_report_progress{false};

private:
    bool cancelled() const { return m_cancel && m_cancel->load(); }
    TileReader m_reader;
};
