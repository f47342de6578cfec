#pragma once

#include <GLES2/gl2.h>

#include <map>

class TiledTextures;

/// A tile with a margin of its neighbours' pixels around it, for the
/// filters that read neighbouring pixels (outlines, edges): without it a
/// tile sees only itself and its border pixels come out different from
/// the neighbour's. Where the picture has no neighbour the tile's own edge
/// pixels repeat. The texture is (512 + 2 × margin) square, the tile at
/// (margin, margin).
///
/// While a filter is applied row by row into the document, the tiles before
/// the current one have been replaced already: the apron keeps the right
/// and bottom edges of every tile it was built for, and takes those instead
/// of the replaced tiles.
///
/// GL thread; `build` is called inside a renderer's drawing and puts the
/// framebuffer, viewport, matrices and unit 0 back as it found them.
class TileApron {
public:
    static constexpr int kMargin = 32;

    TileApron() = default;
    ~TileApron();
    TileApron(const TileApron&) = delete;
    TileApron& operator=(const TileApron&) = delete;

    /// The apron of tile (column, row), which must still hold its own
    /// pixels; 0 when it cannot be made.
    GLuint build(const TiledTextures& tiles, int column, int row);
    /// Forgets the kept edges (a new pass begins).
    void forgetEdges();
    /// The side of the apron texture for tiles of `tileSide`.
    [[nodiscard]] static int side(int tileSide) { return tileSide + 2 * kMargin; }

private:
    struct Edges {
        GLuint right = 0;
        GLuint bottom = 0;
    };
    void keepEdges(int index, GLuint tile, int side);
    void drawNeighbour(const TiledTextures& tiles, int column, int row, int x, int y, int side, bool before);

    std::map<int, Edges> m_edges;
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
    int m_side = 0;
};
