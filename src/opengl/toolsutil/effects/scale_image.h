#pragma once

#include "opengl/toolsutil/dynamicshaders/shader_program.h"

#include <GLES2/gl2.h>

/// What a tiled image is, for drawing it reduced: sizes in pixels, tile
/// counts, and the tile side (neighbouring tiles share one pixel).
struct TiledImageDescription {
    int imageWidth = 0;
    int imageHeight = 0;
    int tilesAcross = 0;
    int tilesDown = 0;
    int tileWidth = 0;
    int tileHeight = 0;
};

/// A small copy of a tiled image in one power-of-two texture whose longer
/// side is at most a given size (the picture is never enlarged). Each
/// pixel is the mean of the picture pixels it covers, and the texture
/// beyond the picture repeats its last row and column, so blurs and
/// filtered reads at the edge see the picture, not what lies past it. The
/// texture goes to the editor's texture store. GL thread.
class ScaleImage {
public:
    explicit ScaleImage(bool ownsTexture = true) : m_ownsTexture(ownsTexture) {}
    virtual ~ScaleImage();
    ScaleImage(const ScaleImage&) = delete;
    ScaleImage& operator=(const ScaleImage&) = delete;

    /// The whole copy at once, on any thread that has the GL context: the
    /// texture, or 0, leaving the object empty, for no tiles, no tile
    /// columns or rows, a side of 0 or less, or a texture or framebuffer that
    /// GL refused (logged). Takes `GLLock` for each tile, so that frames are
    /// drawn between tiles.
    GLuint scale(GLuint framebuffer, const GLuint* tileTextures, const TiledImageDescription& description,
                 int maxSide);
    /// Works out the scale for `maxSide` and makes the target texture.
    void createTexture(const TiledImageDescription& description, int maxSide);
    /// Draws every tile into the texture through `framebuffer`: false, with
    /// the texture released and the object empty, when there is no texture
    /// or GL cannot complete the framebuffer (logged).
    bool drawTiles(GLuint framebuffer, const GLuint* tileTextures, const TiledImageDescription& description);
    void releaseTexture();

    GLuint texture() const { return m_texture; }
    int textureWidth() const { return m_textureWidth; }
    int textureHeight() const { return m_textureHeight; }
    int contentWidth() const { return m_contentWidth; }
    int contentHeight() const { return m_contentHeight; }

protected:
    /// The bound texture on the device-coordinate quad x..x + w, y..y + h.
    virtual void drawQuad(float x, float y, float w, float h, float left, float bottom, float right, float top);
    /// The same through the reduction program, texture coordinates 0 to
    /// (right, top).
    void drawBoxQuad(float x, float y, float w, float h, float right, float top);

private:
    /// Builds the reduction program on first use.
    void buildBoxProgram();
    /// Draws tile (i, j) into the texture through `framebuffer`; false,
    /// drawing nothing, when the framebuffer is incomplete.
    bool drawTile(GLuint framebuffer, const GLuint* tileTextures, const TiledImageDescription& description, int i,
                  int j);

    GLuint m_texture = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    bool m_ownsTexture;
    int m_targetSide = 0;
    float m_tileWidth = 0;
    float m_tileHeight = 0;
    float m_scale = 0;
    /// The reduction program, made at the first draw.
    ShaderProgram m_box;
};

/// The edges of a scaled copy, one shader pass into a texture of the same
/// size; owned through the editor's texture store. GL thread.
class EdgeImage {
public:
    EdgeImage() = default;
    virtual ~EdgeImage() { release(); }
    EdgeImage(const EdgeImage&) = delete;
    EdgeImage& operator=(const EdgeImage&) = delete;

    /// The new edge texture, or 0 (keeping the old one) when the framebuffer
    /// cannot take it.
    virtual GLuint compute(GLuint framebuffer, const ScaleImage& source);
    virtual void release();

    GLuint texture() const { return m_texture; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// The part of the texture that holds the picture, as in the source.
    int contentWidth() const { return m_contentWidth; }
    int contentHeight() const { return m_contentHeight; }

private:
    GLuint m_texture = 0;
    int m_width = 0;
    int m_height = 0;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
};
