/*
 * Drives one camera and hands its frames to a preview view, to listeners that take BGRA bytes and
 * to listeners that take a GL texture. initCapturingDevice has to make the camera before
 * startCapturing can succeed. Modes can be set at any time: they are kept in fields and sent again
 * after each successful start. Stills take a separate path, in which takeAPhoto queues the
 * receiver and the camera's callback answers it with JPEG data and then raw pixels.
 */
#include "app/camera_controller.h"

#include "base/log.h"
#include "imageio/image_encoder.h"
#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/glutils/gl_context_binding.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"

#include <algorithm>

namespace app {

namespace {

// The index in this table is the quality number the rest of the class uses, so the order matters:
// "photo" is 0, "medium" is 2 and "352x288" is 8. The preset constants further down rely on it.
constexpr const char* kPresets[] = {
    "photo", "high", "medium", "low", "1280x720", "iFrame1280x720", "iFrame960x540", "640x480", "352x288",
};
// Focus, flash, exposure, torch and white balance share this count: valid modes are 0, 1 and 2.
constexpr int kModeCount = 3;

// The single controller sits in a function-local static, made empty on first use. Keeping it
// behind a unique_ptr lets it be released and later made anew.
std::unique_ptr<CameraController>& instance()
{
    static std::unique_ptr<CameraController> controller;
    return controller;
}

// Gravity 2 falls to the default and stretches the picture; setVideoPreview turns away numbers
// outside 0 to 2 before it calls this.
ui::ContentMode contentModeFor(int gravity)
{
    switch (gravity) {
    case 0: return ui::ContentMode::KAspectFit;
    case 1: return ui::ContentMode::KAspectFill;
    default: return ui::ContentMode::KScaleToFill;
    }
}

}  // namespace

CameraController& CameraController::getCameraControllerInstance()
{
    if (!instance())
        instance() = std::make_unique<CameraController>();
    return *instance();
}

// References handed out earlier dangle after this call. The next getCameraControllerInstance makes
// a fresh controller with no camera, which needs initCapturingDevice again.
void CameraController::releaseCameraControllerInstance() { instance().reset(); }

bool CameraController::hasInstance() { return instance() != nullptr; }

CameraController::CameraController() = default;

CameraController::~CameraController()
{
    *m_alive = false;
    // The camera is stopped before the listeners and textures go, so that its frames no longer
    // need them.
    releaseCapturingDevice();
    m_glDelegates.clear();
    releaseGLComponents();
}

void CameraController::initCapturingDevice(CameraPosition position)
{
    // Any earlier camera is stopped and dropped first. The position and quality start over, but
    // the focus, flash, exposure, torch and white balance modes stay in their fields and reach the
    // new camera when it starts.
    releaseCapturingDevice();
    m_camera = std::make_unique<platform::Camera>();
    setCapturingDevicePosition(position);
    setCapturingDeviceQuality(0);
}

void CameraController::initCapturingDeviceWithContext(glutils::GLContextBinding* context, CameraPosition position)
{
    setGLContext(context);
    initCapturingDevice(position);
}

bool CameraController::hasCameraAtPosition(CameraPosition position)
{
    // The desktop's camera faces the user from the screen's edge; it stands
    // for the back camera, and there is no second one.
    return position == CameraPosition::KBack && platform::Camera::isAvailable();
}

std::optional<std::string> CameraController::getVideoDeviceAtPosition(CameraPosition position)
{
    return platform::Camera::deviceAt(static_cast<int>(position));
}

void CameraController::setCapturingDevicePosition(CameraPosition position)
{
    // On this platform KBack is the one position that can be accepted, and only while a camera is
    // available. A refusal leaves KNone, not the former position; the camera object itself stays.
    if (!hasCameraAtPosition(position)) {
        BRELVO_LOG("Failed to set camera position. : no camera at position %d", static_cast<int>(position));
        m_position = CameraPosition::KNone;
        return;
    }
    m_position = position;
}

std::optional<std::string> CameraController::getCapturingDeviceQualityString(int quality)
{
    // The range check is what keeps the table lookup in bounds. setCapturingDeviceQuality also
    // uses the empty result as its test for a bad number.
    if (quality < 0 || quality >= static_cast<int>(std::size(kPresets)))
        return std::nullopt;
    return kPresets[quality];
}

int CameraController::getCapturingDeviceQualityByString(const std::string& preset)
{
    for (int i = 0; i < static_cast<int>(std::size(kPresets)); ++i)
        if (preset == kPresets[i])
            return i;
    // -1 marks an unknown name; passed on to setCapturingDeviceQuality it changes nothing.
    return -1;
}

void CameraController::setCapturingDeviceQuality(int quality)
{
    if (getCapturingDeviceQualityString(quality))
        m_quality = quality;
}

void CameraController::setFocusMode(int mode)
{
    // A mode out of range leaves the former focus mode in force. Flash does the same, whereas
    // exposure falls back to 0.
    if (mode < 0 || mode >= kModeCount) {
        BRELVO_LOG("Failed focus mode");
        return;
    }
    m_focus = mode;
    applyMode(platform::CameraSetting::KFocus, mode);
}

void CameraController::setFlashMode(int mode)
{
    if (mode < 0 || mode >= kModeCount) {
        BRELVO_LOG("Failed flash mode");
        return;
    }
    m_flash = mode;
    applyMode(platform::CameraSetting::KFlash, mode);
}

void CameraController::setExposureMode(int mode)
{
    if (mode < 0 || mode >= kModeCount) {
        BRELVO_LOG("Failed exposure mode");
        // A bad exposure mode is not just refused: mode 0 replaces the former one, both in the
        // field and on the camera.
        m_exposure = 0;
        applyMode(platform::CameraSetting::KExposure, 0);
        return;
    }
    m_exposure = mode;
    applyMode(platform::CameraSetting::KExposure, mode);
}

void CameraController::setTorchMode(int mode)
{
    if (mode >= 0 && mode < kModeCount) {
        m_torch = mode;
        applyMode(platform::CameraSetting::KTorch, mode);
    }
}

void CameraController::setWhiteBalanceMode(int mode)
{
    if (mode >= 0 && mode < kModeCount) {
        m_whiteBalance = mode;
        applyMode(platform::CameraSetting::KWhiteBalance, mode);
    }
}

void CameraController::setVideoPreview(ui::View* view, int gravity)
{
    if (!view)
        return;
    // The arguments are checked before the old preview is taken away, so a bad gravity leaves the
    // present picture in place.
    if (gravity < 0 || gravity > 2) {
        BRELVO_LOG("Failed video gravity");
        return;
    }
    if (m_preview)
        m_preview->removeFromSuperview();
    // The frame is taken from the parent's bounds, not its frame, because a subview is placed in
    // its parent's own coordinates.
    m_preview = ui::make<ui::ImageView>(view->bounds());
    m_preview->setAutoresizingMask(ui::KFlexibleSize);
    m_preview->setContentMode(contentModeFor(gravity));
    // Touches are left to the views beneath, since the preview would otherwise cover their
    // controls.
    m_preview->setUserInteractionEnabled(false);
    view->addSubview(m_preview);
}

bool CameraController::startCapturing(std::string* error)
{
    if (!m_camera)
        return false;
    std::string why;
    std::weak_ptr<bool> alive = m_alive;
    const bool started = m_camera->start(
        [this, alive](const ui::Image& frame) {
            if (alive.lock())
                frameArrived(frame);
        },
        why);
    // The reason is written only when a start was tried and failed. Without a camera the method
    // returns false and leaves the caller's string untouched.
    if (!started && error)
        *error = why;
    if (started) {
        // The camera is opened by the start: the settings made before go to it now.
        applyMode(platform::CameraSetting::KFocus, m_focus);
        applyMode(platform::CameraSetting::KFlash, m_flash);
        applyMode(platform::CameraSetting::KExposure, m_exposure);
        applyMode(platform::CameraSetting::KTorch, m_torch);
        applyMode(platform::CameraSetting::KWhiteBalance, m_whiteBalance);
    }
    return started;
}

void CameraController::stopCapturing()
{
    if (m_camera)
        m_camera->stop();
}

void CameraController::releaseCapturingDevice()
{
    // Stopping comes before the reset, as stopCapturing needs the camera object. With no camera
    // both steps do nothing, so a repeated release does no harm.
    stopCapturing();
    m_camera.reset();
    m_position = CameraPosition::KNone;
}

void CameraController::frameArrived(const ui::Image& frame)
{
    m_frameSize = frame.pixelSize();
    if (m_preview)
        m_preview->setImage(frame);
    // The conversion to bytes costs a copy of the whole picture, so it is skipped when the preview
    // is the only taker.
    if (m_delegates.empty() && m_glDelegates.empty())
        return;
    const std::vector<std::uint8_t> rgba = frame.toRGBA();
    if (!m_delegates.empty()) {
        // The swap works in place, so it is done on a copy: the GL listeners still need the RGBA
        // order afterwards.
        std::vector<std::uint8_t> bgra = rgba;
        swapRedBlue(bgra.data(), m_frameSize.width, m_frameSize.height);
        // The loop runs over a copy of the list, so a listener may add or delete delegates from
        // inside its call without invalidating the iteration. The listeners share one pixel
        // buffer.
        for (CaptureVideoDataDelegate* listener : std::vector(m_delegates))
            listener->captureOutput(bgra.data(), m_frameSize.width, m_frameSize.height);
    }
    if (!m_glDelegates.empty())
        sendToGLListeners(rgba);
}

void CameraController::addGLDelegate(CaptureVideoDataGLDelegate* listener)
{
    // A listener is held once however often it is added, so a single delete is enough to remove
    // it.
    if (listener && std::find(m_glDelegates.begin(), m_glDelegates.end(), listener) == m_glDelegates.end())
        m_glDelegates.push_back(listener);
}

void CameraController::deleteGLDelegate(const CaptureVideoDataGLDelegate* listener)
{
    std::erase(m_glDelegates, listener);
    // The textures serve the GL listeners alone; they go with the last one and are made again when
    // a frame next needs them.
    if (m_glDelegates.empty())
        releaseGLComponents();
}

void CameraController::sendToGLListeners(const std::vector<std::uint8_t>& rgba)
{
    const GLLock::Scope gl;
    // Without a context of its own the upload uses whichever one is current. With one, a frame is
    // dropped rather than uploaded into a different context.
    if (m_context && !m_context->isCurrent() && !m_context->makeCurrent()) {
        BRELVO_ERROR("A camera frame was dropped: its GL context could not be made current");
        return;
    }
    // Errors left by earlier GL calls are cleared out here, so that the glGetError after the
    // upload speaks for this frame alone.
    MyGL::reportPendingErrors("a camera frame's upload");
    if (m_frameSize != m_textureSize) {
        // Both textures are dropped when the size changes, say from 640 × 480 to 1280 × 720. The
        // release also resets m_textureSize, so the new size has to be stored after it.
        releaseGLComponents();
        m_textureSize = m_frameSize;
    }
    // Each of the two textures is made the first time its turn comes: the first frame makes one,
    // and after the swap the second frame makes the other. From the third on they are reused.
    if (!m_activeTexture) {
        glGenTextures(1, &m_activeTexture);
        glBindTexture(GL_TEXTURE_2D, m_activeTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, m_activeTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_frameSize.width, m_frameSize.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // A failed upload returns before the swap, so m_resTexture still holds the last good frame and
    // the next frame tries the same texture again.
    if (glGetError() != GL_NO_ERROR) {
        BRELVO_ERROR("A camera frame could not be made a texture");
        return;
    }
    // The newest frame is announced; the one before is filled next time.
    std::swap(m_activeTexture, m_resTexture);
    for (CaptureVideoDataGLDelegate* listener : std::vector(m_glDelegates))
        listener->captureOutput(m_resTexture, m_frameSize.width, m_frameSize.height, m_frameSize.width,
                                m_frameSize.height);
}

void CameraController::releaseGLComponents()
{
    if (!m_activeTexture && !m_resTexture)
        return;
    // sendToGLListeners calls this while already holding the lock, so GLLock has to allow nested
    // scopes on one thread.
    const GLLock::Scope gl;
    for (GLuint* texture : {&m_activeTexture, &m_resTexture})
        if (*texture) {
            glDeleteTextures(1, texture);
            *texture = 0;
        }
    m_textureSize = {};
}

void CameraController::setOrientation(int)
{
    // The frames come from the desktop's video sink, which takes no
    // orientation: the request is recorded as not supported.
    m_isVideoOrientationSupported = false;
}

platform::CameraFeatures CameraController::features() const
{
    // With no camera, callers get a default-made feature set instead of a null to test for.
    return m_camera ? m_camera->features() : platform::CameraFeatures{};
}

void CameraController::applyMode(platform::CameraSetting setting, int mode)
{
    // With no camera the mode is merely remembered by the caller's field, and startCapturing sends
    // it later.
    if (m_camera)
        m_camera->apply(setting, mode);
}

void CameraController::setFocusPointOfInterest(base::Point point)
{
    // This test also stands in for a null check on m_camera below: it relies on a default-made
    // CameraFeatures reporting no focus point.
    if (!isFocusPointOfInterestSupported())
        return;
    m_focusPoint = point;
    m_camera->setFocusPoint(point);
}

bool CameraController::isFocusPointOfInterestSupported() const { return features().focusPoint; }

// The desktop's cameras meter the whole picture: there is no exposure point.
void CameraController::setExposurePointOfInterest(base::Point) {}

bool CameraController::isFlashSuported() const { return features().flash; }

bool CameraController::isTorchSuported() const { return features().torch; }

bool CameraController::isFlashActive() const { return features().flashReady; }

float CameraController::getTorchLevel() const { return m_camera ? m_camera->torchLevel() : 0.0f; }

bool CameraController::isWhiteBalanceSuported(int mode) const
{
    // The range test must come first, since it guards the index into whiteBalance.
    return mode >= 0 && mode < kModeCount && features().whiteBalance[static_cast<std::size_t>(mode)];
}

namespace {

constexpr int kIPod4Model = 8;
constexpr int kPhotoPreset = 0;
constexpr int kMediumPreset = 2;

constexpr int kPhotoQuality = 95;

/// The still as the camera's JPEG data; empty when it cannot be encoded.
std::vector<std::uint8_t> jpegOf(const std::vector<std::uint8_t>& rgba, base::IntSize size)
{
    imageio::EncodeJob job;
    job.size = size;
    job.quality = kPhotoQuality;
    // RGBA takes 4 bytes a pixel with no padding between rows: at a width of 640 a row is 2560
    // bytes, and row 10 starts at byte 25600.
    const std::size_t stride = static_cast<std::size_t>(size.width) * 4;
    job.read = [&](std::uint8_t* rows, int y, int count) {
        std::copy_n(rgba.data() + stride * static_cast<std::size_t>(y), stride * static_cast<std::size_t>(count), rows);
    };
    try {
        // The reader holds references to this function's locals, so the encoding has to be
        // finished before the return.
        return imageio::encodeJpeg(job);
    } catch (const std::exception& e) {
        BRELVO_WARN("The photo could not be made JPEG data: %s", e.what());
        return {};
    }
}

CameraController& madeWithPreset(int preset)
{
    CameraController& controller = CameraController::getCameraControllerInstance();
    controller.initCapturingDevice(CameraPosition::KBack);
    // The preset is set after the camera is made, because initCapturingDevice puts the quality
    // back to 0.
    controller.setCapturingDeviceQuality(preset);
    return controller;
}

}  // namespace

CameraController& IPhone4SCameraControllerFactory::createCameraController() { return madeWithPreset(kPhotoPreset); }

CameraController& IPod4CameraControllerFactory::createCameraController() { return madeWithPreset(kMediumPreset); }

CameraController& createCameraControllerForDevice(int model)
{
    // Model 8 gets the "medium" preset; every other number, unknown ones included, gets "photo".
    if (model == kIPod4Model)
        return IPod4CameraControllerFactory().createCameraController();
    return IPhone4SCameraControllerFactory().createCameraController();
}

void CameraController::takeAPhoto(CapturePhotoDataDelegate* receiver, PhotoDataFormat format)
{
    if (!m_camera || !receiver)
        return;
    // Each request adds an entry, even for a receiver already waiting: two shots in a row leave
    // two entries, and each callback uses up one.
    m_photoReceivers.push_back(receiver);
    std::weak_ptr<bool> alive = m_alive;
    m_camera->captureStill([this, alive, receiver, format](const ui::Image& photo,
                                                           const platform::StillMetadata& tags) {
        if (!alive.lock())
            return;
        const auto it = std::find(m_photoReceivers.begin(), m_photoReceivers.end(), receiver);
        // deletePhotoReceiver removes all of a receiver's entries, so finding none means it has
        // withdrawn and its pointer must not be used.
        if (it == m_photoReceivers.end())
            return;
        m_photoReceivers.erase(it);
        // A null photo still uses up its entry, but the receiver gets no call.
        if (photo.isNull())
            return;
        const base::IntSize size = photo.pixelSize();
        const std::vector<std::uint8_t> rgba = photo.toRGBA();
        std::vector<std::uint8_t> pixels = rgba;
        if (format != PhotoDataFormat::KRGBA)
            swapRedBlue(pixels.data(), size.width, size.height);
        // The camera's own tags, and the picture's size as it came.
        std::map<std::string, std::string> metaData = tags;
        // The size is written after the tags are copied, so it replaces camera tags of the same
        // names.
        metaData["PixelWidth"] = std::to_string(size.width);
        metaData["PixelHeight"] = std::to_string(size.height);
        // The JPEG is made from the unswapped bytes, whatever format was asked for. When encoding
        // fails the receiver gets empty data here, and the raw pixels still follow.
        receiver->capturePhoto(jpegOf(rgba, size), metaData);
        receiver->capturePhoto(pixels.data(), size.width, size.height, metaData);
    });
}

void CameraController::addDelegate(CaptureVideoDataDelegate* listener)
{
    if (listener && std::find(m_delegates.begin(), m_delegates.end(), listener) == m_delegates.end())
        m_delegates.push_back(listener);
}

void CameraController::deleteDelegate(const CaptureVideoDataDelegate* listener)
{
    std::erase(m_delegates, listener);
}

void CameraController::deletePhotoReceiver(const CapturePhotoDataDelegate* receiver)
{
    std::erase(m_photoReceivers, receiver);
}

}  // namespace app
