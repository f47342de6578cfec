// The main screen's bookkeeping through the window: the textures strip
// closed and opened again within its fade, the rotation block held by more
// than one holder, and the memory warning when free memory runs low.

#include "app/main_view_controller.h"
#include "app/retouch_photo_editor_user_interface.h"
#include "app/tool_switching.h"
#include "app/memory_watch.h"
#include "app/modal_messages.h"
#include "app/settings_screens.h"
#include "app/open_gl_retouch_view.h"
#include "app/texture_menu_view.h"
#include "app/textures_list.h"
#include "app/waiting_cursors.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/window.h"
#include "settings/overlays/exif_info.h"
#include "support/environment.h"
#include "support/menu_flow.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Fixture for the tests that need the whole window: a test launches the app on a sample photo,
// calls the controller directly, then moves the harness clock and checks what the views show.
class MainScreenState : public ::testing::Test, public support::MenuFlow {
protected:
    // GoogleTest runs this after a failed ASSERT too, so the app is quit however the test body
    // ends.
    void TearDown() override { quit(); }
    // A fatal failure in here returns from this helper only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE again to stop the test itself.
    void launchSample(const std::filesystem::path& samples)
    {
        ASSERT_NO_FATAL_FAILURE(launch(samples / "photos" / "river_boats.jpg"));
    }
};

TEST_F(MainScreenState, TheTexturesStripClosedAndOpenedWithinItsFadeStays)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchSample(samples));
    app::TexturesList& list = m_controller->texturesList();
    list.createTextureListForCategory(0, true);
    m_harness.advance(0.5);
    ASSERT_NE(list.view(), nullptr);
    list.hideTexturesList();
    // Only part of the fade has run, so the hide's end is still pending when the strip is shown
    // again.
    m_harness.advance(0.1);
    list.showTextureListForCategory(0);
    // Long enough for the first hide's end to have come; a late end that still hid the strip would
    // show in the next two checks.
    m_harness.advance(0.8);
    EXPECT_FALSE(list.view()->isHidden()) << "the hide's end came after the new show";
    EXPECT_EQ(list.view()->presentation().alpha, 1);

    // Closed for good, it goes.
    list.hideTexturesList();
    m_harness.advance(0.5);
    EXPECT_TRUE(list.view()->isHidden());
}

TEST_F(MainScreenState, AResizeWaitsForTheLastHolderOfTheRotationBlock)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchSample(samples));
    // Read anew at each call. The width follows the window's longer side: 1024 × 1100 ends as
    // 1100, not 1024.
    const auto glSide = [&] { return m_controller->retouchView()->frame().width; };
    ASSERT_EQ(glSide(), 1280);

    // The processing message and a task with the GL context both hold it.
    m_controller->waitingCursors().DisplayRenderMessage();
    m_controller->blockAutoRotate();
    m_window->resize({1024, 1100});
    m_harness.advance(0.1);
    EXPECT_EQ(glSide(), 1280) << "held";
    m_controller->waitingCursors().RemoveRenderMessage();
    m_harness.advance(0.1);
    EXPECT_FALSE(m_controller->shouldAutorotate());
    EXPECT_EQ(glSide(), 1280) << "the task still holds it";
    // The message once more and gone again counts once.
    m_controller->waitingCursors().DisplayRenderMessage();
    // Shown twice but removed once: if each show counted, one hold would be left over and the
    // resize to 1100 would never arrive.
    m_controller->waitingCursors().DisplayRenderMessage();
    m_controller->waitingCursors().RemoveRenderMessage();
    // Pairs with the one blockAutoRotate() above, which has held the block through both rounds of
    // the message.
    m_controller->unblockAutoRotate();
    m_harness.advance(0.1);
    EXPECT_TRUE(m_controller->shouldAutorotate());
    EXPECT_EQ(glSide(), 1100) << "the last holder let go: the resize is replayed";
}

TEST_F(MainScreenState, ThePhotoPropertiesWaitForTheEnginesQuestion)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchSample(samples));
    // Searches only the direct subviews of the controller's view, by type.
    const auto propertiesShown = [&] {
        for (const auto& view : m_controller->view().subviews())
            if (dynamic_cast<settings::ExifInfo*>(view.get()))
                return true;
        return false;
    };
    const std::vector<int> histogram(256 * 3, 1);
    bool asked = false;
    // Runs while displayModalMessage() is still waiting, so the request inside it meets an open
    // question. It captures locals by reference and is therefore cleared before the test returns.
    ui::AlertView::setModalResponder([&](ui::AlertView& alert) {
        asked = true;
        m_controller->settingsScreens().displayExifInfoWithHistogram(histogram);
        EXPECT_FALSE(propertiesShown()) << "not over the waiting message";
        alert.dismissWithButton(0);
    });
    m_controller->modalMessages().displayModalMessage("Wait");
    ui::AlertView::setModalResponder({});
    ASSERT_TRUE(asked);
    // Asked anew, with no question open this time.
    m_controller->settingsScreens().displayExifInfoWithHistogram(histogram);
    EXPECT_TRUE(propertiesShown()) << "once it is answered";
}

// The mark lies between 200 and 300: 300 passes, 200 warns at index 2, and 100 stays silent
// because the warning was already given. After 400 the watch is ready again, so 120 warns at index
// 6 and 90 does not.
TEST(MemoryWatch, WarnsOnceEachTimeFreeMemoryFallsBelowTheMark)
{
    const std::vector<double> free{2000, 300, 200, 100, 250, 400, 120, 90};
    // Both lambdas hold this by reference: it picks the reading and is also the index noted for a
    // warning.
    std::size_t next = 0;
    std::vector<std::size_t> warnedAt;
    app::MemoryWatch watch({.freeMemory = [&] { return free[next]; }, .warn = [&] { warnedAt.push_back(next); }});
    for (; next < free.size(); ++next)
        watch.check();
    EXPECT_EQ(warnedAt, (std::vector<std::size_t>{2, 6}));
}

TEST_F(MainScreenState, TheEnginesHideToolbarsHidesTheAdditionalToolbarFromAnyThread)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchSample(samples));
    ASSERT_FALSE(m_controller->toolSwitching().additionalToolbarHidden());
    // The interface pointer is fetched on the test's thread; only hideToolbars() runs on the
    // other. The join makes sure that whatever the call queued is there before the main loop is
    // drained.
    std::thread([ui = m_controller->userInterface()] { ui->hideToolbars(); }).join();
    platform::RunLoop::main().processPending();
    EXPECT_TRUE(m_controller->toolSwitching().additionalToolbarHidden());
}

TEST_F(MainScreenState, TheMemoryWarningWritesUndoDataAtOnce)
{
    BRELVO_REQUIRE_GL();
    BRELVO_REQUIRE_SAMPLES(samples);
    ASSERT_NO_FATAL_FAILURE(launchSample(samples));
    // Switched on first, so that finding it off afterwards can only come from the warning. No
    // clock step follows: the change must be made within the call.
    UndoDataManager::instance().setChacheEnabled(true);
    m_controller->didReceiveMemoryWarning();
    EXPECT_FALSE(UndoDataManager::instance().isCacheEnabled());
}

}  // namespace
