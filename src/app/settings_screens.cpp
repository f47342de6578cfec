/*
 * Puts the settings, the statistics question and the photo's properties over the main view, and
 * passes what the settings panels ask for on to the editor and the history panel. The settings
 * container gets this object as its delegate, so button presses in the panels come back here as
 * calls. Weak pointers remember the phone's settings view and the open question without keeping
 * them alive. The constructor lends the settings a callback for the history's size, which the
 * destructor takes back.
 */
#include "app/settings_screens.h"

#include "app/canvas_controls.h"
#include "app/hint_presenter.h"
#include "app/history_menu_view_controller.h"
#include "app/image_opening.h"
#include "app/main_view_controller.h"
#include "app/modal_messages.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/window.h"
#include "settings/overlays/exif_info.h"
#include "settings/overlays/photo_properties.h"
#include "settings/settings.h"
#include "settings/settings_rows.h"
#include "settings/sys_info.h"
#include "settings/widgets/alternative_dialog_box.h"
#include "settings/widgets/custom_alert.h"


namespace app {

namespace {

constexpr double kFadeIn = 0.3;

}  // namespace

SettingsScreens::SettingsScreens(MainViewController& controller) : m_controller(controller)
{
    // The callback holds a bare `this`, so it may stay registered only while this object lives;
    // the destructor replaces it with an empty one.
    settings::setHistorySizeSource([this] {
        PhotoEditor* editor = m_controller.editor();
        if (!editor)
            return 0.0;
        // The action's result doubles as the byte count. `kActionNotTaken` is a marker and not a
        // size, so it is turned into 0 before the panels can show it.
        const double bytes = editor->performAction(PhotoEditorActionId::KGetUndoDataSize, 0, 0);
        return bytes == kActionNotTaken ? 0.0 : bytes;
    });
}

SettingsScreens::~SettingsScreens() { settings::setHistorySizeSource({}); }

void SettingsScreens::displaySettingsWithActiveTab(int)
{
    ui::View& host = m_controller.view();
    const ui::Rect bounds = host.bounds();
    std::shared_ptr<settings::SettingsViewContainer_2> container;
    // The two constructors differ by device. Only the phone's container is remembered in
    // `m_blackView`, so `blackView()` stays null on a tablet even while the settings are open.
    if (SysInfo::sharedInfo().getIsiPadDevice()) {
        container = ui::make<settings::SettingsViewContainer_2>(bounds, this);
    } else {
        container = ui::make<settings::SettingsViewContainer_2>(bounds, false, this);
        m_blackView = container;
    }
    container->setAutoresizingMask(ui::KFlexibleSize);
    host.addSubview(container);
    host.bringSubviewToFront(container.get());
    // The start value is set outside any animation, so that the fade really runs from 0 to 1.
    ui::performWithoutAnimation([&] { container->setAlpha(0); });
    ui::animate(kFadeIn, [&] { container->setAlpha(1); });
    container->showScrollIndicator();
    m_controller.setShouldHideToolMenu(true);
}

void SettingsScreens::clearHistoryFromSettingsPanel() { m_controller.canvasControls().onCleanHistory(); }

void SettingsScreens::onHistoryBtnPressed() { onHistoryValueChanged(); }

// Reads the setting as it stands now, so it must run after the switch has changed. Switched on, it
// only shows the button again; switched off, it empties both the editor's history and the panel's,
// which would otherwise list steps the editor has dropped.
void SettingsScreens::onHistoryValueChanged()
{
    HistoryMenuViewController* panel = m_controller.canvasControls().historyPanel();
    if (Settings::sharedSettings().historyEnabled()) {
        if (panel)
            panel->showHistoryButtonAnimated(true);
        return;
    }
    // Without an editor the panel below is still hidden and emptied. The GL lock covers the
    // editor's clearing alone and is released before the panel animates.
    if (PhotoEditor* editor = m_controller.editor()) {
        const GLLock::Scope gl;
        editor->clearHistory();
    }
    if (panel) {
        panel->hideHistoryButtonAnimated(true);
        panel->clearHistory();
    }
}

void SettingsScreens::showAllClosedMenus() { m_controller.showAllHiddenMenus_2(); }

// Another view's closing leaves the pointer as it is, so a late call for an old container cannot
// forget a newer one.
void SettingsScreens::blackViewClosed(ui::View* view)
{
    if (view == m_blackView.lock().get())
        m_blackView.reset();
}

void SettingsScreens::showUsageStatsViewIfNeeded()
{
    if (Settings::sharedSettings().isUsageStatsFirstLaunch())
        showUsageStatsView();
}

// Either weak pointer still being alive means a question is up. They expire by themselves when its
// owner lets it go, so no flag has to be reset here.
void SettingsScreens::showUsageStatsView()
{
    // One question at a time, however often the main view appears.
    if (!m_consent.expired() || !m_consentView.expired())
        return;
    ui::View& host = m_controller.view();
    // The first photo's hints waited for the answer.
    const auto answered = [&controller = m_controller] { controller.hints().questionAnswered(); };
    if (SysInfo::sharedInfo().getIsiPadDevice()) {
        // Over the whole window, so that the question stays above whatever
        // the main view shows later (a photo's first hints among them).
        ui::View& top = host.window() ? host.window()->rootView() : host;
        auto view = ui::make<settings::UsageStatsView>(top.bounds());
        view->setAutoresizingMask(ui::KFlexibleSize);
        view->controller().onGone = answered;
        top.addSubview(view);
        m_consentView = view;
        return;
    }
    const ui::Rect bounds = host.bounds();
    auto consent = std::make_shared<settings::UsageStatsViewController>(false, bounds.size());
    consent->onGone = answered;
    // Noted before the presentation, because `consent` is moved away in the next statement.
    m_consent = consent;
    m_controller.presentViewController(std::move(consent), true);
}

void SettingsScreens::displayExifInfoWithHistogram(std::span<const int> histogram)
{
    // Not while a question waits for its answer.
    if (!m_controller.modalMessages().allowExifDialog() || settings::CustomAlert::topmost()
        || settings::AlternativeDialogBox::topmost())
        return;
    PhotoEditor* editor = m_controller.editor();
    if (!editor)
        return;
    const settings::PhotoProperties properties =
        settings::photoProperties(m_controller.opening().imageProvider(), editor->getImageWidth(),
                                  editor->getImageHeight());
    ui::View& host = m_controller.view();
    auto overlay = ui::make<settings::ExifInfo>(host.bounds(), properties.rows, histogram, properties.latitude,
                                                properties.longitude, SysInfo::sharedInfo().getIsiPadDevice());
    host.addSubview(overlay);
    overlay->setHidden(false);
}

// Closes one layer a call, the photo's properties before the settings: with both open, the first
// call closes the properties and the second the settings.
bool SettingsScreens::closeTopOverlay()
{
    if (settings::ExifInfo* overlay = settings::ExifInfo::topmost()) {
        overlay->close();
        return true;
    }
    if (settings::SettingsViewContainer_2* container = settings::SettingsViewContainer_2::topmost()) {
        container->closeSettingsPanel();
        return true;
    }
    return false;
}

}  // namespace app
