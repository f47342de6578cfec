/*
 * Parses argument lists into launch options and checks both outcomes: filled options, or no
 * options and an error text.
 */
#include "platform/launch_options.h"

#include <gtest/gtest.h>

namespace {

using platform::DeviceProfile;
using platform::parseLaunchOptions;

TEST(LaunchOptions, ReadsDeviceHelpVersionAndOneFile)
{
    std::string error;
    auto options = parseLaunchOptions({"--device", "phone", "beach.jpg"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->device, DeviceProfile::KPhone);
    EXPECT_EQ(options->file, "beach.jpg");
    // A value may follow its flag after an equals sign as well as in the next argument.
    options = parseLaunchOptions({"--device=tablet", "--help", "--version"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->device, DeviceProfile::KTablet);
    EXPECT_TRUE(options->showHelp);
    EXPECT_TRUE(options->showVersion);
    EXPECT_FALSE(options->file);
    // After a bare "--" even a name that starts with dashes is taken as the file.
    options = parseLaunchOptions({"--", "--odd-name.jpg"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->file, "--odd-name.jpg");
}

TEST(LaunchOptions, RefusesWhatItDoesNotKnowWithOneLine)
{
    // In turn: an unknown flag, a missing value, an unknown device and a second file.
    const std::vector<std::vector<std::string>> refused = {
        {"--frobnicate"}, {"--device"}, {"--device", "watch"}, {"a.jpg", "b.jpg"}};
    for (const auto& arguments : refused) {
        std::string error;
        EXPECT_FALSE(parseLaunchOptions(arguments, error)) << arguments.front();
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
