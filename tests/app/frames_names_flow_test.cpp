// The Frames strip in the running application, on the tablet and on the
// phone: every item, brought to the strip's middle with the wheel and
// clicked, is named on the information panel by the name of the frames the
// tool has put in place (the strip's own caption, or that caption with
// " Frame" after it), and is kept as the tool's last choice.

#include "app/canvas_controls.h"
#include "app/tool_captions.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"
#include "platform/localization.h"
#include "settings/settings.h"
#include "settings/widgets/info_panel.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/menu_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name serves twice: it becomes the suffix of the gtest instance and part of the saved
// picture's file name. Two entries with the same name would clash in both places, and gtest takes
// no spaces or dashes in it.
struct FramesWindow {
    const char* name;
    support::MenuWindow window;
};

class FramesNames : public ::testing::TestWithParam<FramesWindow>, public support::MenuFlow {
protected:
    // gtest calls this even after a failed ASSERT has ended the test body early, so quit() is
    // still reached then.
    void TearDown() override { quit(); }

    // Null when the current tool is of another class; the caller asserts on that before using it.
    [[nodiscard]] static BordersPhotoEditorTool* framesTool()
    {
        return dynamic_cast<BordersPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    }
};

TEST_P(FramesNames, EveryItemOfTheStripIsNamedByTheFramesItPutsInPlace)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    // A fatal failure inside a helper returns from that helper alone; this wrapper is what stops
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg", GetParam().window));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Frames"));
    BordersPhotoEditorTool* tool = framesTool();
    ASSERT_NE(tool, nullptr);
    GLCategoryMenu* strip = openStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->isOpened());
    const int count = strip->getSelectableCount();
    ASSERT_EQ(count, 26) << "No Frame and the 25 groups of frames";
    ASSERT_EQ(tool->framesList().groups.size(), 26u);
    // The strip's index is reduced by the item count, so that 27 of 26 items reads as item 1.
    const auto centred = [&] {
        const GLLock::Scope gl;
        return strip->nearestItemIndex() % count;
    };
    // Takes the index unreduced, so the point lies on the very element nearest the middle, and
    // finds it anew at each call because the strip turns in between.
    const auto onTheStrip = [&] { return centreOf(strip->getElement(strip->nearestItemIndex())); };

    std::vector<std::string> shown(static_cast<std::size_t>(count));
    for (int item = 0; item < count; ++item) {
        // At most one full round of notches: a strip that does not turn ends the loop and fails
        // the assertion below instead of hanging.
        for (int notch = 0; notch < count && centred() != item; ++notch) {
            m_harness.wheel(onTheStrip(), -1);
            m_harness.advance(1.5);
        }
        ASSERT_EQ(centred(), item);
        m_harness.tap(onTheStrip());
        m_harness.advance(0.5);
        ASSERT_EQ(tool->currentGroupIndex(), item) << "the click chose the item in the middle";
        const std::string& group = tool->framesList().groups[static_cast<std::size_t>(item)].name;
        const std::string text = m_controller->canvasControls().infoView()->firstLabel().text();
        shown[static_cast<std::size_t>(item)] = text;
        const std::string name = app::ToolCaptions::getBorderName(item);
        EXPECT_EQ(text, platform::localized(name)) << "item " << item;
        // Compares the names before translation, so this check does not depend on the language in
        // use.
        EXPECT_TRUE(name == group || name == group + " Frame") << "item " << item << ": " << group << " named " << name;
        EXPECT_EQ(Settings::sharedSettings().selectedFrame(), item);
    }
    // The loop matches the panel against the program's own lists; these two fixed names also catch
    // lists that have shifted together.
    EXPECT_EQ(shown.front(), platform::localized("No Frame"));
    EXPECT_EQ(shown.back(), platform::localized("Plain Frame"));
    support::saveTestPicture(m_harness, std::string("frames-named-") + GetParam().name + ".png");
}

INSTANTIATE_TEST_SUITE_P(Devices, FramesNames,
                         ::testing::Values(FramesWindow{"tablet", {platform::DeviceProfile::KTablet, 1.0, {1280, 800}}},
                                           FramesWindow{"phone", {platform::DeviceProfile::KPhone, 1.0, {375, 667}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
