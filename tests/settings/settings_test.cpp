/*
 * Runs Settings against a real JSON file in a temporary folder and checks what it reads, writes
 * and falls back to. The file is the only link between two Settings objects, so opening a second
 * one over the same path plays the part of a restart. Deleting or overwriting the file beforehand
 * chooses the starting state: no file or unreadable text leads to the device's defaults, while a
 * readable file with a FirstLaunch entry is taken as it stands. Some tests also search the raw
 * text, because key names are part of the stored format.
 */
#include "settings/settings.h"

#include "base/files.h"
#include "settings/sys_info.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

using namespace settings;

using testing_support::TemporaryFolder;

class SettingsTest : public ::testing::Test {
protected:
    // Builds a new Settings over the shared path; nothing is cached between calls, so a later call
    // sees just what reached the file. The SysInfo is handed over by reference and must outlive
    // the Settings, which is why the fixture owns it and not this function.
    std::unique_ptr<Settings> open(const DeviceDescription& profile = DeviceDescription::desktop(1.0))
    {
        m_devices.push_back(std::make_unique<SysInfo>(profile));
        return std::make_unique<Settings>(
            std::make_unique<platform::UserDefaults>(file()), *m_devices.back(), "1.2.3");
    }
    std::filesystem::path file() const { return m_folder.path() / "settings.json"; }
    // An unreadable or missing file gives an empty string, so a search for a key then fails as an
    // ordinary expectation.
    std::string text() const
    {
        const auto bytes = base::readFile(file());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
    // The write reports failure with a value that tests true, hence ASSERT_FALSE. A fatal
    // assertion leaves only the function it stands in, so the calling test would continue with the
    // failure recorded.
    void write(std::string_view content) { ASSERT_FALSE(base::writeFileAtomically(file(), content)); }

    // GoogleTest builds a new fixture object for each test, so no settings file carries over from
    // one test to the next.
    TemporaryFolder m_folder;
    // Held through pointers so that a SysInfo keeps its address when the vector grows; a test that
    // opens several Settings may still be using an earlier one.
    std::vector<std::unique_ptr<SysInfo>> m_devices;
};

DeviceDescription machine(const char* name, DeviceIdiom idiom, double scale, base::Size screen)
{
    return { name, idiom, true, scale, screen };
}

TEST_F(SettingsTest, AFreshInstallationTakesTheDefaultsOfTheDevice)
{
    struct Case {
        const char* label;
        DeviceDescription device;
        std::vector<float> sizes;
        float cap;
        int hintX, hintY;
    };
    // The cap is an entry of the size list, but not always its last: the desktop rows allow the
    // largest, 36, and the others stop one short, such as 25 out of 8, 12, 16, 25, 36. Hint
    // offsets follow scale and idiom: -120, -70 at scale 1, and at scale 2 -200, -100 for the
    // phone but -320, -200 for desktop and tablet.
    const Case cases[] = {
        { "desktop", DeviceDescription::desktop(1.0), { 12, 16, 25, 36 }, 36, -120, -70 },
        { "retina desktop", DeviceDescription::desktop(2.0), { 12, 16, 25, 36 }, 36, -320, -200 },
        { "retina phone profile", DeviceDescription::phone(2.0), { 8, 12, 16, 25, 36 }, 25, -200, -100 },
        { "iPhone 3G", machine("iPhone1,2", DeviceIdiom::KPhone, 1, { 320, 480 }), { 1, 2, 3.2f, 5 }, 3.2f,
            -120, -70 },
        { "unlisted", machine("iPad9,9", DeviceIdiom::KTablet, 2, { 768, 1024 }), { 8, 12, 16, 25, 36 }, 25,
            -320, -200 },
        { "iPad mini", machine("iPad2,5", DeviceIdiom::KTablet, 1, { 768, 1024 }), { 5, 8, 10, 12, 15 }, 12,
            -120, -70 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Opening stores the defaults, so without this the second row would read the first row's
        // file and no longer count as a first launch. Removing a file that does not exist is not
        // an error.
        std::filesystem::remove(file());
        const auto settings = open(c.device);
        // Still true after the defaults have been stored: the answer describes the state found at
        // opening, and only the next Settings object reports false.
        EXPECT_TRUE(settings->isFirstLaunch());
        EXPECT_TRUE(settings->isUsageStatsFirstLaunch());
        EXPECT_EQ(settings->supportedImageSizesInMegapixels(), c.sizes);
        EXPECT_EQ(settings->maxImageSizeInMegapixelsSupported(), c.cap);
        EXPECT_EQ(settings->hintOffsetX(), c.hintX);
        EXPECT_EQ(settings->hintOffsetY(), c.hintY);

        EXPECT_FALSE(settings->sendUsageStats());
        EXPECT_TRUE(settings->alwaysMaxResolution());
        EXPECT_FALSE(settings->showExifOnHold());
        EXPECT_TRUE(settings->showTooltips());
        EXPECT_TRUE(settings->historyEnabled());
        EXPECT_TRUE(settings->loupeEnabled());
        EXPECT_TRUE(settings->hideMenuOnDrawing());
        EXPECT_EQ(settings->allowUncropping(), 1);
        EXPECT_FALSE(settings->alwaysShowUnapplidedChangesDialog());
        EXPECT_EQ(settings->lastSessionId(), -1);
        EXPECT_EQ(settings->selectedFilter(), 0);
        // KCount is the end marker, so the valid flags are the numbers from 0 to KCount - 1.
        for (int i = 0; i < static_cast<int>(HintFlag::KCount); ++i)
            EXPECT_TRUE(settings->hintFlag(static_cast<HintFlag>(i))) << i;
        EXPECT_TRUE(settings->isGalleryFirstLaunch());
        EXPECT_TRUE(settings->landscapeLastOpenedAlbumOrientation());
    }
}

TEST_F(SettingsTest, OptionsSurviveARestart)
{
    {
        // The inner scope destroys this object before the next one opens. The options checked
        // below as kept are set away from their defaults, for example 36 to 16 for the cap and -1
        // to 12 for the session, so falling back to a default cannot pass for a successful read.
        const auto settings = open();
        settings->setSendUsageStats(true);
        settings->setAlwaysMaxResolution(false);
        settings->setShowExifOnHold(true);
        settings->setShowTooltips(false);
        settings->setHistoryEnabled(false);
        settings->setLoupeEnabled(false);
        settings->setHideMenuOnDrawing(false);
        settings->setAllowUncropping(0);
        settings->setHintOffsetX(-10);
        settings->setHintOffsetY(-20);
        settings->setAlwaysShowUnapplidedChangesDialog(true);
        settings->setMaxImageSizeInMegapixelsSupported(16);
        settings->setLastSessionId(12);
        settings->setSelectedFilter(7);
        settings->setSelectedTexture(3);
        settings->setIsUsageStatsFirstLaunch(false);
        settings->setIsGalleryFirstLaunch(false);
    }
    // Another device later: the stored list and cap are read back, not recomputed.
    const auto settings = open(DeviceDescription::phone(1.0));
    EXPECT_FALSE(settings->isFirstLaunch());
    EXPECT_FALSE(settings->isUsageStatsFirstLaunch());
    EXPECT_TRUE(settings->sendUsageStats());
    EXPECT_FALSE(settings->alwaysMaxResolution());
    EXPECT_TRUE(settings->showExifOnHold());
    EXPECT_FALSE(settings->showTooltips());
    EXPECT_FALSE(settings->historyEnabled());
    EXPECT_FALSE(settings->loupeEnabled());
    EXPECT_FALSE(settings->hideMenuOnDrawing());
    EXPECT_EQ(settings->allowUncropping(), 0);
    EXPECT_EQ(settings->hintOffsetX(), -10);
    EXPECT_EQ(settings->hintOffsetY(), -20);
    EXPECT_TRUE(settings->alwaysShowUnapplidedChangesDialog());
    EXPECT_EQ(settings->maxImageSizeInMegapixelsSupported(), 16);
    // This is the list stored by the first opening on the desktop profile at scale 1.
    EXPECT_EQ(settings->supportedImageSizesInMegapixels(), (std::vector<float> { 12, 16, 25, 36 }));
    EXPECT_EQ(settings->lastSessionId(), 12);
    EXPECT_EQ(settings->selectedFilter(), 7);
    // Written, but not read back; browsing memory is never kept.
    EXPECT_EQ(settings->selectedTexture(), 0);
    EXPECT_TRUE(settings->isGalleryFirstLaunch());
}

TEST_F(SettingsTest, ADamagedSettingsFileGivesTheDefaults)
{
    // The text breaks off inside a key. Entries before the break are not salvaged: FirstLaunch is
    // present, yet the opening below counts as a first launch.
    write(R"({"FirstLaunch": "2026-01-01T00:00:00Z", "SendInfo": true, "HistoryEnab)");
    {
        const auto settings = open();
        EXPECT_TRUE(settings->isFirstLaunch());
        EXPECT_FALSE(settings->sendUsageStats());
        EXPECT_TRUE(settings->historyEnabled());
        EXPECT_EQ(settings->maxImageSizeInMegapixelsSupported(), 36);
    }
    // The defaults were written over it.
    const auto settings = open();
    EXPECT_FALSE(settings->isFirstLaunch());
    EXPECT_TRUE(settings->historyEnabled());
    // The version is the string open() passes in. The search includes the space after the colon,
    // so it also depends on how the JSON is laid out.
    EXPECT_NE(text().find("\"Version\": \"1.2.3\""), std::string::npos) << text();
}

TEST_F(SettingsTest, OptionsEditedInTheFileAreHonoured)
{
    // The FirstLaunch entry marks an existing installation, so missing options are not filled with
    // defaults. That is why history reads false below although a fresh installation has it on.
    write(R"({"FirstLaunch": "2026-01-01T00:00:00Z", "ShowExifOnHold": true, "AlwaysMaxResolution": false,
              "AllowUncropping": 5, "MaxImageSizeInMegapixelsSupported": 0})");
    const auto settings = open();
    EXPECT_TRUE(settings->showExifOnHold());
    EXPECT_TRUE(settings->getValueForProgramSetting(static_cast<int>(ProgramSetting::KShowExifOnHold)));
    EXPECT_FALSE(settings->alwaysMaxResolution());
    EXPECT_FALSE(settings->getValueForProgramSetting(static_cast<int>(ProgramSetting::KAlwaysMaxResolution)));
    // The stored value is the integer 5; the query reduces it to yes or no, and a nonzero number
    // counts as yes.
    EXPECT_TRUE(settings->getValueForProgramSetting(static_cast<int>(ProgramSetting::KAllowUncropping)));
    // Zero is kept as a stored value and not replaced by the device's cap of 36.
    EXPECT_EQ(settings->maxImageSizeInMegapixelsSupported(), 0);
    // Absent values read as nothing: the stored values are taken as they are.
    EXPECT_FALSE(settings->historyEnabled());
    EXPECT_TRUE(settings->supportedImageSizesInMegapixels().empty());
    EXPECT_FALSE(settings->alwaysShowUnapplidedChangesDialog());
    // Here a missing entry reads as true, unlike the options above, so the consent question is
    // still due.
    EXPECT_TRUE(settings->isUsageStatsFirstLaunch());
}

TEST_F(SettingsTest, TheProgramSettingQueryAnswersByNumber)
{
    const auto settings = open();
    settings->setShowExifOnHold(true);
    settings->setLoupeEnabled(false);
    settings->setAllowUncropping(7);
    // The position in this array is the raw id passed to the query, so renumbering ProgramSetting
    // breaks the test even if the names stay.
    const bool expected[] = { true, false, true, true, true, true, true, false };
    for (int id = 0; id < 8; ++id)
        EXPECT_EQ(settings->getValueForProgramSetting(id), expected[id]) << id;
    // Ids just outside the range 0 to 7 answer false instead of failing.
    EXPECT_FALSE(settings->getValueForProgramSetting(8));
    EXPECT_FALSE(settings->getValueForProgramSetting(-1));
}

TEST_F(SettingsTest, EachHintFlagIsWrittenOnceUnderItsOwnKey)
{
    for (int i = 0; i < static_cast<int>(HintFlag::KCount); ++i) {
        SCOPED_TRACE(i);
        std::filesystem::remove(file());
        // A hint that showed stays shown at the next start.
        open()->setHintFlag(static_cast<HintFlag>(i), false);
        const auto settings = open();
        // Exactly one flag may be off. If two flags shared a key, clearing one would turn the
        // other off as well and show up here as a second false.
        for (int j = 0; j < static_cast<int>(HintFlag::KCount); ++j)
            EXPECT_EQ(settings->hintFlag(static_cast<HintFlag>(j)), i != j) << j;
        // One given back before it showed is due again after a restart.
        settings->setHintFlag(static_cast<HintFlag>(i), true);
        // The first object is still alive while the new one reads the file, so the setter must
        // already have written its change; saving on destruction would be too late.
        EXPECT_TRUE(open()->hintFlag(static_cast<HintFlag>(i)));
    }
    // The named accessors use the keys as they are spelled.
    std::filesystem::remove(file());
    {
        const auto settings = open();
        settings->setIsMagicCropLeftMenuFirtLaunch(false);
        settings->setIsPhotoFirstLaunch(false);
        EXPECT_FALSE(settings->isMagicCropLeftMenuFirtLaunch());
        EXPECT_TRUE(settings->isRetouchSingleTapFirstLaunch());
    }
    // The key has the same spelling as the accessor. Changing it would leave values in existing
    // files unread. The quotes in the search make it match the whole key, not the tail of a longer
    // one.
    EXPECT_NE(text().find("\"MagicCropLeftMenuFirtLaunch\""), std::string::npos);
    EXPECT_NE(text().find("\"PhotoFirstLaunch\""), std::string::npos);
}

TEST_F(SettingsTest, DisablingHintsClearsThePanelHintsOnly)
{
    open()->disableHints();
    const auto settings = open();
    // The file is new and its flags start out true, so a false one was cleared by disableHints().
    // The total is pinned: adding a flag to the cleared group means raising it.
    int cleared = 0;
    for (int i = 0; i < static_cast<int>(HintFlag::KCount); ++i)
        cleared += settings->hintFlag(static_cast<HintFlag>(i)) ? 0 : 1;
    EXPECT_EQ(cleared, 43);
    EXPECT_TRUE(settings->isRetouchMenuFirstLaunch());
    EXPECT_TRUE(settings->isPhotoFirstLaunch());
    EXPECT_TRUE(settings->isRetouchFirstLaunch());
    EXPECT_FALSE(settings->isRetouchSingleTapFirstLaunch());
    EXPECT_FALSE(settings->isTexturesPickerFirstLaunch());
    EXPECT_FALSE(settings->isFramesPositionButtonFirtLaunch());
}

TEST_F(SettingsTest, SelectingTheSameListIndexWritesNothing)
{
    const auto settings = open();
    settings->setSelectedFilter(4);
    // The missing file serves as a probe: any write would create it again.
    std::filesystem::remove(file());
    settings->setSelectedFilter(4);
    // The frame index is already 0, so this counts as no change even though the setter was never
    // called before.
    settings->setSelectedFrame(0);
    EXPECT_FALSE(std::filesystem::exists(file()));
    // A real change brings the file back at once, which shows that its absence above came from
    // skipped writes and not from a writer that could not run.
    settings->setSelectedFrame(2);
    EXPECT_TRUE(std::filesystem::exists(file()));
}

TEST_F(SettingsTest, TheAnsweredConsentQuestionIsNotAskedAgain)
{
    {
        const auto settings = open();
        EXPECT_TRUE(settings->isUsageStatsFirstLaunch());
        // Approval and sending are separate entries: sending ends up false although approval was
        // given, and it stays false after reopening.
        settings->setIsUsageStatsApprovedByUser(true);
        settings->setIsUsageStatsFirstLaunch(false);
        settings->setSendUsageStats(false);
    }
    const auto settings = open();
    EXPECT_FALSE(settings->isUsageStatsFirstLaunch());
    EXPECT_FALSE(settings->sendUsageStats());
    EXPECT_NE(text().find("\"UsageStatsApprovedByUser\""), std::string::npos);
}

TEST_F(SettingsTest, TheStatisticsKeyHasNoBuiltInValue)
{
    EXPECT_EQ(open()->usageStatsApplicationKey(), "");
    // Replaces the file left by the opening above. FirstLaunch is included so that the next
    // opening reads these entries as an existing installation.
    write(R"({"FirstLaunch": "2026-01-01T00:00:00Z", "UsageStatsApplicationKey": "ABCDEFGHIJ0123456789"})");
    EXPECT_EQ(open()->usageStatsApplicationKey(), "ABCDEFGHIJ0123456789");
}

} // namespace
