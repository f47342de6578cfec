#pragma once

#include "menus/main_photo_editor_gl_menu.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "platform/harness.h"
#include "platform/ui/alert_view.h"
#include "support/app_driver.h"
#include "support/failing_undo_data.h"
#include "support/run_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace support {

/// A parameterised test over the whole program whose alerts are answered at
/// once and recorded: each message the user would read lands in `m_messages`.
template <class Param>
class AlertRecordingTest : public ::testing::TestWithParam<Param> {
public:
    void SetUp() override
    {
        ui::AlertView::setModalResponder([this](ui::AlertView& alert) {
            m_titles.push_back(alert.title());
            m_messages.push_back(alert.message());
            alert.dismissWithButton(0);
        });
    }
    void TearDown() override
    {
        closeAlerts();
        ui::AlertView::setModalResponder({});
        m_run.delegate().applicationWillTerminate();
    }

    /// The program on the samples' river photo, in `tool` (`menu`): chosen
    /// by its `key` or, without one, on the main ring.
    void openTool(const std::filesystem::path& samples, const char* tool, const char* key, PhotoEditorMenuType menu)
    {
        ASSERT_NO_FATAL_FAILURE(m_run.launch(samples / "photos" / "river_boats.jpg", 1.0, std::chrono::seconds(120)));
        platform::Harness& harness = m_run.harness();
        if (key) {
            harness.key(ui::Key::KLetter, ui::KNoModifier, key);
            harness.advance(2.0);
        } else {
            ASSERT_NO_FATAL_FAILURE(AppDriver(harness, m_run.controller()).chooseTool(tool));
        }
        ASSERT_EQ(m_run.controller().editor()->getActiveMenu(), menu) << tool;
    }

    /// Answers the alerts still up, recording them.
    void closeAlerts()
    {
        while (ui::AlertView* alert = ui::AlertView::topmost()) {
            m_titles.push_back(alert->title());
            m_messages.push_back(alert->message());
            alert->dismissWithButton(0);
        }
    }

    AppRun m_run;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_titles;
};

/// An alert-recording test whose undo data lies on a disk that the test can
/// fill: `m_disk`, put under the store before the program starts and healed
/// again at the end.
template <class Param>
class DiskRefusalTest : public AlertRecordingTest<Param> {
public:
    void SetUp() override
    {
        m_disk = FailingUndoData::install();
        AlertRecordingTest<Param>::SetUp();
    }
    void TearDown() override
    {
        m_disk->heal();
        AlertRecordingTest<Param>::TearDown();
    }

    /// Whether the main menu offers Apply.
    bool applyOffered()
    {
        auto* menu = dynamic_cast<MainPhotoEditorGLMenu*>(this->m_run.controller().editor()->getMainMenu());
        return menu && menu->getApplyButton()->getVisibility() == 255;
    }

    std::shared_ptr<FailingUndoData> m_disk;
};

}  // namespace support
