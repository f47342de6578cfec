#pragma once

#include <functional>
#include <string>

namespace app {

class MainViewController;

/// Continue on the welcome screen: back to the open photo, or, after a
/// restart, the editing session of the last run read back into the editor
/// (its tiles, history and tool) on a worker while the render message shows.
/// A session that cannot be read leaves the welcome screen up and says so.
/// Main thread; the worker touches no view.
class SessionContinuation {
public:
    explicit SessionContinuation(MainViewController& controller);
    ~SessionContinuation();
    SessionContinuation(const SessionContinuation&) = delete;
    SessionContinuation& operator=(const SessionContinuation&) = delete;

    /// A photo is open, or the session of the last run is still on disk.
    bool shouldShowContinueButton() const;
    void onContinueButtonPressed();
    /// A photo is open: one opened in this run or a restored session's.
    bool isPhotoOpen() const;
    /// True from Continue until the session is in or given up.
    bool isRestoring() const { return m_restoring; }

    std::function<void()> hideFirstScreenButtons;
    std::function<void()> showFirstScreenButtons;
    /// Tells the user something went wrong.
    std::function<void(const std::string& message)> report;

private:
    void restoreLastSessionInBackground();
    void performAfterRestoreSessionActions(bool restored);

    MainViewController& m_controller;
    bool m_restoring = false;
    /// The photo of a restored session is open.
    bool m_restoredPhoto = false;
};

}  // namespace app
