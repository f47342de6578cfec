/*
 * Pulls rows from a decoder in stored order and turns them into upright tiles or one upright
 * picture. makePlan settles the sizes first, since it is there that the decoder is told to reduce.
 * RowPump then delivers rows at exactly the planned size, and TileCutter or the loop in
 * decodeWhole turns them upright. In decodeToTiles the pump writes straight into the cutter's
 * band, so the order is fixed: ask how many rows are wanted, produce them, commit them.
 */
#include "imageio/band_road.h"

#include "imageio/box_downscaler.h"
#include "imageio/tile_helpers.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace imageio {

namespace {

/// Input rows decoded per call while shrinking: about 8 MB of rows at a time,
/// so a very wide picture never needs a full band at its own width.
constexpr std::size_t kShrinkChunkBytes = std::size_t{8} << 20;

// Values outside 1 to 8, such as 0 or 9, count as upright.
int normalOrientation(int o) { return o >= 1 && o <= 8 ? o : 1; }

/// Stored rows arrive from the far end of the upright axis they run along.
bool arrivesReversed(int o) { return o == 3 || o == 4 || o == 6 || o == 7; }

base::IntSize swapped(base::IntSize s) { return {s.height, s.width}; }

std::size_t rowBytes(int width) { return static_cast<std::size_t>(width) * 4; }

// Both sizes are in stored axes, before any turning. When they differ, RowPump shrinks from
// `decoded` to `storedTarget`.
struct Plan {
    int orientation = 1;
    base::IntSize storedTarget;  // the rows the cutter receives
    base::IntSize decoded;       // the rows the decoder gives
};

void checkSize(base::IntSize s)
{
    if (s.width < 1 || s.height < 1)
        throw DecodeError("the picture has no pixels");
    if (s.width > kMaxDecodedSide || s.height > kMaxDecodedSide)
        throw TooLargePictureError("the picture is too large");
}

Plan makePlan(RowDecoder& decoder, base::IntSize wanted)
{
    checkSize(decoder.size());
    Plan plan;
    plan.orientation = normalOrientation(decoder.exifOrientation());
    const base::IntSize target = uprightTargetSize(decoder, wanted);
    // The target is upright but the decoder works in stored axes. For a stored 4000 x 3000 picture
    // of orientation 6, an upright target of 1500 x 2000 becomes 2000 x 1500 here.
    plan.storedTarget = isTransposed(plan.orientation) ? swapped(target) : target;
    plan.decoded = decoder.reduceTo(plan.storedTarget);
    // The decoder may stop at a larger size, as the pump shrinks the rest. A smaller one must be
    // refused here, because BoxDownscaler cannot enlarge and ends in a fatal error when asked to.
    if (plan.decoded.width < plan.storedTarget.width || plan.decoded.height < plan.storedTarget.height)
        throw DecodeError("the decoder shrank the picture too far");
    return plan;
}

/// Delivers exactly the rows asked for at the stored target size: decoded,
/// treated by the alpha rule and, when the decoder gives more, shrunk.
class RowPump {
public:
    RowPump(RowDecoder& decoder, const Plan& plan, AlphaRule rule)
        : m_decoder(decoder), m_plan(plan), m_rule(rule), m_kind(decoder.alphaKind())
    {
        if (plan.decoded != plan.storedTarget) {
            m_shrinker.emplace(plan.decoded.width, plan.decoded.height, plan.storedTarget.width,
                               plan.storedTarget.height);
            // A width of 40000 has rows of 160000 bytes and gets 52 rows a call; a width of 4096
            // reaches the limit of 512. The lower bound of 1 keeps rows longer than the chunk size
            // working.
            m_chunkRows = static_cast<int>(std::clamp<std::size_t>(
                kShrinkChunkBytes / rowBytes(plan.decoded.width), 1, 512));
            m_input.resize(rowBytes(plan.decoded.width) * static_cast<std::size_t>(m_chunkRows));
        }
    }

    // Without a shrinker, rows are decoded directly into `out`. With one, input chunks do not
    // match the rows asked for, so surplus shrunk rows wait in m_pending for the next call.
    void produce(std::uint8_t* out, int count)
    {
        const int width = m_plan.storedTarget.width;
        if (!m_shrinker) {
            m_decoder.readRows(out, count);
            applyAlphaRule(out, static_cast<std::size_t>(width) * count, m_kind, m_rule);
            return;
        }
        const std::size_t outRow = rowBytes(width);
        // The loop below adds a chunk while fewer than `count` rows are pending, so room for
        // `count` rows plus one chunk's greatest output is enough. The buffer never gets smaller,
        // which keeps rows left from an earlier, larger call in place.
        const std::size_t needed = outRow * (static_cast<std::size_t>(count) +
                                             static_cast<std::size_t>(m_shrinker->maxOutputRowsFor(m_chunkRows)));
        if (m_pending.size() < needed)
            m_pending.resize(needed);
        while (m_pendingRows < count) {
            const int left = m_plan.decoded.height - m_shrinker->rowsConsumed();
            if (left <= 0)
                throw DecodeError("the picture ended early");
            const int n = std::min(m_chunkRows, left);
            m_decoder.readRows(m_input.data(), n);
            // Must come before shrinking: the shrinker averages the colours without looking at
            // alpha, so a half-transparent pixel has to be darkened first when mixing with black.
            applyAlphaRule(m_input.data(), static_cast<std::size_t>(m_plan.decoded.width) * n, m_kind, m_rule);
            m_pendingRows += m_shrinker->addRows(m_input.data(), m_pending.data() + outRow * m_pendingRows, n);
        }
        std::memcpy(out, m_pending.data(), outRow * count);
        m_pendingRows -= count;
        // The surplus moves to the front, where the next call expects its first row; source and
        // target can overlap, hence memmove.
        std::memmove(m_pending.data(), m_pending.data() + outRow * count, outRow * m_pendingRows);
    }

private:
    RowDecoder& m_decoder;
    Plan m_plan;
    AlphaRule m_rule;
    AlphaKind m_kind;
    std::optional<BoxDownscaler> m_shrinker;
    int m_chunkRows = 0;
    std::vector<std::uint8_t> m_input;
    std::vector<std::uint8_t> m_pending;
    int m_pendingRows = 0;
};

/// Cuts stored rows into upright tiles. A band holds the stored rows of one
/// unit: an upright tile row, or for a quarter-turned picture an upright tile
/// column. Units share their edge row, which stays in the band for the next.
class TileCutter {
public:
    TileCutter(int orientation, base::IntSize stored, TileSink& sink, base::ProgressRange progress)
        : m_orientation(orientation), m_stored(stored),
          m_grid(TileGrid::forImage(isTransposed(orientation) ? swapped(stored) : stored)), m_sink(sink),
          m_progress(std::move(progress)),
          m_units(isTransposed(orientation) ? m_grid.tilesAcross : m_grid.tilesDown),
          m_band(rowBytes(stored.width) * static_cast<std::size_t>(std::min(kTileSide, stored.height))),
          m_tile(kTileBytes)
    {
    }

    const TileGrid& grid() const { return m_grid; }
    bool done() const { return m_unitsDone == m_units; }

    /// Rows to read before the next unit is complete; they go to freeRows().
    int rowsWanted() const { return lastStoredRow(currentUnit()) + 1 - (m_bandStart + m_bandRows); }
    // The pointer changes with each commit, so it has to be fetched anew for the next rows.
    std::uint8_t* freeRows() { return m_band.data() + rowBytes(m_stored.width) * m_bandRows; }

    void commit(int count)
    {
        m_bandRows += count;
        const int unit = currentUnit();
        if (m_bandStart + m_bandRows <= lastStoredRow(unit))
            return;
        // The tiles are cut before the band is moved, since storedRow reads from it by
        // m_bandStart.
        emitUnit(unit);
        ++m_unitsDone;
        // The unit's last row is the next unit's first.
        const std::size_t row = rowBytes(m_stored.width);
        std::memmove(m_band.data(), m_band.data() + row * (m_bandRows - 1), row);
        m_bandStart += m_bandRows - 1;
        m_bandRows = 1;
    }

private:
    int currentUnit() const { return arrivesReversed(m_orientation) ? m_units - 1 - m_unitsDone : m_unitsDone; }

    // The stored row that completes a unit. Take a step of 4 and 10 rows, which make three units.
    // In forward order they end at rows 4, 8 and 9. In reversed order unit 2 comes first and ends
    // at row 1, then unit 1 at row 5 and unit 0 at row 9, so the short unit is met first.
    int lastStoredRow(int unit) const
    {
        const int length = m_stored.height;
        if (arrivesReversed(m_orientation))
            return length - 1 - kTileStep * unit;
        return std::min(kTileStep * unit + kTileStep, length - 1);
    }

    // `sy` counts from the top of the stored picture and must lie in the band now held. Pixels are
    // moved as whole 32-bit units, which leaves their byte order alone.
    const std::uint32_t* storedRow(int sy) const
    {
        return reinterpret_cast<const std::uint32_t*>(m_band.data() + rowBytes(m_stored.width) * (sy - m_bandStart));
    }

    void emitUnit(int unit)
    {
        const bool transposed = isTransposed(m_orientation);
        const int across = transposed ? m_grid.tilesDown : m_grid.tilesAcross;
        for (int j = 0; j < across; ++j) {
            // A unit is a tile column when the picture is quarter-turned, so `j` then walks down
            // the rows instead of across.
            const int column = transposed ? unit : j;
            const int row = transposed ? j : unit;
            fillTile(column, row);
            padTileEdges(m_tile.data(), kTileSide, column, row, m_grid);
            m_sink.putTile(column, row, m_tile);
            m_progress.report(++m_tilesDone, m_grid.tileCount());
        }
    }

    // Copies the part of the tile that lies inside the picture, following the same mapping as
    // storedPosition; the two must be changed together. padTileEdges fills what is left when tw or
    // th is below the tile side.
    void fillTile(int column, int row)
    {
        const int o = m_orientation;
        const int ws = m_stored.width;
        const int hs = m_stored.height;
        const int x0 = column * kTileStep;
        const int y0 = row * kTileStep;
        const int tw = std::min(kTileSide, m_grid.imageWidth - x0);
        const int th = std::min(kTileSide, m_grid.imageHeight - y0);
        auto* tile = reinterpret_cast<std::uint32_t*>(m_tile.data());
        for (int ty = 0; ty < th; ++ty) {
            std::uint32_t* out = tile + static_cast<std::size_t>(ty) * kTileSide;
            const int y = y0 + ty;
            if (!isTransposed(o)) {
                const std::uint32_t* src = storedRow(o == 3 || o == 4 ? hs - 1 - y : y);
                if (o == 2 || o == 3) {
                    for (int tx = 0; tx < tw; ++tx)
                        out[tx] = src[ws - 1 - (x0 + tx)];
                } else {
                    std::memcpy(out, src + x0, static_cast<std::size_t>(tw) * 4);
                }
            } else {
                // An upright row is a stored column here: sx stays fixed along the row while each
                // pixel comes from another stored row. The band holds those rows because its unit
                // is this tile column.
                const int sx = (o == 5 || o == 6) ? y : ws - 1 - y;
                const bool forward = (o == 5 || o == 8);
                for (int tx = 0; tx < tw; ++tx) {
                    const int x = x0 + tx;
                    out[tx] = storedRow(forward ? x : hs - 1 - x)[sx];
                }
            }
        }
    }

    int m_orientation;
    base::IntSize m_stored;
    TileGrid m_grid;
    TileSink& m_sink;
    base::ProgressRange m_progress;
    int m_units;
    int m_unitsDone = 0;
    int m_tilesDone = 0;
    std::vector<std::uint8_t> m_band;
    int m_bandStart = 0;
    int m_bandRows = 0;
    std::vector<std::uint8_t> m_tile;
};

// Divides the alpha back out, rounding to nearest: 64 at alpha 128 gives 128. `a` must not be 0,
// and the limit catches a colour greater than its alpha, such as 200 at 100, which would give 510.
std::uint8_t unpremultiplied(std::uint8_t c, std::uint8_t a)
{
    return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
}

}  // namespace

// For orientation 6 and a stored size of 4 x 3, the upright picture is 3 x 4 and its corner (0, 0)
// comes from stored (0, 2). The coordinates are not checked against the size.
base::IntPoint storedPosition(int exifOrientation, base::IntSize stored, int x, int y)
{
    const int ws = stored.width;
    const int hs = stored.height;
    switch (normalOrientation(exifOrientation)) {
    case 2:
        return {ws - 1 - x, y};
    case 3:
        return {ws - 1 - x, hs - 1 - y};
    case 4:
        return {x, hs - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {y, hs - 1 - x};
    case 7:
        return {ws - 1 - y, hs - 1 - x};
    case 8:
        return {ws - 1 - y, x};
    default:
        return {x, y};
    }
}

void applyAlphaRule(std::uint8_t* p, std::size_t count, AlphaKind kind, AlphaRule rule)
{
    if (kind == AlphaKind::KOpaque)
        return;
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        const std::uint8_t a = p[3];
        if (a == 255)
            continue;
        switch (rule) {
        case AlphaRule::KMixWithBlack:
            // Premultiplied colours already are the mix with black, so just their alpha changes.
            // Straight ones are scaled: 200 at alpha 128 becomes 100.
            if (kind == AlphaKind::KStraight) {
                p[0] = static_cast<std::uint8_t>(p[0] * a / 255);
                p[1] = static_cast<std::uint8_t>(p[1] * a / 255);
                p[2] = static_cast<std::uint8_t>(p[2] * a / 255);
            }
            p[3] = 255;
            break;
        case AlphaRule::KMakeOpaque:
        case AlphaRule::KKeep:
            // Fully transparent pixels stay as they are under both rules: there is no alpha to
            // divide by, and KMakeOpaque leaves them transparent.
            if (a != 0 && kind == AlphaKind::KPremultiplied) {
                p[0] = unpremultiplied(p[0], a);
                p[1] = unpremultiplied(p[1], a);
                p[2] = unpremultiplied(p[2], a);
            }
            if (a != 0 && rule == AlphaRule::KMakeOpaque)
                p[3] = 255;
            break;
        }
    }
}

base::IntSize uprightTargetSize(const RowDecoder& decoder, base::IntSize wanted)
{
    const base::IntSize stored = decoder.size();
    const base::IntSize native = isTransposed(normalOrientation(decoder.exifOrientation())) ? swapped(stored) : stored;
    base::IntSize target = native;
    // Each side is limited on its own, so the proportions can change: a native 3000 x 4000 with
    // 5000 x 2000 wanted gives 3000 x 2000 before the tile budget.
    if (!wanted.isEmpty())
        target = {std::min(wanted.width, native.width), std::min(wanted.height, native.height)};
    return fitToTileBudget(target);
}

TileGrid decodeToTiles(RowDecoder& decoder, const RoadOptions& options, TileSink& sink)
{
    const Plan plan = makePlan(decoder, options.wanted);
    // With progress by bands the cutter gets an empty range, so tiles and bands do not both report
    // to the caller's.
    TileCutter cutter(plan.orientation, plan.storedTarget, sink,
                      options.progressByBands ? base::ProgressRange{} : options.progress);
    RowPump pump(decoder, plan, options.alpha);
    sink.beginTiles(cutter.grid());
    int rowsDecoded = 0;
    while (!cutter.done()) {
        if (options.stop && options.stop())
            throw DecodeError("stopped");
        const int count = cutter.rowsWanted();
        pump.produce(cutter.freeRows(), count);
        cutter.commit(count);
        // The row shared by two units is kept in the band and not decoded again, so the sum ends
        // at exactly the stored height.
        rowsDecoded += count;
        if (options.progressByBands)
            options.progress.report(rowsDecoded, plan.storedTarget.height);
    }
    return cutter.grid();
}

RgbaImage decodeWhole(RowDecoder& decoder, const RoadOptions& options)
{
    const Plan plan = makePlan(decoder, options.wanted);
    const base::IntSize stored = plan.storedTarget;
    const int o = plan.orientation;
    RgbaImage image;
    image.size = isTransposed(o) ? swapped(stored) : stored;
    image.pixels.resize(rowBytes(image.size.width) * static_cast<std::size_t>(image.size.height));
    RowPump pump(decoder, plan, options.alpha);
    const int bandRows = std::min(stored.height, kTileSide);
    std::vector<std::uint8_t> band(rowBytes(stored.width) * static_cast<std::size_t>(bandRows));
    auto* out = reinterpret_cast<std::uint32_t*>(image.pixels.data());
    const auto uprightIndex = [&](int sx, int sy) {
        // The inverse of storedPosition.
        int x = sx, y = sy;
        switch (o) {
        case 2: x = stored.width - 1 - sx; break;
        case 3: x = stored.width - 1 - sx; y = stored.height - 1 - sy; break;
        case 4: y = stored.height - 1 - sy; break;
        case 5: x = sy; y = sx; break;
        case 6: x = stored.height - 1 - sy; y = sx; break;
        case 7: x = stored.height - 1 - sy; y = stored.width - 1 - sx; break;
        case 8: x = sy; y = stored.width - 1 - sx; break;
        default: break;
        }
        return static_cast<std::int64_t>(y) * image.size.width + x;
    };
    // `sy` advances in the inner loop, one for each row placed, so the last band may be shorter.
    for (int sy = 0; sy < stored.height;) {
        if (options.stop && options.stop())
            throw DecodeError("stopped");
        const int count = std::min(bandRows, stored.height - sy);
        pump.produce(band.data(), count);
        for (int r = 0; r < count; ++r, ++sy) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(band.data() + rowBytes(stored.width) * r);
            const std::int64_t start = uprightIndex(0, sy);
            // The upright index changes evenly along a stored row, so two positions give the whole
            // line. For orientation 6 and a stored 4 x 3 picture, row 0 starts at 2 with a step of
            // 3 and fills 2, 5, 8 and 11, the right column. A width of 1 has no second pixel to
            // measure and needs no step.
            const std::int64_t step = stored.width > 1 ? uprightIndex(1, sy) - start : 0;
            for (int sx = 0; sx < stored.width; ++sx)
                out[start + step * sx] = src[sx];
        }
        options.progress.report(sy, stored.height);
    }
    return image;
}

}  // namespace imageio
