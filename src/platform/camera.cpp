#include "platform/camera.h"

#include "platform/ui/qt_bridge.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

namespace {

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
        m_camera = std::make_unique<QCamera>(device);
        m_session = std::make_unique<QMediaCaptureSession>();
        m_sink = std::make_unique<QVideoSink>();
        m_capture = std::make_unique<QImageCapture>();
        m_session->setCamera(m_camera.get());
        m_session->setVideoSink(m_sink.get());
        m_session->setImageCapture(m_capture.get());
        QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, [onFrame](const QVideoFrame& frame) {
            QImage image = frame.toImage();
            if (!image.isNull() && onFrame)
                onFrame(ui::imageFromQt(image.convertToFormat(QImage::Format_RGBA8888)));
        });
        QObject::connect(m_capture.get(), &QImageCapture::imageCaptured, [this](int, const QImage& image) {
            if (auto done = std::move(m_stillDone)) {
                m_stillDone = nullptr;
                done(ui::imageFromQt(image.convertToFormat(QImage::Format_RGBA8888)));
            }
        });
        QObject::connect(m_capture.get(), &QImageCapture::errorOccurred, [this](int, QImageCapture::Error, const QString&) {
            if (auto done = std::move(m_stillDone)) {
                m_stillDone = nullptr;
                done(ui::Image{});
            }
        });
        m_camera->start();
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
        if (auto done = std::move(m_stillDone)) {
            m_stillDone = nullptr;
            done(ui::Image{});
        }
    }

    void captureStill(std::function<void(const ui::Image&)> done) override
    {
        if (!m_capture || !m_capture->isReadyForCapture() || m_stillDone) {
            done(ui::Image{});
            return;
        }
        m_stillDone = std::move(done);
        m_capture->capture();
    }

    ~DesktopCamera() override { stop(); }

private:
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QImageCapture> m_capture;
    std::function<void(const ui::Image&)> m_stillDone;
};

}  // namespace

bool Camera::isAvailable() { return testSource() || !QMediaDevices::videoInputs().isEmpty(); }

void Camera::setTestSource(std::shared_ptr<FrameSource> source) { testSource() = std::move(source); }

Camera::Camera() : m_source(testSource() ? testSource() : std::make_shared<DesktopCamera>()) {}

Camera::~Camera() { stop(); }

bool Camera::start(FrameSource::FrameHandler onFrame, std::string& error)
{
    if (m_running)
        return true;
    m_running = m_source->start(std::move(onFrame), error);
    return m_running;
}

void Camera::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_source->stop();
}

void Camera::captureStill(std::function<void(const ui::Image&)> done)
{
    if (!m_running) {
        done(ui::Image{});
        return;
    }
    m_source->captureStill(std::move(done));
}

}  // namespace platform
