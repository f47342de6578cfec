/*
 * Passes values between threads through atomics, with one flag limiting the queued updates.
 */
#include "app/posted_progress.h"

#include "platform/run_loop.h"

namespace app {

std::shared_ptr<PostedProgress> PostedProgress::create(std::function<void(double)> show)
{
    return std::shared_ptr<PostedProgress>(new PostedProgress(std::move(show)));
}

void PostedProgress::post(double value)
{
    m_value = value;
    if (m_posted.exchange(true))
        return;
    platform::RunLoop::main().post([self = shared_from_this()] {
        // Cleared before the value is read: a report arriving in between queues another update
        // instead of getting lost.
        self->m_posted = false;
        if (self->m_attached)
            self->m_show(self->m_value);
    });
}

}  // namespace app
