/*
 * Checks the filters menu from its strip of item buttons to the sliders of the chosen item. The
 * fixture gives a factory-made menu a fake tool with three items: one without parameters, one with
 * two and one with one. Clicks build the parameter tab, sliders write into the fake's list, and
 * the fake logs each request to preview, apply or compare. The tests read both the logs and the
 * list, so they see a change arrive as a call and as a stored value.
 */
#include "menus/filters_photo_editor_gl_menu.h"

#include "menus/gl_menu_factory.h"
#include "menus/tool_description_list.h"
#include "menus/tool_menu_fixture.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "resources/resource_manager.h"
#include "resources/texture_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace toolkittest;
using A = PhotoEditorActionId;

namespace {

// Items 1 and 2 share the key "1" under different names, "Strength" and "Amount", so a value
// written to the wrong item would show. Item 0 has no parameters, which is the case that hides the
// preferences button.
constexpr const char* kList = R"(filters number: 3

filters name: Original
filters icon: none.png

filters name: Warm
filters icon: none.png
parametr: 1
name: Strength
type: slider
min: 0
max: 1
default: 0.5
parametr: 2
name: Grain
type: slider
min: 0
max: 1
default: 0.2

filters name: Cool
filters icon: none.png
parametr: 1
name: Amount
type: slider
min: 0
max: 1
default: 0.3
)";

/// The tool's side of the menu: a list, and a log of what the menu asks.
class FakeFiltersTool final : public PhotoEditorToolGLMenuInterface {
public:
    FakeFiltersTool() : list(kList, static_cast<int>(std::char_traits<char>::length(kList))) {}
    // The menu and the tests work on the same items, in both directions: sliders write here, and a
    // test may write here and ask the menu to refresh.
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return &list.items; }
    void selectItem(int index) override { selected.push_back(index); }
    void applyItem() override { ++applied; }
    // Logs the flag as it comes: holding the current item sends false on the press and true on the
    // lift.
    void selectCategory(bool next) override { previews.push_back(next); }
    void onCanvasDoubleTap() override { ++doubleTaps; }

    ToolDescriptionList list;
    std::vector<int> selected;
    std::vector<bool> previews;
    int applied = 0;
    int doubleTaps = 0;
};

} // namespace

class FiltersMenu : public ToolMenuTest {
protected:
    void SetUp() override
    {
        // The base set-up may skip the test, for which the next check returns early.
        ToolkitTest::SetUp();
        if (IsSkipped())
            return;
        m_tool = std::make_unique<FakeFiltersTool>();
        m_menu = useFactoryMenu<FiltersPhotoEditorGLMenu>(PhotoEditorMenuType::KFilters, m_tool.get());
        ASSERT_NE(m_menu, nullptr) << "the factory makes the Filters menu for type 6";
    }

    [[nodiscard]] GLMenuTab* parameterTab() const
    {
        // The parameters sit in the tab with index 1; a test below expects two tabs in all once an
        // item is chosen. Null when there is no fan yet.
        GLTabbedRadialSubMenu* fan = m_menu->preferencesMenu();
        return fan ? fan->getTab(1) : nullptr;
    }
    [[nodiscard]] GLSliderButton* slider(int i) const
    {
        GLMenuTab* tab = parameterTab();
        // Null for a missing tab as well as for an element that is no slider.
        return tab ? dynamic_cast<GLSliderButton*>(tab->getElement(i)) : nullptr;
    }
    [[nodiscard]] GLSimpleElement* itemButton(int i) const { return m_menu->categoryMenu()->findElement(m_tool->list.items[i].name); }

    std::unique_ptr<FakeFiltersTool> m_tool;
    FiltersPhotoEditorGLMenu* m_menu = nullptr;
};

TEST_F(FiltersMenu, TheStripHoldsOneButtonAndCaptionPerItemAndThePreferencesWaitForAnItem)
{
    GLCategoryMenu* strip = m_menu->categoryMenu();
    ASSERT_NE(strip, nullptr);
    int buttons = 0;
    int captions = 0;
    for (int i = 0; i < strip->getElementCount(); ++i) {
        const std::string name = strip->getElement(i)->getName();
        // Captions share the element name "cap", so the name tells them from buttons. Each
        // comparison adds 0 or 1, which makes three of each for three items.
        captions += name == "cap";
        buttons += name != "cap";
    }
    EXPECT_EQ(buttons, 3);
    EXPECT_EQ(captions, 3);
    EXPECT_TRUE(strip->isOpened());
    EXPECT_EQ(m_menu->preferencesButton()->getVisibility(), 0);
    EXPECT_EQ(m_menu->getCurrentItemIndex(), -1);
}

TEST_F(FiltersMenu, ItemPicturesAreMadeWithAPixelForEveryPixelTheButtonsShowAtAnyScale)
{
    // The button shows its picture across this share of its width.
    const auto shown = [&] { return itemButton(0)->getSize().x * 0.875f; };
    EXPECT_EQ(m_menu->itemPictureSide(), 128) << "1x buttons show their pictures shrunk";
    EXPECT_GE(static_cast<float>(m_menu->itemPictureSide()), shown());
    // Kept as a number because shown() reads whatever menu is current, and that menu is replaced
    // below.
    const float shownAtOne = shown();

    // The loaded pictures go before the suffix changes, and the menu is made anew after it, so
    // that the new buttons take their size from the @2x pictures.
    ResourceManagerImpl::instance()->releaseAll();
    resources::setPictureNameSuffix("@2x");
    m_editor.width *= 2;
    m_editor.height *= 2;
    m_menu = useFactoryMenu<FiltersPhotoEditorGLMenu>(PhotoEditorMenuType::KFilters, m_tool.get());
    ASSERT_NE(m_menu, nullptr);
    // The factor 1.9 instead of 2 leaves room for rounding in the button size.
    EXPECT_GT(shown(), shownAtOne * 1.9f) << "the 2x buttons are twice as many pixels";
    const int side = m_menu->itemPictureSide();
    EXPECT_GE(static_cast<float>(side), shown()) << "a 2x picture is not stretched up";
    // A power of two has a single bit set: 256 & 255 is 0, while 192 & 191 is 128.
    EXPECT_EQ(side & (side - 1), 0) << side << ": the buttons draw power-of-two textures";
    releaseScaledPictures();
}

TEST_F(FiltersMenu, ClickingAnItemShowsItsParametersAndPreviewsIt)
{
    itemButton(1)->notify(GLElementEvent::KClick, 0, 0);
    run(0.4);
    EXPECT_EQ(m_tool->selected, std::vector<int>{1});
    EXPECT_EQ(m_menu->getCurrentItemIndex(), 1);
    ASSERT_NE(parameterTab(), nullptr);
    ASSERT_EQ(parameterTab()->getElementCount(), 2);
    EXPECT_EQ(slider(0)->getText(), "1") << "controls carry their parameter's key";
    EXPECT_EQ(m_menu->preferencesButton()->getVisibility(), 255);

    // The same item again rebuilds nothing.
    GLSimpleElement* first = slider(0);
    // Comparing the pointers shows that the slider object itself was kept, not replaced by an
    // equal one.
    itemButton(1)->notify(GLElementEvent::KClick, 0, 0);
    EXPECT_EQ(slider(0), first);

    itemButton(2)->notify(GLElementEvent::KClick, 0, 0);
    // Still two tabs after a second item: its parameter tab took the place of the first one and
    // was not added beside it.
    ASSERT_EQ(m_menu->preferencesMenu()->getTabCount(), 2) << "one parameter tab at a time";
    EXPECT_EQ(parameterTab()->getElementCount(), 1);

    itemButton(0)->notify(GLElementEvent::KClick, 0, 0);
    // Visibility is read after some running time, so the check sees the settled value and not one
    // on the way to it.
    run(0.7);
    EXPECT_EQ(m_menu->getCurrentItemIndex(), 0);
    EXPECT_EQ(m_menu->preferencesButton()->getVisibility(), 0) << "an item without parameters hides the button";
}

TEST_F(FiltersMenu, SliderChangesGoIntoTheListPreviewAndApplyOnRelease)
{
    itemButton(1)->notify(GLElementEvent::KClick, 0, 0);
    // Drops the entry of the click, so that the log below holds only what the slider caused.
    m_tool->selected.clear();
    slider(0)->setValue(0.8);
    EXPECT_FLOAT_EQ(m_tool->list.items[1].parameters.find("1")->value[0], 0.8f);
    EXPECT_EQ(m_tool->selected, std::vector<int>{1}) << "a value change previews again";
    EXPECT_TRUE(slider(0)->isChangedIndicatorShown());
    EXPECT_FALSE(m_menu->isAtDefaultValues());

    slider(0)->notify(GLElementEvent::KGestureEnded, 0, 0);
    EXPECT_EQ(m_tool->applied, 1);

    // A double click goes back to the default and applies.
    slider(0)->notify(GLElementEvent::KDoubleClick, 0, 0);
    EXPECT_FLOAT_EQ(m_tool->list.items[1].parameters.find("1")->value[0], 0.5f);
    EXPECT_FALSE(slider(0)->isChangedIndicatorShown());
    EXPECT_EQ(m_tool->applied, 2);
    // True again because "Grain" was never moved from its 0.2 and "Strength" is back at 0.5.
    EXPECT_TRUE(m_menu->isAtDefaultValues());

    // Values written by the tool come back into the controls.
    m_tool->list.items[1].parameters.get("2").value[0] = 0.9f;
    // The write above went past the slider, which learns of it only through this call.
    m_menu->refreshPanels();
    // The float 0.9f widened to double is not the double 0.9, so the expected value has to be the
    // float literal.
    EXPECT_DOUBLE_EQ(slider(1)->getValue(), 0.9f);
    m_menu->resetToDefaults();
    EXPECT_FLOAT_EQ(m_tool->list.items[1].parameters.find("2")->value[0], 0.2f);
}

TEST_F(FiltersMenu, HoldingTheCurrentItemShowsThePhotoWithoutTheEffectUntilTheFingerLifts)
{
    itemButton(1)->notify(GLElementEvent::KClick, 0, 0);
    // Press and lift come without a click, so item 1 stays the current one.
    itemButton(2)->notify(GLElementEvent::KTouchDown, 0, 0);
    itemButton(2)->notify(GLElementEvent::KTouchUp, 0, 0);
    EXPECT_TRUE(m_tool->previews.empty()) << "another item's button does not";
    itemButton(1)->notify(GLElementEvent::KTouchDown, 0, 0);
    EXPECT_EQ(m_tool->previews, std::vector<bool>{false});
    itemButton(1)->notify(GLElementEvent::KTouchUp, 0, 0);
    EXPECT_EQ(m_tool->previews, (std::vector<bool>{false, true}));
}

TEST_F(FiltersMenu, ApplyFinishedReturnsToTheFirstItemAndDoubleTapsGoToTheTool)
{
    itemButton(2)->notify(GLElementEvent::KClick, 0, 0);
    // Item 2 was current; finishing an apply moves the menu back to index 0.
    m_menu->performAction(static_cast<int>(A::KApplyFinished), 0, 0);
    EXPECT_EQ(m_menu->getCurrentItemIndex(), 0);
    m_menu->onCanvasDoubleTap(10, 10);
    EXPECT_EQ(m_tool->doubleTaps, 1);
    EXPECT_EQ(m_menu->itemIndexByName("Cool"), 2);
    // Names must match in case; -1 means that no item has the name.
    EXPECT_EQ(m_menu->itemIndexByName("cool"), -1);
}
