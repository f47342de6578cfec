/*
 * Drives the Textures menu, made by the factory, against a fake tool that holds the real texture
 * list and a fake shell that logs messages and tooltips. Choosing a category rebuilds the controls
 * in the preferences ring from that item's parameters; a click on a control then writes the
 * parameter, commits it through the tool and, for some controls, tells the shell. The tests read
 * results straight from the tool's list, so menu and test share one live set of values. Changes to
 * that list or to the tool's options therefore have to come before choose(). Panels, fades and
 * rings need run() to finish, while dimming flags change at once.
 */
#include "menus/textures_photo_editor_gl_menu.h"

#include "menus/gl_menu_factory.h"
#include "menus/gl_textures_panel.h"
#include "menus/tool_description_list.h"
#include "menus/tool_menu_fixture.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/pre_localized_string.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "resources/bundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

using namespace toolkittest;
using A = PhotoEditorActionId;

namespace {

/// The tool's side: the real list of textures, and what the menu asked.
class FakeTexturesTool final : public ListedFakeTool {
public:
    // Options are off at the start. Tests that need the mode controls or panels turn offerOptions
    // on before they choose a category.
    FakeTexturesTool() : ListedFakeTool("TexturesList.txt") { offerOptions = false; }
    void selectCategory(bool showTexture) override { showing = showTexture; }
    // Reads the first component of a parameter in the live list, so a change made by the menu is
    // seen without a reload.
    float value(int item, const char* key) { return list.items[static_cast<size_t>(item)].parameters.get(key).value[0]; }

    bool showing = true;
};

/// The shell's side: what the menu sent and the tooltips it showed, as text.
class TexturesHost : public LoggingHost {
public:
    /// Device metric 7: whether the turned arc names no category (0: it does).
    double arcNamesNothing = 0;
    std::vector<std::string> tooltipTexts;
    double performUIAction(PhotoEditorActionId id, double a, double b) override
    {
        if (id == PhotoEditorActionId::KGetDeviceMetric && a == 7) {
            // This branch does not reach the base class, so it logs the question itself to keep
            // `sent` complete.
            sent.push_back({id, a, b});
            return arcNamesNothing;
        }
        return LoggingHost::performUIAction(id, a, b);
    }
    // Puts the arguments into the format text in order, one "%s" at a time, and stops when either
    // the places or the arguments run out. A format "%s: %s" with "Lightness" and "0%" is kept as
    // "Lightness: 0%". The base class still gets the original text.
    void showTooltip(const PreLocalizedString& text, int icon) override
    {
        PreLocalizedString copy = text;
        std::string out = copy.format();
        for (int i = 0;; ++i) {
            const std::size_t at = out.find("%s");
            const std::string* argument = copy.argument(i);
            if (at == std::string::npos || !argument)
                break;
            out.replace(at, 2, *argument);
        }
        tooltipTexts.push_back(out);
        LoggingHost::showTooltip(text, icon);
    }
};

}  // namespace

class TexturesMenu : public ToolMenuTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        if (IsSkipped())
            return;
        // The shell has to be in place before the menu is made, because the answers about the
        // device decide the layout.
        m_editor.ui = &m_host;
        // The list names its icons through the resource manager, which needs the bundle first.
        m_texturesTool = std::make_unique<FakeTexturesTool>();
        m_menu = useFactoryMenu<TexturesPhotoEditorGLMenu>(PhotoEditorMenuType::KTextures, m_texturesTool.get());
        ASSERT_NE(m_menu, nullptr) << "the factory makes the Textures menu for type 10";
    }

    /// A category chosen as a click on its button does.
    void choose(int item)
    {
        // The event goes straight to the button, past the touch handling, so the test does not
        // depend on where the arc has turned it.
        GLSimpleElement* button = m_menu->getCategories()->getElement(item);
        ASSERT_NE(button, nullptr);
        button->notify(GLElementEvent::KClick, 0, 0);
        run(0.4);
    }
    // Looks the control up afresh in the controls' tab, and gives null when the tab or the control
    // is not there. Choosing another category makes the controls again, so a pointer from here
    // must not be kept across choose().
    GLSimpleElement* control(const char* name)
    {
        GLMenuTab* tab = m_menu->getPreferences()->getTab(TexturesPhotoEditorGLMenu::kControlsTab);
        return tab ? tab->findElement(name) : nullptr;
    }
    // Runs no time afterwards: a test that looks at an opening or closing panel has to call run()
    // itself. A missing control ends only this helper, not the test.
    void click(const char* name)
    {
        GLSimpleElement* c = control(name);
        ASSERT_NE(c, nullptr) << name;
        c->notify(GLElementEvent::KClick, 0, 0);
    }

    TexturesHost m_host;
    FakeTexturesTool& tool() { return *m_texturesTool; }

    // Held by pointer because a plain member would be built before SetUp(), when the bundle that
    // the list needs is not there yet.
    std::unique_ptr<FakeTexturesTool> m_texturesTool;
    TexturesPhotoEditorGLMenu* m_menu = nullptr;
};

TEST_F(TexturesMenu, ACategoryWithControlsShowsThePreferencesAndNoTextureHidesThem)
{
    EXPECT_EQ(m_menu->getPreferencesButton()->getVisibility(), 0);
    // Eleven selectable items have the indices 0 to 10, so the tests' choose(10) takes the last
    // one.
    ASSERT_EQ(m_menu->getCategories()->getSelectableCount(), 11);
    choose(4);
    ASSERT_FALSE(tool().selected.empty());
    EXPECT_EQ(tool().selected.back(), 4);
    EXPECT_EQ(m_menu->getPreferencesButton()->getVisibility(), 255);
    for (const char* name : {"Textures", "Flip Vertically", "Flip Horizontally", "Rotate Left", "Rotate Right", "Color",
                             "Vignette", "Lightness"})
        EXPECT_NE(control(name), nullptr) << name;
    EXPECT_EQ(control("Texture N"), nullptr) << "hidden parameters have no control";
    auto* tab = dynamic_cast<GLMenuTabImpl*>(m_menu->getPreferences()->getTab(TexturesPhotoEditorGLMenu::kControlsTab));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->tabElement().getName(), "GeneralTab") << "the elements manager made the tab";
    EXPECT_EQ(tab->normalIcon().resourceIndex, 3768);
    // Item 0 is the choice without a texture. The tool still hears of it, but there is nothing to
    // adjust and the preferences button goes.
    choose(0);
    EXPECT_EQ(tool().selected.back(), 0);
    EXPECT_EQ(m_menu->getPreferencesButton()->getVisibility(), 0);
}

TEST_F(TexturesMenu, FlipsToggleAndQuarterTurnsWrap)
{
    choose(2);
    auto* item = &tool().list.items[2];
    // Parameter "5" counts quarter turns from 0 to 3. A left turn adds one and wraps, 3 to 0 to 1;
    // a right turn takes one away, 0 to 3.
    item->parameters.get("5").value[0] = 3;
    click("Rotate Left");
    EXPECT_EQ(tool().value(2, "5"), 0.0f);
    click("Rotate Left");
    EXPECT_EQ(tool().value(2, "5"), 1.0f);
    item->parameters.get("5").value[0] = 0;
    click("Rotate Right");
    EXPECT_EQ(tool().value(2, "5"), 3.0f);
    EXPECT_EQ(tool().value(2, "19"), 0.0f) << "the turn buttons keep no state";
    // The starting value belongs to the list, so the flip is compared with it: one click has to
    // change the value and a second has to bring it back.
    const float before = tool().value(2, "4");
    click("Flip Horizontally");
    EXPECT_NE(tool().value(2, "4"), before);
    click("Flip Horizontally");
    EXPECT_EQ(tool().value(2, "4"), before);
    // Three turns and two flips make five commits. The check allows more because choosing the
    // category may commit as well.
    EXPECT_GE(tool().applied, 5) << "every command is committed";
}

TEST_F(TexturesMenu, TheShellsChoiceSetsTheTextureNumberAndTheColourStartsAtAQuarter)
{
    choose(10);
    const int applied = tool().applied;
    // The shell sends the number as a double, and the fraction is cut off, not rounded: 7.9
    // chooses texture 7.
    m_menu->performAction(static_cast<int>(A::KSelectTexture), 7.9, 0);
    EXPECT_EQ(tool().value(10, "2"), 7.0f);
    EXPECT_EQ(tool().selected.back(), 10);
    EXPECT_EQ(tool().applied, applied + 1);

    // With the saturation at 0, a click on the colour raises it to 0.25, both on the slider and in
    // parameter "7". The second half shows that 0.6 is not touched.
    m_menu->getSaturationSlider()->setValue(0.0);
    click("Color");
    EXPECT_DOUBLE_EQ(m_menu->getSaturationSlider()->getValueAt(0), 0.25);
    EXPECT_FLOAT_EQ(tool().value(10, "7"), 0.25f);
    m_menu->getSaturationSlider()->setValue(0.6);
    click("Color");
    EXPECT_DOUBLE_EQ(m_menu->getSaturationSlider()->getValueAt(0), 0.6) << "a set saturation stays";
}

TEST_F(TexturesMenu, HoldingTheChosenCategoryShowsThePhotoWithoutTheTexture)
{
    choose(3);
    GLSimpleElement* button = m_menu->getCategories()->getElement(3);
    // Touch down on the category already chosen asks the tool to show the photo alone, and touch
    // up has to undo that. No click is sent in between.
    button->notify(GLElementEvent::KTouchDown, 0, 0);
    EXPECT_FALSE(tool().showing);
    button->notify(GLElementEvent::KTouchUp, 0, 0);
    EXPECT_TRUE(tool().showing);
}

TEST_F(TexturesMenu, TheTexturesPanelTellsTheShellOnlyWhatChanges)
{
    GLTexturesPanel* panel = m_menu->getTexturesPanel();
    ASSERT_NE(panel, nullptr);
    m_host.sent.clear();
    // Neither setting the same index nor a new one may reach the shell while the panel is closed.
    // The 5 is kept and goes out with the message that opening sends.
    panel->setSelectedIndex(panel->getSelectedIndex());
    panel->setSelectedIndex(5);
    EXPECT_EQ(m_host.count(A::KShowTextureList), 0) << "nothing while closed";
    panel->open();
    run(0.4);
    ASSERT_EQ(m_host.count(A::KShowTextureList), 1);
    // The count asserted just above guarantees a match, so the iterator can be dereferenced.
    EXPECT_EQ(std::find_if(m_host.sent.begin(), m_host.sent.end(),
                           [](const Sent& s) { return s.id == A::KShowTextureList; })->a,
              5.0);
    // To the shell, dimming and undimming an open panel look like hiding and showing it, so each
    // sends one message and the show count rises to 2.
    panel->getMenu()->dim();
    EXPECT_EQ(m_host.count(A::KHideTextureList), 1);
    panel->getMenu()->undim();
    EXPECT_EQ(m_host.count(A::KShowTextureList), 2);
    panel->close();
    run(0.4);
    EXPECT_EQ(m_host.count(A::KHideTextureList), 2);
    panel->getMenu()->dim();
    EXPECT_EQ(m_host.count(A::KHideTextureList), 2) << "dimming a closed panel says nothing";
}

/// The same menu laid out for a phone, whose screen has no room for the
/// category arc's picture beside an open panel when it lies on its side.
class TexturesMenuOnAPhone : public TexturesMenu {
protected:
    void SetUp() override
    {
        // Set before the base SetUp() makes the menu, which would otherwise be laid out for the
        // fixture's usual screen.
        m_host.answers[A::KIsTablet] = 0.0;
        m_host.answers[A::KIsPhone] = 1.0;
        TexturesMenu::SetUp();
    }
    /// The category picture's share of its full strength once its fade has run.
    float shownPicture()
    {
        // Runs 0.6 and not the usual 0.4, so that the picture's fade is over before its strength
        // is read.
        run(0.6);
        return m_menu->getCategories()->getPreviewFade();
    }
    // `opened` arrives as 1 or 0 in the second argument. Actions that use the second argument for
    // something else can be sent the same way, as the rotation reports below do.
    void report(A action, double kind, bool opened) { m_menu->performAction(static_cast<int>(action), kind, opened); }
    /// A category clicked on the arc, whose button then shows its picture.
    void chooseOnTheArc(int item)
    {
        choose(item);
        // choose() tells the button alone. The arc takes up the button to preview from its own
        // menu event, so that event is sent here too.
        m_menu->getCategories()->onMenuEvent(GLMenuEvent::KElementClicked, 0, item);
        ASSERT_NE(m_menu->getCategories()->getPreviewedElement(), nullptr);
    }
};

TEST_F(TexturesMenuOnAPhone, APanelOnALandscapeScreenHidesTheCategoryPictureUntilItCloses)
{
    chooseOnTheArc(4);
    ASSERT_FLOAT_EQ(shownPicture(), 1.0f);
    report(A::KShowHideHistory, 5, true);
    EXPECT_FLOAT_EQ(shownPicture(), 0.0f) << "a mask panel opened";
    report(A::KShowHideHistory, 5, false);
    EXPECT_FLOAT_EQ(shownPicture(), 1.0f) << "and closed again";

    // A panel that closes just after another opened keeps the picture away.
    report(A::KShowHideHistory, 14, true);
    // The two kinds differ: the closing of 6 must not cancel the opening of 14 and bring the
    // picture back under an open panel.
    report(A::KShowHideHistory, 6, false);
    EXPECT_FLOAT_EQ(shownPicture(), 0.0f);
    // The arc's reports: a shown arc shows the picture at once.
    report(A::KGLMenuVisibilityChanged, 2, true);
    // Read without shownPicture(), whose 0.6 would let a slow fade pass for an immediate one.
    EXPECT_FLOAT_EQ(m_menu->getCategories()->getPreviewFade(), 1.0f);

    // The textures list's panel hides it too.
    click("Textures");
    EXPECT_FLOAT_EQ(shownPicture(), 0.0f);
}

TEST_F(TexturesMenuOnAPhone, TurningTheScreenShowsThePictureUnlessAPanelStaysOpenOverIt)
{
    chooseOnTheArc(4);
    m_editor.width = 414;
    m_editor.height = 736;
    report(A::KShowHideHistory, 5, true);
    EXPECT_FLOAT_EQ(shownPicture(), 1.0f) << "upright there is room";
    click("Textures");
    ASSERT_TRUE(m_menu->getTexturesPanel()->isOpened());
    // The report comes while the editor still has its old size, so the menu has to judge by the
    // opposite shape. At 414 by 736 the screen is about to lie on its side, and the open panel
    // hides the picture; at 736 by 414 it is about to stand upright, and the picture returns
    // although the panel is still open.
    report(A::KSetRotationInProgress, 1, 0);
    EXPECT_FLOAT_EQ(shownPicture(), 0.0f) << "the panel stays open over the turning screen";
    m_editor.width = 736;
    m_editor.height = 414;
    report(A::KSetRotationInProgress, 1, 0);
    EXPECT_FLOAT_EQ(shownPicture(), 1.0f) << "turned upright again";
}

TEST_F(TexturesMenu, HidingTheControlsDimsTheButtonsTheOpenPanelAndOnlyAnOpenRing)
{
    choose(4);
    GLTabbedRadialSubMenu* preferences = m_menu->getPreferences();
    ASSERT_FALSE(preferences->isOpened());
    // The action is handled and still answers DBL_MAX, so the return value does not tell a handled
    // action from an unknown one.
    EXPECT_EQ(m_menu->performAction(static_cast<int>(A::KHideControls), 0, 0), DBL_MAX);
    run(0.4);
    EXPECT_FLOAT_EQ(m_menu->getCategoryButton()->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(m_menu->getPreferencesButton()->getAlpha(), 0.0f);
    EXPECT_TRUE(m_menu->getCategories()->isDimmed());
    EXPECT_FALSE(preferences->isDimmed()) << "a closed ring is left alone";

    // Shown again, the ring is undimmed whether it is open or not.
    preferences->dim();
    EXPECT_EQ(m_menu->performAction(static_cast<int>(A::KShowControls), 0, 0), DBL_MAX);
    run(0.4);
    EXPECT_FLOAT_EQ(m_menu->getCategoryButton()->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(m_menu->getPreferencesButton()->getAlpha(), 1.0f);
    EXPECT_FALSE(m_menu->getCategories()->isDimmed());
    EXPECT_FALSE(preferences->isDimmed());

    // An open ring and the panel open from it dim with the buttons.
    preferences->open();
    run(0.4);
    click("Textures");
    run(0.4);
    GLAditionalPanel* active = m_menu->getPanelGroup().activePanel();
    ASSERT_NE(active, nullptr);
    ASSERT_NE(active->getMenu(), nullptr);
    m_menu->performAction(static_cast<int>(A::KHideControls), 0, 0);
    // The dimmed flags change within the call, so no time is run here. The buttons' alpha above
    // fades and needs run().
    EXPECT_TRUE(preferences->isDimmed());
    EXPECT_TRUE(active->getMenu()->isDimmed());
    m_menu->performAction(static_cast<int>(A::KShowControls), 0, 0);
    EXPECT_FALSE(preferences->isDimmed());
    EXPECT_FALSE(active->getMenu()->isDimmed());
}

TEST_F(TexturesMenuOnAPhone, ShowingTheControlsUndimsThemBesideAnExpandedHistory)
{
    m_editor.width = 736;
    m_editor.height = 414;
    // A phone on its side with the history expanded is the crowded case: showing the controls has
    // to bring them back to full strength here as well.
    m_host.answers[A::KIsHistoryExpanded] = 1.0;
    choose(4);
    m_menu->performAction(static_cast<int>(A::KHideControls), 0, 0);
    run(0.4);
    ASSERT_FLOAT_EQ(m_menu->getCategoryButton()->getAlpha(), 0.0f);
    m_menu->performAction(static_cast<int>(A::KShowControls), 0, 0);
    run(0.4);
    EXPECT_FLOAT_EQ(m_menu->getCategoryButton()->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(m_menu->getPreferencesButton()->getAlpha(), 1.0f);
    EXPECT_FALSE(m_menu->getCategories()->isDimmed());
}

TEST_F(TexturesMenu, ATabletKeepsTheCategoryPictureBesideItsPanels)
{
    choose(4);
    m_menu->getCategories()->onMenuEvent(GLMenuEvent::KElementClicked, 0, 4);
    // These reports and the click on the list hide the picture on a phone lying on its side; on
    // the fixture's tablet it keeps its full strength.
    m_menu->performAction(static_cast<int>(A::KShowHideHistory), 5, 1);
    click("Textures");
    run(0.6);
    EXPECT_FLOAT_EQ(m_menu->getCategories()->getPreviewFade(), 1.0f);
}

TEST_F(TexturesMenu, AnApplyBringsBackTheWholeImageTabIcon)
{
    auto* modes = dynamic_cast<GLMenuTabImpl*>(m_menu->getPreferences()->getTab(TexturesPhotoEditorGLMenu::kModesTab));
    ASSERT_NE(modes, nullptr);
    // Gives the tab the icons of another mode first, so that the return to the whole image's icons
    // after the apply can be seen.
    modes->setIcons(picture("tab_icon_linear"), picture("tab_icon_linear_highlighted"));
    m_menu->performAction(static_cast<int>(A::KApplyFinished), 0, 0);
    EXPECT_EQ(modes->normalIcon().resourceIndex, picture("tab_icon_entire_image"));
    EXPECT_EQ(modes->activeIcon().resourceIndex, picture("tab_icon_entire_image_highlighted"));
}

// Another category takes the controls' tab away, and the modes' tab comes
// back with a tap on the mode it remembers: quietly, its tooltip kept.
TEST_F(TexturesMenu, AnotherCategoryPutsUpNoTooltipOfTheRememberedMode)
{
    tool().offerOptions = true;
    choose(4);
    GLMenuTab* modes = m_menu->getPreferences()->getTab(TexturesPhotoEditorGLMenu::kModesTab);
    ASSERT_NE(modes, nullptr);
    GLSimpleElement* circle = modes->findElement("Histogram circle gradient");
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(circle->isTooltipEnabled());
    // What leaving the tab with the circle chosen remembers.
    modes->setRememberedElement(circle);
    // Both states of the tooltip switch are tried, because the menu has to put back what it found
    // and not simply turn the tooltip on.
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "tooltip on" : "tooltip off");
        circle->setTooltipEnabled(enabled);
        m_host.tooltipTexts.clear();
        // Goes from 4 to 5 and then back to 4, so that each round really changes the category and
        // takes the old controls away.
        choose(enabled ? 5 : 4);
        EXPECT_EQ(std::count(m_host.tooltipTexts.begin(), m_host.tooltipTexts.end(), "Elliptical gradient mask"), 0);
        EXPECT_EQ(circle->isTooltipEnabled(), enabled) << "as it was";
    }
}

TEST_F(TexturesMenu, TheListButtonShowsWhetherTheListIsOpenWhenTheRingOpens)
{
    choose(4);
    GLTabbedRadialSubMenu* preferences = m_menu->getPreferences();
    // Both steps run to their end, since the button's state is brought up to date when the ring
    // opens. No category is chosen in between, so the button pointer stays valid.
    const auto reopen = [&] {
        preferences->close();
        run(0.4);
        preferences->open();
        run(0.4);
    };
    preferences->open();
    run(0.4);
    click("Textures");
    run(0.4);
    GLSimpleElement* button = control("Textures");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(m_menu->getTexturesPanel()->isOpened());
    reopen();
    EXPECT_TRUE(button->isSelected());
    // Another panel in its place: the list's button lets go.
    click("Color");
    run(0.4);
    ASSERT_FALSE(m_menu->getTexturesPanel()->isOpened());
    reopen();
    EXPECT_FALSE(button->isSelected());
}

namespace {

/// Degrees folded into [0, 360).
float folded(float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); }

}  // namespace

TEST_F(TexturesMenu, TheRingStartsWithHiddenTabsOnItsArcAndAChosenItemsControlsEndTheChain)
{
    GLTabbedRadialSubMenu* preferences = m_menu->getPreferences();
    ASSERT_NE(preferences, nullptr);
    EXPECT_FALSE(preferences->areTabsVisible()) << "the modes alone show no tabs";
    // The arc ends where the modes' tab ends, so that the chain aligned to
    // its end keeps the first mode on the screen.
    EXPECT_FLOAT_EQ(folded(preferences->getArcStart().angle), 16.0f);
    EXPECT_FLOAT_EQ(preferences->getArcSweep(), 78.0f);
    EXPECT_GE(preferences->getNearestItem(), 0) << "the chain's end items are known";
    EXPECT_GE(preferences->getFarthestItem(), 0);

    // Each item chosen lines its controls up to the arc's end, however the chain was turned.
    for (int item : {4, 2}) {
        // Turns the chain away from its place before each choice, so an alignment left over from
        // the round before cannot pass the check.
        preferences->rotateBy(GLRadialAngle(-25.0f, 360.0f));
        choose(item);
        EXPECT_TRUE(preferences->areTabsVisible()) << item;
        const int last = preferences->getElementCount() - 1;
        ASSERT_GT(last, 0);
        // With the start at 16 and a sweep of 78 the arc ends at 94. Folding both sides lets
        // angles a full turn apart, such as 376 and 16, compare as equal.
        const float end = folded(preferences->getArcStart().angle + preferences->getArcSweep());
        EXPECT_NEAR(folded(preferences->getItemAngle(last).angle), end, 0.01f) << "item " << item;
    }
}

// One turn of the category arc: the event sent, the state it meets, and whether the shell is to be
// told a category's name.
struct ArcTurnCase {
    const char* name;
    GLMenuEvent event;
    int visibility;       ///< of the nearest button
    double namesNothing;  ///< the shell's device metric 7
    bool named;
};

class TexturesMenuArcTurn : public TexturesMenu, public ::testing::WithParamInterface<ArcTurnCase> {};

TEST_P(TexturesMenuArcTurn, NamesTheNearestFullyVisibleCategory)
{
    const ArcTurnCase& c = GetParam();
    choose(4);
    GLCategoryMenu* categories = m_menu->getCategories();
    // The nearest button is asked for and not taken to be the chosen item 4, because the message
    // has to name what lies nearest on the arc.
    const int nearest = categories->nearestItemIndex();
    ASSERT_GE(nearest, 0);
    categories->getElement(nearest)->setVisibility(c.visibility);
    m_host.arcNamesNothing = c.namesNothing;
    // Choosing the category may have sent the same kind of message, so the log starts empty right
    // before the event.
    m_host.sent.clear();
    categories->notify(c.event, 0, 0);
    const std::vector<Sent> info = m_host.of(A::KShowFilterInfo);
    if (!c.named) {
        EXPECT_TRUE(info.empty());
        return;
    }
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].a, nearest);
    EXPECT_EQ(info[0].b, 0.0);
}

// The first two rows show that either event names the category. The third fails on visibility, 128
// where 255 is needed, and the fourth on the shell's answer 1. The last argument uses the row's
// name as the test's name.
INSTANTIATE_TEST_SUITE_P(
    Events, TexturesMenuArcTurn,
    ::testing::Values(ArcTurnCase{"Turned", GLMenuEvent::KRotated, 255, 0, true},
                      ArcTurnCase{"Stepped", GLMenuEvent::KRotationStep, 255, 0, true},
                      ArcTurnCase{"HalfShown", GLMenuEvent::KRotated, 128, 0, false},
                      ArcTurnCase{"ShellNamesNothing", GLMenuEvent::KRotationStep, 255, 1, false}),
    [](const ::testing::TestParamInfo<ArcTurnCase>& info) { return std::string(info.param.name); });

TEST_F(TexturesMenu, TheReopenedRingOpensTheModePanelTheToolLastUsed)
{
    tool().offerOptions = true;
    GradientMaskParamsSetter setter(tool().options.get());
    setter.setUndoSelectionId(3);
    choose(4);
    GLTabbedRadialSubMenu* preferences = m_menu->getPreferences();
    ASSERT_NE(m_menu->panel(3), nullptr);
    ASSERT_NE(m_menu->panel(4), nullptr);
    preferences->open();
    run(0.4);
    // Panel 3 is now the last one shown. A ring that merely restored its last panel would bring 3
    // back, so finding 4 open proves that the tool's id was read.
    m_menu->panel(3)->open();
    run(0.4);
    preferences->close();
    run(0.4);
    ASSERT_FALSE(m_menu->panel(4)->isOpened());

    setter.setUndoSelectionId(4);
    m_host.sent.clear();
    preferences->open();
    run(0.4);
    EXPECT_TRUE(m_menu->panel(4)->isOpened()) << "the mode panel of \"PA_Id\"";
    const std::vector<Sent> info = m_host.of(A::KShowFilterInfo);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.back().a, 4.0) << "the chosen category is named";

    // An id past the panels opens nothing more: the last panel shown comes back alone.
    preferences->close();
    run(0.4);
    // No panel has this id, so the ring falls back on the one it showed last, which by now is 4.
    setter.setUndoSelectionId(99);
    preferences->open();
    run(0.4);
    EXPECT_TRUE(m_menu->panel(4)->isOpened());
    EXPECT_FALSE(m_menu->panel(3)->isOpened());
}

TEST_F(TexturesMenu, ARefreshOpensTheToolsModePanelOnlyWhileTheRingIsOpen)
{
    tool().offerOptions = true;
    GradientMaskParamsSetter setter(tool().options.get());
    choose(4);
    setter.setUndoSelectionId(4);
    m_menu->refreshPanels();
    run(0.4);
    EXPECT_FALSE(m_menu->panel(4)->isOpened()) << "the ring is closed";
    m_menu->getPreferences()->open();
    run(0.4);
    // Opening the ring may already have shown panel 4, so panel 3 is opened over it to give the
    // refresh something to change.
    m_menu->panel(3)->open();
    run(0.4);
    m_menu->refreshPanels();
    run(0.4);
    EXPECT_TRUE(m_menu->panel(4)->isOpened());
}

TEST_F(TexturesMenu, ADoubleClickedSliderGoesBackToItsDefaultAndSaysSo)
{
    choose(4);
    auto* lightness = dynamic_cast<GLSliderButton*>(control("Lightness"));
    ASSERT_NE(lightness, nullptr);
    m_menu->getPreferences()->open();
    run(0.4);
    // The slider's text is the key to its parameter. The pointer leads into the tool's live list,
    // so its value can be read again after the double click.
    const ToolParameterDescription* parameter = tool().list.items[4].parameters.find(lightness->getText());
    ASSERT_NE(parameter, nullptr);
    const float atDefault = parameter->defaultValue[0];
    lightness->setValue(0.8);
    // Counted after setValue(), which may commit on its own, so the difference of one belongs to
    // the double click.
    const int applied = tool().applied;
    m_host.tooltipTexts.clear();
    lightness->notify(GLElementEvent::KDoubleClick, 0, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(lightness->getValueAt(0)), atDefault);
    EXPECT_FLOAT_EQ(parameter->value[0], atDefault) << "the tool has the default too";
    EXPECT_EQ(tool().applied, applied + 1);
    ASSERT_FALSE(m_host.tooltipTexts.empty()) << "the ring shows the slider's tooltip";
    EXPECT_EQ(m_host.tooltipTexts.back(), "Lightness:   0%");
}

TEST_F(TexturesMenu, TheComboBoxesOfAnItemKeepOneListOpen)
{
    // An item with two lists among its controls.
    ToolItemDescription& item = tool().list.items[4];
    // The parameters are set before choose(), which makes the controls from the list. The type
    // KRichCheckbox is what gives a combo box.
    for (const char* name : {"Edge A", "Edge B"}) {
        ToolParameterDescription& p = item.parameters.get(name);
        p.caption = name;
        p.type = KRichCheckbox;
        p.value[0] = 2;
    }
    choose(4);
    auto* first = dynamic_cast<GLComboBox*>(control("Edge A"));
    auto* second = dynamic_cast<GLComboBox*>(control("Edge B"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->openList();
    second->openList();
    EXPECT_FALSE(first->isOpen()) << "opening one list closes the other";
    EXPECT_TRUE(second->isOpen());

    // Another item and back: the new boxes are grouped, the gone ones forgotten.
    choose(2);
    // The detour over item 2 destroys the first pair of boxes, so both pointers are fetched again
    // before use.
    choose(4);
    first = dynamic_cast<GLComboBox*>(control("Edge A"));
    second = dynamic_cast<GLComboBox*>(control("Edge B"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The boxes are opened in the opposite order this time, which shows that each one closes the
    // other.
    second->openList();
    first->openList();
    EXPECT_FALSE(second->isOpen());
}

namespace {

/// A click on a control of the ring, and what it leaves.
struct HiddenControlClick {
    const char* clicked;
    float movableBefore;   ///< "18" and its switch before the click
    float movableAfter;
    bool toolCalled;       ///< the tool showed and committed the item
    bool shellTold;        ///< the shell heard of the movable switch (149, 27)
};

class TexturesMenuHiddenControls : public TexturesMenu,
                                   public ::testing::WithParamInterface<HiddenControlClick> {
protected:
    /// Item 2 with its hidden texture number and movable switch shown, as
    /// a list that shows them has them.
    void chooseWithHiddenControls()
    {
        ToolItemDescription& item = tool().list.items[2];
        // Hidden parameters get no control, so both are made visible before the category is
        // chosen.
        item.parameters.get("2").visible = true;
        item.parameters.get("18").visible = true;
        choose(2);
        m_menu->getPreferences()->open();
        run(0.4);
    }
    GLSliderButton* movingSwitch() { return dynamic_cast<GLSliderButton*>(control("Moving/Scaling1")); }
    // Sets the parameter, the slider's value and its state together, so that the click starts from
    // agreeing values. The test compares the same three afterwards. The switch must exist, which
    // the test asserts first.
    void setMovable(float value)
    {
        tool().list.items[2].parameters.get("18").value[0] = value;
        movingSwitch()->setValue(value);
        movingSwitch()->setState(static_cast<int>(value));
    }
};

}  // namespace

TEST_P(TexturesMenuHiddenControls, AClickTogglesOrReleasesTheMovableTexture)
{
    const HiddenControlClick& row = GetParam();
    // An assertion that fails inside the helper leaves only the helper; this wrapper ends the test
    // too.
    ASSERT_NO_FATAL_FAILURE(chooseWithHiddenControls());
    ASSERT_NE(movingSwitch(), nullptr);
    setMovable(row.movableBefore);
    // Taken after setMovable(), whose changes may be committed as well, so that only the click is
    // measured.
    const int applied = tool().applied;
    m_host.sent.clear();
    click(row.clicked);
    EXPECT_EQ(tool().value(2, "18"), row.movableAfter);
    EXPECT_EQ(movingSwitch()->getValueAt(0), static_cast<double>(row.movableAfter));
    EXPECT_EQ(movingSwitch()->getState(), static_cast<int>(row.movableAfter));
    if (row.toolCalled) {
        EXPECT_GT(tool().applied, applied);
    }
    const auto told = m_host.of(A::KGLElementClicked);
    // The shell is to hear of the switch when it is clicked itself, not when another control
    // releases the texture.
    const bool heard = std::any_of(told.begin(), told.end(), [](const Sent& s) { return s.a == 27 && s.b == 0; });
    EXPECT_EQ(heard, row.shellTold);
}

// The switch toggles both ways and tells the shell. A flip or the lightness takes it from 1 to 0
// without telling, and the strength control "Textures" leaves it at 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, TexturesMenuHiddenControls,
    ::testing::Values(HiddenControlClick{"Moving/Scaling1", 1, 0, true, true},
                      HiddenControlClick{"Moving/Scaling1", 0, 1, true, true},
                      HiddenControlClick{"Flip Vertically", 1, 0, true, false},
                      HiddenControlClick{"Lightness", 1, 0, false, false},
                      HiddenControlClick{"Textures", 1, 1, false, false}),
    [](const ::testing::TestParamInfo<HiddenControlClick>& info) {
        std::string name = info.param.clicked;
        // Test names may hold only letters, digits and underscores, so "Moving/Scaling1" becomes
        // "MovingScaling1". The ending "On" or "Off" keeps its two rows apart. The cast matters
        // because isalnum() is undefined for negative char values.
        name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                   name.end());
        return name + (info.param.movableBefore != 0 ? "On" : "Off");
    });

TEST_F(TexturesMenuHiddenControls, TheTextureNumberControlChoosesByItsPlaceAndTheShellsChoiceLeavesTheStrength)
{
    ASSERT_NO_FATAL_FAILURE(chooseWithHiddenControls());
    GLSimpleElement* number = control("Texture N");
    auto* strength = dynamic_cast<GLSliderButton*>(control("Textures"));
    ASSERT_NE(number, nullptr);
    ASSERT_NE(strength, nullptr);
    const double strengthShown = strength->getValueAt(0);
    const float strengthKept = tool().value(2, "1");

    // The number chosen is the control's index within its parent, so the expected value is worked
    // out from the ring and not written down.
    const int place = number->getParent()->indexOf(number);
    ASSERT_GE(place, 0);
    int applied = tool().applied;
    m_host.sent.clear();
    click("Texture N");
    EXPECT_EQ(tool().value(2, "2"), static_cast<float>(place));
    EXPECT_EQ(tool().selected.back(), 2);
    EXPECT_EQ(tool().applied, applied + 1);
    const auto rows = m_host.of(A::KSetSelectedTextureRow);
    ASSERT_EQ(rows.size(), 1u) << "the shell's list shows the texture chosen on the ring";
    EXPECT_EQ(rows.front().a, static_cast<double>(place));

    applied = tool().applied;
    // Cleared so that the count below covers the shell's own choice alone. An answer to it would
    // send the selection back to the list it came from.
    m_host.sent.clear();
    m_menu->performAction(static_cast<int>(A::KSelectTexture), 7.9, 0);
    EXPECT_EQ(tool().value(2, "2"), 7.0f);
    EXPECT_EQ(tool().applied, applied + 1);
    EXPECT_EQ(m_host.count(A::KSetSelectedTextureRow), 0) << "the list chose it itself";
    EXPECT_EQ(strength->getValueAt(0), strengthShown) << "the strength is no texture number";
    EXPECT_EQ(tool().value(2, "1"), strengthKept);
}

TEST_F(TexturesMenu, APanelTopAmongTheControlsClosesItsMenu)
{
    // Turns parameter "30" of item 2 into a visible checkbox with this caption before choose()
    // makes the controls, so that it appears among them.
    ToolParameterDescription& top = tool().list.items[2].parameters.get("30");
    top.caption = "Panel top";
    top.type = KCheckbox;
    choose(2);
    m_menu->getPreferences()->open();
    run(0.4);
    ASSERT_TRUE(m_menu->getPreferences()->isOpened());
    GLSimpleElement* element = control("Panel top");
    ASSERT_NE(element, nullptr);
    // The click closes the menu that is the element's parent, so the parent has to be the ring
    // itself for the last check to mean anything.
    ASSERT_EQ(element->getParent(), m_menu->getPreferences());
    click("Panel top");
    run(0.4);
    EXPECT_FALSE(m_menu->getPreferences()->isOpened());
}
