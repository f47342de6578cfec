/*
 * Runs the camera screen from the building of its views to the one callback that ends it. Loading
 * takes the process-wide controller and sets up a back camera capture, and appearing attaches the
 * preview and starts it. A shot comes back later through the photo receiver interface, while
 * cancel acts at once; both go through the same ending step, which lets the camera go, dismisses
 * the screen and then runs the callback. A finished flag and a nulled controller pointer mark that
 * state, and the button handlers check them.
 */
#include "app/camera_picker_controller.h"

#include "imageio/band_road.h"
#include "platform/localization.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "settings/bundle_images.h"
#include "settings/widgets/greeting_view.h"

#include <cmath>
#include <cstring>

namespace app {

namespace {

constexpr double kBarHeight = 36;
constexpr ui::Color kBarColour = ui::Color::rgb(8, 48, 98, 0.23);
/// The live picture fills the screen keeping its shape.
constexpr int kFillGravity = 1;

std::string localized(std::string_view text) { return platform::Localization::shared().localizedString(text); }

// The frame takes the size of the normal picture. placeControls later reads that size back and
// changes just the origin, so a button keeps its picture's proportions.
std::shared_ptr<ui::Button> pictureButton(const char* name)
{
    const ui::Image normal = settings::imageNamed(std::string(name) + ".png");
    auto button = ui::make<ui::Button>(ui::Rect{{0, 0}, normal.size()});
    button->setBackgroundImage(normal, ui::KStateNormal);
    button->setBackgroundImage(settings::imageNamed(std::string(name) + "_highlighted.png"), ui::KStateHighlighted);
    return button;
}

}  // namespace

CameraPickerController::CameraPickerController() = default;

// The controller pointer is still set here only if the screen goes away without finish, which
// nulls it. The receiver is withdrawn before the release because the controller keeps a raw
// pointer to this object.
CameraPickerController::~CameraPickerController()
{
    if (m_camController) {
        m_camController->deletePhotoReceiver(this);
        CameraController::releaseCameraControllerInstance();
    }
}

void CameraPickerController::loadView()
{
    auto view = ui::make<ui::View>(ui::Rect{0, 0, 1024, 768});
    view->setBackgroundColor(ui::Color::white(0));
    setView(view);
}

// The live picture's view is added first so that the bar and the buttons lie above it. Placement
// comes last, since it measures the buttons and has to know whether a switch button was made.
void CameraPickerController::viewDidLoad()
{
    ui::View& root = view();
    m_cameraView = ui::make<ui::View>(root.bounds());
    m_cameraView->setAutoresizingMask(ui::KFlexibleSize);
    root.addSubview(m_cameraView);

    m_bar = ui::make<ui::View>(ui::Rect{0, root.bounds().height - kBarHeight, root.bounds().width, kBarHeight});
    m_bar->setBackgroundColor(kBarColour);
    m_bar->setAutoresizingMask(ui::KFlexibleWidth | ui::KFlexibleTopMargin);
    root.addSubview(m_bar);

    m_shotButton = pictureButton("camera_shot_btn");
    m_shotButton->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleTopMargin | ui::KFlexibleBottomMargin);
    m_shotButton->onTap([this] { takeShot(); });
    root.addSubview(m_shotButton);

    m_cancelButton = pictureButton("camera_cancel_btn");
    m_cancelButton->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleTopMargin);
    m_cancelButton->setTitle(localized("Cancel"));
    m_cancelButton->titleLabel().setFont(ui::Font::named("NeoSansW1G-Regular", 12));
    m_cancelButton->setTitleColor(ui::Color::rgb(192, 222, 255));
    m_cancelButton->onTap([this] { cancelBtnPressed(); });
    m_bar->addSubview(m_cancelButton);

    m_camController = &CameraController::getCameraControllerInstance();
    m_camController->initCapturingDevice(CameraPosition::KBack);
    if (CameraController::hasCameraAtPosition(CameraPosition::KFront)) {
        m_switchButton = pictureButton("camera_rotate_btn");
        m_switchButton->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleTopMargin);
        m_switchButton->onTap([this] { rotateCameraBtnPress(); });
        m_bar->addSubview(m_switchButton);
    }
    placeControls();
}

// Works from the current bounds, so it can run again after each size change. On a 1024 by 768
// screen a shot button of 80 by 81 lands at x = 1024 - 80 - 8 = 936 and y = trunc(343.5) = 343.
void CameraPickerController::placeControls()
{
    const ui::Size screen = view().bounds().size();
    const ui::Size shot = m_shotButton->bounds().size();
    m_shotButton->setFrame({screen.width - shot.width - 8, std::trunc((screen.height - shot.height) / 2), shot.width,
                            shot.height});
    const ui::Size cancel = m_cancelButton->bounds().size();
    m_cancelButton->setFrame({8, (kBarHeight - cancel.height) / 2, cancel.width, cancel.height});
    if (m_switchButton) {
        const ui::Size turn = m_switchButton->bounds().size();
        m_switchButton->setFrame(
            {m_bar->bounds().width - turn.width - 8, (kBarHeight - turn.height) / 2, turn.width, turn.height});
    }
}

void CameraPickerController::viewWillAppear(bool)
{
    if (!m_camController)
        return;
    m_camController->setVideoPreview(m_cameraView.get(), kFillGravity);
    if (!m_camController->startCapturing(&m_error)) {
        // Said on the screen itself; cancel still leads back.
        m_noCamera = ui::make<ui::Label>(m_cameraView->bounds());
        m_noCamera->setAutoresizingMask(ui::KFlexibleSize);
        m_noCamera->setAlignment(ui::TextAlignment::KCenter);
        m_noCamera->setNumberOfLines(0);
        m_noCamera->setTextColor(ui::Color::rgb(192, 222, 255));
        m_noCamera->setFont(ui::Font::named("NeoSansW1G-Regular", 16));
        m_noCamera->setText(localized("The camera cannot be used."));
        m_cameraView->addSubview(m_noCamera);
        // Without a running camera a shot would deliver nothing.
        m_shotButton->setEnabled(false);
    }
    if (m_noAccessNotice)
        view().addSubview(ui::make<settings::GreetingView>(
            view().bounds(), localized("No access to photos\nYou will not be able to save the image to your gallery.")));
}

void CameraPickerController::viewWillTransitionToSize(ui::Size) { placeControls(); }

void CameraPickerController::takeShot()
{
    // The default format is RGBA, the order capturePhoto copies into its image; asking for BGRA
    // here would swap red and blue.
    if (m_camController && !m_finished)
        m_camController->takeAPhoto(this);
}

void CameraPickerController::rotateCameraBtnPress()
{
    if (!m_camController)
        return;
    const CameraPosition other = m_camController->getCapturingDevicePosition() == CameraPosition::KBack
                                     ? CameraPosition::KFront
                                     : CameraPosition::KBack;
    if (CameraController::hasCameraAtPosition(other))
        m_camController->setCapturingDevicePosition(other);
}

// Ends the screen once; later calls are dropped, so a cancel after a delivered photo, or the
// reverse, cannot fire a second callback. The camera is let go before the dismissal starts.
void CameraPickerController::finish(std::function<void()> then)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_camController) {
        m_camController->deletePhotoReceiver(this);
        m_camController->releaseCapturingDevice();
        m_camController = nullptr;
        CameraController::releaseCameraControllerInstance();
    }
    // The callbacks passed in capture a bare this, so the completion holds a shared pointer to
    // keep the screen alive until they have run. The screen must therefore be owned by a shared
    // pointer.
    auto self = shared_from_this();
    dismissViewController(true, [self, then = std::move(then)] {
        if (then)
            then();
    });
}

void CameraPickerController::cancelBtnPressed()
{
    finish([this] {
        if (onCancel)
            onCancel();
    });
}

void CameraPickerController::capturePhoto(const std::uint8_t* rgba, int width, int height,
                                          const std::map<std::string, std::string>&)
{
    imageio::RgbaImage photo;
    photo.size = {width, height};
    // The pixels are copied because the callback runs after the dismissal, when the controller has
    // already been let go. A 640 by 480 photo takes 640 * 480 * 4 = 1228800 bytes; widening the
    // first factor keeps the product out of int arithmetic.
    photo.pixels.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    finish([this, photo = std::move(photo)]() mutable {
        if (onPhoto)
            onPhoto(std::move(photo));
    });
}

}  // namespace app
