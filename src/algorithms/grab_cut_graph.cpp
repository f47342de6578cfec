/*
 * Computes a maximum flow by growing one search tree from the source and one from the sink until
 * they touch. The caller sets terminal weights and edges first, then calls maxFlow once and reads
 * the sides with tree. Each contact leads to augment, which pushes flow and puts vertices cut off
 * from their parent on the orphan list; adopt then empties that list before growth goes on.
 * Vertices refer to edges by index, and the two directions of a pair differ only in bit 0.
 */
#include "algorithms/grab_cut_graph.h"

#include <algorithm>
#include <limits>

GrabCutGraph::GrabCutGraph(int vertexCount, std::size_t edgeCapacity)
    : m_vertices(std::size_t(std::max(vertexCount, 0)))
{
    m_edges.reserve(edgeCapacity);
}

// With source 5 and sink 3 the vertex keeps weight 2 and 3 goes straight into the flow, since
// those 3 units can pass through the vertex without using an edge.
void GrabCutGraph::setTerminalWeights(int v, double source, double sink)
{
    Vertex& vertex = m_vertices[std::size_t(v)];
    vertex.weight += source - sink;
    m_flow += std::min(source, sink);
}

// Edges are appended two at a time, so a pair sits at an even index and the next odd one, and e ^
// 1 finds the opposite direction. Pushing anything singly would break this throughout the class.
// Each edge is put at the head of its start vertex's list, which ends at -1.
void GrabCutGraph::addEdges(int a, int b, double forward, double backward)
{
    const int e = int(m_edges.size());
    m_edges.push_back({b, m_vertices[std::size_t(a)].first, forward});
    m_edges.push_back({a, m_vertices[std::size_t(b)].first, backward});
    m_vertices[std::size_t(a)].first = e;
    m_vertices[std::size_t(b)].first = e + 1;
}

// The flag keeps a vertex from being queued twice. Entries are not erased from m_active;
// m_activeHead moves past them.
void GrabCutGraph::activate(int v)
{
    Vertex& vertex = m_vertices[std::size_t(v)];
    if (vertex.active)
        return;
    vertex.active = true;
    m_active.push_back(v);
}

double GrabCutGraph::maxFlow()
{
    for (std::size_t v = 0; v < m_vertices.size(); ++v) {
        Vertex& vertex = m_vertices[v];
        // Vertices with terminal capacity left become roots at distance 1; those with weight 0
        // start free and are reached only through edges.
        if (vertex.weight != 0) {
            vertex.tree = vertex.weight > 0 ? Tree::KSource : Tree::KSink;
            vertex.parent = KTerminal;
            vertex.stamp = 0;
            vertex.distance = 1;
            activate(int(v));
        }
    }
    while (m_activeHead < m_active.size()) {
        const int v = m_active[m_activeHead];
        Vertex& vertex = m_vertices[std::size_t(v)];
        // A queued vertex may have lost its tree in adopt after it was queued, so it is dropped
        // here.
        if (vertex.parent == KNone) {
            vertex.active = false;
            ++m_activeHead;
            continue;
        }
        // Grow v's tree until it meets the other one.
        int middle = -1;
        for (int e = vertex.first; e != -1; e = m_edges[std::size_t(e)].next) {
            const int sister = e ^ 1;
            const bool fromSource = vertex.tree == Tree::KSource;
            // Flow runs away from the source and towards the sink, so a source tree grows along v
            // to w and a sink tree needs capacity from w to v.
            const double room = fromSource ? m_edges[std::size_t(e)].capacity : m_edges[std::size_t(sister)].capacity;
            if (room <= 0)
                continue;
            const int w = m_edges[std::size_t(e)].to;
            Vertex& other = m_vertices[std::size_t(w)];
            if (other.parent == KNone) {
                other.tree = vertex.tree;
                // The parent edge starts at the child and points to its parent, which is the
                // sister of the edge just followed.
                other.parent = sister;
                other.stamp = vertex.stamp;
                other.distance = vertex.distance + 1;
                activate(w);
            } else if (other.tree != vertex.tree) {
                // The meeting edge is handed over in source-to-sink direction, whichever tree
                // found it.
                middle = fromSource ? e : sister;
                break;
            }
        }
        // A new time makes the stamps of earlier rounds invalid; this has to happen before the
        // orphans are handled, as augment may have cut the paths those stamps vouch for.
        ++m_time;
        if (middle < 0) {
            vertex.active = false;
            ++m_activeHead;
            continue;
        }
        // v stays at the head of the queue after an augmentation and is scanned again from its
        // first edge, since it may touch the other tree elsewhere.
        augment(middle);
        while (!m_orphans.empty()) {
            const int orphan = m_orphans.back();
            m_orphans.pop_back();
            adopt(orphan);
        }
    }
    return m_flow;
}

// Pushes the largest possible flow along the path. With root weights 5 and -4 and a middle edge of
// 3, the bottleneck is 3: the weights become 2 and -1 and the middle edge 0, with 3 added to its
// sister.
void GrabCutGraph::augment(int middle)
{
    // The bottleneck along source root -> ... -> a -> b -> ... -> sink root.
    const int a = m_edges[std::size_t(middle ^ 1)].to;
    const int b = m_edges[std::size_t(middle)].to;
    double bottleneck = m_edges[std::size_t(middle)].capacity;
    for (int v = a;;) {
        const Vertex& vertex = m_vertices[std::size_t(v)];
        if (vertex.parent == KTerminal) {
            bottleneck = std::min(bottleneck, vertex.weight);
            break;
        }
        // On the source side flow goes from parent to child, against the parent edge, so its
        // sister holds the room. On the sink side the parent edge itself does.
        bottleneck = std::min(bottleneck, m_edges[std::size_t(vertex.parent ^ 1)].capacity);
        v = m_edges[std::size_t(vertex.parent)].to;
    }
    for (int v = b;;) {
        const Vertex& vertex = m_vertices[std::size_t(v)];
        if (vertex.parent == KTerminal) {
            bottleneck = std::min(bottleneck, -vertex.weight);
            break;
        }
        bottleneck = std::min(bottleneck, m_edges[std::size_t(vertex.parent)].capacity);
        v = m_edges[std::size_t(vertex.parent)].to;
    }

    m_edges[std::size_t(middle)].capacity -= bottleneck;
    m_edges[std::size_t(middle ^ 1)].capacity += bottleneck;
    for (int v = a;;) {
        Vertex& vertex = m_vertices[std::size_t(v)];
        if (vertex.parent == KTerminal) {
            vertex.weight -= bottleneck;
            // The bottleneck is one of the values on the path, so that value falls to exactly 0
            // and the comparisons with 0 need no tolerance.
            if (vertex.weight <= 0) {
                vertex.parent = KOrphan;
                m_orphans.push_back(v);
            }
            break;
        }
        // The parent edge is read before the vertex can become an orphan, because KOrphan
        // overwrites the way up.
        const int e = vertex.parent;
        const int next = m_edges[std::size_t(e)].to;
        m_edges[std::size_t(e ^ 1)].capacity -= bottleneck;
        m_edges[std::size_t(e)].capacity += bottleneck;
        if (m_edges[std::size_t(e ^ 1)].capacity <= 0) {
            vertex.parent = KOrphan;
            m_orphans.push_back(v);
        }
        v = next;
    }
    for (int v = b;;) {
        Vertex& vertex = m_vertices[std::size_t(v)];
        if (vertex.parent == KTerminal) {
            vertex.weight += bottleneck;
            if (vertex.weight >= 0) {
                vertex.parent = KOrphan;
                m_orphans.push_back(v);
            }
            break;
        }
        const int e = vertex.parent;
        const int next = m_edges[std::size_t(e)].to;
        m_edges[std::size_t(e)].capacity -= bottleneck;
        m_edges[std::size_t(e ^ 1)].capacity += bottleneck;
        if (m_edges[std::size_t(e)].capacity <= 0) {
            vertex.parent = KOrphan;
            m_orphans.push_back(v);
        }
        v = next;
    }
    m_flow += bottleneck;
}

// Answers whether v's parent chain ends at a terminal, with its length in distance. A chain that
// meets an orphan or free vertex fails and leaves distance untouched.
bool GrabCutGraph::rootedAtTerminal(int v, int& distance)
{
    // Walks up to the terminal; vertices checked in this round carry the stamp.
    int d = 0;
    int u = v;
    while (true) {
        const Vertex& vertex = m_vertices[std::size_t(u)];
        if (vertex.stamp == m_time) {
            d += vertex.distance;
            break;
        }
        ++d;
        if (vertex.parent == KTerminal) {
            break;
        }
        if (vertex.parent == KOrphan || vertex.parent == KNone)
            return false;
        u = m_edges[std::size_t(vertex.parent)].to;
    }
    // For a chain v, u, root the count is 3, and the second walk stores 3, 2 and 1. It stops at
    // the root or at a vertex already stamped, whose distance is right.
    distance = d;
    // Stamp the path for the next questions of this round.
    for (u = v; m_vertices[std::size_t(u)].stamp != m_time; u = m_edges[std::size_t(m_vertices[std::size_t(u)].parent)].to) {
        Vertex& vertex = m_vertices[std::size_t(u)];
        vertex.stamp = m_time;
        vertex.distance = d--;
        if (vertex.parent == KTerminal)
            break;
    }
    return true;
}

// Looks for a new parent in the same tree and takes the one nearest to the terminal. While v is an
// orphan, a candidate below v fails in rootedAtTerminal, so v cannot be hung under its own
// descendant and form a loop.
void GrabCutGraph::adopt(int v)
{
    Vertex& vertex = m_vertices[std::size_t(v)];
    const bool source = vertex.tree == Tree::KSource;
    int bestEdge = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int e = vertex.first; e != -1; e = m_edges[std::size_t(e)].next) {
        // A parent must be able to send flow into v (source tree) or take flow
        // from v (sink tree).
        const double room = source ? m_edges[std::size_t(e ^ 1)].capacity : m_edges[std::size_t(e)].capacity;
        if (room <= 0)
            continue;
        const int w = m_edges[std::size_t(e)].to;
        const Vertex& other = m_vertices[std::size_t(w)];
        if (other.tree != vertex.tree || other.parent == KNone)
            continue;
        int d = 0;
        if (rootedAtTerminal(w, d) && d < bestDistance) {
            bestDistance = d;
            bestEdge = e;
        }
    }
    if (bestEdge >= 0) {
        vertex.parent = bestEdge;
        vertex.stamp = m_time;
        vertex.distance = bestDistance + 1;
        return;
    }
    // No way back to the terminal: v becomes free; its children are orphans
    // and its neighbours that could reach it again become active.
    vertex.parent = KNone;
    for (int e = vertex.first; e != -1; e = m_edges[std::size_t(e)].next) {
        const int w = m_edges[std::size_t(e)].to;
        Vertex& other = m_vertices[std::size_t(w)];
        if (other.tree != vertex.tree || other.parent == KNone)
            continue;
        const double room = source ? m_edges[std::size_t(e ^ 1)].capacity : m_edges[std::size_t(e)].capacity;
        // These neighbours have room towards v and may take it in again, so they must be scanned
        // once more even if they had left the queue.
        if (room > 0)
            activate(w);
        // Only real children are cut off; parent must be 0 or more, as the negative values are
        // markers and not edge indices.
        if (other.parent >= 0 && m_edges[std::size_t(other.parent)].to == v) {
            other.parent = KOrphan;
            m_orphans.push_back(w);
        }
    }
}
