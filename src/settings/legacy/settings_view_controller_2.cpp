/*
 * Hosts the settings panel on a half-transparent black view and acts as its delegate, so that the
 * panel's close request dismisses this screen.
 */
#include "settings/legacy/settings_view_controller_2.h"

namespace settings {

void SettingsViewController_2::loadView()
{
    const ui::Size size = preferredContentSize().width > 0 ? preferredContentSize() : ui::Size{1024, 768};
    auto view = ui::make<ui::View>(ui::Rect{0, 0, size.width, size.height});
    view->setBackgroundColor(ui::Color::white(0, 0.5));
    setView(view);
    m_settingsView = ui::make<SettingsView_2>(view->bounds());
    m_settingsView->setAutoresizingMask(ui::KFlexibleSize);
    m_settingsView->setDelegate(this);
    view->addSubview(m_settingsView);
}

void SettingsViewController_2::closeSettingsPanel()
{
    // Keeps the controller alive through the dismissal, which may release its last other owner.
    const auto self = shared_from_this();
    dismissViewController(false);
}

}  // namespace settings
