#include "settings/widgets/custom_scroll_view.h"

#include "platform/ui/button.h"

#include <typeinfo>

namespace settings {

bool CustomScrollView::touchesShouldCancelInContentView(const ui::View& view) const
{
    if (typeid(view) == typeid(ui::Button))
        return true;
    return dynamic_cast<const ui::Control*>(&view) == nullptr;
}

ui::View* CustomScrollView::hitTest(ui::Point p)
{
    ui::View* hit = ui::ScrollView::hitTest(p);
    // The window asks once, as the touch comes down; the scroll view's drag
    // is allowed or not for the whole of that touch.
    if (hit)
        setScrollEnabled(hit == this || touchesShouldCancelInContentView(*hit));
    return hit;
}

}  // namespace settings
