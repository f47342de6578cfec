// Every tool's on-canvas menus in the running application, reached with
// pointer events: the main ring turned to each tool, each tool as it opens,
// and then with each of its closed rings and panels opened by a tap on its
// button. The controls shown lie inside the window (the items of a turning
// ring at least with their centres) and apart from each other (captions
// from captions), at the smallest, a desktop's and a large tablet window,
// at 2x and on the phone in both orientations.

#include "app/canvas_controls.h"
#include "app/hint_presenter.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/texture_menu_view.h"
#include "app/textures_list.h"
#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/moveme_photo_editor_gl_menu.h"
#include "menus/partial_apply_menu.h"
#include "menus/textures_photo_editor_gl_menu.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_caption.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_radial_menu.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/tools/moveme/moveme_photo_editor_tool.h"
#include "platform/harness.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "support/environment.h"
#include "support/menu_flow.h"
#include "support/photo_gestures.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct WindowCase {
    const char* name;
    platform::DeviceProfile device;
    double scale;
    ui::Size window;
};

void PrintTo(const WindowCase& param, std::ostream* out) { *out << param.name; }

const char* const kTools[] = {"Retouch", "Clone Stamp", "MoveMe",   "Magic Crop",
                              "Tone & Color", "Filters", "Textures", "Frames"};

/// The controls of a ring whose click opens a side panel of their menu
/// (they open no ring of their own): Textures' colour and texture panels.
const char* const kPanelOpeners[] = {"Color", "Textures"};

/// A control as it shows now, in the GL view's pixels.
struct Shown {
    const GLSimpleElement* element;
    std::string name;
    float x0, y0, x1, y1;
    /// On a ring that turns: it passes the window's edge as the ring turns.
    bool turns = false;
    /// A caption drawn along its item.
    bool caption = false;
    /// Drawn as the rectangle it is, however nearly square (a strip or a
    /// tile of the shell's textures list): a round control meets it where
    /// its disc enters the rectangle.
    bool box = false;
};

/// The visible controls of an element tree: an element shows while it and
/// every owner above it are visible and its menu is open.
void collectShown(GLSimpleElement* element, std::vector<Shown>& out, bool root = false)
{
    if (!element || (!root && !element->isVisible()))
        return;
    const GLVec2 p = element->getScreenPosition();
    const GLVec2 s = element->getScaledSize();
    if (element->isTouchable() && s.x > 1 && s.y > 1) {
        const auto* ring = dynamic_cast<const GLRadialMenu*>(element->getParent());
        out.push_back({element, element->getName(), p.x, p.y, p.x + s.x, p.y + s.y, ring && ring->isRotatable(),
                       dynamic_cast<const GLCaption*>(element) != nullptr});
    }
    GLMenu* menu = element->getSubMenu();
    if (!menu || (!root && !menu->isOpened()))
        return;
    for (int i = 0; i < menu->getElementCount(); ++i)
        collectShown(menu->getElement(i), out);
}

bool owns(const GLSimpleElement* above, const GLSimpleElement* e)
{
    for (const GLMenu* m = e->getParent(); m; m = m->getOwner() ? m->getOwner()->getParent() : nullptr)
        if (m->getOwner() == above)
            return true;
    return false;
}

/// Round controls (about as wide as high) meet when their discs do; the
/// pictures keep a margin round what they draw, so a tenth of each side is
/// allowed to touch. A round control and a rectangle drawn to its edges meet
/// when that disc enters the rectangle. Long controls meet when their inner
/// boxes do.
bool meet(const Shown& a, const Shown& b)
{
    const float wa = a.x1 - a.x0, ha = a.y1 - a.y0, wb = b.x1 - b.x0, hb = b.y1 - b.y0;
    const auto round = [](const Shown& s) {
        const float ratio = (s.x1 - s.x0) / (s.y1 - s.y0);
        return !s.box && ratio > 0.8f && ratio < 1.25f;
    };
    if (round(a) && round(b)) {
        const float dx = (a.x0 + a.x1 - b.x0 - b.x1) / 2, dy = (a.y0 + a.y1 - b.y0 - b.y1) / 2;
        return std::hypot(dx, dy) < 0.8f * (std::min(wa, ha) + std::min(wb, hb)) / 2;
    }
    if ((round(a) && b.box) || (round(b) && a.box)) {
        const Shown& disc = round(a) ? a : b;
        const Shown& rect = round(a) ? b : a;
        const float cx = (disc.x0 + disc.x1) / 2, cy = (disc.y0 + disc.y1) / 2;
        const float r = 0.8f * std::min(disc.x1 - disc.x0, disc.y1 - disc.y0) / 2;
        const float dx = cx - std::clamp(cx, rect.x0, rect.x1), dy = cy - std::clamp(cy, rect.y0, rect.y1);
        return std::hypot(dx, dy) < r;
    }
    const float ma = a.box ? 0 : 0.1f * std::min(wa, ha), mb = b.box ? 0 : 0.1f * std::min(wb, hb);
    return a.x0 + ma < b.x1 - mb && b.x0 + mb < a.x1 - ma && a.y0 + ma < b.y1 - mb && b.y0 + mb < a.y1 - ma;
}

class MenuLayout : public ::testing::TestWithParam<WindowCase>, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    /// The controls shown now, in window points. Controls that cover the
    /// whole window catch touches on the canvas and are left out, and so
    /// are those whose centre a ring has turned out of the window.
    std::vector<Shown> shown() const
    {
        std::vector<Shown> all;
        {
            const GLLock::Scope gl;
            collectShown(m_controller->editor()->getMainMenu()->getRootElement(), all, true);
            if (PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool())
                if (PhotoEditorGLMenu* menu = tool->getGLMenu())
                    collectShown(menu->getRootElement(), all, true);
        }
        const ui::Size window = m_window->size();
        std::vector<Shown> out;
        for (Shown s : all) {
            const ui::Point a = toWindow(s.x0, s.y0);
            const ui::Point b = toWindow(s.x1, s.y1);
            s.x0 = static_cast<float>(a.x), s.y0 = static_cast<float>(a.y);
            s.x1 = static_cast<float>(b.x), s.y1 = static_cast<float>(b.y);
            const double cx = (s.x0 + s.x1) / 2, cy = (s.y0 + s.y1) / 2;
            const bool catcher = s.x1 - s.x0 >= 0.9 * window.width && s.y1 - s.y0 >= 0.9 * window.height;
            const bool turnedAway = cx < 0 || cy < 0 || cx > window.width || cy > window.height;
            if (!catcher && !turnedAway)
                out.push_back(s);
        }
        return out;
    }

    /// The shell's textures list while it shows, in window points: the
    /// strips of its panel and the tiles of the textures in its view, each
    /// as the rectangle it is.
    std::vector<Shown> texturesListParts() const
    {
        std::vector<Shown> out;
        const app::TextureMenuView* list = m_controller->texturesList().view();
        if (!list || list->isHidden() || list->alpha() <= 0 || !list->superview())
            return out;
        ui::View& root = m_controller->view();
        const auto add = [&](const ui::View& v, const ui::Rect& r, const std::string& name) {
            const ui::Rect w = v.convert(r, &root);
            if (w.width > 1 && w.height > 1)
                out.push_back({nullptr, name, static_cast<float>(w.x), static_cast<float>(w.y),
                               static_cast<float>(w.right()), static_cast<float>(w.bottom()), false, false, true});
        };
        for (const auto& part : list->subviews())
            if (part.get() != &list->tableView() && !part->isHidden())
                add(*part, part->bounds(), "the textures list's strip");
        const ui::TableView& table = list->tableView();
        const ui::Rect seen = table.bounds();
        for (const auto& cell : table.subviews()) {
            const ui::Rect tile = cell->frame().intersected(seen);
            if (!cell->isHidden() && !tile.isEmpty())
                add(table, tile, "the textures list's tile");
        }
        return out;
    }

    /// Every shown control inside the window, no two meeting.
    void expectLaidOut(const std::string& when)
    {
        std::vector<Shown> all = shown();
        const std::size_t controls = all.size();
        for (Shown& part : texturesListParts())
            all.push_back(part);
        const float width = static_cast<float>(m_window->size().width);
        const float height = static_cast<float>(m_window->size().height);
        constexpr float kSlack = 1;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Shown& a = all[i];
            EXPECT_TRUE(a.turns || (a.x0 >= -kSlack && a.y0 >= -kSlack && a.x1 <= width + kSlack && a.y1 <= height + kSlack))
                << when << ": \"" << a.name << "\" at " << a.x0 << "," << a.y0 << " - " << a.x1 << "," << a.y1
                << " leaves the " << width << "x" << height << " window";
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                const Shown& b = all[j];
                if (i >= controls && j >= controls)
                    continue;  // the list's own strips and tiles lie on each other
                if (a.element && b.element && (owns(a.element, b.element) || owns(b.element, a.element)))
                    continue;
                if (a.caption != b.caption)
                    continue;
                EXPECT_FALSE(meet(a, b)) << when << ": \"" << a.name << "\" " << a.x0 << "," << a.y0 << " "
                                         << a.x1 - a.x0 << "x" << a.y1 - a.y0 << " and \"" << b.name << "\" "
                                         << b.x0 << "," << b.y0 << " " << b.x1 - b.x0 << "x" << b.y1 - b.y0;
            }
        }
        ++m_checked;
    }

    /// Once the transitions have ended, a still screen draws no frame.
    void expectStill(const std::string& when)
    {
        // Work on the workers (a Magic Crop fill, a preparation) shows as it
        // goes: the screen is still only once that work has ended.
        support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
        m_harness.advance(1.0);
        // Counted by the frames presented: a tick that a busy GL lock passes
        // over keeps the count of the frames drawn before it.
        const std::uint64_t drawn = testing_support::presentedFrames(*m_controller);
        for (int tick = 0; tick < 60; ++tick)
            m_harness.advance(1.0 / 60);
        EXPECT_EQ(testing_support::presentedFrames(*m_controller) - drawn, 0u) << when << " keeps drawing";
    }

    /// The application on the river boats in the parameter's window, the
    /// photo open; false when the test cannot go on (no samples: skipped).
    [[nodiscard]] bool launchOnTheBoats()
    {
        [&] {
            BRELVO_REQUIRE_SAMPLES(samples);
            const WindowCase& param = GetParam();
            ASSERT_NO_FATAL_FAILURE(
                launch(samples / "photos" / "river_boats.jpg", {param.device, param.scale, param.window}));
        }();
        return !HasFatalFailure() && !IsSkipped();
    }

    /// Opens the tool from the main ring, turned until the tool's item shows:
    /// its centre in the window, or all of it when `wholly`.
    void openTool(const std::string& name, bool wholly = false)
    {
        auto* mainMenu = dynamic_cast<MainPhotoEditorGLMenu*>(m_controller->editor()->getMainMenu());
        ASSERT_NE(mainMenu, nullptr);
        m_harness.tap(centreOf(mainMenu->getMainButton()));
        m_harness.advance(0.6);
        GLSimpleElement* item = mainMenu->getToolRing()->findElement(name);
        ASSERT_NE(item, nullptr) << name;
        // Only some tools lie on the ring's arc: a drag over the disc turns
        // the others in, one way and then the other.
        const auto inWindow = [&] {
            const ui::Point c = centreOf(item);
            const ui::Size window = m_window->size();
            if (!wholly)
                return c.x > 0 && c.y > 0 && c.x < window.width && c.y < window.height;
            const GLVec2 p = item->getScreenPosition();
            const GLVec2 s = item->getScaledSize();
            const ui::Point a = toWindow(p.x, p.y);
            const ui::Point b = toWindow(p.x + s.x, p.y + s.y);
            return a.x >= 0 && a.y >= 0 && b.x <= window.width && b.y <= window.height;
        };
        MainMenu* ring = mainMenu->getToolRing();
        for (int turn = 0; turn < 8 && !inWindow(); ++turn) {
            const GLVec2 c = ring->getCentre();
            const float r = ring->getRadiusValue();
            const ui::Point below = toWindow(c.x - r * 0.55f, c.y + r * 0.75f);
            const ui::Point left = toWindow(c.x - r * 0.9f, c.y + r * 0.2f);
            if (turn < 4)
                m_harness.drag(below, left, 0.2);
            else
                m_harness.drag(left, below, 0.2);
            m_harness.advance(3.0);
        }
        ASSERT_TRUE(inWindow()) << name << " cannot be turned into the window";
        expectLaidOut(std::string("the main ring turned to ") + name);
        expectStill(std::string("the main ring turned to ") + name);
        if (wholly) {
            const int width = static_cast<int>(m_window->size().width);
            std::string file = "menu-layout-main-ring-" + std::to_string(width) + "-turned-to-" + name + ".png";
            std::replace_if(file.begin(), file.end(), [](char c) { return c == ' ' || c == '&'; }, '_');
            shot(file);
        }
        m_harness.tap(centreOf(item));
        m_harness.advance(2.0);
        // A tool that prepares on a worker lays its menu out once that ends.
        support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
        m_harness.settle();
    }

    /// The closed rings and panels that the tool's menu shows a control for now.
    [[nodiscard]] std::vector<std::string> openers(const GLSimpleElement* within = nullptr) const
    {
        std::vector<std::string> names;
        const GLElementsManagerIface* mainMenu = m_controller->editor()->getMainMenu();
        for (const Shown& s : shown())
            if (s.element->getSubMenu() && !s.element->getSubMenu()->isOpened() &&
                s.element->getSubMenu()->getElementCount() > 0 && s.element->getParent() &&
                s.element->getParent()->getManager() != mainMenu && (!within || owns(within, s.element)))
                names.push_back(s.name);
        return names;
    }

    /// A tool that opens on its strip of items shows the button of its
    /// preferences only once an item with settings is chosen: the items
    /// shown are tapped, the nearest the strip's middle first, until one
    /// brings a closed ring or panel to open. Nothing without a strip.
    void chooseAStripItemWithPreferences(const std::string& where)
    {
        GLCategoryMenu* strip = nullptr;
        for (const Shown& s : shown())
            if (auto* chain = dynamic_cast<GLCategoryMenu*>(s.element->getSubMenu()); chain && chain->isOpened())
                strip = chain;
        if (!strip)
            return;
        const std::size_t before = openers().size();
        std::vector<GLSimpleElement*> items;
        for (int i = 0; i < strip->getElementCount(); ++i) {
            GLSimpleElement* item = strip->getElement(i);
            if (dynamic_cast<FilterButton*>(item) && item->isVisible() && item->isTouchable() && inWindow(item))
                items.push_back(item);
        }
        const GLRadialAngle start = strip->getArcStart();
        const float middle = start.angle + strip->getArcSweep() / 2;
        std::stable_sort(items.begin(), items.end(), [&](const GLSimpleElement* a, const GLSimpleElement* b) {
            const auto off = [&](const GLSimpleElement* e) {
                return std::fabs(strip->getItemAngle(strip->indexOf(e)).angle - middle);
            };
            return off(a) < off(b);
        });
        for (GLSimpleElement* item : items) {
            const std::string name = item->getName();
            m_harness.tap(centreOf(item));
            m_harness.advance(1.5);
            support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
            m_harness.settle();
            if (openers().size() > before) {
                const std::string chosen = where + " with \"" + name + "\" chosen";
                expectLaidOut(chosen);
                expectStill(chosen);
                return;
            }
        }
        ADD_FAILURE() << where << ": no item of the strip brings its preferences";
    }

    /// What a tap opened, laid out and still, and its picture kept when the
    /// walk keeps them.
    void expectOpenedLaidOut(const std::string& opened)
    {
        expectLaidOut(opened);
        expectStill(opened);
        if (m_shootPanels) {
            std::string file = "menu-layout-" + opened + ".png";
            std::replace_if(file.begin(), file.end(), [](char c) { return c == ' ' || c == '&' || c == '"'; }, '_');
            shot(file);
        }
    }

    /// Each closed ring or panel that a control of the tool's menu opens,
    /// opened by a tap, laid out and still, and closed again; `depth` more
    /// levels of the rings and panels those open. Only the controls that
    /// `within` shows are taken, when it is given.
    void expectEveryPanelLaidOut(const std::string& where, int depth, const GLSimpleElement* within = nullptr)
    {
        for (const std::string& name : openers(within)) {
            const Shown* opener = nullptr;
            const std::vector<Shown> now = shown();
            for (const Shown& s : now)
                if (s.name == name)
                    opener = &s;
            if (!opener)
                continue;
            GLSimpleElement* element = const_cast<GLSimpleElement*>(opener->element);
            m_harness.tap(centreOf(element));
            m_harness.advance(1.0);
            const std::string opened = where + " with \"" + name + "\" opened";
            expectOpenedLaidOut(opened);
            if (depth > 1 && element->getSubMenu() && element->getSubMenu()->isOpened())
                expectEveryPanelLaidOut(opened, depth - 1, element);
            if (element->getSubMenu() && element->getSubMenu()->isOpened()) {
                m_harness.tap(centreOf(element));
                m_harness.advance(1.0);
            }
        }
        if (within)
            expectEveryClickedPanelLaidOut(where, within);
    }

    /// The side panel that the tool's menu shows now, or null.
    [[nodiscard]] static const GLAditionalPanel* openPanel()
    {
        PhotoEditorTool* tool = PhotoEditorImpl::sharedInstance()->getCurrentTool();
        PhotoEditorGLMenu* menu = tool ? tool->getGLMenu() : nullptr;
        const GLAditionalPanel* panel = menu ? menu->getPanelGroup().activePanel() : nullptr;
        return panel && panel->isOpened() ? panel : nullptr;
    }

    /// Each side panel that a click on a control `within` shows opens, opened
    /// by a tap, laid out and still, and closed again by a tap: on its opener,
    /// or on the panel's top.
    void expectEveryClickedPanelLaidOut(const std::string& where, const GLSimpleElement* within)
    {
        GLMenu* ring = within->getSubMenu();
        for (const char* name : kPanelOpeners) {
            GLSimpleElement* opener = ring ? ring->findElement(name) : nullptr;
            if (!opener || !opener->isVisible() || !ring->isOpened())
                continue;
            // A ring longer than the window turns its item in: the wheel
            // over one of its items shown, towards the chain's end, then back.
            const GLSimpleElement* shownItem = nullptr;
            for (int i = 0; i < ring->getElementCount() && !shownItem; ++i) {
                const GLSimpleElement* e = ring->getElement(i);
                if (e != opener && e->isVisible() && e->isTouchable() && inWindow(e))
                    shownItem = e;
            }
            for (int notch = 0; notch < 16 && shownItem && !inWindow(opener); ++notch) {
                m_harness.wheel(centreOf(shownItem), notch < 8 ? -1 : 1);
                m_harness.advance(1.0);
            }
            EXPECT_TRUE(inWindow(opener)) << where << ": \"" << name << "\" cannot be turned into the window";
            if (!inWindow(opener))
                continue;
            m_harness.tap(centreOf(opener));
            m_harness.advance(1.0);
            support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
            const GLAditionalPanel* panel = openPanel();
            const std::string opened = where + " with the panel of \"" + name + "\" opened";
            ASSERT_NE(panel, nullptr) << opened << ": a click on it opens no panel";
            ASSERT_NE(panel->getMenu(), nullptr) << opened;
            ++m_panelsOpenedByAClick;
            expectOpenedLaidOut(opened);
            expectShownTextsFit(opened);
            m_harness.tap(centreOf(opener));
            m_harness.advance(1.0);
            if (openPanel() && panel->getMenu()->getElementCount() > 0) {
                m_harness.tap(centreOf(panel->getMenu()->getElement(0)));
                m_harness.advance(1.0);
            }
            ASSERT_EQ(openPanel(), nullptr) << opened << ": no tap closes it";
        }
    }

    /// Every text that the window's views show now fits its label: the
    /// lines it takes at the label's width within its height, and the text as
    /// drawn within its bounds. Labels under a hidden or clear view are not
    /// seen.
    void expectShownTextsFit(const std::string& when) const
    {
        const auto walk = [&](const auto& self, const ui::View& view) -> void {
            if (view.isHidden() || view.alpha() < 0.05)
                return;
            if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty()) {
                const ui::Rect b = label->bounds();
                const ui::Size lines = label->sizeThatFits({b.width, 0});
                const ui::Rect drawn = label->textRect();
                const ui::Rect at = label->convert(b, &m_controller->view());
                EXPECT_TRUE(lines.height <= b.height + 0.5 && drawn.x >= b.x - 0.5 && drawn.right() <= b.right() + 0.5)
                    << when << ": \"" << label->text() << "\" takes " << lines.width << "x" << lines.height
                    << " in its " << b.width << "x" << b.height << " label at " << at.x << "," << at.y;
            }
            for (const auto& child : view.subviews())
                self(self, *child);
        };
        walk(walk, m_controller->view());
    }

    void shot(const std::string& name) const
    {
        const std::filesystem::path dir = std::filesystem::path(BRELVO_BINARY_DIR) / "test-pictures";
        std::filesystem::create_directories(dir);
        m_harness.saveScreenshot(dir / name);
    }

    int m_checked = 0;
    /// The side panels the walk opened by a click on a control.
    int m_panelsOpenedByAClick = 0;
    /// The walk of the panels keeps a picture of each state it checks.
    bool m_shootPanels = false;
};

TEST_P(MenuLayout, EveryMenuOfEveryToolFitsTheWindowWithoutOverlaps)
{
    BRELVO_REQUIRE_GL();
    if (!launchOnTheBoats())
        return;
    const WindowCase& param = GetParam();

    for (const char* tool : kTools) {
        openTool(tool);
        if (HasFatalFailure())
            return;
        const std::string where = std::string(param.name) + " " + tool;
        expectLaidOut(where + " as it opens");
        expectStill(where + " as it opens");
        std::string file = std::string("menu-layout-") + param.name + "-" + tool + ".png";
        std::replace_if(file.begin(), file.end(), [](char c) { return c == ' ' || c == '&'; }, '_');
        shot(file);
        expectEveryPanelLaidOut(where, 1);
    }
    EXPECT_GT(m_checked, 16);
}

// The tab icons of a preferences ring are drawn over the ring's band and
// take no part in the element tree, so the check above cannot see them: here
// each icon's disc is held apart from the items of the tab it shows, and a
// tap on the icon must choose its tab.
TEST_P(MenuLayout, ThePreferencesRingsTabIconsLieClearOfItsItemsAndATapOnOneChoosesItsTab)
{
    BRELVO_REQUIRE_GL();
    if (!launchOnTheBoats())
        return;
    const WindowCase& param = GetParam();

    for (const char* tool : {"Filters", "Textures"}) {
        ASSERT_NO_FATAL_FAILURE(openTool(tool));
        PhotoEditorGLMenu* menu = PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu();
        GLCheckButton* list = nullptr;
        GLCheckButton* preferences = nullptr;
        if (auto* filters = dynamic_cast<FiltersPhotoEditorGLMenu*>(menu)) {
            list = filters->categoryButton();
            preferences = filters->preferencesButton();
        } else if (auto* textures = dynamic_cast<TexturesPhotoEditorGLMenu*>(menu)) {
            list = textures->getCategoryButton();
            preferences = textures->getPreferencesButton();
        }
        ASSERT_TRUE(list && preferences) << tool;
        auto* ring = dynamic_cast<GLTabbedRadialSubMenu*>(preferences->getSubMenu());
        ASSERT_NE(ring, nullptr);

        // The first item whose preferences hold a tab of modes besides its own.
        GLMenu* items = list->getSubMenu();
        ASSERT_NE(items, nullptr);
        bool tabbed = false;
        for (int i = 1; i < items->getElementCount() && !tabbed; ++i) {
            GLSimpleElement* item = items->getElement(i);
            if (!item->isTouchable() || !inWindow(item))
                continue;
            m_harness.tap(centreOf(item));
            m_harness.advance(1.5);
            support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
            tabbed = ring->getTabCount() > 1 && ring->areTabsVisible() && preferences->getVisibility() == 255;
        }
        ASSERT_TRUE(tabbed) << tool << ": no item shows a ring with tabs";
        m_harness.tap(centreOf(list));
        m_harness.advance(1.0);
        m_harness.tap(centreOf(preferences));
        m_harness.advance(1.0);
        ASSERT_TRUE(ring->isOpened()) << tool;

        const std::string where = std::string(param.name) + " " + tool;
        const double scale = m_controller->retouchView()->display().getScale();
        for (int round = 0; round < 2; ++round)
            for (int k = ring->getTabCount() - 1; k >= 0; --k) {
                const GLVec2 c = ring->getBackgroundCentre();
                const GLVec2 p = ring->tabIconPositions().at(static_cast<std::size_t>(k));
                const ui::Point icon = toWindow(c.x + p.x, c.y - p.y);
                m_harness.tap(icon);
                m_harness.advance(1.0);
                ASSERT_EQ(ring->getCurrentTab(), k) << where << ": a tap on tab " << k << "'s icon";
                if (round == 1)
                    continue;
                auto* tab = dynamic_cast<GLMenuTabImpl*>(ring->getTab(k));
                ASSERT_NE(tab, nullptr);
                const double iconRadius = tab->activeIcon().drawSize.x / 2 / scale;
                for (int i = 0; i < ring->getElementCount(); ++i) {
                    const GLSimpleElement* e = ring->getElement(i);
                    if (!e->isVisible() || !e->isTouchable())
                        continue;
                    const ui::Point at = centreOf(e);
                    const double radius = std::min(e->getScaledSize().x, e->getScaledSize().y) / 2 / scale;
                    // The pictures keep a margin round what they draw.
                    EXPECT_GT(std::hypot(at.x - icon.x, at.y - icon.y), 0.8 * (radius + iconRadius))
                        << where << ": the icon of tab " << k << " at " << icon.x << "," << icon.y << " under \""
                        << e->getName() << "\" at " << at.x << "," << at.y;
                }
                // The modes of partial application lie wholly inside the window.
                if (auto* pa = dynamic_cast<PartialApplyMenu*>(menu); pa && ring->getTab(k) == pa->modeTab())
                    for (int i = 0; i < ring->getElementCount(); ++i) {
                        const GLSimpleElement* e = ring->getElement(i);
                        if (!e->isVisible() || !e->isTouchable())
                            continue;
                        const ui::Point at = centreOf(e);
                        const double rx = e->getScaledSize().x / 2 / scale;
                        const double ry = e->getScaledSize().y / 2 / scale;
                        EXPECT_TRUE(at.x - rx >= 0 && at.y - ry >= 0 && at.x + rx <= m_window->size().width &&
                                    at.y + ry <= m_window->size().height)
                            << where << ": the mode \"" << e->getName() << "\" spans " << at.x - rx << ","
                            << at.y - ry << " to " << at.x + rx << "," << at.y + ry << " in a "
                            << m_window->size().width << " x " << m_window->size().height << " window";
                    }
                std::string file = "menu-layout-tabs-" + where + "-" + std::to_string(k) + ".png";
                std::replace(file.begin(), file.end(), ' ', '_');
                shot(file);
            }
        m_harness.tap(centreOf(preferences));
        m_harness.advance(1.0);
    }
}

/// The main ring in the small windows of a desktop at 2x: it turns, so its
/// ends may show part of an item, but every tool on it can be turned wholly
/// into the window, and what does not turn lies inside it.
class MainRingLayout : public MenuLayout {
protected:
    /// Each tool that the ring shows whole has its name beside it drawn
    /// whole, not faded: the caption nearest the tool's button.
    void expectWholeToolsNamedWhole(const std::string& when) const
    {
        const ui::Size window = m_window->size();
        std::vector<const GLCaption*> captions;
        std::vector<const GLSimpleElement*> tools;
        for (int i = 0; i < ring()->getElementCount(); ++i) {
            const GLSimpleElement* e = ring()->getElement(i);
            if (const auto* caption = dynamic_cast<const GLCaption*>(e))
                captions.push_back(caption);
            else if (e->isVisible())
                tools.push_back(e);
        }
        ASSERT_FALSE(captions.empty()) << when;
        for (const GLSimpleElement* tool : tools) {
            const GLVec2 p = tool->getScreenPosition();
            const GLVec2 s = tool->getScaledSize();
            const ui::Point a = toWindow(p.x, p.y);
            const ui::Point b = toWindow(p.x + s.x, p.y + s.y);
            if (a.x < 0 || a.y < 0 || b.x > window.width || b.y > window.height)
                continue;
            const ui::Point c = centreOf(tool);
            const auto away = [&](const GLCaption* caption) {
                const ui::Point n = centreOf(caption);
                return std::hypot(n.x - c.x, n.y - c.y);
            };
            const GLCaption* name = *std::min_element(
                captions.begin(), captions.end(), [&](const GLCaption* x, const GLCaption* y) { return away(x) < away(y); });
            EXPECT_GE(name->shownShare(), 0.99f)
                << when << ": \"" << tool->getName() << "\" shows whole, its name \"" << name->getName()
                << "\" at a share of " << name->shownShare();
        }
    }
};

TEST_P(MainRingLayout, EveryToolTurnsWhollyIntoTheWindow)
{
    BRELVO_REQUIRE_GL();
    if (!launchOnTheBoats())
        return;
    const WindowCase& param = GetParam();
    m_harness.tap(centreOf(mainMenu()->getMainButton()));
    m_harness.advance(1.0);
    ASSERT_TRUE(ring()->isOpened());
    expectLaidOut(std::string(param.name) + " the main ring as it opens");
    expectWholeToolsNamedWhole(std::string(param.name) + " the main ring as it opens");
    shot(std::string("menu-layout-") + param.name + "-main-ring.png");
    m_harness.tap(centreOf(mainMenu()->getMainButton()));
    m_harness.advance(1.0);
    for (const char* tool : kTools) {
        ASSERT_NO_FATAL_FAILURE(openTool(tool, true)) << param.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DesktopWindows, MainRingLayout,
    ::testing::Values(WindowCase{"desktop2x", platform::DeviceProfile::KTablet, 2.0, {800, 500}},
                      WindowCase{"small2x", platform::DeviceProfile::KTablet, 2.0, {640, 400}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

/// Brushes, taken with its key, and Textures in the small windows of a
/// desktop at 2x, with every ring and panel of theirs opened two levels deep.
class BrushesAndTexturesLayout : public MenuLayout {};

TEST_P(BrushesAndTexturesLayout, EveryRingAndPanelFitsTheWindowWithoutOverlaps)
{
    BRELVO_REQUIRE_GL();
    if (!launchOnTheBoats())
        return;
    const WindowCase& param = GetParam();
    m_shootPanels = true;
    for (const char* tool : {"Brushes", "Textures"}) {
        if (std::string(tool) == "Brushes") {
            m_harness.key(ui::Key::KLetter, ui::KNoModifier, "b");
            m_harness.advance(2.0);
            ASSERT_EQ(m_controller->editor()->getActiveMenu(), PhotoEditorMenuType::KBrushes);
            support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; });
            m_harness.settle();
        } else {
            ASSERT_NO_FATAL_FAILURE(openTool(tool));
        }
        const std::string where = std::string(param.name) + " " + tool;
        expectLaidOut(where + " as it opens");
        expectStill(where + " as it opens");
        shot(std::string("menu-layout-") + param.name + "-" + tool + ".png");
        chooseAStripItemWithPreferences(where);
        expectEveryPanelLaidOut(where, 2);
        if (std::string(tool) == "Textures") {
            EXPECT_EQ(m_panelsOpenedByAClick, 2) << where << ": the colour and texture panels";
        }
    }
    EXPECT_GT(m_checked, 6);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopWindows, BrushesAndTexturesLayout,
    ::testing::Values(WindowCase{"desktop", platform::DeviceProfile::KTablet, 1.0, {1280, 800}},
                      WindowCase{"desktop2x", platform::DeviceProfile::KTablet, 2.0, {800, 500}},
                      WindowCase{"small2x", platform::DeviceProfile::KTablet, 2.0, {640, 400}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });


/// Move Me in a desktop's windows at 1x and at 2x, on a photo whose middle
/// is lassoed (the selection panel comes up) and lifted onto a layer (the
/// layer panel and the move ring come up). Nothing it shows may run under
/// the top row: the history strip at the left, the main button at the right.
class MoveMeLayout : public MenuLayout {
protected:
    /// Move Me open with an area in the middle of the photo, clear of the
    /// menus at every size, lassoed; null when the run cannot go on.
    MoveMePhotoEditorGLMenu* lassoInMoveMe()
    {
        if (!launchOnTheBoats())
            return nullptr;
        openTool("MoveMe");
        if (HasFatalFailure())
            return nullptr;
        auto* menu =
            dynamic_cast<MoveMePhotoEditorGLMenu*>(PhotoEditorImpl::sharedInstance()->getCurrentTool()->getGLMenu());
        if (!menu) {
            ADD_FAILURE() << "Move Me has no menu of its own";
            return nullptr;
        }
        testing_support::lasso(m_harness, *m_controller,
                               {{0.45, 0.45}, {0.55, 0.45}, {0.55, 0.55}, {0.45, 0.55}, {0.45, 0.45}});
        m_harness.advance(1.0);
        return menu;
    }

    /// "Move to New Layer" on the lassoed area, and the move ring up.
    void lift(MoveMePhotoEditorGLMenu& menu)
    {
        ASSERT_NE(menu.getSelectionPanel(), nullptr);
        GLSimpleElement* button = menu.getSelectionPanel()->getMenu()->findElement("Move to New Layer");
        ASSERT_NE(button, nullptr);
        m_harness.tap(centreOf(button));
        auto* tool = dynamic_cast<MoveMePhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
        ASSERT_NE(tool, nullptr);
        support::runUntil(m_harness, [&] {
            return m_controller->backgroundTasks().busyCount() == 0 && !tool->isProcessing() && menu.getMoveRing();
        });
        m_harness.advance(1.5);
        ASSERT_NE(menu.getMoveRing(), nullptr) << "the object is lifted";
        // The move ring's first tip may come up over it; a tap closes it.
        if (m_controller->hints().currentOverlay()) {
            m_harness.tap({m_window->size().width / 2, m_window->size().height / 2});
            m_harness.advance(1.0);
        }
    }

    /// A control's box in window points.
    [[nodiscard]] ui::Rect windowRect(const GLSimpleElement* e) const
    {
        const GLVec2 p = e->getScreenPosition();
        const GLVec2 s = e->getScaledSize();
        const ui::Point a = toWindow(p.x, p.y);
        const ui::Point b = toWindow(p.x + s.x, p.y + s.y);
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    [[nodiscard]] static std::string describe(const GLSimpleElement* e, const ui::Rect& r)
    {
        return "\"" + e->getName() + "\" at " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
               std::to_string(r.width) + "x" + std::to_string(r.height);
    }
    [[nodiscard]] ui::Rect historyStrip() const
    {
        ui::View& strip = m_controller->canvasControls().historyPanel()->view();
        return strip.convert(strip.bounds(), &m_controller->view());
    }

    /// `r` inside the window and clear of the history strip and the main button.
    void expectInsideBelowTheTopRow(const ui::Rect& r, const std::string& what) const
    {
        const ui::Size window = m_window->size();
        const ui::Rect history = historyStrip();
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.right() <= window.width && r.bottom() <= window.height)
            << what << " leaves the " << window.width << "x" << window.height << " window";
        EXPECT_FALSE(r.intersects(history)) << what << " runs under the history strip at " << history.x << ","
                                            << history.y << " " << history.width << "x" << history.height;
        const ui::Rect mainButton = windowRect(mainMenu()->getMainButton());
        EXPECT_FALSE(r.intersects(mainButton)) << what << " runs under the main button at " << mainButton.x << ","
                                               << mainButton.y << " " << mainButton.width << "x"
                                               << mainButton.height;
    }

    /// Every control of an open panel, its Hide strip too, inside the
    /// window, below the top row and apart from the panel's other controls.
    void expectPanelLaidOut(const GLSimpleAditionalPanel* panel, const std::string& where)
    {
        ASSERT_NE(panel, nullptr) << where;
        ASSERT_TRUE(panel->isOpened()) << where;
        const GLMenu* menu = panel->getMenu();
        const float topRow = static_cast<float>(windowRect(mainMenu()->getMainButton()).bottom());
        ASSERT_GE(menu->getElementCount(), 4) << where;
        for (int i = 0; i < menu->getElementCount(); ++i) {
            const GLSimpleElement* e = menu->getElement(i);
            const ui::Rect r = windowRect(e);
            const std::string what = where + ": " + describe(e, r);
            expectInsideBelowTheTopRow(r, what);
            EXPECT_GE(r.y, topRow) << what << " rises into the top row, which ends at " << topRow;
            for (int j = 1; j < i; ++j) {
                const ui::Rect other = windowRect(menu->getElement(j));
                EXPECT_FALSE(r.intersects(other)) << what << " meets " << describe(menu->getElement(j), other);
            }
        }
    }
};

TEST_P(MoveMeLayout, TheTransformationsListLiesClearOfTheHistoryStripTheMainButtonAndTheRing)
{
    BRELVO_REQUIRE_GL();
    MoveMePhotoEditorGLMenu* menu = lassoInMoveMe();
    if (!menu)
        return;
    ASSERT_NO_FATAL_FAILURE(lift(*menu));
    auto* box = dynamic_cast<GLComboBox*>(menu->getMoveRing()->findElement("Transformations"));
    ASSERT_NE(box, nullptr);
    m_harness.tap(centreOf(box));
    m_harness.advance(1.0);
    shot(std::string("menu-layout-moveme-transformations-") + GetParam().name + ".png");
    ASSERT_TRUE(box->isOpen());

    const std::string where = std::string(GetParam().name) + " Move Me with \"Transformations\" open";
    ASSERT_GT(box->getItemCount(), 4);
    // Every column stands on the list's own backing, the panels' fill,
    // whatever part of the photo lies under it: read at each item's corner,
    // outside its round picture.
    const double scale = GetParam().scale;
    const ui::Image screen = m_harness.screenshot(scale);
    const std::vector<std::uint8_t> rgba = screen.toRGBA();
    const int stride = screen.pixelSize().width;
    constexpr int kPanelFill[3] = {32, 46, 88};
    for (int i = 0; i < box->getItemCount(); ++i) {
        const GLSimpleElement* item = box->getItem(i);
        if (item->getName() == "Panel top")
            continue;
        const ui::Rect r = windowRect(item);
        const int x = static_cast<int>((r.x + 2) * scale);
        const int y = static_cast<int>((r.y + 2) * scale);
        ASSERT_TRUE(x >= 0 && y >= 0 && x < stride && y < screen.pixelSize().height);
        const std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * stride + x) * 4];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(px[c], kPanelFill[c], 24) << where << ": behind " << describe(item, r) << " lies ("
                                                  << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2]) << ")";
    }
    for (int i = 0; i < box->getItemCount(); ++i) {
        const GLSimpleElement* item = box->getItem(i);
        const ui::Rect r = windowRect(item);
        const std::string what = where + ": " + describe(item, r);
        expectInsideBelowTheTopRow(r, what);
        for (int j = 0; j < menu->getMoveRing()->getElementCount(); ++j) {
            const GLSimpleElement* other = menu->getMoveRing()->getElement(j);
            if (other != box && other->isVisible()) {
                EXPECT_FALSE(r.intersects(windowRect(other))) << what << " meets \"" << other->getName() << "\"";
            }
        }
    }
}

TEST_P(MoveMeLayout, TheSelectionAndLayerPanelsLieInsideTheWindowBelowTheTopRow)
{
    BRELVO_REQUIRE_GL();
    MoveMePhotoEditorGLMenu* menu = lassoInMoveMe();
    if (!menu)
        return;
    shot(std::string("menu-layout-moveme-selection-panel-") + GetParam().name + ".png");
    ASSERT_NO_FATAL_FAILURE(
        expectPanelLaidOut(menu->getSelectionPanel(), std::string(GetParam().name) + " Move Me's selection panel"));
    ASSERT_NO_FATAL_FAILURE(lift(*menu));
    shot(std::string("menu-layout-moveme-layer-panel-") + GetParam().name + ".png");
    expectPanelLaidOut(menu->getLayerPanel(), std::string(GetParam().name) + " Move Me's layer panel");
}

// A 1600 x 1000 screen and a 1280 x 800 one, each at 1x and at 2x.
INSTANTIATE_TEST_SUITE_P(
    DesktopWindows, MoveMeLayout,
    ::testing::Values(WindowCase{"desktop", platform::DeviceProfile::KTablet, 1.0, {1280, 800}},
                      WindowCase{"desktop2x", platform::DeviceProfile::KTablet, 2.0, {800, 500}},
                      WindowCase{"small2x", platform::DeviceProfile::KTablet, 2.0, {640, 400}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Windows, MenuLayout,
    ::testing::Values(WindowCase{"smallest", platform::DeviceProfile::KTablet, 1.0, {1024, 720}},
                      WindowCase{"desktop", platform::DeviceProfile::KTablet, 1.0, {1440, 900}},
                      WindowCase{"large", platform::DeviceProfile::KTablet, 1.0, {1920, 1200}},
                      WindowCase{"tablet2x", platform::DeviceProfile::KTablet, 2.0, {1024, 720}},
                      WindowCase{"phone", platform::DeviceProfile::KPhone, 1.0, {375, 667}},
                      WindowCase{"phoneLandscape", platform::DeviceProfile::KPhone, 2.0, {667, 375}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
