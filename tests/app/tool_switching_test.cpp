// The main screen's tool switching, with the views around it as recorders.

#include "app/radius_indicator.h"
#include "app/tool_switching.h"
#include "platform/harness.h"
#include "platform/ui/window.h"

#include "settings/settings.h"
#include "settings/sys_info.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using app::HelpToolNumber;
using app::ToolSwitching;
using settings::HintFlag;

// Drives ToolSwitching through its hooks and checks what it asks of the views around it. The
// fixture's hooks write into counters and vectors, so a test calls the switcher and then reads
// both these recorders and the switcher's own getters. Hint flags live in the shared Settings, so
// the order of calls within a test decides which hints can still appear. The last test does
// without the fixture: it joins a ToolSwitching to a real RadiusIndicator on a harness window and
// moves the time on by hand.
class ToolSwitchingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test runs in a process of its own: the device facts are set once here.
        SysInfo::configureShared(settings::DeviceDescription::desktop(1.0));
        // Designated initializers must follow the order in which Hooks declares its fields, so a
        // new hook goes in at its declared place. The editor hook answers null, which is how the
        // tests of this fixture run without a photo.
        m_tools = std::make_unique<ToolSwitching>(ToolSwitching::Hooks{
            .editor = [] { return nullptr; },
            .updateCanvasTime = [this] { ++canvasTimes; },
            .collapseHistory = [this] { ++collapses; },
            .fadeHistory = [this](double alpha, double seconds) { fades.push_back({alpha, seconds}); },
            .revealDeferredHistory = [this] { ++reveals; },
            .showFirstScreenButtons = [this] { ++welcomes; },
            .setHelpTool = [this](HelpToolNumber tool) { helpTools.push_back(tool); },
            .setHelpButton = [this](int button) { helpButtons.push_back(button); },
            // As the presenter does with a hint that comes on screen at once.
            .showHint =
                [this](const app::HintRequest& hint) {
                    hints.push_back(hint);
                    app::spendHint(hint);
                },
            .showTitle = [this](const std::string& text) { titles.push_back(text); },
            .alert = [this](const std::string& title, const std::string& message) {
                alerts.push_back(title + ": " + message);
            },
            .freeDiskSpace = [this] { return freeBytes; },
            .isTablet = [] { return true; },
            .processImage = [this](bool) { ++processed; },
        });
    }

    Settings& settings() { return Settings::sharedSettings(); }

    // Declared before m_tools, so the home is there before SetUp builds the switcher and is
    // destroyed after it. The tests need the fresh profile, because they expect hint flags to be
    // still set when they begin.
    testing_support::TemporaryHome m_home{testing_support::HomeProfile::KFresh};
    std::unique_ptr<ToolSwitching> m_tools;
    int canvasTimes = 0, collapses = 0, reveals = 0, welcomes = 0, processed = 0;
    std::vector<std::pair<double, double>> fades;
    std::vector<HelpToolNumber> helpTools;
    std::vector<int> helpButtons;
    std::vector<app::HintRequest> hints;
    std::vector<std::string> titles;
    std::vector<std::string> alerts;
    // One tebibyte, far above what the disk checks ask for, so only a test that lowers it meets
    // the message. The hook reads the member at each call, so a change takes effect at the next
    // press. The ull is needed, since a shift by 40 does not fit a 32-bit int.
    std::uint64_t freeBytes = 1ull << 40;
};

TEST_F(ToolSwitchingTest, EachToolSetsItsHelpNumberClearsItsFirstLaunchFlagAndShowsItsTitle)
{
    struct Case {
        PhotoEditorMenuType menu;
        HelpToolNumber help;
        HintFlag flag;
        const char* title;
    };
    const Case cases[] = {
        {PhotoEditorMenuType::KRetouch, HelpToolNumber::KRetouch, HintFlag::KRetouchMenu, "Retouch"},
        {PhotoEditorMenuType::KClonestamp, HelpToolNumber::KClonestamp, HintFlag::KCloneStampMenu, "Clone Stamp"},
        {PhotoEditorMenuType::KMagicCrop, HelpToolNumber::KMagicCrop, HintFlag::KMagicCropMenu, "Magic Crop"},
        {PhotoEditorMenuType::KFilters, HelpToolNumber::KFilters, HintFlag::KFiltersMenu, "Filters"},
        {PhotoEditorMenuType::KMoveMe, HelpToolNumber::KMoveMe, HintFlag::KMoveMeMenu, "Move Me "},
        {PhotoEditorMenuType::KToneAndColor, HelpToolNumber::KToneAndColor, HintFlag::KToneAndColorMenu,
         "Tone & Color"},
        {PhotoEditorMenuType::KTextures, HelpToolNumber::KTextures, HintFlag::KTexturesMenu, "Textures"},
        {PhotoEditorMenuType::KFrames, HelpToolNumber::KFrames, HintFlag::KFramesMenu, "Frames"},
    };
    for (const Case& c : cases) {
        // Without this the check after the switch could pass on a flag that was already clear.
        ASSERT_TRUE(settings().hintFlag(c.flag)) << c.title;
        m_tools->activeMenuChanged(c.menu);
        EXPECT_EQ(m_tools->helpTool(), c.help) << c.title;
        EXPECT_EQ(helpTools.back(), c.help) << c.title;
        EXPECT_FALSE(settings().hintFlag(c.flag)) << c.title;
        EXPECT_EQ(titles.back(), c.title);
    }
    // One of each for every entry in cases. A new entry raises both numbers, and the count of
    // titles further down as well.
    EXPECT_EQ(collapses, 8);
    EXPECT_EQ(canvasTimes, 8);
    // Textures and Frames came after Tone & Color, so the value also outlasts switches to tools
    // that leave it alone.
    EXPECT_EQ(m_tools->lastShownGLElement(), 1) << "Tone & Color's first element";

    // Brushes keeps the number it found; the desktop always sets "none".
    const size_t changes = helpTools.size();
    m_tools->activeMenuChanged(PhotoEditorMenuType::KBrushes);
    EXPECT_EQ(helpTools.size(), changes);
    EXPECT_EQ(titles.back(), "Brushes");
    m_tools->activeMenuChanged(PhotoEditorMenuType::KDesktop);
    m_tools->activeMenuChanged(PhotoEditorMenuType::KDesktop);
    // Two calls, two reports: choosing the desktop while it is already active is not skipped.
    EXPECT_EQ(helpTools.size(), changes + 2);
    EXPECT_EQ(m_tools->helpTool(), HelpToolNumber::KNone);
    // Eight titles from the table and one from Brushes.
    EXPECT_EQ(titles.size(), 9u) << "the desktop has no title";
    // The second desktop call made the first one the previous menu.
    EXPECT_EQ(m_tools->prevActiveMenu(), PhotoEditorMenuType::KDesktop);
}

TEST_F(ToolSwitchingTest, TheWelcomeScreenHidesTheHistoryAndLeavingItBringsItBack)
{
    m_tools->activeMenuChanged(PhotoEditorMenuType::KFirstScreen);
    EXPECT_EQ(welcomes, 1);
    // On the way in the history is only faded; the collapse comes with the next tool.
    EXPECT_EQ(collapses, 0);
    ASSERT_EQ(fades.size(), 1u);
    // Alpha first, then seconds: down to 0 within 0.15 s.
    EXPECT_EQ(fades[0], std::make_pair(0.0, 0.15));

    m_tools->activeMenuChanged(PhotoEditorMenuType::KRetouch);
    EXPECT_EQ(reveals, 1);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[1], std::make_pair(1.0, 0.15));
    EXPECT_EQ(collapses, 1);

    m_tools->activeMenuChanged(PhotoEditorMenuType::KDesktop);
    EXPECT_EQ(fades.size(), 2u) << "only leaving the welcome screen fades the history in";
}

TEST_F(ToolSwitchingTest, APanelHintShowsOnceForWhicheverToolComesFirst)
{
    m_tools->activeMenuChanged(PhotoEditorMenuType::KRetouch);
    m_tools->setActiveTool(static_cast<int>(app::ActiveToolCode::KEraser), 40);
    // A literal on purpose of coverage: the selection test below compares with the enum and would
    // follow a changed KEraser value without failing.
    EXPECT_EQ(m_tools->selectedTool(), 65);
    EXPECT_EQ(m_tools->brushSize(), 40);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].type, 6);
    EXPECT_EQ(hints[0].tag, 2001);
    EXPECT_EQ(hints[0].tips, (std::vector<int>{47, 49}));
    EXPECT_EQ(helpButtons, (std::vector<int>{1}));
    m_tools->setActiveTool(static_cast<int>(app::ActiveToolCode::KEraser), 40);
    EXPECT_EQ(hints.size(), 1u) << "once";

    // Move Me's eraser hint is the same hint: its flag is only cleared.
    m_tools->activeMenuChanged(PhotoEditorMenuType::KMoveMe);
    // The switch to Move Me brings this hint by itself, before any tool code is set. Retouch
    // brought none, which is why the eraser's hint was the first in the list.
    ASSERT_EQ(hints.size(), 2u) << "Move Me's own start hint";
    EXPECT_EQ(hints[1].tag, 2016);
    EXPECT_EQ(hints[1].tips, (std::vector<int>{21}));
    // Still set after the switch, so it is the eraser call that clears it, without a third hint.
    ASSERT_TRUE(settings().hintFlag(HintFlag::KMoveMeEraserRightPanel));
    m_tools->setActiveTool(static_cast<int>(app::ActiveToolCode::KEraser), 40);
    EXPECT_EQ(hints.size(), 2u);
    EXPECT_FALSE(settings().hintFlag(HintFlag::KMoveMeEraserRightPanel));

    // A code without a rule in the tool touches nothing.
    m_tools->setActiveTool(static_cast<int>(app::ActiveToolCode::KLasso), 10);
    // The three eraser calls each reported button 1, also the two that showed no hint. The lasso
    // added nothing.
    EXPECT_EQ(helpButtons, (std::vector<int>{1, 1, 1}));
}

TEST_F(ToolSwitchingTest, LowDiskSpaceStopsTheRetouchCommandWithAMessage)
{
    // 409,600 bytes, too little for the command, while the 1,048,576 bytes used below are enough.
    freeBytes = 400 * 1024;
    m_tools->onRetouchSelected(true);
    EXPECT_EQ(alerts, (std::vector<std::string>{"Error: Low free disk space"}));
    // The disk is checked before the toolbar is touched, so a refused command leaves it as it was.
    EXPECT_FALSE(m_tools->additionalToolbarHidden());

    // With room but no photo: the toolbar hides, nothing runs.
    freeBytes = 1024 * 1024;
    m_tools->onRetouchSelected(true);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(m_tools->additionalToolbarHidden());
    EXPECT_EQ(processed, 0);
    EXPECT_EQ(m_tools->activeAlgorithm(), 0);
}

}  // namespace

namespace {

TEST_F(ToolSwitchingTest, TheSelectionButtonsCheckTheDiskAndKeepTheBrushSize)
{
    m_tools->setActiveTool(static_cast<int>(app::ActiveToolCode::KBrush), 42);
    struct Case {
        // A pointer to member lets one loop press every button. unique_ptr has no ->* operator,
        // hence the get() in the calls.
        void (ToolSwitching::*press)();
        app::ActiveToolCode code;
        bool checksDisk;
    };
    const Case cases[] = {
        {&ToolSwitching::onLassoSelected, app::ActiveToolCode::KLasso, true},
        {&ToolSwitching::onBrushSelected, app::ActiveToolCode::KBrush, true},
        {&ToolSwitching::onEraserSelected, app::ActiveToolCode::KEraser, true},
        {&ToolSwitching::onMoveSelected, app::ActiveToolCode::KMove, false},
        {&ToolSwitching::onBrightnessSelected, app::ActiveToolCode::KBrightness, false},
    };
    for (const Case& c : cases) {
        // Clears the selection, so that the code found afterwards comes from this press and not
        // from the previous case. The 42 set at the top still has to come back with the press.
        m_tools->changeActiveToolTo(0, 0);
        alerts.clear();
        freeBytes = 400 * 1024;  // under half a megabyte
        (m_tools.get()->*c.press)();
        // A refused press leaves the 0 from the reset; Move and Brightness go through even with
        // the disk nearly full.
        EXPECT_EQ(m_tools->selectedTool(), c.checksDisk ? 0 : static_cast<int>(c.code));
        EXPECT_EQ(alerts, c.checksDisk ? std::vector<std::string>{"Error: Low free disk space"} : std::vector<std::string>{});
        freeBytes = 1ull << 30;
        (m_tools.get()->*c.press)();
        EXPECT_EQ(m_tools->selectedTool(), static_cast<int>(c.code));
        EXPECT_EQ(m_tools->brushSize(), 42) << "the size goes with every code";
    }

    // Segment 1 comes first, so that 0 has a mode to change back. 2 and -1 lie outside the two
    // segments and must end with mode 0.
    for (const auto& [segment, mode] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{2, 0}, std::pair{-1, 0}}) {
        if (segment == 2)
            m_tools->setActiveExtractionMode(0);
        m_tools->pickOneForExtractionMode(segment);
        EXPECT_EQ(m_tools->extractionMode(), mode) << "segment " << segment;
    }
}

TEST(ToolControls, TheToolbarAndTheRadiusSquareHideAfterTheirCountdowns)
{
    platform::Harness harness;
    ui::Window& window = harness.makeWindow({1280, 800});
    app::RadiusIndicator radius(window.rootView());
    int hidden = 0;
    // Only this hook is set. It refers to radius, which is declared earlier and therefore outlives
    // tools.
    ToolSwitching tools(ToolSwitching::Hooks{.hideRadiusInfo = [&] {
        ++hidden;
        radius.HideRadiusInfo();
    }});
    EXPECT_TRUE(radius.radiusInfoSquare().isHidden());
    // (1280 - 200) / 2 = 540 and (800 - 200) / 2 = 300.
    EXPECT_EQ(radius.radiusInfoSquare().frame(), ui::Rect(540, 300, 200, 200)) << "centred";
    EXPECT_DOUBLE_EQ(radius.radiusInfoSquare().alpha(), 0.6);

    // A size shows the square with the brush's circle; a new size within
    // the second starts the second again.
    radius.redrawRadiusInfo(30);
    EXPECT_FALSE(radius.radiusInfoSquare().isHidden());
    // The frame is relative to the square: (200 - 70) / 2 = 65.
    EXPECT_EQ(radius.radiusInfoCircle().frame(), ui::Rect(65, 65, 70, 70)) << "30 x 7/3 = 70 wide, centred";
    harness.settle();
    harness.saveScreenshot(std::filesystem::path(BRELVO_BINARY_DIR) / "test-pictures" / "radius-info.png");
    harness.advance(0.6);
    radius.redrawRadiusInfo(10.5f);
    // 10.5 x 7/3 = 24.5 is cut to 24, and (200 - 24) / 2 = 88.
    EXPECT_EQ(radius.radiusInfoCircle().frame(), ui::Rect(88, 88, 24, 24)) << "24.5 wide, whole points";
    harness.advance(0.6);
    // At least 1.2 s after the first size but 0.6 s after the second, so the first countdown no
    // longer counts.
    EXPECT_FALSE(radius.radiusInfoSquare().isHidden());
    harness.advance(0.5);
    EXPECT_TRUE(radius.radiusInfoSquare().isHidden());

    // The toolbar's countdown hides the toolbar and the square with it.
    radius.redrawRadiusInfo(20);
    tools.StartToolbarCountdown();
    harness.advance(0.5);
    radius.redrawRadiusInfo(20);
    tools.StartToolbarCountdown();
    harness.advance(1.8);
    // 2.3 s after the first start and 1.8 s after the second. The next step reaches 2.1 s after
    // the second, and by then the toolbar must be gone.
    EXPECT_FALSE(tools.additionalToolbarHidden()) << "replaced, not stacked";
    harness.advance(0.3);
    EXPECT_TRUE(tools.additionalToolbarHidden());
    // Exactly one call: the countdown that was replaced never fired.
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(radius.radiusInfoSquare().isHidden());
}

}  // namespace
