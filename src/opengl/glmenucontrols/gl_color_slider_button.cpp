/*
 * Draws angle sliders whose dial takes its colours from a second texture. A colour functor is
 * sampled into a one-row mask; the dial picture goes to texture unit 0 and the mask to unit 1, and
 * a shader combines them with the value as a share of its range. One variant paints a disc of the
 * chosen colour beneath the dial, another reads its mask from a picture handed to it. Building a
 * mask creates a GL texture, so constructing a slider or changing its functor needs a current GL
 * context.
 */
#include "opengl/glmenucontrols/gl_color_slider_button.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "resources/resource_manager.h"

#include <vector>

namespace {

constexpr int kMaskWidth = 256;
// Share of the control the chosen colour's swatch covers.
constexpr float kSwatchShare = 0.7f;

int32_t fixed(float v) { return static_cast<int32_t>(v * 65536.0f); }

} // namespace

GLSimpleColorSliderButton::GLSimpleColorSliderButton(
    const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : GLArrowsSliderButton(name, alignmentFlags, x, y, width, height)
    , m_functor(std::make_unique<HueByValue>())
{
    // The plain record: the slider's own caption would print its number
    // into the format again.
    PreLocalizedString& caption = GLCheckButton::getCaption();
    caption.setFormat("%s", 1);
    caption.addArgument(getCaptionText(), true);
    // The functor is already set by the initialiser list, so the dial has its colours before the
    // first draw.
    rebuildColorMask();
}

GLSimpleColorSliderButton::~GLSimpleColorSliderButton() = default;

// Goes past the caption code of the slider classes, so the value is never written into the text.
PreLocalizedString& GLSimpleColorSliderButton::getCaption() { return GLCheckButton::getCaption(); }

// Until rebuildColorMask() runs, the dial and the swatch of GLColorSliderButton can differ,
// because the swatch asks the functor directly.
void GLSimpleColorSliderButton::resetColorFunctor() { m_functor = std::make_unique<HueByValue>(); }

void GLSimpleColorSliderButton::setColorFunctor(GLColorFunctor* functor)
{
    // The previous functor is deleted here, so the new one must come from new and not be the one
    // already held. Null is accepted: the old mask stays and the swatch turns white.
    m_functor.reset(functor);
    rebuildColorMask();
}

void GLSimpleColorSliderButton::rebuildColorMask()
{
    if (!m_functor)
        return;
    std::vector<unsigned char> pixels(kMaskWidth * 4);
    for (int i = 0; i < kMaskWidth; ++i) {
        unsigned char* p = &pixels[static_cast<std::size_t>(i) * 4];
        // The last sample lies at 255/256; position 1 itself is never asked for.
        m_functor->getColor(&p[0], &p[1], &p[2], i / 256.0);
        p[3] = 255;
    }
    const GLuint texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), kMaskWidth, 1, 4, 0);
    // The deleter frees the GL texture along with the number, when the last holder lets go.
    // Assigning a new mask drops this slider's hold on the old one.
    m_colorMask = std::shared_ptr<GLuint>(new GLuint(texture), [](GLuint* t) {
        if (*t != 0)
            MyGL::deleteTextures(1, t);
        delete t;
    });
}

void GLSimpleColorSliderButton::drawColorBar()
{
    if (!isVisible())
        return;
    const int t = isHighlighted() && getStateTextureCount() > 1 ? 1 : 0;
    const GLElementTexture* state = getTextureEntry(t);
    if (!state)
        return;
    const GLElementTexture* background = getTextureEntry(state->backgroundIndex);
    // With a background, that picture is coloured by the mask and the state texture is laid over
    // it at the end; otherwise the state texture itself is coloured.
    const GLElementTexture& dial = background && state->backgroundIndex > 0 ? *background : *state;
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MyGL::bindClampedTexture(GL_TEXTURE0, dial.m_tex);
    MyGL::bindClampedTexture(GL_TEXTURE1, colorMaskTexture());
    const GLVec2 size = getSize();
    // The shader gets (value − min) / range, so 90 in 0 to 360 becomes 0.25. A range of zero gives
    // 0 instead of a division by zero.
    const double range = getMax() - getMin();
    MyGL::drawSliderRect(0, 0, fixed(static_cast<float>(static_cast<int>(size.x))),
        fixed(static_cast<float>(static_cast<int>(size.y))), 0, 0, 0, dial.extentU, dial.extentV,
        KGLMenuColorElementProgram, static_cast<float>(range == 0 ? 0 : (getValueAt(0) - getMin()) / range), 0, 0,
        getAlpha() * getVisibility() / 255.0f, dial.halfExtent.x, dial.halfExtent.y,
        static_cast<float>(getDialDiameter()));
    // Unit 1 is cleared first so that unit 0 is the active one at the end, where drawTexture() and
    // later drawing bind their textures.
    MYGL_CHECK(glActiveTexture(GL_TEXTURE1));
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MyGL::color4ub(255, 255, 255, 255);
    if (background && state->backgroundIndex > 0)
        drawTexture(*state);
    MYGL_CHECK(glDisable(GL_BLEND));
}

void GLSimpleColorSliderButton::draw()
{
    clearChanged();
    drawColorBar();
    drawValueArrow();
    drawIndicatorIfShown();
}

void GLColorSliderButton::draw()
{
    clearChanged();
    unsigned char r = 255, g = 255, b = 255;
    // The value is passed on unscaled, though a functor takes positions 0..1, so this class relies
    // on a slider range of 0 to 1. Without a functor the swatch is white.
    if (GLColorFunctor* functor = colorFunctor())
        functor->getColor(&r, &g, &b, getValueAt(0));
    if (isVisible()) {
        MYGL_CHECK(glEnable(GL_BLEND));
        MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
        MyGL::color4ub(r, g, b, fadedAlpha(getAlpha(), getVisibility()));
        const GLVec2 size = getSize();
        // For a control 100 wide the disc is 100 × 0.7 − 2 = 68 across and starts at (100 − 68) /
        // 2 + 1 = 17.
        const float e = size.x * kSwatchShare - 2;
        const float f = size.y * kSwatchShare - 2;
        // The swatch is a disc: the fill-circle program rounds the square.
        MyGL::drawFillCircleRect(fixed(static_cast<float>(static_cast<int>((size.x - e) * 0.5f + 1))),
            fixed(static_cast<float>(static_cast<int>((size.y - f) * 0.5f + 1))),
            fixed(static_cast<float>(static_cast<int>(e))), fixed(static_cast<float>(static_cast<int>(f))), 0, 0, 0,
            MyGL::kFixedOne, MyGL::kFixedOne);
        MyGL::color4ub(255, 255, 255, 255);
        MYGL_CHECK(glDisable(GL_BLEND));
    }
    // Drawn after the swatch, so the dial and arrow lie on top of it.
    GLSimpleColorSliderButton::draw();
}

GLColorSliderButtonWithTexMask::~GLColorSliderButtonWithTexMask() { releaseMask(); }

void GLColorSliderButtonWithTexMask::releaseMask()
{
    if (m_texMask != 0)
        ResourceManagerImpl::instance()->release(m_texMask);
    // Zero marks that no reference is held, so a second call releases nothing.
    m_texMask = 0;
}

void GLColorSliderButtonWithTexMask::setTexMask(GLuint texture, const int size[2])
{
    if (texture == 0)
        return;
    // Each call brings its own reference, so setting the texture already held still leaves the
    // count balanced.
    releaseMask();
    m_texMask = texture;
    m_maskSize[0] = size[0];
    m_maskSize[1] = size[1];
}

void GLColorSliderButtonWithTexMask::setMaskAxis(bool vertical, float shift)
{
    m_vertical = vertical;
    m_shift = shift;
}

// The changed indicator is missing here because this class draws it inside drawColorBar().
void GLColorSliderButtonWithTexMask::draw()
{
    clearChanged();
    drawColorBar();
    drawValueArrow();
}

void GLColorSliderButtonWithTexMask::drawColorBar()
{
    if (!isVisible())
        return;
    const int t = isHighlighted() && getTextureCount() >= 2 ? 1 : 0;
    const GLElementTexture* dial = getTextureEntry(t);
    if (!dial)
        return;
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MyGL::bindClampedTexture(GL_TEXTURE0, dial->m_tex);
    MyGL::bindClampedTexture(GL_TEXTURE1, m_texMask);
    const GLVec2 size = getSize();
    const double range = getMax() - getMin();
    const float v = static_cast<float>(getVisibility());
    // Visibility counts twice, so this dial fades faster than the plain colour slider: at
    // visibility 128 about a quarter of the alpha is left, not half.
    const float alpha = getAlpha() * (v / 255.0f * v) / 255.0f;
    // The last four arguments are a start point and a direction in the picture. With shift 0.3
    // they are (0, 0.3) and (1, 0) when vertical, and (0.3, 0) and (0, 1) otherwise.
    MyGL::drawTexMaskSliderRect(0, 0, fixed(static_cast<float>(static_cast<int>(size.x))),
        fixed(static_cast<float>(static_cast<int>(size.y))), dial->extentU, dial->extentV,
        KGLMenuColorElementWithTexMaskProgram,
        static_cast<float>(range == 0 ? 0 : (getValueAt(0) - getMin()) / range), alpha, dial->halfExtent.x,
        dial->halfExtent.y, static_cast<float>(getDialDiameter()), m_vertical ? 0.0f : m_shift,
        m_vertical ? m_shift : 0.0f, m_vertical ? 1.0f : 0.0f, m_vertical ? 0.0f : 1.0f);
    MYGL_CHECK(glActiveTexture(GL_TEXTURE1));
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    if (isChangedIndicatorShown())
        drawChangedIndicator();
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glDisable(GL_BLEND));
}
