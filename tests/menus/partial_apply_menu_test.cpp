/*
 * Builds a real tool menu with the partial-apply tab and panels, clicks and loads it, and checks
 * both what the controls show and what the tool was told. Clicks and value changes run from a
 * control through the contract to MaskTool, which logs them, while loadPanelValues carries the
 * tool's option list back into the controls. The tests read and edit that same list, so menu and
 * test share one state. The contract's guard cuts the path to the tool. The fixture's make() has
 * to run before anything else touches the menu, and run() lets time pass so that clicks and panels
 * take effect.
 */
#include "menus/partial_apply_menu.h"

#include "menus/photo_editor_gl_menu.h"
#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glmenucontrols/toolkit_fixture.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "resources/resource_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

using namespace toolkittest;
using A = PhotoEditorActionId;

namespace {

/// The tool's side: its partial-apply options and what the menu asked.
class MaskTool : public PhotoEditorToolGLMenuInterface {
public:
    // The indexes used throughout the tests are positions in this list: 3 is the circle, 4 the
    // linear gradient, 6 the brush mask and 7 the entire image.
    std::unique_ptr<PartialApplyOptions> options = createPartialApplyOptions();
    std::vector<int> modes;
    std::vector<std::string> changed;
    int committed = 0;
    // Hands out the live list, not a copy, so what the menu stores can be read at once through
    // value().
    const std::vector<ToolItemDescription>* getPartialApplyOptions() override { return &options->items; }
    void setPartialApplyMode(int index) override { modes.push_back(index); }
    void onPartialApplyControlPressed(const std::string& name) override { changed.push_back(name); }
    void onPartialApplyControlReleased() override { ++committed; }
    // The option index must be in range and the key must exist in it, as the result of find is
    // used directly.
    float value(int option, const char* key) const { return options->items[option].parameters.find(key)->value[0]; }
};

/// A tool menu with the masks tab in its tabbed ring, as the partial-apply
/// tools build theirs.
class MaskMenu : public PhotoEditorGLMenu, public PartialApplyMenu {
public:
    explicit MaskMenu(bool compact) : m_compact(compact) {}
    ~MaskMenu() override
    {
        // The group gives up its panels before they are deleted, so it is not left holding dead
        // ones. The tool and the contract are members and therefore still alive while this body
        // runs.
        getPanelGroup().removeAllPanels();
        deletePanels();
        delete m_owner;
    }
    void build() override
    {
        // Although added to the root menu, this button is deleted by the destructor above. The
        // ring is built on it, so it has to exist first.
        m_owner = new GLCheckButton("Preferences", 9, 0, 0, 0, 0);
        m_owner->addTexture(ResourceManagerImpl::instance()->indexOf("brush_settings.png"), true);
        m_owner->setPosition(true, 1180, 620);
        getRootMenu()->addElement(m_owner);
        m_ring = new GLTabbedRadialSubMenu(m_owner, this, GLRadialAngle(10.5f, 360), 70, 1.79f);
        m_ring->setBackgroundTexture(ResourceManagerImpl::instance()->indexOf("submenu_background.png"));
        m_ring->setSeparatorTexture(ResourceManagerImpl::instance()->indexOf("submenu_separator.png"));
        // The tab has to be filled before it is arranged, since modeTab() is asked for right after
        // this call and the arc is laid out over its items.
        buildModeItems(m_ring, nullptr, &contract, nullptr);
        arrangeTabbedSubMenuArc(modeTab(), 0, true);
        m_ring->selectTab(0, false);
        buildPanels(this, getRootElement(), &getPanelGroup(), &contract, m_compact);
    }
    // Repeats the panel step of build() alone, with the same arguments, leaving the ring and its
    // mode items as they are.
    void rebuild() { buildPanels(this, getRootElement(), &getPanelGroup(), &contract, m_compact); }
    GLTabbedRadialSubMenu* ring() const { return m_ring; }
    // The search goes down through nested elements, which is how the brush buttons are found
    // inside the compact layout's selector. The panel itself must exist, so only indexes 3, 4 and
    // 6 are usable.
    GLSimpleElement* control(int panelIndex, const std::string& name) const
    {
        return panel(panelIndex)->getMenu()->findElementRecursive(name);
    }

    MaskTool tool;
    // The tool is looked up through the lambda at each call. It is declared before the contract,
    // so it is built earlier and destroyed later.
    PartialApplyMenuContract contract {*this, [this] { return static_cast<PhotoEditorToolGLMenuInterface*>(&tool); }};

private:
    bool m_compact;
    GLCheckButton* m_owner = nullptr;
    GLTabbedRadialSubMenu* m_ring = nullptr;
};

/// The caption as shown: the format with its arguments.
std::string shown(PreLocalizedString& caption)
{
    // Each pass fills the first %s left with the next argument, so "%s: %s" with Inversion and On
    // becomes "Inversion: On". The loop ends when either the placeholders or the arguments run
    // out.
    std::string out = caption.format();
    for (int i = 0;; ++i) {
        const std::size_t at = out.find("%s");
        const std::string* argument = caption.argument(i);
        if (at == std::string::npos || !argument)
            break;
        out.replace(at, 2, *argument);
    }
    return out;
}

// Each override writes its log entry and then calls the base, so the host still behaves like the
// plain test one.
struct LoggingHost : TestUserInterface {
    std::vector<std::tuple<A, double, double>> sent;
    std::vector<std::string> tooltipTexts;
    void showTooltip(const PreLocalizedString& text, int icon) override
    {
        // shown() takes a non-const reference, so the constant text has to be copied first.
        PreLocalizedString copy = text;
        tooltipTexts.push_back(shown(copy));
        TestUserInterface::showTooltip(text, icon);
    }
    double performUIAction(A id, double a, double b) override
    {
        sent.emplace_back(id, a, b);
        return TestUserInterface::performUIAction(id, a, b);
    }
};

}  // namespace

class PartialApplyMenuTest : public ToolkitTest {
protected:
    // May be called repeatedly in one test: the previous menu is deleted through m_delegate, and
    // its tool goes with it. References to the old tool or controls are dead afterwards and must
    // be fetched again. The log in m_host is not cleared and carries on across menus.
    void make(bool compact)
    {
        m_editor.ui = &m_host;
        delete m_delegate;
        m_menu = new MaskMenu(compact);
        m_delegate = m_menu;
        // The result is dropped; the call is made for its effect, ahead of getRootMenu() and
        // build().
        m_menu->getRootElement();
        m_root = m_menu->getRootMenu();
        m_menu->build();
        run(0.2);
    }
    // Notifies the element directly instead of touching the screen, so neither its position nor an
    // open panel matters. A null element fails the test but returns from this helper only, and the
    // caller goes on.
    void click(GLSimpleElement* e)
    {
        ASSERT_NE(e, nullptr);
        e->notify(GLElementEvent::KClick, 0, 0);
        run(0.5);
    }
    [[nodiscard]] GLSimpleElement* modeItem(const char* name) const { return m_menu->modeTab()->findElement(name); }
    // Counts over the whole log since the fixture was created, comparing the action's first number
    // with the id.
    [[nodiscard]] int clickedHints(double id) const
    {
        int n = 0;
        for (const auto& [action, a, b] : m_host.sent)
            n += action == A::KGLElementClicked && a == id ? 1 : 0;
        return n;
    }

    LoggingHost m_host;
    MaskMenu* m_menu = nullptr;
};

TEST_F(PartialApplyMenuTest, TheMasksTabHoldsTheFourModesThatChooseTheirOptionsAndPanels)
{
    make(false);
    GLMenuTab* tab = m_menu->modeTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->getElementCount(), 4);
    const char* names[] = {"Brush/Eraser", "Histogram circle gradient", "Single linear gradient", "Solid"};
    const char* captions[] = {"Masking brush", "Elliptical gradient mask", "Linear gradient mask", "Entire image"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tab->getElement(i)->getName(), names[i]);
        EXPECT_EQ(shown(tab->getElement(i)->getCaption()), captions[i]);
    }
    // Only the circle, linear and mask options have a panel.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(m_menu->panel(i) != nullptr, i == 3 || i == 4 || i == 6) << "option " << i;

    // The item is found by its name, not its caption, and selects option 4 although it is the
    // third in the tab.
    click(modeItem("Single linear gradient"));
    EXPECT_EQ(m_menu->tool.modes, std::vector<int>({4}));
    EXPECT_TRUE(m_menu->panel(4)->isOpened());
    EXPECT_EQ(clickedHints(25), 1);

    click(modeItem("Histogram circle gradient"));
    EXPECT_EQ(m_menu->tool.modes.back(), 3);
    EXPECT_TRUE(m_menu->panel(3)->isOpened());
    EXPECT_FALSE(m_menu->panel(4)->isOpened()) << "one panel of the group at a time";

    click(modeItem("Solid"));
    EXPECT_EQ(m_menu->tool.modes.back(), 7);
    EXPECT_FALSE(m_menu->panel(3)->isOpened()) << "the entire image closes the panels";
    EXPECT_EQ(clickedHints(23), 1);

    // The three clicks so far logged 4, 3 and 7. With the guard up, a fourth must leave the count
    // at three.
    m_menu->contract.setGuard(true);
    click(modeItem("Brush/Eraser"));
    EXPECT_EQ(m_menu->tool.modes.size(), 3u) << "the guard keeps clicks from the tool";
}

TEST_F(PartialApplyMenuTest, PanelValuesTravelBetweenControlsAndOptions)
{
    make(false);
    auto* width = dynamic_cast<GLSliderButton*>(m_menu->control(4, "PA_Gradient_Width"));
    ASSERT_NE(width, nullptr);
    MaskTool& tool = m_menu->tool;
    // Read before anything is changed, so the reset further down has a value to be compared with.
    const float defaultWidth = tool.value(4, "PA_Gradient_Width");
    // An index of -1 covers all the panels, while a number of 0 or more picks one option.
    m_menu->loadPanelValues(&tool.options->items, -1, false);
    EXPECT_TRUE(m_menu->panelsAtDefaults(&tool.options->items, -1));

    // A change goes through the contract: stored, and the control named.
    width->setValueAt(0, true, 0.8);
    EXPECT_FLOAT_EQ(tool.value(4, "PA_Gradient_Width"), 0.8f);
    EXPECT_EQ(tool.changed, std::vector<std::string>({"PA_Gradient_Width"}));
    width->notify(GLElementEvent::KGestureEnded, 0, 0);
    EXPECT_EQ(tool.committed, 1);
    // One changed slider spoils the answer for all panels and for its own panel 4, but not for
    // panel 3.
    EXPECT_FALSE(m_menu->panelsAtDefaults(&tool.options->items, -1));
    EXPECT_FALSE(m_menu->panelsAtDefaults(&tool.options->items, 4));
    EXPECT_TRUE(m_menu->panelsAtDefaults(&tool.options->items, 3));

    // The reset has to reach both sides: the slider goes back and so does the stored option.
    m_menu->resetPanelValues(&tool.options->items, -1);
    EXPECT_FLOAT_EQ(static_cast<float>(width->getValue()), defaultWidth);
    EXPECT_FLOAT_EQ(tool.value(4, "PA_Gradient_Width"), defaultWidth);
    EXPECT_TRUE(m_menu->panelsAtDefaults(&tool.options->items, -1));

    // The tool's values come back into the controls, states included.
    tool.options->items[4].parameters.get("PA_Inverse").value[0] = 1.0f;
    // The value was written behind the control's back, so the button learns of it only through
    // this load. Value 1 must arrive as state 1 and as the caption's On.
    m_menu->loadPanelValues(&tool.options->items, 4, false);
    auto* inverse = dynamic_cast<GLCheckButtonWithValue*>(m_menu->control(4, "PA_Inverse"));
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->getState(), 1);
    EXPECT_EQ(shown(inverse->getCaption()), "Inversion: On");

    // Without options nothing happens; an index past the list is skipped.
    m_menu->storePanelValues(nullptr, -1);
    EXPECT_TRUE(m_menu->panelsAtDefaults(nullptr, -1));
    EXPECT_TRUE(m_menu->panelsAtDefaults(&tool.options->items, 42));
}

TEST_F(PartialApplyMenuTest, TheSmartApplicationCaptionSaysWhichCircleIsInEffect)
{
    // Value 0 is the colour-picking circle ("On"), 1 the plain one ("Off").
    for (bool loaded : {false, true}) {
        // The first round goes without a load, so the caption must be right as built; the second
        // checks that loading does not turn it round.
        make(false);
        MaskTool& tool = m_menu->tool;
        if (loaded)
            m_menu->loadPanelValues(&tool.options->items, -1, false);
        auto* type = dynamic_cast<GLCheckButtonWithValue*>(m_menu->control(3, "PA_Circle_Gradient_type"));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(shown(type->getCaption()), "Smart application: On") << "loaded " << loaded;
        // From value 0 the three clicks give 1, 0 and 1, so the button ends on Off. The tap in the
        // loaded round then brings it back to On.
        for (const auto& [caption, value] :
             {std::pair{"Smart application: Off", 1.0f}, {"Smart application: On", 0.0f},
              {"Smart application: Off", 1.0f}}) {
            click(type);
            EXPECT_EQ(shown(type->getCaption()), caption) << "loaded " << loaded;
            EXPECT_FLOAT_EQ(tool.value(3, "PA_Circle_Gradient_type"), value) << "loaded " << loaded;
        }
        if (loaded) {
            // Pressed on the screen, the tooltip ends on the state now in effect.
            click(modeItem("Histogram circle gradient"));
            ASSERT_TRUE(m_menu->panel(3)->isOpened());
            // A real tap needs the button on the screen, hence the opened panel. Half the scaled
            // size added to the corner aims at its centre.
            const GLVec2 corner = type->getScreenPosition();
            const GLVec2 size = type->getScaledSize();
            // Drops the tooltips of the earlier clicks, so that the ones checked below come from
            // the tap.
            m_host.tooltipTexts.clear();
            tap(static_cast<int>(corner.x + size.x / 2), static_cast<int>(corner.y + size.y / 2));
            run(0.5);
            ASSERT_FALSE(m_host.tooltipTexts.empty());
            EXPECT_EQ(m_host.tooltipTexts.back(), "Smart application: On");
            EXPECT_FLOAT_EQ(tool.value(3, "PA_Circle_Gradient_type"), 0.0f);
        }
        // What the tool holds comes back as the same caption.
        tool.options->items[3].parameters.get("PA_Circle_Gradient_type").value[0] = 0.0f;
        // In the round without a load the button still shows Off here, so the caption has to
        // change with the value just written.
        m_menu->loadPanelValues(&tool.options->items, 3, false);
        EXPECT_EQ(shown(type->getCaption()), "Smart application: On");
    }
}

TEST_F(PartialApplyMenuTest, TheActiveOptionClicksItsModeItem)
{
    make(false);
    MaskTool& tool = m_menu->tool;
    // The setter works on the tool's own options, so each selection made with it is what the next
    // load finds.
    GradientMaskParamsSetter setter(tool.options.get());

    // Colour selection covers the whole photo: it shows as the whole-image item.
    setter.setUndoSelectionId(0);
    // With true as the last argument the load also clicks the item of the active option, which is
    // why a mode reaches the tool.
    m_menu->loadPanelValues(&tool.options->items, -1, true);
    run(0.5);
    EXPECT_EQ(tool.modes, std::vector<int>({7})) << "colour selection shows as the whole-image item";

    // The double linear option shows as the linear item, which chooses the
    // option of its name.
    setter.setUndoSelectionId(5);
    m_menu->loadPanelValues(&tool.options->items, -1, true);
    run(0.5);
    EXPECT_EQ(tool.modes, std::vector<int>({7, 4}));
    EXPECT_TRUE(m_menu->panel(4)->isOpened());

    // Option 10 shows as the brush item, which chooses option 6. The log now holds 7, 4 and 6, and
    // the linear panel gives way.
    setter.setUndoSelectionId(10);
    m_menu->loadPanelValues(&tool.options->items, -1, true);
    run(0.5);
    EXPECT_EQ(tool.modes.back(), 6);
    EXPECT_FALSE(m_menu->panel(4)->isOpened());

    // While the embedding menu loads its own state, its guard keeps the
    // tool out of it.
    m_menu->contract.setGuard(true);
    // Option 7 would click the entire-image item and log a fourth mode; with the guard up the
    // count stays at three.
    setter.setUndoSelectionId(7);
    m_menu->loadPanelValues(&tool.options->items, -1, true);
    EXPECT_EQ(tool.modes.size(), 3u);
}

TEST_F(PartialApplyMenuTest, AClickedBrushButtonIsReportedAndTheOthersGoDark)
{
    // Each brush, in both layouts: the tool hears the chosen one switched on,
    // and the other two end switched off, value and look.
    const char* brushes[] = {"PA_Brush", "PA_Smart_Brush", "PA_Eraser"};
    for (bool compact : {false, true})
        for (const char* chosen : brushes) {
            make(compact);
            MaskTool& tool = m_menu->tool;
            m_menu->loadPanelValues(&tool.options->items, -1, false);
            // Start from another brush than the one clicked.
            const char* before = std::string(chosen) == "PA_Brush" ? "PA_Eraser" : "PA_Brush";
            click(m_menu->control(6, before));
            // Forgets what the first click reported, so a name found below was sent by the second
            // one.
            tool.changed.clear();
            click(m_menu->control(6, chosen));
            const std::string label = std::string(chosen) + (compact ? " compact" : " regular");
            ASSERT_FALSE(tool.changed.empty()) << label << ": the tool is told";
            // Searches the log instead of comparing it whole, because the buttons switched off may
            // be reported as well.
            EXPECT_NE(std::find(tool.changed.begin(), tool.changed.end(), chosen), tool.changed.end()) << label;
            for (const char* name : brushes) {
                auto* b = dynamic_cast<GLCheckButtonWithValue*>(m_menu->control(6, name));
                ASSERT_NE(b, nullptr);
                const bool on = std::string(name) == chosen;
                // Value, state and stored option are checked separately, since a button could hold
                // the right value and still be drawn lit.
                EXPECT_EQ(b->getValue(), on ? 1.0 : 0.0) << label << " " << name;
                EXPECT_EQ(b->getState(), on ? 1 : 0) << label << " " << name << ": lit only when chosen";
                EXPECT_FLOAT_EQ(tool.value(6, name), on ? 1.0f : 0.0f) << label << " " << name;
            }
        }
}

TEST_F(PartialApplyMenuTest, TheGuardKeepsTheModeFromTheToolButStillOpensItsPanel)
{
    make(false);
    MaskTool& tool = m_menu->tool;
    GradientMaskParamsSetter(tool.options.get()).setUndoSelectionId(4);
    // The guard stays up until run() has finished, so a click carried out late during the load is
    // covered too.
    m_menu->contract.setGuard(true);
    m_menu->loadPanelValues(&tool.options->items, -1, true);
    run(0.5);
    m_menu->contract.setGuard(false);
    EXPECT_TRUE(tool.modes.empty()) << "the tool has this mode already";
    EXPECT_TRUE(m_menu->panel(4)->isOpened()) << "the mode's panel shows";
}

TEST_F(PartialApplyMenuTest, TheBrushButtonsAreOneChoice)
{
    make(true);
    auto* selector = dynamic_cast<GLComboBox*>(m_menu->control(6, "PA_Brush_Selector"));
    ASSERT_NE(selector, nullptr) << "compact layouts hold the brushes in a selector";
    auto* brush = dynamic_cast<GLCheckButtonWithValue*>(selector->findItem("PA_Brush"));
    auto* smart = dynamic_cast<GLCheckButtonWithValue*>(selector->findItem("PA_Smart_Brush"));
    auto* eraser = dynamic_cast<GLCheckButtonWithValue*>(selector->findItem("PA_Eraser"));
    ASSERT_TRUE(brush && smart && eraser);
    // Two brushes are set on at once, which puts both in the eraser's way: its click has to switch
    // off the two of them, not just the last one chosen.
    brush->setValueAt(0, false, 1.0);
    smart->setValueAt(0, false, 1.0);

    click(eraser);
    EXPECT_EQ(eraser->getValue(), 1.0);
    EXPECT_EQ(brush->getValue(), 0.0);
    EXPECT_EQ(smart->getValue(), 0.0);
    // The selector's state is the position of the chosen brush in its list: 0 for the brush, 1 for
    // the smart brush, 2 for the eraser.
    EXPECT_EQ(selector->getState(), 2);

    click(smart);
    EXPECT_EQ(smart->getValue(), 1.0);
    EXPECT_EQ(eraser->getValue(), 0.0);
    EXPECT_EQ(selector->getState(), 1);

    // Building the panels again replaces them.
    m_menu->rebuild();
    // The panel and selector are looked up afresh, because the pointers taken before the rebuild
    // belong to the replaced panels.
    EXPECT_NE(m_menu->panel(6), nullptr);
    EXPECT_NE(m_menu->control(6, "PA_Brush_Selector"), nullptr);
}

// The compact selector shows the brush the tool's options hold, as a
// Continue or an undo loads them: its own value is never stored.
TEST_F(PartialApplyMenuTest, TheCompactSelectorShowsTheLoadedBrush)
{
    // The order matters: the loop index doubles as the selector state expected for that brush.
    const char* brushes[] = {"PA_Brush", "PA_Smart_Brush", "PA_Eraser"};
    for (int chosen = 0; chosen < 3; ++chosen) {
        make(true);
        MaskTool& tool = m_menu->tool;
        // Exactly one of the three options is set to 1, so the load has a single brush to show.
        for (int b = 0; b < 3; ++b)
            tool.options->items[6].parameters.get(brushes[b]).value[0] = b == chosen ? 1.0f : 0.0f;
        m_menu->loadPanelValues(&tool.options->items, -1, false);
        auto* selector = dynamic_cast<GLComboBox*>(m_menu->control(6, "PA_Brush_Selector"));
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->getState(), chosen) << brushes[chosen];
        // This local hides the shown() function for the rest of the loop body.
        auto* shown = dynamic_cast<GLCheckButtonWithValue*>(selector->findItem(brushes[chosen]));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getState(), 1) << brushes[chosen] << " lit in the list";
        if (chosen != 2)
            continue;
        // The eraser's panel as it opens after such a load.
        click(modeItem("Brush/Eraser"));
        m_menu->ring()->open();
        run(1.0);
        // Opening the panel must not put the selector back to its first entry.
        EXPECT_EQ(selector->getState(), 2) << "still the eraser once its panel shows";
        // The picture is written only when the environment variable names a folder; the checks run
        // either way.
        if (const char* dir = std::getenv("BRELVO_TEST_PICTURES"))
            m_screen->savePng(std::filesystem::path(dir) / "partial_apply_menu-compact-eraser-loaded.png");
    }
}

TEST_F(PartialApplyMenuTest, Picture)
{
    make(false);
    click(modeItem("Single linear gradient"));
    run(1.0);
    // The ring is opened after the click and given a second to unfold, so the picture shows it
    // together with the linear panel.
    m_menu->ring()->open();
    run(1.0);
    if (const char* dir = std::getenv("BRELVO_TEST_PICTURES"))
        m_screen->savePng(std::filesystem::path(dir) / "partial_apply_menu.png");
    EXPECT_TRUE(m_menu->panel(4)->isOpened());
}
