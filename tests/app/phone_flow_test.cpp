// The phone profile walked through the window with the pointer: what each
// tool's controls show when they are touched there.

#include "app/canvas_controls.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/moveme_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "settings/widgets/info_view2.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "support/photo_gestures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr support::MenuWindow kPhone{platform::DeviceProfile::KPhone, 1.0, {375, 667}};

class PhoneFlow : public ::testing::Test, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    /// Whether the information panel over the canvas can be seen, and with
    /// what text.
    [[nodiscard]] bool infoShown() const
    {
        const settings::InfoView2* info = m_controller->canvasControls().infoView();
        return info && !info->isHidden() && info->alpha() > 0;
    }
    [[nodiscard]] std::string infoText() const
    {
        return m_controller->canvasControls().infoView()->firstLabel().text();
    }
    /// Every text the information panel shows within `seconds`.
    [[nodiscard]] std::vector<std::string> infoTextsFor(double seconds)
    {
        std::vector<std::string> seen;
        for (double t = 0; t < seconds; t += 0.05) {
            m_harness.advance(0.05);
            if (infoShown() && (seen.empty() || seen.back() != infoText()))
                seen.push_back(infoText());
        }
        return seen;
    }
    void waitIdle()
    {
        support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
        m_harness.advance(0.6);
    }
};

TEST_F(PhoneFlow, ChoosingABrushShowsNoEmptyInformationPanel)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg", kPhone));
    m_harness.key(ui::Key::KLetter, ui::KNoModifier, "b");
    m_harness.advance(2.0);
    ASSERT_EQ(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KBrushes);
    auto* menu =
        dynamic_cast<FiltersPhotoEditorGLMenu*>(PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu());
    ASSERT_NE(menu, nullptr);
    GLCategoryMenu* strip = menu->categoryMenu();
    ASSERT_NE(strip, nullptr);

    // Each brush of the strip that the window shows, tapped in turn.
    int tapped = 0;
    for (int i = 0; i < strip->getElementCount(); ++i) {
        GLSimpleElement* item = strip->getElement(i);
        if (item->getName() == "cap" || !inWindow(item))
            continue;
        SCOPED_TRACE(item->getName());
        m_harness.tap(centreOf(item));
        for (int frame = 0; frame < 30; ++frame) {
            m_harness.advance(0.05);
            if (infoShown()) {
                EXPECT_FALSE(infoText().empty()) << "an empty panel after " << frame * 0.05 << " s";
            }
        }
        ++tapped;
    }
    EXPECT_GE(tapped, 3);
    m_window->renderToImage(1.0).savePNG(std::filesystem::path(::testing::TempDir()) / "phone-brush-chosen.png");
}

// On the phone Duplicate and Merge share one combo box of the object's
// panel: touched, it names what it holds, and its Merge lays the object in.
TEST_F(PhoneFlow, TheObjectPanelsDuplicateOrMergeBoxNamesItselfAndMerges)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg", kPhone));
    ASSERT_NO_FATAL_FAILURE(chooseTool("MoveMe"));
    auto* tool = dynamic_cast<MoveMePhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    ASSERT_NE(tool, nullptr);
    auto* menu = dynamic_cast<MoveMePhotoEditorGLMenu*>(tool->getGLMenu());
    ASSERT_NE(menu, nullptr);

    // The float lassoed and copied to a layer of its own.
    testing_support::lasso(m_harness, *m_controller, {{0.10, 0.54}, {0.23, 0.54}, {0.23, 0.62}, {0.10, 0.62}, {0.10, 0.54}});
    m_harness.advance(0.5);
    GLSimpleElement* copy = menu->getSelectionPanel()->getMenu()->findElement("Copy to New Layer");
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(inWindow(copy));
    m_harness.tap(centreOf(copy));
    waitIdle();
    ASSERT_NE(tool->object(), nullptr);

    auto* box = dynamic_cast<GLComboBox*>(menu->getLayerPanel()->getMenu()->findElement("MM_Layer_Operation"));
    ASSERT_NE(box, nullptr) << "a compact screen holds the two in a box";
    ASSERT_TRUE(inWindow(box));
    m_harness.tap(centreOf(box));
    const std::vector<std::string> shown = infoTextsFor(1.0);
    ASSERT_FALSE(shown.empty()) << "the box names itself";
    EXPECT_EQ(shown.back(), "Duplicate or Merge");
    ASSERT_TRUE(box->isOpen());
    m_window->renderToImage(1.0).savePNG(std::filesystem::path(::testing::TempDir()) / "phone-layer-box.png");

    GLSimpleElement* merge = box->findItem("Merge");
    ASSERT_NE(merge, nullptr);
    ASSERT_TRUE(inWindow(merge));
    m_harness.tap(centreOf(merge));
    waitIdle();
    EXPECT_EQ(tool->object(), nullptr) << "merged into the photo";
}

}  // namespace
