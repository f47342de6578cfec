/*
 * Shows at most one progress view over the host and keeps the rotation block and the saving mark
 * in step with it. Fractions given to postProgress come back through m_posted to NotifyProgress,
 * which turns them into percent for the view or, when there is none, for the childProgress hook.
 */
#include "app/waiting_cursors.h"

#include "platform/localization.h"
#include "platform/ui/view.h"

#include <cmath>

namespace app {

WaitingCursors::WaitingCursors(ui::View& host, Hooks hooks)
    : m_host(host), m_hooks(std::move(hooks)),
      m_posted(PostedProgress::create([this](double fraction) { NotifyProgress(fraction); }))
{
}

WaitingCursors::~WaitingCursors()
{
    // Detached first, because the callback captures this and must not run once the object is being
    // destroyed.
    m_posted->detach();
    if (m_progressView)
        m_progressView->removeFromSuperview();
}

void WaitingCursors::DisplayWaitingCursorWithTitle(const std::string& title)
{
    m_wasShowRenderMessageCalled = true;
    // A view already up is reused: it keeps its earlier title and only its progress goes back to
    // zero.
    if (!m_progressView) {
        m_progressView = ui::make<OpenProgressView>(title);
        m_progressView->setFrame(m_host.bounds());
        m_progressView->setAutoresizingMask(ui::KFlexibleSize);
        m_host.addSubview(m_progressView);
    }
    m_progressView->setProgress(0);
}

void WaitingCursors::DisplaySavingWaitingCursor(int width, int height)
{
    // Any earlier view is taken down first. This also clears the saving mark and the rotation
    // block, so both are set again below.
    RemoveRenderMessage();
    m_wasShowRenderMessageCalled = true;
    m_progressView = OpenProgressView::withResolution("(" + std::to_string(width) + " x " + std::to_string(height) + ")");
    m_progressView->setFrame(m_host.bounds());
    m_progressView->setAutoresizingMask(ui::KFlexibleSize);
    m_host.addSubview(m_progressView);
    m_showsSavingCursor = true;
    holdRotation(true);
}

void WaitingCursors::DisplayRenderMessage()
{
    holdRotation(true);
    DisplayWaitingCursorWithTitle(platform::Localization::shared().localizedString("Processing..."));
}

void WaitingCursors::RemoveRenderMessage()
{
    m_showsSavingCursor = false;
    if (m_progressView) {
        m_progressView->removeFromSuperview();
        m_progressView.reset();
    }
    holdRotation(false);
}

void WaitingCursors::holdRotation(bool hold)
{
    // The cursors are one holder of the rotation block, however many
    // messages came one over another.
    if (hold == m_holdsRotation)
        return;
    m_holdsRotation = hold;
    const std::function<void()>& call = hold ? m_hooks.blockAutoRotate : m_hooks.unblockAutoRotate;
    if (call)
        call();
}

void WaitingCursors::RemoveWaitingCursor()
{
    if (m_hooks.keepCursor && m_hooks.keepCursor())
        return;
    // Read before RemoveRenderMessage, which clears both the mark and the view.
    const bool wasSaving = m_showsSavingCursor && m_progressView;
    RemoveRenderMessage();
    if (wasSaving && m_hooks.savingCursorRemoved)
        m_hooks.savingCursorRemoved();
}

// Converts a fraction to percent: 0.25 is shown as 25.
void WaitingCursors::NotifyProgress(double fraction) { openingImageWithProgress(fraction * 100.0); }

void WaitingCursors::openingImageWithProgress(double percent)
{
    if (m_progressView)
        m_progressView->setProgress(percent);
    else if (m_hooks.childProgress)
        m_hooks.childProgress(percent);
}

void WaitingCursors::postProgress(double fraction) { m_posted->post(fraction); }

}  // namespace app
