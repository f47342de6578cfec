/*
 * Keeps an RGBA picture whose alpha byte doubles as a mask, and does the pixel work of filling its
 * unknown area: shrinking, patch blending, edge softening and debug marks. A patch blend takes its
 * weights from makePatchWeights and ends in one per-pixel rule, which has a plain and an SSE2
 * form; they must give the same bytes, so a change to one belongs in the other too. During a blend
 * alpha holds the weight gathered so far, and during edge softening it holds distances until the
 * last step. The parallel passes split rows or columns so that a piece writes only its own. The
 * debug writer is process-wide state behind a mutex.
 */
#include "algorithms/c_image.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/parallel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// One below KKnownAlpha. The two must stay neighbours, or some alphas would be neither known nor
// unknown, or both.
constexpr std::uint8_t KUnknownTop = 230;  // the highest alpha that counts as unknown
// Weights from 12 to 243 get a jitter of −10 to 10. A weight of 12 then stays at 2 or more and one
// of 243 at 253 or less, so a jittered weight neither turns a pixel empty nor overflows a byte.
constexpr int KBlendJitterLow = 12;
constexpr int KBlendJitterHigh = 243;
// Lies below KKnownAlpha, so a pixel that a patch has been mixed into still counts as unknown. It
// also limits the weight of the past: at alpha 200 a new weight of 50 still gets a share of 51 in
// 256.
constexpr int KBlendAlphaCap = 200;

}  // namespace

CImage::CImage(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_owns(true)
{
    // The trailing parentheses zero the buffer. The spare byte at the end is not part of
    // byteCount().
    m_pixels = new std::uint8_t[byteCount() + 1]();
}

// m_mapped keeps its default of 0 here, so an owned buffer is released with delete[] unless the
// creator records a mapped length afterwards, as `around` does.
CImage::CImage(std::uint8_t* pixels, int width, int height, bool owns)
    : m_pixels(pixels), m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_owns(owns)
{
}

CImage::~CImage()
{
#if defined(__linux__)
    // Mapped memory did not come from new[], so it must go back through munmap with the very
    // length that was kept when it was mapped.
    if (m_owns && m_mapped) {
        munmap(m_pixels, m_mapped);
        return;
    }
#endif
    if (m_owns)
        delete[] m_pixels;
}

namespace {

#if defined(__linux__)
constexpr std::size_t KLargePage = std::size_t(2) << 20;
constexpr std::size_t KSmallPage = 4096;

/// Zeroed memory of its own for a picture of `bytes`, on large-page
/// boundaries and marked for large pages, or null. A canvas that a fill
/// covers is touched all over, row by row of many patches far apart: in
/// small pages most of that time goes on first touches and on page-table
/// look-ups.
std::uint8_t* mapLarge(std::size_t bytes, std::size_t& mapped)
{
    // Rounded up to whole small pages, so that start + length is a page boundary and the tail can
    // be unmapped. 8388609 bytes become 8392704.
    const std::size_t length = (bytes + KSmallPage - 1) / KSmallPage * KSmallPage;
    // One large page more than needed is reserved, because mmap promises only small-page
    // alignment. Somewhere in that surplus lies a large-page boundary with `length` bytes after
    // it.
    void* area = mmap(nullptr, length + KLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    auto* base = static_cast<std::uint8_t*>(area);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(base);
    // The outer remainder turns a full large page into 0 when the area is already aligned.
    // Otherwise the start moves up to the next boundary, by less than one large page.
    auto* start = base + ((KLargePage - at % KLargePage) % KLargePage);
    if (start > base)
        munmap(base, std::size_t(start - base));
    // What is left of the surplus behind the picture. Head and tail together make up one large
    // page, and after both are unmapped exactly `length` bytes remain for the destructor.
    const std::size_t tail = std::size_t(base + length + KLargePage - (start + length));
    if (tail)
        munmap(start + length, tail);
    // Only advice to the kernel, so its result is not looked at: the memory works the same in
    // small pages.
    madvise(start, length, MADV_HUGEPAGE);
    mapped = length;
    return start;
}
#endif

}  // namespace

bool CImage::isRectInside(int x, int y, int w, int h) const
{
    return x >= 0 && y >= 0 && x + w < m_width && y + h < m_height;
}

bool CImage::isPixelKnown(int x, int y) const
{
    // The bounds tests come first and stop the expression, so alpha is not read outside the
    // buffer.
    return x >= 0 && y >= 0 && x < m_width && y < m_height && alpha(x, y) >= KKnownAlpha;
}

bool CImage::hasUnknownInRect(int x, int y, int w, int h) const
{
    // The rectangle is clipped, so its parts outside the picture do not count as unknown, and one
    // wholly outside gives false.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, m_width), y1 = std::min(y + h, m_height);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            if (alpha(i, j) <= KUnknownTop)
                return true;
    return false;
}

namespace {

/// Whether the w × h rectangle at (x, y) lies inside `image` and each of
/// its alphas passes `test`.
template <typename Test>
bool everyAlphaInside(const CImage& image, int x, int y, int w, int h, Test test)
{
    // Must come before the loops, which read alphas without any bounds test of their own.
    if (!image.isRectInside(x, y, w, h))
        return false;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (!test(image.alpha(i, j)))
                return false;
    return true;
}

}  // namespace

bool CImage::isRectKnown(int x, int y, int w, int h) const
{
    return everyAlphaInside(*this, x, y, w, h, [](std::uint8_t a) { return a >= KKnownAlpha; });
}

bool CImage::isRectCovered(int x, int y, int w, int h) const
{
    // Pixels that a blend has filled pass here with alphas from 1 up, although isRectKnown still
    // refuses them.
    return everyAlphaInside(*this, x, y, w, h, [](std::uint8_t a) { return a != 0; });
}

std::unique_ptr<CImage> CImage::clone() const
{
    auto copy = std::make_unique<CImage>(m_width, m_height);
    // An empty picture may wrap a null buffer, which must not be handed to memcpy.
    if (byteCount())
        std::memcpy(copy->m_pixels, m_pixels, byteCount());
    return copy;
}

std::unique_ptr<CImage> CImage::around(const std::uint8_t* photo, std::size_t stride, int photoWidth, int photoHeight,
                                       int left, int top, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Computed after the sizes are held to 0 or more, and with one spare byte, so even an empty
    // canvas asks for a real buffer.
    const std::size_t bytes = std::size_t(width) * height * 4 + 1;
    std::uint8_t* pixels = nullptr;
    std::size_t mapped = 0;
#if defined(__linux__)
    // Mapping starts at 8 MiB, where large pages pay; a 2048 × 1024 canvas just reaches it. When
    // mapLarge returns null, the new[] below takes over.
    if (bytes >= 4 * KLargePage)
        pixels = mapLarge(bytes, mapped);
#endif
    // Mapped memory comes zeroed; otherwise it is not cleared here: every
    // row is written below, and a fresh buffer is better first touched by
    // the threads that fill it.
    const bool zeroed = pixels != nullptr;
    if (!pixels)
        pixels = new std::uint8_t[bytes];
    auto canvas = std::make_unique<CImage>(pixels, width, height, true);
    // Tells the destructor which way to release the buffer; 0 stands for new[].
    canvas->m_mapped = mapped;
    // The row loop stops at byteCount(), so the spare byte is set here.
    canvas->m_pixels[canvas->byteCount()] = 0;
    // The photo's columns on the canvas, x0 .. x1 − 1. With left = −3, a photo 10 wide and a
    // canvas 20 wide, x0 is 0 and x1 is 7. Using x0 as the lower bound of x1 keeps the span from
    // turning negative when the photo lies wholly outside.
    const int x0 = std::clamp(left, 0, width), x1 = std::clamp(left + std::max(photoWidth, 0), x0, width);
    const int y0 = std::clamp(top, 0, height), y1 = std::clamp(top + std::max(photoHeight, 0), y0, height);
    const std::size_t rowBytes = std::size_t(width) * 4;
    auto clear = [zeroed](std::uint8_t* from, std::size_t count) {
        if (!zeroed)
            std::memset(from, 0, count);
    };
    base::parallelFor(0, std::size_t(height), 16, [&](std::size_t from, std::size_t to) {
        for (int y = int(from); y < int(to); ++y) {
            std::uint8_t* row = canvas->pixel(0, y);
            // A null photo, a row above or below it, or an empty column span leaves the whole row
            // zero.
            if (!photo || y < y0 || y >= y1 || x1 <= x0) {
                clear(row, rowBytes);
                continue;
            }
            clear(row, std::size_t(x0) * 4);
            // x0 − left is the number of photo columns cut off at the left, 3 when left is −3; y −
            // top does the same for rows. Photo rows are `stride` bytes apart, canvas rows are
            // packed.
            std::memcpy(row + std::size_t(x0) * 4, photo + std::size_t(y - top) * stride + std::size_t(x0 - left) * 4,
                        std::size_t(x1 - x0) * 4);
            clear(row + std::size_t(x1) * 4, std::size_t(width - x1) * 4);
        }
    });
    return canvas;
}

std::unique_ptr<CImage> CImage::downscale(int factor, bool pickFirst, const algorithms::Job& job) const
{
    factor = std::max(factor, 1);
    // Rounded up so that a partial last block still gets a pixel: width 10 with factor 4 gives 3,
    // the last block being 2 pixels wide.
    const int ow = (m_width + factor - 1) / factor;
    const int oh = (m_height + factor - 1) / factor;
    auto out = std::make_unique<CImage>(ow, oh);
    // Remembers that some rows were left out. Returning from the piece ends only that piece; the
    // others find the cancellation at their own next row.
    std::atomic<bool> stopped{false};
    base::parallelFor(0, std::size_t(oh), 8, [&](std::size_t begin, std::size_t end) {
        for (std::size_t row = begin; row < end; ++row) {
            if (job.cancelled()) {
                stopped = true;
                return;
            }
            const int oy = int(row);
            const int y0 = oy * factor, y1 = std::min(y0 + factor, m_height);
            for (int ox = 0; ox < ow; ++ox) {
                const int x0 = ox * factor, x1 = std::min(x0 + factor, m_width);
                std::uint8_t* d = out->pixel(ox, oy);
                if (pickFirst) {
                    // Copies the alpha of that one pixel too, so here an unknown pixel elsewhere
                    // in the block goes unnoticed.
                    std::memcpy(d, pixel(x0, y0), 4);
                    continue;
                }
                unsigned r = 0, g = 0, b = 0;
                // Starts at the top value and only falls, which makes the block as unknown as its
                // least known pixel.
                std::uint8_t a = 255;
#if defined(__SSE2__)
                // Four pixels a step: the sums of each row in 16 bits, carried
                // over into 32 bits row by row, and the least of the bytes,
                // of which only the alphas are read.
                const int wide = (x1 - x0) / 4 * 4;
                // A step adds at most 2 × 255 to a 16-bit lane, so the 64 steps of a row of 256
                // pixels reach 32640 and cannot overflow. Larger factors and blocks under four
                // pixels wide take the plain loop.
                if (wide > 0 && factor <= 256) {
                    const __m128i zero = _mm_setzero_si128();
                    __m128i sums = zero, least = _mm_set1_epi8(char(0xFF));
                    for (int y = y0; y < y1; ++y) {
                        const std::uint8_t* s = pixel(x0, y);
                        __m128i row = zero;
                        for (int x = 0; x < wide; x += 4, s += 16) {
                            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
                            const __m128i lo = _mm_unpacklo_epi8(v, zero), hi = _mm_unpackhi_epi8(v, zero);
                            // Adding both halves leaves pixels 0 and 2 in the low four lanes and 1
                            // and 3 in the high four. The two halves are joined when the row is
                            // carried over into 32 bits.
                            row = _mm_add_epi16(row, _mm_add_epi16(lo, hi));
                            least = _mm_min_epu8(least, v);
                        }
                        sums = _mm_add_epi32(
                            sums, _mm_add_epi32(_mm_unpacklo_epi16(row, zero), _mm_unpackhi_epi16(row, zero)));
                        // `s` already stands at column x0 + wide here, so the last one to three
                        // pixels go on from it into the plain sums.
                        for (int x = x0 + wide; x < x1; ++x, s += 4) {
                            r += s[0];
                            g += s[1];
                            b += s[2];
                            a = std::min(a, s[3]);
                        }
                    }
                    alignas(16) std::uint32_t total[4];
                    alignas(16) std::uint8_t bytes[16];
                    _mm_store_si128(reinterpret_cast<__m128i*>(total), sums);
                    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), least);
                    // The plain sums already hold the leftover columns, hence the addition.
                    // total[3] is the sum of the alphas, which is not used.
                    r += total[0];
                    g += total[1];
                    b += total[2];
                    a = std::min({a, bytes[3], bytes[7], bytes[11], bytes[15]});
                } else
#endif
                    for (int y = y0; y < y1; ++y) {
                        const std::uint8_t* s = pixel(x0, y);
                        for (int x = x0; x < x1; ++x, s += 4) {
                            r += s[0];
                            g += s[1];
                            b += s[2];
                            a = std::min(a, s[3]);
                        }
                    }
                // The true size of the block, smaller at the right and bottom edges, and at least
                // 1. The means are rounded down.
                const unsigned n = unsigned((x1 - x0) * (y1 - y0));
                d[0] = std::uint8_t(r / n);
                d[1] = std::uint8_t(g / n);
                d[2] = std::uint8_t(b / n);
                d[3] = a;
            }
        }
    });
    if (stopped || job.cancelled())
        return nullptr;
    return out;
}

bool CImage::unknownBounds(int& minX, int& minY, int& maxX, int& maxY) const
{
    // Start values that the first unknown pixel replaces through min and max; without one they are
    // what the caller gets.
    minX = minY = 1000000;
    maxX = maxY = 0;
    bool found = false;
    for (int y = 0; y < m_height; ++y) {
        const std::uint8_t* p = pixel(0, y);
        for (int x = 0; x < m_width; ++x, p += 4) {
            if (p[3] > KUnknownTop)
                continue;
            found = true;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return found;
}

void CImage::setAlphaInRect(int x0, int y0, int x1, int y1, std::uint8_t value)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    // The far corner is inclusive, so it is held to the last column and row. A rectangle outside
    // the picture ends up with x1 < x0 or y1 < y0 and changes nothing.
    x1 = std::min(x1, m_width - 1);
    y1 = std::min(y1, m_height - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            pixel(x, y)[3] = value;
}

namespace {

/// A blended pixel's share, 256 t / (a + t), for every alpha a and every
/// weight t up to `KWeights`: a blend asks for one for each pixel of each
/// patch, and a look-up costs less than the division.
class BlendShares {
public:
    static constexpr int KWeights = 128;  // patch weights are 1 .. 100, with a jitter of 10

    BlendShares()
    {
        for (int a = 0; a < 256; ++a)
            for (int t = 0; t < KWeights; ++t)
                m_share[std::size_t(a * KWeights + t)] = std::uint16_t(a + t > 0 ? 256 * t / (a + t) : 0);
    }

    // Weights too large for the table fall back to the same division. `t` must not be negative, as
    // it is part of the index; blendPixel asks only for t >= 1.
    int of(int a, int t) const { return t < KWeights ? m_share[std::size_t(a * KWeights + t)] : 256 * t / (a + t); }

private:
    std::array<std::uint16_t, 256 * KWeights> m_share{};
};

const BlendShares& blendShares()
{
    // Built on first use, once even if several threads arrive together, and only read afterwards.
    static const BlendShares shares;
    return shares;
}

/// One pixel of a patch blend: an empty destination takes the source, a
/// covered one mixes it in by its share of the weights so far.
inline void blendPixel(std::uint8_t* d, const std::uint8_t* s, int t, const BlendShares& shares)
{
    const int a = d[3];
    if (a == 0) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        // At least 1, so that the filled pixel no longer looks empty to the next patch.
        d[3] = std::uint8_t(std::clamp(t, 1, 255));
    } else if (t >= 1) {
        const int sum = a + t;
        // With alpha 100 and weight 100 the share is 128, so a channel of 40 mixed with 80 becomes
        // 60 and the alpha becomes 200.
        const int f = shares.of(a, t);
        for (int k = 0; k < 3; ++k)
            d[k] = std::uint8_t((d[k] * (256 - f) + s[k] * f) >> 8);
        d[3] = std::uint8_t(std::min(sum, KBlendAlphaCap));
    }
}

constexpr std::uint32_t KJitterRowFactor = 0x9E3779B1u;
constexpr std::uint32_t KJitterColumnFactor = 0x85EBCA77u;
constexpr std::uint32_t KJitterMix1 = 0x7FEB352Du;
constexpr std::uint32_t KJitterMix2 = 0x846CA68Bu;

/// −10 .. 10 from a row's seed (the patch's seed with the row mixed in) and
/// a column, well mixed.
inline int hashedJitter(std::uint32_t rowSeed, int c)
{
    std::uint32_t h = rowSeed ^ (std::uint32_t(c) * KJitterColumnFactor);
    h ^= h >> 16;
    h *= KJitterMix1;
    h ^= h >> 15;
    h *= KJitterMix2;
    h ^= h >> 16;
    // The remainder 0 .. 20 moved down by 10. `h` must be unsigned for that.
    return int(h % 21u) - 10;
}

// `r` counts rows from the top of the patch, not of the picture. A pixel's jitter thus depends
// only on the seed and its place in the patch, in whatever bands or order the rows are blended.
inline std::uint32_t jitterRowSeed(std::uint32_t seed, int r)
{
    return seed ^ (std::uint32_t(r) * KJitterRowFactor);
}

/// Patch columns from .. to − 1 of one row blended pixel by pixel: `d` and
/// `s` point at column `from`, `weight` at the row's column 0.
inline void blendRunPlain(std::uint8_t* d, const std::uint8_t* s, const int* weight, int from, int to,
                          std::uint32_t rowSeed, const BlendShares& shares)
{
    for (int c = from; c < to; ++c, d += 4, s += 4) {
        // The weight and the jitter go by the patch column `c`, while `d` and `s` have already
        // been moved to column `from`. A run can therefore be split anywhere without changing its
        // result.
        int t = weight[c];
        if (t >= KBlendJitterLow && t <= KBlendJitterHigh)
            t += hashedJitter(rowSeed, c);
        blendPixel(d, s, t, shares);
    }
}

#if defined(__SSE2__)
enum class Half { KLow, KHigh };

/// One half of each lane's 64-bit product with `m`.
template <Half half>
inline __m128i multiply32(__m128i v, std::uint32_t m)
{
    // Picks the upper or the lower 32 bits of the two 64-bit products and moves them to the front.
    constexpr int pick = half == Half::KHigh ? _MM_SHUFFLE(0, 0, 3, 1) : _MM_SHUFFLE(0, 0, 2, 0);
    const __m128i f = _mm_set1_epi32(int(m));
    // SSE2 multiplies only lanes 0 and 2 into 64 bits, so lanes 1 and 3 are shifted into their
    // places for a second product. The final unpack puts the four results back in order.
    const __m128i even = _mm_mul_epu32(v, f);
    const __m128i odd = _mm_mul_epu32(_mm_srli_si128(v, 4), f);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, pick), _mm_shuffle_epi32(odd, pick));
}

/// `hashedJitter` of four columns at once.
inline __m128i hashedJitter4(__m128i h)
{
    h = _mm_xor_si128(h, _mm_srli_epi32(h, 16));
    h = multiply32<Half::KLow>(h, KJitterMix1);
    h = _mm_xor_si128(h, _mm_srli_epi32(h, 15));
    h = multiply32<Half::KLow>(h, KJitterMix2);
    h = _mm_xor_si128(h, _mm_srli_epi32(h, 16));
    // h / 21 as a multiply by its reciprocal, then h − 21 q.
    const __m128i t = multiply32<Half::KHigh>(h, 0x86186187u);
    // The reciprocal needs 33 bits. Adding half of h − t instead of `h` makes up for the missing
    // top bit without overflow. For h = 21, t is 11, the sum is 16 and q is 1; for h = 20 it is 10
    // + 5 = 15 and q is 0.
    const __m128i q = _mm_srli_epi32(_mm_add_epi32(t, _mm_srli_epi32(_mm_sub_epi32(h, t), 1)), 4);
    // 21 q as 16 q + 4 q + q, since SSE2 has no plain 32-bit multiply.
    const __m128i q21 = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(q, 4), _mm_slli_epi32(q, 2)), q);
    return _mm_sub_epi32(_mm_sub_epi32(h, q21), _mm_set1_epi32(10));
}

// SSE2 has no minimum for signed 32-bit lanes, so the comparison's mask chooses between the two
// values; max32 works the same way.
inline __m128i min32(__m128i a, __m128i b)
{
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}

inline __m128i max32(__m128i a, __m128i b)
{
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}

/// Each 32-bit lane's low 16 bits spread over that pixel's four channels.
inline void spreadOverChannels(__m128i v, __m128i& pixels01, __m128i& pixels23)
{
    // The pack saturates at 32767, which leaves shares of at most 256 unchanged.
    const __m128i packed = _mm_packs_epi32(v, v);               // v0 v1 v2 v3 v0 v1 v2 v3
    const __m128i pairs = _mm_unpacklo_epi16(packed, packed);  // v0 v0 v1 v1 v2 v2 v3 v3
    pixels01 = _mm_unpacklo_epi32(pairs, pairs);
    pixels23 = _mm_unpackhi_epi32(pairs, pairs);
}

/// `blendRunPlain` four pixels a step: the same weights, jitters and shares
/// (256 t / (a + t) in single precision truncates to the whole share, since
/// a + t stays far below the precision's limit), so the same bytes. A run
/// whose source lies less than four pixels before its destination reads
/// pixels that the run itself writes, and takes the plain path.
inline void blendRun(std::uint8_t* d, const std::uint8_t* s, const int* weight, int from, int to,
                     std::uint32_t rowSeed, const BlendShares& shares)
{
    // At a distance of 16 bytes or more the four source pixels of a step were finished by earlier
    // steps, as in the plain path. A source behind the destination is read before it is written in
    // both paths.
    if (d > s && d - s < 16) {
        blendRunPlain(d, s, weight, from, to, rowSeed, shares);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi32(1);
    const __m128i rgbMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i full = _mm_set1_epi16(256);
    // SSE2 compares with "greater than" only, so the bounds are moved out by one to include 12 and
    // 243 themselves.
    const __m128i jitterLow = _mm_set1_epi32(KBlendJitterLow - 1), jitterHigh = _mm_set1_epi32(KBlendJitterHigh + 1);
    const __m128i alphaCap = _mm_set1_epi32(KBlendAlphaCap), opaque = _mm_set1_epi32(255);
    const __m128i seed = _mm_set1_epi32(int(rowSeed));
    // Column times factor is carried on by addition. Both wrap at 32 bits, so the sum equals the
    // product that hashedJitter computes.
    const __m128i columnStep = _mm_set1_epi32(int(4 * KJitterColumnFactor));
    __m128i columnHash = _mm_setr_epi32(int(std::uint32_t(from) * KJitterColumnFactor),
                                        int(std::uint32_t(from + 1) * KJitterColumnFactor),
                                        int(std::uint32_t(from + 2) * KJitterColumnFactor),
                                        int(std::uint32_t(from + 3) * KJitterColumnFactor));
    int c = from;
    for (; c + 4 <= to; c += 4, d += 16, s += 16, columnHash = _mm_add_epi32(columnHash, columnStep)) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + c));
        const __m128i jittered = _mm_and_si128(_mm_cmpgt_epi32(w, jitterLow), _mm_cmpgt_epi32(jitterHigh, w));
        const __m128i t = _mm_add_epi32(w, _mm_and_si128(jittered, hashedJitter4(_mm_xor_si128(seed, columnHash))));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        // Alpha is the last byte of a pixel in memory and so the top byte of its little-endian
        // lane.
        const __m128i a = _mm_srli_epi32(dv, 24);
        const __m128i empty = _mm_cmpeq_epi32(a, zero);
        // The lanes where blendPixel would mix: covered, with a weight of at least 1. Covered
        // lanes with a lower weight keep `dv`.
        const __m128i mixes = _mm_andnot_si128(empty, _mm_cmpgt_epi32(t, zero));
        // An empty pixel takes the source and the weight as its alpha.
        const __m128i copied =
            _mm_or_si128(_mm_and_si128(sv, rgbMask), _mm_slli_epi32(min32(max32(t, one), opaque), 24));
        // A covered one mixes by its share; where no pixel mixes, the
        // shares are not needed (and a + t may be 0).
        __m128i mixed = dv;
        if (_mm_movemask_epi8(mixes) != 0) {
            const __m128i sum = _mm_add_epi32(a, t);
            // Lanes that do not mix get their lowest bit set in the divisor, which keeps it from
            // being 0; the mask then drops their result.
            const __m128i f = _mm_and_si128(
                mixes, _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(_mm_slli_epi32(t, 8)),
                                                   _mm_cvtepi32_ps(_mm_or_si128(sum, _mm_andnot_si128(mixes, one))))));
            __m128i f01, f23;
            spreadOverChannels(f, f01, f23);
            const __m128i d01 = _mm_unpacklo_epi8(dv, zero), d23 = _mm_unpackhi_epi8(dv, zero);
            const __m128i s01 = _mm_unpacklo_epi8(sv, zero), s23 = _mm_unpackhi_epi8(sv, zero);
            // The two products add up to at most 255 × 256 = 65280, which fits 16 unsigned bits.
            // The shift must be the logical one, as such a sum has its top bit set.
            const __m128i m01 = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(d01, _mm_sub_epi16(full, f01)), _mm_mullo_epi16(s01, f01)), 8);
            const __m128i m23 = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(d23, _mm_sub_epi16(full, f23)), _mm_mullo_epi16(s23, f23)), 8);
            // The alpha channel was mixed along with the colours, so it is masked out and replaced
            // by the capped sum of weights.
            const __m128i rgb = _mm_and_si128(_mm_packus_epi16(m01, m23), rgbMask);
            const __m128i blended = _mm_or_si128(rgb, _mm_slli_epi32(min32(sum, alphaCap), 24));
            mixed = _mm_or_si128(_mm_and_si128(mixes, blended), _mm_andnot_si128(mixes, dv));
        }
        const __m128i out = _mm_or_si128(_mm_and_si128(empty, copied), _mm_andnot_si128(empty, mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
    }
    // The last zero to three columns. For columns 2 .. 12 the steps take 2 .. 5 and 6 .. 9, and 10
    // .. 12 are left for here.
    blendRunPlain(d, s, weight, c, to, rowSeed, shares);
}
#else
inline void blendRun(std::uint8_t* d, const std::uint8_t* s, const int* weight, int from, int to,
                     std::uint32_t rowSeed, const BlendShares& shares)
{
    blendRunPlain(d, s, weight, from, to, rowSeed, shares);
}
#endif

}  // namespace

void algorithms::blendPatchRow(std::uint8_t* d, const std::uint8_t* s, const int* weight, int from, int to,
                               std::uint32_t jitterSeed, int r)
{
    if (from < to)
        blendRun(d, s, weight, from, to, jitterRowSeed(jitterSeed, r), blendShares());
}

void algorithms::blendPatchRowPlain(std::uint8_t* d, const std::uint8_t* s, const int* weight, int from, int to,
                                    std::uint32_t jitterSeed, int r)
{
    blendRunPlain(d, s, weight, from, to, jitterRowSeed(jitterSeed, r), blendShares());
}

void CImage::blendPatch(int dstX, int dstY, int srcX, int srcY, int w, int h, const std::vector<int>& weights,
                        int scale, algorithms::Random& random)
{
    const BlendShares& shares = blendShares();
    const int P = w * scale, Q = h * scale;
    // Too few weights for the scaled patch leave the picture unchanged.
    if (weights.size() < std::size_t(P) * Q)
        return;
    const int dx0 = dstX * scale, dy0 = dstY * scale;
    const int sx0 = srcX * scale, sy0 = srcY * scale;
    // Patch columns whose destination lies in the picture. A patch starting at column −5 begins
    // with c0 = 5 and still uses the weights of its own column 5.
    const int c0 = std::max(0, -dx0), c1 = std::min(P, m_width - dx0);
    const int r0 = std::max(0, -dy0), r1 = std::min(Q, m_height - dy0);
    for (int r = r0; r < r1; ++r) {
        if (sy0 + r < 0 || sy0 + r >= m_height)
            continue;
        for (int c = c0; c < c1; ++c) {
            if (sx0 + c < 0 || sx0 + c >= m_width)
                continue;
            int t = weights[std::size_t(r) * P + c];
            // The generator moves on only for pixels that are really blended and whose weight is
            // jittered, so clipping changes the jitters of the pixels that follow.
            if (t >= KBlendJitterLow && t <= KBlendJitterHigh)
                t += random.below(21) - 10;
            blendPixel(pixel(dx0 + c, dy0 + r), pixel(sx0 + c, sy0 + r), t, shares);
        }
    }
}

void CImage::blendPatchRows(int dstX, int dstY, int srcX, int srcY, int w, int h, const std::vector<int>& weights,
                            int scale, std::uint32_t jitterSeed, int rowFrom, int rowTo, const algorithms::FrozenRows& frozen)
{
    const BlendShares& shares = blendShares();
    const int P = w * scale, Q = h * scale;
    if (weights.size() < std::size_t(P) * Q)
        return;
    const int dx0 = dstX * scale, dy0 = dstY * scale;
    const int sx0 = srcX * scale, sy0 = srcY * scale;
    // Source and destination are clipped together ahead of the loops, so a run needs no test for
    // each pixel.
    const int c0 = std::max({0, -dx0, -sx0}), c1 = std::min({P, m_width - dx0, m_width - sx0});
    // rowFrom and rowTo are picture rows; taking off dy0 makes them patch rows. With dy0 = 100,
    // the band 96 .. 111 gives patch rows 0 .. 11 at most.
    const int r0 = std::max({0, -dy0, -sy0, rowFrom - dy0});
    const int r1 = std::min({Q, m_height - dy0, m_height - sy0, rowTo - dy0});
    const int frozenW = frozen.x1 - frozen.x0;
    for (int r = r0; r < r1; ++r) {
        const int* weight = &weights[std::size_t(r) * P];
        const int sy = sy0 + r;
        const std::uint32_t rowSeed = jitterRowSeed(jitterSeed, r);
        // `s` is the source pixel of column `from`, in the picture or in the frozen copy. An empty
        // run touches nothing.
        auto run = [&](int from, int to, const std::uint8_t* s) {
            if (from < to)
                blendRun(pixel(dx0 + from, dy0 + r), s, weight, from, to, rowSeed, shares);
        };
        // The default `frozen` has y0 = y1 = 0, so each row goes this way and the source is read
        // from the picture as it stands, with whatever earlier patches wrote there.
        if (sy < frozen.y0 || sy >= frozen.y1) {
            run(c0, c1, pixel(sx0 + c0, sy));
            continue;
        }
        // Columns left of, inside and right of the frozen rectangle.
        const int a = std::clamp(frozen.x0 - sx0, c0, c1), b = std::clamp(frozen.x1 - sx0, a, c1);
        run(c0, a, pixel(sx0 + c0, sy));
        // The copy has its own origin and row width, so the picture position is made relative to
        // frozen.x0 and frozen.y0.
        run(a, b, frozen.pixels + (std::size_t(sy - frozen.y0) * frozenW + (sx0 + a - frozen.x0)) * 4);
        run(b, c1, pixel(sx0 + b, sy));
    }
}

void CImage::featherRect(int x, int y, int w, int h, int scale)
{
    // Half the width and height as limits keep the rings of opposite sides apart. A rectangle less
    // than 2 pixels wide or high gives 0 and is left as it is.
    const int d = std::min({std::min(4 * scale, 254), w / 2, h / 2});
    if (d <= 0)
        return;
    // Only the outer d rings change; rows in the middle are visited at their ends.
    auto fade = [&](int i, int j) {
        if (x + i < 0 || x + i >= m_width || y + j < 0 || y + j >= m_height)
            return;
        // The ring number is the distance to the nearest side. With d = 4 the rings 0 .. 3 get
        // alphas 0, 63, 127 and 191, and the pixels further in keep theirs.
        const int t = std::min({i, w - 1 - i, j, h - 1 - j});
        if (t < d)
            pixel(x + i, y + j)[3] = std::uint8_t(t * 255 / d);
    };
    for (int j = 0; j < h; ++j) {
        if (j < d || j >= h - d) {
            for (int i = 0; i < w; ++i)
                fade(i, j);
            continue;
        }
        for (int i = 0; i < d; ++i) {
            fade(i, j);
            fade(w - 1 - i, j);
        }
    }
}

bool CImage::softenUnknownEdge(int x, int y, int w, int h, int scale, const algorithms::Job& job)
{
    const int x0 = std::max(x * scale, 0), y0 = std::max(y * scale, 0);
    const int x1 = x0 + w * scale < m_width ? x0 + w * scale : m_width - 1;
    const int y1 = y0 + h * scale < m_height ? y0 + h * scale : m_height - 1;
    return softenEdgeInBox(x0, y0, x1, y1, KKnownAlpha, std::min(4 * scale, 254), job);
}

// A distance transform inside the alpha bytes. Two horizontal passes leave in each pixel the
// distance to the nearest unknown pixel of its row, two vertical ones combine the rows into nearly
// straight-line distances, and a last loop scales them to 0 .. 255. The order matters, since a
// pass reads what the one before it stored.
bool CImage::softenEdgeInBox(int x0, int y0, int x1, int y1, std::uint8_t knownFrom, int F, const algorithms::Job& job)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_width - 1);
    y1 = std::min(y1, m_height - 1);
    // Below 255, because during the passes 255 means that no unknown pixel is within reach, and a
    // distance must not look like it.
    F = std::clamp(F, 1, 254);
    if (x1 < x0 || y1 < y0)
        return true;

    // Rows are independent in the horizontal passes, columns in the vertical ones.
    base::parallelFor(std::size_t(y0), std::size_t(y1) + 1, 16, [&](std::size_t begin, std::size_t end) {
        for (int yy = int(begin); yy < int(end); ++yy) {
            // Starting at the full ramp treats what lies outside the box as known, so no ramp
            // grows in from its border.
            int d = F;
            for (int xx = x0; xx <= x1; ++xx) {
                std::uint8_t& a = pixel(xx, yy)[3];
                // The former alpha is lost here: from now on the byte is 0 for unknown, or 255
                // until a distance replaces it. With F = 4, known pixels after an unknown one get
                // 1, 2, 3 and then stay 255.
                a = a >= knownFrom ? 255 : 0;
                const int dn = d < F ? d + 1 : d;
                if (a == 0) {
                    d = 0;
                } else {
                    if (dn < F)
                        a = std::uint8_t(dn);
                    d = dn;
                }
            }
        }
    });
    if (job.cancelled())
        return false;
    base::parallelFor(std::size_t(y0), std::size_t(y1) + 1, 16, [&](std::size_t begin, std::size_t end) {
        for (int yy = int(begin); yy < int(end); ++yy) {
            int d = F;
            for (int xx = x1; xx >= x0; --xx) {
                std::uint8_t& a = pixel(xx, yy)[3];
                const int dn = d < F ? d + 1 : d;
                // From the right the smaller distance wins. Where the stored one is smaller, an
                // unknown pixel's 0 included, the count goes on from it.
                if (a >= dn) {
                    if (dn < F)
                        a = std::uint8_t(dn);
                    d = dn;
                } else {
                    d = a;
                }
            }
        }
    });
    if (job.cancelled())
        return false;

    // Square roots rounded to the nearest whole number, for squares up to F². The root n of k is
    // the first with n (n + 1) >= k, so 2 gives 1 and 3 gives 2. As k grows n never falls, so one
    // sweep fills the table.
    std::vector<int> root(std::size_t(F) * F + 1);
    for (int k = 0, n = 0; k <= F * F; ++k) {
        while (n * (n + 1) < k)
            ++n;
        root[std::size_t(k)] = n;
    }
    auto vertical = [&](bool down) {
        base::parallelFor(std::size_t(x0), std::size_t(x1) + 1, 32, [&](std::size_t begin, std::size_t end) {
            for (int xx = int(begin); xx < int(end); ++xx) {
                // The column follows one reference row: dv is how many rows back it lies and dh is
                // its horizontal distance to an unknown pixel.
                int dv = F, dh = F;
                for (int i = 0; i <= y1 - y0; ++i) {
                    const int yy = down ? y0 + i : y1 - i;
                    std::uint8_t& a = pixel(xx, yy)[3];
                    const int dvn = dv < F ? dv + 1 : dv;
                    // With dh = 3 and the reference four rows back, k is 16 + 9 = 25 and the
                    // distance 5. Sums from F² up lie beyond the ramp and beyond the table's use,
                    // and count as F.
                    const int k = dvn * dvn + dh * dh;
                    const int e = k < F * F ? root[std::size_t(k)] : F;
                    if (e < a) {
                        if (e < F)
                            a = std::uint8_t(e);
                        dv = dvn;
                    } else {
                        // The pixel's own distance is no larger than the one carried along, so
                        // this row becomes the reference.
                        dv = 0;
                        dh = a;
                    }
                }
            }
        });
    };
    // Downwards a pixel learns only of unknown pixels above it. The upward pass adds those below
    // and starts from the distances already stored.
    vertical(true);
    if (job.cancelled())
        return false;
    vertical(false);
    for (int yy = y0; yy <= y1; ++yy)
        for (int xx = x0; xx <= x1; ++xx) {
            std::uint8_t& a = pixel(xx, yy)[3];
            // 255 was out of reach and stays fully known. Distances are stretched by the ramp, so
            // with F = 4 they become 63, 127 and 191, and 0 stays 0.
            if (a != 255)
                a = std::uint8_t(a * 255 / F);
        }
    return true;
}

std::vector<int> makePatchWeights(int w, int h, int scale)
{
    const int P = std::max(w * scale, 0), Q = std::max(h * scale, 0);
    std::vector<int> weights(std::size_t(P) * Q, 1);
    const int cx = P / 2, cy = Q / 2;
    // For a square patch this is the squared radius of the inscribed circle: 7 × 7 at scale 1
    // gives 98 / 8 = 12.
    const long long R = (static_cast<long long>(scale) * scale * (w * w + h * h)) >> 3;
    // Very small patches, such as 1 × 1 at scale 1, round down to 0. They keep weight 1
    // throughout, and the division below is avoided.
    if (R <= 0)
        return weights;
    for (int r = 0; r < Q; ++r)
        for (int c = 0; c < P; ++c) {
            // Falls with the squared distance from the centre. For 7 × 7 the centre gets 100, its
            // neighbour 11 × 100 / 12 = 91, and a corner comes out negative and is raised to 1, so
            // no weight is 0.
            const long long v = (R - (c - cx) * (c - cx) - (r - cy) * (r - cy)) * 100 / R;
            weights[std::size_t(r) * P + c] = v < 1 ? 1 : int(v);
        }
    return weights;
}

// Debug pictures.

namespace {

constexpr int KDebugCellSide = 7;

std::mutex g_debugWriterMutex;
CImage::DebugPngWriter g_debugWriter;
// Repeats whether a writer is installed, so that wantsDebugPictures can answer without taking the
// mutex.
std::atomic<bool> g_debugWanted{false};

}  // namespace

void CImage::drawDebugLine(int x0, int y0, int x1, int y1, int scale)
{
    // With fewer than 3 pixels the range 1 .. size − 2 is empty, and clamp needs its bounds in
    // order.
    if (m_width < 3 || m_height < 3)
        return;
    const auto clampX = [this](int x) { return std::clamp(x, 1, m_width - 2); };
    const auto clampY = [this](int y) { return std::clamp(y, 1, m_height - 2); };
    const int ax = clampX(x0 * scale), ay = clampY(y0 * scale);
    const int bx = clampX(x1 * scale), by = clampY(y1 * scale);
    // One step per pixel of the longer axis leaves no gaps. From (2, 2) to (8, 5) there are 6
    // steps, and step 3 falls on (5, 3). Equal ends give 0 steps, which the loop draws as one
    // pixel without dividing.
    const int steps = std::max(std::abs(bx - ax), std::abs(by - ay));
    for (int i = 0; i <= steps; ++i) {
        const int x = steps == 0 ? ax : ax + (bx - ax) * i / steps;
        const int y = steps == 0 ? ay : ay + (by - ay) * i / steps;
        std::uint8_t* p = pixel(x, y);
        p[0] = 255;
        p[1] = 0;
        p[2] = 0;
    }
}

void CImage::drawDebugOutline(int x, int y, int w, int h, int scale)
{
    const int left = x * scale, top = y * scale;
    // The last column and row that belong to the rectangle: x = 2, w = 7 and scale 2 span pixels 4
    // .. 17.
    const int right = (x + w) * scale - 1, bottom = (y + h) * scale - 1;
    const auto put = [this](int px, int py) {
        if (px < 0 || py < 0 || px >= m_width || py >= m_height)
            return;
        std::uint8_t* p = pixel(px, py);
        p[0] = 255;
        p[1] = 0;
        p[2] = 0;
        p[3] = 255;
    };
    for (int px = left; px <= right; ++px) {
        put(px, top);
        put(px, bottom);
    }
    for (int py = top; py <= bottom; ++py) {
        put(left, py);
        put(right, py);
    }
}

void CImage::drawDebugCellMarks(int x, int y, int sourceX, int sourceY, int scale)
{
    const int half = KDebugCellSide / 2;
    drawDebugOutline(x, y, KDebugCellSide, KDebugCellSide, scale);
    drawDebugLine(x + half, y + half, sourceX + half, sourceY + half, scale);
}

void CImage::setDebugPngWriter(DebugPngWriter writer)
{
    const std::lock_guard lock(g_debugWriterMutex);
    // Read before the move, after which `writer` can no longer tell whether it held a function.
    g_debugWanted = static_cast<bool>(writer);
    g_debugWriter = std::move(writer);
}

bool CImage::wantsDebugPictures() { return g_debugWanted.load(); }

void CImage::saveDebugPng(const char* fileNameFormat, int step) const
{
    if (!wantsDebugPictures() || !fileNameFormat)
        return;
    // The one conversion the names use, "%03d", filled in by hand.
    std::string name = fileNameFormat;
    // A name without the conversion is passed on unchanged. Step 5 becomes 005, and numbers of
    // more than three digits keep them all.
    if (const std::size_t at = name.find("%03d"); at != std::string::npos) {
        std::string number = std::to_string(step);
        if (number.size() < 3)
            number.insert(0, 3 - number.size(), '0');
        name.replace(at, 4, number);
    }
    // Held while the writer runs, so pictures from several threads arrive one at a time. The
    // writer must not call saveDebugPng or setDebugPngWriter itself, as this mutex cannot be
    // locked twice by one thread.
    const std::lock_guard lock(g_debugWriterMutex);
    // Tested again under the lock, since the writer may have been taken away after the first
    // check.
    if (g_debugWriter)
        g_debugWriter(name, *this);
}
