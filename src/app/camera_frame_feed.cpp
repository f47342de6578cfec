/*
 * Borrows the process-wide camera controller while live frames are wanted, registers as its GL
 * listener, and keeps just the latest texture name and sizes for the engine to poll.
 */
#include "app/camera_frame_feed.h"

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "settings/sys_info.h"

namespace app {

CameraFrameFeed::~CameraFrameFeed() { stopCapturingFrame(); }

void CameraFrameFeed::startCapturingFrame()
{
    if (m_controller)
        return;
    // The device factory runs only when nothing is capturing, so a capture already under way is
    // joined with its present settings.
    CameraController& controller = CameraController::hasInstance() && CameraController::getCameraControllerInstance().isCapturing()
                                       ? CameraController::getCameraControllerInstance()
                                       : createCameraControllerForDevice(static_cast<int>(SysInfo::sharedInfo().platformType()));
    controller.setGLContext(GLLock::instance().context());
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
    // The listener is removed first, because the controller holds a raw pointer to it and is let
    // go two steps later.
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
