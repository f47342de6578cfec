#pragma once

#include "imageio/band_road.h"

#include <cstdint>
#include <vector>

class ImageSplit;
class PhotoEditorUserInterface;

namespace imageio {

/// What a provider makes of each tile: bit 1 a GL texture, bit 2 a copy in an
/// undo data file, bit 4 an RGBA copy of the whole picture kept in the split.
enum OpenModeBits : std::uint64_t {
    KOpenTexture = 1,
    KOpenUndoCopy = 2,
    KOpenWholeCopy = 4,
};
constexpr std::uint64_t kDefaultOpenMode = KOpenTexture | KOpenUndoCopy;

/// Fills an `ImageSplit` from the band road, as its open mode asks. The ids it
/// puts into the split are uncounted, as the editor expects of a provider's
/// split (the editor counts them when it takes the picture).
///
/// Textures are made under `GLLock`, taken per tile. A failed
/// texture or file throws the texture store's error; `discard` then gives
/// back everything made so far, so that a broken-off decode leaves no tile.
class ImageSplitSink : public TileSink {
public:
    /// `host` stores the undo copies; it may be null when the mode has no bit 2.
    ImageSplitSink(ImageSplit& split, std::uint64_t openMode, PhotoEditorUserInterface* host);

    void beginTiles(const TileGrid& grid) override;
    void putTile(int column, int row, std::span<const std::uint8_t> pixels) override;

    /// Deletes the textures and undo files made so far and leaves the split empty.
    void discard();

private:
    ImageSplit& m_split;
    std::uint64_t m_mode;
    PhotoEditorUserInterface* m_host;
    TileGrid m_grid;
};

}  // namespace imageio
