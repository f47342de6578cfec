#include "support/environment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string_view>

// Every test program runs inside a throw-away home, so no test can reach the
// real user's folders, settings or pictures. A death test's child runs in
// its parent's home: it ends without unwinding, so a home of its own would
// never be removed.
int main(int argc, char** argv)
{
    ::setenv("LC_ALL", "C", 1);
    std::setlocale(LC_ALL, "C");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild |= std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test");
    std::optional<testing_support::TemporaryHome> home;
    if (!deathTestChild)
        home.emplace();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
