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
    m_posted->detach();
    if (m_progressView)
        m_progressView->removeFromSuperview();
}

void WaitingCursors::DisplayWaitingCursorWithTitle(const std::string& title)
{
    m_wasShowRenderMessageCalled = true;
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
    RemoveRenderMessage();
    m_wasShowRenderMessageCalled = true;
    m_progressView = OpenProgressView::withResolution("(" + std::to_string(width) + " x " + std::to_string(height) + ")");
    m_progressView->setFrame(m_host.bounds());
    m_progressView->setAutoresizingMask(ui::KFlexibleSize);
    m_host.addSubview(m_progressView);
    m_showsSavingCursor = true;
    if (m_hooks.blockAutoRotate)
        m_hooks.blockAutoRotate();
}

void WaitingCursors::DisplayRenderMessage()
{
    if (m_hooks.blockAutoRotate)
        m_hooks.blockAutoRotate();
    DisplayWaitingCursorWithTitle(platform::Localization::shared().localizedString("Processing..."));
}

void WaitingCursors::RemoveRenderMessage()
{
    m_showsSavingCursor = false;
    if (m_progressView) {
        m_progressView->removeFromSuperview();
        m_progressView.reset();
    }
    if (m_hooks.unblockAutoRotate)
        m_hooks.unblockAutoRotate();
}

void WaitingCursors::RemoveWaitingCursor()
{
    if (m_hooks.keepCursor && m_hooks.keepCursor())
        return;
    const bool wasSaving = m_showsSavingCursor && m_progressView;
    RemoveRenderMessage();
    if (wasSaving && m_hooks.savingCursorRemoved)
        m_hooks.savingCursorRemoved();
}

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
