/*
 * Turns the shared settings into what the options screens list, show and flip. A screen finds its
 * row by option or by button tag, reads the state with optionValue and flips it with toggleOption,
 * which goes through setOptionValue so that an option's side effects run with the change. The
 * remaining functions build display texts by putting numbers into localised patterns. The history
 * size is not worked out here: a callback installed through setHistorySizeSource delivers it on
 * request.
 */
#include "settings/settings_rows.h"

#include "app/presets.h"
#include "platform/localization.h"
#include "platform/ui/alert_view.h"
#include "settings/settings.h"
#include "settings/usage_stats_manager.h"

#include <cstdio>

namespace settings {

namespace {

/// The loupe's finger hint in the presets: 3 keeps the loupe away.
constexpr long long kFingerHintNoLoupe = 3;
constexpr long long kFingerHintLoupe = 0;

constexpr double kKilobyte = 1024;
constexpr double kMegabyte = 1024 * 1024;
constexpr double kGigabyte = 1024 * 1024 * 1024;
/// A unit is used up to 990 of it; the comparisons are strict.
constexpr double kUnitLimit = 990;

// Holds the one callback that setHistorySizeSource writes and historySizeInBytes reads; the
// reference lets the setter assign into it. Being built on first use, it does not depend on the
// order of static initialisation.
std::function<double()>& historySource()
{
    static std::function<double()> source;
    return source;
}

// `pattern` is a real printf format here, so pass a literal that takes one double, never a
// translated text. The result is cut at 63 characters.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

/// A localised pattern with its number ("%.1f") and its text ("%@") put in
/// by replacement, so a translation is never used as a format.
std::string fill(std::string pattern, double number, const std::string& object = {})
{
    // Replaces the first placeholder of each kind; a pattern that lacks one stays as it is. "%.1f
    // %@" with 1.5 and "MB" becomes "1.5 %@", then "1.5 MB".
    if (const std::size_t at = pattern.find("%.1f"); at != std::string::npos)
        pattern.replace(at, 4, format("%.1f", number));
    if (const std::size_t at = pattern.find("%@"); at != std::string::npos)
        pattern.replace(at, 2, object);
    return pattern;
}

}  // namespace

const SettingsRow& rowOf(SettingsOption option)
{
    for (const SettingsRow& row : kSettingsRows)
        if (row.option == option)
            return row;
    // A value outside the table gets the first row, so the returned reference is valid for any
    // argument.
    return kSettingsRows[0];
}

const SettingsRow* rowWithPhoneTag(int tag)
{
    for (const SettingsRow& row : kSettingsRows)
        if (row.phoneTag == tag)
            return &row;
    return nullptr;
}

// Tag 0 is a real row here (Max Resolution), so callers must test the result for null, not the tag
// for zero.
const SettingsRow* rowWithTabletTag(int tag)
{
    for (const SettingsRow& row : kSettingsRows)
        if (row.tabletTag == tag)
            return &row;
    return nullptr;
}

bool optionValue(SettingsOption option)
{
    const Settings& s = Settings::sharedSettings();
    switch (option) {
    case SettingsOption::KSendStatistics:
        return s.sendUsageStats();
    case SettingsOption::KAutoHideMenus:
        return s.hideMenuOnDrawing();
    case SettingsOption::KAllowUncropping:
        // Stored as a number: any nonzero value reads as on, while setOptionValue writes 1 or 0.
        return s.allowUncropping() != 0;
    case SettingsOption::KPromptToSave:
        return s.alwaysShowUnapplidedChangesDialog();
    case SettingsOption::KKeepHistory:
        return s.historyEnabled();
    case SettingsOption::KShowLoupe:
        return s.loupeEnabled();
    // The resolution cap has no on/off state, so it reads as false and setOptionValue ignores it.
    case SettingsOption::KMaxResolution:
        break;
    }
    return false;
}

void setOptionValue(SettingsOption option, bool value)
{
    Settings& s = Settings::sharedSettings();
    switch (option) {
    case SettingsOption::KSendStatistics:
        UsageStatsManager::setIsUsageStatsEnabled(value);
        s.setSendUsageStats(value);
        // The choice is kept; without the service's key nothing is sent, and
        // the user is told so rather than left to believe otherwise.
        if (value && s.usageStatsApplicationKey().empty())
            ui::make<ui::AlertView>(platform::localized(rowOf(option).caption),
                                    platform::localized("Usage statistics are not set up."),
                                    std::vector<std::string>{platform::localized("OK")}, 0)
                ->show();
        break;
    case SettingsOption::KAutoHideMenus:
        s.setHideMenuOnDrawing(value);
        break;
    case SettingsOption::KAllowUncropping:
        s.setAllowUncropping(value ? 1 : 0);
        break;
    case SettingsOption::KPromptToSave:
        s.setAlwaysShowUnapplidedChangesDialog(value);
        break;
    case SettingsOption::KKeepHistory:
        s.setHistoryEnabled(value);
        break;
    case SettingsOption::KShowLoupe:
        // The preset and the setting change together, so the hint cannot keep the loupe away while
        // the option says it is on.
        app::Presets::shared().setInteger("FingerMoveHint", value ? kFingerHintLoupe : kFingerHintNoLoupe);
        s.setLoupeEnabled(value);
        break;
    case SettingsOption::KMaxResolution:
        break;
    }
}

bool toggleOption(SettingsOption option)
{
    const bool value = !optionValue(option);
    setOptionValue(option, value);
    return value;
}

std::string onOffText(bool value) { return value ? "ON" : "OFF"; }

std::string maxResolutionValueText(float megapixels)
{
    if (megapixels == 0)
        return platform::localized("No limit");
    return format("%.1f", megapixels);
}

std::string megapixelsText(float megapixels)
{
    return fill(platform::localized("%.1f MP"), megapixels);
}

std::string historySizeText(double bytes)
{
    double divisor = kKilobyte;
    const char* unit = "KB";
    // The larger limit is tested first, since a size above 990 MB also exceeds 990 KB. 1013760
    // bytes is exactly 990 KB and shows "990.0 KB"; one byte more switches the unit and shows "1.0
    // MB".
    if (bytes > kUnitLimit * kMegabyte) {
        divisor = kGigabyte;
        unit = "GB";
    } else if (bytes > kUnitLimit * kKilobyte) {
        divisor = kMegabyte;
        unit = "MB";
    }
    return fill(platform::localized("%.1f %@"), bytes / divisor, platform::localized(unit));
}

double historySizeInBytes()
{
    const std::function<double()>& source = historySource();
    return source ? source() : 0.0;
}

void setHistorySizeSource(std::function<double()> source) { historySource() = std::move(source); }

bool firstLanguageIs(std::string_view language)
{
    const std::vector<std::string> languages = platform::Localization::preferredLanguages();
    // The whole string must match: an entry such as "es-MX" does not count as "es".
    return !languages.empty() && languages.front() == language;
}

}  // namespace settings
