// The Tone & Color menu reads the tool's values into its controls, a combo
// box's choice included, and a change of a mask setting keeps the
// adjustment controls' values as well as the panels'.

#include "menus/adjust_photo_editor_gl_menu.h"

#include "menus/tool_description_list.h"
#include "menus/tool_menu_fixture.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "resources/bundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace toolkittest;

namespace {

/// The tool's side: the real adjustments with one chooser of three kinds
/// after them, the real mask options, and what the menu told the tool.
class FakeAdjustTool final : public ListedFakeTool {
public:
    static constexpr const char* kChooser = "Mode";

    FakeAdjustTool() : ListedFakeTool("AdjustList.txt")
    {
        ToolItemDescription chooser;
        chooser.name = kChooser;
        // p refers into the local chooser, so the item has to be filled in before push_back copies
        // it into the list.
        ToolParameterDescription& p = chooser.parameters.get(kChooser);
        p.caption = kChooser;
        p.type = KCombobox;
        p.min = 0;
        p.max = 2;
        // Added last, the chooser also has the last of the menu's controls, which is how the tests
        // find it.
        list.items.push_back(chooser);
    }
    void onPartialApplyControlPressed(const std::string& name) override { changed.push_back(name); }
    void onPartialApplyControlReleased() override { ++committed; }
    // Looks up the item's first parameter by its own key and returns a reference into the list, so
    // a test can write the tool's value through it. The item must have at least one parameter.
    ToolParameterDescription& first(size_t item)
    {
        return list.items[item].parameters.get(list.items[item].parameters.begin()->first);
    }

    // Names arrive here with each reported change, while committed counts releases, so tests can
    // tell a value in motion from one let go.
    std::vector<std::string> changed;
    int committed = 0;
};

class AdjustMenu : public ToolMenuTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // menu would be built anyway.
        if (IsSkipped())
            return;
        m_editor.ui = &m_host;
        m_tool = std::make_unique<FakeAdjustTool>();
        m_menu = useFactoryMenu<AdjustPhotoEditorGLMenu>(PhotoEditorMenuType::KToneAndColor, m_tool.get());
        ASSERT_NE(m_menu, nullptr) << "the factory makes the Tone & Color menu for type 8";
    }

    LoggingHost m_host;
    std::unique_ptr<FakeAdjustTool> m_tool;
    AdjustPhotoEditorGLMenu* m_menu = nullptr;
};

TEST_F(AdjustMenu, ReadingValuesSetsEachControlAndAComboBoxsChoice)
{
    const std::vector<GLSliderButton*> controls = m_menu->controls();
    ASSERT_EQ(controls.size(), m_tool->list.items.size());
    auto* box = dynamic_cast<GLComboBox*>(controls.back());
    ASSERT_NE(box, nullptr) << "the chooser's control is a combo box";
    // Three states have to be set before the refresh, so that the value 2 is one the box has.
    box->setStateCount(3);
    ASSERT_EQ(box->getState(), 0);

    m_tool->first(controls.size() - 1).value[0] = 2.0f;
    // 0.25 is exact in binary, so it survives the step from float to double and can be compared by
    // EXPECT_DOUBLE_EQ.
    m_tool->first(0).value[0] = 0.25f;
    m_menu->refreshPanels();
    EXPECT_EQ(box->getState(), 2) << "the chooser shows the kind the tool holds";
    EXPECT_TRUE(box->isChangedIndicatorShown());
    EXPECT_DOUBLE_EQ(controls[0]->getValue(), 0.25);
    EXPECT_TRUE(controls[0]->isChangedIndicatorShown());
    EXPECT_FALSE(controls[1]->isChangedIndicatorShown()) << "a control at its default is not marked";
    EXPECT_TRUE(m_tool->selected.empty()) << "reading values tells the tool nothing";
    EXPECT_TRUE(m_tool->changed.empty());
}

TEST_F(AdjustMenu, AMaskSettingChangedStoresTheAdjustmentsWithTheMaskSettings)
{
    GLSliderButton* saturation = m_menu->controls().at(3);
    ASSERT_NE(saturation, nullptr);
    // The control's value, not yet written to the list.
    saturation->setValueAt(0, false, 0.4);
    // If the list already held 0.4, the check after the mask change would prove nothing.
    ASSERT_NE(m_tool->first(3).value[0], 0.4f);

    auto* width = dynamic_cast<GLSliderButton*>(
        m_menu->panel(PartialApplyMenu::kLinearPanel)->getMenu()->findElementRecursive("PA_Gradient_Width"));
    ASSERT_NE(width, nullptr);
    // Passing true reports the change, unlike the false used for saturation, so this one call
    // stores the mask value, tells the tool and brings the waiting 0.4 into the list.
    width->setValueAt(0, true, 0.8);
    EXPECT_FLOAT_EQ(m_tool->options->items[PartialApplyMenu::kLinearPanel].parameters.get("PA_Gradient_Width").value[0],
                    0.8f);
    EXPECT_EQ(m_tool->changed, std::vector<std::string>({"PA_Gradient_Width"}));
    EXPECT_FLOAT_EQ(m_tool->first(3).value[0], 0.4f) << "the adjustment's value is stored with the mask's";
    EXPECT_TRUE(saturation->isChangedIndicatorShown());

    // Another silent change leaves 0.6 in the control alone until the gesture on the mask's slider
    // ends.
    saturation->setValueAt(0, false, 0.6);
    width->notify(GLElementEvent::KGestureEnded, 0, 0);
    EXPECT_EQ(m_tool->committed, 1);
    EXPECT_FLOAT_EQ(m_tool->first(3).value[0], 0.6f) << "and again when the mask setting is let go";
}

}  // namespace
