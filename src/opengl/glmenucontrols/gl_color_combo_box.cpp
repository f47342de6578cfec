/*
 * Draws a colour swatch button and a combo box built from such swatches. Both paint through one
 * helper, which puts a disc of the colour into the swatch picture by shader and lays the state
 * texture over it where that has a background. Adding a colour appends to the colour list and to
 * the items together, so one index serves both. The colour on show is stored apart from the list,
 * so it can be one that no item has.
 */
#include "opengl/glmenucontrols/gl_color_combo_box.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "resources/resource_manager.h"

#include <cmath>

namespace {

constexpr const char* kBoxImage = "empty_color_btn.png";
constexpr const char* kBoxHighlightedImage = "empty_color_btn_highlighted.png";
constexpr const char* kItemImage = "color_combo_box_empty_button.png";
constexpr const char* kItemHighlightedImage = "color_combo_box_empty_button_highlighted.png";
constexpr const char* kItemName = "ColorItem";
// Share of the swatch picture the colour's disc covers.
constexpr float kColorDiameter = 0.56f;
constexpr GLRgba kWhite{255, 255, 255, 255};

// Converts to 16.16 fixed point, so 1.5 becomes 98304.
int32_t fixed(float v) { return static_cast<int32_t>(v * 65536.0f); }

int resource(const char* name) { return ResourceManagerImpl::instance()->indexOf(name); }

/// The swatch drawing of the box and its items: the picture of texture `t`
/// (its background when it has one) with the colour's disc, then texture
/// `t` over it.
void drawSwatch(GLDrawableElement& element, int t, const GLRgba& colour)
{
    const GLElementTexture* state = element.getTextureEntry(t);
    if (!state)
        return;
    // Background index 0 counts as none, so texture 0 can never serve as a background here.
    const bool hasBackground = state->backgroundIndex > 0 && element.getTextureEntry(state->backgroundIndex);
    const GLElementTexture& picture = hasBackground ? *element.getTextureEntry(state->backgroundIndex) : *state;
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MyGL::bindClampedTexture(GL_TEXTURE0, picture.m_tex);
    // This white carries only the fade; the swatch colour goes to the program as its own argument.
    MyGL::color4ub(255, 255, 255, fadedAlpha(element.getAlpha(), element.getVisibility()));
    MyGL::drawColorCircleRect(picture.backgroundOffset.x * 65536, picture.backgroundOffset.y * 65536,
        fixed(static_cast<float>(static_cast<int>(picture.drawSize.x))),
        fixed(static_cast<float>(static_cast<int>(picture.drawSize.y))), 0, 0, 0, picture.extentU, picture.extentV,
        KGLMenuColorButtonProgram, colour.data(), picture.halfExtent.x, picture.halfExtent.y, kColorDiameter);
    if (hasBackground)
        element.drawTexture(*state);
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MYGL_CHECK(glDisable(GL_BLEND));
}

} // namespace

GLColorButton::GLColorButton(const std::string& name)
    : GLCheckButton(name, KCentreHorizontally | KCentreVertically, 0, 0, 0, 0)
{
    // The order fixes the indices draw() uses: 0 is normal, 1 is lit. The first call also sizes
    // the button, which starts at 0 by 0.
    addTexture(resource(kItemImage), true);
    addTexture(resource(kItemHighlightedImage), false);
}

void GLColorButton::setColor(const float rgba[4]) { m_color = {rgba[0], rgba[1], rgba[2], rgba[3]}; }

void GLColorButton::draw()
{
    clearChanged();
    if (!isVisible())
        return;
    const bool active = isHighlighted() || isSelected() || getState() > 0;
    drawSwatch(*this, active && getStateTextureCount() > 1 ? 1 : 0, m_color);
}

GLColorComboBox::GLColorComboBox(const std::string& name, int alignmentFlags, float x, float y, float width, float height)
    : GLComboBoxWithCheckButton(name, alignmentFlags, x, y, width, height)
{
    addTexture(resource(kBoxImage), true);
    addTexture(resource(kBoxHighlightedImage), false);
}

GLRgba GLColorComboBox::getColor(int index) const
{
    // No component of a real colour is negative, so −1 marks a bad index clearly; drawing uses
    // colorOrWhite() instead.
    if (index < 0 || index >= getColorCount())
        return {-1, -1, -1, -1};
    return m_colors[static_cast<std::size_t>(index)];
}

GLRgba GLColorComboBox::colorOrWhite(int index) const
{
    return index >= 0 && index < getColorCount() ? m_colors[static_cast<std::size_t>(index)] : kWhite;
}

void GLColorComboBox::addColor(const float rgba[4])
{
    m_colors.push_back({rgba[0], rgba[1], rgba[2], rgba[3]});
    auto* item = new GLColorButton(kItemName);
    item->setColor(rgba);
    // With two states, the setState(3) by which the base box marks its chosen item becomes 3 % 2 =
    // 1, and draw() lights a swatch for any state above 0.
    item->setStateCount(2);
    addItem(item);
}

void GLColorComboBox::setState(int state)
{
    if (state == getState())
        return;
    // Set before the base call, so that listeners notified during it already read the new colour;
    // set again afterwards from the state the base class settled on.
    m_current = colorOrWhite(state);
    GLComboBoxWithCheckButton::setState(state);
    m_current = colorOrWhite(getState());
}

void GLColorComboBox::setValue(double value)
{
    // A fractional value picks the colour below it, 2.7 giving colour 2, while the value itself is
    // passed on unrounded.
    m_current = value >= 0 && value < getColorCount() ? m_colors[static_cast<std::size_t>(std::floor(value))] : kWhite;
    setValueAt(0, true, value);
}

void GLColorComboBox::setCurrentColor(const float rgba[4])
{
    // Stored before the search, so a colour without an item stays on show.
    m_current = {rgba[0], rgba[1], rgba[2], rgba[3]};
    for (int i = 0; i < getColorCount(); ++i) {
        // The match is exact in all four components, and the first of several equal colours wins.
        if (m_colors[static_cast<std::size_t>(i)] == m_current) {
            setState(i);
            // Coming last, this takes the shown colour from index i itself, whatever state
            // setState() settled on.
            setValue(i);
            return;
        }
    }
}

void GLColorComboBox::draw()
{
    clearChanged();
    if (!isVisible())
        return;
    const bool active = isHighlighted() || isSelected();
    drawSwatch(*this, active && getStateTextureCount() > 1 ? 1 : 0, m_current);
}
