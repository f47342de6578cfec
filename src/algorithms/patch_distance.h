#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "algorithms/c_image.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// Squared RGB differences of pixel runs, alpha ignored. The vector path and
/// the plain path give the same sums; the benchmark compares both.
namespace algorithms {

/// Sum over the 7 pixels from `a` and `b` of ΔR² + ΔG² + ΔB², plain.
inline std::uint32_t rowDistance7Plain(const std::uint8_t* a, const std::uint8_t* b)
{
    std::uint32_t sum = 0;
    for (int i = 0; i < 28; ++i) {
        if ((i & 3) == 3)
            continue;
        const int d = int(a[i]) - int(b[i]);
        sum += std::uint32_t(d * d);
    }
    return sum;
}

#if defined(__SSE2__)
/// The RGB of the 7 pixels from `p`, alpha cleared, widened to 16-bit lanes:
/// two pixels a vector, the last vector's second pixel zero. Reads no byte
/// beyond the 7 pixels.
inline void widenRow7(const std::uint8_t* p, __m128i (&row)[4])
{
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    std::int32_t p6;
    std::memcpy(&p6, p + 24, 4);
    const __m128i p0 = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), rgb);
    const __m128i p1 = _mm_and_si128(
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)), _mm_cvtsi32_si128(p6)), rgb);
    row[0] = _mm_unpacklo_epi8(p0, zero);
    row[1] = _mm_unpackhi_epi8(p0, zero);
    row[2] = _mm_unpacklo_epi8(p1, zero);
    row[3] = _mm_unpackhi_epi8(p1, zero);
}

/// Four 32-bit partial sums of the squared differences of two widened rows.
inline __m128i widenedRowDistance(const __m128i (&a)[4], const __m128i (&b)[4])
{
    const __m128i d0 = _mm_sub_epi16(a[0], b[0]);
    const __m128i d1 = _mm_sub_epi16(a[1], b[1]);
    const __m128i d2 = _mm_sub_epi16(a[2], b[2]);
    const __m128i d3 = _mm_sub_epi16(a[3], b[3]);
    return _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(d0, d0), _mm_madd_epi16(d1, d1)),
                         _mm_add_epi32(_mm_madd_epi16(d2, d2), _mm_madd_epi16(d3, d3)));
}

inline __m128i rowDistance7Vector(const std::uint8_t* a, const std::uint8_t* b)
{
    __m128i wa[4], wb[4];
    widenRow7(a, wa);
    widenRow7(b, wb);
    return widenedRowDistance(wa, wb);
}

inline std::uint32_t horizontalSum(__m128i v)
{
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return std::uint32_t(_mm_cvtsi128_si32(v));
}
#endif

inline std::uint32_t rowDistance7(const std::uint8_t* a, const std::uint8_t* b)
{
#if defined(__SSE2__)
    return horizontalSum(rowDistance7Vector(a, b));
#else
    return rowDistance7Plain(a, b);
#endif
}

/// The 7 × 7 patch distance with early exit: rows are added until the sum
/// exceeds `bound`; the sum so far is returned. Strides are in bytes.
inline std::int64_t patchDistance7(const std::uint8_t* a, const std::uint8_t* b, std::size_t stride,
                                   std::int64_t bound)
{
    std::int64_t sum = 0;
    for (int r = 0; r < 7; ++r) {
        sum += rowDistance7(a + r * stride, b + r * stride);
        if (sum > bound)
            break;
    }
    return sum;
}

/// A 7 × 7 patch read once to be measured against many others: the tree's
/// searches compare one query with thousands of candidates, and each row of
/// the query is then loaded and widened once instead of once per candidate.
struct QueryPatch7 {
#if defined(__SSE2__)
    __m128i rows[7][4];
#else
    const std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
#endif
};

inline void readQueryPatch7(const std::uint8_t* a, std::size_t stride, QueryPatch7& query)
{
#if defined(__SSE2__)
    for (int r = 0; r < 7; ++r, a += stride)
        widenRow7(a, query.rows[r]);
#else
    query.pixels = a;
    query.stride = stride;
#endif
}

/// `patchDistance7` of a query read before and the patch at `b`: the same
/// sums and the same early exit.
inline std::int64_t queryDistance7(const QueryPatch7& query, const std::uint8_t* b, std::size_t stride,
                                   std::int64_t bound)
{
#if defined(__SSE2__)
    std::int64_t sum = 0;
    for (int r = 0; r < 7; ++r, b += stride) {
        __m128i wb[4];
        widenRow7(b, wb);
        sum += horizontalSum(widenedRowDistance(query.rows[r], wb));
        if (sum > bound)
            break;
    }
    return sum;
#else
    return patchDistance7(query.pixels, b, stride, bound);
#endif
}

/// The same distance over the plain path, for comparisons.
inline std::int64_t patchDistance7Plain(const std::uint8_t* a, const std::uint8_t* b, std::size_t stride,
                                        std::int64_t bound)
{
    std::int64_t sum = 0;
    for (int r = 0; r < 7; ++r) {
        sum += rowDistance7Plain(a + r * stride, b + r * stride);
        if (sum > bound)
            break;
    }
    return sum;
}

#if defined(__SSE2__)
/// Four 32-bit partial sums of the squared differences of the 3 pixels from
/// `a` and `b`, reading no byte beyond them.
inline __m128i rowDistance3Vector(const std::uint8_t* a, const std::uint8_t* b)
{
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    std::int32_t a2, b2;
    std::memcpy(&a2, a + 8, 4);
    std::memcpy(&b2, b + 8, 4);
    const __m128i av = _mm_and_si128(
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), _mm_cvtsi32_si128(a2)), rgb);
    const __m128i bv = _mm_and_si128(
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)), _mm_cvtsi32_si128(b2)), rgb);
    const __m128i d0 = _mm_sub_epi16(_mm_unpacklo_epi8(av, zero), _mm_unpacklo_epi8(bv, zero));
    const __m128i d1 = _mm_sub_epi16(_mm_unpackhi_epi8(av, zero), _mm_unpackhi_epi8(bv, zero));
    return _mm_add_epi32(_mm_madd_epi16(d0, d0), _mm_madd_epi16(d1, d1));
}

/// Sum over the 3 pixels from `a` and `b` of ΔR² + ΔG² + ΔB².
inline std::uint32_t rowDistance3(const std::uint8_t* a, const std::uint8_t* b)
{
    return horizontalSum(rowDistance3Vector(a, b));
}
#endif

/// Sum of squared RGB differences over two w × h blocks, no early exit. The
/// blocks where neighbouring patches overlap, 7 or 3 pixels wide, take the
/// vector rows; the sums are the same.
inline std::uint64_t blockDistance(const std::uint8_t* a, const std::uint8_t* b, std::size_t stride, int w, int h)
{
    std::uint64_t sum = 0;
#if defined(__SSE2__)
    // A lane's partial sum stays below 2^32 for blocks of up to 7 rows (a
    // pixel adds at most 3 × 255²), so the lanes are added up once.
    if ((w == 7 || w == 3) && h <= 7) {
        __m128i lanes = _mm_setzero_si128();
        for (int r = 0; r < h; ++r)
            lanes = _mm_add_epi32(lanes, w == 7 ? rowDistance7Vector(a + r * stride, b + r * stride)
                                                : rowDistance3Vector(a + r * stride, b + r * stride));
        return horizontalSum(lanes);
    }
    if (w == 7 || w == 3) {
        for (int r = 0; r < h; ++r)
            sum += w == 7 ? rowDistance7(a + r * stride, b + r * stride)
                          : rowDistance3(a + r * stride, b + r * stride);
        return sum;
    }
#endif
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* pa = a + r * stride;
        const std::uint8_t* pb = b + r * stride;
        std::uint32_t row = 0;
        for (int c = 0; c < w * 4; c += 4) {
            const int d0 = int(pa[c]) - int(pb[c]);
            const int d1 = int(pa[c + 1]) - int(pb[c + 1]);
            const int d2 = int(pa[c + 2]) - int(pb[c + 2]);
            row += std::uint32_t(d0 * d0 + d1 * d1 + d2 * d2);
        }
        sum += row;
    }
    return sum;
}

}  // namespace algorithms

namespace algorithms {

/// How much a 7 × 7 patch differs from its own mean colour: the sum over its
/// pixels of the squared RGB differences from the mean, for the patch whose
/// top-left pixel is each pixel of `image` (0 where the patch does not fit).
/// A flat patch scores near 0; one with an edge or a pattern scores high.
std::vector<std::uint32_t> patchTextures(const CImage& image);

/// The finest detail of the patch whose top-left pixel is each pixel of a
/// work copy `full` was reduced from by `scale`: over the patch's blocks of
/// `scale` × `scale` known pixels of `full`, the largest squared RGB
/// difference between a pixel and its block's mean. A mast's stay or a wire
/// one pixel wide hardly changes the reduced patch, so its texture stays
/// that of open sky, but it stands out of its block here. 0 where the patch
/// does not fit in the work copy.
std::vector<std::uint32_t> patchFineDetail(const CImage& full, int scale, int width, int height);

class KnownAreaTable;

/// The shape of each fully known 7 × 7 patch that does not run on along a
/// line: its texture (from `patchTextures`), or less, the least squared RGB
/// difference between the patch and a fully known one four pixels on in
/// some direction. A patch of a straight edge or of stripes looks like
/// itself further along them, so shown again along them it is not seen as a
/// repeat; the patch of a stone or a face is like no neighbour of its own.
/// Worked out only for the patches that `where` marks (one byte a pixel);
/// the others keep their texture.
std::vector<std::uint32_t> lineTextures(const CImage& image, const std::vector<std::uint32_t>& textures,
                                        const KnownAreaTable& known, const std::vector<std::uint8_t>& where);

/// How much each patch of one clear edge (marked in `edges`, its slope in
/// `slopes`; or marked in `steep.found`, its lean there) differs from the
/// fully known patch four pixels on along that edge, the nearer way: a
/// patch of a straight edge scores near 0, one that holds a crest, a chip or
/// the end of a streak on the edge scores high. 0 for the other patches;
/// the texture (from `textures`) where neither neighbour is known.
struct SteepEdges;
std::vector<std::uint32_t> alongEdgeTextures(const CImage& image, const std::vector<std::uint32_t>& textures,
                                             const KnownAreaTable& known, const std::vector<float>& slopes,
                                             const std::vector<std::uint8_t>& edges, const SteepEdges& steep);

/// The patches whose one clear edge is steeper than two rows a column and
/// runs on for some 8 pixels up or down (a wall's side, a tower's), one entry
/// a pixel as in `patchEdgeSlopes`.
struct SteepEdges {
    std::vector<float> columnsPerRow;  // the edge's lean: 0 upright, x grows with y when positive
    std::vector<std::uint8_t> found;   // 1 where the patch has such an edge
};

/// The slope of the one straight edge that crosses each 7 × 7 patch, as rows
/// per column (y grows downwards), for the patch whose top-left pixel is each
/// pixel of `image`: 0 where the patch has no single clear edge (it is flat,
/// rough or crossed every way), and where its edge is steeper than one row a
/// column. Taken from the brightness gradients of the patch: an edge is
/// clear when they nearly all point one way. `edges`, when given, gets 1 (one
/// byte a pixel) for the patches whose slope was found, a level edge's 0
/// included; `steep`, when given, gets the steeper edges.
std::vector<float> patchEdgeSlopes(const CImage& image, std::vector<std::uint8_t>* edges = nullptr,
                                   SteepEdges* steep = nullptr);

}  // namespace algorithms
