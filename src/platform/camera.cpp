/*
 * Delivers live frames and still photos from the default camera or from a substitute source set
 * for tests. The outer camera object guards the source with a running flag and passes requests on
 * only between start and stop. A still is registered under its capture id; picture and tags arrive
 * separately and are joined by the collector, which answers the handler once the pair is complete,
 * the wait for tags ends, or the capture fails or is cancelled. That answer then takes one more
 * pass through the run loop before the caller sees it.
 */
#include "platform/camera.h"

#include "platform/run_loop.h"
#include "platform/ui/qt_bridge.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QVideoFrame>
#include <QVideoSink>

#include <utility>

namespace platform {

namespace {

// A static inside a function is built on first use, so it is ready however early it is asked for.
std::shared_ptr<FrameSource>& testSource()
{
    static std::shared_ptr<FrameSource> source;
    return source;
}

/// The desktop's default camera through the platform's capture session.
class DesktopCamera final : public FrameSource {
public:
    bool start(FrameHandler onFrame, std::string& error) override
    {
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull()) {
            error = "no camera is attached";
            return false;
        }
        // The objects are created here and destroyed in reverse order by stop. The session only
        // points to the camera, sink and capture, which stay owned by this class.
        m_camera = std::make_unique<QCamera>(device);
        m_session = std::make_unique<QMediaCaptureSession>();
        m_sink = std::make_unique<QVideoSink>();
        m_capture = std::make_unique<QImageCapture>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoSink(m_sink.get());
        m_session->setImageCapture(m_capture.get());
        QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, [onFrame](const QVideoFrame& frame) {
            QImage image = frame.toImage();
            // Frames that cannot be turned into an image are dropped. Frames and stills are both
            // converted to RGBA8888, so receivers meet one pixel layout.
            if (!image.isNull() && onFrame)
                onFrame(ui::imageFromQt(image.convertToFormat(QImage::Format_RGBA8888)));
        });
        // Each capture's tags and picture come by its id, in either order.
        QObject::connect(m_capture.get(), &QImageCapture::imageMetadataAvailable,
                         [this](int id, const QMediaMetaData& tags) {
                             StillMetadata metadata;
                             for (const QMediaMetaData::Key key : tags.keys())
                                 metadata[QMediaMetaData::metaDataKeyToString(key).toStdString()] =
                                     tags.stringValue(key).toStdString();
                             m_stills.tagsArrived(id, metadata);
                         });
        QObject::connect(m_capture.get(), &QImageCapture::imageCaptured, [this](int id, const QImage& image) {
            m_stills.pictureArrived(id, ui::imageFromQt(image.convertToFormat(QImage::Format_RGBA8888)));
        });
        QObject::connect(m_capture.get(), &QImageCapture::errorOccurred,
                         [this](int id, QImageCapture::Error, const QString&) { m_stills.failed(id); });
        m_camera->start();
        // Only an error already known at this point makes the start fail; stop then takes down the
        // half-built session.
        if (m_camera->error() != QCamera::NoError) {
            error = m_camera->errorString().toStdString();
            stop();
            return false;
        }
        return true;
    }

    void stop() override
    {
        if (m_camera)
            m_camera->stop();
        m_capture.reset();
        m_sink.reset();
        m_session.reset();
        m_camera.reset();
        // Comes last, so waiting handlers are answered when the capture objects are already gone
        // and can send no more signals.
        m_stills.cancelAll();
    }

    void captureStill(StillHandler done) override
    {
        if (!m_capture || !m_capture->isReadyForCapture()) {
            done(ui::Image{}, {});
            return;
        }
        // The capture's signals come from the backend after it has returned
        // the id; one that cannot start answers -1.
        const int id = m_capture->capture();
        if (id < 0) {
            done(ui::Image{}, {});
            return;
        }
        // Registered before control returns to the event loop; a picture or tag event for an id
        // without an entry would be ignored.
        m_stills.expect(id, std::move(done));
    }

    CameraFeatures features() const override
    {
        CameraFeatures features;
        if (!m_camera)
            return features;
        features.flash = m_camera->isFlashModeSupported(QCamera::FlashOn);
        features.flashReady = features.flash && m_camera->isFlashReady();
        features.torch = m_camera->isTorchModeSupported(QCamera::TorchOn);
        features.focusPoint = m_camera->supportedFeatures().testFlag(QCamera::Feature::CustomFocusPoint);
        // The entries follow the mode numbers of apply: 0 locked, 1 auto, 2 continuous. The last
        // two share the camera's single automatic mode and so give the same answer.
        features.whiteBalance = {m_camera->isWhiteBalanceModeSupported(QCamera::WhiteBalanceManual),
                                 m_camera->isWhiteBalanceModeSupported(QCamera::WhiteBalanceAuto),
                                 m_camera->isWhiteBalanceModeSupported(QCamera::WhiteBalanceAuto)};
        return features;
    }

    void apply(CameraSetting setting, int mode) override
    {
        // Modes run from 0 to 2. A mode in range that the camera does not support is skipped
        // below, leaving the current setting in place.
        if (!m_camera || mode < 0 || mode > 2)
            return;
        // Locked keeps what the camera has now; auto and continuous are the
        // camera's own automatic mode.
        switch (setting) {
        case CameraSetting::KFocus: {
            const QCamera::FocusMode focus = mode == 0 ? QCamera::FocusModeManual : QCamera::FocusModeAuto;
            if (m_camera->isFocusModeSupported(focus))
                m_camera->setFocusMode(focus);
            break;
        }
        case CameraSetting::KFlash: {
            const QCamera::FlashMode flash = mode == 0 ? QCamera::FlashOff : mode == 1 ? QCamera::FlashOn : QCamera::FlashAuto;
            if (m_camera->isFlashModeSupported(flash))
                m_camera->setFlashMode(flash);
            break;
        }
        case CameraSetting::KExposure: {
            const QCamera::ExposureMode exposure = mode == 0 ? QCamera::ExposureManual : QCamera::ExposureAuto;
            if (m_camera->isExposureModeSupported(exposure))
                m_camera->setExposureMode(exposure);
            break;
        }
        case CameraSetting::KTorch: {
            const QCamera::TorchMode torch = mode == 0 ? QCamera::TorchOff : mode == 1 ? QCamera::TorchOn : QCamera::TorchAuto;
            if (m_camera->isTorchModeSupported(torch))
                m_camera->setTorchMode(torch);
            break;
        }
        case CameraSetting::KWhiteBalance: {
            const QCamera::WhiteBalanceMode balance = mode == 0 ? QCamera::WhiteBalanceManual : QCamera::WhiteBalanceAuto;
            if (m_camera->isWhiteBalanceModeSupported(balance))
                m_camera->setWhiteBalanceMode(balance);
            break;
        }
        }
    }

    void setFocusPoint(base::Point point) override
    {
        // The point is passed on unscaled, so it must be in Qt's relative frame coordinates, from
        // (0, 0) at the top left to (1, 1) at the bottom right.
        if (m_camera && m_camera->supportedFeatures().testFlag(QCamera::Feature::CustomFocusPoint))
            m_camera->setCustomFocusPoint(QPointF(point.x, point.y));
    }

    // A torch in automatic mode counts as 0, whether or not it is lit.
    float torchLevel() const override { return m_camera && m_camera->torchMode() == QCamera::TorchOn ? 1.0f : 0.0f; }

    ~DesktopCamera() override { stop(); }

private:
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QImageCapture> m_capture;
    StillCollector m_stills;
};

}  // namespace

// One capture in progress. It is shared so that a function can take the entry out of the map and
// still hold it while the handler runs.
struct StillCollector::Pending {
    StillHandler done;
    std::optional<ui::Image> picture;
    std::optional<StillMetadata> tags;
    TimerHandle tagWait;
};

void StillCollector::expect(int id, StillHandler done)
{
    if (const auto it = m_pending.find(id); it != m_pending.end()) {
        // A camera that hands an id out again has given up the capture before.
        const std::shared_ptr<Pending> old = it->second;
        // Throughout the collector an entry leaves the map before its handler is called, so a
        // handler that calls back in cannot be answered twice.
        m_pending.erase(it);
        old->tagWait.cancel();
        old->done(ui::Image{}, {});
    }
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    m_pending[id] = std::move(pending);
}

void StillCollector::pictureArrived(int id, const ui::Image& picture)
{
    const auto it = m_pending.find(id);
    // A second picture for the same id is ignored; it neither replaces the first nor restarts the
    // wait.
    if (it == m_pending.end() || it->second->picture)
        return;
    Pending& pending = *it->second;
    pending.picture = picture;
    if (pending.tags)
        deliver(id);
    else
        pending.tagWait = RunLoop::main().after(m_tagWait, [this, id] { deliver(id); });
}

void StillCollector::tagsArrived(int id, const StillMetadata& tags)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    Pending& pending = *it->second;
    if (!pending.tags)
        pending.tags.emplace();
    // Tags may come in several batches before the picture; they are merged, and a later value
    // replaces an earlier one of the same name. Once the picture is there, the next batch triggers
    // delivery.
    for (const auto& [name, value] : tags)
        (*pending.tags)[name] = value;
    if (pending.picture)
        deliver(id);
}

void StillCollector::failed(int id)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    const std::shared_ptr<Pending> pending = it->second;
    m_pending.erase(it);
    pending->tagWait.cancel();
    pending->done(ui::Image{}, {});
}

void StillCollector::cancelAll()
{
    // The map is emptied before the first handler runs, so a handler that adds or cancels captures
    // does not disturb this loop. A picture that has already arrived is still delivered, with
    // whatever tags it has.
    for (const auto& [id, pending] : std::exchange(m_pending, {})) {
        pending->tagWait.cancel();
        if (pending->picture)
            pending->done(*pending->picture, pending->tags.value_or(StillMetadata{}));
        else
            pending->done(ui::Image{}, {});
    }
}

void StillCollector::deliver(int id)
{
    const auto it = m_pending.find(id);
    // Reached from the timer as well as from the arrival of either half, so the entry may already
    // have been answered.
    if (it == m_pending.end() || !it->second->picture)
        return;
    const std::shared_ptr<Pending> pending = it->second;
    m_pending.erase(it);
    pending->tagWait.cancel();
    pending->done(*pending->picture, pending->tags.value_or(StillMetadata{}));
}

bool Camera::isAvailable() { return testSource() || !QMediaDevices::videoInputs().isEmpty(); }

void Camera::setTestSource(std::shared_ptr<FrameSource> source) { testSource() = std::move(source); }

std::optional<std::string> Camera::deviceAt(int position)
{
    // Positions count from 1 and only the default camera is listed: 0 and 2 both give no device.
    if (position != 1)
        return std::nullopt;
    if (testSource())
        return "Test camera";
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return std::nullopt;
    return device.description().toStdString();
}

// The source is chosen once, here. A test source set later affects only cameras made after it, and
// the shared pointer keeps this one alive meanwhile.
Camera::Camera() : m_source(testSource() ? testSource() : std::make_shared<DesktopCamera>()) {}

Camera::~Camera() { stop(); }

bool Camera::start(FrameSource::FrameHandler onFrame, std::string& error)
{
    // A second start while running succeeds without effect: the first frame handler stays and the
    // new one is discarded.
    if (m_running)
        return true;
    m_running = m_source->start(std::move(onFrame), error);
    return m_running;
}

void Camera::stop()
{
    if (!m_running)
        return;
    // Cleared before the source is stopped, so a nested call to stop returns at once.
    m_running = false;
    m_source->stop();
}

void Camera::captureStill(StillHandler done)
{
    // The still goes out on the next pass of the run loop. The camera hands it
    // over from inside a signal of its capture objects, and whoever gets it
    // may well stop the camera, which destroys those objects: never inside
    // their own signal.
    StillHandler later = [done = std::move(done)](const ui::Image& photo, const StillMetadata& tags) {
        // Photo and tags are captured by value because the references end with the signal, before
        // the posted call runs.
        RunLoop::main().post([done, photo, tags] { done(photo, tags); });
    };
    if (!m_running) {
        // The refusal is posted too, so the caller's handler does not run inside this call.
        later(ui::Image{}, {});
        return;
    }
    m_source->captureStill(std::move(later));
}

void Camera::apply(CameraSetting setting, int mode)
{
    // Settings made while stopped are dropped, not kept for the next start; the same holds for the
    // focus point.
    if (m_running)
        m_source->apply(setting, mode);
}

void Camera::setFocusPoint(base::Point point)
{
    if (m_running)
        m_source->setFocusPoint(point);
}

}  // namespace platform
