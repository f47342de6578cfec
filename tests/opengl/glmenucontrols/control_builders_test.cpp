#include "opengl/glmenucontrols/gl_color_combo_box.h"
#include "opengl/glmenucontrols/gl_color_slider_button.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"
#include "opengl/photoeditor/tools/borders/borders_list.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "resources/bundle.h"
#include "resources/resource_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <typeinfo>

using namespace toolkittest;

using ControlBuilders = ToolkitTest;

namespace {

ToolParameterList::Entry parameter(const std::string& key, const std::string& caption, int type)
{
    ToolParameterDescription p;
    p.caption = caption;
    p.type = type;
    return {key, p};
}

struct Tool : PhotoEditorToolGLMenuInterface {
    std::vector<ToolItemDescription> items;
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return &items; }
};

}  // namespace

// Each parameter type of the list files gets its own kind of control, named
// after its caption and carrying its key; types without a control give none.
TEST_F(ControlBuilders, EachParameterTypeGetsItsControl)
{
    struct Row {
        int type;
        const std::type_info& kind;
        int textures;
        int touchMode;
    };
    const Row rows[] = {
        {KSlider, typeid(GLSliderButton), 4, GLSimpleElement::KTouchModeSticky},
        {KAngleSlider, typeid(GLArrowsSliderButton), 8, GLSimpleElement::KTouchModeRotation},
        {KCheckbox, typeid(GLCheckButtonWithValue), 6, GLSimpleElement::KTouchModeSticky},
        {KColor, typeid(GLColorSliderButton), 4, GLSimpleElement::KTouchModeSticky},
        {KSliderRGB, typeid(GLSimpleColorSliderButton), 6, GLSimpleElement::KTouchModeSticky},
        {KShapeSlider, typeid(GLShapeSliderButton), 2, GLSimpleElement::KTouchModeSticky},
        {KCrossProcessColor, typeid(GLColorSliderButtonWithTexMask), 4, GLSimpleElement::KTouchModeSticky},
        {KUnknownParameter, typeid(GLCheckButtonWithValue), 2, GLSimpleElement::KTouchModeSticky},
    };
    for (const Row& row : rows) {
        std::unique_ptr<GLSimpleElement> control(m_delegate->createParameterControl(parameter("key", "Brightness", row.type), nullptr));
        ASSERT_TRUE(control) << row.type;
        EXPECT_EQ(typeid(*control), row.kind) << row.type;
        auto* slider = dynamic_cast<GLSliderButton*>(control.get());
        ASSERT_TRUE(slider);
        EXPECT_EQ(slider->getName(), "Brightness");
        EXPECT_EQ(slider->getText(), "key");
        EXPECT_EQ(slider->getTextureCount(), row.textures) << row.type;
        EXPECT_EQ(slider->getTouchMode(), row.touchMode) << row.type;
        EXPECT_GT(slider->getSize().x, 0) << row.type << " takes its picture's size";
        if (dynamic_cast<GLSimpleColorSliderButton*>(slider)) {
            // A hue or a channel has no number to show: the caption is the name.
            slider->setValue(0.5);
            EXPECT_EQ(slider->getCaption().format(), "%s") << row.type;
            EXPECT_EQ(*slider->getCaption().argument(0), "Brightness") << row.type;
        }
    }
    for (int type : {7, 8, 9, 18}) {
        EXPECT_EQ(m_delegate->createParameterControl(parameter("key", "Brightness", type), nullptr), nullptr) << type;
    }
    auto hidden = parameter("key", "Brightness", KSlider);
    hidden.second.visible = false;
    EXPECT_EQ(m_delegate->createParameterControl(hidden, nullptr), nullptr);
}

// Over the lists the bundle ships: every hue and RGB colour dial is as large
// as a plain slider's dial, though its size comes from its own picture, and
// the frames' photo moving switch names itself with no number, on or off.
TEST_F(ControlBuilders, BundledColourDialsAreFullSizeAndTheMovingSwitchShowsNoNumber)
{
    std::unique_ptr<GLSimpleElement> plain(m_delegate->createParameterControl(parameter("k", "Brightness", KSlider), nullptr));
    ASSERT_TRUE(plain);
    const GLVec2 dial = plain->getSize();
    ASSERT_GT(dial.x, 0);

    const auto bytes = [](std::string_view name) {
        std::vector<std::uint8_t> text = readBundleFile(name);
        return std::string(text.begin(), text.end() - (text.empty() ? 0 : 1));
    };
    std::vector<ToolDescriptionList> lists;
    for (const char* name : {"FiltersList.txt", "TexturesList.txt", "BrushesList.txt", "AdjustList.txt"}) {
        const std::string text = bytes(name);
        ASSERT_FALSE(text.empty()) << name;
        lists.emplace_back(text.data(), static_cast<int>(text.size()));
    }
    const std::string frames = bytes("BordersList.txt");
    BordersList borders(frames.data(), static_cast<int>(frames.size()), nullptr);
    lists.push_back(std::move(borders.descriptions));

    int movingSwitches = 0;
    for (const ToolDescriptionList& list : lists)
        for (const ToolItemDescription& item : list.items)
            for (const auto& entry : item.parameters) {
                std::unique_ptr<GLSimpleElement> control(m_delegate->createParameterControl(entry, nullptr));
                auto* slider = dynamic_cast<GLSliderButton*>(control.get());
                if (!slider)
                    continue;
                if (entry.second.type == KColor || entry.second.type == KSliderRGB) {
                    EXPECT_GE(slider->getSize().x, dial.x) << item.name << " " << entry.second.caption;
                    EXPECT_GE(slider->getSize().y, dial.y) << item.name << " " << entry.second.caption;
                }
                if (entry.first != "content_correction")
                    continue;
                ++movingSwitches;
                for (const double value : {0.0, 1.0}) {
                    slider->setValue(value);
                    EXPECT_EQ(slider->getCaption().format(), "%s") << item.name << " at " << value;
                }
            }
    EXPECT_GT(movingSwitches, 0);
}

// The icon comes from the bundle's "ParameterIcons.txt"; the list's value,
// range, unit and labelled values reach the slider.
TEST_F(ControlBuilders, ASliderTakesItsIconAndValuesFromTheDescriptions)
{
    auto entry = parameter("saturation_key", "Saturation", KSlider);
    entry.second.value[0] = 0.25f;
    entry.second.min = -100;
    entry.second.max = 100;
    entry.second.measure = "°";
    entry.second.needsTouches = true;
    entry.second.uniqueValues = {{0.5f, "Neutral"}};
    std::unique_ptr<GLSliderButton> slider(
        dynamic_cast<GLSliderButton*>(m_delegate->createParameterControl(entry, nullptr)));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->getTextureResourceIndex(0), picture("saturation"));
    EXPECT_EQ(slider->getTextureResourceIndex(1), picture("saturation_highlighted"));
    EXPECT_EQ(slider->getTextureResourceIndex(2), picture("empty_btn"));
    EXPECT_EQ(slider->getTouchMode(), GLSimpleElement::KTouchModeGesture) << "a slider that needs canvas touches";
    EXPECT_EQ(slider->getValue(), 0.25);
    EXPECT_EQ(slider->getCaption().format(), "%s: -50°");
    slider->setValue(0.5);
    EXPECT_EQ(slider->getCaption().format(), "%s: %s");
    EXPECT_EQ(*slider->getCaption().argument(1), "Neutral");
}

// "image.png,image2.png<Label>": one item per image, labelled when the
// label is given, laid out in columns by how many there are.
TEST_F(ControlBuilders, AComboBoxHasOneItemPerImageOfItsSpec)
{
    std::unique_ptr<GLComboBox> box(
        m_delegate->createComboBox("Mode", "brightness.png,contrast.png<Hard>,saturation.png<Soft>", nullptr, 1));
    ASSERT_TRUE(dynamic_cast<GLComboBoxWithCheckButton*>(box.get()));
    ASSERT_EQ(box->getItemCount(), 3);
    EXPECT_EQ(box->getItem(0)->getName(), "");
    EXPECT_EQ(box->getItem(1)->getName(), "Hard");
    auto* second = dynamic_cast<GLDrawableElement*>(box->getItem(1));
    EXPECT_EQ(second->getTextureResourceIndex(0), picture("contrast"));
    EXPECT_EQ(second->getTextureResourceIndex(1), picture("contrast_highlighted"));
    EXPECT_EQ(box->getMax(), 3);
    EXPECT_EQ(box->getItemsPerColumn(), 4);
    EXPECT_EQ(box->getItemGap(), std::round(0.1f * box->getSize().x));
    EXPECT_GT(box->getSize().x, 0);
    // The box shows the chosen item's picture over its round background.
    EXPECT_EQ(box->getTextureCount(), 8);
    EXPECT_EQ(box->getTextureEntry(3)->backgroundIndex, 7);

    // A picture that has no highlighted state shows itself when chosen or
    // touched, in the list and in the box, rather than nothing.
    std::unique_ptr<GLComboBox> frames(
        m_delegate->createComboBox("Style", "frame_plain.png<Plain>,frame_rounded.png<Rounded>", nullptr, 1));
    ASSERT_EQ(ResourceManagerImpl::instance()->indexOf("frame_plain_highlighted.png"), -1);
    auto* plain = dynamic_cast<GLDrawableElement*>(frames->getItem(0));
    for (int state = 0; state < 4; ++state)
        EXPECT_EQ(plain->getTextureResourceIndex(state), picture("frame_plain")) << state;
    EXPECT_EQ(frames->getTextureResourceIndex(1), picture("frame_plain"));
    EXPECT_EQ(frames->getTextureResourceIndex(3), picture("frame_rounded"));
}

TEST_F(ControlBuilders, AColourComboBoxChoosesTheItemOfAGivenColour)
{
    const std::vector<std::string> colours = {"255;0;0;255", "0;128;255;255", "12;34"};
    std::unique_ptr<GLColorComboBox> box(m_delegate->createColorComboBox("Tint", colours, nullptr));
    ASSERT_EQ(box->getItemCount(), 3);
    EXPECT_EQ(box->getColor(1), (GLRgba{0, 128, 255, 255}));
    EXPECT_EQ(box->getColor(2), (GLRgba{12, 34, 255, 255})) << "missing numbers keep the previous colour's";
    EXPECT_EQ(box->getColor(3), (GLRgba{-1, -1, -1, -1}));
    box->setStateCount(3);
    const float blue[4] = {0, 128, 255, 255};
    box->setCurrentColor(blue);
    EXPECT_EQ(box->getState(), 1);
    EXPECT_EQ(box->getValue(), 1.0);
    EXPECT_EQ(box->getItem(1)->getName(), "ColorItem");
    EXPECT_EQ(dynamic_cast<GLCheckButton*>(box->getItem(1))->getState(), 1) << "the chosen swatch is on";
    const float other[4] = {1, 2, 3, 4};
    box->setCurrentColor(other);
    EXPECT_EQ(box->getCurrentColor(), (GLRgba{1, 2, 3, 4}));
    EXPECT_EQ(box->getState(), 1) << "a colour no item has changes only what is drawn";
    box->setValue(7);
    EXPECT_EQ(box->getCurrentColor(), (GLRgba{255, 255, 255, 255}));
}

// The controls of a tool's item as a user meets them: a tapped slider takes
// the drags on the canvas; a tap opens the list of a combo box, a tap on an
// item chooses it and closes the list. A selected slider is marked as its
// item's last selected control.
// Controls built for a tabbed sub-menu go into a new tab of their own,
// "GeneralTab" with the adjustments icons; a parameter tab is laid out on its
// arc by how many controls it holds, the compact screen apart. Any other
// menu takes the controls itself.
TEST_F(ControlBuilders, ControlsForATabbedSubMenuGoIntoAGeneralTabLaidOutByTheirCount)
{
    EXPECT_EQ(picture("tab_icon_adjustments"), 3768);
    EXPECT_EQ(picture("tab_icon_adjustments_highlighted"), 3769);
    // Each ring hangs on a button of its own, which owns it.
    const auto newRing = [this] {
        GLCheckButton* owner = makeButton("Owner", "brightness");
        m_root->addElement(owner);
        auto* ring = new GLTabbedRadialSubMenu(owner, m_delegate, GLRadialAngle(0, 360), 90, 1.79f);
        owner->setSubMenu(ring);
        return ring;
    };
    const auto item = [](int n) {
        ToolItemDescription it;
        it.name = "Item";
        for (int i = 0; i < n; ++i)
            it.parameters.get("p" + std::to_string(i)) = parameter("p", "Brightness " + std::to_string(i), KSlider).second;
        // A hidden parameter gets no control.
        auto hidden = parameter("h", "Hidden", KSlider).second;
        hidden.visible = false;
        it.parameters.get("hidden") = hidden;
        return it;
    };
    constexpr float kUntouched = -7.0f;
    struct Row {
        int n;
        bool compact;
        float start;
        float sweep;
        float step;  ///< kUntouched: the tab's own step stays
    };
    const Row rows[] = {
        {0, false, 45, 0, kUntouched},   {1, true, 45, 0, kUntouched},   {2, false, 24, 50, 0},
        {2, true, 21, 54, 54},           {3, false, 5, 79, 0},           {3, true, 10.5f, 70, 35},
        {4, false, 359, 95, kUntouched}, {5, true, 3, 87, 29},           {6, false, 359, 95, 25.5f},
        {7, true, 3, 87, 29},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.n) + (row.compact ? " compact" : " regular"));
        m_ui.answers[PhotoEditorActionId::KIsTablet] = row.compact ? 0.0 : 1.0;
        m_ui.answers[PhotoEditorActionId::KIsPhone] = row.compact ? 1.0 : 0.0;
        ASSERT_EQ(m_delegate->isCompactScreen(), row.compact);
        GLTabbedRadialSubMenu* ring = newRing();
        ring->createTab()->setAngleStep(kUntouched);  // a tab that was there before
        m_delegate->addParameterControls(ring, item(row.n), nullptr);
        ASSERT_EQ(ring->getTabCount(), 2);
        auto* tab = dynamic_cast<GLMenuTabImpl*>(ring->getTab(1));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->getElementCount(), row.n);
        EXPECT_EQ(tab->tabElement().getName(), "GeneralTab");
        EXPECT_EQ(tab->normalIcon().resourceIndex, 3768);
        EXPECT_EQ(tab->activeIcon().resourceIndex, 3769);
        EXPECT_FLOAT_EQ(tab->getArcStart().angle, row.start);
        EXPECT_FLOAT_EQ(tab->getArcStart().period, 360);
        EXPECT_FLOAT_EQ(tab->getSweep(), row.sweep);
        // A fresh tab starts with no step: set one to see whether the table leaves it.
        if (row.step == kUntouched) {
            tab->setAngleStep(kUntouched);
            GLTabbedRadialSubMenu* again = newRing();
            m_delegate->addParameterControls(again, item(row.n), nullptr);
            EXPECT_FLOAT_EQ(again->getTab(0)->getAngleStep(), 0) << "the table does not set a step";
        } else {
            EXPECT_FLOAT_EQ(tab->getAngleStep(), row.step);
        }
    }

    // The items' first parameters, one control each, in a tab the caller lays out.
    std::vector<ToolItemDescription> items{item(1), item(2), item(0)};
    GLTabbedRadialSubMenu* ring = newRing();
    m_delegate->addItemButtons(ring, items, nullptr, true);
    ASSERT_EQ(ring->getTabCount(), 1);
    auto* tab = dynamic_cast<GLMenuTabImpl*>(ring->getTab(0));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->tabElement().getName(), "GeneralTab");
    EXPECT_EQ(tab->normalIcon().resourceIndex, 3768);
    ASSERT_EQ(tab->getElementCount(), 2) << "an item without parameters gets no control";
    EXPECT_EQ(tab->getElement(0)->getName(), "Brightness 0");
    EXPECT_TRUE(tab->getElement(0)->isTooltipEnabled());
    EXPECT_EQ(ring->getElementCount(), 0);

    // A plain menu takes the controls itself.
    const int owners = m_root->getElementCount();
    m_delegate->addParameterControls(m_root, item(2), nullptr);
    EXPECT_EQ(m_root->getElementCount(), owners + 2) << "two controls";
    m_delegate->addItemButtons(m_root, items, nullptr, false);
    EXPECT_EQ(m_root->getElementCount(), owners + 5) << "and three item buttons";
}

TEST_F(ControlBuilders, BuiltControlsWorkWithRealTouches)
{
    Tool tool;
    ToolItemDescription item;
    item.name = "Glow";
    auto mode = parameter("mode", "Mode", KCombobox);
    item.parameters.get("mode") = mode.second;
    auto strength = parameter("strength", "Brightness", KSlider);
    item.parameters.get("strength") = strength.second;
    tool.items.push_back(item);
    m_delegate->setToolInterface(&tool);
    m_delegate->setSelectedItemIndex(0);
    m_delegate->addParameterControls(m_root, tool.items[0], nullptr);
    ASSERT_EQ(m_root->getElementCount(), 2);
    auto* box = dynamic_cast<GLComboBox*>(m_root->getElement(0));
    auto* slider = dynamic_cast<GLSliderButton*>(m_root->getElement(1));
    ASSERT_TRUE(box && slider);
    EXPECT_TRUE(box->isTooltipEnabled());
    box->setPosition(true, 200, 600);
    slider->setPosition(true, 400, 600);

    const GLVec2 s = slider->getSize();
    tap(static_cast<int>(400 + s.x / 2), static_cast<int>(600 + s.y / 2));
    EXPECT_EQ(m_delegate->getSelectedElement(), slider);
    slider->setSelected(true);  // as a ring of check buttons selects its control
    EXPECT_EQ(tool.items[0].lastSelectedControl, "strength");
    down(800, 300);
    moveTo(928, 300);
    up();
    EXPECT_NEAR(slider->getValue(), 0.2, 1e-6) << "a tenth of the screen's width drags the value by 0.2";

    const GLVec2 b = box->getSize();
    tap(static_cast<int>(200 + b.x / 2), static_cast<int>(600 + b.y / 2));
    ASSERT_TRUE(box->isOpen());
    run(0.3);
    GLSimpleElement* choice = box->getItem(0);
    const GLVec2 p = choice->getScreenPosition();
    const GLVec2 c = choice->getScaledSize();
    tap(static_cast<int>(p.x + c.x / 2), static_cast<int>(p.y + c.y / 2));
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(box->getValue(), 0.0);
    EXPECT_EQ(box->getState(), 0);
    m_delegate->setToolInterface(nullptr);
}
