#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "algorithms/algorithm_job.h"
#include "algorithms/feature_tree.h"
#include "algorithms/patch_comparator.h"

/// Who asks a cached query of `CPatchTree::nearest`: searches that run at
/// the same time must not see which of them asked first. A query that none
/// of `sees` has asked before is answered with the best match, as a first
/// query is; after that, one of the three best at random. `asks` is recorded.
struct PatchTreeAsker {
    std::uint32_t asks = 0;
    std::uint32_t sees = ~std::uint32_t(0);
};

/// A k-d style tree over the comparator's patch features with small buckets,
/// answering best-match queries under the comparator's distance. Queries
/// inside the cache window remember their three best matches and answer one
/// of them at random afterwards. Insertion is for one thread; `nearest` may be
/// called from several threads at once (the cache needs no lock).
class CPatchTree {
public:
    CPatchTree(int capacity, int rootCount, const IPatchComparator* comparator);

    /// False when the capacity is used up.
    bool insert(int position, int root);
    /// Splits every bucket holding more than `maxBucket` items where possible.
    void finalize(int maxBucket);
    void setCacheWindow(int x0, int y0, int w, int h);
    int cacheX() const { return m_cacheX; }
    int cacheY() const { return m_cacheY; }
    int cacheWidth() const { return m_cacheW; }
    int cacheHeight() const { return m_cacheH; }
    using Asker = PatchTreeAsker;
    /// The candidates' positions a search may answer, both ends included:
    /// it need not look at any outside.
    struct CandidateBox {
        int x0 = std::numeric_limits<int>::min(), x1 = std::numeric_limits<int>::max();
        int y0 = std::numeric_limits<int>::min(), y1 = std::numeric_limits<int>::max();
    };

    /// The best match for `query` filling at `origin`, or KNoPosition.
    int nearest(int query, int origin, int root, int* distance, algorithms::Random& random, Asker asker = {});

    /// The three matches that `nearest` answers from, found as it finds
    /// them, with the cache filled the same way; no asker is recorded.
    std::array<int, 3> nearestThree(int query, int origin);

    /// The three best matches for `query` filling at `origin` among the
    /// candidates that `admit`(candidate) lets in, when every candidate also
    /// pays `extra`(candidate, bound) on top of its distance (an answer over
    /// `bound` only has to say that it is over), weaker ones over 1.5 × the
    /// best's cost replaced by the best, as the cache keeps them;
    /// KNoPosition when there is none. A candidate turned away is not
    /// measured. The cache is neither read nor filled, and any number of
    /// threads may ask at once. `start` holds candidates to measure first (0
    /// for none), which only speeds the search up.
    template <class Admit, class Extra>
    std::array<int, 3> nearestThreeWith(int query, int origin, Admit&& admit, Extra&& extra,
                                        const std::array<int, 3>& start = {}, const CandidateBox& box = {}) const;

    int size() const { return int(m_tree.size()); }

private:
    struct Features {
        const IPatchComparator* comparator;
        int operator()(int position, int index) const { return comparator->feature(position, index); }
    };
    using Tree = algorithms::FeatureTree<Features>;
    /// The finished tree laid out for its searches: a node's two children
    /// side by side, each subtree after its parent, and each leaf's
    /// positions in one run of `m_positions`, in the leaf's own order, so a
    /// search walks memory mostly forwards instead of from item to item.
    struct SearchNode {
        int feature = 0;
        int split = 0;
        int first = 0;  // the near child's index (children are first and first + 1), or a leaf's first position
        int end = KInner;  // a leaf's end in m_positions
        static constexpr int KInner = -1;
        bool isLeaf() const { return end != KInner; }
        int sideOf(int value) const { return value > split ? 1 : 0; }
    };
    struct Best {
        std::array<int, 3> position{0, 0, 0};
        std::array<int, 3> distance{algorithms::KWorstCost, algorithms::KWorstCost, algorithms::KWorstCost};

        /// Keeps `p` among the three when `d` is below the worst of them.
        void offer(int p, int d)
        {
            if (d >= distance[2])
                return;
            std::size_t k = 2;
            for (; k > 0 && distance[k - 1] > d; --k) {
                distance[k] = distance[k - 1];
                position[k] = position[k - 1];
            }
            distance[k] = d;
            position[k] = p;
        }
        /// Weaker matches much worse than the best are replaced by it.
        void dropFarBehind()
        {
            for (std::size_t k = 1; k < 3; ++k)
                if (position[k] == algorithms::KNoPosition || double(distance[k]) > 1.5 * double(distance[0])) {
                    position[k] = position[0];
                    distance[k] = distance[0];
                }
        }
    };

    /// A far child that a search has still to visit, and its bound.
    struct Pending {
        int node;
        std::int64_t lower;
    };
    /// The last pending child whose bound lies under `bound`, the others
    /// before it dropped; false when none is left.
    static bool nextPending(std::vector<Pending>& pending, std::int64_t bound, int& node, std::int64_t& lower);

/// What a search reads of its query once: its features, and its pixels
    /// when the comparator is the colour one.
    struct QueryOf {
        QueryOf(const CPatchTree& tree, int query, int origin)
            : features(std::size_t(std::max(tree.m_comparator->featureCount(), 0)))
        {
            for (std::size_t f = 0; f < features.size(); ++f)
                features[f] = tree.m_comparator->queryFeature(query, origin, int(f));
            if (tree.m_colour)
                tree.m_colour->readQuery(query, patch);
        }
        std::vector<int> features;
        algorithms::QueryPatch7 patch;
    };

    /// Walks the tree as a depth-first recursion would: the near child
    /// first, and the far one, once the near one's subtree is done, only if
    /// its bound still lies under `bound`() by then. `feature`(index) is the
    /// query's feature, and `measure`(position) is called for each candidate
    /// of the leaves reached. Subtrees whose candidates all lie outside
    /// `box` are not walked.
    template <class Feature, class Measure, class Bound>
    void walk(Feature&& feature, Measure&& measure, Bound&& bound, const CandidateBox& box = {}) const
    {
        std::vector<Pending> pending;
        pending.reserve(64);
        std::int64_t lower = 0;
        int node = 0;
        for (;;) {
            const SearchNode& n = m_nodes[std::size_t(node)];
            if (!n.isLeaf()) {
                const int v = feature(n.feature);
                const int near = n.sideOf(v);
                const std::int64_t d = v - n.split;
                // Child 1 holds the values above the split, child 0 the rest;
                // features 0 and 1 are the candidate's x and y.
                auto open = [&](int child) {
                    if (n.feature > 1)
                        return true;
                    const int lo = n.feature == 0 ? box.x0 : box.y0, hi = n.feature == 0 ? box.x1 : box.y1;
                    return child == 1 ? hi > n.split : lo <= n.split;
                };
                if (!open(near)) {
                    if (!open(1 - near) && !nextPending(pending, bound(), node, lower))
                        return;
                    if (open(1 - near)) {
                        lower += d * d;
                        node = n.first + 1 - near;
                    }
                    continue;
                }
                if (open(1 - near))
                    pending.push_back({n.first + 1 - near, lower + d * d});
                node = n.first + near;
                continue;
            }
            for (int i = n.first; i < n.end; ++i)
                measure(m_positions[std::size_t(i)]);
            if (!nextPending(pending, bound(), node, lower))
                return;
        }
    }

    void searchOne(int query, int origin, int& best, int& bestPosition) const;
    void searchThree(int query, int origin, const QueryOf& q, Best& best) const;

    /// The distance of a candidate, called straight when the comparator is
    /// the colour one.
    int distance(int query, int origin, int candidate, int bound) const
    {
        return m_colour ? m_colour->distance(query, origin, candidate, bound)
                        : m_comparator->distance(query, origin, candidate, bound);
    }

    const IPatchComparator* m_comparator;
    const CPatchColorAndDistanceComparator* m_colour;
    int m_capacity;
    Tree m_tree;
    std::vector<SearchNode> m_nodes;
    std::vector<int> m_positions;
    int m_cacheX = 0, m_cacheY = 0, m_cacheW = 0, m_cacheH = 0;
    /// Filled at most once in effect: whoever fills it writes the same three
    /// positions, and `ready` publishes them. No lock: searches that run at
    /// the same time ask it at every step, and on a busy machine a waiter
    /// behind a lock whose holder lost its processor waits for that holder.
    struct CacheEntry {
        std::array<std::atomic<int>, 3> position{};
        std::atomic<std::uint32_t> askedBy{0};
        std::atomic<bool> ready{false};
    };
    /// The three best for a query, stored in `entry` as asked by `asker`
    /// (0 for nobody) when there are any.
    Best fillEntry(CacheEntry& entry, int query, int origin, std::uint32_t asker) const;
    std::unique_ptr<CacheEntry[]> m_cache;
};

template <class Admit, class Extra>
std::array<int, 3> CPatchTree::nearestThreeWith(int query, int origin, Admit&& admit, Extra&& extra,
                                                const std::array<int, 3>& start, const CandidateBox& box) const
{
    Best best;
    // Matches over 1.5 × the best's cost end up replaced by the best, so the
    // search looks no further than that.
    auto limit = [&] {
        const std::int64_t first = best.distance[0];
        return int(std::min<std::int64_t>(best.distance[2], first + first / 2 + 1));
    };
    const QueryOf q(*this, query, origin);
    // The extra cost only adds, so the tree's bounds still hold.
    auto measure = [&](int p) {
        if (!admit(p))
            return;
        const int bound = limit();
        const int d = m_colour ? m_colour->distance(q.patch, origin, p, bound) : distance(query, origin, p, bound);
        if (d >= bound)
            return;
        const std::int64_t total = std::int64_t(d) + extra(p, std::int64_t(bound) - d);
        if (total < bound)
            best.offer(p, int(total));
    };
    for (std::size_t k = 0; k < start.size(); ++k)
        if (start[k] != algorithms::KNoPosition && std::find(start.begin(), start.begin() + k, start[k]) == start.begin() + k)
            measure(start[k]);
    walk([&](int feature) { return q.features[std::size_t(feature)]; }, measure,
         [&] { return std::int64_t(limit()); }, box);
    best.dropFarBehind();
    return best.position;
}
