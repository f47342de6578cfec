/*
 * Chooses the size a photo is edited at, from a megapixel option or from the tiles free memory can
 * hold, then caps the longer side. Sizes are only ever reduced, and the scale is the new width
 * over the original. Tile counts here use whole 511-pixel steps, so 512 pixels count as 2 tiles
 * where tilesAlong gives 1.
 */
#include "imageio/working_size.h"

#include <algorithm>
#include <cmath>

namespace imageio {

namespace {

constexpr float kTileStepF = 511.0f;
/// The option "36" stands for the 36.3 megapixels of the largest sensor size.
constexpr float kLargestOption = 36.0f;
constexpr float kLargestOptionValue = 36.3f;
constexpr double kDiskBytesPerTile = 1048576.0 * 2.5;

/// Tiles along a side in 511-pixel steps, rounded up.
int tiles(int pixels) { return pixels <= 0 ? 0 : pixels / 511 + (pixels % 511 >= 1 ? 1 : 0); }

WorkingSize reducedTo(base::Size original, float w, float h)
{
    WorkingSize out;
    out.scale = w / float(original.width);
    out.optimized = {double(int(w)), double(int(h))};
    out.needToOptimize = true;
    return out;
}

}  // namespace

namespace {

WorkingSize fitToMemory(base::Size original, float megapixels, base::IntSize canvas, double freeMiB)
{
    WorkingSize kept{original, 1.0f, false};
    const float W = float(original.width);
    const float H = float(original.height);
    if (W < 1 || H < 1)
        return kept;
    if (megapixels != 0.0f) {
        const float m = megapixels == kLargestOption ? kLargestOptionValue : megapixels;
        // Solves width × height = m million at the photo's proportions: 4000 × 3000 with m = 3
        // gives 2000, so 2000 × 1500. A result not below the original width keeps the photo as it
        // is.
        const float w = std::round(std::sqrt(W * m * 1000000.0f / H));
        if (w < W)
            return reducedTo(original, w, float(int(H * w / W)));
        return kept;
    }
    // The tile count of the canvas being replaced, below which the budget never falls. 20 tiles
    // and 100 MiB free allow 120 / 1.5 = 80.
    const float D = float(tiles(canvas.width) * tiles(canvas.height));
    // A picture needs one tile however little is free; without that floor the
    // search below would never end.
    const float B = std::max({D, (D + float(freeMiB)) / 1.5f, 1.0f});
    int tw = tiles(int(W));
    int th = tiles(int(H));
    if (float(tw) * float(th) <= B)
        return kept;
    const auto side = [](int t) { return float(t) * kTileStepF - (t > 1 ? 1.0f : 0.0f); };
    // Take away tile rows and columns in turn, keeping the proportions.
    while (th > 1) {
        // Tries the next smaller height against the next smaller widths, larger area first. For
        // 4000 × 3000 (8 × 6 tiles) and B = 40, 7 columns still need 42 tiles; 6 columns would be
        // a smaller picture than 5 rows, so 5 rows win with 35 tiles, 3405 × 2554.
        --th;
        const float hc = side(th);
        const float wh = W * hc / H;
        const float ah = hc * wh;
        bool rowsNext = false;
        while (tw > 1 && !rowsNext) {
            const int t = tw - 1;
            const float wc = side(t);
            const float hw = H * wc / W;
            if (wc * hw < ah) {
                rowsNext = true;
                break;
            }
            if (float(th + 1) * float(t) <= B)
                return reducedTo(original, wc, hw);
            tw = t;
        }
        if (float(th) * float(tw) <= B)
            return reducedTo(original, wh, hc);
    }
    // One tile row left and still too much: one tile.
    const float fit = std::min(kTileStepF / W, kTileStepF / H);
    return reducedTo(original, W * fit, H * fit);
}

}  // namespace

WorkingSize optimizeForMemory(base::Size original, float megapixels, base::IntSize canvas, double freeMiB)
{
    WorkingSize size = fitToMemory(original, megapixels, canvas, freeMiB);
    const float longer = float(std::max(size.optimized.width, size.optimized.height));
    if (longer <= float(kMaxWorkingSide))
        return size;
    // The scale is taken from the original again: 40000 × 20000 becomes 32000 × 16000 at 0.8.
    const float fit = float(kMaxWorkingSide) / longer;
    return reducedTo(original, float(size.optimized.width) * fit, float(size.optimized.height) * fit);
}

base::Size calcNewSize(int kind, base::Size size)
{
    const float factor = kind == 1 ? 0.65f : kind == 2 ? 0.85f : 0.5f;
    return {double(float(size.width) * factor), double(float(size.height) * factor)};
}

bool isEnoughFreeSpaceOnDisk(base::Size selected, std::uint64_t freeBytes)
{
    // 4000 × 3000 needs 48 tiles, 120 MiB; exactly that much free is not enough.
    const float needed = float(tiles(int(selected.width))) * float(tiles(int(selected.height))) * float(kDiskBytesPerTile);
    return double(freeBytes) > double(needed);
}

}  // namespace imageio
