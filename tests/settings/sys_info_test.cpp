/*
 * Checks what is derived from a device description: model type, display name, retina flag,
 * resource name suffix and layout factors. A description combines a machine string, an idiom, a
 * scale and a screen size in points; points times scale give the pixels some rules look at. Free
 * functions work on the description directly, SysInfo wraps one and lets its screen size change,
 * and DeviceType is built from a SysInfo. Most tests walk a table of descriptions, while the last
 * one checks figures for memory and disk against bounds.
 */
#include "settings/sys_info.h"

#include <gtest/gtest.h>

namespace {

using namespace settings;

DeviceDescription device(const char* machine, DeviceIdiom idiom, double scale, base::Size screen)
{
    return { machine, idiom, true, scale, screen };
}

constexpr DeviceIdiom kPhone = DeviceIdiom::KPhone;
constexpr DeviceIdiom kTablet = DeviceIdiom::KTablet;

TEST(SysInfo, ModelStringsAreMatchedWhole)
{
    struct Case {
        const char* machine;
        PlatformType type;
        const char* name;
    };
    // Type and name are looked up separately: iPhone6,2 has a name but no type of its own, while
    // iPad7,1 has neither and is shown as its bare machine string. Matching respects case, so
    // iphone7,1 is not found.
    const Case cases[] = {
        { "iPhone7,1", PlatformType::KIPhone6Plus, "iPhone 6 Plus (iPhone7,1)" },
        { "iPhone3,3", PlatformType::KIPhone4Revised, "iPhone 4 (iPhone3,3)" },
        { "iPad5,4", PlatformType::KIPad4, "iPad Air 2 (iPad5,4)" },
        { "iPhone6,2", PlatformType::KUnknown, "iPhone 5s (iPhone6,2)" },
        { "iPad3,2", PlatformType::KUnknown, "iPad 3 (iPad3,2)" },
        { "iPad4,6", PlatformType::KUnknown, "iPad Mini Retina (iPad4,6)" },
        { "iPad7,1", PlatformType::KUnknown, "iPad7,1" },
        { "iphone7,1", PlatformType::KUnknown, "iphone7,1" },
        { "desktop", PlatformType::KDesktop, "Desktop (desktop)" },
    };
    for (const Case& c : cases) {
        // Idiom, scale and screen are the same for all rows, even the iPads and the desktop, so
        // the differing results can only come from the machine string.
        const DeviceDescription profile = device(c.machine, kPhone, 2, { 320, 568 });
        EXPECT_EQ(platformTypeOf(profile), c.type) << c.machine;
        EXPECT_EQ(platformTypeStringOf(profile), c.name);
    }
}

TEST(SysInfo, TheRetinaFlagFollowsTheModelThenTheScreen)
{
    struct Case {
        DeviceDescription profile;
        bool retina;
    };
    // The model can settle the answer before the screen is looked at: iPad2,5 would be 1536 pixels
    // wide at scale 2 and is still false, and iPad3,1 is true even at scale 1. For the desktop the
    // change comes above scale 1.25 and no later than 1.5.
    const Case cases[] = {
        { device("iPad2,5", kTablet, 2, { 768, 1024 }), false }, // never, whatever the screen
        { device("iPad3,1", kTablet, 1, { 768, 1024 }), true },
        { device("iPhone6,2", kPhone, 2, { 320, 568 }), true }, // 640 pixels wide
        { device("iPhone6,2", kPhone, 1, { 320, 568 }), false },
        { device("iPad7,1", kTablet, 2, { 512, 683 }), false }, // 1024 pixels: not above 1025
        { DeviceDescription::desktop(1.0), false },
        { DeviceDescription::desktop(1.25), false },
        { DeviceDescription::desktop(1.5), true },
        { DeviceDescription::desktop(2.0), true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRetinaDisplayOf(c.profile), c.retina)
            << c.profile.machine << " " << c.profile.screenScale;
}

TEST(SysInfo, TheDesktopIsATabletAndThePhoneProfileAPhoneOfItsScreen)
{
    const SysInfo desktop(DeviceDescription::desktop(2.0));
    EXPECT_EQ(desktop.getDeviceType(), PlatformType::KDesktop);
    EXPECT_TRUE(desktop.getIsiPadDevice());
    EXPECT_TRUE(desktop.getIsRetinaDisplay());
    EXPECT_TRUE(desktop.systemIsAtLeast(8));
    EXPECT_TRUE(DeviceType(desktop).isIPad());

    // The scale picks the model the phone profile stands for: 2.0 gives an iPhone 6, and 1.0 below
    // gives an iPhone 3GS.
    const SysInfo retinaPhone(DeviceDescription::forProfile(platform::DeviceProfile::KPhone, 2.0));
    EXPECT_EQ(retinaPhone.getDeviceType(), PlatformType::KIPhone6);
    EXPECT_FALSE(retinaPhone.getIsiPadDevice());
    EXPECT_TRUE(DeviceType(retinaPhone).isIPhone());

    const SysInfo plainPhone(DeviceDescription::phone(1.0));
    EXPECT_EQ(plainPhone.getDeviceType(), PlatformType::KIPhone3GS);
    EXPECT_FALSE(plainPhone.getIsRetinaDisplay());

    // The tablet profile has no machine of its own and shares the desktop's.
    EXPECT_EQ(DeviceDescription::forProfile(platform::DeviceProfile::KTablet, 1.0).machine, "desktop");
}

TEST(SysInfo, TheSimulatorIsJudgedByItsScreen)
{
    struct Case {
        DeviceDescription profile;
        PlatformType type;
        const char* name;
    };
    // x86_64 names no model, so idiom, scale and size decide together: a 768 by 1024 tablet is an
    // iPad 3 at scale 2 and an iPad Mini at scale 1. A phone screen that fits no known size, such
    // as 400 by 700, ends up as iPhone 3G. These names carry no machine string in brackets.
    const Case cases[] = {
        { device("x86_64", kTablet, 2, { 768, 1024 }), PlatformType::KIPad3, "iPad 3" },
        { device("x86_64", kTablet, 1, { 768, 1024 }), PlatformType::KIPadMini, "iPad Mini" },
        { device("x86_64", kPhone, 1, { 320, 480 }), PlatformType::KIPhone3GS, "iPhone 3GS" },
        { device("x86_64", kPhone, 2, { 320, 568 }), PlatformType::KIPhone5s, "iPhone 5s" },
        { device("x86_64", kPhone, 3, { 414, 736 }), PlatformType::KIPhone6Plus, "iPhone 6 Plus" },
        { device("x86_64", kPhone, 2, { 400, 700 }), PlatformType::KIPhone3G, "iPhone 3G" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platformTypeOf(c.profile), c.type) << c.name;
        EXPECT_EQ(platformTypeStringOf(c.profile), c.name);
    }
    // The first row has the type KIPad3, yet DeviceType does not call it an iPad, so the two
    // answers cannot stand in for each other.
    EXPECT_EQ(DeviceType(SysInfo(cases[0].profile)).isIPad(), false);
}

TEST(SysInfo, DeviceSpecificNamesCarryTheSuffixBeforeTheLastExtension)
{
    struct Case {
        DeviceDescription profile;
        const char* name;
        const char* expected;
    };
    // The scale suffix comes before the idiom suffix. Only the last dot of the file name counts:
    // back.btn.png keeps its first dot, and the dot in dir.d belongs to a folder, so the suffix
    // goes at the end. An empty name stays empty and does not become a bare suffix.
    const Case cases[] = {
        { DeviceDescription::desktop(2.0), "frame.png", "frame@2x~ipad.png" },
        { DeviceDescription::desktop(2.0), "", "" },
        { DeviceDescription::desktop(1.0), "frame", "frame~ipad" },
        { DeviceDescription::phone(2.0), "back.btn.png", "back.btn@2x.png" },
        { DeviceDescription::phone(1.0), "frame.png", "frame.png" },
        { DeviceDescription::phone(2.0), "dir.d/frame", "dir.d/frame@2x" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysInfo(c.profile).deviceSpecificName(c.name), c.expected) << c.name;
}

TEST(SysInfo, LargePhonesGetTheirLayoutFactors)
{
    const ScreenCoefs none { 1, 1 };
    const ScreenCoefs six { 1.232985f, 1.235532f };
    const ScreenCoefs sixPlus { 1.392924f, 1.395104f };
    struct Case {
        DeviceDescription profile;
        ScreenCoefs coefs;
    };
    // Model and screen must both fit. An iPhone7,2 with a 320 by 568 screen gets no factors, nor
    // does an iPhone6,1 with 375 by 667, while an iPhone7,1 takes the factors of whichever of its
    // two screen sizes is in use.
    const Case cases[] = {
        { DeviceDescription::phone(2.0), six },
        { device("iPhone7,2", kPhone, 2, { 320, 568 }), none },
        { device("iPhone7,1", kPhone, 3, { 414, 736 }), sixPlus },
        { device("iPhone7,1", kPhone, 3, { 375, 667 }), six }, // display zoom
        { device("iPhone6,1", kPhone, 2, { 375, 667 }), none },
        { DeviceDescription::desktop(2.0), none },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysInfo(c.profile).getIphone6ScreenCoefs(), c.coefs) << c.profile.machine;

    SysInfo resized(DeviceDescription::phone(2.0));
    // The factors follow the current screen size, not the one given at construction, and width and
    // height may be swapped, so rotating to landscape keeps them.
    resized.setScreenSize({ 667, 375 });
    EXPECT_EQ(resized.getIphone6ScreenCoefs(), six);
    resized.setScreenSize({ 320, 480 });
    EXPECT_EQ(resized.getIphone6ScreenCoefs(), none);
    EXPECT_FALSE(resized.is4InchDisplay());
    // The same profile also gets the iPhone 6 factors above, so the two answers do not exclude
    // each other.
    EXPECT_TRUE(SysInfo(DeviceDescription::phone(2.0)).is4InchDisplay());
    EXPECT_FALSE(SysInfo(DeviceDescription::desktop(2.0)).is4InchDisplay());
}

TEST(SysInfo, MemoryAndDiskAreMeasured)
{
    // The description holds no memory or disk figures, so only bounds can be checked, not exact
    // values.
    const SysInfo info(DeviceDescription::desktop(1.0));
    const double memory = info.getAvailableMemory();
    EXPECT_GT(memory, 1.0);
    EXPECT_LT(memory, 9.2e18);
    const double total = info.getTotalDiskSpace();
    EXPECT_GT(total, 0.0);
    EXPECT_NE(total, 1048576.0);
    // The total is in units of 1048576 while the free space is in single units, so the total is
    // scaled up first: a total of 500 allows up to 524288000 free.
    EXPECT_LE(static_cast<double>(info.getFreeDiskspace()), total * 1048576.0);
}

} // namespace
