#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>
#include <memory>

/// Draws something into the current GL target with the current matrices.
/// Renderers know the geometry (textures, rectangles, coordinates); the
/// shading is a `Drawer`'s. Used on the GL thread under `GLLock`.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render() = 0;
};

/// The tile a drawer is handed: row in the high 32 bits, column in the low.
using TileIndex = uint64_t;
inline constexpr TileIndex makeTileIndex(uint32_t row, uint32_t column)
{
    return (static_cast<uint64_t>(row) << 32) | column;
}
inline constexpr uint32_t tileRow(TileIndex tile) { return static_cast<uint32_t>(tile >> 32); }
inline constexpr uint32_t tileColumn(TileIndex tile) { return static_cast<uint32_t>(tile); }

/// Shades what a renderer hands it: vertices already in clip space (x, y, z
/// floats), 16.16 texture coordinates (u, v pairs) and byte indices.
class Drawer {
public:
    virtual ~Drawer() = default;
    virtual void draw(const float* vertices, int vertexCount, const int32_t* texCoords, int coordCount,
                      const uint8_t* indices, int indexCount, TileIndex tile) = 0;
    virtual void begin() {}
    virtual void end() {}
    virtual void beforeDraw() {}
    virtual void afterDraw() {}
};

/// Draws `indexCount` byte indices over xyz float vertices and 16.16 texture
/// coordinates through the attribute locations of the bound program's
/// `locators` row, sampling unit 0; no attribute array stays enabled.
void drawTileElements(const GLint* locators, const float* vertices, const int32_t* texCoords, const uint8_t* indices,
                      int indexCount);

/// Hands one 16.16 rectangle with its texture coordinates to `drawer`,
/// transformed by projection × model-view into clip space: corners (x, y),
/// (x + w, y), (x + w, y + h), (x, y + h) with the coordinates (ua, va),
/// (ub, va), (ub, vb), (ua, vb), two triangles. Without a drawer it logs
/// "Drawer == null" and draws nothing.
void drawRectWithDrawer(Drawer* drawer, int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t ua,
                        int32_t va, int32_t ub, int32_t vb, TileIndex tile);

/// A renderer of texture rectangles through an owned drawer, limited to a
/// region of image pixels (min x..max x, min y..max y) and moved by an offset.
class TexRenderer : public Renderer {
public:
    explicit TexRenderer(std::unique_ptr<Drawer> drawer) : m_drawer(std::move(drawer)) {}

    void setRegion(int minX, int minY, int maxX, int maxY, int offsetX, int offsetY);
    void getRegion(int& minX, int& minY, int& maxX, int& maxY, int& offsetX, int& offsetY) const;
    Drawer* drawer() const { return m_drawer.get(); }
    /// Puts `drawer` in and hands back the one it replaces.
    std::unique_ptr<Drawer> exchangeDrawer(std::unique_ptr<Drawer> drawer)
    {
        std::swap(drawer, m_drawer);
        return drawer;
    }

    /// Hands one 16.16 rectangle with its texture coordinates to the drawer,
    /// transformed by projection × model-view. Without a drawer it logs
    /// "Drawer == null" and draws nothing.
    virtual void drawRect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t z, int32_t ua, int32_t va,
                          int32_t ub, int32_t vb, TileIndex tile);

protected:
    std::unique_ptr<Drawer> m_drawer;
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
};

/// What a tile walk reads of a tiled image: square textures of one side in
/// a row-major grid whose neighbours share one pixel, so tile (column c,
/// row r) starts at ((side − 1) c, (side − 1) r). The document's tiled image
/// provides it.
class TiledTextures {
public:
    virtual ~TiledTextures() = default;
    virtual int tileSide() const = 0;
    virtual int tilesAcross() const = 0;
    virtual int tilesDown() const = 0;
    /// The tile's texture, 0 for none.
    virtual GLuint tileTexture(int column, int row) const = 0;
};

/// One tile's piece of a tile walk, all in 16.16: the rectangle in image
/// pixels (offset added) and its texture coordinates.
struct TileRect {
    int32_t x, y, w, h;
    int32_t ua, va, ub, vb;
    TileIndex tile;
};

/// The tile walk: every tile of `split` that meets the region min..max,
/// last tile first, bound on unit 0 with `filter` and clamp to edge, handed
/// to `piece`. Tiles without a live texture are skipped. A pixel row or
/// column that two tiles share goes half to each; the outer edges are not
/// trimmed. Unit 0 is left bound to the last tile.
void walkTiles(const TiledTextures& split, int minX, int minY, int maxX, int maxY, int offsetX, int offsetY,
               GLint filter, const std::function<void(const TileRect&)>& piece);

/// Draws every tile of a tiled image that meets the region, last tile first.
/// A pixel row or column that two tiles share is drawn half by each, so the
/// picture has neither seams nor pixels drawn twice; the image's outer edges
/// are not trimmed.
class ImsplitRenderer : public TexRenderer {
public:
    /// Filter modes: nearest for exact read-backs, linear otherwise.
    static constexpr int KNearestFilter = 1;

    ImsplitRenderer(std::unique_ptr<Drawer> drawer, const TiledTextures* split);
    void render() override;

    int m_filterMode = 0;

private:
    const TiledTextures* m_imsplit;
};

/// One texture stretched over the region; `used` of `full` pixels of it
/// are shown.
class SingleTextureRender : public TexRenderer {
public:
    using TexRenderer::TexRenderer;
    void setTexture(GLuint texture, int fullWidth, int fullHeight, int usedWidth, int usedHeight);
    void render() override;

protected:
    void bindTexture() const;
    int32_t usedU() const;
    int32_t usedV() const;

    GLuint m_tex = 0;
    int m_fullWidth = 1;
    int m_fullHeight = 1;
    int m_usedWidth = 0;
    int m_usedHeight = 0;
};

/// One texture over the largest square centred in the region.
class SquareSingleTextureRenderer : public SingleTextureRender {
public:
    using SingleTextureRender::SingleTextureRender;
    void render() override;

    struct Square {
        float left;
        float top;
        float right;
        float bottom;
    };
    virtual Square getSquare() const;
};

/// Draws tiles only inside a turned rectangle of the picture (Magic Crop's
/// crop), with `KSingleTextureWithScissorProgram`.
class ScissorDrawer : public Drawer {
public:
    ScissorDrawer() = default;
    /// `shift`: the rectangle's corner in the picture (two floats); `angle`
    /// its turn in radians; `dx`, `dy` its width and height.
    void setup(const float* shift, float angle, float dx, float dy);
    void draw(const float* vertices, int vertexCount, const int32_t* texCoords, int coordCount,
              const uint8_t* indices, int indexCount, TileIndex tile) override;

private:
    float m_shift[2] = {};
    float m_dxdy[2] = {};
    float m_angle = 0.0f;
};

/// Image size and texture position sent to effect shaders; a base of the
/// effects, blends and masks.
class ImageAndTexInf {
public:
    virtual ~ImageAndTexInf() = default;
    /// u_in_image_size and u_tex_pos of the bound program's `locators` row.
    virtual void setUniforms(const GLint* locators);

    struct IntPair {
        int x = 0;
        int y = 0;
    };
    IntPair m_image_size;
    /// Filled and read by the effect configurators only.
    IntPair m_effect_size;
    /// The tile being drawn: column and row.
    IntPair m_tex_pos;
    /// The side of a tile texture.
    IntPair m_tile_tex_size {512, 512};
};
