#pragma once

#include "help/help_page_id.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "platform/ui/types.h"

#include <memory>
#include <vector>

namespace help {

class HelpPageView;
class HelpPageViewer;

/// The pages of one menu's help, in order; built all at once for a frame.
class HelpChapter {
public:
    HelpChapter(PhotoEditorMenuType menu, const ui::Rect& frame, bool tablet);

    [[nodiscard]] int getPageNumber() const { return static_cast<int>(m_pages.size()); }
    /// The page at `index`, or null when there is none.
    [[nodiscard]] std::shared_ptr<HelpPageView> getPageById(int index) const;

    /// The pages of `menu`'s chapter on a tablet or a phone; empty for a
    /// menu without help.
    [[nodiscard]] static std::vector<HelpPageId> pagesOf(PhotoEditorMenuType menu, bool tablet);

private:
    std::vector<std::shared_ptr<HelpPageView>> m_pages;
};

/// The entry to the illustrated help.
class HelpMaker {
public:
    /// A viewer with the chapter of `menu` laid out for `frame`, visible; null
    /// for a menu without a chapter. For the device the program plays.
    [[nodiscard]] static std::unique_ptr<HelpPageViewer> getMenuHelp(PhotoEditorMenuType menu, const ui::Rect& frame);
    /// The same for a tablet or a phone, whichever the program plays.
    [[nodiscard]] static std::unique_ptr<HelpPageViewer> getMenuHelp(PhotoEditorMenuType menu, const ui::Rect& frame,
                                                                     bool tablet);
};

}  // namespace help
