/*
 * Draws a preview of a brush's size or smoothness and controls when it is visible. BrushHintPanel
 * passes values to the GLBrushHint it owns and queues visibility keyframes on it; the hint's draw
 * then picks the picture from the stored kind, value and opacity. Both kinds of preview share one
 * mapping from value to scale, and the smoothness preview reuses the size that was set last.
 */
#include "opengl/glmenucontrols/gl_brush_hint.h"

#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/toolsutil/masks/brush_circle_mask.h"
#include "resources/resource_manager.h"

namespace {

constexpr const char* kHintName = "Brush hint -2";
constexpr const char* kFrameImage = "brush_rect.png";
constexpr const char* kCircleImage = "brush_circle.png";
// The share of the circle picture kept inside its round cut.
constexpr float kCircleDiameter = 0.87f;

// 16.16 fixed point; the fraction is dropped before scaling, so 100.7 gives 100 * 65536 = 6553600.
int32_t fixedInt(float v) { return static_cast<int32_t>(v) * 65536; }

GLElementKeyframe visibilityStep(GLElementKeyframeKind kind, int target)
{
    GLElementKeyframe k = GLElementKeyframe::of(kind);
    k.visibilityTarget = target;
    k.visibilityDelta = 0;
    return k;
}

} // namespace

void GLBrushHint::setHint(int kind, double value, double opacity)
{
    m_kind = kind;
    m_value = value;
    // The range test is what lets callers pass an out-of-range number to mean "keep the current
    // opacity".
    if (opacity >= 0 && opacity <= 1)
        m_opacity = opacity;
    // Remembered separately, since m_value is overwritten by the next smoothness value while the
    // disc still needs a size.
    if (kind == KSize)
        m_sizeValue = value;
    markChanged();
}

void GLBrushHint::setSizeRange(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void GLBrushHint::draw()
{
    GLDrawableElement::draw();
    // The base class has drawn the frame by now; without the circle texture nothing more is drawn.
    if (getTextureCount() < 2)
        return;
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    const GLVec2 size = getSize();
    if (m_kind == KSize && isVisible()) {
        const float g = static_cast<float>(scaleFor(m_value));
        const GLElementTexture& circle = *getTextureEntry(1);
        MyGL::pushMatrix();
        // Shifts by half of the space left over, so the scaled circle stays centred. With a size
        // of 100 and a range of 0.2 to 1, value 0.5 gives g = 0.6: a shift of 20 and a circle 60
        // wide.
        MyGL::translatef((size.x - size.x * g) / 2, (size.y - size.y * g) / 2, 0);
        MyGL::scalef(g, g, 1);
        MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
        MyGL::bindTexture(GL_TEXTURE_2D, circle.m_tex);
        MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        // Visibility runs up to 255, so the division brings it to the 0 to 1 scale of the other
        // factors; this is how the fades reach the circle.
        const float alpha = static_cast<float>(m_opacity) * getAlpha() * getVisibility() / 255.0f;
        MyGL::drawSliderRect(0, 0, fixedInt(size.x), fixedInt(size.y), 0, 0, 0, circle.extentU, circle.extentV,
            KGLMenuElementProgram, 0, 0, 0, alpha, circle.halfExtent.x, circle.halfExtent.y, kCircleDiameter);
        MyGL::popMatrix();
    } else if (m_kind == KSmoothness && isVisible()) {
        const double g = scaleFor(m_sizeValue);
        const int w = static_cast<int>(size.x * g);
        const int h = static_cast<int>(size.y * g);
        const GLVec2 p = getPosition();
        // The corners include the element's position, unlike the branch above, which draws from 0,
        // 0 under the matrix. For a width of 200 and g = 0.5, w is 100 and x0 is 50 plus the
        // position, with a radius of 49.
        const int x0 = static_cast<int>(size.x * (0.5 - g * 0.5)) + static_cast<int>(p.x);
        const int y0 = static_cast<int>(size.y * (0.5 - g * 0.5)) + static_cast<int>(p.y);
        const int corner0[2] = {x0, y0};
        const int corner1[2] = {x0 + w, y0 + h};
        brushCircleMaskWithBorder(corner0, corner1, static_cast<float>(w / 2 - 1), static_cast<float>(m_value),
            static_cast<float>(m_opacity) * getAlpha() * getVisibility() / 255.0f);
    }
    // Resets colour, blending and texture binding so that they do not carry over into whatever is
    // drawn next.
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glDisable(GL_BLEND));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
}

BrushHintPanel::BrushHintPanel(GLSimpleElement* parent)
    : m_hint(std::make_unique<GLBrushHint>(kHintName, GLSimpleElement::KFill, 0, 0, 0, 0))
{
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    m_hint->addTexture(resources->indexOf(kFrameImage), true);
    m_hint->addTexture(resources->indexOf(kCircleImage), false);
    if (parent) {
        const GLVec2 outer = parent->getScaledSize();
        const GLVec2 own = m_hint->getScaledSize();
        // Half the difference of the two sizes centres the hint: 800 outside and 200 inside gives
        // 300.
        m_hint->setPosition(true, (outer.x - own.x) * 0.5f, (outer.y - own.y) * 0.5f);
    }
    // The hint starts invisible, and isShown stays false until a keyframe raises the visibility.
    m_hint->setVisibility(0);
    m_hint->setBaseVisibility(0);
    m_hint->setEnabled(false);
    // The menu gets a plain pointer while m_hint keeps ownership, which is why the destructor has
    // to take the hint out again.
    if (parent && parent->getSubMenu())
        parent->getSubMenu()->addElement(m_hint.get());
}

BrushHintPanel::~BrushHintPanel()
{
    // Must happen before m_hint deletes the element, or the menu would keep a dangling pointer. A
    // hint that was never added has no parent menu and skips this.
    if (GLMenu* menu = m_hint->getParent())
        menu->removeElement(m_hint.get());
}

void BrushHintPanel::setSizeRange(float minimum, float maximum) { m_hint->setSizeRange(minimum, maximum); }

void BrushHintPanel::setValue(int kind, double value, double opacity) { m_hint->setHint(kind, value, opacity); }

void BrushHintPanel::showValue(int kind, double value, double opacity)
{
    m_hint->setHint(kind, value, opacity);
    show();
}

void BrushHintPanel::hide()
{
    // Any visibility other than 0 counts as shown, so a hint that is still fading in can be hidden
    // too.
    if (isShown())
        fadeOut();
}

bool BrushHintPanel::isShown() const { return m_hint && m_hint->getVisibility() != 0; }

void BrushHintPanel::show()
{
    // Ends the running animation first, so the new fade starts from a settled state.
    m_hint->finishAnimation();
    m_hint->addKeyframe(visibilityStep(GLElementKeyframeKind::KShow, 255), kKeyframeCancelOpposite);
}

void BrushHintPanel::fadeOut()
{
    m_hint->addKeyframe(visibilityStep(GLElementKeyframeKind::KHide, 0), kKeyframeCancelOpposite);
}

void BrushHintPanel::flashValue(int kind, double value, double opacity)
{
    m_hint->setHint(kind, value, opacity);
    m_hint->finishAnimation();
    m_hint->addKeyframe(visibilityStep(GLElementKeyframeKind::KShow, 255), 0);
    // Has the same target as the step before, so nothing changes during it: this is the still
    // phase between fading in and out.
    m_hint->addKeyframe(visibilityStep(GLElementKeyframeKind::KShow, 255), 0);
    // Queued with flag 0 like the two before it, and not with kKeyframeCancelOpposite, because the
    // hide step has to follow the show steps and not replace them.
    m_hint->addKeyframe(visibilityStep(GLElementKeyframeKind::KHide, 0), 0);
}
