#pragma once

#include "app/history_menu_view_controller.h"
#include "platform/run_loop.h"
#include "settings/widgets/info_view2.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ImageView;
class View;
}

namespace app {

class MainViewController;

/// The shell's own controls over the canvas: the history panel with its
/// undo strip, and the information panel that briefly shows the zoom, a
/// tool's note or "Original Image". It places them, keeps the panel in step
/// with the editor's history, freezes it while a stroke is drawn and fades
/// both with the engine's menus.
///
/// Owned by the main view controller, made when its view has loaded. Main
/// thread.
class RadiusIndicator;

class CanvasControls {
public:
    explicit CanvasControls(MainViewController& controller);
    ~CanvasControls();

    /// Builds both panels over `host`, the main view; the history panel is
    /// hidden until a photo is open.
    void viewDidLoad(ui::View& host);

    HistoryMenuViewController* historyPanel() const { return m_history.get(); }
    /// The brush's size square, under the history panel.
    RadiusIndicator* radiusIndicator() const { return m_radius.get(); }
    settings::InfoView2* infoView() const { return m_infoView.get(); }
    /// Where the history panel stands when shown.
    ui::Point historyPosition() const { return m_historyPosition; }

    /// The editor's word on undo and redo.
    void setUndoRedoEnabled(bool undo, bool redo);
    /// A stroke began or ended: the panel's buttons stay off meanwhile.
    void onStartDrawing();
    void onFinishDrawing();
    /// The engine hides or shows its menus: the panel fades with them.
    void fadeUIControls(bool hide);
    /// The user chose to clear the history to free disk space.
    void onCleanHistory();
    /// A photo is open: the panel shows, shut, with the new history.
    void afterOpeningImage();
    /// The saving cursor is gone: the panel shows again, up to date.
    void afterSaving();
    /// The screen turned: on a phone the strip fades out, takes the
    /// layout of the new orientation and fades back in; upright, the rest
    /// picture beside it is made anew at alpha 0 and faded in, on its side
    /// it goes. `blackView` (a phone's settings panel) stays in front.
    void didRotate(bool portrait, bool firstScreen, ui::View* blackView = nullptr);
    /// The camera covers the screen: the panel and its rest picture hide,
    /// and show again when the camera was left without a photo.
    void setHistoryPanelShown(bool shown);
    /// The picture beside the panel on a phone held upright; null otherwise.
    ui::ImageView* restPanel() const { return m_restPanel.get(); }
    /// Fades the history panel to `alpha` over `seconds` (the welcome
    /// screen takes it away and gives it back).
    void fadeHistoryPanel(double alpha, double seconds);
    /// Leaving the welcome screen: the panel shows again once a photo is open.
    void revealDeferredHistory();
    /// The on-canvas hint (the loupe's caption) is now at `hint`, in the
    /// view's points: the history panel fades out of its way, and back.
    void onHintPosChanged(const ui::Rect& hint);

    // Information texts, each shown for a moment.
    /// The editor's zoom, as a percentage.
    void ZoomInAction();
    void ShowTooltip(const std::string& text, int icon);
    /// Two texts, each with its icon; without `second` the one-text form.
    void showTexts(const std::string& first, int firstIcon, const std::optional<std::string>& second,
                   int secondIcon);
    /// Fades the shown text out, or takes it away at once.
    void hideVisibleTooltip(bool animated = true);
    void onResetParameters();
    void showOriginalCaption();
    void hideOriginalCaption();

private:
    void placeHistoryPanel(ui::View& host);
    /// Makes the rest picture right of the panel, at `alpha`, hidden or not.
    void makeRestPanel(ui::View& host, double alpha, bool hidden);
    void removeRestPanel();
    /// Puts the panel back at its place, with the rest picture beside it,
    /// wherever a slide left it.
    void putHistoryPanelBack();

    MainViewController& m_controller;
    std::unique_ptr<RadiusIndicator> m_radius;
    std::unique_ptr<HistoryMenuViewController> m_history;
    std::shared_ptr<settings::InfoView2> m_infoView;
    std::shared_ptr<ui::ImageView> m_restPanel;
    ui::Point m_historyPosition{0, 0};
    /// The history panel's fade for the on-canvas hint: idle, out or in.
    enum class HintFade { KIdle, KOut, KIn } m_hintFade = HintFade::KIdle;
    /// The panel waits for a photo before it first shows.
    bool m_hasPhoto = false;
    platform::DelayedCalls m_delayed;
};

}  // namespace app
