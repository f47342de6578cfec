#include "algorithms/retouch_tree.h"

#include "algorithms/patch_distance.h"

namespace algorithms {

namespace {

constexpr int KSplitFeatureScan = 10;
constexpr std::int64_t KGoodSpread = 10;
constexpr std::int64_t KLeastSpread = 5;
constexpr int KNearestMinSpatial = 49;  // 2 × distance², so closer than 5 pixels is skipped

}  // namespace

RetouchTree::RetouchTree(const CImage& work)
    : m_work(work), m_features(work.width()), m_nodeLimit(std::size_t(work.width()) * work.height() + 1)
{
    m_nodes.reserve(1024);
    m_nodes.emplace_back();
}

void RetouchTree::insert(int position)
{
    m_entries.push_back({position, KNoNode});
    insertBelow(0, int(m_entries.size()) - 1);
}

void RetouchTree::insertBelow(int node, int entry)
{
    const int position = m_entries[std::size_t(entry)].position;
    while (true) {
        Node& n = m_nodes[std::size_t(node)];
        ++n.count;
        if (n.isLeaf())
            break;
        node = n.child[feature(position, n.feature) > n.split ? 1 : 0];
    }
    Node& leaf = m_nodes[std::size_t(node)];
    m_entries[std::size_t(entry)].next = leaf.head;
    leaf.head = entry;
    if (leaf.count >= leaf.capacity && !split(node))
        m_nodes[std::size_t(node)].capacity *= 2;
}

bool RetouchTree::split(int node)
{
    if (m_nodes.size() + 2 > m_nodeLimit)
        return false;
    const Node& leaf = m_nodes[std::size_t(node)];
    int entries = 0;
    for (int e = leaf.head; e != KNoNode; e = m_entries[std::size_t(e)].next)
        ++entries;
    if (entries < 2)
        return false;
    int chosen = -1, chosenMean = 0;
    std::int64_t bestSpread = -1;
    int bestFeature = -1, bestMean = 0;
    for (int i = 0; i < KSplitFeatureScan; ++i) {
        const int f = (leaf.feature + i) % KPatchFeatureCount;
        std::int64_t sum = 0;
        for (int e = leaf.head; e != KNoNode; e = m_entries[std::size_t(e)].next)
            sum += feature(m_entries[std::size_t(e)].position, f);
        const int mean = int(sum / entries);
        std::int64_t spread = 0;
        for (int e = leaf.head; e != KNoNode; e = m_entries[std::size_t(e)].next) {
            const std::int64_t d = feature(m_entries[std::size_t(e)].position, f) - mean;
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
    int head = leaf.head;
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
    parent.head = KNoNode;
    while (head != KNoNode) {
        const int next = m_entries[std::size_t(head)].next;
        const int side = feature(m_entries[std::size_t(head)].position, chosen) > chosenMean ? 1 : 0;
        insertBelow(m_nodes[std::size_t(node)].child[side], head);
        head = next;
    }
    return true;
}

void RetouchTree::splitAll(int maxEntries)
{
    splitRecursively(0, maxEntries);
}

void RetouchTree::splitRecursively(int node, int maxEntries)
{
    // An explicit stack: trees over large regions are deep.
    std::vector<int> stack{node};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        if (m_nodes[std::size_t(n)].isLeaf()) {
            int entries = 0;
            for (int e = m_nodes[std::size_t(n)].head; e != KNoNode; e = m_entries[std::size_t(e)].next)
                ++entries;
            if (entries <= maxEntries || !split(n))
                continue;
        }
        stack.push_back(m_nodes[std::size_t(n)].child[0]);
        stack.push_back(m_nodes[std::size_t(n)].child[1]);
    }
}

int RetouchTree::nearest(int query) const
{
    std::int64_t best = KSearchStart;
    int bestPosition = KNoPosition;
    search(0, query, 0, best, bestPosition);
    return bestPosition;
}

void RetouchTree::search(int node, int query, std::int64_t lower, std::int64_t& best, int& bestPosition) const
{
    const Node& n = m_nodes[std::size_t(node)];
    if (!n.isLeaf()) {
        if (best <= lower)
            return;
        const int v = feature(query, n.feature);
        const int nearSide = v > n.split ? 1 : 0;
        search(n.child[nearSide], query, lower, best, bestPosition);
        const std::int64_t d = v - n.split;
        lower += d * d;
        if (best > lower)
            search(n.child[1 - nearSide], query, lower, best, bestPosition);
        return;
    }
    const int qx = positionX(query), qy = positionY(query);
    const std::size_t stride = std::size_t(m_work.width()) * 4;
    const std::uint8_t* q = m_work.pixel(qx, qy);
    for (int e = n.head; e != KNoNode; e = m_entries[std::size_t(e)].next) {
        const int p = m_entries[std::size_t(e)].position;
        const int dx = positionX(p) - qx, dy = positionY(p) - qy;
        const std::int64_t spatial = 2 * (std::int64_t(dx) * dx + std::int64_t(dy) * dy);
        if (spatial < KNearestMinSpatial || spatial >= best)
            continue;
        const std::int64_t d =
            spatial + patchDistance7(m_work.pixel(positionX(p), positionY(p)), q, stride, best - spatial);
        if (d < best) {
            best = d;
            bestPosition = p;
        }
    }
}

}  // namespace algorithms
