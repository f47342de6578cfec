// The three brushes of the masking-brush panel, chosen with the pointer in
// Filters, Tone & Color and Textures, on the tablet (three buttons) and on
// the phone (one selector that holds them): the tool hears the chosen brush,
// the mask type follows, the other two buttons go dark, and the next stroke
// paints with it.

#include "menus/adjust_photo_editor_gl_menu.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/partial_apply_menu.h"
#include "menus/textures_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/adjust/adjust_photo_editor_tool.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/tools/textures/textures_photo_editor_tool.h"
#include "opengl/toolsutil/masks/brush_stroke_files.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "support/photo_gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

enum class Tool { KFilters, KTone, KTextures };

struct Row {
    Tool tool;
    bool compact;
};

constexpr support::MenuWindow kTablet{platform::DeviceProfile::KTablet, 1.0, {1280, 800}};
constexpr support::MenuWindow kPhone{platform::DeviceProfile::KPhone, 1.0, {375, 667}};

const char* toolName(Tool tool)
{
    switch (tool) {
    case Tool::KFilters: return "Filters";
    case Tool::KTone: return "Tone & Color";
    case Tool::KTextures: return "Textures";
    }
    return "";
}

PartialApplyMasks* currentMasks()
{
    PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool();
    if (auto* filters = dynamic_cast<EffectsPhotoEditorTool*>(tool))
        return &filters->masks();
    if (auto* tone = dynamic_cast<AdjustPhotoEditorTool*>(tool))
        return tone->masks();
    if (auto* textures = dynamic_cast<TexturesPhotoEditorTool*>(tool))
        return &textures->masks();
    return nullptr;
}

struct Brush {
    const char* button;
    int maskType;
    float colorAware;
    int drawMode;
};

/// In an order in which each is a change from the one before.
constexpr Brush kBrushes[] = {
    {"PA_Smart_Brush", KBrushMask, 1.0f, KBrushDraw},
    {"PA_Eraser", KEraserMask, 0.0f, KEraserDraw},
    {"PA_Brush", KBrushMask, 0.0f, KBrushDraw},
};

class MaskBrushesFlow : public ::testing::TestWithParam<Row>, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    void waitIdle()
    {
        support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
        m_harness.advance(0.6);
    }
    [[nodiscard]] PhotoEditorGLMenu* toolMenu() const
    {
        return PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu();
    }
    [[nodiscard]] PartialApplyMenu* partialApplyMenu() const { return dynamic_cast<PartialApplyMenu*>(toolMenu()); }

    /// The tool, what it needs before a mask, and its preferences ring open.
    void openToolRing(Tool tool)
    {
        ASSERT_NO_FATAL_FAILURE(chooseTool(toolName(tool)));
        waitIdle();
        GLCheckButton* preferences = nullptr;
        if (tool == Tool::KFilters) {
            auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(toolMenu());
            ASSERT_NE(menu, nullptr);
            GLCategoryMenu* strip = openStrip();
            ASSERT_NE(strip, nullptr);
            GLSimpleElement* effect = nullptr;
            for (int i = 0, shown = 0; i < strip->getElementCount() && !effect; ++i)
                if (GLSimpleElement* item = strip->getElement(i);
                    item->getName() != "cap" && inWindow(item) && ++shown == 2)
                    effect = item;
            ASSERT_NE(effect, nullptr);
            m_harness.tap(centreOf(effect));
            waitIdle();
            m_harness.tap(centreOf(menu->categoryButton()));
            m_harness.advance(1.0);
            preferences = menu->preferencesButton();
        } else if (tool == Tool::KTextures) {
            auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(toolMenu());
            ASSERT_NE(menu, nullptr);
            m_harness.advance(1.0);
            GLMenu* list = menu->getCategoryButton()->getSubMenu();
            ASSERT_TRUE(list && list->isOpened());
            GLSimpleElement* wood = list->findElement("Wood");
            ASSERT_NE(wood, nullptr);
            m_harness.tap(centreOf(wood));
            waitIdle();
            m_harness.tap(centreOf(menu->getCategoryButton()));
            m_harness.advance(1.0);
            preferences = menu->getPreferencesButton();
        } else {
            auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(toolMenu());
            ASSERT_NE(menu, nullptr);
            preferences = menu->getPreferencesButton();
        }
        ASSERT_NE(preferences, nullptr);
        m_ring = dynamic_cast<GLTabbedRadialSubMenu*>(preferences->getSubMenu());
        ASSERT_NE(m_ring, nullptr);
        if (!m_ring->isOpened()) {
            m_harness.tap(centreOf(preferences));
            m_harness.advance(1.0);
        }
        ASSERT_TRUE(m_ring->isOpened());
    }
    /// The ring's tab of modes, and on it the masking brush.
    void chooseMaskingBrush()
    {
        PartialApplyMenu* pa = partialApplyMenu();
        ASSERT_NE(pa, nullptr);
        int modes = -1;
        for (int i = 0; i < m_ring->getTabCount(); ++i)
            if (m_ring->getTab(i) == pa->modeTab())
                modes = i;
        ASSERT_GE(modes, 0);
        if (m_ring->getCurrentTab() != modes) {
            const GLVec2 c = m_ring->getBackgroundCentre();
            const GLVec2 icon = m_ring->tabIconPositions().at(static_cast<std::size_t>(modes));
            m_harness.tap(toWindow(c.x + icon.x, c.y - icon.y));
            m_harness.advance(1.0);
        }
        ASSERT_EQ(m_ring->getCurrentTab(), modes);
        GLSimpleElement* brushMode = pa->modeTab()->findElement("Brush/Eraser");
        ASSERT_NE(brushMode, nullptr);
        m_harness.tap(centreOf(brushMode));
        m_harness.advance(1.0);
        m_panel = pa->panel(PartialApplyMenu::kMaskPanel);
        ASSERT_TRUE(m_panel && m_panel->isOpened());
    }
    [[nodiscard]] GLCheckButtonWithValue* brushButton(const char* name) const
    {
        return dynamic_cast<GLCheckButtonWithValue*>(m_panel->getMenu()->findElementRecursive(name));
    }
    /// The brush's button: on the phone in the selector's list, which a tap opens.
    void tapBrush(const char* name, bool compact)
    {
        if (!m_panel->isOpened()) {
            m_harness.tap(centreOf(partialApplyMenu()->modeTab()->findElement("Brush/Eraser")));
            m_harness.advance(1.0);
        }
        if (compact) {
            auto* selector = dynamic_cast<GLComboBox*>(m_panel->getMenu()->findElement("PA_Brush_Selector"));
            ASSERT_NE(selector, nullptr) << "the phone holds the brushes in a selector";
            m_harness.tap(centreOf(selector));
            m_harness.advance(1.0);
        }
        GLCheckButtonWithValue* button = brushButton(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(inWindow(button)) << name;
        m_harness.tap(compact ? drawnCentreOf(button) : centreOf(button));
        m_harness.advance(1.0);
    }
    /// Where an element of a turned list (the selector's) shows: its centre
    /// turned back by the list's angle about the point its list turns round.
    [[nodiscard]] ui::Point drawnCentreOf(const GLSimpleElement* e) const
    {
        const auto* list = dynamic_cast<const GLSimpleMenu*>(e->getParent());
        const GLVec2 c = e->getScreenPosition() + e->getScaledSize() * 0.5f;
        if (!list || list->getAngle() == 0.0f)
            return centreOf(e);
        const GLSimpleElement* owner = list->getOwner();
        const GLVec2 o = owner->getScreenPosition() + owner->getSize() * 0.5f;
        // The toolkit's turn by a: x' = x cos a + y sin a, y' = y cos a - x sin a.
        const float a = list->getAngle();
        const GLVec2 d = c - o;
        return toWindow(o.x + d.x * std::cos(a) + d.y * std::sin(a), o.y + d.y * std::cos(a) - d.x * std::sin(a));
    }

    GLTabbedRadialSubMenu* m_ring = nullptr;
    GLSimpleAditionalPanel* m_panel = nullptr;
};

TEST_P(MaskBrushesFlow, TheChosenBrushIsHeardShownAloneAndPaints)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    const Row row = GetParam();
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "lawn_antelopes.jpg", row.compact ? kPhone : kTablet));
    ASSERT_NO_FATAL_FAILURE(openToolRing(row.tool));
    ASSERT_NO_FATAL_FAILURE(chooseMaskingBrush());
    PartialApplyMasks* masks = currentMasks();
    ASSERT_NE(masks, nullptr);
    ASSERT_TRUE(masks->isBrushType());

    double y = 0.3;
    for (const Brush& brush : kBrushes) {
        SCOPED_TRACE(brush.button);
        ASSERT_NO_FATAL_FAILURE(tapBrush(brush.button, row.compact));
        {
            const GLLock::Scope gl;
            EXPECT_EQ(masks->maskType(), brush.maskType) << "the mask type follows the brush";
            EXPECT_EQ(masks->brush().getColorAwareStrength(), brush.colorAware);
        }
        for (const Brush& other : kBrushes) {
            GLCheckButtonWithValue* b = brushButton(other.button);
            ASSERT_NE(b, nullptr);
            const bool chosen = &other == &brush;
            EXPECT_EQ(b->getValue(), chosen ? 1.0 : 0.0) << other.button;
            EXPECT_EQ(b->getState(), chosen ? 1 : 0) << other.button << " is lit only when chosen";
        }
        // A stroke across the photo paints with it.
        const std::size_t before = masks->brush().objects().size();
        testing_support::lasso(m_harness, *m_controller, {{0.2, y}, {0.8, y}});
        m_harness.advance(1.0);
        y += 0.2;
        const GLLock::Scope gl;
        const std::vector<GeometricObject>& objects = masks->brush().objects();
        ASSERT_GT(objects.size(), before) << "the stroke was painted";
        EXPECT_EQ(objects.back().drawMode, brush.drawMode);
        EXPECT_EQ(objects.back().colorAware, brush.colorAware != 0.0f);
    }
    support::saveTestPicture(m_harness, std::string("mask-brushes-") + toolName(row.tool) +
                                            (row.compact ? "-phone.png" : "-tablet.png"));
}

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    const char* tool = info.param.tool == Tool::KFilters ? "Filters"
                       : info.param.tool == Tool::KTone  ? "Tone"
                                                         : "Textures";
    return std::string(tool) + (info.param.compact ? "Phone" : "Tablet");
}

INSTANTIATE_TEST_SUITE_P(Tools, MaskBrushesFlow,
                         ::testing::Values(Row{Tool::KFilters, false}, Row{Tool::KFilters, true},
                                           Row{Tool::KTone, false}, Row{Tool::KTone, true},
                                           Row{Tool::KTextures, false}, Row{Tool::KTextures, true}),
                         rowName);

}  // namespace
