#pragma once

#include <cstdint>
#include <vector>

/// A graph with a source and a sink whose minimum cut separates object from
/// background, solved by growing search trees from both terminals, augmenting
/// along the paths where they meet and re-adopting the orphans that a
/// saturated edge leaves. One thread; built once, solved once.
class GrabCutGraph {
public:
    enum class Tree : std::uint8_t { KSource = 0, KSink = 1 };

    GrabCutGraph(int vertexCount, std::size_t edgeCapacity);

    /// Capacities from the source and to the sink; the common part is flow
    /// that any cut pays, and only the difference is kept.
    void setTerminalWeights(int v, double source, double sink);
    /// An edge pair between a and b with capacity `forward` from a to b and
    /// `backward` from b to a.
    void addEdges(int a, int b, double forward, double backward);

    /// Runs the maximum flow; answers its value.
    double maxFlow();
    /// After maxFlow: the side of the minimum cut. Vertices of the sink tree
    /// are on the sink side; every other vertex, also one that left the sink
    /// tree as an orphan and found no new parent, cannot reach the sink and
    /// lies on the source side.
    Tree tree(int v) const
    {
        const Vertex& vertex = m_vertices[std::size_t(v)];
        return vertex.parent != KNone && vertex.tree == Tree::KSink ? Tree::KSink : Tree::KSource;
    }

private:
    static constexpr int KNone = -1;      // free vertex
    static constexpr int KTerminal = -2;  // its parent is the terminal
    static constexpr int KOrphan = -3;

    struct Vertex {
        double weight = 0;  // residual: > 0 from the source, < 0 to the sink
        int first = -1;
        int parent = KNone;  // edge from this vertex towards its parent
        int stamp = 0;
        int distance = 0;
        Tree tree = Tree::KSource;
        bool active = false;
    };
    struct Edge {
        int to = 0;
        int next = -1;
        double capacity = 0;
    };

    void activate(int v);
    void augment(int middle);
    void adopt(int v);
    bool rootedAtTerminal(int v, int& distance);

    std::vector<Vertex> m_vertices;
    std::vector<Edge> m_edges;
    std::vector<int> m_active;
    std::size_t m_activeHead = 0;
    std::vector<int> m_orphans;
    double m_flow = 0;
    int m_time = 0;
};
