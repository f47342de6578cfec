#pragma once

#include "platform/ui/alert_view.h"
#include "support/app_driver.h"

#include <gtest/gtest.h>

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

    /// Answers the alerts still up, recording them.
    void closeAlerts()
    {
        while (ui::AlertView* alert = ui::AlertView::topmost()) {
            m_messages.push_back(alert->message());
            alert->dismissWithButton(0);
        }
    }

    AppRun m_run;
    std::vector<std::string> m_messages;
};

}  // namespace support
