/*
 * Keeps a list of textures for a screen element and draws the front one, with its optional
 * background beneath it, faded by the element's visibility. Records are filled by adding or
 * setting, which fetch the image through the resource manager, or by taking over a texture the
 * caller made. Loading and releasing change only a record's texture handle, flag and sizes, so a
 * released image resource can be fetched again from its stored index. A background link is an
 * index into the same list, and its centring offset is worked out when the link is made, so both
 * textures need their sizes before that.
 */
#include "opengl/glmenucontrols/gl_drawable_element.h"

#include "base/geometry.h"
#include "base/log.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <limits>

namespace {

// Converts to 16.16 fixed point, so 1.5 becomes 98304. Values from 32768 upwards do not fit the
// 32-bit result.
int32_t fixed(float v) { return static_cast<int32_t>(v * 65536.0f); }

} // namespace

// The result is cut to a whole number: with alpha 1, visibility 255 gives 255 and 128 gives 16384
// / 255, which is 64.
int fadedAlpha(float alpha, int visibility)
{
    return static_cast<int>(alpha * static_cast<float>(visibility * visibility) / 255.0f);
}

void GLElementTexture::computeExtent()
{
    const int pw = base::powerOfTwoAtLeast(static_cast<int>(drawSize.x), 2);
    const int ph = base::powerOfTwoAtLeast(static_cast<int>(drawSize.y), 2);
    // An image 100 wide in storage 128 wide gives 100 * 65536 / 128 = 51200, and a half extent of
    // 0.390625. The product is formed in 64 bits because a width of 32768 would already overflow
    // 32.
    extentU = static_cast<int>(static_cast<int64_t>(drawSize.x) * 65536 / pw);
    extentV = static_cast<int>(static_cast<int64_t>(drawSize.y) * 65536 / ph);
    halfExtent = {static_cast<float>(extentU) / 131072.0f, static_cast<float>(extentV) / 131072.0f};
}

void GLElementTexture::loadResource(int index)
{
    releaseResource();
    resourceIndex = index;
    int w = 0;
    int h = 0;
    m_tex = ResourceManagerImpl::instance()->getTexture(index, &w, &h, true);
    loaded = m_tex != 0;
    // A failed fetch must not leave a size behind, as the extents below are derived from it.
    if (!loaded)
        w = h = 0;
    textureSize = drawSize = {static_cast<float>(w), static_cast<float>(h)};
    computeExtent();
}

void GLElementTexture::releaseResource()
{
    // Clearing the handle afterwards makes a second call do nothing, so one hold is given back
    // once.
    if (m_tex != 0)
        ResourceManagerImpl::instance()->release(m_tex);
    m_tex = 0;
    loaded = false;
}

GLDrawableElement::GLDrawableElement(
    const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : GLSimpleElement(name, alignmentFlags, x, y, width, height)
{
}

// Virtual calls made from here reach this class's versions, because the derived part is already
// destroyed; an override of releaseTexture does not run at this point.
GLDrawableElement::~GLDrawableElement() { GLDrawableElement::releaseAllTextures(); }

void GLDrawableElement::loadAllTextures()
{
    for (int i = 0; i < getTextureCount(); ++i)
        loadTexture(i);
}

void GLDrawableElement::releaseAllTextures()
{
    for (int i = 0; i < getTextureCount(); ++i)
        releaseTexture(i);
}

void GLDrawableElement::loadTexture(int index)
{
    if (!validIndex(index))
        return;
    if (m_textures[static_cast<std::size_t>(index)].loaded)
        releaseTexture(index);
    GLElementTexture& t = m_textures[static_cast<std::size_t>(index)];
    // A caller's texture cannot be loaded again once released.
    if (t.resourceIndex < 0)
        return;
    int w = 0;
    int h = 0;
    t.m_tex = ResourceManagerImpl::instance()->getTexture(t.resourceIndex, &w, &h, true);
    t.loaded = true;
    t.textureSize = t.drawSize = {static_cast<float>(w), static_cast<float>(h)};
    t.computeExtent();
}

// Keeps the resource index, sizes and background link, which lets loadTexture restore the record.
// The loaded flag stops the same texture being given back twice.
void GLDrawableElement::releaseTexture(int index)
{
    if (!validIndex(index))
        return;
    GLElementTexture& t = m_textures[static_cast<std::size_t>(index)];
    if (!t.loaded)
        return;
    ResourceManagerImpl::instance()->release(t.m_tex);
    t.m_tex = 0;
    t.loaded = false;
}

void GLDrawableElement::releaseTextures()
{
    const int count = getTextureCount();
    for (int i = 0; i < count; ++i)
        releaseTexture(i);
}

void GLDrawableElement::addTexture(int resourceIndex, bool resizeToTexture)
{
    m_textures.emplace_back();
    // Has to be set before loadTexture, which returns without loading when the index is negative.
    m_textures.back().resourceIndex = resourceIndex;
    const int index = getTextureCount() - 1;
    loadTexture(index);
    GLElementTexture& t = m_textures.back();
    t.resizeToTexture = resizeToTexture;
    if (resizeToTexture)
        setSize(true, t.drawSize.x, t.drawSize.y);
    // A new texture counts as a state texture until setTextureBackground names it as a background
    // and lowers the count.
    ++m_stateTextureCount;
}

void GLDrawableElement::addGLTexture(GLuint texture, int width, int height, bool resizeToTexture)
{
    // The resource index stays -1, which marks the texture as one that cannot be fetched again.
    GLElementTexture t;
    t.loaded = true;
    t.resizeToTexture = resizeToTexture;
    t.m_tex = texture;
    t.textureSize = t.drawSize = {static_cast<float>(width), static_cast<float>(height)};
    t.computeExtent();
    m_textures.push_back(t);
    if (resizeToTexture)
        setSize(true, static_cast<float>(width), static_cast<float>(height));
    ++m_stateTextureCount;
}

void GLDrawableElement::setTexture(int index, int resourceIndex, bool resizeToTexture)
{
    if (index < 0 || index >= getTextureCount())
        return;
    // Must come before the record is overwritten, or the old handle would be lost while still
    // held.
    releaseTexture(index);
    GLElementTexture& t = m_textures[static_cast<std::size_t>(index)];
    // Also resets orientation, text and background link, so a caller that needs a background has
    // to link it again.
    t = GLElementTexture{};
    t.resourceIndex = resourceIndex;
    loadTexture(index);
    if (resizeToTexture) {
        const GLElementTexture& loaded = m_textures[static_cast<std::size_t>(index)];
        setSize(true, loaded.drawSize.x, loaded.drawSize.y);
    }
}

// Only a bad `index` aborts; a `backgroundIndex` outside the list, such as -1, removes the link.
void GLDrawableElement::setTextureBackground(int index, int backgroundIndex)
{
    if (!validIndex(index))
        base::fatal("Index is out of range in setTextureBackground");
    GLElementTexture& t = m_textures[static_cast<std::size_t>(index)];
    if (validIndex(backgroundIndex)) {
        const GLElementTexture& bg = m_textures[static_cast<std::size_t>(backgroundIndex)];
        // The offset moves the front texture, not the background: 40 wide on 64 gives 12, and 40
        // on 20 gives -10, so it overhangs on both sides. It is not updated when either size
        // changes later.
        t.backgroundOffset = {static_cast<int>((bg.drawSize.x - t.drawSize.x) * 0.5f),
            static_cast<int>((bg.drawSize.y - t.drawSize.y) * 0.5f)};
        t.backgroundIndex = backgroundIndex;
        // With images at 0 to 2 and their background at 3, the count drops from 4 to 3. A negative
        // count would survive the minimum, so it is computed afresh instead.
        if (m_stateTextureCount >= 0)
            m_stateTextureCount = std::min(m_stateTextureCount, backgroundIndex);
        else
            m_stateTextureCount = computeStateTextureCount();
    } else {
        t.backgroundOffset = {0, 0};
        t.backgroundIndex = -1;
        m_stateTextureCount = computeStateTextureCount();
    }
}

int GLDrawableElement::computeStateTextureCount() const
{
    if (m_textures.empty())
        return 0;
    int largest = std::numeric_limits<int>::min();
    for (const auto& t : m_textures)
        largest = std::max(largest, t.backgroundIndex < 0 ? std::numeric_limits<int>::max() : t.backgroundIndex);
    return std::min(getTextureCount(), largest);
}

int GLDrawableElement::getTextureResourceIndex(int index) const
{
    return validIndex(index) ? m_textures[static_cast<std::size_t>(index)].resourceIndex : -1;
}

GLuint GLDrawableElement::getTexture(int index) const
{
    return validIndex(index) ? m_textures[static_cast<std::size_t>(index)].m_tex : 0;
}

// The pointer goes into the vector, so adding a texture can invalidate it.
GLElementTexture* GLDrawableElement::getTextureEntry(int index)
{
    return validIndex(index) ? &m_textures[static_cast<std::size_t>(index)] : nullptr;
}

void GLDrawableElement::drawTextureFaded(const GLElementTexture& t)
{
    if (t.m_tex == 0)
        return;
    MyGL::bindTexture(GL_TEXTURE_2D, t.m_tex);
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    MyGL::color4ub(255, 255, 255, fadedAlpha(getAlpha(), getVisibility()));
    const int32_t u = t.extentU;
    const int32_t v = t.extentV;
    int32_t u0 = 0, v0 = 0, u1 = u, v1 = v;
    // Swapping the two ends of a coordinate range mirrors the image on that axis; value 3 has both
    // bits set and swaps both.
    if (t.orientation & 1)
        std::swap(u0, u1);
    if (t.orientation & 2)
        std::swap(v0, v1);
    // The size loses its fraction before conversion, matching computeExtent, so a draw size of
    // 40.7 covers 40 units.
    MyGL::drawTexRectx(t.backgroundOffset.x * 65536, t.backgroundOffset.y * 65536,
        fixed(static_cast<float>(static_cast<int>(t.drawSize.x))),
        fixed(static_cast<float>(static_cast<int>(t.drawSize.y))), 0, u0, v0, u1, v1, KSingleTextureProgram, 0);
}

// Overrides can change how a texture is drawn and still call drawTextureFaded for the plain
// result.
void GLDrawableElement::drawTexture(const GLElementTexture& texture) { drawTextureFaded(texture); }

void GLDrawableElement::draw()
{
    // Done before the early return, so a hidden or unloaded element does not stay marked as
    // changed.
    clearChanged();
    if (m_textures.empty() || !m_textures.front().loaded || !isVisible())
        return;
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    const GLElementTexture& first = m_textures.front();
    // Blending depends on order, so the background goes first. One level is followed: a
    // background's own background is not drawn.
    if (validIndex(first.backgroundIndex))
        drawTexture(m_textures[static_cast<std::size_t>(first.backgroundIndex)]);
    drawTexture(first);
    // Puts back opaque white, since the faded alpha would otherwise carry over to whatever is
    // drawn next with the current colour.
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glDisable(GL_BLEND));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
}
