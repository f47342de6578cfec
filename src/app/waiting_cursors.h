#pragma once

#include "app/open_progress_view.h"
#include "app/posted_progress.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class View;
}

namespace app {

/// The waiting cursors of the main screen: the titled progress view shown
/// while opening, processing and saving, and the progress that reaches it.
///
/// Main thread, except `postProgress`, which any thread may call: reports
/// are coalesced, so a worker that reports faster than the screen draws
/// never queues more than one update, and nobody waits for the main thread.
class WaitingCursors {
public:
    struct Hooks {
        std::function<void()> blockAutoRotate;
        std::function<void()> unblockAutoRotate;
        /// Whether removing the cursor is skipped (the first screen stays, a
        /// history revert still runs).
        std::function<bool()> keepCursor;
        /// Where progress goes while no titled cursor is shown: the image
        /// picker's own panel, in percent. May be empty.
        std::function<void(double percent)> childProgress;
        /// The saving cursor went away: the history panel shows the saved
        /// state again. May be empty.
        std::function<void()> savingCursorRemoved;
    };

    WaitingCursors(ui::View& host, Hooks hooks);
    ~WaitingCursors();

    void DisplayWaitingCursorWithTitle(const std::string& title);
    /// The saving cursor: the output resolution under the number, rotation
    /// blocked until `RemoveRenderMessage`.
    void DisplaySavingWaitingCursor(int width, int height);
    /// Blocks rotation, then shows "Processing...".
    void DisplayRenderMessage();
    void RemoveRenderMessage();
    void RemoveWaitingCursor();
    /// Fraction 0 to 1; main thread.
    void NotifyProgress(double fraction);
    /// Already in percent (the providers' opening delegate); main thread.
    void openingImageWithProgress(double percent);
    /// Fraction 0 to 1 from any thread; the latest value wins.
    void postProgress(double fraction);

    OpenProgressView* progressView() const { return m_progressView.get(); }
    bool wasShown() const { return m_wasShowRenderMessageCalled; }

private:
    /// Takes or gives back the cursors' one hold on rotation.
    void holdRotation(bool hold);
    ui::View& m_host;
    Hooks m_hooks;
    std::shared_ptr<OpenProgressView> m_progressView;
    bool m_wasShowRenderMessageCalled = false;
    bool m_showsSavingCursor = false;
    bool m_holdsRotation = false;

    std::shared_ptr<PostedProgress> m_posted;
};

}  // namespace app
