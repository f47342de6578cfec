// Ctrl+Z and Ctrl+Shift+Z in the tools with on-canvas menus, in the running
// application: the information panel over the canvas names only what the
// user did. Taking back the choice of a texture or a frame refills the
// menu's controls tab, which is no tab the user switched to, so no tab name
// shows; and the value a slider showed while it was dragged does not stay
// up once Undo has taken it back.

#include "app/canvas_controls.h"
#include "menus/adjust_photo_editor_gl_menu.h"
#include "menus/textures_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/adjust/adjust_effect.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"
#include "platform/localization.h"
#include "settings/widgets/info_panel.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "support/photo_gestures.h"
#include "support/app_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

template <typename Tool>
Tool* currentTool()
{
    return dynamic_cast<Tool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
}

class UndoTexts : public ::testing::Test, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    /// Runs `act`, then the clock for `seconds`: every text the information
    /// panel showed meanwhile, once for each time it came up.
    std::vector<std::string> textsAfter(const std::function<void()>& act, double seconds = 1.5)
    {
        const auto* panel = m_controller->canvasControls().infoView();
        std::vector<std::string> shown;
        std::string last;
        act();
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            m_harness.advance(1.0 / 30);
            const bool up = !panel->isHidden() && panel->alpha() > 0.05;
            const std::string text = up ? panel->firstLabel().text() : std::string();
            if (up && text != last)
                shown.push_back(text);
            last = text;
        }
        return shown;
    }
    void undo() { m_harness.key(ui::Key::KLetter, ui::KControlModifier, "z"); }
    void redo() { m_harness.key(ui::Key::KLetter, ui::KControlModifier | ui::KShiftModifier, "z"); }
    /// Ctrl+Z, then Ctrl+Shift+Z: neither shows the name of a tab; `undone`
    /// checks what Ctrl+Z brought back.
    void expectNoTabNameOnUndoAndRedo(const char* picture, const std::function<void()>& undone)
    {
        const std::vector<std::string> tabs = {platform::localized("Adjustments"),
                                               platform::localized("Application modes")};
        const auto named = [&](const std::vector<std::string>& texts) {
            for (const std::string& text : texts)
                if (std::find(tabs.begin(), tabs.end(), text) != tabs.end())
                    return text;
            return std::string();
        };
        const std::vector<std::string> afterUndo = textsAfter([&] { undo(); });
        support::saveTestPicture(m_harness, std::string(picture) + "-undone.png");
        EXPECT_EQ(named(afterUndo), "") << "Ctrl+Z names a tab nobody switched to";
        undone();
        const std::vector<std::string> afterRedo = textsAfter([&] { redo(); });
        support::saveTestPicture(m_harness, std::string(picture) + "-redone.png");
        EXPECT_EQ(named(afterRedo), "") << "Ctrl+Shift+Z names a tab nobody switched to";
    }
};

}  // namespace

// Two textures chosen one after the other; Undo goes back to the first,
// Redo to the second.
TEST_F(UndoTexts, TakingBackATextureChoiceNamesNoTab)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "meadow_dandelions.jpg"));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Textures"));
    auto* tool = currentTool<TexturesPhotoEditorTool>();
    ASSERT_NE(tool, nullptr);
    auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(tool->getGLMenu());
    ASSERT_NE(menu, nullptr);
    m_harness.advance(1.0);
    GLMenu* list = menu->getCategoryButton()->getSubMenu();
    ASSERT_NE(list, nullptr);
    for (const int item : {1, 2}) {
        m_harness.tap(centreOf(list->getElement(item)));
        ASSERT_TRUE(support::runUntil(m_harness, [&] { return tool->currentItem() == item; }));
        m_harness.advance(3.0);
    }
    ASSERT_NO_FATAL_FAILURE(expectNoTabNameOnUndoAndRedo("undo-texts-textures", [&] {
        EXPECT_EQ(tool->currentItem(), 1) << "Undo went back to the first texture";
    }));
    EXPECT_EQ(tool->currentItem(), 2) << "Redo chose the second texture again";
}

// Two frames chosen one after the other from the strip.
TEST_F(UndoTexts, TakingBackAFrameChoiceNamesNoTab)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg"));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Frames"));
    auto* tool = currentTool<BordersPhotoEditorTool>();
    ASSERT_NE(tool, nullptr);
    GLCategoryMenu* strip = openStrip();
    ASSERT_TRUE(strip && strip->isOpened());
    const auto onTheStrip = [&] { return centreOf(strip->getElement(strip->nearestItemIndex())); };
    std::vector<int> chosen;
    for (int i = 0; i < 2; ++i) {
        const int before = tool->currentGroupIndex();
        for (int notch = 0; notch < 4 && strip->nearestItemIndex() % strip->getSelectableCount() == before;
             ++notch) {
            m_harness.wheel(onTheStrip(), -1);
            m_harness.advance(1.5);
        }
        m_harness.tap(onTheStrip());
        ASSERT_TRUE(support::runUntil(m_harness, [&] { return tool->currentGroupIndex() != before; }));
        chosen.push_back(tool->currentGroupIndex());
        m_harness.advance(3.0);
    }
    ASSERT_NO_FATAL_FAILURE(expectNoTabNameOnUndoAndRedo("undo-texts-frames", [&] {
        EXPECT_EQ(tool->currentGroupIndex(), chosen.front()) << "Undo went back to the first frame";
    }));
    EXPECT_EQ(tool->currentGroupIndex(), chosen.back()) << "Redo chose the second frame again";
}

// A slider dragged on the canvas shows its name and value on the panel;
// Ctrl+Z while that is still up takes the value back, and the panel does
// not go on showing the value that is gone.
TEST_F(UndoTexts, UndoLeavesNoSliderValueThatItTookBack)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "landscape_desert.jpg"));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Tone & Color"));
    auto* tool = currentTool<AdjustPhotoEditorTool>();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return tool->isPreprocessingDone(); }));
    auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(tool->getGLMenu());
    ASSERT_TRUE(menu && menu->controls().size() > static_cast<std::size_t>(KShadows));
    GLSliderButton* slider = menu->controls()[KShadows];
    const float before = slider->getValue();
    m_harness.tap(centreOf(slider));
    m_harness.advance(0.3);
    testing_support::dragRightFrom(m_harness, toWindow(500, 300), 20);
    m_harness.advance(0.2);
    ASSERT_NE(slider->getValue(), before);
    const std::string dragged = infoText();
    ASSERT_NE(dragged.find(':'), std::string::npos) << "the drag shows the slider's name and value: " << dragged;
    support::saveTestPicture(m_harness, "undo-texts-tone-dragged.png");

    const std::vector<std::string> shown = textsAfter([&] { undo(); }, 0.5);
    support::saveTestPicture(m_harness, "undo-texts-tone-undone.png");
    EXPECT_EQ(slider->getValue(), before) << "Ctrl+Z took the value back";
    for (const std::string& text : shown)
        EXPECT_NE(text, dragged) << "the panel still shows the value Undo took back";
}
