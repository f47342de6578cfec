// A tool that draws on touch, in the running application, when GL refuses
// the drawing partway through a gesture: the user reads once that the
// changes could not be applied, however many events the gesture still
// sends; the tool is as it was before the gesture, with no Apply for a
// stroke that was never drawn; and the next gesture, with GL well again,
// draws.

#include "app/main_view_controller.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "support/alert_recording_test.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/gl_refusals.h"
#include "support/photo_gestures.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// A coloured brush of the Brushes list.
constexpr int kPaintBrush = 2;

PhotoEditorTool* currentTool() { return PhotoEditorImpl::sharedInstance()->getCurrentTool(); }

/// One tool that draws while the finger moves.
struct DrawingTool {
    const char* tool;
    PhotoEditorMenuType menu;
    /// The tool's key.
    const char* key;
    /// Readies the tool to draw, once it is open.
    std::function<bool(platform::Harness&)> ready;
};

/// A refusal of GL on the main thread while the finger draws.
struct Refusal {
    const char* name;
    support::GLRefusals::Plan plan;
};

struct Case {
    DrawingTool tool;
    Refusal refusal;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.tool.tool << "/" << c.refusal.name; }

const DrawingTool kBrushes{
    "Brushes", PhotoEditorMenuType::KBrushes, "b",
    [](platform::Harness& harness) {
        auto* tool = dynamic_cast<BrushesPhotoEditorTool*>(currentTool());
        if (!tool)
            return false;
        tool->selectItem(kPaintBrush);
        harness.advance(0.5);
        return true;
    },
};

const Refusal kFramebuffer{"Framebuffer", {.framebufferCheckFrom = 1, .mainThread = true}};

class TouchRefusals : public support::AlertRecordingTest<Case> {
public:
    /// A stroke across the top of the photo, through the window's input.
    void stroke(double y)
    {
        platform::Harness& harness = m_run.harness();
        app::MainViewController& controller = m_run.controller();
        const auto at = [&controller](double px, double py) { return testing_support::photoPoint(controller, px, py); };
        harness.press(at(0.2, y));
        for (int s = 1; s <= 30; ++s) {
            harness.advance(1.0 / 60);
            harness.move(at(0.2 + 0.6 * s / 30, y + 0.04 * (s % 2)));
        }
        harness.release(at(0.8, y));
        harness.advance(0.5);
    }
    bool applyOffered()
    {
        auto* menu = dynamic_cast<MainPhotoEditorGLMenu*>(m_run.controller().editor()->getMainMenu());
        return menu && menu->getApplyButton()->getVisibility() == 255;
    }
};

TEST_P(TouchRefusals, TheUserIsToldOnceAndTheToolIsAsBefore)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(m_run.launch(samples / "photos" / "river_boats.jpg", 1.0, 120s));
    platform::Harness& harness = m_run.harness();
    PhotoEditor& editor = *m_run.controller().editor();
    harness.key(ui::Key::KLetter, ui::KNoModifier, c.tool.key);
    harness.advance(2.0);
    ASSERT_EQ(editor.getActiveMenu(), c.tool.menu);
    ASSERT_TRUE(c.tool.ready(harness));
    ASSERT_FALSE(editor.hasUnappliedChanges());
    ASSERT_FALSE(applyOffered());

    {
        const support::GLRefusals refusals(c.refusal.plan);
        stroke(0.12);
        EXPECT_GT(refusals.refused(), 0) << "GL refused the stroke";
    }
    support::saveTestPicture(harness, "touch-refused.png");
    closeAlerts();
    ASSERT_EQ(m_messages.size(), 1u) << "the user is told once for the gesture";
    EXPECT_EQ(m_messages.front(), PhotoEditorUserInterface::kChangesNotApplied);
    EXPECT_EQ(editor.getActiveMenu(), c.tool.menu) << "the tool stays";
    EXPECT_FALSE(editor.hasUnappliedChanges()) << "no half stroke is kept";
    EXPECT_FALSE(applyOffered()) << "no Apply for a stroke that was not drawn";

    // GL is well again: the next gesture draws and offers Apply, untold.
    m_messages.clear();
    stroke(0.3);
    closeAlerts();
    EXPECT_TRUE(m_messages.empty()) << (m_messages.empty() ? "" : m_messages.front());
    EXPECT_TRUE(editor.hasUnappliedChanges()) << "the stroke is drawn";
    EXPECT_TRUE(applyOffered());
}

const Case kCases[] = {
    {kBrushes, kFramebuffer},
};

INSTANTIATE_TEST_SUITE_P(Tools, TouchRefusals, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = std::string(info.param.tool.tool) + "_" + info.param.refusal.name;
    std::erase_if(name, [](char ch) { return ch == ' ' || ch == '&' || ch == '/'; });
    return name;
});

}  // namespace
