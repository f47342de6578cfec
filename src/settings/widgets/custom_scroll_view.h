#pragma once

#include "platform/ui/scroll_view.h"

namespace settings {

/// A paged scroll view whose pages are made of buttons: a drag that starts
/// on a plain button scrolls the pages (the button's press is cancelled),
/// while a drag that starts on any other control, a button of another kind
/// among them, stays with that control. Main thread.
class CustomScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::ScrollView;

    /// Whether a drag that starts on `view` may take its touch and scroll:
    /// true for a plain button and for views that are no controls.
    virtual bool touchesShouldCancelInContentView(const ui::View& view) const;

    /// Decides, as a touch comes down, whether its drag may scroll.
    ui::View* hitTest(ui::Point p) override;
};

}  // namespace settings
