#pragma once

#include "settings/overlays/usage_stats_view.h"
#include "settings/panels/settings_view_container_2.h"

#include <memory>
#include <span>

namespace app {

class MainViewController;

/// The main screen's road to the settings, the consent question and the
/// photo's properties: it opens them over the main view, answers what the
/// settings ask of the editor and the history panel, and gives the panels
/// the history's size. Owned by the main view controller, made when its
/// view has loaded. Main thread.
class SettingsScreens final : public settings::SettingsViewContainerDelegate_2 {
public:
    explicit SettingsScreens(MainViewController& controller);
    ~SettingsScreens() override;

    /// Opens the settings over the main view; the tab is not used.
    void displaySettingsWithActiveTab(int tab);
    /// Asks whether statistics may be sent, unless that was answered.
    void showUsageStatsViewIfNeeded();
    void showUsageStatsView();
    /// The photo's properties with the image's `histogram` (256 counts).
    void displayExifInfoWithHistogram(std::span<const int> histogram);

    // SettingsViewContainerDelegate_2
    void clearHistoryFromSettingsPanel() override;
    void onHistoryBtnPressed() override;
    void showAllClosedMenus() override;
    void blackViewClosed(ui::View* view) override;

    /// Escape: closes the photo's properties or the settings; false when
    /// neither is open.
    bool closeTopOverlay();
    /// The phone's settings while they are open.
    ui::View* blackView() const { return m_blackView.lock().get(); }
    /// The tablet's consent card while it asks; null otherwise.
    ui::View* consentCard() const { return m_consentView.lock().get(); }

private:
    void onHistoryValueChanged();

    MainViewController& m_controller;
    std::weak_ptr<ui::View> m_blackView;
    std::weak_ptr<settings::UsageStatsViewController> m_consent;
    std::weak_ptr<ui::View> m_consentView;
};

}  // namespace app
