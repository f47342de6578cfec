#include "algorithms/magic_crop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "algorithms/image_completion.h"
#include "algorithms/image_segmentation.h"
#include "algorithms/nearest_fill.h"
#include "base/parallel.h"

namespace {

using namespace algorithms;

constexpr int KWorkSide = 400;
// A photo's shorter side spans at least this many patches of the work copy
// where the work size allows it.
constexpr int KMinPhotoPatches = 6;
// The most work pixels a finer scale may give: four times a square photo's.
constexpr std::int64_t KMaxWorkPixels = std::int64_t{4} * KWorkSide * KWorkSide;
constexpr int KFeatherFrom = 200;  // photos this small or smaller get a softened hole edge instead
constexpr int KMinDistance = 7;
constexpr int KThresholdStep = 10;
constexpr int KMaxPasses = 900;
constexpr auto KCancelPoll = std::chrono::milliseconds(20);
constexpr int KSearchThreads = 4;  // region searches at once, the two workers' included

/// Regions each step waits for. A region's search sees only these and
/// itself, so regions searched at the same time never read each other.
constexpr std::array<std::array<int, 3>, 9> KDependencies = {{
    {-1, -1, -1},  // 0 the photo's own holes
    {0, -1, -1},   // 1 above
    {0, -1, -1},   // 2 below
    {0, -1, -1},   // 3 left
    {0, -1, -1},   // 4 right
    {0, 1, 3},     // 5 above-left
    {0, 1, 4},     // 6 above-right
    {0, 2, 3},     // 7 below-left
    {0, 2, 4},     // 8 below-right
}};

/// The order in which searched regions are blended into the canvas. Blends
/// of regions that touch mix their shared pixels in this order, so it is
/// fixed; the regions above and beside the photo come before the one below,
/// whose search is mostly the longest (ground has more texture than sky), so
/// their blends run while it searches instead of after it.
constexpr std::array<int, 9> KBlendOrder = {0, 1, 3, 4, 5, 6, 2, 7, 8};

class CMagicCropImpl : public CMagicCropInterface {
public:
    CMagicCropImpl(CImage* canvas, int imageX, int imageY, int imageW, int imageH, const Job& job)
        : m_canvas(canvas), m_job(job), m_imageX(imageX), m_imageY(imageY), m_imageW(imageW), m_imageH(imageH)
    {
        m_scale = workScale(canvas->width(), canvas->height(), imageX, imageY, imageW, imageH);
    }

    ~CMagicCropImpl() override
    {
        if (m_segmenting.joinable())
            m_segmenting.join();
        for (std::thread& helper : m_helpers)
            helper.join();
    }

    /// The work copy; its segmentation runs on while the search is set up.
    bool create()
    {
        m_work = m_canvas->downscale(m_scale, false, m_job);
        if (!m_work)
            return false;
        m_completion = std::make_unique<CImageCompletion>(m_canvas, m_work.get(), nullptr, m_scale);
        m_segmenting = std::thread([this] { m_labels = segmentImageForMagicCrop(*m_work, m_job); });
        return true;
    }

    bool prepare() override
    {
        const bool ready = !m_job.cancelled() && m_completion->init(false, true, true, KMinDistance, m_job) &&
                           !m_job.cancelled();
        if (ready) {
            if (m_imageW > KFeatherFrom && m_imageH > KFeatherFrom) {
                m_completion->featherImageBorder(m_imageX, m_imageY, m_imageW, m_imageH);
                m_feathered = true;
            } else
                m_completion->softenHoleEdge();
        }
        m_segmenting.join();
        if (!ready || m_job.cancelled())
            return false;
        // Without labels (too few or too many regions) the patches keep to no segment.
        m_completion->attachLabels(m_labels.get());
        return true;
    }

    bool runStep(int step, bool& finished, bool& stop) override
    {
        if (step < 0 || step >= KStepCount)
            return false;
        finished = stop = false;
        if (!awaitTurn(step)) {
            stop = true;
            return true;
        }
        if (step < KRegionCount)
            return true;
        finalStep();
        if (m_job.cancelled()) {
            stop = true;
            return true;
        }
        finished = stop = true;
        report(1.0);
        return true;
    }

    int patchSize() const override { return KPatchSide * m_scale; }

    std::vector<CopiedPatch> copiedPatches() const override
    {
        std::vector<CopiedPatch> all;
        for (int region = 0; region < m_completion->regionCount(); ++region) {
            const std::vector<CopiedPatch> copied = m_completion->copiedPatches(region);
            all.insert(all.end(), copied.begin(), copied.end());
        }
        return all;
    }

private:
    /// Canvas pixels per work pixel: the longer side reduced to about 400.
    /// A long panorama would then be a few work pixels tall, too low for any
    /// patch, so nothing would be found and its bands would be smeared from
    /// the photo's edge; its scale is made finer until the photo's shorter
    /// side spans `KMinPhotoPatches` patches, within `KMaxWorkPixels`.
    static int workScale(int width, int height, int imageX, int imageY, int imageW, int imageH)
    {
        const int coarse = std::max(width, height) / KWorkSide + 1;
        // The part of the photo inside the canvas: a frame may cut it on some sides.
        const int visibleW = std::min(imageX + imageW, width) - std::max(imageX, 0);
        const int visibleH = std::min(imageY + imageH, height) - std::max(imageY, 0);
        const int shorter = std::min(visibleW, visibleH);
        const int wanted = KMinPhotoPatches * KPatchSide;
        if (shorter <= 0 || shorter / coarse >= wanted)
            return coarse;
        auto workPixels = [&](int s) { return std::int64_t{(width + s - 1) / s} * ((height + s - 1) / s); };
        int s = std::max(shorter / wanted, 1);
        while (s < coarse && workPixels(s) > KMaxWorkPixels)
            ++s;
        return std::min(s, coarse);
    }

    static std::uint32_t visibleTo(int step)
    {
        std::uint32_t visible = 0;
        for (int d : KDependencies[std::size_t(step)])
            if (d >= 0)
                visible |= CPatchSearch::regionBit(d);
        return visible;
    }

    bool dependenciesSearched(int region) const
    {
        for (int d : KDependencies[std::size_t(region)])
            if (d >= 0 && m_state[std::size_t(d)] != KSearched)
                return false;
        return true;
    }

    /// The lowest region that is ready to be searched and not taken, or -1.
    int readyRegion() const
    {
        for (int r = 0; r < KRegionCount; ++r)
            if (m_state[std::size_t(r)] == KOpen && dependenciesSearched(r))
                return r;
        return -1;
    }

    /// Searches a region taken under the lock and records it; false when
    /// cancelled (a search cut short is never blended in).
    bool search(int region)
    {
        m_completion->searchRegion(KThresholdStep, KMaxPasses, region, visibleTo(region));
        if (m_job.cancelled())
            return false;
        markSearched(region);
        return true;
    }

    /// Regions that may be searched side by side (the four sides once the
    /// photo's own holes are searched, then the four corners) do not wait
    /// for one of the two workers: a helper thread takes each region that is
    /// ready beyond the one its caller takes, up to `KSearchThreads` at once.
    /// Called with the lock held.
    void startHelpers()
    {
        int ready = 0;
        for (int r = 0; r < KRegionCount; ++r)
            ready += m_state[std::size_t(r)] == KOpen && dependenciesSearched(r);
        for (int wanted = std::min(ready, KSearchThreads - m_searching) - m_idleHelpers; wanted > 0; --wanted) {
            ++m_idleHelpers;
            m_helpers.emplace_back([this] { help(); });
        }
    }

    void help()
    {
        std::unique_lock lock(m_lock);
        --m_idleHelpers;
        for (;;) {
            const int next = m_job.cancelled() ? -1 : readyRegion();
            if (next < 0)
                return;
            m_state[std::size_t(next)] = KSearching;
            ++m_searching;
            lock.unlock();
            const bool searched = search(next);
            lock.lock();
            --m_searching;
            if (!searched)
                return;
        }
    }

    /// Runs the step's region, or for the final step waits until every
    /// region is blended in; false when cancelled. A worker that would wait
    /// (for the regions its step grows from, or for the others) searches
    /// meanwhile any region that is ready and that nobody has taken, the
    /// lowest first. A region's search depends only on the regions it sees,
    /// so which worker runs it changes nothing.
    bool awaitTurn(int step)
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            if (m_job.cancelled())
                return false;
            if (step < KRegionCount && m_state[std::size_t(step)] == KSearched)
                return true;
            if (step == KRegionCount && m_blended == KRegionCount)
                return true;
            int next = -1;
            if (step < KRegionCount && m_state[std::size_t(step)] == KOpen && dependenciesSearched(step))
                next = step;
            if (next < 0)
                next = readyRegion();
            if (next < 0) {
                m_changed.wait_for(lock, KCancelPoll);
                continue;
            }
            m_state[std::size_t(next)] = KSearching;
            ++m_searching;
            startHelpers();
            lock.unlock();
            const bool searched = search(next);
            lock.lock();
            --m_searching;
            if (!searched)
                return false;
        }
    }

    /// Records a finished search and blends in, in `KBlendOrder`, every
    /// searched region whose turn has come. A blend reads the canvas that the
    /// blends before it wrote, so the one order keeps the result the same
    /// whichever worker finishes first; whoever finds the next region ready
    /// blends it, so no worker waits for its turn.
    void markSearched(int region)
    {
        {
            const std::lock_guard lock(m_lock);
            m_state[std::size_t(region)] = KSearched;
        }
        m_changed.notify_all();
        const std::lock_guard blending(m_blendLock);
        for (;;) {
            int next;
            {
                const std::lock_guard lock(m_lock);
                if (m_blended == KRegionCount)
                    return;
                next = KBlendOrder[std::size_t(m_blended)];
                if (m_state[std::size_t(next)] != KSearched)
                    return;
            }
            m_completion->applyRegion(next, false);
            m_completion->saveDebugImage(next);
            int blended;
            {
                const std::lock_guard lock(m_lock);
                blended = ++m_blended;
            }
            m_changed.notify_all();
            report(double(blended - 1) / KRegionCount);
        }
    }

    void report(double value)
    {
        const std::lock_guard lock(m_lock);
        if (value < m_progress)
            return;
        m_progress = value;
        m_job.progress.report(value, 1.0);
    }

    /// Whatever no patch reached takes the nearest filled colour; flat areas
    /// of the new part are marked (alpha 1) and everything else made opaque.
    void finalStep()
    {
        CImage& canvas = *m_canvas;
        // The photo's faded outer ring keeps its own colours where no patch
        // reached it; anything else left empty is looked for on the way.
        const int W = canvas.width(), H = canvas.height();
        const int x0 = std::clamp(m_imageX, 0, W), x1 = std::clamp(m_imageX + m_imageW, x0, W);
        const int y0 = std::clamp(m_imageY, 0, H), y1 = std::clamp(m_imageY + m_imageH, y0, H);
        const Span interior = untouchedInterior();
        // The box around what is left empty: a cell or two that found no
        // patch. Its colours come only from the pixels around it, so the
        // nearest fill walks that box, not the whole canvas.
        struct Box {
            int x0, y0, x1, y1;  // both ends included; empty while x1 < x0
            void add(const Box& b)
            {
                *this = {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
            }
        };
        std::mutex boxLock;
        Box empty{W, H, -1, -1};
        base::parallelFor(0, std::size_t(H), 64, [&](std::size_t begin, std::size_t end) {
            Box found{W, H, -1, -1};
            for (int y = int(begin); y < int(end); ++y) {
                const bool inPhoto = y >= y0 && y < y1;
                auto scan = [&](int from, int to) {
                    std::uint8_t* p = canvas.pixel(from, y);
                    for (int x = from; x < to; ++x, p += 4)
                        if (p[3] == 0) {
                            if (inPhoto && x >= x0 && x < x1)
                                p[3] = 1;
                            else
                                found.add({x, y, x, y});
                        }
                };
                interior.split(y, W, scan);
            }
            if (found.x1 < 0)
                return;
            const std::lock_guard lock(boxLock);
            empty.add(found);
        });
        if (empty.x1 >= 0)
            fillEmptyFromNearest(canvas, empty.x0 - 1, empty.y0 - 1, empty.x1 + 1, empty.y1 + 1, 1);
        markFlatAreas(interior);
    }

    /// A rectangle of canvas pixels, x0 .. x1 - 1 by y0 .. y1 - 1, maybe empty.
    struct Span {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        /// Calls `visit(from, to)` for the columns of row y outside the span.
        template <typename Visit>
        void split(int y, int width, Visit&& visit) const
        {
            if (y < y0 || y >= y1 || x1 <= x0) {
                visit(0, width);
                return;
            }
            visit(0, x0);
            visit(x1, width);
        }
    };

    /// The middle of the photo that the fill never changes: opaque when the
    /// work copy was made (a work pixel holds the least alpha of its block),
    /// further in than the feathered rings, and out of reach of every patch,
    /// since a patch is blended only where its 7 × 7 work pixels hold an
    /// unknown one. Its pixels stay opaque to the end, so the last step's
    /// walks over the canvas leave them out.
    Span untouchedInterior() const
    {
        constexpr int KReach = KPatchSide + 1;  // work pixels from the nearest unknown one
        if (!m_feathered || !m_work)
            return {};
        const int s = m_scale;
        const int wx0 = (m_imageX + s - 1) / s + KReach, wy0 = (m_imageY + s - 1) / s + KReach;
        const int wx1 = (m_imageX + m_imageW) / s - KReach, wy1 = (m_imageY + m_imageH) / s - KReach;
        if (wx1 <= wx0 || wy1 <= wy0)
            return {};
        // Every work pixel within a patch's reach of the span must be opaque.
        const CImage& work = *m_work;
        for (int y = std::max(wy0 - KPatchSide, 0); y < std::min(wy1 + KPatchSide, work.height()); ++y)
            for (int x = std::max(wx0 - KPatchSide, 0); x < std::min(wx1 + KPatchSide, work.width()); ++x)
                if (work.alpha(x, y) != 255)
                    return {};
        return {wx0 * s, wy0 * s, std::min(wx1 * s, m_canvas->width()), std::min(wy1 * s, m_canvas->height())};
    }

    /// The areas to fill again: each flat cell of a coarse map whose probes
    /// all lie in the new part marks its canvas rectangle (alpha 1); so does
    /// what is still empty; every other pixel becomes opaque.
    void markFlatAreas(const Span& interior)
    {
        CImage& canvas = *m_canvas;
        const int W = canvas.width(), H = canvas.height();
        std::unique_ptr<CImage> g = canvas.downscale(m_scale, true, m_job);
        if (!g)
            return;
        g->setRectKnown(0, 0, g->width(), g->height());
        const std::unique_ptr<CImageSegmentation> G = g->segmentByGradient(32, 32, 40);
        const int Gw = G->width(), Gh = G->height();
        const int Qw = (Gw + 3) / 4, Qh = (Gh + 3) / 4;
        if (Qw <= 0 || Qh <= 0)
            return;
        CImageSegmentation Q(Qw, Qh, 1);
        Q.fill(1);
        // Every canvas pixel maps onto a pixel of G and every pixel of G is
        // reached (the canvas is the larger), so the flat cells can be read
        // from G itself.
        for (int gy = 0; gy < Gh; ++gy)
            for (int gx = 0; gx < Gw; ++gx)
                if (G->label(gx, gy) == 1)
                    Q.setLabel(gx / 4, gy / 4, 0);
        // The canvas rectangle of cell (c, r), both ends included.
        auto left = [&](int c) { return c * W / Qw; };
        auto top = [&](int r) { return r * H / Qh; };
        auto right = [&](int c) { return std::min((c + 1) * W / Qw, W - 1); };
        auto bottom = [&](int r) { return std::min((r + 1) * H / Qh, H - 1); };
        std::vector<std::uint8_t> marked(std::size_t(Qw) * Qh, 0);
        // A marked rectangle reads as alpha 1 from the moment it is marked;
        // the canvas itself is written once, at the end.
        auto inMarked = [&](int x, int y) {
            const int c0 = std::min(x * Qw / W, Qw - 1), r0 = std::min(y * Qh / H, Qh - 1);
            for (int r = std::max(r0 - 1, 0); r <= std::min(r0 + 1, Qh - 1); ++r)
                for (int c = std::max(c0 - 1, 0); c <= std::min(c0 + 1, Qw - 1); ++c)
                    if (marked[std::size_t(r) * Qw + c] && x >= left(c) && x <= right(c) && y >= top(r) &&
                        y <= bottom(r))
                        return true;
            return false;
        };
        auto q = [&](int c, int r) { return Q.label(std::clamp(c, 0, Qw - 1), std::clamp(r, 0, Qh - 1)); };
        auto isNew = [&](int x, int y) {
            x = std::clamp(x, 0, W - 1);
            y = std::clamp(y, 0, H - 1);
            return canvas.alpha(x, y) != 255 || inMarked(x, y);
        };
        const int d7 = 7 * W / Qw, d10 = 10 * W / Qw;
        for (int r = 0; r < Qh; ++r)
            for (int c = 0; c < Qw; ++c) {
                if (q(c, r) || q(c - 7, r - 7) || q(c + 7, r - 7) || q(c - 7, r + 7) || q(c + 7, r + 7) ||
                    q(c - 10, r) || q(c + 10, r) || q(c, r - 10) || q(c, r + 10))
                    continue;
                const int cx = c * W / Qw, cy = r * H / Qh;
                const int probes[9][2] = {{cx, cy},           {cx - d7, cy - d7}, {cx + d7, cy - d7},
                                          {cx - d7, cy + d7}, {cx + d7, cy + d7}, {cx, cy - d10},
                                          {cx, cy + d10},     {cx - d7, cy},      {cx + d7, cy}};
                bool allNew = true;
                for (const auto& p : probes)
                    allNew = allNew && isNew(p[0], p[1]);
                if (allNew && cx < W && cy < H)
                    marked[std::size_t(r) * Qw + c] = 1;
            }
        base::parallelFor(0, std::size_t(H), 64, [&](std::size_t begin, std::size_t end) {
            std::vector<std::uint8_t> row(static_cast<std::size_t>(W));
            std::vector<std::pair<int, int>> marks;  // the row's marked columns, both ends included
            for (int y = int(begin); y < int(end); ++y) {
                std::fill(row.begin(), row.end(), 0);
                marks.clear();
                const int r0 = std::min(y * Qh / H, Qh - 1);
                for (int r = std::max(r0 - 1, 0); r <= std::min(r0 + 1, Qh - 1); ++r) {
                    if (y < top(r) || y > bottom(r))
                        continue;
                    for (int c = 0; c < Qw; ++c)
                        if (marked[std::size_t(r) * Qw + c]) {
                            std::fill(row.begin() + left(c), row.begin() + right(c) + 1, 1);
                            marks.emplace_back(left(c), right(c));
                        }
                }
                interior.split(y, W, [&](int from, int to) {
                    markRun(canvas.pixel(from, y), row.data() + from, to - from);
                });
                // The untouched middle is opaque already: only marks change it.
                if (y >= interior.y0 && y < interior.y1)
                    for (const auto& [from, to] : marks)
                        for (int x = std::max(from, interior.x0); x <= std::min(to, interior.x1 - 1); ++x)
                            canvas.pixel(x, y)[3] = 1;
            }
        });
    }

    /// The alphas of `count` pixels from `p`: 1 where `marks` holds one or
    /// the pixel is still empty, else 255.
    static void markRun(std::uint8_t* p, const std::uint8_t* marks, int count)
    {
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
        const __m128i one = _mm_set1_epi32(0x01000000), opaque = _mm_set1_epi32(int(0xFF000000u));
        for (; x + 4 <= count; x += 4, p += 16) {
            std::int32_t four;
            std::memcpy(&four, marks + x, 4);
            const __m128i bytes = _mm_cvtsi32_si128(four);
            const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i low = _mm_or_si128(_mm_cmpgt_epi32(lanes, zero), _mm_cmpeq_epi32(_mm_srli_epi32(v, 24), zero));
            const __m128i alpha = _mm_or_si128(_mm_and_si128(low, one), _mm_andnot_si128(low, opaque));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_and_si128(v, rgb), alpha));
        }
#endif
        for (; x < count; ++x, p += 4)
            p[3] = marks[x] || p[3] == 0 ? 1 : 255;
    }

    CImage* m_canvas;
    Job m_job;
    int m_imageX, m_imageY, m_imageW, m_imageH;
    int m_scale = 1;
    bool m_feathered = false;  // the photo's border was faded, not the hole's edge softened
    std::unique_ptr<CImage> m_work;
    std::unique_ptr<CImageSegmentation> m_labels;
    std::thread m_segmenting;
    std::unique_ptr<CImageCompletion> m_completion;
    std::mutex m_lock;  // guards the marks below and the progress
    std::condition_variable m_changed;
    enum RegionState : std::uint8_t { KOpen, KSearching, KSearched };
    std::array<RegionState, KRegionCount> m_state{};
    int m_searching = 0;     // searches running
    int m_idleHelpers = 0;   // helpers started that have not yet taken a region
    std::vector<std::thread> m_helpers;
    int m_blended = 0;  // the first m_blended regions of `KBlendOrder` are in the canvas
    std::mutex m_blendLock;
    double m_progress = 0;
};

}  // namespace

std::unique_ptr<CMagicCropInterface> createMagicCrop(CImage* canvas, int imageX, int imageY, int imageW, int imageH,
                                                     const Job& job)
{
    if (!canvas || canvas->width() <= 0 || canvas->height() <= 0)
        return nullptr;
    auto engine = std::make_unique<CMagicCropImpl>(canvas, imageX, imageY, imageW, imageH, job);
    if (!engine->create())
        return nullptr;
    return engine;
}
