#include "app/camera_frame_feed.h"

#include "base/log.h"

namespace app {

CameraFrameFeed::~CameraFrameFeed() { stopCapturingFrame(); }

void CameraFrameFeed::startCapturingFrame()
{
    if (m_controller)
        return;
    CameraController& controller = CameraController::getCameraControllerInstance();
    if (!controller.isCapturing())
        controller.initCapturingDevice(CameraPosition::KBack);
    controller.addGLDelegate(this);
    m_controller = &controller;
    std::string error;
    if (!controller.isCapturing() && !controller.startCapturing(&error))
        BRELVO_WARN("The camera did not start: %s", error.c_str());
}

void CameraFrameFeed::stopCapturingFrame()
{
    if (!m_controller)
        return;
    m_controller->deleteGLDelegate(this);
    m_controller->stopCapturing();
    m_controller = nullptr;
    CameraController::releaseCameraControllerInstance();
}

bool CameraFrameFeed::getCaptureTexFrame(CaptureFrame& frame) const
{
    frame = m_frame;
    return m_frame.texture != 0;
}

void CameraFrameFeed::captureOutput(GLuint texture, int texWidth, int texHeight, int imgWidth, int imgHeight)
{
    m_frame = {texture, texWidth, texHeight, imgWidth, imgHeight};
}

}  // namespace app
