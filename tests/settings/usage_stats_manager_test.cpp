/*
 * Drives the usage statistics through their static interface: initSession hands over a key,
 * setIsUsageStatsEnabled gives or withdraws consent, and events then go to a client that writes
 * one JSON object per line. That state belongs to the process and outlives a test, so the fixture
 * switches statistics off and installs a new client before each test, and switches them off again
 * afterwards. Tests read the file back as lines and look for fragments in them, or check that the
 * file does not exist at all. Two tests outside the fixture cover the helpers for quoting, event
 * names and parameter keys.
 */
#include "settings/usage_stats_manager.h"

#include "base/files.h"
#include "settings/sys_info.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

namespace {

using namespace settings;

using testing_support::TemporaryFolder;

/// Statistics off and events going to a fresh file, as at a new start.
class UsageStatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UsageStatsManager::setIsUsageStatsEnabled(false);
        UsageStatsManager::setClient(std::make_unique<JsonLinesAnalyticsClient>(log()));
    }
    void TearDown() override { UsageStatsManager::setIsUsageStatsEnabled(false); }

    // Nothing in the fixture creates the "state" folder, so a test that finds the file also shows
    // that the client makes its folder.
    std::filesystem::path log() const { return m_folder.path() / "state" / "usage-stats.jsonl"; }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        const auto bytes = base::readFile(log());
        // A missing file reads as no lines, so a test fails on its size check before it indexes
        // the result.
        if (!bytes)
            return result;
        std::string line;
        for (const auto byte : *bytes) {
            // A line counts once its newline is seen: "a\nb" yields {"a"} and leaves "b" over,
            // which fails the check after the loop.
            if (byte == '\n') {
                result.push_back(line);
                line.clear();
            } else {
                line += static_cast<char>(byte);
            }
        }
        EXPECT_TRUE(line.empty()) << "the last line is not ended";
        return result;
    }
    // Adds four lines while recording is on, in this order: plain, with parameters, timed start,
    // timed end. The prefix tells calls made before consent from those made after.
    static void logEveryKind(const std::string& prefix)
    {
        UsageStatsManager::logEvent(prefix + "_Plain");
        UsageStatsManager::logEvent(prefix + "_Params", { { "Source", "Gallery" } });
        UsageStatsManager::startTimedEvent(prefix + "_Timed", { { "orientation", "1" } });
        UsageStatsManager::endTimedEvent(prefix + "_Timed", { { "orientation", "1" } });
    }

    TemporaryFolder m_folder;
};

TEST_F(UsageStatsTest, NothingIsRecordedBeforeConsent)
{
    // The key arrives while statistics are off. It has to be kept, because switching on later
    // starts the session with no second initSession.
    UsageStatsManager::initSession("ABCDEFGHIJ0123456789");
    logEveryKind("Before");
    EXPECT_FALSE(UsageStatsManager::getIsUsageStatsEnabled());
    EXPECT_FALSE(std::filesystem::exists(log()));

    // The user answers Yes: the session starts and events are recorded from then on.
    UsageStatsManager::setIsUsageStatsEnabled(true);
    logEveryKind("After");
    const auto recorded = lines();
    // One session line and the four from logEveryKind; the indexes below rely on this order.
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_NE(recorded[0].find("\"kind\":\"session\""), std::string::npos) << recorded[0];
    EXPECT_NE(recorded[1].find("\"name\":\"After_Plain\""), std::string::npos);
    EXPECT_NE(recorded[2].find("\"params\":{\"Source\":\"Gallery\"}"), std::string::npos) << recorded[2];
    EXPECT_NE(recorded[3].find("\"kind\":\"timed_start\""), std::string::npos);
    EXPECT_NE(recorded[4].find("\"seconds\":"), std::string::npos) << recorded[4];
    for (const std::string& line : recorded) {
        EXPECT_EQ(line.find("Before"), std::string::npos);
        // Half of the key is searched for, so a shortened copy would be found as well.
        EXPECT_EQ(line.find("ABCDEFGHIJ"), std::string::npos) << "the key is never written";
    }
    struct stat facts { };
    ASSERT_EQ(::stat(log().c_str(), &facts), 0);
    // 0077 covers the permissions of group and others: mode 0600 gives 0, while 0644 would give
    // 044.
    EXPECT_EQ(facts.st_mode & 0077, 0u);
}

TEST_F(UsageStatsTest, AnsweringNoRecordsNothing)
{
    UsageStatsManager::initSession("ABCDEFGHIJ0123456789");
    UsageStatsManager::setIsUsageStatsEnabled(false);
    logEveryKind("No");
    EXPECT_FALSE(std::filesystem::exists(log()));
}

TEST_F(UsageStatsTest, WithoutAKeyStatisticsAreNotSetUp)
{
    UsageStatsManager::initSession("");
    UsageStatsManager::setIsUsageStatsEnabled(true);
    logEveryKind("Keyless");
    EXPECT_FALSE(std::filesystem::exists(log()));
}

TEST_F(UsageStatsTest, SwitchingOffMidwayLeavesATimedEventUnended)
{
    UsageStatsManager::initSession("ABCDEFGHIJ0123456789");
    UsageStatsManager::setIsUsageStatsEnabled(true);
    UsageStatsManager::startTimedEvent("iPad_Orientation", { { "orientation", "3" } });
    UsageStatsManager::setIsUsageStatsEnabled(false);
    UsageStatsManager::endTimedEvent("iPad_Orientation", { { "orientation", "3" } });
    UsageStatsManager::setIsUsageStatsEnabled(true);
    // Started while off: there is nothing to end.
    UsageStatsManager::endTimedEvent("iPad_Tutorials", {});
    const auto recorded = lines();
    // The session line and the timed start. The end sent while off is dropped, switching on again
    // writes no second session line, and ending an event that never started writes nothing.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_NE(recorded[1].find("timed_start"), std::string::npos);
}

TEST_F(UsageStatsTest, EventsFromSeveralThreadsKeepTheirLines)
{
    UsageStatsManager::initSession("ABCDEFGHIJ0123456789");
    UsageStatsManager::setIsUsageStatsEnabled(true);
    constexpr int kThreads = 4;
    constexpr int kEvents = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, since the loop changes it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < kEvents; ++i)
                UsageStatsManager::logEvent(
                    "Thread_Event", { { "thread", std::to_string(t) }, { "index", std::to_string(i) } });
        });
    }
    // All threads must have finished before the file is read, or lines could still be missing.
    for (auto& thread : threads)
        thread.join();
    const auto recorded = lines();
    // 1 session line + 4 × 50 events = 201.
    ASSERT_EQ(recorded.size(), 1u + kThreads * kEvents);
    // Starts at 1 to pass over the session line. Writes that ran into each other would break the
    // braces at the ends of a line.
    for (size_t i = 1; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].front(), '{');
        EXPECT_EQ(recorded[i].back(), '}');
        EXPECT_NE(recorded[i].find("\"name\":\"Thread_Event\""), std::string::npos) << recorded[i];
    }
}

TEST(UsageStats, EventTextsAreWrittenAsValidJson)
{
    struct Case {
        std::string text;
        const char* quoted;
    };
    const Case cases[] = {
        { "plain", "\"plain\"" }, { "say \"hi\"\\", R"("say \"hi\"\\")" },
        { "two\nlines\t", R"("two\nlines\t")" },
        { std::string("nul\0bell\x07", 9), R"("nul\u0000bell\u0007")" }, { "Größe", "\"Größe\"" },
        { "bad \xff byte \xc3", R"("bad \ufffd byte \ufffd")" },
        { "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")" }, // a lone surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonQuoted(c.text), c.quoted);
}

TEST(UsageStats, EventNamesAndParameterKeys)
{
    EXPECT_EQ(
        usageEventNameForDevice("%s_AboutView", SysInfo(DeviceDescription::desktop(1.0))), "iPad_AboutView");
    EXPECT_EQ(usageEventNameForDevice("%s_Orientation", SysInfo(DeviceDescription::phone(1.0))),
        "iPhone_Orientation");
    // An index past either end of the list gives an empty key instead of failing: 7 is the last
    // one here, and 2 is the last for the MoveMe keys.
    EXPECT_EQ(MyUsageStatsKeys::getKeyForAdjustParameter(0), "Sharpness");
    EXPECT_EQ(MyUsageStatsKeys::getKeyForAdjustParameter(7), "Auto_Levels");
    EXPECT_EQ(MyUsageStatsKeys::getKeyForAdjustParameter(8), "");
    EXPECT_EQ(MyUsageStatsKeys::getKeyForAdjustParameter(-1), "");
    EXPECT_EQ(MyUsageStatsKeys::getKeyForMoveMeParameter(2), "Edge_Smoothness");
    EXPECT_EQ(MyUsageStatsKeys::getKeyForMoveMeParameter(3), "");
}

} // namespace
