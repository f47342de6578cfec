#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace algorithms {

/// The building half of the patch trees: a k-d style tree over patch features
/// whose leaves are buckets of positions. A full bucket splits on the first of
/// ten features (counted on from the leaf's own) whose values spread enough,
/// else on the one that spreads most; a bucket that cannot split doubles its
/// capacity. The node pool is bounded, so a split that finds it used up leaves
/// the leaf as it is. The searches, which differ between the trees, walk the
/// nodes themselves.
///
/// `Features` is a callable `int(int position, int index)` reading feature
/// `index` of the patch stored at `position`.
template <class Features>
class FeatureTree {
public:
    static constexpr int KNone = -1;

    struct Node {
        int child[2] = {KNone, KNone};
        int head = KNone;
        int count = 0;
        int capacity = 20;
        int feature = 0;
        int split = 0;
        bool isLeaf() const { return child[0] == KNone; }
        /// The side of the split a feature value falls on.
        int sideOf(int value) const { return value > split ? 1 : 0; }
    };
    struct Entry {
        int position = 0;
        int next = KNone;
    };

    FeatureTree(Features features, int featureCount, std::size_t nodeLimit)
        : m_features(std::move(features)), m_featureCount(featureCount), m_nodeLimit(nodeLimit)
    {
        m_nodes.emplace_back();
    }

    void reserve(std::size_t entries) { m_entries.reserve(entries); }

    void insert(int position)
    {
        m_entries.push_back({position, KNone});
        insertBelow(0, int(m_entries.size()) - 1);
    }

    /// Splits every leaf holding more than `maxEntries`, as far as it can.
    void splitAll(int maxEntries)
    {
        // An explicit stack: trees over large regions are deep.
        std::vector<int> stack{0};
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            if (node(n).isLeaf() && (entriesIn(n) <= maxEntries || !split(n)))
                continue;
            stack.push_back(node(n).child[0]);
            stack.push_back(node(n).child[1]);
        }
    }

    const Node& node(int index) const { return m_nodes[std::size_t(index)]; }
    const Entry& entry(int index) const { return m_entries[std::size_t(index)]; }
    std::size_t size() const { return m_entries.size(); }

private:
    static constexpr int KSplitFeatureScan = 10;
    static constexpr std::int64_t KGoodSpread = 10;
    static constexpr std::int64_t KLeastSpread = 5;

    int feature(int entryIndex, int f) const { return m_features(m_entries[std::size_t(entryIndex)].position, f); }

    int entriesIn(int n) const
    {
        int entries = 0;
        for (int e = node(n).head; e != KNone; e = entry(e).next)
            ++entries;
        return entries;
    }

    void insertBelow(int n, int e)
    {
        while (true) {
            Node& at = m_nodes[std::size_t(n)];
            ++at.count;
            if (at.isLeaf())
                break;
            n = at.child[at.sideOf(feature(e, at.feature))];
        }
        Node& leaf = m_nodes[std::size_t(n)];
        m_entries[std::size_t(e)].next = leaf.head;
        leaf.head = e;
        if (leaf.count >= leaf.capacity && !split(n))
            m_nodes[std::size_t(n)].capacity *= 2;
    }

    bool split(int n)
    {
        if (m_nodes.size() + 2 > m_nodeLimit)
            return false;
        const int head = node(n).head;
        const int entries = entriesIn(n);
        if (entries < 2)
            return false;
        int chosen = -1, chosenMean = 0, bestFeature = -1, bestMean = 0;
        std::int64_t bestSpread = -1;
        for (int i = 0; i < KSplitFeatureScan; ++i) {
            const int f = (node(n).feature + i) % m_featureCount;
            std::int64_t sum = 0;
            for (int e = head; e != KNone; e = entry(e).next)
                sum += feature(e, f);
            const int mean = int(sum / entries);
            std::int64_t spread = 0;
            for (int e = head; e != KNone; e = entry(e).next) {
                const std::int64_t d = feature(e, f) - mean;
                spread += d * d;
            }
            if (spread > KGoodSpread) {
                chosen = f;
                chosenMean = mean;
                break;
            }
            if (spread > bestSpread) {
                bestSpread = spread;
                bestFeature = f;
                bestMean = mean;
            }
        }
        if (chosen < 0) {
            if (bestSpread < KLeastSpread)
                return false;
            chosen = bestFeature;
            chosenMean = bestMean;
        }
        const int first = int(m_nodes.size());
        Node child;
        child.feature = chosen;
        m_nodes.push_back(child);
        m_nodes.push_back(child);
        Node& parent = m_nodes[std::size_t(n)];
        parent.feature = chosen;
        parent.split = chosenMean;
        parent.child[0] = first;
        parent.child[1] = first + 1;
        parent.head = KNone;
        // Inserting may split the children and move the pool: no references.
        for (int e = head; e != KNone;) {
            const int next = entry(e).next;
            insertBelow(first + (feature(e, chosen) > chosenMean ? 1 : 0), e);
            e = next;
        }
        return true;
    }

    Features m_features;
    int m_featureCount;
    std::size_t m_nodeLimit;
    std::vector<Node> m_nodes;
    std::vector<Entry> m_entries;
};

}  // namespace algorithms
