#pragma once

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "settings/about/about_items.h"

#include <functional>
#include <memory>
#include <string>

/// The pieces the About screens are made of. Main thread.
namespace settings::about {

/// The fonts of the screens, by the names the layouts give them.
inline constexpr const char* kLightFont = "NeoSansW1G-Light";
inline constexpr const char* kRegularFont = "NeoSansW1G-Regular";

/// A bundle picture for the device the program plays.
[[nodiscard]] ui::Image picture(const char* name);

/// The size `text` takes in `font` wrapped by words within `limit` points
/// (and `lineSpacing` between lines); for an empty text the limit and
/// `fallbackHeight`.
[[nodiscard]] ui::Size fittedSize(const std::string& text, const ui::Font& font, double limit,
                                  double fallbackHeight, double lineSpacing = 0);

/// A clear label of any number of lines that wraps by words.
[[nodiscard]] std::shared_ptr<ui::Label> textLabel(const std::string& text, const ui::Font& font,
                                                   const ui::Color& color, ui::TextAlignment alignment);

/// A picture at its own size at `origin`, untouchable.
[[nodiscard]] std::shared_ptr<ui::ImageView> pictureView(const char* name, ui::Point origin = {});

/// The Facebook or Twitter button: the social button's picture with the
/// network's icon above the middle and its name below, in `captionSize`
/// points. `tap` runs on touch up inside.
[[nodiscard]] std::shared_ptr<ui::Button> socialButton(AboutItem item, double captionSize,
                                                       std::function<void()> tap);

/// A button of `name` and its highlighted picture at their own size at
/// `origin`, staying at the top right corner when the screen resizes.
[[nodiscard]] std::shared_ptr<ui::Button> cornerButton(const char* name, ui::Point origin, std::function<void()> tap);

/// A divider line of the screens' divider colour.
[[nodiscard]] std::shared_ptr<ui::View> divider(const ui::Rect& frame);

/// The x of the left one of two buttons of `buttonWidth` that centres the
/// pair with `gap` points between them in `width`.
[[nodiscard]] double pairOrigin(double width, double buttonWidth, double gap);

/// The caption colour of the screens (pale blue) and the link blue of the
/// highlighted links.
[[nodiscard]] ui::Color captionColor();
[[nodiscard]] ui::Color linkBlue();

}  // namespace settings::about
