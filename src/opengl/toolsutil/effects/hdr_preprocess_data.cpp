/*
 * Turns the picture's tiles into local tone curves and packs them into textures. build cuts each
 * tile into blocks and stores one curve per block in a grid over the whole picture; blockCurve
 * counts the levels, and curveFromHistogram clips and accumulates them. The grid must be complete
 * before packing starts, since a tile also stores curves of blocks in neighbouring tiles.
 * m_textures is replaced only at the very end, so a cancelled build leaves the previous set in
 * use.
 */
#include "opengl/toolsutil/effects/hdr_preprocess_data.h"

#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_action_id.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/postponed_gl_action.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int kTileSide = 512;
// Neighbouring tiles share one pixel line: tile 1 starts at image pixel 511. The six blocks cover
// 5 × 85 + 86 = 511 pixels and leave the shared line to the next tile.
constexpr int kTileStep = kTileSide - 1;
constexpr int kBlocks = HdrPreprocessData::kBlocksPerTile;
// Bins above this many times the mean count are clipped.
constexpr double kClipFactor = 5.0;
// The output range is at most this many times the input range.
constexpr double kRangeFactor = 5.0;
constexpr double kProgressStart = 0.7;
constexpr double kProgressShare = 0.3;
constexpr int kNeighbourhood = 8;
constexpr int kBandRows = 64;
// Also used as the channel count when packing: 4 bands × 4 channels hold 16 tiles.
constexpr int kBandsPerTexture = 4;

using Curve = HdrPreprocessData::Curve;

bool readUndoCopy(const ImageSplit& split, int column, int row, std::vector<uint8_t>& rgba)
{
    PhotoEditorUserInterface* host = PhotoEditorImpl::instance()->getUserInterface();
    // Undo ids are stored row by row, unlike the column-by-column count q used for packing; 0
    // means no copy.
    const int id = split.m_texture_presave_index[static_cast<size_t>(row * split.m_num_w + column)];
    if (!host || id == 0)
        return false;
    auto data = host->loadUndoData(id);
    if (!data || data->size() < static_cast<size_t>(kTileSide) * kTileSide * 4)
        return false;
    rgba = std::move(*data);
    return true;
}

}  // namespace

HdrPreprocessData::~HdrPreprocessData()
{
    if (!m_scheduler)
        return;
    for (const GLuint texture : m_textures)
        if (texture != 0)
            m_scheduler->schedule(std::make_unique<ReleaseTexturePostponedGLAction>(texture));
}

Curve HdrPreprocessData::curveFromHistogram(const std::array<int, 256>& source, int pixels)
{
    std::array<int, 256> bins = source;
    int lo = 0;
    int hi = 255;
    const auto first = std::find_if(bins.begin(), bins.end(), [](int n) { return n > 0; });
    if (first != bins.end()) {
        lo = static_cast<int>(first - bins.begin());
        hi = 255 - static_cast<int>(std::find_if(bins.rbegin(), bins.rend(), [](int n) { return n > 0; }) - bins.rbegin());
    }
    // A full 85 × 85 block has 7225 pixels, so the limit is about 141.1: a bin of 1000 is cut to
    // 141 and adds 858 to the excess.
    const double limit = pixels / 256.0 * kClipFactor;
    int excess = 0;
    for (int& n : bins)
        if (n > limit) {
            excess += static_cast<int>(n - limit);
            n = static_cast<int>(limit);
        }
    for (int& n : bins)
        n += excess / 256;
    std::array<int, 256> cdf{};
    // Each entry sums the bins below its own level, so level lo maps to low, and levels above hi
    // reach the total and map to high.
    for (int k = lo + 1; k < 256; ++k)
        cdf[static_cast<size_t>(k)] = cdf[static_cast<size_t>(k - 1)] + (k - 1 <= hi ? bins[static_cast<size_t>(k - 1)] : 0);
    int total = 0;
    for (int k = lo; k <= hi; ++k)
        total += bins[static_cast<size_t>(k)];
    // The output window is five times the input range, centred on its middle and cut to 0 to 255.
    // Levels 100 to 151 give half 127 and mid 125, so the output runs from 0 to 252. A single
    // level gives half 0 and a flat curve at that level.
    const int half = static_cast<int>(static_cast<double>(hi - lo) / 255.0 * kRangeFactor * 255.0) / 2;
    const int mid = (lo + hi) / 2;
    const int low = half < mid ? mid - half : 0;
    const int high = std::min(mid + half, 255);
    const int span = high - low;
    // The total is 0 for an empty histogram and for blocks under 52 pixels, whose bins are all
    // clipped to 0; dividing by 1 then gives a flat curve at low.
    const int d = total == 0 ? 1 : total;
    Curve curve{};
    for (int k = 0; k < 256; ++k) {
        const long long c = std::max(0, cdf[static_cast<size_t>(k)]);
        curve[static_cast<size_t>(k)] = static_cast<uint8_t>(std::clamp(low + static_cast<int>(c * span / d), 0, 255));
    }
    return curve;
}

Curve HdrPreprocessData::blockCurve(const uint8_t* rgba, int stride, int x, int y, int w, int h)
{
    std::array<int, 256> histogram{};
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const uint8_t* p = rgba + (static_cast<size_t>(j) * stride + i) * 4;
            // The weights add up to 10, so the index stays within 0 to 255.
            ++histogram[static_cast<size_t>((3 * p[0] + 7 * p[1]) / 10)];
        }
    return curveFromHistogram(histogram, w * h);
}

void HdrPreprocessData::build(const ImageSplit& split)
{
    if (split.m_tex_size != kTileSide)
        throw std::runtime_error("Hdr preprocess requires blocks with size 512");
    const int C = split.m_num_w;
    const int R = split.m_num_h;
    // The extra block on each side lets packing read past edge tiles without a bounds test; block
    // bx of tile c is at column 1 + 6c + bx.
    const int gridW = kBlocks * C + 2;
    const int gridH = kBlocks * R + 2;
    std::vector<Curve> grid(static_cast<size_t>(gridW) * gridH);
    const auto at = [&](int gx, int gy) -> Curve& { return grid[static_cast<size_t>(gy) * gridW + gx]; };
    if (cancelled())
        return;
    const TileReader reader = m_reader ? m_reader : TileReader(readUndoCopy);
    // Blocks past the picture's right and bottom edges take the curves of
    // the last blocks inside it, so edge pixels never blend with padding.
    const auto blocksInside = [](int pixels) {
        int n = 0;
        // For 600 pixels the blocks starting at 0, 85, 170, 255, 340, 426, 511 and 596 count and
        // the one at 681 does not, giving 8.
        while (n < 6 * 256 && blockStart(n % kBlocks) + kTileStep * (n / kBlocks) < pixels)
            ++n;
        return std::max(1, n);
    };
    const int insideX = std::min(kBlocks * C, blocksInside(split.m_image_width));
    const int insideY = std::min(kBlocks * R, blocksInside(split.m_image_height));
    std::vector<uint8_t> pixels;
    int done = 0;
    for (int c = 0; c < C; ++c)
        for (int r = 0; r < R; ++r) {
            pixels.assign(static_cast<size_t>(kTileSide) * kTileSide * 4, 0);
            const bool read = reader(split, c, r, pixels);
            Curve identity{};
            for (int k = 0; k < 256; ++k)
                identity[static_cast<size_t>(k)] = static_cast<uint8_t>(k);
            for (int bx = 0; bx < kBlocks; ++bx)
                for (int by = 0; by < kBlocks; ++by) {
                    const int x0 = blockStart(bx);
                    const int y0 = blockStart(by);
                    // At width 600 the block starting at 596 is 4 pixels wide. One wholly outside
                    // gets width 1, and its curve is overwritten below.
                    const int w = std::clamp(split.m_image_width - (kTileStep * c + x0), 1, blockWidth(bx));
                    const int h = std::clamp(split.m_image_height - (kTileStep * r + y0), 1, blockWidth(by));
                    // A tile that cannot be read keeps its levels.
                    at(1 + kBlocks * c + bx, 1 + kBlocks * r + by)
                        = read ? blockCurve(pixels.data(), kTileSide, x0, y0, w, h) : identity;
                }
            ++done;
            if (m_report_progress)
                if (PhotoEditorUserInterface* host = PhotoEditorImpl::instance()->getUserInterface())
                    host->performUIAction(PhotoEditorActionId::KReportProgress,
                                          kProgressStart + kProgressShare * done / (C * R), 0);
            if (cancelled())
                return;
        }
    pixels.clear();
    pixels.shrink_to_fit();
    for (int gx = 1 + insideX; gx <= kBlocks * C; ++gx)
        for (int gy = 1; gy <= kBlocks * R; ++gy)
            at(gx, gy) = at(insideX, gy);
    // Runs after the columns are filled, so the bottom-right corner also ends up with the last
    // inside block.
    for (int gy = 1 + insideY; gy <= kBlocks * R; ++gy)
        for (int gx = 1; gx <= kBlocks * C; ++gx)
            at(gx, gy) = at(gx, insideY);
    // The ring of border blocks repeats the outermost blocks.
    for (int gy = 1; gy < gridH - 1; ++gy) {
        at(0, gy) = at(1, gy);
        at(gridW - 1, gy) = at(gridW - 2, gy);
    }
    // Covers the full width once the side columns are set, which fills the four corners too.
    for (int gx = 0; gx < gridW; ++gx) {
        at(gx, 0) = at(gx, 1);
        at(gx, gridH - 1) = at(gx, gridH - 2);
    }
    if (cancelled())
        return;

    std::vector<GLuint> textures(static_cast<size_t>((C * R + kTilesPerTexture - 1) / kTilesPerTexture), 0);
    std::vector<uint8_t> buffer(static_cast<size_t>(kTextureSide) * kTextureSide * 4, 0);
    int q = 0;
    for (int c = 0; c < C; ++c)
        for (int r = 0; r < R; ++r, ++q) {
            // Tile 22 goes to texture 1, band 1, channel 2.
            const int band = (q % kTilesPerTexture) / kBandsPerTexture;
            const int channel = q % kBandsPerTexture;
            for (int x = 0; x < kNeighbourhood; ++x)
                for (int y = 0; y < kNeighbourhood; ++y) {
                    // There is no + 1 here, so x = 0 is the block left of the tile and x = 7 the
                    // one right of it; y works the same way.
                    const Curve& curve = at(kBlocks * c + x, kBlocks * r + y);
                    // The highest row is 64 × 3 + 8 × 7 + 7 = 255, the texture's last.
                    const int row = kBandRows * band + kNeighbourhood * x + y;
                    for (int v = 0; v < 256; ++v)
                        buffer[(static_cast<size_t>(row) * kTextureSide + v) * 4 + channel] = curve[static_cast<size_t>(v)];
                }
            if ((q + 1) % kTilesPerTexture == 0 || q + 1 == C * R) {
                if (cancelled())
                    return;
                GLuint texture = 0;
                m_scheduler->schedule(std::make_unique<CreateTexturePostponedGLAction>(
                    GL_RGBA, GL_UNSIGNED_BYTE, buffer.data(), kTextureSide, kTextureSide, 4, true, &texture));
                // The action was given pointers to buffer and to the local texture, so it must
                // finish before either is reused.
                m_scheduler->waitUntilEmpty();
                textures[static_cast<size_t>(q / kTilesPerTexture)] = texture;
            }
        }
    // The old textures go only now, when every new one has been made.
    for (const GLuint texture : m_textures)
        if (texture != 0)
            m_scheduler->schedule(std::make_unique<ReleaseTexturePostponedGLAction>(texture));
    m_scheduler->waitUntilEmpty();
    m_textures = std::move(textures);
}
