/*
 * Finds the stored patch most like a query patch by a branch-and-bound walk: `search` goes down to
 * the query's own leaf first, and the best score found there prunes the other branches on the way
 * back.
 */
#include "algorithms/retouch_tree.h"

#include "algorithms/patch_distance.h"

namespace algorithms {

namespace {

constexpr int KNearestMinSpatial = 49;  // 2 × distance², so closer than 5 pixels is skipped

}  // namespace

// The tree's `Features` points at the image and at this object's own table, so the image must
// outlive this object.
RetouchTree::RetouchTree(const CImage& work)
    : m_work(work),
      m_features(work.width()),
      m_tree(Features{&m_work, &m_features}, KPatchFeatureCount, std::size_t(work.width()) * work.height() + 1)
{
}

void RetouchTree::insert(int position)
{
    m_tree.insert(position);
}

void RetouchTree::splitAll(int maxEntries)
{
    m_tree.splitAll(maxEntries);
}

int RetouchTree::nearest(int query) const
{
    // A patch has to score below this start value, or KNoPosition is returned.
    std::int64_t best = KSearchStart;
    int bestPosition = KNoPosition;
    search(0, query, 0, best, bestPosition);
    return bestPosition;
}

void RetouchTree::search(int node, int query, std::int64_t lower, std::int64_t& best, int& bestPosition) const
{
    const Tree::Node& n = m_tree.node(node);
    if (!n.isLeaf()) {
        if (best <= lower)
            return;
        const int v = feature(query, n.feature);
        const int nearSide = n.sideOf(v);
        search(n.child[nearSide], query, lower, best, bestPosition);
        // Crossing the split costs its squared distance: with v = 120 and split = 100, `lower`
        // grows by 400, and the far side is searched only if `best`, perhaps just lowered by the
        // near side, still exceeds that.
        const std::int64_t d = v - n.split;
        lower += d * d;
        if (best > lower)
            search(n.child[1 - nearSide], query, lower, best, bestPosition);
        return;
    }
    const int qx = positionX(query), qy = positionY(query);
    const std::size_t stride = std::size_t(m_work.width()) * 4;
    const std::uint8_t* q = m_work.pixel(qx, qy);
    for (int e = n.head; e != Tree::KNone; e = m_tree.entry(e).next) {
        const int p = m_tree.entry(e).position;
        const int dx = positionX(p) - qx, dy = positionY(p) - qy;
        const std::int64_t spatial = 2 * (std::int64_t(dx) * dx + std::int64_t(dy) * dy);
        if (spatial < KNearestMinSpatial || spatial >= best)
            continue;
        // The check above keeps the remaining budget, best - spatial, positive.
        const std::int64_t d =
            spatial + patchDistance7(m_work.pixel(positionX(p), positionY(p)), q, stride, best - spatial);
        if (d < best) {
            best = d;
            bestPosition = p;
        }
    }
}

}  // namespace algorithms
