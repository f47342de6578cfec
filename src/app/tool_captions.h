#pragma once

#include "opengl/photoeditor/photo_editor_menu_type.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

class PhotoEditor;

namespace app {

/// The short texts that the tools ask the shell to show on the information
/// panel while the user works: the Magic Crop frame's size and angle, the
/// moved object's size while it is scaled, and the name of the filter,
/// texture or frame the strip stops on. It also keeps which category each
/// list-driven tool last showed, so that the tool opens on it again.
///
/// Main thread. The editor is asked for sizes and angles through its action
/// channel, which takes `GLLock` itself.
class ToolCaptions {
public:
    struct Hooks {
        std::function<PhotoEditor*()> editor;
        std::function<PhotoEditorMenuType()> activeMenu;
        /// Shows one or two texts, each with its icon, for a moment.
        std::function<void(const std::string& first, int firstIcon, const std::optional<std::string>& second,
                           int secondIcon)>
            show;
    };

    explicit ToolCaptions(Hooks hooks);

    /// The editor's menu is now `menu`: the Magic Crop texts start afresh.
    void activeMenuChanged(PhotoEditorMenuType menu);

    /// The crop frame moved or was resized: its size, with its angle when
    /// that changed since it was last shown.
    void CroppingInAction();
    /// The crop frame turned: its angle, with its size for a while after
    /// the size last changed.
    void RotatingInAction();
    /// A transform of the moved object: kind 7 (scaling) shows its size.
    void TransformObject(unsigned kind);
    /// The item number `number` of the current list-driven tool came to the
    /// middle of its strip: its name shows, and the tool's category is kept.
    void DisplaySmallInfoViewWithFilterNumber(int number);
    /// The category the tool of `menuType` last showed; 0 for other menus.
    [[nodiscard]] int getSelectedCategoryForMenu(unsigned menuType) const;

    /// The English names of the items, "" past the end of each list.
    [[nodiscard]] static std::string getFilterName(int index);
    [[nodiscard]] static std::string getTextureName(int index);
    [[nodiscard]] static std::string getBorderName(int index);

    [[nodiscard]] int currentItemNumber() const { return m_currentNumber; }

private:
    [[nodiscard]] double editorAction(int id) const;

    Hooks m_hooks;
    /// The crop frame's size when Magic Crop became active or last resized.
    std::pair<double, double> m_magicCropSize{};
    float m_magicCropAngle = 0;
    /// Canvas time of the last size change.
    double m_magicCropSizeTime = 0;
    int m_currentNumber = 0;
};

}  // namespace app
