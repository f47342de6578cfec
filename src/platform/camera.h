#pragma once

#include "base/geometry.h"
#include "platform/ui/image.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

/// What the camera tells of a still, by tag name.
using StillMetadata = std::map<std::string, std::string>;
/// Gets a still, or a null image on failure, and its tags.
using StillHandler = std::function<void(const ui::Image& photo, const StillMetadata& metadata)>;

/// Pairs each still with its tags by the camera's capture id. A camera
/// sends the tags before or after the picture, or not at all: the handler
/// gets the two together once both have come, or the picture alone when no
/// tags have followed it within `tagWait` seconds. Tags that come later
/// than that are dropped. Main thread only.
class StillCollector {
public:
    static constexpr double kTagWait = 0.5;

    explicit StillCollector(double tagWait = kTagWait) : m_tagWait(tagWait) {}
    ~StillCollector() { cancelAll(); }
    StillCollector(const StillCollector&) = delete;
    StillCollector& operator=(const StillCollector&) = delete;

    /// Waits for capture `id`; `done` is called once, with the picture or
    /// with a null image on failure.
    void expect(int id, StillHandler done);
    void pictureArrived(int id, const ui::Image& picture);
    void tagsArrived(int id, const StillMetadata& tags);
    void failed(int id);
    /// Ends every wait: a still whose picture has come goes out without
    /// waiting for its tags, the others are answered with a null image.
    void cancelAll();
    bool isWaiting() const { return !m_pending.empty(); }

private:
    struct Pending;
    void deliver(int id);

    double m_tagWait;
    std::map<int, std::shared_ptr<Pending>> m_pending;
};

/// The device settings a camera may have; each takes 0, 1 or 2 (focus and
/// exposure locked, auto, continuous; flash and torch off, on, auto; white
/// balance locked, auto, continuous).
enum class CameraSetting { KFocus, KFlash, KExposure, KTorch, KWhiteBalance };

/// What a camera can do besides frames and stills. A camera lacking a
/// feature answers false.
struct CameraFeatures {
    bool flash = false;
    /// The flash is charged and would fire.
    bool flashReady = false;
    bool torch = false;
    bool focusPoint = false;
    /// White balance locked, auto and continuous.
    std::array<bool, 3> whiteBalance{};
};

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
    /// Takes a full-resolution picture.
    virtual void captureStill(StillHandler done) = 0;
    /// What the running camera can do; nothing while it is stopped.
    virtual CameraFeatures features() const { return {}; }
    /// Applies a setting where the running camera has it.
    virtual void apply(CameraSetting, int) {}
    /// Focuses on a point of the picture, (0, 0) top left to (1, 1).
    virtual void setFocusPoint(base::Point) {}
    /// The torch's level, 0 off to 1 full.
    virtual float torchLevel() const { return 0; }
};

/// The camera, when the desktop has one. Main thread only.
class Camera {
public:
    /// True when a camera is attached (or a test source is in place).
    static bool isAvailable();
    /// The source every new camera uses; null returns to the desktop's.
    static void setTestSource(std::shared_ptr<FrameSource> source);
    /// The name of the camera at `position` (1 back, 2 front). The desktop's
    /// camera stands for the back one.
    static std::optional<std::string> deviceAt(int position);

    Camera();
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    bool start(FrameSource::FrameHandler onFrame, std::string& error);
    void stop();
    bool isRunning() const { return m_running; }
    /// Takes a still; `done` is called on a later pass of the run loop, never
    /// inside this call or inside the camera's own signals.
    void captureStill(StillHandler done);

    CameraFeatures features() const { return m_running ? m_source->features() : CameraFeatures{}; }
    void apply(CameraSetting setting, int mode);
    void setFocusPoint(base::Point point);
    float torchLevel() const { return m_running ? m_source->torchLevel() : 0.0f; }

private:
    std::shared_ptr<FrameSource> m_source;
    bool m_running = false;
};

}  // namespace platform
