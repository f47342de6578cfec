/*
 * Checks how the frames menu answers clicks, holds and control changes. The fixture parses the
 * text list into a fake tool and lets the factory make the menu for that tool. A test then sends
 * element events straight to the menu's buttons and controls and compares what the fake logged, or
 * what now stands in the fake's own list. The tests click group 1 first, because they look up its
 * controls or need it to be the chosen group.
 */
#include "menus/borders_photo_editor_gl_menu.h"

#include "menus/gl_menu_factory.h"
#include "menus/tool_description_list.h"
#include "menus/tool_menu_fixture.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_color_combo_box.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace toolkittest;
using A = PhotoEditorActionId;

namespace {

/// Groups as the frames list makes them: "No Frame", then a group of frames
/// with a chooser, a size, colours, a shadow and moving.
constexpr const char* kList = R"(filters name: No Frame
filters icon: none.png

filters name: Plain
filters icon: none.png
parametr: frames
name: Plain_borders
type: combobox
parametr: frame_size
name: Frame Size
type: slider
min: 0
max: 1
default: 0.5
parametr: frame_shadow
name: Shadow
type: checkbox
states: Off,On
parametr: content_correction
name: Moving/Scaling2
type: slider
min: 0
max: 1
)";

/// The tool's side of the menu: the groups, and a log of what the menu asks.
class FakeFramesTool final : public PhotoEditorToolGLMenuInterface {
public:
    // The length stops before the closing zero byte, so the parser sees only the text.
    FakeFramesTool() : list(kList, static_cast<int>(std::char_traits<char>::length(kList))) {}
    // The menu works on the fake's own items through this pointer, which is why a test can read a
    // parameter here after moving a slider.
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return &list.items; }
    void selectItem(int index) override { selected.push_back(index); }
    void previewItem(int index) override { previewed.push_back(index); }
    void setItemValue(const std::string& name) override { values.push_back(name); }
    void applyItem() override { ++applied; }

    ToolDescriptionList list;
    std::vector<int> selected;
    /// What a held finger only showed.
    std::vector<int> previewed;
    std::vector<std::string> values;
    int applied = 0;
};

} // namespace

class FramesMenu : public ToolMenuTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // A skip in the base set-up only leaves that function; without this check the rest would
        // run all the same.
        if (IsSkipped())
            return;
        m_tool = std::make_unique<FakeFramesTool>();
        m_menu = useFactoryMenu<BordersPhotoEditorGLMenu>(PhotoEditorMenuType::KFrames, m_tool.get());
        ASSERT_NE(m_menu, nullptr) << "the factory makes the Frames menu for type 11";
    }
    [[nodiscard]] GLSimpleElement* groupButton(int i) const
    {
        // Item names double as element names, so index 1 finds the button "Plain".
        return m_menu->categoryMenu()->findElement(m_tool->list.items[static_cast<std::size_t>(i)].name);
    }
    [[nodiscard]] GLSimpleElement* control(const std::string& name) const
    {
        // Controls go by the name in the list ("Frame Size"), not by the parameter key
        // ("frame_size").
        return m_menu->preferencesMenu()->findElementRecursive(name);
    }

    std::unique_ptr<FakeFramesTool> m_tool;
    BordersPhotoEditorGLMenu* m_menu = nullptr;
};

TEST_F(FramesMenu, HoldingTheChosenGroupShowsNoFrameUntilTheFingerLifts)
{
    groupButton(1)->notify(GLElementEvent::KClick, 0, 0);
    EXPECT_EQ(m_tool->selected, std::vector<int>{1});
    groupButton(0)->notify(GLElementEvent::KTouchDown, 0, 0);
    groupButton(0)->notify(GLElementEvent::KTouchUp, 0, 0);
    EXPECT_EQ(m_tool->selected, std::vector<int>{1}) << "another group waits for its click";
    EXPECT_TRUE(m_tool->previewed.empty());
    // The press previews index 0, the "No Frame" group, and the lift previews index 1 again.
    groupButton(1)->notify(GLElementEvent::KTouchDown, 0, 0);
    EXPECT_EQ(m_tool->previewed, (std::vector<int>{0}));
    groupButton(1)->notify(GLElementEvent::KTouchUp, 0, 0);
    EXPECT_EQ(m_tool->previewed, (std::vector<int>{0, 1}));
    EXPECT_EQ(m_tool->selected, std::vector<int>{1}) << "the held group only showed no frame, and was not chosen";
}

TEST_F(FramesMenu, TheChooserOfAFrameGroupIsCalledStyle)
{
    groupButton(1)->notify(GLElementEvent::KClick, 0, 0);
    // The chooser is still found by its name from the list; only the caption it shows becomes
    // "Style".
    GLSimpleElement* chooser = control("Plain_borders");
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getCaptionText(), "Style");
    EXPECT_FALSE(m_menu->preferencesMenu()->areTabsVisible()) << "no partial-apply tab to switch to";
}

TEST_F(FramesMenu, ControlsWriteTheirParameterAndTellTheTool)
{
    groupButton(1)->notify(GLElementEvent::KClick, 0, 0);
    auto* size = dynamic_cast<GLSliderButton*>(control("Frame Size"));
    auto* moving = dynamic_cast<GLSliderButton*>(control("Moving/Scaling2"));
    ASSERT_NE(size, nullptr);
    ASSERT_NE(moving, nullptr);
    size->setValue(0.8);
    EXPECT_FLOAT_EQ(m_tool->list.items[1].parameters.find("frame_size")->value[0], 0.8f);
    EXPECT_EQ(m_tool->values.back(), "frame_size");
    EXPECT_TRUE(size->isChangedIndicatorShown());
    // Moving the slider only reported the value; the end of the gesture is what applies it.
    size->notify(GLElementEvent::KGestureEnded, 0, 0);
    EXPECT_EQ(m_tool->applied, 1);

    // Clicking another control ends moving the photo.
    moving->setState(1);
    size->notify(GLElementEvent::KClick, 0, 0);
    EXPECT_EQ(moving->getState(), 0);
    moving->notify(GLElementEvent::KClick, 0, 0);
    EXPECT_EQ(m_tool->values.back(), "content_correction");

    // Goes back to the list's default of 0.5. The count rising from 1 to 2 also shows that the
    // clicks in between applied nothing.
    size->notify(GLElementEvent::KDoubleClick, 0, 0);
    EXPECT_FLOAT_EQ(m_tool->list.items[1].parameters.find("frame_size")->value[0], 0.5f);
    EXPECT_EQ(m_tool->applied, 2);
}

TEST_F(FramesMenu, AColourChooserStoresItsColourBesideTheValue)
{
    groupButton(1)->notify(GLElementEvent::KClick, 0, 0);
    // The list text has no such parameter, so the test relies on get() to supply a writable entry
    // for it.
    auto& colours = m_tool->list.items[1].parameters.get("Frame Colors");
    colours.value = {-1, 0, 0, 0, 0};
    GLColorComboBox box("Frame Colors", 0, 0, 0, 0, 0);
    // The text carries the parameter key by which the menu finds where to store the colour.
    box.setText("Frame Colors");
    const float red[4] = {200, 20, 10, 255};
    box.setCurrentColor(red);
    // Called directly, so the box need not belong to the menu. The -1 in slot 0 must survive while
    // the four colour parts fill slots 1 to 4.
    m_menu->storeControlValue(&box);
    EXPECT_EQ(colours.value, (std::array<float, 5>{-1, 200, 20, 10, 255}));
}
