#pragma once

#include "platform/run_loop.h"

#include <functional>
#include <memory>
#include <string>

class PhotoEditor;

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

namespace app {

/// The short-lived boxes over the canvas that the engine's reports feed:
/// the zoom box after a new photo, the setting overlay that names a setting
/// with its value or its state, and the older item-name box, which is made
/// but never shown (its pending fade is still cancelled).
///
/// Owned by the main view controller's collaborators, made when its view has
/// loaded. Main thread.
class MainScreenOverlays {
public:
    struct Hooks {
        /// Null before the GL view exists.
        std::function<PhotoEditor*()> editor;
    };

    explicit MainScreenOverlays(Hooks hooks);
    ~MainScreenOverlays();
    MainScreenOverlays(const MainScreenOverlays&) = delete;
    MainScreenOverlays& operator=(const MainScreenOverlays&) = delete;

    /// Builds the three boxes over `host`, the main view, all transparent.
    void viewDidLoad(ui::View& host);

    /// The editor's zoom in the zoom box, faded in when it was out; it fades
    /// out again a moment after the last report.
    void onZoomChanged();
    void HideZoomBox();

    /// A setting's name over its value ("%.0f%%", `isValue`) or over
    /// "Enabled" or "Disabled" (`effectState`); fades out 2 s after the last
    /// request.
    void DisplayInfoViewWithSettingName(const std::string& name, float value, bool isValue, bool effectState);
    void HideSmallScaleView();

    /// The item-name box's pending fade is dropped (a new name is on its way
    /// through the information panel).
    void cancelSmallInfoHide();
    void HideSmallInfoView();

    // The boxes, for those who place or read them.
    ui::ImageView* zoomBox() const { return m_zoomBox.get(); }
    ui::Label* zoomLabel() const { return m_zoomLabel.get(); }
    ui::View* smallScaleView() const { return m_smallScaleView.get(); }
    ui::Label* smallScaleTextLabel() const { return m_smallScaleText.get(); }
    ui::Label* smallModeTextLabel() const { return m_smallModeText.get(); }
    ui::Label* percentLabel() const { return m_percentText.get(); }
    ui::ImageView* smallInfoView() const { return m_smallInfoView.get(); }
    ui::Label* smallInfoTextLabel() const { return m_smallInfoText.get(); }

private:
    void buildZoomBox(ui::View& host);
    void buildSmallInfoView(ui::View& host);
    void buildSmallScaleView(ui::View& host);

    Hooks m_hooks;
    std::shared_ptr<ui::ImageView> m_zoomBox;
    std::shared_ptr<ui::Label> m_zoomLabel;
    std::shared_ptr<ui::ImageView> m_smallInfoView;
    std::shared_ptr<ui::Label> m_smallInfoText;
    std::shared_ptr<ui::View> m_smallScaleView;
    std::shared_ptr<ui::Label> m_smallScaleText;
    std::shared_ptr<ui::Label> m_smallModeText;
    std::shared_ptr<ui::Label> m_percentText;
    platform::TimerHandle m_hideZoomBox;
    platform::TimerHandle m_hideSmallScale;
    platform::TimerHandle m_hideSmallInfo;
};

}  // namespace app
