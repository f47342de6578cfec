#pragma once

#include "base/geometry.h"
#include "base/progress.h"
#include "imageio/row_decoder.h"
#include "imageio/tile_geometry.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

/// The one road from a decoder to the editor's tiles, shared by every image
/// provider: rows come in stored order, are made opaque or kept by the alpha
/// rule, shrunk to the wanted size, turned upright for their orientation, cut
/// into tiles and handed to a sink. Only one band of rows, one tile and (when
/// shrinking) one accumulator row are held at a time.
namespace imageio {

/// Where the tiles go. The editor's tiled image implements it: it uploads a
/// texture and keeps an undo copy for each tile, as its open mode asks.
class TileSink {
public:
    virtual ~TileSink() = default;

    /// Called once, before any tile, with the upright grid being filled.
    virtual void beginTiles(const TileGrid& grid) = 0;

    /// One finished tile: grid.side × grid.side RGBA pixels, upright, the part
    /// beyond the picture padded with its last row and column. The pixels are
    /// valid during the call only. Tiles come in no fixed order; each comes once.
    virtual void putTile(int column, int row, std::span<const std::uint8_t> pixels) = 0;
};

/// What becomes of transparency, as the opening provider asks.
enum class AlphaRule : std::uint8_t {
    KKeep,          ///< straight alpha, as the file has it
    KMixWithBlack,  ///< laid over black, then opaque
    KMakeOpaque,    ///< partly transparent pixels become opaque, colours kept
};

struct RoadOptions {
    /// The upright size wanted; empty means the picture's own. Never larger
    /// than the picture: a larger request is taken as the picture's size.
    base::IntSize wanted;
    AlphaRule alpha = AlphaRule::KMixWithBlack;
    /// Fraction of the work done: after every tile or, when `progressByBands`
    /// is set (and always for a whole picture), after every band of rows as
    /// the rows decoded of the picture's height.
    base::ProgressRange progress;
    bool progressByBands = false;
    /// Asked before every band; true stops the road with DecodeError.
    std::function<bool()> stop;
};

/// A whole picture, 8-bit RGBA rows without padding.
struct RgbaImage {
    base::IntSize size;
    std::vector<std::uint8_t> pixels;

    std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * size.width * 4; }
    const std::uint8_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * size.width * 4; }
};

/// The upright size the road will produce for `decoder`: the wanted size (or
/// the picture's own), fitted into the tile budget.
base::IntSize uprightTargetSize(const RowDecoder& decoder, base::IntSize wanted);

/// Decodes the whole picture into tiles of `sink`; answers the grid that was
/// filled. Throws DecodeError; the sink may then hold some tiles already.
TileGrid decodeToTiles(RowDecoder& decoder, const RoadOptions& options, TileSink& sink);

/// Decodes the whole picture into one upright buffer, fitted as for tiles.
RgbaImage decodeWhole(RowDecoder& decoder, const RoadOptions& options);

/// Applies `rule` to `count` pixels decoded as `kind`, leaving straight or
/// opaque pixels.
void applyAlphaRule(std::uint8_t* pixels, std::size_t count, AlphaKind kind, AlphaRule rule);

/// Maps the upright pixel (x, y) to its stored position for an EXIF
/// orientation, the stored picture being `stored` in size.
base::IntPoint storedPosition(int exifOrientation, base::IntSize stored, int x, int y);

constexpr bool isTransposed(int exifOrientation) { return exifOrientation >= 5 && exifOrientation <= 8; }

}  // namespace imageio
