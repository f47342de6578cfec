// Filters in the running application with a partial-apply mask: a run that
// chooses a filter, limits it with a linear gradient and drags the gradient
// with the pointer is killed; the next run comes back with Continue, the
// filter, the mask and its place included, undoes the drag with Ctrl+Z and
// applies the filter to one side of the photo only.
//
// The killed run is this test program started again as a child process.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/open_gl_retouch_view.h"
#include "app/retouch_app_delegate.h"
#include "app/session_continuation.h"
#include "app/tool_captions.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/localization.h"
#include "platform/ui/alert_view.h"
#include "support/app_driver.h"
#include "support/environment.h"
#include "support/menu_flow.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kRunFolderVariable[] = "BRELVO_FILTERS_RUN";
constexpr char kPhotoVariable[] = "BRELVO_FILTERS_PHOTO";
/// Black and White: whatever it reaches turns grey.
constexpr int kFilter = 23;
/// How far the killed run drags the gradient down, in screen pixels.
constexpr float kDrag = 120.0f;

bool runUntil(platform::Harness& harness, const std::function<bool()>& done)
{
    return support::runUntil(harness, done, 120s);
}

EffectsPhotoEditorTool* filtersTool()
{
    return dynamic_cast<EffectsPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
}

float gradientCentreY()
{
    const GLLock::Scope gl;
    EffectsPhotoEditorTool* tool = filtersTool();
    return tool ? tool->preprocessedData()->linearGeometry.centerY : 0.0f;
}

/// The share of grey pixels (all channels within 6 levels) in rows y0 to y1.
double greyShare(int y0, int y1)
{
    const GLLock::Scope gl;
    PhotoEditorLayer* layer = PhotoEditorImpl::sharedInstance()->getCurrentLayer();
    const int w = layer->getWidth();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * (y1 - y0) * 4);
    layer->getImageSplit()->readRect(rgba.data(), 0, y0, w, y1 - y0, 0, false);
    std::size_t grey = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const int lo = std::min({rgba[i], rgba[i + 1], rgba[i + 2]});
        const int hi = std::max({rgba[i], rgba[i + 1], rgba[i + 2]});
        grey += hi - lo <= 6 ? 1 : 0;
    }
    return static_cast<double>(grey) / static_cast<double>(rgba.size() / 4);
}

class FiltersDriver : public support::AppDriver {
public:
    using AppDriver::AppDriver;
    /// A pointer drag from the gradient's centre handle straight down.
    void dragGradient(float distance)
    {
        PhotoEditor& editor = *m_controller.editor();
        const int w = editor.getImageWidth();
        const int h = editor.getImageHeight();
        const ViewPoint c = editor.imageToScreen(w / 2.0f, h / 2.0f);
        const ui::Point start = toWindow(c.x, c.y);
        m_harness.press(start);
        m_harness.advance(0.05);
        for (int i = 1; i <= 12; ++i) {
            m_harness.move({start.x, start.y + distance * i / 12});
            m_harness.advance(1.0 / 60);
        }
        m_harness.release({start.x, start.y + distance});
        m_harness.advance(0.5);
    }
};

/// The killed run: Black and White through a linear gradient that the
/// pointer dragged down; then the session is on disk and the process dies.
void maskAndDie(const fs::path& photo, const fs::path& runFolder)
{
    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launch(photo, 1.0, 120s));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    FiltersDriver driver(harness, controller);
    ASSERT_NO_FATAL_FAILURE(driver.chooseTool("Filters"));
    ASSERT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KFilters);
    ASSERT_NE(support::filterChosen(harness, kFilter), nullptr);
    filtersTool()->setPartialApplyMode(KSingleLinearOption);
    harness.advance(0.5);
    const float before = gradientCentreY();
    driver.dragGradient(kDrag);
    const float after = gradientCentreY();
    std::ofstream(runFolder / "centre.txt") << before << ' ' << after << '\n';
    run.dieWhenSettled(runFolder, 120s);
}

void shot(platform::Harness& harness, const std::string& name) { support::saveTestPicture(harness, name); }

}  // namespace

TEST(FiltersFlowKilledRun, DISABLED_MasksAndDies)
{
    const char* run = std::getenv(kRunFolderVariable);
    const char* photo = std::getenv(kPhotoVariable);
    if (!run || !photo || !support::enterParentHome())
        GTEST_SKIP() << "started by the Filters Continue test only";
    maskAndDie(photo, run);
}

TEST(FiltersFlow, AKilledRunComesBackWithContinueWithItsFilterAndMask)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder files;
    const fs::path photo = files.path() / "river_boats.jpg";
    fs::copy_file(samples / "photos" / "river_boats.jpg", photo);
    ASSERT_NO_FATAL_FAILURE(support::runFirstRunInChild("FiltersFlowKilledRun.DISABLED_MasksAndDies", files.path(),
                                                        {std::string(kRunFolderVariable) + "=" + files.path().string(),
                                                         std::string(kPhotoVariable) + "=" + photo.string()}));
    float before = 0;
    float after = 0;
    std::ifstream(files.path() / "centre.txt") >> before >> after;
    ASSERT_GT(after, before + 0.02f) << "the drag moved the gradient down";

    support::AppRun run;
    ASSERT_NO_FATAL_FAILURE(run.launchAndContinue(1.0, 120s));
    platform::Harness& harness = run.harness();
    app::MainViewController& controller = run.controller();
    app::RetouchAppDelegate& delegate = run.delegate();
    shot(harness, "filters-flow-restored.png");
    ASSERT_EQ(controller.editor()->getActiveMenu(), PhotoEditorMenuType::KFilters);
    ASSERT_NE(filtersTool(), nullptr);
    ASSERT_TRUE(runUntil(harness, [&] { return filtersTool()->isPrepared(); })) << filtersTool()->isBusy();
    harness.advance(0.5);
    shot(harness, "filters-flow-continued.png");
    PhotoEditor* editor = controller.editor();
    ASSERT_EQ(editor->getActiveMenu(), PhotoEditorMenuType::KFilters);
    EffectsPhotoEditorTool* tool = filtersTool();
    EXPECT_EQ(tool->currentEffect(), kFilter);
    EXPECT_EQ(tool->masks().maskType(), KSingleLinearGradientMask);
    EXPECT_NEAR(gradientCentreY(), after, 1e-4) << "the gradient is where the drag left it";

    // The drag is the tool's last undo step.
    harness.key(ui::Key::KLetter, ui::KControlModifier, "z");
    harness.advance(0.5);
    EXPECT_NEAR(gradientCentreY(), before, 1e-4);
    EXPECT_EQ(tool->masks().maskType(), KSingleLinearGradientMask);

    // Apply: one side of the photo turns grey, the other keeps its colours.
    const int h = editor->getImageHeight();
    const double topBefore = greyShare(0, h / 8);
    const double bottomBefore = greyShare(h - h / 8, h);
    const int steps = editor->getHistoryCount();
    GLCheckButton* apply = FiltersDriver(harness, controller).mainMenu()->getApplyButton();
    ASSERT_EQ(apply->getVisibility(), 255);
    harness.tap(FiltersDriver(harness, controller).centreOf(apply));
    ASSERT_TRUE(runUntil(harness, [&] { return editor->getHistoryCount() > steps; }));
    ASSERT_TRUE(runUntil(harness, [&] { return controller.backgroundTasks().busyCount() == 0; }));
    const double top = greyShare(0, h / 8);
    const double bottom = greyShare(h - h / 8, h);
    EXPECT_NE(top > topBefore + 0.5, bottom > bottomBefore + 0.5)
        << "grey above " << topBefore << " → " << top << ", below " << bottomBefore << " → " << bottom;
    EXPECT_EQ(ui::AlertView::topmost(), nullptr);
    delegate.applicationWillTerminate();
}

namespace {

class FiltersWheel : public ::testing::Test, public support::MenuFlow {
protected:
    void TearDown() override { quit(); }

    /// Opens river_boats and taps Filters on the ring, without waiting for
    /// the tool's copies to be made; the tool entered, or null.
    EffectsPhotoEditorTool* enterFiltersOnRiverBoats(const std::filesystem::path& samples)
    {
        launch(samples / "photos" / "river_boats.jpg");
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        tapTool("Filters");
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        return dynamic_cast<EffectsPhotoEditorTool*>(PhotoEditorImpl::sharedInstance()->getCurrentTool());
    }
};

}  // namespace

// A notch of the wheel over the strip turns it as a drag does, and names
// the filter it brings to the middle, as a drag does, before any click.
TEST_F(FiltersWheel, ANotchOverTheStripNamesTheFilterItBrings)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg"));
    ASSERT_NO_FATAL_FAILURE(chooseTool("Filters"));
    GLCategoryMenu* strip = openStrip();
    ASSERT_TRUE(strip && strip->isOpened());
    const int before = strip->nearestItemIndex();
    const int reached = wheelNotchOver(strip);
    ASSERT_NE(reached, before) << "the notch turned the strip";
    ASSERT_LT(reached, strip->getSelectableCount());
    support::saveTestPicture(m_harness, "filters-wheel-named.png");
    EXPECT_EQ(infoText(), platform::localized(app::ToolCaptions::getFilterName(reached)));
}

// The strip's buttons show pictures from the moment the tool is entered:
// the filters that need no prepared copies their own, the others the photo
// until their copies are made.
TEST_F(FiltersWheel, EveryButtonShowsAPictureAsSoonAsTheToolIsEntered)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    auto* tool = enterFiltersOnRiverBoats(samples);
    ASSERT_NE(tool, nullptr);
    ASSERT_FALSE(tool->isPrepared()) << "entered before the copies are made";
    GLCategoryMenu* strip = openStrip();
    ASSERT_NE(strip, nullptr);
    support::saveTestPicture(m_harness, "filters-strip-at-entry.png");
    int buttons = 0;
    for (int i = 0; i < strip->getElementCount(); ++i) {
        auto* button = dynamic_cast<FilterButton*>(strip->getElement(i));
        if (!button)
            continue;
        ++buttons;
        EXPECT_NE(button->getTextureEntry(0)->m_tex, 0u) << button->getName() << " has no picture";
    }
    EXPECT_EQ(buttons, strip->getSelectableCount());
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; }));
    EXPECT_TRUE(tool->isPrepared());
}

// A filter picked on the strip while the copies it needs are still being
// made stays the one chosen when they are done: the strip keeps it in its
// middle, lit, and the photo shows it.
TEST_F(FiltersWheel, AFilterPickedBeforeThePreparationEndsStaysChosenAfterIt)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    auto* tool = enterFiltersOnRiverBoats(samples);
    ASSERT_NE(tool, nullptr);
    GLCategoryMenu* strip = openStrip();
    ASSERT_NE(strip, nullptr);
    // The strip is in before the copies are made.
    m_harness.advance(1.0);
    GLSimpleElement* button = strip->findElement("Analog Vintage");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(inWindow(button));
    ASSERT_FALSE(tool->isPrepared()) << "the copies are still being made";
    m_harness.tap(centreOf(button));
    m_harness.advance(0.5);
    ASSERT_FALSE(tool->isPrepared()) << "picked before the copies are made";
    const int vintage = 1;
    ASSERT_EQ(tool->requestedEffect(), vintage);
    ASSERT_TRUE(support::runUntil(m_harness, [&] { return m_controller->backgroundTasks().busyCount() == 0; }));
    m_harness.settle();
    ASSERT_TRUE(tool->isPrepared());
    support::saveTestPicture(m_harness, "filters-picked-before-the-copies.png");
    EXPECT_EQ(tool->currentEffect(), vintage) << "the photo shows the filter picked";
    EXPECT_EQ(strip->nearestItemIndex(), vintage) << "the strip stays on it";
    GLSimpleElement* selected = strip->getSelectedElement();
    EXPECT_EQ(selected ? selected->getName() : std::string("nothing"), "Analog Vintage") << "lit";
}
