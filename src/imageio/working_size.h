#pragma once

#include "base/geometry.h"

#include <cstdint>

/// The working size a photo is opened at: the megapixel option, or what the
/// free memory holds, counting one tile of 511 pixels as 1 MiB.
namespace imageio {

/// The longest side a picture is edited at. The canvas keeps image positions
/// as 16.16 fixed point in 32 bits: a longer side would wrap, whatever the
/// memory allows.
inline constexpr int kMaxWorkingSide = 32000;

struct WorkingSize {
    base::Size optimized;
    float scale = 1.0f;
    bool needToOptimize = false;
};

/// `megapixels` 0 means "fit the memory": `canvas` is the document about to be
/// replaced (its memory counts as available) and `freeMiB` the free memory.
/// Always at least one tile's worth, however little memory is free, and
/// never longer than 32,000 pixels on either side.
WorkingSize optimizeForMemory(base::Size original, float megapixels, base::IntSize canvas, double freeMiB);

/// The sizes the resolution choice offers: kind 0 half, 1 0.65, 2 0.85 of `size`
/// (any other kind: half).
base::Size calcNewSize(int kind, base::Size size);

/// Whether the disk holds the tiles of a picture of `selected` size with room
/// to spare: 2.5 MiB per tile.
bool isEnoughFreeSpaceOnDisk(base::Size selected, std::uint64_t freeBytes);

}  // namespace imageio
