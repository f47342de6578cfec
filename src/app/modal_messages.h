#pragma once

#include <atomic>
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
        /// A disk failure not told yet counts as told: the free-space
        /// question is about to tell the user the disk is short.
        std::function<void()> claimDiskFailure;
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

    /// How many times a free-space question has opened or closed, from any
    /// thread: a failed write reported before the count it reads and told
    /// after it was told by the question.
    static std::uint64_t storageQuestionMarks() { return s_storageQuestionMarks.load(); }
    /// The store's message of a failed write, reported when the count stood
    /// at `marksWhenReported`: told unless a free-space question has said
    /// since, or says now, that the disk is short. One message, not the
    /// question and then the write that the short disk refused.
    void tellWriteFailure(const std::string& text, std::uint64_t marksWhenReported);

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
    bool m_askingForSpace = false;
    static inline std::atomic<std::uint64_t> s_storageQuestionMarks{0};
};

}  // namespace app
