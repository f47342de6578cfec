#pragma once

#include <GLES2/gl2.h>

#include <memory>

/// The one texture, a little larger than the screen, that previews and
/// masks render what is shown on screen into. Its sides are powers of two
/// covering the display plus a margin on every side (room for a brush that
/// reaches past the screen's edge), and never less than a tile on a side.
/// It follows display-size changes.
///
/// GL thread only, under `GLLock`.
class ScreenProxyTexture {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    /// The one object, made on the first call.
    static ScreenProxyTexture& instance();
    /// Deletes the texture and the object; the next `instance` makes them anew.
    static void destroy();

    ~ScreenProxyTexture();
    ScreenProxyTexture(const ScreenProxyTexture&) = delete;
    ScreenProxyTexture& operator=(const ScreenProxyTexture&) = delete;

    /// The texture for the current display: RGBA, linear, clamped to edge.
    /// 0 when it could not be made (the next call tries again).
    GLuint textureForScreen();
    /// The texture's power-of-two sides; 0 × 0 without a texture.
    Size textureSize() const { return m_size; }
    /// Free pixels on every side of the covered screen.
    int margin() const { return m_margin; }

    /// Half the brush side rounded down to a multiple of 4, plus 4.
    static int marginForBrushSide(int brushSide);
    /// The power-of-two sides that hold width × height plus the margin all round.
    static Size sizeFor(int width, int height, int margin);

private:
    ScreenProxyTexture();
    void create();

    int m_brushSide = 0;
    GLuint m_texture = 0;
    Size m_size;
    Size m_covered;
    int m_margin = 0;
};
