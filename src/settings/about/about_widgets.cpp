/*
 * Makes the pieces the About screens are put together from: labels, pictures, buttons and dividing
 * lines, along with the measuring and centring sums they need. Sizes come from the images and from
 * measured text, and most positions are cut to whole points. The functions keep no state, and the
 * caller receives each widget unattached and adds it to a view itself.
 */
#include "settings/about/about_widgets.h"

#include "platform/ui/image_view.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"

#include <cmath>

namespace settings::about {

namespace {

constexpr double kCaptionFallbackHeight = 20;
// Dividing the icon's height by this puts about 71 per cent of it above the button's middle, which
// leaves the lower part for the caption.
constexpr double kIconRise = 1.4;
constexpr double kCaptionDrop = 1.3;

const char* iconOf(AboutItem item)
{
    return item == AboutItem::KTwitter ? "twitter_icon_2.png" : "facebook_icon_2.png";
}

}  // namespace

ui::Image picture(const char* name) { return imageNamed(name); }

ui::Color captionColor() { return ui::palette::kPaleBlue; }
ui::Color linkBlue() { return ui::Color::rgb(53, 105, 156); }

ui::Size fittedSize(const std::string& text, const ui::Font& font, double limit, double fallbackHeight,
                    double lineSpacing)
{
    // Empty text has no height of its own, so the caller's fallback keeps the line's room in the
    // layout.
    if (text.empty())
        return {limit, fallbackHeight};
    // A throwaway label does the measuring. Its wrapping and line count must match those of
    // textLabel, or the measured height will not fit the label shown. textLabel sets no line
    // spacing, so a caller that measures with one has to set it on its label too.
    ui::Label label;
    label.setFont(font);
    label.setNumberOfLines(0);
    label.setLineBreakMode(ui::LineBreakMode::KWordWrap);
    label.setLineSpacing(lineSpacing);
    label.setText(text);
    return label.sizeThatFits({limit, 1000});
}

std::shared_ptr<ui::Label> textLabel(const std::string& text, const ui::Font& font, const ui::Color& color,
                                     ui::TextAlignment alignment)
{
    auto label = ui::make<ui::Label>();
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(font);
    label->setTextColor(color);
    label->setAlignment(alignment);
    // Zero means no limit on lines; a caller that wants a single line sets it afterwards.
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::KWordWrap);
    label->setText(text);
    label->setUserInteractionEnabled(false);
    return label;
}

std::shared_ptr<ui::ImageView> pictureView(const char* name, ui::Point origin)
{
    const ui::Image image = picture(name);
    auto view = ui::make<ui::ImageView>(image);
    view->setFrame({origin.x, origin.y, image.size().width, image.size().height});
    view->setUserInteractionEnabled(false);
    return view;
}

std::shared_ptr<ui::Button> socialButton(AboutItem item, double captionSize, std::function<void()> tap)
{
    const ui::Image background = picture("main_btn.png");
    const ui::Size b = background.size();
    auto button = ui::make<ui::Button>(ui::Rect{0, 0, b.width, b.height});
    button->setBackgroundColor(ui::Color::clear());
    button->setBackgroundImage(background, ui::KStateNormal);
    button->setBackgroundImage(picture("main_btn_highlighted.png"), ui::KStateHighlighted);

    const ui::Image icon = picture(iconOf(item));
    const ui::Size i = icon.size();
    // In a button 120 by 100, an icon 40 by 40 lands at x 40 and at y 50 - 28.6, cut to 21.
    auto iconView = pictureView(iconOf(item), {double(int((b.width - i.width) * 0.5)),
                                               double(int(b.height * 0.5 - i.height / kIconRise))});
    button->addSubview(iconView);

    const std::string name = title(item);
    const ui::Font font = ui::Font::named(kRegularFont, captionSize);
    const ui::Size t = fittedSize(name, font, b.width, kCaptionFallbackHeight);
    auto caption = textLabel(name, font, captionColor(), ui::TextAlignment::KCenter);
    // The caption spans the whole button and is centred by its alignment. With text 18 high in a
    // button 100 high, it starts at 23.4 + 50, cut to 73, and ends at 91.
    caption->setFrame({0, double(int(t.height * kCaptionDrop + b.height * 0.5)), b.width, double(int(std::ceil(t.height)))});
    button->addSubview(caption);
    // An empty function is allowed and leaves the button without an action.
    if (tap)
        button->onTap(std::move(tap));
    return button;
}

std::shared_ptr<ui::Button> cornerButton(const char* name, ui::Point origin, std::function<void()> tap)
{
    const ui::Image image = picture(name);
    std::string highlighted(name);
    // The pressed picture's name is derived: "close_btn_2.png" becomes
    // "close_btn_2_highlighted.png". The name must contain a dot, since inserting at a position
    // that was not found throws.
    highlighted.insert(highlighted.rfind('.'), "_highlighted");
    auto button = ui::make<ui::Button>(ui::Rect{origin.x, origin.y, image.size().width, image.size().height});
    // Free left and bottom margins hold the button in the top right corner when its parent grows.
    button->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin);
    button->setBackgroundImage(image, ui::KStateNormal);
    button->setBackgroundImage(picture(highlighted.c_str()), ui::KStateHighlighted);
    button->onTap(std::move(tap));
    return button;
}

std::shared_ptr<ui::View> divider(const ui::Rect& frame)
{
    auto line = ui::make<ui::View>(frame);
    line->setBackgroundColor(ui::palette::kDivider);
    line->setUserInteractionEnabled(false);
    return line;
}

double pairOrigin(double width, double buttonWidth, double gap)
{
    // Left edge of the first of two equal buttons centred as a pair. For a width of 650, buttons
    // of 120 and a gap of 40, it is (650 - 280) / 2 = 185, and the second button belongs at 185 +
    // 120 + 40 = 345.
    return double(int((width - (2 * buttonWidth + gap)) * 0.5));
}

}  // namespace settings::about
