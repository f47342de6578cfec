/*
 * Draws toolkit controls into an offscreen target, once at scale 1 and once at scale 2, saves a
 * PNG and then checks single pixels of the result. Each test first sets up the picture suffix for
 * its scale, builds controls under the shared root, draws them over one clear colour and samples
 * points worked out from the controls' own positions and sizes. Element coordinates count down
 * from the top in pixels, so layout constants given in points are multiplied by the scale, and
 * sampling flips the row. Resource manager and picture suffix are process-wide state, which is why
 * they are set before any control is made and released in the teardown.
 */
#include "opengl/glmenucontrols/gl_color_combo_box.h"
#include "opengl/glmenucontrols/gl_color_slider_button.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"

#include "opengl/glutils/my_gl.h"
#include "resources/resource_manager.h"
#include "resources/texture_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace toolkittest;

namespace {

// Points, not pixels: at scale 2 a cell is 152 pixels wide, and a row of height 96 takes 192.
constexpr int kCell = 76;   // points per control in the picture
constexpr int kHeight = 96;

// Channels are 0 to 255, held as int so that differences between them can go negative without
// wrapping.
struct Colour {
    int r, g, b, a;
};

// Takes y counted down from the top, as element positions are, and turns it into the target's row:
// with height 96, y = 0 reads row 95 and y = 95 reads row 0. Fractions are cut off, not rounded.
// There is no range check here, so callers must pass points inside the target.
Colour at(const gltest::OffscreenTarget& target, float x, float y)
{
    const uint32_t p = target.pixel(static_cast<int>(x), target.height() - 1 - static_cast<int>(y));
    return {gltest::channel(p, 0), gltest::channel(p, 1), gltest::channel(p, 2), gltest::channel(p, 3)};
}

// Accepts a band around the orange accent instead of one exact value, so smoothing at edges or
// small shading differences still match: (230, 160, 60) passes, while the canvas colour (22, 31,
// 62) fails on red.
bool isAccent(Colour c) { return c.r > 200 && c.g > 130 && c.g < 200 && c.b < 120; }

}  // namespace

// The test parameter is the pixel scale, 1 or 2.
class ControlsPicture : public ToolkitTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        // The scaled pictures go first, while the base fixture is still set up; the base teardown
        // comes last.
        releaseScaledPictures();
        ToolkitTest::TearDown();
    }
};

// Every control in its plain, pressed and selected looks, at 1× and 2×,
// drawn through the manager over the canvas colour.
TEST_P(ControlsPicture, DrawsEveryControlWithItsValueOverTheCanvas)
{
    const int scale = GetParam();
    // The manager is a singleton, so it may still hold textures from an earlier test. They are
    // dropped before the suffix changes, so that the pictures asked for below are loaded for this
    // scale.
    ResourceManagerImpl::instance()->releaseAll();
    resources::setPictureNameSuffix(scale == 2 ? "@2x" : "");

    // Centres a control in its cell. The size is already in pixels, so only the cell is scaled: at
    // scale 1 a 60 by 60 control in cell 2 lands at x = 152 + 8 = 160 and y = 18.
    auto place = [&](GLSimpleElement* e, int cell) {
        const GLVec2 size = e->getSize();
        e->setPosition(true, cell * kCell * scale + (kCell * scale - size.x) / 2, (kHeight * scale - size.y) / 2);
        m_root->addElement(e);
    };
    place(makeButton("Brightness", "brightness"), 0);
    GLCheckButton* pressed = makeButton("Contrast", "contrast");
    // Set directly, without a pointer event, to get the pressed look in a still picture.
    pressed->setHighlighted(true);
    place(pressed, 1);
    GLSliderButton* slider = makeSlider("Saturation", "saturation");
    // The arc checks further down depend on this value; their sample points lie on both sides of
    // 0.35.
    slider->setValue(0.35);
    place(slider, 2);
    GLSliderButton* active = makeSlider("Shadows", "shadows");
    active->setValue(0.7);
    place(active, 3);
    // Selection goes through the delegate rather than the slider, which gives cell 3 the selected
    // look.
    m_delegate->setSelectedElement(active);
    GLSliderButton* changed = makeSlider("Brightness", "brightness");
    changed->setValue(1.0);
    place(changed, 4);
    changed->setChangedIndicatorShown(true);
    auto* angle = new GLArrowsSliderButton("Angle", 3, 0, 0, 0, 0);
    angle->addTexture(picture("empty_btn"), true);
    angle->addTexture(picture("empty_btn_highlighted"), false);
    angle->setArrowTextures(picture("color_slider_arrow"), picture("color_slider_arrow_highlighted"), 0);
    angle->setValue(0.125);
    place(angle, 5);
    auto* hue = new GLColorSliderButton("Tint", 3, 0, 0, 0, 0);
    hue->addTexture(picture("empty_color_slider"), true);
    hue->addTexture(picture("empty_color_slider_highlighted"), false);
    hue->setArrowTextures(picture("color_slider_arrow"), picture("color_slider_arrow_highlighted"), 0);
    hue->setColorFunctor(new NormH2SVChanelFunctor(0.0, 1.0, 0.8, 1.0));
    hue->setValue(0.4);
    place(hue, 6);
    auto* channel = new GLSimpleColorSliderButton("Channel", 3, 0, 0, 0, 0);
    channel->addTexture(picture("empty_color_slider"), true);
    channel->addTexture(picture("empty_color_slider_highlighted"), false);
    channel->setArrowTextures(picture("color_slider_arrow"), picture("color_slider_arrow_highlighted"), 0);
    channel->setColorFunctor(new RGBChanelFunctor);
    channel->setValue(0.9);
    place(channel, 7);

    // Eight cells, numbered 0 to 7, make 608 by 96 pixels at scale 1 and 1216 by 192 at scale 2.
    const int width = 8 * kCell * scale;
    const int height = kHeight * scale;
    gltest::OffscreenTarget target(width, height);
    drawInto(target, 0x161f3eff);
    // Saved ahead of the checks, so the picture is there to look at when one of them fails. The
    // scale in the name keeps the two runs from overwriting each other.
    target.savePng(gltest::pictureDir() / ("toolkit-controls@" + std::to_string(scale) + "x.png"));

    // The value arc runs clockwise from the top of the dial to the value.
    const GLVec2 p = slider->getPosition();
    const GLVec2 s = slider->getSize();
    const float cx = p.x + s.x / 2;
    const float cy = p.y + s.y / 2;
    // The sampling radius is 0.785 of half the width, about 23.5 pixels for a 60 pixel dial. If
    // the drawn ring moves or changes thickness, this factor has to follow.
    const float r = s.x / 2 * (0.87f - 0.055f - 0.03f);
    // Takes a fraction of a full turn, clockwise from the top: 0 gives (cx, cy - r) and 0.25 gives
    // (cx + r, cy). The cosine is subtracted because y grows downwards.
    auto onRim = [&](double turn) {
        const double a = turn * 2 * std::numbers::pi;
        return at(target, cx + r * static_cast<float>(std::sin(a)), cy - r * static_cast<float>(std::cos(a)));
    };
    // With the value at 0.35, turns 0.1 and 0.3 lie on the arc, 0.45 and 0.9 beyond it. All four
    // keep clear of the arc's end, where smoothing could tip the result. The point at 0.9 also
    // catches an arc drawn the wrong way round, which would cover 0.65 to 1.
    EXPECT_TRUE(isAccent(onRim(0.1)));
    EXPECT_TRUE(isAccent(onRim(0.3)));
    EXPECT_FALSE(isAccent(onRim(0.45)));
    EXPECT_FALSE(isAccent(onRim(0.9)));
    // The hue dial is red at its top and cyan-ish half way round.
    {
        const GLVec2 hp = hue->getPosition();
        const GLVec2 hs = hue->getSize();
        const float hr = hs.x / 2 * 0.77f;
        const Colour top = at(target, hp.x + hs.x / 2, hp.y + hs.y / 2 - hr);
        EXPECT_GT(top.r, 200);
        EXPECT_LT(top.b, 120);
        const Colour bottom = at(target, hp.x + hs.x / 2, hp.y + hs.y / 2 + hr);
        EXPECT_LT(bottom.r, 120);
        EXPECT_GT(bottom.b, 150);
    }
    // Nothing of the dial shows outside its circle.
    const Colour corner = at(target, p.x + 1, p.y + 1);
    // 22 and 62 are 0x16 and 0x3e, the red and blue of the clear colour. The comparison is exact,
    // so even a faint blend from the dial one pixel inside its bounding box fails.
    EXPECT_EQ(corner.r, 22);
    EXPECT_EQ(corner.b, 62);
}

// Appended to the controls picture test: an open combo box over the canvas.
TEST_P(ControlsPicture, DrawsAnOpenComboBoxAboveTheOtherControls)
{
    const int scale = GetParam();
    ResourceManagerImpl::instance()->releaseAll();
    resources::setPictureNameSuffix(scale == 2 ? "@2x" : "");

    auto* box = new GLComboBoxWithCheckButton("Shape", 3, 0, 0, 0, 0);
    box->addTexture(picture("brightness"), false);
    box->addTexture(picture("brightness_highlighted"), false);
    box->addTexture(picture("combo_box_empty_button"), true);
    box->addTexture(picture("combo_box_empty_button_highlighted"), false);
    // The arguments are texture indices in the order of the addTexture calls: icons 0 and 1 get
    // backgrounds 2 and 3. Reordering those calls would pair the wrong pictures. The items below
    // use the same layout.
    box->setTextureBackground(0, 2);
    box->setTextureBackground(1, 3);
    const char* icons[] = {"contrast", "saturation", "shadows"};
    for (const char* icon : icons) {
        auto* item = new GLCheckButton(icon, 3, 0, 0, 0, 0);
        item->addTexture(picture(icon), false);
        item->addTexture(picture(std::string(icon) + "_highlighted"), false);
        item->addTexture(picture("combo_box_empty_button"), true);
        item->addTexture(picture("combo_box_empty_button_highlighted"), false);
        item->setTextureBackground(0, 2);
        item->setTextureBackground(1, 3);
        item->setStateCount(2);
        box->addItem(item);
    }
    // A tenth of the box's width, rounded to whole pixels: a 64 pixel box gives 6. The width is in
    // pixels already, so no scale factor is needed.
    box->setItemGap(std::round(0.1f * box->getSize().x));
    box->setMax(3);
    box->setPosition(true, 20 * scale, 180 * scale);
    m_root->addElement(box);
    // The slider joins the root after the box, so the check that the list lies on top does not
    // lean on the box having been added last.
    GLSliderButton* below = makeSlider("Saturation", "saturation");
    below->setPosition(true, 24 * scale, 60 * scale);
    below->setValue(0.6);
    m_root->addElement(below);
    // Item indices start at 0, so state 1 chooses the "saturation" item, the one sampled below.
    box->setState(1);
    box->openList();
    // Lets the list finish opening before it is drawn and measured.
    run(0.3);

    const int width = 100 * scale;
    const int height = 240 * scale;
    gltest::OffscreenTarget target(width, height);
    drawInto(target, 0x161f3eff);
    target.savePng(gltest::pictureDir() / ("toolkit-combo@" + std::to_string(scale) + "x.png"));

    // The open list is drawn over the slider beneath it: the chosen item's
    // accent icon shows where the two overlap.
    const GLSimpleElement* chosen = box->getItem(1);
    // A list item is located by its screen position, since the sample needs coordinates in the
    // whole target.
    const GLVec2 p = chosen->getScreenPosition();
    const GLVec2 s = chosen->getSize();
    EXPECT_TRUE(isAccent(at(target, p.x + s.x / 2, p.y + s.y * 0.62f)));
}

// The controls the builders make from a list's colour and shape parameters:
// a cross-process colour dial, shape sliders from circle to rectangle and a
// colour combo box with its swatches open.
TEST_P(ControlsPicture, DrawsTheColourAndShapeControls)
{
    const int scale = GetParam();
    ResourceManagerImpl::instance()->releaseAll();
    resources::setPictureNameSuffix(scale == 2 ? "@2x" : "");

    // Like the helper in the first test, with rows added: at scale 1 a 60 pixel tall control in
    // row 2 gets y = 192 + 18 = 210. Returning the element lets a call be stored directly.
    auto place = [&](GLSimpleElement* e, int cell, int row) {
        const GLVec2 size = e->getSize();
        e->setPosition(true, cell * kCell * scale + (kCell * scale - size.x) / 2,
            row * kHeight * scale + (kHeight * scale - size.y) / 2);
        m_root->addElement(e);
        return e;
    };
    // As the builders make them for a caption whose icon is a dial.
    auto* cross = new GLColorSliderButtonWithTexMask("Tint", 3, 0, 0, 0, 0);
    cross->addTexture(picture("empty_color_slider"), true);
    cross->addTexture(picture("empty_color_slider_highlighted"), false);
    cross->setArrowTextures(picture("color_slider_arrow"), picture("color_slider_arrow_highlighted"), 0);
    int maskSize[2] = {0, 0};
    // getTexture fills in maskSize through the two pointers. The array itself is handed on by
    // address, so setTexMask sees the filled values whichever argument is evaluated first.
    cross->setTexMask(ResourceManagerImpl::instance()->getTexture(picture("crossprocess_color_mask"), &maskSize[0], &maskSize[1], true), maskSize);
    cross->setMaskAxis(false, 0.5f);
    cross->setValue(0.3);
    place(cross, 0, 2);
    // Ordered from circle to rectangle; the corner checks rely on index 0 being 0 and index 4
    // being 1.
    const float shapes[] = {0.0f, 0.35f, 0.5f, 0.75f, 1.0f};
    std::vector<GLSimpleElement*> shapeSliders;
    for (int i = 0; i < 5; ++i) {
        auto* shape = new GLShapeSliderButton("Shape", 3, 0, 0, 0, 0);
        shape->addTexture(picture("empty_btn"), true);
        shape->addTexture(picture("empty_btn_highlighted"), false);
        shape->setValue(shapes[i]);
        shapeSliders.push_back(place(shape, i + 1, 2));
    }
    const std::vector<std::string> colours = {"255;90;60;255", "255;200;40;255", "80;200;120;255", "60;140;255;255", "200;90;255;255"};
    GLColorComboBox* box = m_delegate->createColorComboBox("Colour", colours, nullptr);
    // Has to agree with the number of entries in the colour list.
    box->setStateCount(5);
    // The same channels as the third entry, "80;200;120;255", so the box has a listed colour to
    // choose.
    const float green[4] = {80, 200, 120, 255};
    box->setCurrentColor(green);
    place(box, 6, 2);
    box->openList();
    run(0.3);

    // The controls stand in cells 0 to 6 of the bottom row; the rows above leave space for the
    // open swatches.
    const int width = 8 * kCell * scale;
    const int height = 3 * kHeight * scale;
    gltest::OffscreenTarget target(width, height);
    drawInto(target, 0x161f3eff);
    target.savePng(gltest::pictureDir() / ("toolkit-colour-shape@" + std::to_string(scale) + "x.png"));

    // The cross-process dial's rim takes its colours from the colour field:
    // strongly coloured, not the grey of a plain dial.
    {
        const GLVec2 p = cross->getPosition();
        const GLVec2 s = cross->getSize();
        const Colour rim = at(target, p.x + s.x / 2, p.y + s.y / 2 - s.x / 2 * 0.77f);
        // The spread between the strongest and weakest channel measures colourfulness: a grey
        // gives 0, while (200, 60, 90) gives 140 and passes.
        EXPECT_GT(std::max({rim.r, rim.g, rim.b}) - std::min({rim.r, rim.g, rim.b}), 120);
    }
    // The shape previews are lighter than the button around them; the
    // rectangle reaches into the corners of its area, the circle does not.
    auto lighter = [&](GLSimpleElement* slider, float fx, float fy) {
        // Compares red only, against the button's own face near its lower edge, so the test does
        // not depend on a fixed button colour. With 40 there, the sampled point needs at least 53.
        const GLVec2 p = slider->getPosition();
        const GLVec2 s = slider->getSize();
        const Colour button = at(target, p.x + s.x / 2, p.y + s.y * 0.88f);
        return at(target, p.x + s.x * fx, p.y + s.y * fy).r > button.r + 12;
    };
    for (GLSimpleElement* slider : shapeSliders)
        EXPECT_TRUE(lighter(slider, 0.5f, 0.5f));
    // This point is up and to the left of the centre, where a rectangle reaches and a circle of
    // the same area does not; it tells the two end shapes apart.
    EXPECT_FALSE(lighter(shapeSliders[0], 0.24f, 0.31f));
    EXPECT_TRUE(lighter(shapeSliders[4], 0.24f, 0.31f));
    // The box shows the chosen colour in its middle.
    {
        const GLVec2 p = box->getPosition();
        const GLVec2 s = box->getSize();
        const Colour middle = at(target, p.x + s.x / 2, p.y + s.y / 2);
        // The tolerance accepts 74 to 86 for red, leaving room for blending and rounding.
        EXPECT_NEAR(middle.r, 80, 6);
        EXPECT_NEAR(middle.g, 200, 6);
        EXPECT_NEAR(middle.b, 120, 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ControlsPicture, ::testing::Values(1, 2));
