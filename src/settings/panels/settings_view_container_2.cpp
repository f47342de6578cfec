/*
 * Puts one settings panel on a dimmed overlay and stands between it and the main screen. Panel
 * requests arrive as delegate calls; those that would lose the history open an alert, whose tag
 * tells selectElementInDialogBox what a Yes belongs to. The stored setting or the owner's data
 * changes first and the panel is updated last, since it reads the new state back. Closing runs
 * once, guarded by m_closing.
 */
#include "settings/panels/settings_view_container_2.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/open_views.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/sys_info.h"

#include <algorithm>
#include <vector>

namespace settings {

namespace {

constexpr double kFade = 0.3;

}  // namespace

SettingsViewContainer_2::SettingsViewContainer_2(const ui::Rect& frame, SettingsViewContainerDelegate_2* owner)
    : ui::View(frame), m_owner(owner)
{
    setBackgroundColor(ui::Color::white(0, ui::palette::kDimming));
    m_settingsView = ui::make<SettingsView_2>(bounds());
    m_settingsView->setDelegate(this);
    m_settingsView->setAutoresizingMask(ui::KFlexibleSize);
    addSubview(m_settingsView);
    ui::OpenViews<SettingsViewContainer_2>::add(this);
}

SettingsViewContainer_2::SettingsViewContainer_2(const ui::Rect& frame, bool isPad,
                                                 SettingsViewContainerDelegate_2* owner)
    : ui::View(frame), m_owner(owner), m_isPad(isPad)
{
    setBackgroundColor(ui::Color::white(0, ui::palette::kDimming));
    // The bounds serve only to centre the card, which has a fixed size of its own.
    m_settingsViewSmall = ui::make<SettingsViewSmall>(bounds());
    m_settingsViewSmall->setDelegate(this);
    m_settingsViewSmall->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_settingsViewSmall);
    ui::OpenViews<SettingsViewContainer_2>::add(this);
}

// The registry was given a bare pointer, so the entry must go before the object does.
SettingsViewContainer_2::~SettingsViewContainer_2() { ui::OpenViews<SettingsViewContainer_2>::remove(this); }

SettingsViewContainer_2* SettingsViewContainer_2::topmost()
{
    SettingsViewContainer_2* container = ui::OpenViews<SettingsViewContainer_2>::topmost();
    // A container that is fading out is still registered, so m_closing rules it out. The result is
    // then null even if another one is open beneath it.
    return container && !container->m_closing ? container : nullptr;
}

SettingsViewDelegate_2* SettingsViewContainer_2::panel() const
{
    // Each constructor makes exactly one of the two panels, so the result is never null.
    if (m_settingsView)
        return m_settingsView.get();
    return m_settingsViewSmall.get();
}

void SettingsViewContainer_2::showScrollIndicator()
{
    if (m_settingsView)
        m_settingsView->showViewSlider();
}

void SettingsViewContainer_2::clearHistory_2() { confirmClearing(panel()->getHistoryValue()); }

void SettingsViewContainer_2::clearHistorySmall_2() { confirmClearing(panel()->getHistoryValue()); }

// Goes by the text as displayed: "10.0 KB" begins with 1 and "0.3 KB" with 0.3, so both lead to
// the question.
void SettingsViewContainer_2::confirmClearing(const std::string& historyText)
{
    // "0.0 KB": there is nothing to clear.
    if (historyText.starts_with("0.0"))
        return;
    askWithAlert("Do you really want to clear all your changes history?", kClearHistoryAlert);
}

void SettingsViewContainer_2::onHistoryValueChanged_2()
{
    // Switching the history on loses nothing and needs no question.
    if (!Settings::sharedSettings().historyEnabled()) {
        onHistoryValueChanged();
        return;
    }
    // The setting stays on until the answer comes, so a No has nothing to undo.
    askWithAlert("All your changes history will be removed.", kHistoryOffAlert);
}

void SettingsViewContainer_2::askWithAlert(const char* message, int tag)
{
    // CustomAlertDelegate is a private base, so the conversion has to be made inside this class;
    // ui::make could not make it from a plain this.
    CustomAlertDelegate* delegate = this;
    auto alert = ui::make<CustomAlert>(std::nullopt, platform::localized(message), delegate, platform::localized("No"),
                                       platform::localized("Yes"), imageNamed("alert_warning_icon.png"), true);
    alert->showInView(this);
    alert->setTag(tag);
    alert->setDelegate(delegate);
}

void SettingsViewContainer_2::selectElementInDialogBox(int tag, int index)
{
    if (index != CustomAlert::kOtherIndex)
        return;
    if (tag == kHistoryOffAlert)
        onHistoryValueChanged();
    else if (tag == kClearHistoryAlert) {
        // Both branches have the owner clear the history; they differ in the panel whose size text
        // is refreshed.
        if (SysInfo::sharedInfo().getIsiPadDevice())
            clearHistory();
        else
            clearHistorySmall();
    }
}

void SettingsViewContainer_2::clearHistory()
{
    // The owner clears first, because setHistoryValue measures the history at the moment it is
    // called.
    if (m_owner)
        m_owner->clearHistoryFromSettingsPanel();
    if (m_settingsView)
        m_settingsView->setHistoryValue();
}

void SettingsViewContainer_2::clearHistorySmall()
{
    if (m_owner)
        m_owner->clearHistoryFromSettingsPanel();
    if (m_settingsViewSmall)
        m_settingsViewSmall->setHistoryValue();
}

void SettingsViewContainer_2::onHistoryValueChanged()
{
    Settings& settings = Settings::sharedSettings();
    settings.setHistoryEnabled(!settings.historyEnabled());
    if (m_owner)
        m_owner->onHistoryBtnPressed();
    panel()->enableHistory_2(settings.historyEnabled());
}

void SettingsViewContainer_2::closeSettingsPanel()
{
    if (m_closing)
        return;
    m_closing = true;
    setUserInteractionEnabled(false);
    // The completion holds self, so the container survives its own removal from the superview. The
    // owner is held as a bare pointer and must live until the fade ends.
    SettingsViewContainerDelegate_2* owner = m_owner;
    const std::shared_ptr<ui::View> self = shared_from_this();
    ui::animate(kFade, [this] { setAlpha(0); }, [self, owner](bool) {
        if (owner)
            owner->blackViewClosed(self.get());
        self->removeFromSuperview();
    });
    // Called as the fade starts, not when it ends.
    if (owner)
        owner->showAllClosedMenus();
}

void SettingsViewContainer_2::touchesBegan(const std::vector<ui::Touch>&)
{
    if (!m_isPad)
        closeSettingsPanel();
}

}  // namespace settings
