#pragma once

#include "platform/ui/image.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

/// Where camera pictures come from: the desktop's camera, or a source a
/// test puts in. Frames and stills are delivered on the main thread.
class FrameSource {
public:
    using FrameHandler = std::function<void(const ui::Image& frame)>;
    virtual ~FrameSource() = default;
    /// Starts delivering live frames; false with one line in `error` when the
    /// camera cannot be opened.
    virtual bool start(FrameHandler onFrame, std::string& error) = 0;
    virtual void stop() = 0;
    /// Takes a full-resolution picture; `done` gets a null image on failure.
    virtual void captureStill(std::function<void(const ui::Image&)> done) = 0;
};

/// The camera, when the desktop has one. Main thread only.
class Camera {
public:
    /// True when a camera is attached (or a test source is in place).
    static bool isAvailable();
    /// The source every new camera uses; null returns to the desktop's.
    static void setTestSource(std::shared_ptr<FrameSource> source);

    Camera();
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    bool start(FrameSource::FrameHandler onFrame, std::string& error);
    void stop();
    bool isRunning() const { return m_running; }
    void captureStill(std::function<void(const ui::Image&)> done);

private:
    std::shared_ptr<FrameSource> m_source;
    bool m_running = false;
};

}  // namespace platform
