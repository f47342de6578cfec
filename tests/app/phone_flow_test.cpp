// The phone profile walked through the window with the pointer: what each
// tool's controls show when they are touched there.

#include "app/canvas_controls.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "settings/widgets/info_view2.h"
#include "support/environment.h"
#include "support/menu_flow.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
