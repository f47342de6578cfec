/*
 * Checks that settings written through one store are read back by another, that damaged or oddly
 * typed content gives usable values, and that stores sharing a file do not undo each other's
 * changes. Setters change the store, synchronize() carries the changes to the file, and a second
 * store opened on the same path shows what really reached the disk. synchronize() and the file
 * writer return something that tests false on success, hence the ASSERT_FALSE around them.
 */
#include "platform/defaults.h"

#include "base/files.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

using platform::UserDefaults;
using testing_support::TemporaryFolder;

// Gives an empty string when the file cannot be read, so a search in it fails the check instead of
// crashing the test.
std::string textOf(const std::filesystem::path& path)
{
    const auto bytes = base::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(UserDefaults, EveryKindSurvivesARestart)
{
    const TemporaryFolder folder;
    // Nothing here makes the "config" folder; the write has to.
    const auto file = folder.path() / "config" / "settings.json";
    {
        UserDefaults defaults(file);
        EXPECT_FALSE(defaults.contains("SendInfo"));
        defaults.setBool("SendInfo", true);
        defaults.setBool("ShowTooltips", false);
        defaults.setInteger("HintOffsetX", -320);
        defaults.setFloat("MaxImageSizeInMegapixelsSupported", 3.2f);
        defaults.setString("Version", "0.1.0");
        defaults.setNumberList("SupportedImageSizesInMegapixels", { 1, 2, 3.2f, 5 });
        defaults.setDate("FirstLaunch", std::chrono::system_clock::now());
        ASSERT_FALSE(defaults.synchronize());
    }
    const UserDefaults restarted(file);
    EXPECT_FALSE(restarted.wasDamaged());
    EXPECT_TRUE(restarted.boolForKey("SendInfo"));
    // A missing key reads as false too, so only contains() shows that the stored false survived.
    EXPECT_TRUE(restarted.contains("ShowTooltips"));
    EXPECT_FALSE(restarted.boolForKey("ShowTooltips"));
    EXPECT_EQ(restarted.integerForKey("HintOffsetX"), -320);
    EXPECT_EQ(restarted.floatForKey("MaxImageSizeInMegapixelsSupported"), 3.2f);
    EXPECT_EQ(restarted.stringForKey("Version"), "0.1.0");
    const auto sizes = restarted.numberListForKey("SupportedImageSizesInMegapixels");
    ASSERT_TRUE(sizes);
    ASSERT_EQ(sizes->size(), 4u);
    // Compared as float, because 3.2 read as a double is not equal to 3.2f widened to a double.
    EXPECT_EQ(static_cast<float>((*sizes)[2]), 3.2f);
    EXPECT_TRUE(restarted.contains("FirstLaunch"));
    // Floats are written as the short decimal the user would type.
    EXPECT_NE(textOf(file).find("3.2,"), std::string::npos) << textOf(file);
}

TEST(UserDefaults, ADamagedFileGivesTheDefaultsAndIsReplacedOnTheNextWrite)
{
    // Covers empty text, objects cut short, valid JSON whose top level is no object, and raw
    // bytes. The last one states its length, since its leading zero byte would otherwise end the
    // string at once.
    const std::string damaged[]
        = { "", "{", "{\"SendInfo\": tru", "[true, 1]", "null", std::string("\0\x01\x02", 3) };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(content);
        const TemporaryFolder folder;
        const auto file = folder.path() / "settings.json";
        ASSERT_FALSE(base::writeFileAtomically(file, std::string_view(content)));
        UserDefaults defaults(file);
        EXPECT_TRUE(defaults.wasDamaged());
        EXPECT_FALSE(defaults.contains("SendInfo"));
        EXPECT_FALSE(defaults.boolForKey("SendInfo"));
        EXPECT_EQ(defaults.integerForKey("LastSessionId"), 0);

        defaults.setInteger("LastSessionId", 4);
        ASSERT_FALSE(defaults.synchronize());
        // Opened afresh, so an undamaged result means the bad content was replaced in the file,
        // not just in memory.
        const UserDefaults repaired(file);
        EXPECT_FALSE(repaired.wasDamaged());
        EXPECT_EQ(repaired.integerForKey("LastSessionId"), 4);
    }
}

TEST(UserDefaults, AValueOfAnotherKindIsConvertedAsItsReaderExpects)
{
    const TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    ASSERT_FALSE(base::writeFileAtomically(
        file, std::string_view(R"({"yes": "YES", "no": "no", "two": 2.7, "digits": " 12abc", "flag": true,
                                   "zero": 0, "list": [1, "x"], "nested": {"a": 1}, "nothing": null})")));
    const UserDefaults defaults(file);
    struct Case {
        const char* key;
        bool asBool;
        std::int64_t asInteger;
        float asFloat;
    };
    // Text counts as a number as far as its leading digits go, so " 12abc" gives 12 and "YES"
    // gives 0; 2.7 loses its fraction as an integer. Lists, objects and null read as false and
    // zero.
    const Case cases[] = {
        { "yes", true, 0, 0.0f },
        { "no", false, 0, 0.0f },
        { "two", true, 2, 2.7f },
        { "digits", true, 12, 12.0f },
        { "flag", true, 1, 1.0f },
        { "zero", false, 0, 0.0f },
        { "list", false, 0, 0.0f },
        { "nested", false, 0, 0.0f },
        { "nothing", false, 0, 0.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults.boolForKey(c.key), c.asBool);
        EXPECT_EQ(defaults.integerForKey(c.key), c.asInteger);
        EXPECT_EQ(defaults.floatForKey(c.key), c.asFloat);
    }
    // One element that is no number spoils the whole list; the 1 is not returned alone.
    EXPECT_FALSE(defaults.numberListForKey("list"));
    // Values the store cannot hold are not present, but survive a write.
    EXPECT_FALSE(defaults.contains("nested"));
}

TEST(UserDefaults, WritesMergeWithKeysAnotherProcessWrote)
{
    const TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    ASSERT_FALSE(
        base::writeFileAtomically(file, std::string_view(R"({"kept": 1, "nested": {"a": 1}, "gone": 2})")));
    // Both stores load the same content before either writes. If the second wrote back what it had
    // loaded, SendInfo would be lost and "gone" would return, so its write must apply only its own
    // change to the file's present content.
    UserDefaults first(file);
    UserDefaults second(file);
    first.setBool("SendInfo", true);
    first.remove("gone");
    ASSERT_FALSE(first.synchronize());
    second.setInteger("LastSessionId", 7);
    ASSERT_FALSE(second.synchronize());

    const UserDefaults third(file);
    EXPECT_TRUE(third.boolForKey("SendInfo"));
    EXPECT_EQ(third.integerForKey("LastSessionId"), 7);
    EXPECT_EQ(third.integerForKey("kept"), 1);
    EXPECT_FALSE(third.contains("gone"));
    // Looked for in the text, because contains() does not report an object.
    EXPECT_NE(textOf(file).find("nested"), std::string::npos);
}

TEST(UserDefaults, NothingIsWrittenWithoutChanges)
{
    const TemporaryFolder folder;
    const auto file = folder.path() / "settings.json";
    UserDefaults defaults(file);
    // With no changes, synchronize() succeeds and still leaves no file behind.
    ASSERT_FALSE(defaults.synchronize());
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace

namespace {

TEST(UserDefaults, TheUsersFileLiesInThePrivateConfigFolder)
{
    const testing_support::TemporaryHome home;
    const auto file = UserDefaults::standardFile();
    EXPECT_EQ(file, home.root() / ".config" / "brelvo" / "settings.json");
    UserDefaults defaults(file);
    defaults.setBool("SendInfo", false);
    ASSERT_FALSE(defaults.synchronize());
    // The mask keeps all the permission bits, so equality means 0700: nothing for the group or
    // others.
    EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    EXPECT_TRUE(UserDefaults(file).contains("SendInfo"));
}

} // namespace
