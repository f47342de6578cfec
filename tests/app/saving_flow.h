#pragma once

// The whole application with a sample photo open, for the saving flows.

#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/retouch_app_delegate.h"
#include "base/files.h"
#include "imageio/row_decoder.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/harness.h"
#include "platform/launch_options.h"
#include "platform/run_loop.h"
#include "platform/ui/alert_view.h"
#include "share/save_choices.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace saving_test {

namespace fs = std::filesystem;

inline std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    return files;
}

inline base::IntSize decodedSize(const fs::path& path)
{
    const std::optional<std::vector<std::uint8_t>> bytes = base::readFile(path);
    if (!bytes)
        return {};
    return imageio::openRowDecoder(*bytes)->size();
}

/// The application started as `brelvo` starts it, with a sample photo
/// opened through the opening road and one change in its history.
class SavingFlow : public ::testing::Test {
protected:
    void start(const platform::LaunchOptions& options = {}, double scale = 1.0)
    {
        ASSERT_TRUE(m_delegate.didFinishLaunching(options, scale));
        m_controller = app::MainViewController::controller();
        ASSERT_NE(m_controller, nullptr);
    }

    /// Opens a copy of `sample` through the opening road, as a file handed
    /// over, and makes one change to it.
    void openSample(const fs::path& sample)
    {
        m_original = m_files.path() / sample.filename();
        fs::copy_file(sample, m_original);
        m_originalBytes = *base::readFile(m_original);
        app::ImageOpening& opening = m_controller->opening();
        ASSERT_TRUE(opening.openImageFromURL(m_original));
        platform::RunLoop::main().runUntil([&] { return !opening.isOpening(); });
        m_harness.advance(0.05);
        ASSERT_NE(opening.imageProvider(), nullptr);
        PhotoEditor& editor = *m_controller->editor();
        ASSERT_TRUE(editor.switchToMenu(PhotoEditorMenuType::KDesktop, false));
        editor.addHistoryPoint("Brightness", 0, 0);
        ASSERT_TRUE(editor.isImageModified());
    }

    /// Presses Ctrl+S and the save panel's Save button, and runs the loop
    /// until the save has completed.
    void saveWithKey()
    {
        m_harness.key(ui::Key::KLetter, ui::KControlModifier, "s");
        m_harness.advance(0.4);
        ASSERT_NE(share::SaveChoicesView::topmost(), nullptr) << "Ctrl+S opens the save panel";
        ASSERT_TRUE(m_harness.tapText("Save"));
        waitForSave();
    }

    void waitForSave()
    {
        EXPECT_TRUE(m_controller->saving().isSaving());
        // The completion is posted by the worker and wakes the loop.
        platform::RunLoop::main().runUntil([this] { return !m_controller->saving().isSaving(); });
        m_harness.advance(0.05);
    }

    /// Keeps what the window shows when BRELVO_PICTURES names a folder, to
    /// look at by eye.
    void keepScreenshot(const char* name, double scale = 1.0)
    {
        if (const char* folder = std::getenv("BRELVO_PICTURES"))
            m_harness.saveScreenshot(fs::path(folder) / name, scale);
    }

    /// Closes the message the save left on screen.
    void takeAlert()
    {
        ASSERT_NE(ui::AlertView::topmost(), nullptr);
        ui::AlertView::topmost()->dismissWithButton(0);
        m_harness.advance(0.05);
    }

    void TearDown() override
    {
        m_delegate.applicationWillTerminate();
    }

    testing_support::TemporaryFolder m_files;
    platform::Harness m_harness;
    app::RetouchAppDelegate m_delegate;
    app::MainViewController* m_controller = nullptr;
    fs::path m_original;
    std::vector<std::uint8_t> m_originalBytes;
};

}  // namespace saving_test
