/*
 * Draws a button whose picture depends on its state and on whether it is pressed, highlighted or
 * selected. Events set the pressed flag or advance the state, and the next draw turns these into
 * an index in the texture list. The index rests on offsets derived from the numbers of states and
 * textures, so they are worked out again whenever either changes. The main button adds scaling
 * towards its top right corner, which its hit test and rendering must compute alike, and passes
 * both on to its sub menu.
 */
#include "opengl/glmenucontrols/gl_check_button.h"

#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glutils/my_gl.h"

#include <algorithm>

GLCheckButton::GLCheckButton(const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : GLDrawableElement(name, alignmentFlags, x, y, width, height)
{
}

GLCheckButton::~GLCheckButton() { releaseAllTextures(); }

void GLCheckButton::addTexture(int resourceIndex, bool resizeToTexture)
{
    GLDrawableElement::addTexture(resourceIndex, resizeToTexture);
    setStateCount(m_stateCount);
}

void GLCheckButton::addGLTexture(GLuint texture, int width, int height, bool resizeToTexture)
{
    GLDrawableElement::addGLTexture(texture, width, height, resizeToTexture);
    setStateCount(m_stateCount);
}

// Infers from the number of textures which looks exist. Two states with four textures give a
// pressed offset of 1 and no selected offset; a selected image is assumed only from four textures
// per state.
void GLCheckButton::setStateCount(int count)
{
    m_stateCount = count;
    const int textures = getStateTextureCount();
    m_pressedOffset = 2 * count <= textures ? 1 : 0;
    m_selectedOffset = 4 * count <= textures ? 2 : 0;
}

void GLCheckButton::setState(int state)
{
    // Wraps around, so a click in state 2 of 3 leads to 0. With a single state the result stays 0
    // and no change is reported.
    const int s = m_stateCount == 0 ? 0 : state % m_stateCount;
    if (s == m_state)
        return;
    m_state = s;
    markChanged();
    notify(GLElementEvent::KStateChanged, 0, 0);
}

void GLCheckButton::onEvent(GLElementEvent event, double a, double b)
{
    switch (event) {
    case GLElementEvent::KTouchDown:
        m_pressed = true;
        markChanged();
        break;
    case GLElementEvent::KTouchUp:
        m_pressed = false;
        markChanged();
        break;
    case GLElementEvent::KClick:
        setState(getState() + 1);
        markChanged();
        break;
    default:
        break;
    }
    // The base class gets the event last, so whatever it triggers on a click already finds the new
    // state.
    GLDrawableElement::onEvent(event, a, b);
}

// Pressed wins over selected, and selected borrows the pressed image if it has none of its own.
// With two states and four textures, state 1 pressed gives 2 × 1 + 1 = 3. Too high an index falls
// back to the last image; with no textures the result is -1, which draw() skips.
int GLCheckButton::currentImageIndex() const
{
    const int group = 1 + std::max(m_pressedOffset, m_selectedOffset);
    int i = group * m_state;
    if (m_pressed || isHighlighted())
        i += m_pressedOffset;
    else if (isSelected())
        i += m_selectedOffset != 0 ? m_selectedOffset : m_pressedOffset;
    return i < getStateTextureCount() ? i : getStateTextureCount() - 1;
}

void GLCheckButton::drawImage(int index)
{
    GLElementTexture* t = getTextureEntry(index);
    if (!t)
        return;
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    // The background goes first so that the image lies over it.
    if (const GLElementTexture* bg = getTextureEntry(t->backgroundIndex))
        drawTexture(*bg);
    drawTexture(*t);
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glDisable(GL_BLEND));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}

void GLCheckButton::draw()
{
    clearChanged();
    const int i = currentImageIndex();
    if (i < 0 || !isVisible())
        return;
    drawImage(i);
}

GLSimpleElement* GLMainButton::hitTest(int x, int y, bool includeSubMenu)
{
    const GLVec2 local = screenToLocal(static_cast<float>(x), static_cast<float>(y));
    const float s = static_cast<float>(getScale());
    const GLVec2 size = getSize();
    const auto& a = animation();
    // Accepts touches only once the visibility animation has finished. The area shrinks towards
    // the top right: a 100 × 100 button at scale 0.5 covers x 50 to 100 and y 0 to 50.
    if (isTouchable() && isEnabled() && isVisible() && a.visibility.current == a.visibility.target
        && local.x >= size.x * (1 - s) && local.x <= size.x * (1 - s) + size.x * s && local.y >= 0
        && local.y <= size.y * s)
        return this;
    if (includeSubMenu && getSubMenu())
        return getSubMenu()->elementAtRecursive(x, y);
    return nullptr;
}

void GLMainButton::render(double now)
{
    clearChanged();
    MyGL::pushMatrix();
    // A button without a parent starts from a fresh matrix; otherwise it builds on its parent's.
    if (!getParent())
        MyGL::loadIdentity(MyGL::KModelView);
    const GLVec2 p = getPosition();
    const GLVec2 size = getSize();
    const float s = static_cast<float>(getScale());
    MyGL::translatef(static_cast<float>(static_cast<int>(p.x + size.x * (1 - s))), static_cast<float>(static_cast<int>(p.y)), 0);
    if (static_cast<float>(getVisibility()) * getAlpha() != 0.0f) {
        MyGL::pushMatrix();
        MyGL::scalef(s, s, 1);
        GLCheckButton::draw();
        // Sent while the scaled matrix is still in force, so a listener that draws does so in the
        // button's coordinates.
        notify(GLElementEvent::KDrawn, now, 0);
        MyGL::popMatrix();
    } else {
        clearChanged();
    }
    // Rendered even if the button itself is fully transparent, with the button's shift but not its
    // scale.
    if (getSubMenu())
        getSubMenu()->render(now);
    MyGL::popMatrix();
}
