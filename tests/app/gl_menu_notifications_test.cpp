// What the tools' on-canvas menus report, on a fresh profile: the help record
// and the first-launch hints of the menus, panels, tabs and elements.

#include "app/gl_menu_notifications.h"
#include "app/tool_switching.h"

#include "settings/settings.h"
#include "settings/sys_info.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using app::GLMenuNotifications;
using app::HelpToolNumber;
using settings::HintFlag;
using M = GLMenuNotifications::MenuIdentifier;
using E = GLMenuNotifications::ElementIdentifier;

// Puts the tool switching and the menu notifications over one help record and one settings
// profile, as they depend on each other: a test opens a tool through the first, reports an event
// to the second, then reads the record, the flags and the hints. Both objects send their hints to
// the same list.
class GLMenuNotices : public ::testing::Test {
protected:
    void SetUp() override
    {
        SysInfo::configureShared(settings::DeviceDescription::desktop(1.0));
        // The help tool's number is ignored here; any change of it just calls updatedAll() on the
        // record. The isTablet hook reads the field when it is called, so a test may turn the
        // device into a phone after SetUp.
        m_tools = std::make_unique<app::ToolSwitching>(app::ToolSwitching::Hooks{
            .setHelpTool = [this](HelpToolNumber) { m_states.updatedAll(); },
            .showHint = [this](const app::HintRequest& hint) { shown(hint); },
            .isTablet = [this] { return tablet; },
        });
        // Built second because it takes the tool switching by dereferencing the pointer filled
        // above.
        m_notices = std::make_unique<GLMenuNotifications>(
            GLMenuNotifications::Hooks{
                .showHint = [this](const app::HintRequest& hint) { shown(hint); },
                .isTablet = [this] { return tablet; },
            },
            m_states, m_record, *m_tools);
    }

    // Switching may itself bring up a hint through the shared hook. The list is emptied
    // afterwards, so that a test counts just what its own notifications cause.
    void openTool(PhotoEditorMenuType menu)
    {
        m_tools->activeMenuChanged(menu);
        hints.clear();
    }

    Settings& settings() { return Settings::sharedSettings(); }
    /// As the presenter does with a hint that comes on screen at once.
    void shown(const app::HintRequest& hint)
    {
        hints.push_back(hint);
        // Spending the hint at once stands in for its appearance on screen; without it the hint
        // would stay due and a repeated notification could show it again.
        app::spendHint(hint);
    }

    // Declared first, so the fresh profile is in place before the other members are built and goes
    // after they are destroyed.
    testing_support::TemporaryHome m_home{testing_support::HomeProfile::KFresh};
    help::HelpToolStates m_states;
    app::GLElementRecord m_record;
    std::unique_ptr<app::ToolSwitching> m_tools;
    std::unique_ptr<GLMenuNotifications> m_notices;
    std::vector<app::HintRequest> hints;
    bool tablet = true;
};

TEST_F(GLMenuNotices, TheMainMenuIsRecordedInEveryToolAndUnknownIdentifiersChangeNothing)
{
    openTool(PhotoEditorMenuType::KRetouch);
    m_notices->onGLMenuVisibilityChanged(true, M::KMainMenu);
    EXPECT_TRUE(m_states.mainMenu);
    // Showing the main menu leaves 0 as the last shown element, and hiding it leaves 0 as the last
    // hidden one.
    EXPECT_EQ(m_tools->lastShownGLElement(), 0);
    m_notices->onGLMenuVisibilityChanged(false, M::KMainMenu);
    EXPECT_FALSE(m_states.mainMenu);
    EXPECT_EQ(m_record.lastHidedGLElement, 0);

    // Copies, taken after the main menu has left its marks, so the comparison below covers just
    // the unknown identifiers.
    const help::HelpToolStates before = m_states;
    const app::GLElementRecord record = m_record;
    for (unsigned ignored : {15u, 17u, 29u})
        m_notices->onGLMenuVisibilityChanged(true, ignored);
    EXPECT_TRUE(m_states == before);
    EXPECT_EQ(m_record.lastHidedGLElement, record.lastHidedGLElement);
    EXPECT_TRUE(hints.empty());
}

TEST_F(GLMenuNotices, EachMenusFirstHintShowsOnceWithItsTips)
{
    const struct {
        PhotoEditorMenuType menu;
        unsigned identifier;
        bool visible;
        int type;
        std::vector<int> tips;
    } cases[] = {
        {PhotoEditorMenuType::KRetouch, M::KLeftMenu, true, 6, {6}},
        {PhotoEditorMenuType::KMagicCrop, M::KLeftMenu, true, 23, {32, 31, 33}},
        {PhotoEditorMenuType::KClonestamp, M::KLeftMenu, true, 18, {19, 17, 2000}},
        // The optimize panel's first change shows its hint even when it hides.
        {PhotoEditorMenuType::KMoveMe, M::KOptimizePanel, false, 5, {2003}},
        {PhotoEditorMenuType::KMoveMe, M::KMergePanel, true, 20, {39, 22}},
        {PhotoEditorMenuType::KFilters, M::KLeftMenu, true, 24, {28}},
    };
    // The rows share one profile, so a hint spent by one row stays spent for those after it. In
    // the first row the left menu of Retouch gives type 6 with tip 6; the list is then emptied by
    // hand, and the same notification must leave it empty. The checks after the loop build on the
    // Filters row.
    for (const auto& c : cases) {
        openTool(c.menu);
        m_notices->onGLMenuVisibilityChanged(c.visible, c.identifier);
        ASSERT_EQ(hints.size(), 1u) << c.type;
        EXPECT_EQ(hints[0].type, c.type);
        EXPECT_EQ(hints[0].tips, c.tips);
        hints.clear();
        m_notices->onGLMenuVisibilityChanged(c.visible, c.identifier);
        EXPECT_TRUE(hints.empty()) << c.type << " shows once";
    }
    // Filters' adjust menu was seen: Textures and Frames only clear their flags.
    openTool(PhotoEditorMenuType::KTextures);
    m_notices->onGLMenuVisibilityChanged(true, M::KLeftMenu);
    openTool(PhotoEditorMenuType::KFrames);
    m_notices->onGLMenuVisibilityChanged(true, M::KLeftMenu);
    EXPECT_TRUE(hints.empty());
    EXPECT_FALSE(settings().hintFlag(HintFlag::KTexturesAdjustLeftMenu));
    EXPECT_FALSE(settings().hintFlag(HintFlag::KFramesLeftMenu));
}

TEST_F(GLMenuNotices, FramesClosingTheLeftMenuRecordsTheRightPanelClosedToo)
{
    openTool(PhotoEditorMenuType::KFrames);
    // Just the left menu is reported, on opening and on closing. The right panel's entry has to
    // follow it, while the last hidden element remains the left menu.
    m_notices->onGLMenuVisibilityChanged(true, M::KLeftMenu);
    EXPECT_TRUE(m_states.leftAdjustMenu);
    EXPECT_TRUE(m_states.rightPanel);
    m_notices->onGLMenuVisibilityChanged(false, M::KLeftMenu);
    EXPECT_FALSE(m_states.leftAdjustMenu);
    EXPECT_FALSE(m_states.rightPanel);
    EXPECT_EQ(m_record.lastHidedGLElement, static_cast<int>(M::KLeftMenu));
}

TEST_F(GLMenuNotices, ASharedPanelHintShowsForTheFirstToolOnly)
{
    openTool(PhotoEditorMenuType::KToneAndColor);
    m_notices->onGLElementClicked(E::KCircleGradientMode);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].type, 1);
    EXPECT_EQ(hints[0].tag, 2008);
    EXPECT_TRUE(m_states.circleModeButton);

    openTool(PhotoEditorMenuType::KFilters);
    // The flag is still set before the click, which shows that the silence comes from the hint
    // Tone & Color has already used, not from a spent flag of Filters. The click then clears it.
    ASSERT_TRUE(settings().hintFlag(HintFlag::KFiltersCircleRightPanel));
    m_notices->onGLElementClicked(E::KCircleGradientMode);
    EXPECT_TRUE(hints.empty());
    EXPECT_FALSE(settings().hintFlag(HintFlag::KFiltersCircleRightPanel));

    // Textures' colour picker goes by the Tone & Color picker's flag.
    openTool(PhotoEditorMenuType::KToneAndColor);
    m_notices->onGLElementClicked(E::KColorPicker);
    // One again, since openTool() dropped the gradient hint: this is the picker's own.
    ASSERT_EQ(hints.size(), 1u);
    openTool(PhotoEditorMenuType::KTextures);
    m_notices->onGLElementClicked(E::KColorPicker);
    EXPECT_TRUE(hints.empty());
    EXPECT_TRUE(m_states.colorPickerButton);
}

TEST_F(GLMenuNotices, TheFiltersListHintOnAPhoneWithNoItemShowsNothingAndClearsBothFlags)
{
    tablet = false;
    openTool(PhotoEditorMenuType::KFilters);
    // The second argument is the chosen item: 0 stands for none, and the 3 further down is kept as
    // the current item number.
    m_notices->onGLElementClicked(E::KCategoryItem, 0);
    EXPECT_TRUE(hints.empty());
    EXPECT_TRUE(m_states.rightPanelElement);
    EXPECT_FALSE(settings().hintFlag(HintFlag::KFiltersRightMenu));
    EXPECT_FALSE(settings().hintFlag(HintFlag::KFiltersAdjustLeftMenu));

    // With an item chosen in Textures the partner was seen: nothing, flags cleared.
    openTool(PhotoEditorMenuType::KTextures);
    m_notices->onGLElementClicked(E::KCategoryItem, 3);
    EXPECT_TRUE(hints.empty());
    EXPECT_FALSE(settings().hintFlag(HintFlag::KTexturesRightMenu));
    EXPECT_EQ(m_record.currentItemNumber, 3);
    // Hiding the Apply button also withdraws the record of the right panel's element.
    m_notices->onApplyButtonVisibilityChanged(false);
    EXPECT_FALSE(m_states.rightPanelElement);
}

TEST_F(GLMenuNotices, TabsRecordThemselvesAndShowTheirHints)
{
    openTool(PhotoEditorMenuType::KToneAndColor);
    m_notices->onLeftTabChanged(0);
    EXPECT_TRUE(m_states.leftModeMenuTab);
    // The number kept is not the tab's index: tab 0 is recorded as 3, here and for Filters below.
    EXPECT_EQ(m_tools->lastSelectedTab(), 3);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].tips, std::vector<int>{13});

    // Filters' modes tab after its adjustments tab: its partners were seen.
    openTool(PhotoEditorMenuType::KFilters);
    // Nothing empties the list between the two changes, so the check covers both tabs.
    m_notices->onLeftTabChanged(1);
    m_notices->onLeftTabChanged(0);
    EXPECT_TRUE(hints.empty());
    EXPECT_FALSE(settings().hintFlag(HintFlag::KFiltersPALeftMenu));
    EXPECT_EQ(m_tools->lastShownGLElement(), 3);
}

}  // namespace
