#pragma once

#include "platform/defaults.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SysInfo;

/// The first-launch hint flags: name, the spelling of the key's ending, and
/// whether "Disable hints" clears the flag. Each flag X gives `isXFirstLaunch`
/// and `setIsXFirstLaunch` (three of them spelled "FirtLaunch", keys alike).
#define BRELVO_SETTINGS_HINT_FLAGS(X)                                                                        \
    X(RetouchMenu, FirstLaunch, false)                                                                       \
    X(MagicCropMenu, FirstLaunch, false)                                                                     \
    X(ToneAndColorMenu, FirstLaunch, false)                                                                  \
    X(CloneStampMenu, FirstLaunch, false)                                                                    \
    X(MoveMeMenu, FirstLaunch, false)                                                                        \
    X(FiltersMenu, FirstLaunch, false)                                                                       \
    X(TexturesMenu, FirstLaunch, false)                                                                      \
    X(FramesMenu, FirstLaunch, false)                                                                        \
    X(Photo, FirstLaunch, false)                                                                             \
    X(Retouch, FirstLaunch, false)                                                                           \
    X(ToneAndColorAdjustLeftMenu, FirstLaunch, true)                                                         \
    X(ToneAndColorApplyButtonApper, FirstLaunch, true)                                                       \
    X(ToneAndColorPALeftMenu, FirstLaunch, true)                                                             \
    X(ToneAndColorLinearRightPanel, FirstLaunch, true)                                                       \
    X(ToneAndColorCircleRightPanel, FirstLaunch, true)                                                       \
    X(ToneAndColorMaskingeRightPanel, FirstLaunch, true)                                                     \
    X(ToneAndColorApplyPressed, FirstLaunch, true)                                                           \
    X(ToneAndColorPicker, FirstLaunch, true)                                                                 \
    X(RetouchLeftMenu, FirstLaunch, true)                                                                    \
    X(RetouchBrushRightPanel, FirstLaunch, true)                                                             \
    X(RetouchEraserRightPanel, FirstLaunch, true)                                                            \
    X(RetouchSingleTap, FirstLaunch, true)                                                                   \
    X(CloneLeftMenu, FirstLaunch, true)                                                                      \
    X(CloneBrushRightPanel, FirstLaunch, true)                                                               \
    X(CloneEraserRightPanel, FirstLaunch, true)                                                              \
    X(MoveMeBrushRightPanel, FirstLaunch, true)                                                              \
    X(MoveMeEraserRightPanel, FirstLaunch, true)                                                             \
    X(MoveMeSelectionLeftMenu, FirstLaunch, true)                                                            \
    X(MoveMeObjectLeftMenu, FirstLaunch, true)                                                               \
    X(MoveMeOptimizeRightPanel, FirstLaunch, true)                                                           \
    X(FiltersAdjustLeftMenu, FirstLaunch, true)                                                              \
    X(FiltersApplyButtonApper, FirstLaunch, true)                                                            \
    X(FiltersPALeftMenu, FirstLaunch, true)                                                                  \
    X(FiltersLinearRightPanel, FirstLaunch, true)                                                            \
    X(FiltersCircleRightPanel, FirstLaunch, true)                                                            \
    X(FiltersMaskingeRightPanel, FirstLaunch, true)                                                          \
    X(FiltersApplyPressed, FirstLaunch, true)                                                                \
    X(FiltersRightMenu, FirstLaunch, true)                                                                   \
    X(FiltersPicker, FirstLaunch, true)                                                                      \
    X(TexturesAdjustLeftMenu, FirstLaunch, true)                                                             \
    X(TexturesApplyButtonApper, FirstLaunch, true)                                                           \
    X(TexturesPALeftMenu, FirstLaunch, true)                                                                 \
    X(TexturesLinearRightPanel, FirstLaunch, true)                                                           \
    X(TexturesCircleRightPanel, FirstLaunch, true)                                                           \
    X(TexturesMaskingeRightPanel, FirstLaunch, true)                                                         \
    X(TexturesApplyPressed, FirstLaunch, true)                                                               \
    X(TexturesRightMenu, FirstLaunch, true)                                                                  \
    X(TexturesPicker, FirstLaunch, true)                                                                     \
    X(TexturesPositionButton, FirtLaunch, true)                                                              \
    X(FramesPositionButton, FirtLaunch, true)                                                                \
    X(FramesRightMenu, FirstLaunch, true)                                                                    \
    X(FramesLeftMenu, FirstLaunch, true)                                                                     \
    X(MagicCropLeftMenu, FirtLaunch, true)

namespace settings {

enum class HintFlag : int {
#define BRELVO_HINT_ENUMERATOR(name, ending, cleared) K##name,
    BRELVO_SETTINGS_HINT_FLAGS(BRELVO_HINT_ENUMERATOR)
#undef BRELVO_HINT_ENUMERATOR
        KCount
};

/// The options the engine asks for by number.
enum class ProgramSetting : int {
    KShowExifOnHold = 0,
    KSendUsageStats = 1,
    KAlwaysMaxResolution = 2,
    KShowTooltips = 3,
    KHistoryEnabled = 4,
    KHideMenuOnDrawing = 5,
    KAllowUncropping = 6,
    KLoupeEnabled = 7,
};

/// The outside pages that the About screens open.
enum class AboutPage : int {
    KCompanyWebsite,
    KPrivacyPolicy,
    KFacebook,
    KTwitter,
};

} // namespace settings

/// The user's options, first-launch hint flags and a little browsing memory.
///
/// Everything persisted is read from the user defaults when the store is
/// made, and written back, synchronised, by the setter that changes it. The
/// first start is the one whose defaults lack "FirstLaunch": it writes the
/// option defaults and the device's working sizes, so every later start reads
/// them back. A hint flag is true while its key is absent and is written once;
/// from then on it reads false at every start, whatever value was stored.
///
/// Callers read an option each time they need it rather than keeping a copy.
/// The getters of options, markers and flags may be called from any thread;
/// everything else belongs to the main thread.
class Settings {
public:
    /// The one store over the user's settings file, made on first use with
    /// the shared device facts and never released.
    static Settings& sharedSettings();

    /// A store over `defaults`, with the device's first-start values from
    /// `device`; `applicationVersion` is recorded on the first start.
    Settings(std::unique_ptr<platform::UserDefaults> defaults, const SysInfo& device,
        std::string applicationVersion);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Options.
    [[nodiscard]] bool sendUsageStats() const { return m_sendUsageStats; }
    void setSendUsageStats(bool value);
    [[nodiscard]] bool alwaysMaxResolution() const { return m_alwaysMaxResolution; }
    void setAlwaysMaxResolution(bool value);
    [[nodiscard]] bool showExifOnHold() const { return m_showExifOnHold; }
    void setShowExifOnHold(bool value);
    [[nodiscard]] bool showTooltips() const { return m_showTooltips; }
    void setShowTooltips(bool value);
    [[nodiscard]] bool historyEnabled() const { return m_historyEnabled; }
    void setHistoryEnabled(bool value);
    [[nodiscard]] bool loupeEnabled() const { return m_loupeEnabled; }
    void setLoupeEnabled(bool value);
    [[nodiscard]] bool hideMenuOnDrawing() const { return m_hideMenuOnDrawing; }
    void setHideMenuOnDrawing(bool value);
    /// A truth value kept as an integer.
    [[nodiscard]] int allowUncropping() const { return m_allowUncropping; }
    void setAllowUncropping(int value);
    [[nodiscard]] int hintOffsetX() const { return m_hintOffsetX; }
    void setHintOffsetX(int value);
    [[nodiscard]] int hintOffsetY() const { return m_hintOffsetY; }
    void setHintOffsetY(int value);
    [[nodiscard]] bool alwaysShowUnapplidedChangesDialog() const
    {
        return m_alwaysShowUnapplidedChangesDialog;
    }
    void setAlwaysShowUnapplidedChangesDialog(bool value);
    /// The working-resolution cap in megapixels; 0 for none (memory decides).
    [[nodiscard]] float maxImageSizeInMegapixelsSupported() const
    {
        return m_maxImageSizeInMegapixelsSupported;
    }
    void setMaxImageSizeInMegapixelsSupported(float value);
    /// The caps offered to the user, ascending. Persisted by `saveCurrentSettings`.
    [[nodiscard]] const std::vector<float>& supportedImageSizesInMegapixels() const
    {
        return m_supportedImageSizesInMegapixels;
    }
    void setSupportedImageSizesInMegapixels(std::vector<float> sizes);
    /// -1 when there is none.
    [[nodiscard]] int lastSessionId() const { return m_lastSessionId; }
    void setLastSessionId(int value);
    [[nodiscard]] int selectedFilter() const { return m_selectedFilter; }
    void setSelectedFilter(int index);
    [[nodiscard]] int selectedTexture() const { return m_selectedTexture; }
    void setSelectedTexture(int index);
    [[nodiscard]] int selectedFrame() const { return m_selectedFrame; }
    void setSelectedFrame(int index);

    /// The usage-statistics application key, from the settings file; it has
    /// no built-in value, and empty means statistics are not set up.
    [[nodiscard]] std::string usageStatsApplicationKey() const;
    /// The expansion-file servers, base URLs such as "https://host:8443", and
    /// their credentials, from the settings file; no built-in values. No
    /// primary server means the files come with the program.
    [[nodiscard]] std::string expansionFilesServer() const;
    [[nodiscard]] std::string expansionFilesFallbackServer() const;
    [[nodiscard]] std::string expansionFilesUser() const;
    [[nodiscard]] std::string expansionFilesPassword() const;
    /// The address of an outside page of the About screens and the support
    /// mailbox, from the settings file; no built-in values, empty when unset.
    [[nodiscard]] std::string aboutPageAddress(settings::AboutPage page) const;
    [[nodiscard]] std::string supportMailAddress() const;
    /// A text setting of the sharing services (addresses and keys of the
    /// networks); empty when it is not set. None has a built-in value.
    [[nodiscard]] std::string sharingSetting(std::string_view key) const;

    // Start markers.
    [[nodiscard]] bool isFirstLaunch() const { return m_isFirstLaunch; }
    /// True until the consent question has been answered.
    [[nodiscard]] bool isUsageStatsFirstLaunch() const { return m_isUsageStatsFirstLaunch; }
    void setIsUsageStatsFirstLaunch(bool value);
    /// Records that the consent question was answered.
    void setIsUsageStatsApprovedByUser(bool value);

    // Hint flags.
    [[nodiscard]] bool hintFlag(settings::HintFlag flag) const;
    void setHintFlag(settings::HintFlag flag, bool value);
    /// "Disable hints": clears every flag of a panel-level hint.
    void disableHints();
    /// The user-defaults key of a hint flag.
    [[nodiscard]] static const char* hintFlagKey(settings::HintFlag flag);
    /// Whether "Disable hints" clears the flag.
    [[nodiscard]] static bool isClearedByDisableHints(settings::HintFlag flag);
#define BRELVO_HINT_ACCESSORS(name, ending, cleared)                                                         \
    [[nodiscard]] bool is##name##ending() const                                                              \
    {                                                                                                        \
        return hintFlag(settings::HintFlag::K##name);                                                        \
    }                                                                                                        \
    void setIs##name##ending(bool value)                                                                     \
    {                                                                                                        \
        setHintFlag(settings::HintFlag::K##name, value);                                                     \
    }
    BRELVO_SETTINGS_HINT_FLAGS(BRELVO_HINT_ACCESSORS)
#undef BRELVO_HINT_ACCESSORS

    // Browsing memory, never persisted.
    [[nodiscard]] bool isGalleryFirstLaunch() const
    {
        return m_isGalleryFirstLaunch;
    }
    void setIsGalleryFirstLaunch(bool value)
    {
        m_isGalleryFirstLaunch = value;
    }
    [[nodiscard]] const std::string& lastSelectedAlbum() const
    {
        return m_lastSelectedAlbum;
    }
    void setLastSelectedAlbum(std::string album)
    {
        m_lastSelectedAlbum = std::move(album);
    }
    [[nodiscard]] const std::filesystem::path& lastOpenedAlbum() const
    {
        return m_lastOpenedAlbum;
    }
    void setLastOpenedAlbum(std::filesystem::path album)
    {
        m_lastOpenedAlbum = std::move(album);
    }
    [[nodiscard]] bool landscapeLastOpenedAlbumOrientation() const
    {
        return m_landscapeLastOpenedAlbumOrientation;
    }
    void setLandscapeLastOpenedAlbumOrientation(bool value)
    {
        m_landscapeLastOpenedAlbumOrientation = value;
    }
    [[nodiscard]] bool isBackButtonInAlbumPressed() const
    {
        return m_isBackButtonInAlbumPressed;
    }
    void setIsBackButtonInAlbumPressed(bool value)
    {
        m_isBackButtonInAlbumPressed = value;
    }
    [[nodiscard]] bool showLastOpenedAlbum() const
    {
        return m_showLastOpenedAlbum;
    }
    void setShowLastOpenedAlbum(bool value)
    {
        m_showLastOpenedAlbum = value;
    }
    [[nodiscard]] int lastSelectedImageRow() const
    {
        return m_lastSelectedImageRow;
    }
    void setLastSelectedImageRow(int value)
    {
        m_lastSelectedImageRow = value;
    }
    /// How many photos a row the grid showed when that row was stored; 0
    /// before any photo was opened from a grid.
    [[nodiscard]] int lastOpenedAlbumPhotosPerRow() const
    {
        return m_lastOpenedAlbumPhotosPerRow;
    }
    void setLastOpenedAlbumPhotosPerRow(int value)
    {
        m_lastOpenedAlbumPhotosPerRow = value;
    }
    /// The photo, by its place in the album, whose tile stored the row;
    /// -1 before any.
    [[nodiscard]] int lastSelectedImageIndex() const
    {
        return m_lastSelectedImageIndex;
    }
    void setLastSelectedImageIndex(int value)
    {
        m_lastSelectedImageIndex = value;
    }
    /// Whether the grid the row was stored from showed large tiles.
    [[nodiscard]] bool lastOpenedAlbumLargeIcons() const
    {
        return m_lastOpenedAlbumLargeIcons;
    }
    void setLastOpenedAlbumLargeIcons(bool value)
    {
        m_lastOpenedAlbumLargeIcons = value;
    }

    /// Fills the offered caps and the cap from the device (the cap in memory only).
    void calcSupportedImageSizes();
    /// Writes every option, the caps and the last session; no hint flag.
    void saveCurrentSettings();

    /// The option with that number; false for any other number.
    [[nodiscard]] bool getValueForProgramSetting(int id) const;

private:
    void writeBool(const char* key, bool value);
    void writeInteger(const char* key, std::int64_t value);
    void synchronize();
    void setFirstStartDefaults();
    void readOptions();

    std::unique_ptr<platform::UserDefaults> m_defaults;
    const SysInfo& m_device;

    std::atomic<bool> m_sendUsageStats = false;
    std::atomic<bool> m_alwaysMaxResolution = true;
    std::atomic<bool> m_showExifOnHold = false;
    std::atomic<bool> m_showTooltips = true;
    std::atomic<bool> m_historyEnabled = true;
    std::atomic<bool> m_loupeEnabled = true;
    std::atomic<bool> m_hideMenuOnDrawing = true;
    std::atomic<int> m_allowUncropping = 1;
    std::atomic<int> m_hintOffsetX = 0;
    std::atomic<int> m_hintOffsetY = 0;
    std::atomic<bool> m_alwaysShowUnapplidedChangesDialog = false;
    std::atomic<float> m_maxImageSizeInMegapixelsSupported = 0;
    std::vector<float> m_supportedImageSizesInMegapixels;
    std::atomic<int> m_lastSessionId = -1;
    std::atomic<int> m_selectedFilter = 0;
    std::atomic<int> m_selectedTexture = 0;
    std::atomic<int> m_selectedFrame = 0;

    std::atomic<bool> m_isFirstLaunch = false;
    std::atomic<bool> m_isUsageStatsFirstLaunch = false;
    std::atomic<bool> m_hintFlags[static_cast<int>(settings::HintFlag::KCount)] = {};

    bool m_isGalleryFirstLaunch = true;
    std::string m_lastSelectedAlbum;
    std::filesystem::path m_lastOpenedAlbum;
    bool m_landscapeLastOpenedAlbumOrientation = true;
    bool m_isBackButtonInAlbumPressed = false;
    bool m_showLastOpenedAlbum = false;
    int m_lastSelectedImageRow = 0;
    int m_lastOpenedAlbumPhotosPerRow = 0;
    int m_lastSelectedImageIndex = -1;
    bool m_lastOpenedAlbumLargeIcons = false;
};
