#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

/// The options the settings screens show, in one table: every screen lists
/// its rows from it and changes an option only through `toggleOption`, so a
/// tap has the same effect on every screen.
namespace settings {

enum class SettingsOption : int {
    KMaxResolution = 0,
    KSendStatistics,
    KAutoHideMenus,
    KAllowUncropping,
    KPromptToSave,
    KKeepHistory,
    KShowLoupe,
};

struct SettingsRow {
    SettingsOption option;
    /// The English caption, also the localisation key.
    const char* caption;
    /// The phone panel's button tag and the tablet strip's.
    int phoneTag;
    int tabletTag;
    /// The tag of the value label inside the button.
    int valueTag;
    /// The first preferred language in which the phone caption is set a point smaller.
    const char* smallerCaptionLanguage;
};

/// The rows of the two live panels, in the order they are built.
inline constexpr SettingsRow kSettingsRows[] = {
    {SettingsOption::KMaxResolution, "Max Resolution", 2000, 0, 1000, nullptr},
    {SettingsOption::KSendStatistics, "Send Statistics", 2001, 5, 1001, "es"},
    {SettingsOption::KAutoHideMenus, "Auto-Hide Menus", 2002, 1, 1002, "es"},
    {SettingsOption::KAllowUncropping, "Allow Photo Uncropping", 2003, 2, 1003, "it"},
    {SettingsOption::KPromptToSave, "Prompt To Save Changes", 2004, 3, 1004, nullptr},
    {SettingsOption::KKeepHistory, "Keep History", 2005, 4, 1005, nullptr},
    {SettingsOption::KShowLoupe, "Show Loupe", 2006, 6, 1006, "es"},
};

/// The rows of the first-generation table screens: the resolution and the
/// four switches, Clear History following while the history is kept.
inline constexpr SettingsOption kTableRows[] = {
    SettingsOption::KMaxResolution, SettingsOption::KAutoHideMenus, SettingsOption::KAllowUncropping,
    SettingsOption::KPromptToSave, SettingsOption::KKeepHistory,
};

/// The row of `option`.
[[nodiscard]] const SettingsRow& rowOf(SettingsOption option);
/// The row whose phone or tablet tag is `tag`, or null.
[[nodiscard]] const SettingsRow* rowWithPhoneTag(int tag);
[[nodiscard]] const SettingsRow* rowWithTabletTag(int tag);

/// The current value of a boolean option of the shared settings.
[[nodiscard]] bool optionValue(SettingsOption option);
/// Sets a boolean option, with what goes with it: statistics are switched
/// with their option, and the loupe's finger hint follows the loupe. The
/// history is not switched here: it asks first, through the container.
void setOptionValue(SettingsOption option, bool value);
/// Turns a boolean option over; its new value.
bool toggleOption(SettingsOption option);

/// "ON" or "OFF", as the panels show a boolean option (not localised).
[[nodiscard]] std::string onOffText(bool value);
/// The resolution cap as the buttons show it: "%.1f", or "No limit" for 0.
[[nodiscard]] std::string maxResolutionValueText(float megapixels);
/// The cap with its unit, as the lists show it: "%.1f MP".
[[nodiscard]] std::string megapixelsText(float megapixels);

/// The history's size: "%.1f %@" in KB up to 990 KB, in MB up to 990 MB,
/// then in GB.
[[nodiscard]] std::string historySizeText(double bytes);
/// The undo data of the editor's history in bytes, from the source the main
/// screen installs (the editor's answer to its undo-size action); 0 without one.
[[nodiscard]] double historySizeInBytes();
void setHistorySizeSource(std::function<double()> source);

/// True when the first preferred language is `language`.
[[nodiscard]] bool firstLanguageIs(std::string_view language);

}  // namespace settings
