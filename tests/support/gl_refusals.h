#pragma once

// GL refusing work on the application's worker threads (an apply, a
// preparation after it) while the main thread's frames go on as usual (or
// on every thread, for a preparation that the main thread drains): from
// a chosen texture creation or framebuffer check of those threads on, GL
// answers as a driver does that has no memory left or cannot complete a
// framebuffer. A tool that applies on the main thread is refused there
// instead, and the workers go on. Off again when the object goes.

#include "opengl/glutils/my_gl.h"

#include <atomic>
#include <memory>
#include <thread>

namespace support {

class GLRefusals {
public:
    /// What is refused, counted on worker threads only (1 the next one; 0 never).
    struct Plan {
        int textureFrom = 0;
        int framebufferCheckFrom = 0;
        /// Only textures of this side (0: any size).
        int textureSide = 0;
        /// Counted on the main thread only, for the tools that apply there.
        bool mainThread = false;
        /// Counted on every thread: a preparation whose steps the main
        /// thread drains, and the apply after it.
        bool everyThread = false;
    };

    explicit GLRefusals(Plan plan) : m_counts(std::make_shared<Counts>())
    {
        const std::thread::id main = std::this_thread::get_id();
        const std::shared_ptr<Counts> counts = m_counts;
        MyGL::Refusals refusals;
        if (plan.textureFrom > 0)
            refusals.textureCreation = [=](int width, int height) {
                if ((!plan.everyThread && (std::this_thread::get_id() == main) != plan.mainThread)
                    || (plan.textureSide > 0 && (width != plan.textureSide || height != plan.textureSide)))
                    return false;
                const bool refused = ++counts->textures >= plan.textureFrom;
                counts->refused += refused;
                return refused;
            };
        if (plan.framebufferCheckFrom > 0)
            refusals.framebufferCheck = [=] {
                if (!plan.everyThread && (std::this_thread::get_id() == main) != plan.mainThread)
                    return false;
                const bool refused = ++counts->checks >= plan.framebufferCheckFrom;
                counts->refused += refused;
                return refused;
            };
        MyGL::setRefusals(std::move(refusals));
    }
    ~GLRefusals() { MyGL::setRefusals({}); }
    GLRefusals(const GLRefusals&) = delete;
    GLRefusals& operator=(const GLRefusals&) = delete;

    /// Refusals given so far.
    [[nodiscard]] int refused() const { return m_counts->refused.load(); }

private:
    struct Counts {
        std::atomic<int> textures{0};
        std::atomic<int> checks{0};
        std::atomic<int> refused{0};
    };
    std::shared_ptr<Counts> m_counts;
};

}  // namespace support
