/*
 * Gives menu buttons numeric values that drags, wheel notches or setters change, and draws the
 * first value as a dial, an arrow or a vignette shape. Stored values change through setValueAt,
 * which clamps them, marks the element changed and can notify; the arrow variant wraps a value
 * round its range before that. Drags and the wheel both arrive as gesture events in onEvent, where
 * the drag factors turn movement into value. The changed indicator keeps a cached centre in screen
 * coordinates, so geometry changes must recompute it while it is shown. Captions are rebuilt on
 * request from the current value or state, either as a label or as a number.
 */
#include "opengl/glmenucontrols/gl_slider_button.h"

#include "opengl/glmenucontrols/gl_elements_manager_iface.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/toolsutil/effects/vignette_shape_control.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr const char* kIndicatorImage = "item_changed_indicator.png";
constexpr const char* kIndicatorHighlightedImage = "item_changed_indicator_highlighted.png";
// The indicator sits this far clockwise of the slider's direction.
constexpr double kIndicatorTurn = std::numbers::pi / 20;
// The shape preview fills this share of the slider's width (0.4 × √2) and
// three quarters of that of its height, in the pale line colour.
constexpr float kShapeInset = 0.5656854f;
constexpr float kShapeRed = 186 / 255.0f;
constexpr float kShapeGreen = 217 / 255.0f;
constexpr float kShapeBlue = 252 / 255.0f;

void loadImage(GLElementTexture& t, const char* name)
{
    t.loadResource(ResourceManagerImpl::instance()->indexOf(name));
}

void releaseImage(GLElementTexture& t) { t.releaseResource(); }

// Converts to 16.16 fixed point, the form the rectangle calls take: 1.5 becomes 98304. The
// magnitude must stay below 32768 or the result no longer fits 32 bits.
int32_t fixed(float v) { return static_cast<int32_t>(v * 65536.0f); }

} // namespace

GLSliderButton::GLSliderButton(const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : GLCheckButton(name, alignmentFlags, x, y, width, height)
{
    setHighlighted(false);
    setTouchMode(KTouchModeGesture);
    takeIndicatorImages();
}

GLSliderButton::~GLSliderButton()
{
    releaseImage(m_indicator);
    releaseImage(m_indicatorHighlighted);
}

// The two indicator images are members of their own, separate from the entries reached through
// getTextureEntry, so the destructor, loadAllTextures and releaseAllTextures handle them
// explicitly.
void GLSliderButton::takeIndicatorImages()
{
    loadImage(m_indicator, kIndicatorImage);
    loadImage(m_indicatorHighlighted, kIndicatorHighlightedImage);
}

void GLSliderButton::loadAllTextures()
{
    // Releasing first keeps loads and releases paired even when this is called while the images
    // are still held.
    releaseImage(m_indicator);
    releaseImage(m_indicatorHighlighted);
    takeIndicatorImages();
    GLCheckButton::loadAllTextures();
}

void GLSliderButton::releaseAllTextures()
{
    releaseImage(m_indicator);
    releaseImage(m_indicatorHighlighted);
    GLCheckButton::releaseAllTextures();
}

// An index that was never set reads as 0, even when 0 lies outside the range, so callers need not
// check the count first.
double GLSliderButton::getValueAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_values.size()))
        return 0.0;
    return m_values[static_cast<std::size_t>(index)];
}

void GLSliderButton::setValue(double value) { setValueAt(0, true, value); }

// Stores one value, growing the list when the index is new. Slots skipped by the growth hold 0
// without being clamped or reported. A negative index is ignored.
void GLSliderButton::setValueAt(int index, bool notifyChange, double value)
{
    if (index < 0)
        return;
    if (index >= static_cast<int>(m_values.size()))
        m_values.resize(static_cast<std::size_t>(index) + 1, 0.0);
    // Out-of-range input is pulled to the nearest limit: with a range of 0 to 1, 1.7 is stored as
    // 1. A NaN ends up as the minimum, because its comparison inside std::max fails.
    const double v = std::min(m_max, std::max(m_min, value));
    double& current = m_values[static_cast<std::size_t>(index)];
    // The comparison uses the clamped value, so pushing further against a limit neither redraws
    // nor notifies.
    if (v == current)
        return;
    // The event gets copies of both numbers, not the reference: a listener that sets a higher
    // index may reallocate the list and leave the reference dangling.
    const double old = current;
    current = v;
    markChanged();
    if (notifyChange)
        notify(GLElementEvent::KValueChanged, old, v);
}

// Values are set one at a time, so a listener may see the first ones new and the rest still old.
// Entries from count onwards keep their values.
void GLSliderButton::setValuesFromFloats(const float* values, int count)
{
    for (int i = 0; i < count; ++i)
        setValueAt(i, true, values[i]);
}

void GLSliderButton::setValues(const double* values, int count)
{
    for (int i = 0; i < count; ++i)
        setValueAt(i, true, values[i]);
}

// The latest limit wins: a maximum below the minimum drags the minimum down with it, so the range
// never inverts here. With 0 to 1, setMax(-1) leaves -1 to -1.
void GLSliderButton::setMax(double max)
{
    m_max = max;
    if (m_min > max)
        m_min = max;
    // The new limit is already in place, so setValueAt clamps to it and listeners hear of the
    // values that had to move.
    for (int i = 0; i < static_cast<int>(m_values.size()); ++i) {
        if (m_values[static_cast<std::size_t>(i)] > max)
            setValueAt(i, true, max);
    }
}

void GLSliderButton::setMin(double min)
{
    m_min = min;
    if (m_max < min)
        m_max = min;
    // Values below the new minimum are raised through setValueAt, with a notification; those
    // already inside the range stay silent.
    for (int i = 0; i < static_cast<int>(m_values.size()); ++i) {
        if (m_values[static_cast<std::size_t>(i)] < min)
            setValueAt(i, true, min);
    }
}

void GLSliderButton::setChangedIndicatorShown(bool shown)
{
    if (m_indicatorShown == shown)
        return;
    m_indicatorShown = shown;
    markChanged();
    // The centre is not maintained while the indicator is hidden, so it has to be computed afresh
    // on showing.
    if (shown)
        positionChangedIndicator();
}

void GLSliderButton::setPosition(bool immediately, float x, float y)
{
    GLCheckButton::setPosition(immediately, x, y);
    if (m_indicatorShown)
        positionChangedIndicator();
}

void GLSliderButton::setSize(bool immediately, float width, float height)
{
    GLCheckButton::setSize(immediately, width, height);
    if (m_indicatorShown)
        positionChangedIndicator();
}

void GLSliderButton::setScale(bool immediately, double scale)
{
    GLCheckButton::setScale(immediately, scale);
    if (m_indicatorShown)
        positionChangedIndicator();
}

void GLSliderButton::update(double now)
{
    // Read before the base update, since that update may end the animation; asking afterwards
    // would miss the last step and leave the indicator short of the final place.
    const bool wasAnimating = isAnimating();
    GLCheckButton::update(now);
    if (m_indicatorShown && wasAnimating)
        positionChangedIndicator();
}

// Places the indicator on a circle about the menu's centre, through the button's outer side,
// turned a little clockwise. The centre is the radial background's if there is one, otherwise the
// middle of the owner, otherwise the screen origin. Without a parent the old place is kept.
void GLSliderButton::positionChangedIndicator()
{
    GLMenu* parent = getParent();
    if (!parent)
        return;
    GLVec2 centre{};
    if (const auto radial = parent->radialBackgroundCentre()) {
        centre = *radial;
    } else if (GLSimpleElement* owner = parent->getOwner()) {
        const GLVec2 p = owner->getScreenPosition();
        const GLVec2 s = owner->getScaledSize();
        centre = {p.x + s.x * 0.5f, p.y + s.y * 0.5f};
    }
    const GLVec2 p = getScreenPosition();
    const GLVec2 s = getScaledSize();
    const GLVec2 e{p.x + s.x * 0.5f, p.y + s.y * 0.5f};
    const double r = std::hypot(e.x - centre.x, e.y - centre.y) + s.y * 0.5;
    // Screen y grows downwards, so it is negated here and again when converting back. With the
    // centre at (100, 100) and a 20-high button centred at (100, 40), r is 70 and the angle 90 - 9
    // = 81 degrees, giving about (111, 31).
    const double angle = std::atan2(centre.y - e.y, e.x - centre.x) - kIndicatorTurn;
    m_indicatorCentre = {static_cast<float>(centre.x + r * std::cos(angle)),
        static_cast<float>(centre.y - r * std::sin(angle))};
}

void GLSliderButton::drawChangedIndicator()
{
    const GLElementTexture& image = isHighlighted() ? m_indicatorHighlighted : m_indicator;
    if (image.m_tex == 0)
        return;
    MyGL::pushMatrix();
    // The cached centre is in screen coordinates, so the element's own transform must be dropped
    // for this draw; popMatrix restores it.
    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::translatef(m_indicatorCentre.x - image.drawSize.x / 2, m_indicatorCentre.y - image.drawSize.y / 2, 0);
    MyGL::bindTexture(GL_TEXTURE_2D, image.m_tex);
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    // Alpha runs from 0 to 1 and visibility from 0 to 255, so the product is already a colour
    // byte: 0.5 and 255 give 127.
    MyGL::color4ub(255, 255, 255, static_cast<int>(getAlpha() * getVisibility()));
    MyGL::drawTexRectx(0, 0, fixed(static_cast<float>(static_cast<int>(image.drawSize.x))),
        fixed(static_cast<float>(static_cast<int>(image.drawSize.y))), 0, 0, 0, image.extentU, image.extentV,
        KSingleTextureProgram, 0);
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MyGL::popMatrix();
}

// Moves the value by 2% of the range per notch by posing as a finished drag. Returns false when
// neither drag axis has a factor, which also rules out a division by zero.
bool GLSliderButton::turnByWheel(float notches)
{
    constexpr double kRangePerNotch = 0.02;
    if (m_dragX == 0.0f && m_dragY == 0.0f)
        return false;
    const double change = notches * (m_max - m_min) * kRangePerNotch;
    // Dividing by the factor cancels the multiplication in onEvent. For a range of 0 to 100 and a
    // factor of 0.5, one notch is a change of 2, sent as a movement of 4.
    if (m_dragX != 0.0f)
        notify(GLElementEvent::KGesture, change / m_dragX, 0);
    else
        notify(GLElementEvent::KGesture, 0, change / m_dragY);
    notify(GLElementEvent::KGestureEnded, 0, 0);
    return true;
}

void GLSliderButton::onEvent(GLElementEvent event, double a, double b)
{
    switch (event) {
    case GLElementEvent::KGesture:
        setValue(getValueAt(0) + m_dragX * a + m_dragY * b);
        m_dragging = true;
        break;
    case GLElementEvent::KGestureEnded:
        // A gesture that ends without any movement counts as a tap: it clears the selection and is
        // passed on as a tap on the canvas.
        if (!m_dragging) {
            GLElementsManagerIface* manager = getParent() ? getParent()->getManager() : nullptr;
            if (manager)
                manager->setSelectedElement(nullptr);
            if (GLToolkitEditor* editor = toolkitEditor())
                editor->performAction(PhotoEditorActionId::KCanvasTapped, 0, 0);
        }
        m_dragging = false;
        break;
    case GLElementEvent::KClick:
        markChanged();
        // In release mode a click does not select the button; GLCheckButtonWithValue relies on
        // this.
        if (getTouchMode() != KTouchModeRelease && getParent() && getParent()->getManager())
            getParent()->getManager()->setSelectedElement(this);
        break;
    default:
        break;
    }
    GLCheckButton::onEvent(event, a, b);
}

// Reconfigures the shared caption on each call: the name alone, the name with a label, or the name
// with a number. Argument 0 is the name and the label at index i is argument i + 1, which holds
// only while addValue is what appends arguments.
PreLocalizedString& GLSliderButton::getCaption()
{
    PreLocalizedString& caption = GLCheckButton::getCaption();
    if (!m_showValue) {
        caption.setFormat("%s", 1);
        caption.setArgumentOrder(0, 0);
        return caption;
    }
    const float g = static_cast<float>(getValueAt(0));
    int label = -1;
    for (std::size_t i = 0; i < m_labelledValues.size(); ++i) {
        // Compared as floats, so a value that passed through setValuesFromFloats still matches its
        // label's double. If several labels share a value, the last one is shown.
        if (static_cast<float>(m_labelledValues[i]) == g)
            label = static_cast<int>(i);
    }
    if (label >= 0) {
        caption.setFormat("%s: %s", 2);
        caption.setArgumentOrder(0, 0);
        caption.setArgumentOrder(1, label + 1);
        return caption;
    }
    // The raw value serves as the fraction between the display limits, not the normalised one:
    // 0.75 on a display of -100 to 100 reads 50.
    const float n = static_cast<float>(m_displayMinimum + g * (m_displayMaximum - m_displayMinimum));
    char number[64];
    std::snprintf(number, sizeof number, "%3.0f%s", static_cast<double>(n), m_unit.c_str());
    caption.setFormat(std::string("%s: ") + number, 1);
    caption.setArgumentOrder(0, 0);
    return caption;
}

// The two lists and the caption's arguments grow in step, because lookups go from one to another
// by index.
void GLSliderButton::addValue(const std::string& label, double value)
{
    m_labelledValues.push_back(value);
    m_labels.push_back(label);
    GLCheckButton::getCaption().addArgument(label, true);
}

// Answers -1 for an unknown label; when a label was added twice, the first one counts.
double GLSliderButton::valueForLabel(const std::string& label) const
{
    const auto it = std::find(m_labels.begin(), m_labels.end(), label);
    return it == m_labels.end() ? -1.0 : m_labelledValues[static_cast<std::size_t>(it - m_labels.begin())];
}

// The filled share of the dial, from 0 to 1: 50 in a range of 0 to 200 gives 0.25. An empty range
// gives 0 instead of dividing by zero.
double GLSliderButton::normalisedValue() const
{
    if (m_valueOnlyWhenHighlighted && !isHighlighted())
        return 0.0;
    return m_max == m_min ? 0.0 : (getValueAt(0) - m_min) / (m_max - m_min);
}

void GLSliderButton::drawValueDial(int texture)
{
    GLElementTexture* t = getTextureEntry(texture);
    if (!t)
        return;
    // If the texture names a background, the value is drawn on that background and the texture
    // goes over it; otherwise the texture itself serves as the dial.
    GLElementTexture* dial = getTextureEntry(t->backgroundIndex);
    const GLElementTexture& face = dial ? *dial : *t;
    const GLVec2 size = getSize();
    const float alpha = getAlpha() * static_cast<float>(getVisibility()) / 255.0f;
    MyGL::bindTexture(GL_TEXTURE_2D, face.m_tex);
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    MyGL::drawSliderRect(0, 0, fixed(static_cast<float>(static_cast<int>(size.x))),
        fixed(static_cast<float>(static_cast<int>(size.y))), 0, 0, 0, face.extentU, face.extentV,
        KGLMenuElementProgram, static_cast<float>(normalisedValue()), 0, 0, alpha, face.halfExtent.x,
        face.halfExtent.y, static_cast<float>(m_drawCircleDiameter));
    if (dial)
        drawTexture(*t);
}

void GLSliderButton::draw()
{
    // Cleared before the visibility test, so a hidden button does not keep asking for a redraw
    // through this flag.
    clearChanged();
    const int t = isHighlighted() && getStateTextureCount() > 1 ? 1 : 0;
    if (!isVisible())
        return;
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    drawValueDial(t);
    if (m_indicatorShown)
        drawChangedIndicator();
    MyGL::color4ub(255, 255, 255, 255);
    MYGL_CHECK(glDisable(GL_BLEND));
}

GLCheckButtonWithValue::GLCheckButtonWithValue(
    const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : GLSliderButton(name, alignmentFlags, x, y, width, height)
{
    setTouchMode(KTouchModeRelease);
    GLCheckButton::getCaption().setFormat("%s", 1);
}

PreLocalizedString& GLCheckButtonWithValue::getCaption()
{
    PreLocalizedString& caption = GLCheckButton::getCaption();
    const int s = getState();
    const auto& values = labelledValues();
    // Labels are matched to the button's state, not to the slider value, and the first match wins.
    // When none matches, the caption keeps the label it showed last.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == static_cast<double>(s)) {
            // The label takes the second place when the name is shown and the only place
            // otherwise, matching the formats set in setNameShown.
            caption.setArgumentOrder(m_nameShown ? 1 : 0, static_cast<int>(i) + 1);
            break;
        }
    }
    return caption;
}

void GLCheckButtonWithValue::setNameShown(bool shown)
{
    if (m_nameShown == shown)
        return;
    m_nameShown = shown;
    if (shown) {
        // The name goes first, whatever label showed alone before.
        GLCheckButton::getCaption().setFormat("%s: %s", 2);
        GLCheckButton::getCaption().setArgumentOrder(0, 0);
    } else {
        GLCheckButton::getCaption().setFormat("%s", 1);
    }
}

void GLCheckButtonWithValue::draw() { GLCheckButton::draw(); }

void FilterButton::draw() { GLCheckButton::draw(); }

GLArrowsSliderButton::GLArrowsSliderButton(
    const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : GLSliderButton(name, alignmentFlags, x, y, width, height)
{
}

void GLArrowsSliderButton::setValue(double x)
{
    const double lo = getMin();
    const double hi = getMax();
    if (hi > lo) {
        if (x > hi)
            x = lo + std::fmod(x - lo, hi - lo);
        else if (x < lo)
            x = hi - std::abs(std::fmod(x - lo, hi - lo));
    }
    const double old = getValueAt(0);
    if (x == old)
        return;
    // The wrapped value lies in the range, so the base stores it unchanged.
    setValueAt(0, true, x);
}

void GLArrowsSliderButton::setArrowTextures(int resourceIndex, int highlightedResourceIndex, int dialTextureIndex)
{
    // Taken before the textures are added, so it is the index of the plain arrow; the highlighted
    // one must follow directly, as drawValueArrow looks for it at the next index.
    m_arrowTexture = getTextureCount();
    addTexture(resourceIndex, false);
    addTexture(highlightedResourceIndex, false);
    m_dialTexture = dialTextureIndex;
}

void GLArrowsSliderButton::drawArrow(const GLElementTexture& arrow, const float* arrowSize, float value)
{
    MyGL::pushMatrix();
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    const int dialIndex = isHighlighted() && getTextureCount() >= 2 ? m_dialTexture + 1 : m_dialTexture;
    const GLElementTexture* dial = getTextureEntry(dialIndex);
    const float w = dial ? dial->drawSize.x : getSize().x;
    const float h = dial ? dial->drawSize.y : getSize().y;
    // The value counts whole turns, and the added three quarters put 0 at the top: 0 gives
    // sin(270°) = -1, hence the smallest y, and 0.25 gives the right-hand side, so the arrow
    // travels clockwise.
    const double x = value + 0.75;
    const double diameter = getDialDiameter();
    const double turn = 2 * std::numbers::pi * x;
    MyGL::translatef(static_cast<float>(w / 2 + std::cos(turn) * (w - arrowSize[0] / 2) * 0.5 * diameter),
        static_cast<float>(h / 2 + std::sin(turn) * (h - arrowSize[1] / 2) * 0.5 * diameter), 0);
    MyGL::rotatef(MyGL::KModelView, static_cast<float>(360.0 - x * 360.0));
    // Shifts by half the arrow's size so that it turns about its own middle rather than its
    // corner.
    MyGL::translatef(-arrowSize[0] / 2, -arrowSize[1] / 2, 0);
    if (isVisible() && arrow.m_tex != 0) {
        MyGL::bindTexture(GL_TEXTURE_2D, arrow.m_tex);
        MyGL::setClampedSampling(GL_LINEAR);
        MyGL::color4ub(255, 255, 255, static_cast<int>(getAlpha() * getVisibility()));
        MyGL::drawTexRectx(0, 0, fixed(static_cast<float>(static_cast<int>(arrowSize[0]))),
            fixed(static_cast<float>(static_cast<int>(arrowSize[1]))), 0, 0, 0, arrow.extentU, arrow.extentV,
            KSingleTextureProgram, 0);
        MyGL::bindTexture(GL_TEXTURE_2D, 0);
    }
    MYGL_CHECK(glDisable(GL_BLEND));
    MyGL::popMatrix();
}

void GLArrowsSliderButton::draw()
{
    GLCheckButton::draw();
    drawValueArrow();
    drawIndicatorIfShown();
}

void GLArrowsSliderButton::drawValueArrow()
{
    if (m_arrowTexture < 0)
        return;
    if (const GLElementTexture* arrow = getTextureEntry(isHighlighted() ? m_arrowTexture + 1 : m_arrowTexture)) {
        const float size[2] = {arrow->drawSize.x, arrow->drawSize.y};
        drawArrow(*arrow, size, static_cast<float>(getValueAt(0)));
    }
}

void GLSliderButton::drawIndicatorIfShown()
{
    if (isVisible() && isChangedIndicatorShown()) {
        // Blending is switched on again because drawArrow leaves it disabled.
        MYGL_CHECK(glEnable(GL_BLEND));
        drawChangedIndicator();
        MYGL_CHECK(glDisable(GL_BLEND));
    }
}

void GLShapeSliderButton::draw()
{
    GLCheckButton::draw();
    if (isVisible()) {
        const GLVec2 size = getSize();
        const double scale = getScale();
        // The margin that scaling about the middle leaves on one side: a width of 100 at scale 0.8
        // gives 10.
        const int ox = static_cast<int>(size.x * (1 - scale) * 0.5);
        const int oy = static_cast<int>(size.y * (1 - scale) * 0.5);
        const GLVec2 screen = localToScreen(1, 0);
        const int sx = static_cast<int>(screen.x);
        const int sy = static_cast<int>(screen.y);
        const GLVec2 scaled = getScaledSize();
        const int sw = static_cast<int>(scaled.x);
        const int sh = static_cast<int>(scaled.y);
        // Margins that centre the shape: for a scaled size of 99 by 99 they are 21 across and 28
        // down, after truncation.
        const int ix = static_cast<int>(((sw + 1) - (sw + 1) * kShapeInset) * 0.5f);
        const int iy = static_cast<int>(((sh + 1) - (sh + 1) * kShapeInset * 0.75f) * 0.5f);
        const GLToolkitEditor* editor = toolkitEditor();
        const int left = editor ? editor->viewportLeft() : 0;
        const int top = editor ? editor->viewportTop() : 0;
        // Opposite corners of the preview, measured from the editor's viewport rather than the
        // screen; without an editor the two coincide.
        const int origin[2] = {sx + ox - left + ix, sy + oy - top + iy};
        const int corner[2] = {sx + ox + sw - left - ix, sy + oy + sh - top - iy};
        const float colour[4] = {kShapeRed, kShapeGreen, kShapeBlue, getAlpha() * getVisibility() / 255.0f};
        drawVignetteShapeControl(origin, corner, static_cast<float>(getValueAt(0)), colour);
    }
    drawIndicatorIfShown();
}
