#pragma once

#include <memory>
#include <string>

namespace platform {

/// The process's connection to the display system and its main loop. One per
/// process, made on the main thread before any view, timer or run loop call.
///
/// With no display to reach, `create` answers null and one line in `error`.
/// Under the `offscreen` platform (tests, the probe) no display is needed.
class Application {
public:
    /// `argc` and `argv` must outlive the object. `name` is the program name
    /// used in messages and as the desktop's application id.
    static std::unique_ptr<Application> create(int& argc, char** argv, const std::string& name,
                                               std::string& error);

    /// Makes an application for the offscreen platform, whatever the
    /// environment says: for tests and the developer programs.
    static std::unique_ptr<Application> createOffscreen(const std::string& name);

    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Runs the main loop until `quit`; returns the status given to it.
    int exec();
    void quit(int status = 0);

    /// The name of the window-system platform in use ("xcb", "wayland", "offscreen").
    std::string platformName() const;

    /// The application, or null before it is made.
    static Application* instance();

private:
    struct State;
    explicit Application(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace platform
