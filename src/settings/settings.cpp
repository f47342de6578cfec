/*
 * Keeps the program's options and hint flags in memory over a persistent key-value store. The
 * constructor tests which keys exist, then either fills in and saves first-start values or reads
 * the stored options back. After that, getters of options and flags answer from members, while
 * setters of persisted options change the member first and then write and synchronise the store.
 * Text settings such as server addresses have no member and are looked up in the store at each
 * call. The hint flags come from one macro list that yields both the enum and the key table, so an
 * enum value serves as the table index.
 */
#include "settings/settings.h"

#include "settings/sys_info.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#ifndef BRELVO_VERSION
// Used only when the build defines no version itself. A definition must be a string literal,
// because it is passed as the std::string that the first start records.
#define BRELVO_VERSION "0"
#endif

using settings::HintFlag;
using settings::ProgramSetting;

namespace {

// One row per hint flag, found by its HintFlag value. Adjacent literals join, so the list entry
// (RetouchMenu, FirstLaunch, false) becomes the key "RetouchMenuFirstLaunch" with
// clearedByDisableHints false.
struct HintFlagRow {
    const char* key;
    bool clearedByDisableHints;
};

constexpr HintFlagRow kHintFlags[] = {
#define BRELVO_HINT_ROW(name, ending, cleared) { #name #ending, cleared },
    BRELVO_SETTINGS_HINT_FLAGS(BRELVO_HINT_ROW)
#undef BRELVO_HINT_ROW
};
// Flags are looked up by index without a range check, so the table must have exactly one row per
// enumerator. KCount is the size and never a valid flag to pass in.
static_assert(std::size(kHintFlags) == static_cast<size_t>(HintFlag::KCount));

// Keys of the options.
constexpr const char* kSendInfo = "SendInfo";
constexpr const char* kAlwaysMaxResolution = "AlwaysMaxResolution";
constexpr const char* kShowExifOnHold = "ShowExifOnHold";
constexpr const char* kShowTooltips = "ShowTooltips";
constexpr const char* kHistoryEnabled = "HistoryEnabled";
constexpr const char* kLoupeEnabled = "LoupeEnabled";
constexpr const char* kHideMenuOnDrawing = "HideMenuOnDrawing";
constexpr const char* kAllowUncropping = "AllowUncropping";
constexpr const char* kHintOffsetX = "HintOffsetX";
constexpr const char* kHintOffsetY = "HintOffsetY";
// The spelling is part of the stored data: changing the letters of this or another key would leave
// the value saved under the old one unread.
constexpr const char* kShowUnapplidedChangesDialog = "ShowUnapplidedChangesDialog";
constexpr const char* kMaxImageSize = "MaxImageSizeInMegapixelsSupported";
constexpr const char* kSupportedImageSizes = "SupportedImageSizesInMegapixels";
constexpr const char* kLastSessionId = "LastSessionId";
constexpr const char* kSelectedFilter = "SelectedFilter";
constexpr const char* kSelectedTexture = "SelectedTexture";
constexpr const char* kSelectedFrame = "SelectedFrame";
// Holds the date of the first start, but the constructor tests only whether the key is there.
constexpr const char* kFirstLaunch = "FirstLaunch";
constexpr const char* kVersion = "Version";
constexpr const char* kUsageStatsFirstLaunch = "UsageStatsFirstLaunch";
constexpr const char* kUsageStatsApprovedByUser = "UsageStatsApprovedByUser";
constexpr const char* kUsageStatsApplicationKey = "UsageStatsApplicationKey";
constexpr const char* kExpansionFilesServer = "ExpansionFilesServer";
constexpr const char* kSupportMailAddress = "SupportMailAddress";
/// By `settings::AboutPage`.
constexpr const char* kAboutPageKeys[] = {"CompanyWebsiteAddress", "PrivacyPolicyAddress", "FacebookPageAddress",
                                          "TwitterPageAddress"};
constexpr const char* kExpansionFilesFallbackServer = "ExpansionFilesFallbackServer";
constexpr const char* kExpansionFilesUser = "ExpansionFilesUser";
constexpr const char* kExpansionFilesPassword = "ExpansionFilesPassword";

// The sizes to offer, in ascending megapixels, and the cap to start with. In each case below the
// cap is itself one of the offered sizes.
struct WorkingSizes {
    std::vector<float> offered;
    float cap;
};

/// The working sizes the device can take, chosen once on the first start.
WorkingSizes workingSizesFor(PlatformType type)
{
    // Except on the desktop, the starting cap lies below the largest size offered, so the user can
    // still raise it: KIPad2 starts at 12 and offers up to 15. Device types not named here take
    // the default row.
    switch (type) {
    case PlatformType::KIPhone3G:
    case PlatformType::KIPad:
    case PlatformType::KIPodTouch4G:
        return { { 1, 2, 3.2f, 5 }, 3.2f };
    case PlatformType::KIPhone4:
    case PlatformType::KIPhone4S:
        return { { 3, 5, 8, 10 }, 8 };
    case PlatformType::KIPodTouch5G:
        return { { 2, 5, 8, 10 }, 8 };
    case PlatformType::KIPad2:
    case PlatformType::KIPadMini:
        return { { 5, 8, 10, 12, 15 }, 12 };
    case PlatformType::KIPad3:
    case PlatformType::KIPad4:
        return { { 12, 16, 25, 36 }, 25 };
    case PlatformType::KDesktop:
        return { { 12, 16, 25, 36 }, 36 };
    default:
        return { { 8, 12, 16, 25, 36 }, 25 };
    }
}

struct HintOffsets {
    int x, y;
};

// The display test comes first, so an iPad without a Retina display gets -120, -70 like other such
// devices; the iPad test only separates Retina devices.
HintOffsets hintOffsetsFor(const SysInfo& device)
{
    if (!device.getIsRetinaDisplay())
        return { -120, -70 };
    if (device.getIsiPadDevice())
        return { -320, -200 };
    return { -200, -100 };
}

// The store hands out 64-bit integers while the members are int. An oversized value stops at the
// nearest limit instead of wrapping: 3000000000 becomes 2147483647, where a bare cast would give
// -1294967296.
int clampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

Settings& Settings::sharedSettings()
{
    // A function-local static is built once, on the first call, even if several threads arrive
    // together. Later calls return the same object.
    static Settings settings(std::make_unique<platform::UserDefaults>(platform::UserDefaults::standardFile()),
        SysInfo::sharedInfo(), BRELVO_VERSION);
    return settings;
}

// Takes ownership of the store but keeps only a reference to the device facts, so `device` must
// outlive this object.
Settings::Settings(
    std::unique_ptr<platform::UserDefaults> defaults, const SysInfo& device, std::string applicationVersion)
    : m_defaults(std::move(defaults))
    , m_device(device)
{
    // Both markers must be taken before anything is written: the branch below creates the
    // FirstLaunch key, and testing after that would never report a first start.
    m_isFirstLaunch = !m_defaults->contains(kFirstLaunch);
    m_isUsageStatsFirstLaunch = !m_defaults->contains(kUsageStatsFirstLaunch);
    // A hint is due until it has shown: its key is absent, or holds true
    // because a hint dropped before it showed was given back.
    for (int i = 0; i < static_cast<int>(HintFlag::KCount); ++i)
        m_hintFlags[i] = !m_defaults->contains(kHintFlags[i].key) || m_defaults->boolForKey(kHintFlags[i].key);
    // Read ahead of the branch because saveCurrentSettings writes this member back on a first
    // start. A value already in the store therefore survives even when FirstLaunch is absent.
    m_alwaysShowUnapplidedChangesDialog = m_defaults->contains(kShowUnapplidedChangesDialog)
        && m_defaults->boolForKey(kShowUnapplidedChangesDialog);

    // The date and version written here reach the disk with the synchronise at the end of
    // saveCurrentSettings. That call must come last, since it writes what the two calls before it
    // put into the members.
    if (m_isFirstLaunch) {
        m_defaults->setDate(kFirstLaunch, std::chrono::system_clock::now());
        m_defaults->setString(kVersion, std::move(applicationVersion));
        setFirstStartDefaults();
        calcSupportedImageSizes();
        saveCurrentSettings();
    } else {
        readOptions();
    }
}

// Changes members only. The values have to be saved afterwards, because readOptions takes an
// absent key as false or 0: an unsaved ShowTooltips would be true on this start and false on the
// next.
void Settings::setFirstStartDefaults()
{
    m_sendUsageStats = false;
    m_alwaysMaxResolution = true;
    m_showExifOnHold = false;
    m_showTooltips = true;
    m_historyEnabled = true;
    m_loupeEnabled = true;
    m_hideMenuOnDrawing = true;
    m_allowUncropping = 1;
    // Means no session. It is stored explicitly, since an absent key would read back as 0.
    m_lastSessionId = -1;
    m_selectedFilter = 0;
    const HintOffsets offsets = hintOffsetsFor(m_device);
    m_hintOffsetX = offsets.x;
    m_hintOffsetY = offsets.y;
}

void Settings::readOptions()
{
    // Stored values are taken as they are: an absent one reads false or 0.
    m_sendUsageStats = m_defaults->boolForKey(kSendInfo);
    m_alwaysMaxResolution = m_defaults->boolForKey(kAlwaysMaxResolution);
    m_showExifOnHold = m_defaults->boolForKey(kShowExifOnHold);
    m_showTooltips = m_defaults->boolForKey(kShowTooltips);
    m_historyEnabled = m_defaults->boolForKey(kHistoryEnabled);
    m_loupeEnabled = m_defaults->boolForKey(kLoupeEnabled);
    m_hideMenuOnDrawing = m_defaults->boolForKey(kHideMenuOnDrawing);
    // Normalises to 1 or 0. A member value of 2, saved by saveCurrentSettings as true, comes back
    // as 1.
    m_allowUncropping = m_defaults->boolForKey(kAllowUncropping) ? 1 : 0;
    m_hintOffsetX = clampToInt(m_defaults->integerForKey(kHintOffsetX));
    m_hintOffsetY = clampToInt(m_defaults->integerForKey(kHintOffsetY));
    m_selectedFilter = clampToInt(m_defaults->integerForKey(kSelectedFilter));
    m_lastSessionId = clampToInt(m_defaults->integerForKey(kLastSessionId));
    m_maxImageSizeInMegapixelsSupported = m_defaults->floatForKey(kMaxImageSize);
    std::vector<float> sizes;
    if (const auto stored = m_defaults->numberListForKey(kSupportedImageSizes)) {
        for (double size : *stored)
            sizes.push_back(static_cast<float>(size));
    }
    // With no stored list the offered sizes end up empty; they are not worked out again from the
    // device here.
    setSupportedImageSizesInMegapixels(std::move(sizes));
}

// Synchronises on every call. Code that changes many keys at once, such as disableHints, writes to
// the store directly and synchronises once.
void Settings::writeBool(const char* key, bool value)
{
    m_defaults->setBool(key, value);
    synchronize();
}

void Settings::writeInteger(const char* key, std::int64_t value)
{
    m_defaults->setInteger(key, value);
    synchronize();
}

void Settings::synchronize()
{
    // A failed write is logged by the store and stays pending for the next one.
    (void)m_defaults->synchronize();
}

// The pattern of the option setters: the atomic member changes first, so other threads see the new
// value before the write is done, and a failed write does not roll it back. An unchanged value is
// written again.
void Settings::setSendUsageStats(bool value)
{
    m_sendUsageStats = value;
    writeBool(kSendInfo, value);
}

void Settings::setAlwaysMaxResolution(bool value)
{
    m_alwaysMaxResolution = value;
    writeBool(kAlwaysMaxResolution, value);
}

void Settings::setShowExifOnHold(bool value)
{
    m_showExifOnHold = value;
    writeBool(kShowExifOnHold, value);
}

void Settings::setShowTooltips(bool value)
{
    m_showTooltips = value;
    writeBool(kShowTooltips, value);
}

void Settings::setHistoryEnabled(bool value)
{
    m_historyEnabled = value;
    writeBool(kHistoryEnabled, value);
}

void Settings::setLoupeEnabled(bool value)
{
    m_loupeEnabled = value;
    writeBool(kLoupeEnabled, value);
}

void Settings::setHideMenuOnDrawing(bool value)
{
    m_hideMenuOnDrawing = value;
    writeBool(kHideMenuOnDrawing, value);
}

void Settings::setAllowUncropping(int value)
{
    m_allowUncropping = value;
    writeInteger(kAllowUncropping, value);
}

void Settings::setHintOffsetX(int value)
{
    m_hintOffsetX = value;
    writeInteger(kHintOffsetX, value);
}

void Settings::setHintOffsetY(int value)
{
    m_hintOffsetY = value;
    writeInteger(kHintOffsetY, value);
}

void Settings::setAlwaysShowUnapplidedChangesDialog(bool value)
{
    m_alwaysShowUnapplidedChangesDialog = value;
    writeBool(kShowUnapplidedChangesDialog, value);
}

// Takes any value, without checking it against the offered sizes.
void Settings::setMaxImageSizeInMegapixelsSupported(float value)
{
    m_maxImageSizeInMegapixelsSupported = value;
    m_defaults->setFloat(kMaxImageSize, value);
    synchronize();
}

// Memory only: the new list is lost at exit unless saveCurrentSettings follows. Replacing it also
// invalidates iterators and element references obtained through the getter.
void Settings::setSupportedImageSizesInMegapixels(std::vector<float> sizes)
{
    m_supportedImageSizesInMegapixels = std::move(sizes);
}

void Settings::setLastSessionId(int value)
{
    m_lastSessionId = value;
    writeInteger(kLastSessionId, value);
}

// Choosing the current filter again costs no disk write. If 0 is chosen on a fresh store the key
// stays absent, which reads back as 0 anyway.
void Settings::setSelectedFilter(int index)
{
    if (index == m_selectedFilter)
        return;
    m_selectedFilter = index;
    writeInteger(kSelectedFilter, index);
}

void Settings::setSelectedTexture(int index)
{
    if (index == m_selectedTexture)
        return;
    m_selectedTexture = index;
    writeInteger(kSelectedTexture, index);
}

void Settings::setSelectedFrame(int index)
{
    if (index == m_selectedFrame)
        return;
    m_selectedFrame = index;
    writeInteger(kSelectedFrame, index);
}

// Asks the store each time, so a changed value shows at the next call. An absent key and a stored
// empty string look the same to the caller, as in the other text getters below.
std::string Settings::usageStatsApplicationKey() const
{
    return m_defaults->stringForKey(kUsageStatsApplicationKey).value_or(std::string());
}

std::string Settings::expansionFilesServer() const
{
    return m_defaults->stringForKey(kExpansionFilesServer).value_or(std::string());
}

std::string Settings::expansionFilesFallbackServer() const
{
    return m_defaults->stringForKey(kExpansionFilesFallbackServer).value_or(std::string());
}

std::string Settings::expansionFilesUser() const
{
    return m_defaults->stringForKey(kExpansionFilesUser).value_or(std::string());
}

std::string Settings::expansionFilesPassword() const
{
    return m_defaults->stringForKey(kExpansionFilesPassword).value_or(std::string());
}

// The page number indexes kAboutPageKeys unchecked, so the key array must keep the order of the
// AboutPage enumerators.
std::string Settings::aboutPageAddress(settings::AboutPage page) const
{
    return m_defaults->stringForKey(kAboutPageKeys[static_cast<int>(page)]).value_or(std::string());
}

// The key goes to the store exactly as given, with no prefix and no list of permitted names.
std::string Settings::sharingSetting(std::string_view key) const
{
    return m_defaults->stringForKey(key).value_or(std::string());
}

std::string Settings::supportMailAddress() const
{
    return m_defaults->stringForKey(kSupportMailAddress).value_or(std::string());
}

// The value holds for this run only. The next start tests just whether the key exists, so even
// storing true makes the marker false from then on.
void Settings::setIsUsageStatsFirstLaunch(bool value)
{
    m_isUsageStatsFirstLaunch = value;
    writeBool(kUsageStatsFirstLaunch, value);
}

// Goes to the store alone; no member mirrors it. It does not end the consent marker either, which
// setIsUsageStatsFirstLaunch does.
void Settings::setIsUsageStatsApprovedByUser(bool value)
{
    writeBool(kUsageStatsApprovedByUser, value);
}

bool Settings::hintFlag(HintFlag flag) const
{
    return m_hintFlags[static_cast<int>(flag)];
}

// Storing false retires the hint for later starts too, whereas storing true makes it due again at
// the next start, because the constructor reads the value of a key that exists.
void Settings::setHintFlag(HintFlag flag, bool value)
{
    const int index = static_cast<int>(flag);
    m_hintFlags[index] = value;
    writeBool(kHintFlags[index].key, value);
}

const char* Settings::hintFlagKey(HintFlag flag) { return kHintFlags[static_cast<int>(flag)].key; }

bool Settings::isClearedByDisableHints(HintFlag flag) { return kHintFlags[static_cast<int>(flag)].clearedByDisableHints; }

// Flags whose row says false, such as RetouchMenu, keep their state in memory and in the store.
void Settings::disableHints()
{
    for (int i = 0; i < static_cast<int>(HintFlag::KCount); ++i) {
        if (kHintFlags[i].clearedByDisableHints) {
            m_hintFlags[i] = false;
            m_defaults->setBool(kHintFlags[i].key, false);
        }
    }
    synchronize();
}

// Overwrites the current cap as well as the list, so a cap the user chose is replaced in memory.
// Nothing is stored until saveCurrentSettings runs.
void Settings::calcSupportedImageSizes()
{
    WorkingSizes sizes = workingSizesFor(m_device.getDeviceType());
    m_supportedImageSizesInMegapixels = std::move(sizes.offered);
    m_maxImageSizeInMegapixelsSupported = sizes.cap;
}

// Writes all its keys before one synchronise, which also carries out any change still pending from
// a failed write.
void Settings::saveCurrentSettings()
{
    m_defaults->setBool(kSendInfo, m_sendUsageStats);
    m_defaults->setBool(kAlwaysMaxResolution, m_alwaysMaxResolution);
    m_defaults->setBool(kShowExifOnHold, m_showExifOnHold);
    m_defaults->setBool(kShowTooltips, m_showTooltips);
    m_defaults->setBool(kHistoryEnabled, m_historyEnabled);
    m_defaults->setBool(kLoupeEnabled, m_loupeEnabled);
    m_defaults->setBool(kHideMenuOnDrawing, m_hideMenuOnDrawing);
    m_defaults->setInteger(kHintOffsetX, m_hintOffsetX);
    m_defaults->setInteger(kHintOffsetY, m_hintOffsetY);
    m_defaults->setBool(kAllowUncropping, m_allowUncropping != 0);
    m_defaults->setFloat(kMaxImageSize, m_maxImageSizeInMegapixelsSupported);
    m_defaults->setFloatList(kSupportedImageSizes, m_supportedImageSizesInMegapixels);
    m_defaults->setBool(kShowUnapplidedChangesDialog, m_alwaysShowUnapplidedChangesDialog);
    m_defaults->setInteger(kLastSessionId, m_lastSessionId);
    synchronize();
}

// The numbers are a contract with the callers, so existing ProgramSetting values must not be
// renumbered: 4 answers historyEnabled.
bool Settings::getValueForProgramSetting(int id) const
{
    // Any int may be cast, since the enum's underlying type is int. A number without a case, such
    // as 8 or -1, falls through to the false below. Leaving out a default lets compilers warn when
    // a new enumerator has no case.
    switch (static_cast<ProgramSetting>(id)) {
    case ProgramSetting::KShowExifOnHold:
        return m_showExifOnHold;
    case ProgramSetting::KSendUsageStats:
        return m_sendUsageStats;
    case ProgramSetting::KAlwaysMaxResolution:
        return m_alwaysMaxResolution;
    case ProgramSetting::KShowTooltips:
        return m_showTooltips;
    case ProgramSetting::KHistoryEnabled:
        return m_historyEnabled;
    case ProgramSetting::KHideMenuOnDrawing:
        return m_hideMenuOnDrawing;
    case ProgramSetting::KAllowUncropping:
        return m_allowUncropping != 0;
    case ProgramSetting::KLoupeEnabled:
        return m_loupeEnabled;
    }
    return false;
}
