// The flows of the running program start as if the user had seen every
// hint already, so that no overlay takes their first taps. A test that
// wants the hints makes a home of its own.

#include "platform/defaults.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

namespace {

class AnsweredHints : public ::testing::Environment {
public:
    void SetUp() override
    {
        platform::UserDefaults defaults(platform::UserDefaults::standardFile());
        for (int i = 0; i < static_cast<int>(settings::HintFlag::KCount); ++i)
            defaults.setBool(Settings::hintFlagKey(static_cast<settings::HintFlag>(i)), false);
        (void)defaults.synchronize();
    }
};

[[maybe_unused]] ::testing::Environment* const g_answeredHints =
    ::testing::AddGlobalTestEnvironment(new AnsweredHints);

}  // namespace
