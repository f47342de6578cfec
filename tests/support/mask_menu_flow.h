#pragma once

// The partial-apply road of Filters, Tone & Color and Textures driven with the
// pointer, for the flow tests of the masks: the tool with what it needs
// first (a filter, a texture), its preferences ring, the tab of modes, a mode
// with its panel, and the brush buttons of the mask panel, which the phone
// holds in a turned list.

#include "app/canvas_controls.h"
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
#include "platform/ui/image.h"
#include "support/app_driver.h"
#include "support/menu_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace support {

enum class MaskTool { KFilters, KTone, KTextures };

inline const char* toolName(MaskTool tool)
{
    switch (tool) {
    case MaskTool::KFilters: return "Filters";
    case MaskTool::KTone: return "Tone & Color";
    case MaskTool::KTextures: return "Textures";
    }
    return "";
}

/// The masks of the current tool, null for a tool without them.
inline PartialApplyMasks* currentMasks()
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

/// Of the pixels by which `shown` differs from `bare` (the gradient's
/// controls), the share whose mirror image about `centre` (picture pixels)
/// differs too; pixels whose mirror falls outside the picture are left out.
/// Controls drawn round the centre give about 0.7 (the dashes of a ring
/// do not all face one another), controls drawn elsewhere far less.
inline double shareMirroredAbout(const ui::Image& bare, const ui::Image& shown, double cx, double cy)
{
    const std::vector<std::uint8_t> a = bare.toRGBA();
    const std::vector<std::uint8_t> b = shown.toRGBA();
    const int w = shown.pixelSize().width;
    const int h = shown.pixelSize().height;
    if (a.size() != b.size() || w <= 0 || h <= 0)
        return 0.0;
    std::vector<bool> differs(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (std::size_t p = 0; p < differs.size(); ++p) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(a[p * 4 + c]) - int(b[p * 4 + c])));
        differs[p] = d > 40;
    }
    const auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h
            && differs[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
    };
    int counted = 0;
    int mirrored = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!at(x, y))
                continue;
            const auto mx = static_cast<int>(std::lround(2 * cx - x));
            const auto my = static_cast<int>(std::lround(2 * cy - y));
            if (mx < 2 || my < 2 || mx >= w - 2 || my >= h - 2)
                continue;
            ++counted;
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy)
                for (int dx = -2; dx <= 2 && !found; ++dx)
                    found = at(mx + dx, my + dy);
            mirrored += found ? 1 : 0;
        }
    return counted < 200 ? 0.0 : static_cast<double>(mirrored) / counted;
}

class MaskMenuFlow : public MenuFlow {
public:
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
    void openToolRing(MaskTool tool)
    {
        ASSERT_NO_FATAL_FAILURE(chooseTool(toolName(tool)));
        waitIdle();
        if (tool == MaskTool::KFilters) {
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
        } else if (tool == MaskTool::KTextures) {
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
        }
        ASSERT_NO_FATAL_FAILURE(openRing(preferencesButton(tool)));
    }
    /// The preferences ring of the tool in use, opened with its button; after
    /// Continue the tool comes back with its filter or texture chosen.
    void openRingAgain(MaskTool tool) { ASSERT_NO_FATAL_FAILURE(openRing(preferencesButton(tool))); }
    /// The button that opens the preferences ring of `tool`; null when the
    /// menu in use is not that tool's.
    [[nodiscard]] GLCheckButton* preferencesButton(MaskTool tool) const
    {
        if (tool == MaskTool::KFilters) {
            auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(toolMenu());
            return menu ? menu->preferencesButton() : nullptr;
        }
        if (tool == MaskTool::KTextures) {
            auto* menu = dynamic_cast<TexturesPhotoEditorGLMenu*>(toolMenu());
            return menu ? menu->getPreferencesButton() : nullptr;
        }
        auto* menu = dynamic_cast<AdjustPhotoEditorGLMenu*>(toolMenu());
        return menu ? menu->getPreferencesButton() : nullptr;
    }
    void openRing(GLCheckButton* preferences)
    {
        ASSERT_NE(preferences, nullptr);
        m_ring = dynamic_cast<GLTabbedRadialSubMenu*>(preferences->getSubMenu());
        ASSERT_NE(m_ring, nullptr);
        if (!m_ring->isOpened()) {
            m_harness.tap(centreOf(preferences));
            m_harness.advance(1.0);
        }
        ASSERT_TRUE(m_ring->isOpened());
    }
    /// The ring's tab of modes, and on it the mode `name` with its panel.
    void chooseMode(const char* name, int panelIndex)
    {
        ASSERT_NO_FATAL_FAILURE(showModeTab());
        PartialApplyMenu* pa = partialApplyMenu();
        GLSimpleElement* mode = pa->modeTab()->findElement(name);
        ASSERT_NE(mode, nullptr);
        m_harness.tap(centreOf(mode));
        m_harness.advance(1.0);
        m_panel = pa->panel(panelIndex);
        ASSERT_TRUE(m_panel && m_panel->isOpened());
    }
    /// A tap on the ring's icon of the tab of modes, when another tab is shown.
    void showModeTab()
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
    }
    /// Turns a dial: a tap on it, then a drag across the canvas until it
    /// reads `target`.
    void dragSlider(GLSliderButton* dial, float target)
    {
        ASSERT_NE(dial, nullptr);
        m_harness.tap(centreOf(dial));
        m_harness.advance(0.3);
        const ui::Point start = toWindow(500, 650);
        m_harness.press(start);
        m_harness.advance(0.1);
        float x = start.x;
        const float step = dial->getValue() < target ? 2.0f : -2.0f;
        for (int i = 0; i < 400 && std::abs(static_cast<float>(dial->getValue()) - target) > 0.004f; ++i) {
            x += step;
            m_harness.move({x, start.y});
            m_harness.advance(1.0 / 60);
        }
        m_harness.release({x, start.y});
        m_harness.advance(0.5);
    }
    /// With the gradient's controls faded away, a tap on the photo beside
    /// the mask shows them again: they lie round the mask's centre, where
    /// their handle is. `picture` names the screenshot kept.
    void expectControlsRoundTheirCentre(const std::string& picture)
    {
        PartialApplyMasks* masks = currentMasks();
        ASSERT_NE(masks, nullptr);
        ASSERT_FALSE(masks->controlsVisible()) << "the controls faded away";
        const ui::Image bare = m_harness.screenshot();
        m_harness.tap({static_cast<float>(m_window->size().width) * 0.85f,
                       static_cast<float>(m_window->size().height) * 0.45f});
        m_harness.advance(0.6);
        ASSERT_TRUE(masks->controlsVisible());
        const ui::Image shown = m_harness.screenshot();
        support::saveTestPicture(m_harness, picture);
        float hx = 0.0f;
        float hy = 0.0f;
        {
            const GLLock::Scope gl;
            ASSERT_TRUE(masks->controls().handlePosition(&hx, &hy));
        }
        const ui::Point handle = toWindow(hx, hy);
        EXPECT_GT(shareMirroredAbout(bare, shown, handle.x * shown.scale(), handle.y * shown.scale()), 0.5)
            << "the controls are drawn round the handle at (" << handle.x << ", " << handle.y << ")";
    }
    void chooseMaskingBrush() { chooseMode("Brush/Eraser", PartialApplyMenu::kMaskPanel); }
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
            // What the information panel over the photo shows meanwhile.
            m_selectorNotices.clear();
            for (int frame = 0; frame < 20; ++frame) {
                m_harness.advance(0.05);
                const settings::InfoView2* info = m_controller->canvasControls().infoView();
                if (info && !info->isHidden() && info->alpha() > 0)
                    m_selectorNotices.push_back(info->firstLabel().text());
            }
            if (!m_selectorPicture.empty())
                support::saveTestPicture(m_harness, m_selectorPicture);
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

protected:
    GLTabbedRadialSubMenu* m_ring = nullptr;
    GLSimpleAditionalPanel* m_panel = nullptr;
    /// The notices shown while the last tap on the phone's brush selector opened it.
    std::vector<std::string> m_selectorNotices;
    /// Where to keep a picture of the open selector, when named.
    std::string m_selectorPicture;
};

}  // namespace support
