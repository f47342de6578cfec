// The flows of the running program start as if the user had seen every
// hint already and answered the usage-statistics question, so that no
// overlay takes their first taps. A test that wants the hints makes a fresh
// home of its own; the tests of the question take the answer back.

#include "platform/defaults.h"
#include "settings/settings.h"
#include "support/environment.h"

namespace {

void answerEveryHint()
{
    platform::UserDefaults defaults(platform::UserDefaults::standardFile());
    for (int i = 0; i < static_cast<int>(settings::HintFlag::KCount); ++i)
        defaults.setBool(Settings::hintFlagKey(static_cast<settings::HintFlag>(i)), false);
    defaults.setBool("UsageStatsFirstLaunch", false);
    (void)defaults.synchronize();
}

[[maybe_unused]] const bool g_answered = [] {
    testing_support::setHomeSeeder(answerEveryHint);
    return true;
}();

}  // namespace
