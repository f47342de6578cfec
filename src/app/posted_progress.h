#pragma once

#include "imageio/image_provider.h"

#include <atomic>
#include <functional>
#include <memory>

namespace app {

/// Progress that a worker reports and the main thread shows. Reports are
/// coalesced: however fast the worker reports, at most one update waits in
/// the main loop and it shows the latest value; the worker never waits.
///
/// Held through `std::shared_ptr` (make it with `create`) by whoever may
/// still report, so that a report that arrives after the screen went is
/// harmless: `detach` (main thread) stops the showing for good.
class PostedProgress final : public ImageProviderOpeningDelegate,
                             public std::enable_shared_from_this<PostedProgress> {
public:
    /// `show` runs on the main thread with the latest value.
    static std::shared_ptr<PostedProgress> create(std::function<void(double)> show);

    /// Any thread; never blocks.
    void post(double value);
    /// An image provider's opening progress, in percent.
    void openingImageWithProgress(double percent) override { post(percent); }
    /// Main thread: reports from now on are dropped.
    void detach() { m_attached = false; }

private:
    explicit PostedProgress(std::function<void(double)> show) : m_show(std::move(show)) {}

    const std::function<void(double)> m_show;
    std::atomic<double> m_value{0};
    std::atomic<bool> m_posted{false};
    std::atomic<bool> m_attached{true};
};

}  // namespace app
