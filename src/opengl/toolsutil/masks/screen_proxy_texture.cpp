/*
 * Keeps one shared RGBA texture that holds the display, or a tile where that is larger, with a
 * brush margin on every side. The instance is made on first use, and textureForScreen() rebuilds
 * the texture only when the size the display needs has changed.
 */
#include "opengl/toolsutil/masks/screen_proxy_texture.h"

#include "menus/photo_editor_gl_menu.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"

#include <algorithm>

namespace {

std::unique_ptr<ScreenProxyTexture>& theInstance()
{
    static std::unique_ptr<ScreenProxyTexture> instance;
    return instance;
}

/// The covered area: the display, but never less than a tile, so that a
/// tile rendered at 1:1 into the texture fits whatever the window.
int coveredSide(int displaySide) { return std::max(displaySide, ImageSplit::kTileSide); }

int powerOfTwoReaching(int value)
{
    int side = 1;
    while (side < value)
        side *= 2;
    return side;
}

}  // namespace

ScreenProxyTexture& ScreenProxyTexture::instance()
{
    auto& instance = theInstance();
    if (!instance)
        instance.reset(new ScreenProxyTexture());
    return *instance;
}

// References from instance() dangle after this; the next call there makes a new object.
void ScreenProxyTexture::destroy() { theInstance().reset(); }

ScreenProxyTexture::ScreenProxyTexture() : m_brushSide(brushRectImageSide())
{
    // Has to be set before create(), which sizes the texture with it.
    m_margin = marginForBrushSide(m_brushSide);
    create();
}

ScreenProxyTexture::~ScreenProxyTexture()
{
    if (m_texture != 0)
        MyGL::deleteTextures(1, &m_texture);
}

int ScreenProxyTexture::marginForBrushSide(int brushSide)
{
    // Half the side is cut to a multiple of 4, then 4 is added, so the margin exceeds half the
    // brush: 70 gives 35, 32, then 36.
    return static_cast<int>(brushSide * 0.5) / 4 * 4 + 4;
}

ScreenProxyTexture::Size ScreenProxyTexture::sizeFor(int width, int height, int margin)
{
    const auto neededWidth = static_cast<int>(2.0 * margin + width);
    const auto neededHeight = static_cast<int>(2.0 * margin + height);
    // With margin 36, a width of 1920 needs 1992 and gets 2048.
    return {powerOfTwoReaching(neededWidth), powerOfTwoReaching(neededHeight)};
}

void ScreenProxyTexture::create()
{
    const GLDisplay* display = PhotoEditorImpl::getDisplay();
    const int w = coveredSide(display->getWidth());
    const int h = coveredSide(display->getHeight());
    const Size size = sizeFor(w, h, m_margin);
    const GLuint texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, size.width, size.height, 4, 0);
    if (texture == 0)
        return;
    MyGL::bindClampedTexture(GL_TEXTURE0, texture);
    m_texture = texture;
    m_size = size;
    m_covered = {w, h};
}

GLuint ScreenProxyTexture::textureForScreen()
{
    const GLDisplay* display = PhotoEditorImpl::getDisplay();
    const Size wanted = sizeFor(coveredSide(display->getWidth()), coveredSide(display->getHeight()), m_margin);
    // Small window changes keep the texture: width 1930 needs 2002, still 2048.
    if (m_texture != 0 && wanted.width == m_size.width && wanted.height == m_size.height)
        return m_texture;
    if (m_texture != 0)
        MyGL::deleteTextures(1, &m_texture);
    // Cleared first because create() returns early on failure, which would leave the deleted name
    // in place.
    m_texture = 0;
    m_size = {};
    create();
    return m_texture;
}
