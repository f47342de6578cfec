#include "app/modal_messages.h"

#include "opengl/glutils/gl_lock.h"
#include "platform/localization.h"
#include "platform/ui/alert_view.h"

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

constexpr std::uint64_t kMegabyte = 1048576;
constexpr std::uint64_t kLeastMegabytes = 10;

std::string localized(const char* key) { return platform::Localization::shared().localizedString(key); }

}  // namespace

int ModalMessages::askWithAlert(const std::string& message, const std::vector<std::string>& buttons)
{
    auto alert = ui::make<ui::AlertView>(std::string(), message, buttons);
    int answer = -1;
    GLLock::waitReleasingLock([&] { answer = alert->runModal(); });
    return answer;
}

int ModalMessages::ask(const std::string& message, const std::vector<std::string>& buttons)
{
    if (m_hooks.setMoveActionsEnabled)
        m_hooks.setMoveActionsEnabled(false);
    if (m_hooks.closeToolsRing)
        m_hooks.closeToolsRing();
    ++m_waiting;
    const int answer = m_hooks.ask(message, buttons);
    --m_waiting;
    if (m_hooks.setMoveActionsEnabled)
        m_hooks.setMoveActionsEnabled(true);
    return answer;
}

void ModalMessages::displayModalMessage(const std::string& text) { ask(text, {localized("OK")}); }

void ModalMessages::tellWriteFailure(const std::string& text, std::uint64_t marksWhenReported)
{
    if (m_askingForSpace || storageQuestionMarks() != marksWhenReported)
        return;
    displayModalMessage(text);
}

std::string ModalMessages::storageMessage(std::uint64_t shortfall)
{
    const std::string format = localized(
        "Not enough storage for backup files. Please make sure you have at least %li MB of free space to continue.");
    const long megabytes = static_cast<long>(std::max(shortfall / kMegabyte, kLeastMegabytes));
    const auto at = format.find("%li");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + std::to_string(megabytes) + format.substr(at + 3);
}

bool ModalMessages::checkForFreeSpace(std::uint32_t bytesNeeded)
{
    int previous = -1;
    // Free space is read once a round: read again for the message, it may
    // have grown past what is needed, and the shortfall would wrap.
    for (std::uint64_t free = m_hooks.freeDiskSpace(); free < bytesNeeded; free = m_hooks.freeDiskSpace()) {
        const bool history = m_hooks.historyCount() >= 2;
        // "OK" without history, or "OK" after clearing, means the user gave up.
        if ((previous == 0 && !history) || (previous == 1 && history))
            return false;
        std::vector<std::string> buttons;
        if (history)
            buttons = {localized("Clear History"), localized("OK")};
        else
            buttons = {localized("OK")};
        // The question says the disk is short: a write that the short disk
        // refused is told by it, not once more after it.
        if (m_hooks.claimDiskFailure)
            m_hooks.claimDiskFailure();
        ++s_storageQuestionMarks;
        m_askingForSpace = true;
        previous = ask(storageMessage(bytesNeeded - free), buttons);
        m_askingForSpace = false;
        ++s_storageQuestionMarks;
        if (previous == 0 && history)
            m_hooks.clearHistory();
    }
    return true;
}

}  // namespace app
