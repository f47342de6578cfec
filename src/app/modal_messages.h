#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class Window;
}

namespace app {

/// The questions the engine asks and waits for: a message with OK, and the
/// check for free disk space before undo data is written. Each waits for the
/// user in a nested loop on the main thread, with every level of the GL lock
/// given up meanwhile, so that frames, timers and posted calls go on.
/// Main thread only.
class ModalMessages {
public:
    struct Hooks {
        /// Asks the user; answers the index of the button pressed.
        std::function<int(const std::string& message, const std::vector<std::string>& buttons)> ask;
        std::function<std::uint64_t()> freeDiskSpace;
        std::function<int()> historyCount;
        std::function<void()> clearHistory;
        /// Moves are ignored while a question waits.
        std::function<void(bool)> setMoveActionsEnabled;
        /// The main tools ring closes under a question over the canvas.
        std::function<void()> closeToolsRing;
    };

    explicit ModalMessages(Hooks hooks) : m_hooks(std::move(hooks)) {}

    /// Where free space is read (the disk of the undo data unless set):
    /// tests put in a disk that is full.
    void setFreeDiskSpace(std::function<std::uint64_t()> read) { m_hooks.freeDiskSpace = std::move(read); }
    /// Free space as the check reads it; any thread.
    std::uint64_t freeDiskSpace() const { return m_hooks.freeDiskSpace(); }

    void displayModalMessage(const std::string& text);
    /// True when `bytesNeeded` fit on the disk, after the user may have
    /// cleared the history to make room; false when they gave up.
    bool checkForFreeSpace(std::uint32_t bytesNeeded);

    /// False while a question of this object waits for its answer, so that
    /// the photo's properties do not open over it.
    bool allowExifDialog() const { return m_waiting == 0; }

    /// The text asking for `shortfall` bytes: whole megabytes, at least 10.
    static std::string storageMessage(std::uint64_t shortfall);

    /// The platform's dialog, waited for with the GL lock given up.
    static int askWithAlert(const std::string& message, const std::vector<std::string>& buttons);

    /// Whether a question waits for its answer: the touches it paused must
    /// then outlast a resize.
    bool isWaiting() const { return m_waiting > 0; }

private:
    int ask(const std::string& message, const std::vector<std::string>& buttons);
    Hooks m_hooks;
    int m_waiting = 0;
};

}  // namespace app
