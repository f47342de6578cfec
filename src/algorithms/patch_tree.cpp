/*
 * Builds a tree of candidate patches and answers best-match queries from it, with a cache for
 * queries inside a window. Items go in through insert, and finalize then copies the tree into the
 * flat arrays that the searches walk; until then a search finds nothing. Queries inside the window
 * go through fillEntry, which finds three matches and publishes them with atomics, so that later
 * queries need no search.
 */
#include "algorithms/patch_tree.h"

#include <algorithm>
#include <vector>

namespace {

// The bound an uncached search starts from: a candidate at or above it is not taken, and it is the
// distance reported when nothing is found.
constexpr int KSearchBound = 1073741823;

}  // namespace

using algorithms::KNoPosition;
using algorithms::KWorstCost;

// The comparator is used at once and kept as a plain pointer, so it must not be null and must
// outlive the tree. `m_colour` is null for other kinds of comparator, which sends distances
// through the virtual call.
CPatchTree::CPatchTree(int capacity, int, const IPatchComparator* comparator)
    : m_comparator(comparator), m_colour(dynamic_cast<const CPatchColorAndDistanceComparator*>(comparator)),
      m_capacity(std::max(capacity, 0)),
      // The pool holds as many nodes as items, plus the root.
      m_tree(Features{comparator}, comparator->featureCount(), std::size_t(m_capacity) + 1),
      // Until it is finalized, the tree answers as an empty leaf.
      m_nodes(1, SearchNode{0, 0, 0, 0})
{
    m_tree.reserve(std::size_t(m_capacity));
}

// The item is not seen by searches until finalize has laid the tree out.
bool CPatchTree::insert(int position, int)
{
    if (int(m_tree.size()) >= m_capacity)
        return false;
    m_tree.insert(position);
    return true;
}

// Children get their two places when their parent is laid: the root's are 1 and 2, and if node 1
// is split, its own are 3 and 4. The far child is pushed first so that the near one is popped
// first.
void CPatchTree::finalize(int maxBucket)
{
    m_tree.splitAll(maxBucket);
    m_nodes.assign(1, SearchNode{});
    m_positions.clear();
    m_positions.reserve(m_tree.size());
    // (node of the tree, its place in m_nodes); the near child's subtree is
    // laid out before the far one's.
    std::vector<std::pair<int, int>> stack{{0, 0}};
    while (!stack.empty()) {
        const auto [from, at] = stack.back();
        stack.pop_back();
        const Tree::Node& n = m_tree.node(from);
        SearchNode laid;
        laid.feature = n.feature;
        laid.split = n.split;
        if (n.isLeaf()) {
            laid.first = int(m_positions.size());
            for (int e = n.head; e != Tree::KNone; e = m_tree.entry(e).next)
                m_positions.push_back(m_tree.entry(e).position);
            laid.end = int(m_positions.size());
        } else {
            laid.first = int(m_nodes.size());
            m_nodes.resize(m_nodes.size() + 2);
            stack.push_back({n.child[1], laid.first + 1});
            stack.push_back({n.child[0], laid.first});
        }
        // Stored by index only now, since the resize above may have moved the array.
        m_nodes[std::size_t(at)] = laid;
    }
}

// Replaces the cache with entries that are not ready, so earlier answers are forgotten. The old
// entries are freed, so no search may be running.
void CPatchTree::setCacheWindow(int x0, int y0, int w, int h)
{
    m_cacheX = x0;
    m_cacheY = y0;
    m_cacheW = std::max(w, 0);
    m_cacheH = std::max(h, 0);
    m_cache = std::make_unique<CacheEntry[]>(std::size_t(m_cacheW) * m_cacheH);
}

// The searches walk the tree with a stack of their own for the far
// children (see `walk`).

void CPatchTree::searchOne(int query, int origin, int& best, int& bestPosition) const
{
    // Features are asked for only at the nodes visited. `best` is also the bound, so each better
    // match narrows the rest of the walk; on a tie the first one found stays.
    walk([&](int feature) { return m_comparator->queryFeature(query, origin, feature); },
         [&](int p) {
             const int d = distance(query, origin, p, best);
             if (d < best) {
                 best = d;
                 bestPosition = p;
             }
         },
         [&] { return std::int64_t(best); });
}

// A dropped child is never needed again, because the bound only shrinks during a search. With
// bounds 9 and then 40 pending and a limit of 25, 40 is dropped and 9 is returned.
bool CPatchTree::nextPending(std::vector<Pending>& pending, std::int64_t bound, int& node, std::int64_t& lower)
{
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        if (next.lower < bound) {
            node = next.node;
            lower = next.lower;
            return true;
        }
    }
    return false;
}

void CPatchTree::searchThree(int query, int origin, const QueryOf& q, Best& best) const
{
    walk([&](int feature) { return q.features[std::size_t(feature)]; },
         [&](int p) {
             // The third best distance is the bound: a candidate that cannot beat it would not
             // enter the three.
             best.offer(p, m_colour ? m_colour->distance(q.patch, origin, p, best.distance[2])
                                    : distance(query, origin, p, best.distance[2]));
         },
         [&] { return std::int64_t(best.distance[2]); });
}

int CPatchTree::nearest(int query, int origin, int, int* distance, algorithms::Random& random, Asker asker)
{
    const int qx = algorithms::positionX(query) - m_cacheX, qy = algorithms::positionY(query) - m_cacheY;
    const bool cached = m_cache && qx >= 0 && qy >= 0 && qx < m_cacheW && qy < m_cacheH;
    if (!cached) {
        int best = KSearchBound, bestPosition = KNoPosition;
        searchOne(query, origin, best, bestPosition);
        if (distance)
            *distance = best;
        return bestPosition;
    }
    // Callers that say nothing of themselves all count as one asker.
    constexpr std::uint32_t KAnyone = std::uint32_t(1) << 31;
    const std::uint32_t mark = asker.asks ? asker.asks : KAnyone;
    const std::size_t slot = std::size_t(qy) * m_cacheW + qx;
    CacheEntry& entry = m_cache[slot];
    // Pairs with the release store in fillEntry, so the relaxed reads below see the finished
    // positions.
    if (entry.ready.load(std::memory_order_acquire)) {
        // fetch_or returns the marks from before this query. If only mark 1 is set, an asker with
        // mark 2 that sees only 2 gets the best match now, and one of the three the next time.
        const bool askedBefore = (entry.askedBy.fetch_or(mark, std::memory_order_relaxed) & asker.sees) != 0;
        // The three best are the same whoever found them first.
        return entry.position[askedBefore ? std::size_t(random.below(3)) : 0].load(std::memory_order_relaxed);
    }
    const Best best = fillEntry(entry, query, origin, mark);
    if (distance)
        *distance = best.distance[0];
    return best.position[0];
}

// When nothing is found the entry stays unready, and the next query searches again. Weak matches
// are replaced before storing: distances 100, 140 and 160 keep the first two, and the third
// becomes the best again, as 160 is over 150.
CPatchTree::Best CPatchTree::fillEntry(CacheEntry& entry, int query, int origin, std::uint32_t asker) const
{
    Best best;
    searchThree(query, origin, QueryOf(*this, query, origin), best);
    best.dropFarBehind();
    if (best.position[0] != KNoPosition) {
        // Two searches that missed at once store the same answer.
        for (std::size_t k = 0; k < 3; ++k)
            entry.position[k].store(best.position[k], std::memory_order_relaxed);
        // Published together with the answer: whoever sees it ready sees
        // who asked.
        entry.askedBy.fetch_or(asker, std::memory_order_relaxed);
        // Must stay the last store; set earlier, it could let a reader take positions not yet
        // written.
        entry.ready.store(true, std::memory_order_release);
    }
    return best;
}

std::array<int, 3> CPatchTree::nearestThree(int query, int origin)
{
    const int qx = algorithms::positionX(query) - m_cacheX, qy = algorithms::positionY(query) - m_cacheY;
    if (!m_cache || qx < 0 || qy < 0 || qx >= m_cacheW || qy >= m_cacheH) {
        // Outside the window the same search runs on an entry that is thrown away, so the answer
        // follows the same rules but is not remembered.
        CacheEntry scratch;
        return fillEntry(scratch, query, origin, 0).position;
    }
    CacheEntry& entry = m_cache[std::size_t(qy) * m_cacheW + qx];
    // Filling with asker 0 leaves no mark, so the first `nearest` to ask here afterwards still
    // gets the best match.
    if (!entry.ready.load(std::memory_order_acquire))
        return fillEntry(entry, query, origin, 0).position;
    std::array<int, 3> three;
    for (std::size_t k = 0; k < 3; ++k)
        three[k] = entry.position[k].load(std::memory_order_relaxed);
    return three;
}
