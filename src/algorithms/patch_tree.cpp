#include "algorithms/patch_tree.h"

#include <algorithm>

namespace {

constexpr int KSplitFeatureScan = 10;
constexpr std::int64_t KGoodSpread = 10;
constexpr std::int64_t KLeastSpread = 5;
constexpr int KSearchBound = 1073741823;

}  // namespace

using algorithms::KNoPosition;
using algorithms::KWorstCost;

CPatchTree::CPatchTree(int capacity, int, const IPatchComparator* comparator)
    : m_comparator(comparator), m_capacity(std::max(capacity, 0))
{
    m_nodes.emplace_back();
    m_items.reserve(std::size_t(m_capacity));
}

bool CPatchTree::insert(int position, int)
{
    if (int(m_items.size()) >= m_capacity)
        return false;
    m_items.push_back({position, KNone});
    insertBelow(0, int(m_items.size()) - 1);
    return true;
}

void CPatchTree::insertBelow(int node, int item)
{
    const int position = m_items[std::size_t(item)].position;
    while (true) {
        Node& n = m_nodes[std::size_t(node)];
        ++n.count;
        if (n.isLeaf())
            break;
        node = n.child[n.split < m_comparator->feature(position, n.feature) ? 1 : 0];
    }
    Node& leaf = m_nodes[std::size_t(node)];
    m_items[std::size_t(item)].next = leaf.head;
    leaf.head = item;
    if (leaf.count >= leaf.capacity && !split(node))
        m_nodes[std::size_t(node)].capacity *= 2;
}

bool CPatchTree::split(int node)
{
    // The pool holds as many nodes as items, plus the root.
    if (m_nodes.size() + 2 > std::size_t(m_capacity) + 1)
        return false;
    const int head = m_nodes[std::size_t(node)].head;
    const int start = m_nodes[std::size_t(node)].feature;
    int entries = 0;
    for (int e = head; e != KNone; e = m_items[std::size_t(e)].next)
        ++entries;
    if (entries < 2)
        return false;
    const int features = m_comparator->featureCount();
    int chosen = -1, chosenMean = 0, bestFeature = -1, bestMean = 0;
    std::int64_t bestSpread = -1;
    for (int i = 0; i < KSplitFeatureScan; ++i) {
        const int f = (start + i) % features;
        std::int64_t sum = 0;
        for (int e = head; e != KNone; e = m_items[std::size_t(e)].next)
            sum += m_comparator->feature(m_items[std::size_t(e)].position, f);
        const int mean = int(sum / entries);
        std::int64_t spread = 0;
        for (int e = head; e != KNone; e = m_items[std::size_t(e)].next) {
            const std::int64_t d = m_comparator->feature(m_items[std::size_t(e)].position, f) - mean;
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
    Node& parent = m_nodes[std::size_t(node)];
    parent.feature = chosen;
    parent.split = chosenMean;
    parent.child[0] = first;
    parent.child[1] = first + 1;
    parent.head = KNone;
    for (int e = head; e != KNone;) {
        const int next = m_items[std::size_t(e)].next;
        const int side = chosenMean < m_comparator->feature(m_items[std::size_t(e)].position, chosen) ? 1 : 0;
        insertBelow(first + side, e);
        e = next;
    }
    return true;
}

void CPatchTree::finalize(int maxBucket)
{
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (m_nodes[std::size_t(n)].isLeaf()) {
            int entries = 0;
            for (int e = m_nodes[std::size_t(n)].head; e != KNone; e = m_items[std::size_t(e)].next)
                ++entries;
            if (entries <= maxBucket || !split(n))
                continue;
        }
        stack.push_back(m_nodes[std::size_t(n)].child[0]);
        stack.push_back(m_nodes[std::size_t(n)].child[1]);
    }
}

void CPatchTree::setCacheWindow(int x0, int y0, int w, int h)
{
    m_cacheX = x0;
    m_cacheY = y0;
    m_cacheW = std::max(w, 0);
    m_cacheH = std::max(h, 0);
    m_cache.assign(std::size_t(m_cacheW) * m_cacheH, {KNoPosition, KNoPosition, KNoPosition});
}

void CPatchTree::searchOne(int node, int query, int origin, std::int64_t lower, int& best, int& bestPosition) const
{
    const Node& n = m_nodes[std::size_t(node)];
    if (!n.isLeaf()) {
        const int v = m_comparator->queryFeature(query, origin, n.feature);
        const int near = n.split < v ? 1 : 0;
        searchOne(n.child[near], query, origin, lower, best, bestPosition);
        const std::int64_t d = v - n.split;
        lower += d * d;
        if (lower < best)
            searchOne(n.child[1 - near], query, origin, lower, best, bestPosition);
        return;
    }
    for (int e = n.head; e != KNone; e = m_items[std::size_t(e)].next) {
        const int p = m_items[std::size_t(e)].position;
        const int d = m_comparator->distance(query, origin, p, best);
        if (d < best) {
            best = d;
            bestPosition = p;
        }
    }
}

void CPatchTree::searchThree(int node, int query, int origin, std::int64_t lower, Best& best) const
{
    const Node& n = m_nodes[std::size_t(node)];
    if (!n.isLeaf()) {
        const int v = m_comparator->queryFeature(query, origin, n.feature);
        const int near = n.split < v ? 1 : 0;
        searchThree(n.child[near], query, origin, lower, best);
        const std::int64_t d = v - n.split;
        lower += d * d;
        if (lower < best.distance[2])
            searchThree(n.child[1 - near], query, origin, lower, best);
        return;
    }
    for (int e = n.head; e != KNone; e = m_items[std::size_t(e)].next) {
        const int p = m_items[std::size_t(e)].position;
        const int d = m_comparator->distance(query, origin, p, best.distance[2]);
        if (d >= best.distance[2])
            continue;
        int k = 2;
        while (k > 0 && best.distance[std::size_t(k - 1)] > d) {
            best.distance[std::size_t(k)] = best.distance[std::size_t(k - 1)];
            best.position[std::size_t(k)] = best.position[std::size_t(k - 1)];
            --k;
        }
        best.distance[std::size_t(k)] = d;
        best.position[std::size_t(k)] = p;
    }
}

int CPatchTree::nearest(int query, int origin, int, int* distance, algorithms::Random& random)
{
    const int qx = algorithms::positionX(query) - m_cacheX, qy = algorithms::positionY(query) - m_cacheY;
    const bool cached = !m_cache.empty() && qx >= 0 && qy >= 0 && qx < m_cacheW && qy < m_cacheH;
    if (!cached) {
        int best = KSearchBound, bestPosition = KNoPosition;
        searchOne(0, query, origin, 0, best, bestPosition);
        if (distance)
            *distance = best;
        return bestPosition;
    }
    const std::size_t slot = std::size_t(qy) * m_cacheW + qx;
    {
        const std::lock_guard lock(m_cacheLock);
        const std::array<int, 3>& entry = m_cache[slot];
        if (entry[0] != KNoPosition)
            return entry[std::size_t(random.below(3))];
    }
    Best best;
    searchThree(0, query, origin, 0, best);
    // Weaker matches much worse than the best are replaced by it.
    for (int k = 1; k < 3; ++k)
        if (best.position[std::size_t(k)] == KNoPosition ||
            double(best.distance[std::size_t(k)]) > 1.5 * double(best.distance[0])) {
            best.position[std::size_t(k)] = best.position[0];
            best.distance[std::size_t(k)] = best.distance[0];
        }
    if (best.position[0] != KNoPosition) {
        const std::lock_guard lock(m_cacheLock);
        m_cache[slot] = best.position;
    }
    if (distance)
        *distance = best.distance[0];
    return best.position[0];
}
