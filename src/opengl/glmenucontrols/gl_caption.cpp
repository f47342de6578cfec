/*
 * Draws texts that the host has rendered into textures, turning them where they belong to a radial
 * menu. Adding a text asks the user interface for a texture and appends an entry with its size;
 * drawing asks turn() for a matrix, works out the alpha and paints the entries over one another at
 * the origin. An empty result from turn() means the caption is not drawn. The rounded variant
 * reuses this path but turns about a text centre of its own, which is set while a text is added.
 */
#include "opengl/glmenucontrols/gl_caption.h"

#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Converts to 16.16 fixed point, so 1.5 becomes 98304.
int32_t fixed(float v) { return static_cast<int32_t>(v * 65536.0f); }

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The direction from `centre` to `point` in degrees, y down.
double directionFrom(GLVec2 centre, GLVec2 point)
{
    // Zero degrees points left of the centre, -90 up, 90 down and 180 right. atan covers only the
    // left half, so points on the right get half a turn more: for centre (100, 100) and point
    // (150, 50), atan(-50 / -50) = 45 becomes 225.
    double angle = degrees(std::atan((point.y - centre.y) / (centre.x - point.x)));
    if (centre.x - point.x < 0)
        angle += 180;
    return angle;
}

// A turn by `angle` degrees about `pivot`.
Matrix4 turnAbout(GLVec2 pivot, double angle)
{
    // matrixMultiply applies its left factor first: the pivot moves to the origin, the turn
    // happens there, and the pivot moves back.
    Matrix4 m = matrixTranslation(-pivot.x, -pivot.y, 0);
    m = matrixMultiply(m, matrixRotationZ(static_cast<float>(angle * std::numbers::pi / 180)));
    return matrixMultiply(m, matrixTranslation(pivot.x, pivot.y, 0));
}

} // namespace

GLCaption::GLCaption(const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : GLDrawableElement(name, alignmentFlags, x, y, width, height)
{
    setEnabled(false);
    setTooltipEnabled(false);
}

// Without a user interface the entry is still appended, but its texture stays 0 and drawTexts
// skips it.
void GLCaption::addText(const std::string& key, bool resizeToText, float width, float height)
{
    GLElementTexture t;
    t.text = key;
    t.textureSize = {width, height};
    if (PhotoEditorUserInterface* ui = toolkitUserInterface()) {
        const HostTexture text = ui->getGLText(key, static_cast<int>(width), static_cast<int>(height));
        t.m_tex = text.texture;
        t.drawSize = {text.width, text.height};
    }
    // The texture comes from the host, so there is no resource index behind it.
    t.resourceIndex = -1;
    t.loaded = true;
    t.computeExtent();
    t.resizeToTexture = resizeToText;
    textures().push_back(t);
    if (resizeToText)
        setSize(true, t.drawSize.x, t.drawSize.y);
}

void GLCaption::drawTexts(int alpha, bool clampToEdge)
{
    for (const GLElementTexture& t : textures()) {
        if (!t.loaded || t.m_tex == 0 || !isVisible())
            continue;
        MYGL_CHECK(glEnable(GL_BLEND));
        MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
        MyGL::bindTexture(GL_TEXTURE_2D, t.m_tex);
        MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        // Clamping keeps linear filtering from blending the opposite edge of the texture into the
        // border.
        if (clampToEdge) {
            MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
            MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        }
        MyGL::color4ub(255, 255, 255, alpha);
        // Sizes are cut to whole pixels before the fixed-point conversion, so a width of 30.7 is
        // drawn as 30.
        MyGL::drawTexRectx(0, 0, fixed(static_cast<float>(static_cast<int>(t.drawSize.x))),
            fixed(static_cast<float>(static_cast<int>(t.drawSize.y))), 0, 0, 0, t.extentU, t.extentV,
            KSingleTextureProgram, 0);
        // Restores opaque white, then blending and the binding are switched off, so that later
        // drawing does not inherit this text's state.
        MyGL::color4ub(255, 255, 255, 255);
        MYGL_CHECK(glDisable(GL_BLEND));
        MyGL::bindTexture(GL_TEXTURE_2D, 0);
    }
}

std::optional<GLVec2> GLCaption::menuCentre() const
{
    return getParent() ? getParent()->radialCentre() : std::nullopt;
}

std::optional<Matrix4> GLCaption::turn() const
{
    const auto centre = menuCentre();
    if (!followsRadialMenu || !centre)
        return followsRadialMenu ? std::nullopt : std::optional(matrixIdentity());
    // The added quarter turn leaves a caption straight above the centre upright: -90 + 90 = 0.
    return turnAbout(getScaledSize() * 0.5f, directionFrom(*centre, getScreenPosition()) + 90);
}

std::array<GLVec2, 4> GLCaption::drawnCorners() const
{
    const GLVec2 p = getScreenPosition();
    const auto m = turn();
    if (!m)
        return {p, p, p, p};
    // Width and height are maximised separately, so texts of 80 × 20 and 60 × 30 give a box of 80
    // × 30.
    GLVec2 size{};
    for (const GLElementTexture& t : textures()) {
        size.x = std::max(size.x, t.drawSize.x);
        size.y = std::max(size.y, t.drawSize.y);
    }
    // The turn works in the caption's own coordinates, so it must come before the move to the
    // screen position.
    const Matrix4 placed = matrixMultiply(*m, matrixTranslation(p.x, p.y, 0));
    std::array<GLVec2, 4> corners{GLVec2{0, 0}, GLVec2{size.x, 0}, size, GLVec2{0, size.y}};
    for (GLVec2& c : corners) {
        const Point3 q = matrixTransformPoint({c.x, c.y, 0}, placed);
        c = {q.x, q.y};
    }
    return corners;
}

void GLCaption::draw()
{
    clearChanged();
    const auto m = turn();
    // The change mark is already cleared and no matrix has been pushed yet, so leaving here is
    // balanced.
    if (!m)
        return;
    MyGL::pushMatrix();
    if (followsRadialMenu)
        MyGL::loadModelViewMatrix(matrixMultiply(*m, MyGL::getModelViewMatrix()));
    drawTexts(sharedAlpha(static_cast<float>(fadedAlpha(getAlpha(), getVisibility()))), false);
    MyGL::popMatrix();
}

GLRoundedCaption::GLRoundedCaption(
    const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : GLCaption(name, alignmentFlags, x, y, width, height)
{
}

void GLRoundedCaption::addText(const std::string& key, bool resizeToText, float width, float height)
{
    GLCaption::addText(key, resizeToText, width, height);
    // The base version is named because this class's getHalfSize returns m_textCentre itself.
    if (resizeToText)
        m_textCentre = GLSimpleElement::getHalfSize();
}

// Asks for the text at m_renderScale times its size and divides the results back for layout.
// Radius 100 over 90 degrees gives 157 × 2, so a width of 314; radius 400 over 120 degrees would
// give 1675 and is capped at 1024. Call setClockwise first, since the direction is read here.
void GLRoundedCaption::addCircularText(
    const std::string& key, bool resizeToText, bool uppercase, float radius, float sweepDegrees)
{
    const double arc = radius * (sweepDegrees * std::numbers::pi / 180.0) * m_renderScale;
    const int maxWidth = arc >= kMaxCircularTextWidth ? kMaxCircularTextWidth : static_cast<int>(arc);
    GLElementTexture t;
    t.text = key;
    t.textureSize = {static_cast<float>(maxWidth), static_cast<float>(kMaxCircularTextWidth)};
    HostCircularText text;
    if (PhotoEditorUserInterface* ui = toolkitUserInterface())
        text = ui->getGLCircularText(key, maxWidth, m_clockwise, uppercase, radius * m_renderScale);
    t.m_tex = text.texture;
    t.resourceIndex = -1;
    const float s = static_cast<float>(m_renderScale);
    t.drawSize = {text.width / s, text.height / s};
    t.loaded = true;
    t.extentU = t.extentV = MyGL::kFixedOne;
    t.halfExtent = {0.5f, 0.5f};
    t.resizeToTexture = resizeToText;
    textures().push_back(t);
    if (resizeToText) {
        setSize(true, t.drawSize.x, t.drawSize.y);
        // The host's centre becomes the pivot for turn(), and it is scaled down like the size.
        m_textCentre = {text.centreX / s, text.centreY / s};
    }
}

std::optional<Matrix4> GLRoundedCaption::turn() const
{
    const auto centre = menuCentre();
    if (!followsRadialMenu || !centre)
        return GLCaption::turn();
    const GLVec2 c = *centre + getParent()->radialCentreOffset();
    // The direction is measured from the text centre and no quarter turn is added, so a text
    // straight left of the centre stays unturned.
    return turnAbout(m_textCentre, directionFrom(c, getScreenPosition() + m_textCentre));
}

void GLRoundedCaption::draw()
{
    clearChanged();
    const auto m = turn();
    if (!m)
        return;
    MyGL::pushMatrix();
    if (followsRadialMenu) {
        const GLVec2 p = getScreenPosition();
        // Replaces the current matrix instead of extending it, which is why the screen position is
        // added here.
        MyGL::loadModelViewMatrix(matrixMultiply(*m, matrixTranslation(p.x, p.y, 0)));
    }
    const float v = static_cast<float>(getVisibility());
    // Visibility counts twice, so the fade is quadratic: at alpha 1 and full share, 255 stays 255
    // but 128 gives 64.
    drawTexts(sharedAlpha(v / 255.0f * (getAlpha() * v)), true);
    MyGL::popMatrix();
}
