#pragma once

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/run_loop.h"

#include <memory>

namespace platform_test {

/// The offscreen application every toolkit test runs in, made once and kept
/// to the end of the process (the platform tears its devices down in an
/// order of its own at exit).
inline platform::Application& application()
{
    static platform::Application* const app = platform::Application::createOffscreen("brelvo-tests").release();
    return *app;
}

/// Puts a test clock in for the scope and the system clock back afterwards.
class TestClockScope {
public:
    TestClockScope()
    {
        application();
        platform::RunLoop::main().setClock(m_clock);
    }
    ~TestClockScope() { platform::RunLoop::main().setClock(std::make_shared<platform::SystemClock>()); }
    platform::TestClock& clock() { return *m_clock; }
    void advance(double seconds) { m_clock->advance(seconds); }

private:
    std::shared_ptr<platform::TestClock> m_clock = std::make_shared<platform::TestClock>();
};

}  // namespace platform_test
