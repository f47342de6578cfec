// The phone profile walked through the window with the pointer: what each
// tool's controls show when they are touched there.

#include "app/canvas_controls.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/moveme_photo_editor_gl_menu.h"
#include "menus/partial_apply_menu.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_drawable_element.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glutils/gl_lock.h"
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
constexpr support::MenuWindow kPhone2x{platform::DeviceProfile::KPhone, 2.0, {375, 667}};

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

// The brushes have no item names: a tapped brush puts an empty text on the
// information panel, in place of whatever notice was up.
TEST_F(PhoneFlow, ChoosingABrushShowsAnEmptyItemName)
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
        m_controller->canvasControls().ShowTooltip("100%", 1);
        m_harness.tap(centreOf(item));
        bool emptyShown = false;
        for (int frame = 0; frame < 30; ++frame) {
            m_harness.advance(0.05);
            emptyShown = emptyShown || (infoShown() && infoText().empty());
        }
        EXPECT_TRUE(emptyShown) << "the empty name replaces the notice";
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
    EXPECT_EQ(box->valueForLabel("Duplicate"), 0);
    EXPECT_EQ(box->valueForLabel("Merge"), 1);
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

// The pictures of the photo on the Filters items are made as large as the
// buttons show them: a 2x phone gets pictures of its own pixels, not
// enlarged ones.
TEST_F(PhoneFlow, AtTwiceTheScaleTheFiltersItemPicturesHaveAPixelForEachPixelShown)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg", kPhone2x));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Filters"));
    GLCategoryMenu* strip = openStrip();
    ASSERT_NE(strip, nullptr);
    const auto pictured = [&] {
        int n = 0;
        for (int i = 0; i < strip->getElementCount(); ++i)
            if (auto* button = dynamic_cast<GLDrawableElement*>(strip->getElement(i));
                button && button->getTextureCount() > 0 && button->getTextureEntry(0)->resourceIndex == -1)
                ++n;
        return n;
    };
    support::runUntil(m_harness, [&] { return pictured() >= 10; });
    ASSERT_GE(pictured(), 10);
    m_window->renderToImage(2.0).savePNG(std::filesystem::path(::testing::TempDir()) / "phone2x-filters-strip.png");
    for (int i = 0; i < strip->getElementCount(); ++i) {
        auto* button = dynamic_cast<GLDrawableElement*>(strip->getElement(i));
        if (!button || button->getTextureCount() == 0 || button->getTextureEntry(0)->resourceIndex != -1)
            continue;
        const GLElementTexture& picture = *button->getTextureEntry(0);
        EXPECT_GE(picture.textureSize.x, picture.drawSize.x) << button->getName();
        EXPECT_GE(picture.textureSize.x, 2 * 80) << button->getName() << ": at least 80 points shown at 2x";
    }
}

// The Filters brush mask on the phone: a filter, the mask tab of its ring,
// the masking brush; the panel's brush selector shows its brush on the round
// button like the panel's other controls, and a stroke painted, inverted
// and applied makes one step.
TEST_F(PhoneFlow, TheFiltersMaskingBrushShowsItsBrushOnItsButtonAndAppliesAStroke)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg", kPhone));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Filters"));
    auto* menu =
        dynamic_cast<FiltersPhotoEditorGLMenu*>(PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu());
    ASSERT_NE(menu, nullptr);
    GLCategoryMenu* strip = openStrip();
    ASSERT_NE(strip, nullptr);
    GLSimpleElement* effect = nullptr;
    for (int i = 0, shown = 0; i < strip->getElementCount() && !effect; ++i)
        if (GLSimpleElement* item = strip->getElement(i); item->getName() != "cap" && inWindow(item) && ++shown == 2)
            effect = item;
    ASSERT_NE(effect, nullptr);
    m_harness.tap(centreOf(effect));
    waitIdle();
    m_harness.tap(centreOf(menu->categoryButton()));
    m_harness.advance(1.0);
    m_harness.tap(centreOf(menu->preferencesButton()));
    m_harness.advance(1.0);
    auto* ring = dynamic_cast<GLTabbedRadialSubMenu*>(menu->preferencesButton()->getSubMenu());
    ASSERT_TRUE(ring && ring->isOpened());
    int modes = -1;
    for (int i = 0; i < ring->getTabCount(); ++i)
        if (ring->getTab(i) == menu->modeTab())
            modes = i;
    ASSERT_GE(modes, 0);
    const GLVec2 c = ring->getBackgroundCentre();
    const GLVec2 icon = ring->tabIconPositions().at(static_cast<std::size_t>(modes));
    m_harness.tap(toWindow(c.x + icon.x, c.y - icon.y));
    m_harness.advance(1.0);
    GLSimpleElement* brushMode = ring->findElementRecursive("Brush/Eraser");
    ASSERT_NE(brushMode, nullptr);
    m_harness.tap(centreOf(brushMode));
    m_harness.advance(1.0);
    GLSimpleAditionalPanel* panel = menu->panel(PartialApplyMenu::kMaskPanel);
    ASSERT_TRUE(panel && panel->isOpened());

    // The selector's brush lies centred on a round button of the control's size.
    auto* selector = dynamic_cast<GLCheckButton*>(panel->getMenu()->findElement("PA_Brush_Selector"));
    ASSERT_NE(selector, nullptr) << "a compact screen holds the brushes in a box";
    ASSERT_TRUE(inWindow(selector));
    const GLElementTexture* brush = selector->getTextureEntry(selector->currentImageIndex());
    ASSERT_NE(brush, nullptr);
    const GLElementTexture* button = selector->getTextureEntry(brush->backgroundIndex);
    ASSERT_NE(button, nullptr) << "the brush is drawn on nothing";
    EXPECT_NEAR(button->drawSize.x, selector->getSize().x, 1);
    EXPECT_NEAR(2 * brush->backgroundOffset.x + brush->drawSize.x, button->drawSize.x, 1.5);
    EXPECT_NEAR(2 * brush->backgroundOffset.y + brush->drawSize.y, button->drawSize.y, 1.5);
    m_window->renderToImage(2.0).savePNG(std::filesystem::path(::testing::TempDir()) / "phone-filters-brush-mask.png");

    // A stroke over the photo, the mask inverted, and Apply.
    PhotoEditor* editor = m_controller->editor();
    const auto steps = [&] {
        const GLLock::Scope gl;
        return editor->getHistoryCount();
    };
    const int before = steps();
    testing_support::lasso(m_harness, *m_controller, {{0.2, 0.5}, {0.8, 0.5}});
    m_harness.advance(1.0);
    GLSimpleElement* inverse = panel->getMenu()->findElement("PA_Inverse");
    ASSERT_NE(inverse, nullptr);
    m_harness.tap(centreOf(inverse));
    m_harness.advance(1.0);
    m_window->renderToImage(2.0).savePNG(std::filesystem::path(::testing::TempDir()) / "phone-filters-brush-inverted.png");
    m_harness.key(ui::Key::KReturn, ui::KNoModifier);
    waitIdle();
    EXPECT_EQ(steps(), before + 1);
}

}  // namespace
