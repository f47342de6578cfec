#pragma once

// Answers the question a tool switch asks about unapplied changes, from
// inside the loop that waits for it.

#include "platform/harness.h"
#include "platform/run_loop.h"
#include "platform/ui/events.h"
#include "settings/widgets/custom_alert.h"

#include <chrono>
#include <functional>

namespace support {

/// How the unapplied-changes question is answered.
enum class Answer { KYes, KNo, KOutside };

/// Answers the unapplied-changes question as soon as it is up, from inside
/// the loop that waits for it: Enter is Yes, Escape No (its cancel button),
/// and a tap beside the panel is a touch outside. The clock stands still in
/// that loop, so the panel is answered by the keys rather than at a place
/// its pop-in has not reached. `meanwhile`, when given, runs first, while
/// the question waits.
inline void answerWhenAsked(platform::Harness& harness, Answer answer, bool& asked,
                            std::function<void()> meanwhile = {},
                            std::chrono::steady_clock::time_point until = std::chrono::steady_clock::now() +
                                                                          std::chrono::seconds(30))
{
    platform::RunLoop::main().post([&harness, answer, &asked, meanwhile = std::move(meanwhile), until] {
        if (!settings::CustomAlert::topmost()) {
            if (std::chrono::steady_clock::now() < until)
                answerWhenAsked(harness, answer, asked, meanwhile, until);
            return;
        }
        asked = true;
        if (meanwhile)
            meanwhile();
        switch (answer) {
        case Answer::KYes: harness.key(ui::Key::KReturn); break;
        case Answer::KNo: harness.key(ui::Key::KEscape); break;
        case Answer::KOutside: harness.tap({12, 12}); break;
        }
    });
}

}  // namespace support
