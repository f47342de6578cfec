#include "app/waiting_cursors.h"

#include "platform/localization.h"
#include "platform/run_loop.h"
#include "platform/ui/view.h"

#include <cmath>

namespace app {

WaitingCursors::WaitingCursors(ui::View& host, Hooks hooks) : m_host(host), m_hooks(std::move(hooks)) {}

WaitingCursors::~WaitingCursors()
{
    m_pending->alive = false;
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

void WaitingCursors::DisplayRenderMessage()
{
    if (m_hooks.blockAutoRotate)
        m_hooks.blockAutoRotate();
    DisplayWaitingCursorWithTitle(platform::Localization::shared().localizedString("Processing..."));
}

void WaitingCursors::RemoveRenderMessage()
{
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
    RemoveRenderMessage();
}

void WaitingCursors::NotifyProgress(double fraction)
{
    if (m_progressView)
        m_progressView->setProgress(static_cast<int>(std::trunc(fraction * 100.0)));
}

void WaitingCursors::openingImageWithProgress(double percent)
{
    if (m_progressView)
        m_progressView->setProgress(static_cast<int>(std::trunc(percent)));
}

void WaitingCursors::postProgress(double fraction)
{
    m_pending->fraction = fraction;
    if (m_pending->posted.exchange(true))
        return;
    std::shared_ptr<Pending> pending = m_pending;
    platform::RunLoop::main().post([this, pending] {
        pending->posted = false;
        if (pending->alive)
            NotifyProgress(pending->fraction);
    });
}

}  // namespace app
