#pragma once

#include <cstdint>
#include <vector>

#include "algorithms/c_image.h"
#include "algorithms/feature_tree.h"
#include "algorithms/patch_comparator.h"

namespace algorithms {

/// A randomised k-d tree over 7 × 7 patches of a work image, split on the 149
/// patch features, answering "which stored patch looks most like this one, at
/// least 5 pixels away from it?". Pools are sized once for the image; a split
/// that finds the pool used up leaves the leaf as it is. Built and searched by
/// one thread; `nearest` alone is safe from several threads at once.
class RetouchTree {
public:
    static constexpr std::int64_t KSearchStart = 19980900;

    explicit RetouchTree(const CImage& work);

    void insert(int position);
    /// Splits every leaf holding more than `maxEntries`, recursively.
    void splitAll(int maxEntries);
    /// The best match of the patch at `query`, or KNoPosition.
    int nearest(int query) const;

private:
    struct Features {
        const CImage* work;
        const PatchFeatureTable* table;
        int operator()(int position, int index) const { return patchFeature(*work, *table, position, index); }
    };
    using Tree = FeatureTree<Features>;

    int feature(int position, int index) const { return patchFeature(m_work, m_features, position, index); }
    void search(int node, int query, std::int64_t lower, std::int64_t& best, int& bestPosition) const;

    const CImage& m_work;
    PatchFeatureTable m_features;
    Tree m_tree;
};

}  // namespace algorithms
