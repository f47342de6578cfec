#pragma once

#include "app/camera_controller.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

namespace app {

/// The engine's live camera picture: from `startCapturingFrame` to
/// `stopCapturingFrame` it holds the process-wide camera controller as a GL
/// listener and keeps the last frame's texture and sizes, all zero before
/// the first frame. Main thread.
class CameraFrameFeed final : public CaptureVideoDataGLDelegate {
public:
    CameraFrameFeed() = default;
    ~CameraFrameFeed() override;
    CameraFrameFeed(const CameraFrameFeed&) = delete;
    CameraFrameFeed& operator=(const CameraFrameFeed&) = delete;

    /// Takes the controller and starts it; a held one makes it do nothing.
    void startCapturingFrame();
    /// Stops and lets the controller go; without one it does nothing.
    void stopCapturingFrame();
    bool isCapturing() const { return m_controller != nullptr; }
    /// The last frame; false, with zeros, before the first.
    bool getCaptureTexFrame(CaptureFrame& frame) const;

    void captureOutput(GLuint texture, int texWidth, int texHeight, int imgWidth, int imgHeight) override;

private:
    CameraController* m_controller = nullptr;
    CaptureFrame m_frame;
};

}  // namespace app
