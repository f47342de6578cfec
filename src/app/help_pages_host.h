#pragma once

#include "help/help_page_viewer.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "platform/run_loop.h"
#include "platform/ui/events.h"

#include <memory>

namespace ui {
class View;
}

namespace app {

/// Shows the illustrated help of the current menu over the whole window (F1)
/// and takes it away once it has faded. Until it starts to close, it takes the keys
/// and follows the window's size. Main thread.
class HelpPagesHost final : public help::HelpPageViewerDelegate {
public:
    /// `host` is the view the help covers; it outlives this object.
    explicit HelpPagesHost(ui::View& host) : m_host(host) {}
    ~HelpPagesHost() override;

    /// Opens the chapter of `menu`; false, showing nothing, for a menu
    /// without one or while help is already open.
    bool showHelp(PhotoEditorMenuType menu);
    /// The viewer while it is shown or fading; null otherwise.
    [[nodiscard]] help::HelpPageViewer* viewer() const { return m_viewer.get(); }
    /// Keys go to the viewer while it shows; false when there is none or it
    /// is fading out.
    bool handleKey(const ui::KeyEvent& key);
    void rotateTo(ui::Size size);
    /// Removes the viewer at once.
    void releaseChapter();

    void onStartHidePageViewer(int seconds) override;

private:
    ui::View& m_host;
    std::unique_ptr<help::HelpPageViewer> m_viewer;
    platform::DelayedCalls m_release;
};

}  // namespace app
