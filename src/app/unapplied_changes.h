#pragma once

#include "opengl/photoeditor/photo_editor_menu_type.h"

#include <functional>
#include <optional>

class PhotoEditor;

namespace ui {
class View;
}

namespace app {

/// The question "Would you like to apply the changes?" when a tool with
/// unapplied changes is left, asked only while the Prompt To Save Changes
/// option is on. The editor waits for the answer in a nested loop of the
/// main thread with the GL lock given up: No lets the switch go on with the
/// changes dropped, a touch beside the question keeps the tool, and Yes
/// refuses the switch for now, applies the changes and has the switch made
/// once applying has finished.
///
/// While Move Me holds a lifted object the question is "Would you like to
/// merge the layers?" with Merge (as Yes), Discard (as No) and Cancel;
/// Cancel, like a touch beside the choices, keeps the tool and its layers.
/// Main thread.
class UnappliedChanges {
public:
    struct Hooks {
        std::function<PhotoEditor*()> editor;
        /// Where the question is shown.
        std::function<ui::View*()> host;
        /// Yes: apply the changes, then switch to `menu`.
        std::function<void(PhotoEditorMenuType menu)> applyThenSwitch;
        /// Closes the tools ring before the question is put over the canvas.
        std::function<void()> closeToolsRing;
        /// Whether the changes are a lifted object over the photo.
        std::function<bool()> layersToMerge;
    };
    explicit UnappliedChanges(Hooks hooks) : m_hooks(std::move(hooks)) {}

    /// Whether the editor may leave its tool for `menu` now.
    bool canSwitchToMenu(PhotoEditorMenuType menu);

    /// While set (the shell's own switches, applying), nothing is asked.
    void setAutoSwitch(bool on) { m_autoSwitch = on; }
    bool isAsking() const { return m_asking; }

private:
    /// The answer to the apply question: true switch, false stay, nullopt
    /// apply first.
    std::optional<bool> askToApply(ui::View& host);
    std::optional<bool> askToMerge(ui::View& host);

    Hooks m_hooks;
    bool m_autoSwitch = false;
    bool m_asking = false;
};

}  // namespace app
