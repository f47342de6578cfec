#pragma once

#include <array>
#include <atomic>
#include <cstdint>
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
    using Asker = PatchTreeAsker;

    /// The best match for `query` filling at `origin`, or KNoPosition.
    int nearest(int query, int origin, int root, int* distance, algorithms::Random& random, Asker asker = {});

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
    };

    /// A far child that a search has still to visit, and its bound.
    struct Pending {
        int node;
        std::int64_t lower;
    };
    /// The last pending child whose bound lies under `bound`, the others
    /// before it dropped; false when none is left.
    static bool nextPending(std::vector<Pending>& pending, std::int64_t bound, int& node, std::int64_t& lower);

    void searchOne(int node, int query, int origin, std::int64_t lower, int& best, int& bestPosition) const;
    /// `features` holds the query's features, read once per search, and
    /// `patch` its pixels when the comparator is the colour one.
    void searchThree(int node, int query, int origin, const int* features, const algorithms::QueryPatch7* patch,
                     std::int64_t lower, Best& best) const;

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
    std::unique_ptr<CacheEntry[]> m_cache;
};
