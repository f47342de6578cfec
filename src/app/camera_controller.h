#pragma once

#include "platform/camera.h"
#include "platform/ui/image_view.h"

#include <GLES2/gl2.h>

namespace glutils {
class GLContextBinding;
}

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Camera positions, with the numbers the screens use.
enum class CameraPosition : int { KNone = 0, KBack = 1, KFront = 2 };

/// Receives live frames as a texture of the application's GL context:
/// `texture` holds the frame, RGBA, `texWidth` × `texHeight`, of which the
/// picture takes `imgWidth` × `imgHeight`. The texture stays valid until the
/// frame after the next. Called on the main thread holding `GLLock`.
class CaptureVideoDataGLDelegate {
public:
    virtual ~CaptureVideoDataGLDelegate() = default;
    virtual void captureOutput(GLuint texture, int texWidth, int texHeight, int imgWidth, int imgHeight) = 0;
};

/// Receives live frames as pixels: rows of `width` pixels in the camera's
/// byte order, blue, green, red and alpha.
class CaptureVideoDataDelegate {
public:
    virtual ~CaptureVideoDataDelegate() = default;
    virtual void captureOutput(const std::uint8_t* bgra, int width, int height) = 0;
};

/// Receives a still photo, in either form or both.
class CapturePhotoDataDelegate {
public:
    virtual ~CapturePhotoDataDelegate() = default;
    /// The photo as rows of `width` pixels, in the byte order `takeAPhoto`
    /// asked for, and what is known of it.
    virtual void capturePhoto(const std::uint8_t* pixels, int width, int height,
                              const std::map<std::string, std::string>& metaData) {}
    /// The photo as JPEG data and what is known of it.
    virtual void capturePhoto(const std::vector<std::uint8_t>& jpeg, const std::map<std::string, std::string>& metaData) {}
};

/// The photos' byte orders of `CameraController::takeAPhoto`.
enum class PhotoDataFormat : int { KRGBA = 0, KBGRA = 1 };

/// The program's camera: one process-wide capture of the desktop's camera
/// (or of the source a test puts in) with its settings, a live preview in a
/// view, live frames for listeners and still photos. The desktop's camera
/// has one position, the back one; settings the desktop cannot apply are
/// kept and answered as set. Frames and photos arrive on the main thread.
/// Main thread only.
class CameraController {
public:
    /// The process-wide controller, made on first request.
    static CameraController& getCameraControllerInstance();
    /// Stops and forgets the controller; the next request makes a new one.
    static void releaseCameraControllerInstance();
    static bool hasInstance();

    CameraController();
    ~CameraController();
    CameraController(const CameraController&) = delete;
    CameraController& operator=(const CameraController&) = delete;

    /// A new capture at `position` with the photo preset.
    void initCapturingDevice(CameraPosition position = CameraPosition::KBack);
    /// The same, the frame textures made in `context`.
    void initCapturingDeviceWithContext(glutils::GLContextBinding* context,
                                        CameraPosition position = CameraPosition::KBack);
    /// The context the frame textures are made in: the application's, which
    /// `GLLock` moves. Null keeps whatever the lock makes current. Not owned.
    void setGLContext(glutils::GLContextBinding* context) { m_context = context; }
    glutils::GLContextBinding* context() const { return m_context; }
    void setCapturingDevicePosition(CameraPosition position);
    CameraPosition getCapturingDevicePosition() const { return m_position; }
    static bool hasCameraAtPosition(CameraPosition position);
    /// The name of the first camera at `position`; none for positions other
    /// than back and front.
    static std::optional<std::string> getVideoDeviceAtPosition(CameraPosition position);

    /// The quality presets by number: 0 photo to 8 "352x288"; -1 when unknown.
    static std::optional<std::string> getCapturingDeviceQualityString(int quality);
    static int getCapturingDeviceQualityByString(const std::string& preset);
    void setCapturingDeviceQuality(int quality);
    int getCapturingDeviceQuality() const { return m_quality; }

    // Device modes: 0, 1 or 2 (focus and exposure locked, auto, continuous;
    // flash and torch off, on, auto; white balance locked, auto, continuous).
    void setFocusMode(int mode);
    int getFocusMode() const { return m_focus; }
    void setFlashMode(int mode);
    int getFlashMode() const { return m_flash; }
    void setExposureMode(int mode);
    int getExposureMode() const { return m_exposure; }
    void setTorchMode(int mode);
    int getTorchMode() const { return m_torch; }
    void setWhiteBalanceMode(int mode);
    int getWhiteBalanceMode() const { return m_whiteBalance; }

    /// Shows the live picture in `view`, filling it by `gravity` (0 fit
    /// keeping the shape, 1 fill keeping the shape, 2 stretch).
    void setVideoPreview(ui::View* view, int gravity = 0);
    const ui::ImageView* previewView() const { return m_preview.get(); }

    /// Starts the capture; false, with one line in `error`, without a camera.
    bool startCapturing(std::string* error = nullptr);
    void stopCapturing();
    bool isCapturing() const { return m_camera && m_camera->isRunning(); }
    /// Stops and lets the camera go.
    void releaseCapturingDevice();

    /// Takes a photo for `receiver`, which must outlive the capture or be
    /// removed with `deletePhotoReceiver` first: its pixels in `format` (the
    /// camera's own order is BGRA) and its JPEG data. A failed capture
    /// delivers nothing. The photo comes on a later pass of the run loop.
    void takeAPhoto(CapturePhotoDataDelegate* receiver, PhotoDataFormat format = PhotoDataFormat::KRGBA);

    // What the running camera cannot do it answers as a camera without the
    // feature does. The desktop's frames take no orientation and its cameras
    // have no exposure point.
    /// Turns the video frames, where the camera's output accepts that.
    void setOrientation(int videoOrientation);
    bool is_videoorientation_suported() const { return m_isVideoOrientationSupported; }
    /// Points of the picture, (0, 0) top left to (1, 1); the middle where the
    /// camera has no such point.
    void setFocusPointOfInterest(base::Point point);
    base::Point getFocusPointOfInterest() const { return m_focusPoint; }
    bool isFocusPointOfInterestSupported() const;
    void setExposurePointOfInterest(base::Point point);
    base::Point getExposurePointOfInterest() const { return m_exposurePoint; }
    bool isExposurePointOfInterestSupported() const { return false; }
    bool isFlashSuported() const;
    bool isTorchSuported() const;
    bool isFlashActive() const;
    float getTorchLevel() const;
    bool isWhiteBalanceSuported(int mode) const;

    void addDelegate(CaptureVideoDataDelegate* listener);
    void deleteDelegate(const CaptureVideoDataDelegate* listener);
    void deletePhotoReceiver(const CapturePhotoDataDelegate* receiver);
    /// GL listeners; the frame textures exist while one is registered.
    void addGLDelegate(CaptureVideoDataGLDelegate* listener);
    void deleteGLDelegate(const CaptureVideoDataGLDelegate* listener);
    /// The size of the last frame; zero before the first.
    base::IntSize lastFrameSize() const { return m_frameSize; }
    int img_width() const { return m_frameSize.width; }
    int img_height() const { return m_frameSize.height; }
    /// The size the frame textures were made for.
    int tex_width() const { return m_textureSize.width; }
    int tex_height() const { return m_textureSize.height; }
    /// The texture announced last, and the one before it, filled next.
    GLuint video_main_texture_res() const { return m_resTexture; }
    GLuint video_main_texture_active() const { return m_activeTexture; }

private:
    void frameArrived(const ui::Image& frame);
    /// Uploads the frame into the texture not announced last and announces it.
    void sendToGLListeners(const std::vector<std::uint8_t>& rgba);
    void releaseGLComponents();
    platform::CameraFeatures features() const;
    /// Hands a mode to the running camera.
    void applyMode(platform::CameraSetting setting, int mode);

    std::unique_ptr<platform::Camera> m_camera;
    glutils::GLContextBinding* m_context = nullptr;
    CameraPosition m_position = CameraPosition::KNone;
    int m_quality = 0;
    int m_focus = 1;
    int m_flash = 2;
    int m_exposure = 1;
    int m_torch = 0;
    int m_whiteBalance = 1;
    std::shared_ptr<ui::ImageView> m_preview;
    std::vector<CaptureVideoDataDelegate*> m_delegates;
    std::vector<CapturePhotoDataDelegate*> m_photoReceivers;
    std::vector<CaptureVideoDataGLDelegate*> m_glDelegates;
    /// The texture being filled and the one announced last.
    GLuint m_activeTexture = 0;
    GLuint m_resTexture = 0;
    base::IntSize m_textureSize;
    base::IntSize m_frameSize;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_isVideoOrientationSupported = false;
    /// The middle of the picture, where a camera without the feature keeps them.
    base::Point m_focusPoint{0.5, 0.5};
    base::Point m_exposurePoint{0.5, 0.5};
};

/// Makes the capture the device model wants: the photo preset, or the
/// medium one on the fourth-generation iPod touch.
class CameraControllerFactory {
public:
    virtual ~CameraControllerFactory() = default;
    virtual CameraController& createCameraController() = 0;
};

class IPhone4SCameraControllerFactory final : public CameraControllerFactory {
public:
    CameraController& createCameraController() override;
};

class IPod4CameraControllerFactory final : public CameraControllerFactory {
public:
    CameraController& createCameraController() override;
};

/// The process-wide controller, set up for device `model` (the device
/// tables' platform type).
CameraController& createCameraControllerForDevice(int model);

}  // namespace app
