#include "support/environment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

// Every test program runs inside a throw-away home, so no test can reach the
// real user's folders, settings or pictures.
int main(int argc, char** argv)
{
    ::setenv("LC_ALL", "C", 1);
    std::setlocale(LC_ALL, "C");
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing_support::TemporaryHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
