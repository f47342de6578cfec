#pragma once

#include "app/camera_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/view_controller.h"

#include <functional>
#include <memory>

namespace imageio {
struct RgbaImage;
}

namespace app {

/// The camera screen: the live picture over the whole screen, a translucent
/// bar at the bottom with the cancel button, the shot button at the right
/// edge and, where there is a front camera, the button that turns to it. It
/// holds the process-wide camera from its loading until it ends. A shot
/// hands the photo to `onPhoto`; cancel dismisses the screen. Main thread.
class CameraPickerController final : public ui::ViewController, public CapturePhotoDataDelegate {
public:
    CameraPickerController();
    ~CameraPickerController() override;

    /// The photo taken; the screen has been dismissed by then.
    std::function<void(imageio::RgbaImage photo)> onPhoto;
    /// The screen closed without a photo.
    std::function<void()> onCancel;

    /// Whether a notice that photos cannot be saved lies over the picture.
    void setShowsNoAccessNotice(bool shows) { m_noAccessNotice = shows; }

    void viewWillAppear(bool animated) override;
    void viewWillTransitionToSize(ui::Size size) override;

    void takeShot();
    void cancelBtnPressed();
    void rotateCameraBtnPress();

    CameraController* camController() const { return m_camController; }
    ui::View& cameraView() const { return *m_cameraView; }
    ui::Button& shotButton() const { return *m_shotButton; }
    ui::Button& cancelButton() const { return *m_cancelButton; }
    ui::Button* switchButton() const { return m_switchButton.get(); }
    /// The line the camera gave when it could not start, else empty.
    const std::string& cameraError() const { return m_error; }

    // CapturePhotoDataDelegate
    void capturePhoto(const std::uint8_t* rgba, int width, int height,
                      const std::map<std::string, std::string>& metaData) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void placeControls();
    void finish(std::function<void()> then);

    CameraController* m_camController = nullptr;
    bool m_noAccessNotice = false;
    bool m_finished = false;
    std::string m_error;
    std::shared_ptr<ui::View> m_cameraView;
    std::shared_ptr<ui::View> m_bar;
    std::shared_ptr<ui::Button> m_shotButton;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ui::Button> m_switchButton;
    std::shared_ptr<ui::Label> m_noCamera;
};

}  // namespace app
