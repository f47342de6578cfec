/*
 * Checks that the brushes menu chooses the brush again on a slider change and applies it only when
 * the finger lifts. A fake tool supplies two brushes and logs the calls; the test moves a slider
 * of the first brush and compares the logs with counts taken after the opening click.
 */
#include "menus/brushes_photo_editor_gl_menu.h"

#include "menus/gl_menu_factory.h"
#include "menus/tool_description_list.h"
#include "menus/tool_menu_fixture.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace toolkittest;

namespace {

// The parameter keys are the numbers "4" and "5". Both brushes have a "5", so a test must look in
// the right item to see whose value changed.
constexpr const char* kList = R"(filters name: Soft
parametr: 4
name: Strength
type: slider
min: 0
max: 1
default: 0.9
parametr: 5
name: Size
type: slider
min: 0.1
max: 2
default: 0.6

filters name: Eraser
parametr: 5
name: Size
type: slider
min: 0.1
max: 2
default: 0.6
)";

/// The tool's side of the menu: the brushes, and a log of what the menu asks.
class FakeBrushesTool final : public PhotoEditorToolGLMenuInterface {
public:
    FakeBrushesTool() : list(kList, static_cast<int>(std::char_traits<char>::length(kList))) {}
    // Hands out the fake's own items, so changes made through the menu are visible in the list
    // below.
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return &list.items; }
    void selectItem(int index) override { selected.push_back(index); }
    void applyItem() override { ++applied; }

    ToolDescriptionList list;
    std::vector<int> selected;
    int applied = 0;
};

} // namespace

class BrushesMenu : public ToolMenuTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // Returns here too, since a skip in the base set-up does not end this function.
        if (IsSkipped())
            return;
        m_tool = std::make_unique<FakeBrushesTool>();
        m_menu = useFactoryMenu<BrushesPhotoEditorGLMenu>(PhotoEditorMenuType::KBrushes, m_tool.get());
        ASSERT_NE(m_menu, nullptr) << "the factory makes the Brushes menu for type 9";
    }
    [[nodiscard]] GLSliderButton* slider(const std::string& name) const
    {
        // Gives null both for a name that is not found and for a control that is not a slider.
        return dynamic_cast<GLSliderButton*>(m_menu->preferencesMenu()->findElementRecursive(name));
    }

    std::unique_ptr<FakeBrushesTool> m_tool;
    BrushesPhotoEditorGLMenu* m_menu = nullptr;
};

TEST_F(BrushesMenu, EveryChangeChoosesTheBrushAgainAndTheLiftAppliesIt)
{
    m_menu->categoryMenu()->findElement("Soft")->notify(GLElementEvent::KClick, 0, 0);
    ASSERT_FALSE(m_tool->selected.empty());
    EXPECT_EQ(m_tool->selected.back(), 0);
    // The click itself may log calls, so the later checks count from here instead of from zero.
    const std::size_t chosen = m_tool->selected.size();
    const int applied = m_tool->applied;
    GLSliderButton* size = slider("Size");
    ASSERT_NE(size, nullptr);

    // A reference, so each later read sees the current value in the list; the copy taken after the
    // move is what the clicks must leave alone.
    const float& stored = m_tool->list.items[0].parameters.find("5")->value[0];
    size->setValue(0.8);
    const float moved = stored;
    EXPECT_NE(moved, 0.6f) << "the value goes into the brush";
    ASSERT_EQ(m_tool->selected.size(), chosen + 1);
    EXPECT_EQ(m_tool->selected.back(), 0);
    EXPECT_EQ(m_tool->applied, applied);
    size->notify(GLElementEvent::KGestureEnded, 0, 0);
    EXPECT_EQ(m_tool->applied, applied + 1);

    // Clicks and double clicks change nothing.
    size->notify(GLElementEvent::KClick, 0, 0);
    // Unlike in the frames menu, a double click does not bring back the default.
    size->notify(GLElementEvent::KDoubleClick, 0, 0);
    EXPECT_FLOAT_EQ(stored, moved);
    EXPECT_EQ(m_tool->selected.size(), chosen + 1);
    EXPECT_EQ(m_tool->applied, applied + 1);
    EXPECT_FALSE(m_menu->preferencesMenu()->areTabsVisible()) << "no partial-apply tab";

    // With no brush chosen the controls tell the tool nothing.
    m_menu->setCurrentItemIndex(-1);
    // The slider still exists and still gets events, but with index -1 neither the change nor the
    // lift may reach the tool.
    size->setValue(0.4);
    size->notify(GLElementEvent::KGestureEnded, 0, 0);
    EXPECT_EQ(m_tool->selected.size(), chosen + 1);
    EXPECT_EQ(m_tool->applied, applied + 1);
}
