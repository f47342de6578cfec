#include "algorithms/img_segmentation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/log.h"
#include "base/parallel.h"

namespace {

struct GraphEdge {
    float weight;
    int a;
    int b;
};

/// Union-find over pixels with the statistics of each region at its root.
class Forest {
public:
    explicit Forest(int n) : m_rank(std::size_t(n), 0), m_parent(std::size_t(n)), m_size(std::size_t(n), 1), m_count(n)
    {
        for (int i = 0; i < n; ++i)
            m_parent[std::size_t(i)] = i;
    }

    int find(int x)
    {
        int root = x;
        while (m_parent[std::size_t(root)] != root)
            root = m_parent[std::size_t(root)];
        while (m_parent[std::size_t(x)] != root) {
            const int next = m_parent[std::size_t(x)];
            m_parent[std::size_t(x)] = root;
            x = next;
        }
        return root;
    }

    /// Joins two roots; answers the surviving root.
    int join(int a, int b)
    {
        int survivor, absorbed;
        if (m_rank[std::size_t(a)] > m_rank[std::size_t(b)]) {
            survivor = a;
            absorbed = b;
        } else {
            survivor = b;
            absorbed = a;
            if (m_rank[std::size_t(a)] == m_rank[std::size_t(b)])
                ++m_rank[std::size_t(b)];
        }
        m_parent[std::size_t(absorbed)] = survivor;
        m_size[std::size_t(survivor)] += m_size[std::size_t(absorbed)];
        --m_count;
        return survivor;
    }

    int size(int root) const { return m_size[std::size_t(root)]; }
    int count() const { return m_count; }

private:
    std::vector<int> m_rank;
    std::vector<int> m_parent;
    std::vector<int> m_size;
    int m_count;
};

/// Sorts edges by weight, ascending, keeping edges of equal weight in their
/// order. Weights are square roots, never negative, so their bits order as
/// unsigned integers do: three passes of 11 bits. The segmenting thread sorts
/// while the patch search is set up beside it and keeps the shared pool
/// busy; a parallel loop does not wait for helpers the pool has not started,
/// so on a busy pool the thread sorts the slices itself.
void sortByWeight(std::vector<GraphEdge>& edges)
{
    // Least significant digits first, each pass stable, so edges of equal
    // weight keep their order. Each pass is shared out in fixed slices: every
    // slice counts its digits, the places of each digit are handed out slice
    // after slice, and every slice then moves its edges in its own order,
    // which is the order one walk over all the edges would give.
    constexpr int KBits = 11;
    constexpr std::size_t KBuckets = std::size_t(1) << KBits;
    constexpr std::size_t KSliceEdges = 32768;
    const std::size_t slices =
        std::max<std::size_t>(1, std::min(base::parallelism(), (edges.size() + KSliceEdges - 1) / KSliceEdges));
    const std::size_t sliceEdges = (edges.size() + slices - 1) / slices;
    std::vector<GraphEdge> other(edges.size());
    std::vector<std::size_t> start(KBuckets * slices);
    auto key = [](const GraphEdge& e) {
        std::uint32_t bits;
        std::memcpy(&bits, &e.weight, sizeof bits);
        return bits;
    };
    for (int shift = 0; shift < 32; shift += KBits) {
        auto bucket = [&](const GraphEdge& e) { return (key(e) >> shift) & (KBuckets - 1); };
        auto eachSlice = [&](auto&& visit) {
            base::parallelFor(0, slices, 1, [&](std::size_t from, std::size_t to) {
                for (std::size_t slice = from; slice < to; ++slice)
                    visit(slice, slice * sliceEdges, std::min(edges.size(), (slice + 1) * sliceEdges));
            });
        };
        eachSlice([&](std::size_t slice, std::size_t first, std::size_t last) {
            std::size_t* count = &start[slice * KBuckets];
            std::fill(count, count + KBuckets, 0);
            for (std::size_t i = first; i < last; ++i)
                ++count[bucket(edges[i])];
        });
        std::size_t place = 0;
        for (std::size_t b = 0; b < KBuckets; ++b)
            for (std::size_t slice = 0; slice < slices; ++slice) {
                std::size_t& s = start[slice * KBuckets + b];
                const std::size_t count = s;
                s = place;
                place += count;
            }
        eachSlice([&](std::size_t slice, std::size_t first, std::size_t last) {
            std::size_t* next = &start[slice * KBuckets];
            for (std::size_t i = first; i < last; ++i)
                other[next[bucket(edges[i])]++] = edges[i];
        });
        edges.swap(other);
    }
}

void smooth(std::vector<float>& plane, int W, int H, float sigma)
{
    sigma = std::max(sigma, 0.01f);
    const int L = int(std::ceil(4.0f * sigma)) + 1;
    std::vector<float> kernel(static_cast<std::size_t>(L));
    for (int i = 0; i < L; ++i)
        kernel[std::size_t(i)] = std::exp(-0.5f * (i / sigma) * (i / sigma));
    float sum = 0;
    for (int i = 1; i < L; ++i)
        sum += std::fabs(kernel[std::size_t(i)]);
    sum = 2 * sum + std::fabs(kernel[0]);
    for (float& k : kernel)
        k /= sum;
    auto pass = [&](const std::vector<float>& in, std::vector<float>& out, int w, int h) {
        // Rows of `in` (w × h) convolved and written transposed into `out` (h × w).
        // The pictures segmented are small: a few milliseconds on this
        // thread, where the shared pool may be busy with the work beside it.
        for (int y = 0; y < h; ++y) {
            const float* p = &in[std::size_t(y) * w];
            for (int x = 0; x < w; ++x) {
                float v = kernel[0] * p[x];
                for (int r = 1; r < L; ++r)
                    v += kernel[std::size_t(r)] * (p[std::max(x - r, 0)] + p[std::min(x + r, w - 1)]);
                out[std::size_t(x) * h + y] = v;
            }
        }
    };
    std::vector<float> transposed(plane.size());
    pass(plane, transposed, W, H);
    pass(transposed, plane, H, W);
}

float luma(const std::uint8_t* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

bool cancelledByUser(const algorithms::Job& job)
{
    if (!job.cancelled())
        return false;
    BRELVO_LOG("Canceled by user");
    return true;
}

/// The final merge of adjacent regions whose mean colours lie within
/// `maxRibbing` of each other, the closest pair first (by distance, then by
/// link number). Every link between two regions is ordered by those two; a
/// merge measures the survivor's links again, so a pair that a merge brings
/// under the limit is merged in turn. The order is kept in a heap where a
/// link's earlier entries stay behind as stale ones and are passed over.
class ColourMerge {
public:
    ColourMerge(Forest& forest, const std::vector<double> (&sums)[3], int pixels)
        : m_forest(forest), m_sums(sums), m_slot(std::size_t(std::max(pixels, 0)), -1)
    {
        // Every region is made before the first merge: references stay valid.
        m_regions.reserve(std::size_t(forest.count()));
    }

    void linkAdjacentRegions(const std::vector<GraphEdge>& sortedEdges)
    {
        PairSet linked(std::size_t(m_forest.count()) * 4);
        int previousA = -1, previousB = -1;
        for (const GraphEdge& e : sortedEdges) {
            const int a = m_forest.find(e.a), b = m_forest.find(e.b);
            if (a == b || (a == previousA && b == previousB))
                continue;
            previousA = a;
            previousB = b;
            if (!linked.insert(a, b))
                continue;
            link(region(a), region(b), squaredDistance(region(a), region(b)));
        }
        // From here on a merge finds the survivor's partners in its own list.
    }

    /// Joins in the forest the regions that the merges take.
    template <typename Absorb>
    void run(float maxRibbing, Absorb&& absorb)
    {
        m_limit = maxRibbing * maxRibbing;
        const float limit = m_limit;
        // Only links within the limit can be taken: the others enter the
        // order when a merge brings them under it.
        for (int index = 0; index < int(m_links.size()); ++index) {
            const Link& l = m_links[std::size_t(index)];
            if (l.alive && l.distance >= 0 && l.distance <= limit)
                m_ordered.push_back({l.distance, index});
        }
        std::make_heap(m_ordered.begin(), m_ordered.end(), later);
        for (;;) {
            while (!m_ordered.empty() && stale(m_ordered.front()))
                popOrdered();
            if (m_ordered.empty() || m_ordered.front().distance > limit)
                break;
            const int taken = m_ordered.front().link;
            const int a = m_links[std::size_t(taken)].a, b = m_links[std::size_t(taken)].b;
            const int survivorId = m_forest.join(a, b);
            const int absorbedId = survivorId == a ? b : a;
            absorb(survivorId, absorbedId);
            Region& survivor = at(survivorId);
            Region& absorbed = at(absorbedId);
            const float total = float(survivor.size + absorbed.size);
            for (int c = 0; c < 3; ++c)
                survivor.mean[c] = (survivor.mean[c] * float(survivor.size) + absorbed.mean[c] * float(absorbed.size)) /
                                   total;
            survivor.size += absorbed.size;
            moveLinks(taken, survivor, absorbed);
            measureAgain(survivor);
        }
    }

private:
    struct Region {
        int id = 0;
        int size = 0;
        float mean[3] = {};
        std::vector<int> links;
        int gone = 0;  // links in the list that have gone
        int mark = 0;  // the merge that last found it linked to the survivor
    };
    struct Link {
        int a, b;
        float distance;  // negative until first measured
        bool alive = true;
    };
    struct Entry {
        float distance;
        int link;
    };
    // The heap's top is the smallest (distance, link).
    static bool later(const Entry& l, const Entry& r)
    {
        return l.distance > r.distance || (l.distance == r.distance && l.link > r.link);
    }
    bool stale(const Entry& e) const
    {
        const Link& l = m_links[std::size_t(e.link)];
        return !l.alive || l.distance != e.distance;
    }
    void order(int index)
    {
        const Link& l = m_links[std::size_t(index)];
        if (l.distance > m_limit)
            return;
        m_ordered.push_back({l.distance, index});
        std::push_heap(m_ordered.begin(), m_ordered.end(), later);
    }
    void popOrdered()
    {
        std::pop_heap(m_ordered.begin(), m_ordered.end(), later);
        m_ordered.pop_back();
    }

    /// The pairs of regions linked so far, either way round: one probe of an
    /// open table per edge, where most edges meet a pair linked before.
    class PairSet {
    public:
        explicit PairSet(std::size_t expected)
        {
            std::size_t size = 64;
            while (size < 2 * expected)
                size *= 2;
            m_keys.assign(size, 0);
        }
        /// False when the pair was in already.
        bool insert(int a, int b)
        {
            // Regions are distinct pixels' roots, so no pair is 0.
            const std::uint64_t key =
                std::uint64_t(std::uint32_t(std::min(a, b))) << 32 | std::uint32_t(std::max(a, b));
            if (2 * (m_count + 1) > m_keys.size())
                grow();
            if (!place(m_keys, key))
                return false;
            ++m_count;
            return true;
        }

    private:
        static bool place(std::vector<std::uint64_t>& keys, std::uint64_t key)
        {
            const std::size_t mask = keys.size() - 1;
            for (std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;; i = (i + 1) & mask) {
                if (keys[i] == key)
                    return false;
                if (keys[i] == 0) {
                    keys[i] = key;
                    return true;
                }
            }
        }
        void grow()
        {
            std::vector<std::uint64_t> keys(m_keys.size() * 2, 0);
            for (const std::uint64_t key : m_keys)
                if (key)
                    place(keys, key);
            m_keys.swap(keys);
        }
        std::vector<std::uint64_t> m_keys;
        std::size_t m_count = 0;
    };

    Region& at(int root) { return m_regions[std::size_t(m_slot[std::size_t(root)])]; }

    Region& region(int root)
    {
        int& slot = m_slot[std::size_t(root)];
        if (slot < 0) {
            slot = int(m_regions.size());
            Region& r = m_regions.emplace_back();
            r.id = root;
            r.size = m_forest.size(root);
            for (int c = 0; c < 3; ++c)
                r.mean[c] = float(m_sums[c][std::size_t(root)] / r.size);
        }
        return at(root);
    }

    static float squaredDistance(const Region& l, const Region& r)
    {
        float d2 = 0;
        for (int c = 0; c < 3; ++c) {
            const float d = l.mean[c] - r.mean[c];
            d2 += d * d;
        }
        return d2;
    }

    void link(Region& l, Region& r, float distance)
    {
        const int index = int(m_links.size());
        m_links.push_back({l.id, r.id, distance});
        l.links.push_back(index);
        r.links.push_back(index);
    }

    /// A region's list keeps its links in the order they were made; links
    /// that have gone are passed over and swept out now and then.
    void forget(Region& region)
    {
        if (++region.gone * 2 > int(region.links.size())) {
            std::erase_if(region.links, [&](int index) { return !m_links[std::size_t(index)].alive; });
            region.gone = 0;
        }
    }

    void unlink(int index)
    {
        Link& l = m_links[std::size_t(index)];
        l.alive = false;
    }

    /// The absorbed region's links pass to the survivor; a region linked to
    /// both keeps its link to the survivor. A new link waits, unmeasured, for
    /// `measureAgain`.
    void moveLinks(int taken, Region& survivor, Region& absorbed)
    {
        constexpr float KUnmeasured = -10.0f;
        // The regions the survivor is linked to carry this merge's mark.
        ++m_merges;
        for (const int index : survivor.links) {
            const Link& l = m_links[std::size_t(index)];
            if (l.alive)
                at(l.a == survivor.id ? l.b : l.a).mark = m_merges;
        }
        const std::vector<int> links = std::move(absorbed.links);
        absorbed.links.clear();
        absorbed.gone = 0;
        for (const int index : links) {
            if (!m_links[std::size_t(index)].alive)
                continue;
            unlink(index);
            if (index == taken) {
                forget(survivor);
                continue;
            }
            const Link& l = m_links[std::size_t(index)];
            Region& other = at(l.a == absorbed.id ? l.b : l.a);
            forget(other);
            if (other.mark != m_merges) {
                other.mark = m_merges;
                link(survivor, other, KUnmeasured);
            }
        }
    }

    void measureAgain(const Region& survivor)
    {
        for (const int index : survivor.links) {
            Link& l = m_links[std::size_t(index)];
            if (!l.alive)
                continue;
            const float distance = squaredDistance(survivor, at(l.a == survivor.id ? l.b : l.a));
            if (std::fabs(distance - l.distance) < 1.0f)
                continue;
            l.distance = distance;
            order(index);
        }
    }

    Forest& m_forest;
    const std::vector<double> (&m_sums)[3];
    std::vector<int> m_slot;  // per root pixel, its region's place in m_regions
    std::vector<Region> m_regions;
    std::vector<Link> m_links;
    std::vector<Entry> m_ordered;  // a heap, made when the merging starts
    float m_limit = 0;
    int m_merges = 0;
};

}  // namespace

CImgSegmentation::CImgSegmentation()
{
    m_parameters = {
        {"[01] Sigma", "0.5"},           {"[02] K", "20000"},
        {"[03] Min", "20"},              {"[04] UseEdges", "true"},
        {"[05] Edge sensitivity", "1"},  {"[06] Resample image", "true"},
        {"[07] Show sel. edge", "false"}, {"[08] Show sel. area", "false"},
        {"[09] Show sel. mask", "false"}, {"[10] Max difference", "4000"},
        {"[11] Max Ribbing", "70"},
    };
}

std::unique_ptr<CImage> CImgSegmentation::segment(const CImage& image, int x0, int y0, int x1, int y1, int minSize,
                                                  bool useEdges, float sigma, float k, float, float maxDifference,
                                                  float maxRibbing, int* segmentCount, const algorithms::Job& job)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width() - 1);
    y1 = std::min(y1, image.height() - 1);
    if (x1 < x0 || y1 < y0)
        return nullptr;
    const int W = x1 - x0 + 1, H = y1 - y0 + 1;
    const int N = W * H;
    std::unique_ptr<CImage> edges = useEdges ? edgeImageWithAutoLevels(image, x0, y0, x1, y1) : nullptr;
    if (cancelledByUser(job))
        return nullptr;

    std::vector<float> planes[3];
    for (auto& p : planes)
        p.resize(std::size_t(N));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c)
                planes[c][std::size_t(y) * W + x] = image.pixel(x0 + x, y0 + y)[c];
    for (auto& p : planes)
        smooth(p, W, H, sigma);

    auto weight = [&](int a, int b) {
        float s = 0;
        for (int c = 0; c < 3; ++c) {
            const float d = planes[c][std::size_t(a)] - planes[c][std::size_t(b)];
            s += d * d;
        }
        return std::sqrt(s);
    };
    // Each row's edges in their place: right, down, down-right and up-right
    // of every pixel, row after row.
    auto rowEdges = [&](int y) {
        return std::size_t(W - 1) * (1 + (y < H - 1 ? 1 : 0) + (y > 0 ? 1 : 0)) + (y < H - 1 ? std::size_t(W) : 0);
    };
    std::vector<std::size_t> rowStart(std::size_t(H) + 1, 0);
    for (int y = 0; y < H; ++y)
        rowStart[std::size_t(y) + 1] = rowStart[std::size_t(y)] + rowEdges(y);
    std::vector<GraphEdge> graph(rowStart[std::size_t(H)]);
    base::parallelFor(0, std::size_t(H), 16, [&](std::size_t from, std::size_t to) {
        for (int y = int(from); y < int(to); ++y) {
            GraphEdge* out = &graph[rowStart[std::size_t(y)]];
            for (int x = 0; x < W; ++x) {
                const int a = y * W + x;
                if (x < W - 1)
                    *out++ = {weight(a, a + 1), a, a + 1};
                if (y < H - 1)
                    *out++ = {weight(a, a + W), a, a + W};
                if (x < W - 1 && y < H - 1)
                    *out++ = {weight(a, a + W + 1), a, a + W + 1};
                if (x < W - 1 && y > 0)
                    *out++ = {weight(a, a - W + 1), a, a - W + 1};
            }
        }
    });
    if (cancelledByUser(job))
        return nullptr;

    sortByWeight(graph);
    Forest forest(N);
    std::vector<float> threshold(std::size_t(N), k);
    std::vector<double> sums[3];
    std::vector<float> brightness(std::size_t(N), 0.0f);
    for (int c = 0; c < 3; ++c)
        sums[c].resize(std::size_t(N));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = std::size_t(y) * W + x;
            const std::uint8_t* p = image.pixel(x0 + x, y0 + y);
            for (int c = 0; c < 3; ++c)
                sums[c][i] = p[c];
            if (edges)
                brightness[i] = std::clamp(luma(edges->pixel(x, y)), 0.0f, 255.0f);
        }
    auto absorb = [&](int survivor, int absorbed) {
        for (int c = 0; c < 3; ++c)
            sums[c][std::size_t(survivor)] += sums[c][std::size_t(absorbed)];
        brightness[std::size_t(survivor)] += brightness[std::size_t(absorbed)];
    };
    auto merge = [&](int a, int b) {
        const int survivor = forest.join(a, b);
        absorb(survivor, survivor == a ? b : a);
        return survivor;
    };
    // Each region's mean colour and mean edge brightness, as the merge test
    // reads them, kept at its root and made again when it grows.
    struct Means {
        float colour[3];
        int brightness;
    };
    std::vector<Means> means(static_cast<std::size_t>(N));
    auto measure = [&](int root) {
        Means& m = means[std::size_t(root)];
        for (int c = 0; c < 3; ++c)
            m.colour[c] = float(sums[c][std::size_t(root)] / forest.size(root));
        m.brightness = int(brightness[std::size_t(root)] / float(forest.size(root)));
    };
    for (int i = 0; i < N; ++i)
        measure(i);
    for (const GraphEdge& e : graph) {
        const int a = forest.find(e.a), b = forest.find(e.b);
        if (a == b)
            continue;
        const Means& ma = means[std::size_t(a)];
        const Means& mb = means[std::size_t(b)];
        float d2 = 0;
        for (int c = 0; c < 3; ++c) {
            const float d = ma.colour[c] - mb.colour[c];
            d2 += d * d;
        }
        const float d = std::sqrt(d2);
        if (d > threshold[std::size_t(a)] || d > threshold[std::size_t(b)])
            continue;
        const int ba = ma.brightness, bb = mb.brightness;
        const float allowed = maxDifference / float(std::max(ba, bb));
        if (!(float(std::abs(ba - bb)) <= allowed))
            continue;
        const int survivor = merge(a, b);
        measure(survivor);
        threshold[std::size_t(survivor)] = e.weight + k / float(forest.size(survivor));
    }
    if (cancelledByUser(job))
        return nullptr;

    ColourMerge colourMerge(forest, sums, N);
    colourMerge.linkAdjacentRegions(graph);
    colourMerge.run(maxRibbing, absorb);

    for (const GraphEdge& e : graph) {
        const int a = forest.find(e.a), b = forest.find(e.b);
        if (a != b && (forest.size(a) < minSize || forest.size(b) < minSize))
            merge(a, b);
    }
    if (segmentCount)
        *segmentCount = forest.count();

    // Every region gets its own colour.
    algorithms::Random random(job.seed);
    std::vector<std::uint32_t> colour(std::size_t(N), 0);
    std::unordered_set<std::uint32_t> used;
    auto out = std::make_unique<CImage>(W, H);
    for (int i = 0; i < N; ++i) {
        const int root = forest.find(i);
        if (colour[std::size_t(root)] == 0) {
            std::uint32_t c;
            do {
                c = std::uint32_t(random.next()) & 0xFFFFFFu;
            } while (c == 0 || !used.insert(c).second);
            colour[std::size_t(root)] = c;
        }
        std::uint8_t* p = out->pixel(i % W, i / W);
        const std::uint32_t c = colour[std::size_t(root)];
        p[0] = std::uint8_t(c >> 16);
        p[1] = std::uint8_t(c >> 8);
        p[2] = std::uint8_t(c);
        p[3] = 255;
    }
    return out;
}

std::unique_ptr<CImage> edgeImageWithAutoLevels(const CImage& image, int x0, int y0, int x1, int y1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width() - 1);
    y1 = std::min(y1, image.height() - 1);
    if (x1 < x0 || y1 < y0)
        return nullptr;
    const int W = x1 - x0 + 1, H = y1 - y0 + 1;
    auto out = std::make_unique<CImage>(W, H);
    auto at = [&](int x, int y, int c) { return int(image.pixel(x0 + x, y0 + y)[c]); };
    // Rows apart: each output pixel reads only the input.
    base::parallelFor(1, std::size_t(std::max(H - 1, 1)), 16, [&](std::size_t from, std::size_t to) {
        for (int y = int(from); y < int(to); ++y)
            for (int x = 1; x + 1 < W; ++x) {
                std::uint8_t* d = out->pixel(x, y);
                for (int c = 0; c < 3; ++c) {
                    const int gy = at(x - 1, y - 1, c) + at(x, y - 1, c) + at(x + 1, y - 1, c) -
                                   at(x - 1, y + 1, c) - at(x, y + 1, c) - at(x + 1, y + 1, c);
                    const int gx = at(x - 1, y - 1, c) + at(x - 1, y, c) + at(x - 1, y + 1, c) -
                                   at(x + 1, y - 1, c) - at(x + 1, y, c) - at(x + 1, y + 1, c);
                    // Stored as its low 8 bits: the strongest steps wrap around.
                    d[c] = std::uint8_t(int((std::abs(gx) + std::abs(gy)) * 0.5) & 0xFF);
                }
                d[3] = 255;
            }
    });
    if (H >= 3) {
        std::memcpy(out->pixel(0, 0), out->pixel(0, 1), std::size_t(W) * 4);
        std::memcpy(out->pixel(0, H - 1), out->pixel(0, H - 2), std::size_t(W) * 4);
    }
    if (W >= 3)
        for (int y = 1; y < H; ++y) {
            std::memcpy(out->pixel(0, y), out->pixel(1, y), 4);
            std::memcpy(out->pixel(W - 1, y), out->pixel(W - 2, y), 4);
        }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            out->pixel(x, y)[3] = 255;
    stretchLumaLevels(out.get());
    return out;
}

bool stretchLumaLevels(CImage* image)
{
    if (!image || image->width() <= 0 || image->height() <= 0)
        return false;
    const int W = image->width(), H = image->height();
    const long P = long(W) * H / 100;
    long histogram[256] = {};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* p = image->pixel(x, y);
            ++histogram[(306 * p[0] + 601 * p[1] + 117 * p[2]) >> 10];
        }
    int lo = 255, hi = 0;
    for (long run = 0, v = 0; v < 256; ++v) {
        run += histogram[v];
        if (run > P) {
            lo = int(v);
            break;
        }
    }
    for (long run = 0, v = 255; v >= 1; --v) {
        run += histogram[v];
        if (run > P) {
            hi = int(v);
            break;
        }
    }
    if (lo == hi) {
        for (lo = 0; lo < 255 && histogram[lo] == 0; ++lo) {
        }
        for (hi = 255; hi > 0 && histogram[hi] == 0; --hi) {
        }
    }
    if (lo >= hi)
        return false;
    int table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = v < lo ? 0 : (v > hi ? 255 : 254 * (v - lo) / (hi - lo));
    auto clampByte = [](float v) { return std::clamp(v, 0.0f, 255.0f); };
    // Rows apart: each pixel is its own.
    base::parallelFor(0, std::size_t(H), 16, [&](std::size_t from, std::size_t to) {
        for (int y = int(from); y < int(to); ++y)
            for (int x = 0; x < W; ++x) {
                std::uint8_t* p = image->pixel(x, y);
                const float Y = std::clamp(std::trunc(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]), 0.0f, 255.0f);
                const int h = table[int(Y)];
                if (h <= 30) {
                    p[0] = p[1] = p[2] = 0;
                    continue;
                }
                const float cr = std::min(clampByte((p[0] - Y) * 0.713f + 128.0f), 255.0f) - 128.0f;
                const float cb = std::min(clampByte((p[2] - Y) * 0.565f + 128.0f), 255.0f) - 128.0f;
                const float r = clampByte(h + 1.403f * std::min(cr, 127.0f));
                const float g = clampByte(h - 0.344f * std::min(cb, 127.0f) - 0.714f * std::min(cr, 127.0f));
                const float b = clampByte(h + 1.77f * std::min(cb, 127.0f));
                p[0] = std::uint8_t(r);
                p[1] = std::uint8_t(g);
                p[2] = std::uint8_t(b);
            }
    });
    return true;
}
