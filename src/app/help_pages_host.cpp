/*
 * Lays the help viewer for one menu over the host view and holds it until it is taken down, either
 * at once through releaseChapter or by a delayed call after the viewer reports that it starts to
 * hide.
 */
#include "app/help_pages_host.h"

#include "help/help_maker.h"
#include "platform/ui/view.h"

namespace app {

namespace {
/// The viewer goes this long after it has faded out.
constexpr double kReleaseDelay = 0.2;
}  // namespace

HelpPagesHost::~HelpPagesHost() { releaseChapter(); }

bool HelpPagesHost::showHelp(PhotoEditorMenuType menu)
{
    if (m_viewer)
        return false;
    m_viewer = help::HelpMaker::getMenuHelp(menu, m_host.bounds());
    if (!m_viewer)
        return false;
    m_viewer->setDelegate(this);
    m_host.addSubview(m_viewer->viewPointer());
    return true;
}

bool HelpPagesHost::handleKey(const ui::KeyEvent& key) { return m_viewer && m_viewer->handleKey(key); }

void HelpPagesHost::rotateTo(ui::Size size)
{
    if (m_viewer && m_viewer->view().alpha() > 0)
        m_viewer->rotateTo(size);
}

void HelpPagesHost::releaseChapter()
{
    // Cancelled first, so a release still scheduled for this viewer cannot take down one opened
    // after it.
    m_release.cancelAll();
    if (!m_viewer)
        return;
    m_viewer->setDelegate(nullptr);
    m_viewer->view().removeFromSuperview();
    m_viewer.reset();
}

void HelpPagesHost::onStartHidePageViewer(int seconds)
{
    m_release.after(seconds + kReleaseDelay, [this] { releaseChapter(); });
}

}  // namespace app
