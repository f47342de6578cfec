#pragma once

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

#include <functional>
#include <memory>
#include <string>

namespace help {

/// The header the help screens and the tutorial table share: the tinted
/// gradient backdrop over the whole view, a back button at the top right,
/// the mark at the top left and a title between them.
struct HelpScreenHeader {
    std::shared_ptr<ui::ImageView> background;
    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::ImageView> hand;
    std::shared_ptr<ui::Label> title;

    /// The backdrop's tint.
    static constexpr ui::Color kTint = ui::Color::rgb(6, 40, 88);
};

/// Adds the backdrop, the back button (its top `backTopFactor` of its
/// height, the tap `back`) and the mark (its top `handTopFactor` of its
/// height) to `view`. The title is the caller's.
[[nodiscard]] HelpScreenHeader addHelpScreenHeader(ui::View& view, double backTopFactor, double handTopFactor,
                                                   std::function<void()> back);

/// Styles a row of the help and tutorial tables: the translucent blue
/// background, the arrow on the right, white bold titles and pale details,
/// wrapped over as many lines as they need.
void styleHelpTableCell(ui::TableViewCell& cell, bool tablet);
/// A new row in the subtitle style, styled.
[[nodiscard]] std::shared_ptr<ui::TableViewCell> makeHelpTableCell(bool tablet);

/// The title and detail fonts of those rows.
[[nodiscard]] ui::Font helpTableTitleFont(bool tablet);
[[nodiscard]] ui::Font helpTableDetailFont(bool tablet);

}  // namespace help
