/*
 * Shows a push button from tables of images, backgrounds, titles and title colours keyed by state.
 * `refresh` looks up the current state's values, hands them to the image view and label and asks
 * for layout, where `imageRect` and `titleRect` place the two. The background has no subview:
 * `draw` looks it up on each paint, so changing it needs a repaint and no refresh.
 */
#include "platform/ui/button.h"

#include "platform/ui/painter.h"

#include <cmath>

namespace ui {

namespace {

constexpr double kDimmedImageAlpha = 0.55;
constexpr Color kDefaultTitleColor = Color::rgb(192, 222, 255);

}  // namespace

Button::Button() : m_titleLabel(make<Label>()), m_imageView(make<ImageView>())
{
    m_titleLabel->setFont(Font::system(15, FontWeight::KMedium));
    m_titleLabel->setAlignment(TextAlignment::KCenter);
    // Neither subview takes touches, so a press on the text or picture lands on the button itself.
    m_titleLabel->setUserInteractionEnabled(false);
    m_imageView->setUserInteractionEnabled(false);
    m_imageView->setContentMode(ContentMode::KCenter);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    m_titleColors[KStateNormal] = kDefaultTitleColor;
}

Button::Button(const Rect& frame) : Button() { setFrame(frame); }

// Tries the exact combination of flags, then selected alone, then normal, then `none`. Highlighted
// and selected is 1 | 4 = 5, so keys 5, 4 and 0 are tried, and an entry for highlighted alone (1)
// is passed over.
template <typename T>
T Button::lookUp(const std::map<unsigned, T>& values, unsigned state, const T& none)
{
    if (auto it = values.find(state); it != values.end())
        return it->second;
    if (state & KStateSelected)
        if (auto it = values.find(KStateSelected); it != values.end())
            return it->second;
    if (auto it = values.find(KStateNormal); it != values.end())
        return it->second;
    return none;
}

void Button::setImage(Image image, unsigned state)
{
    m_images[state] = std::move(image);
    refresh();
}

void Button::setBackgroundImage(Image image, unsigned state)
{
    m_backgrounds[state] = std::move(image);
    setNeedsDisplay();
}

void Button::setTitle(std::string title, unsigned state)
{
    m_titles[state] = std::move(title);
    refresh();
}

void Button::setTitleColor(const Color& color, unsigned state)
{
    m_titleColors[state] = color;
    refresh();
}

Image Button::image(unsigned state) const { return lookUp(m_images, state, Image{}); }
Image Button::backgroundImage(unsigned state) const { return lookUp(m_backgrounds, state, Image{}); }
std::string Button::title(unsigned state) const { return lookUp(m_titles, state, std::string{}); }
Color Button::titleColor(unsigned state) const { return lookUp(m_titleColors, state, kDefaultTitleColor); }

void Button::setContentEdgeInsets(const EdgeInsets& insets)
{
    m_contentInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets)
{
    m_imageInsets = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets)
{
    m_titleInsets = insets;
    setNeedsLayout();
}

void Button::setContentHorizontalAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsLayout();
}

void Button::onTap(std::function<void()> action)
{
    addAction(ControlEvent::KTouchUpInside, [action = std::move(action)](Control&) { action(); });
}

void Button::stateChanged()
{
    refresh();
    setNeedsDisplay();
}

void Button::refresh()
{
    const unsigned s = state();
    m_titleLabel->setText(title(s));
    m_titleLabel->setTextColor(titleColor(s));
    // Looks for the exact state's entry because `image(s)` may return a fallback, and a fallback
    // must still dim while pressed.
    const bool ownHighlight = m_images.count(s) != 0;
    m_imageView->setImage(image(s));
    const bool dim = m_dimsWhenHighlighted && (s & KStateHighlighted) && !ownHighlight;
    m_imageView->setAlpha(dim || (s & KStateDisabled) ? kDimmedImageAlpha : 1.0);
    // A colour given for this exact state already sets the disabled title apart, so it dims only
    // without one.
    m_titleLabel->setAlpha((s & KStateDisabled) && m_titleColors.count(s) == 0 ? kDimmedImageAlpha : 1.0);
    setNeedsLayout();
}

// An empty title takes no room, not even a line's height. An image wider than the content makes
// `width` negative, hence the clamping to 0.
Size Button::titleSize(double width) const
{
    if (m_titleLabel->text().empty())
        return {};
    const Size s = m_titleLabel->sizeThatFits({std::max(0.0, width), 0});
    return {std::min(s.width, std::max(0.0, width)), s.height};
}

Rect Button::imageRect() const
{
    const Rect content = insetRect(bounds(), m_contentInsets);
    const Size image = currentImage().size();
    const Size title = titleSize(content.width - image.width);
    const Rect area = insetRect(content, m_imageInsets);
    const double total = image.width + title.width;
    const double factor = m_alignment == TextAlignment::KLeft ? 0 : m_alignment == TextAlignment::KRight ? 1 : 0.5;
    // The image and title are aligned as one run. In bounds 100 by 40 without insets, a 20 by 20
    // image and a title 40 wide total 60, so centring puts the image at x = 20, y = 10.
    return {area.x + (area.width - total) * factor, area.y + (area.height - image.height) / 2, image.width,
            image.height};
}

Rect Button::titleRect() const
{
    const Rect content = insetRect(bounds(), m_contentInsets);
    const Size image = currentImage().size();
    const Rect area = insetRect(content, m_titleInsets);
    const Size title = titleSize(std::min(area.width, content.width) - image.width);
    const double total = image.width + title.width;
    const double factor = m_alignment == TextAlignment::KLeft ? 0 : m_alignment == TextAlignment::KRight ? 1 : 0.5;
    // Adding the image's width starts the title where the image ends, at x = 40 in the same
    // example. A left title inset of 10 moves a centred title by only 5, as the spare width is
    // halved.
    return {area.x + (area.width - total) * factor + image.width, area.y + (area.height - title.height) / 2,
            title.width, title.height};
}

void Button::layoutSubviews()
{
    m_imageView->setFrame(imageRect());
    m_titleLabel->setFrame(titleRect());
}

Size Button::sizeThatFits(Size) const
{
    const Size image = currentImage().size();
    // The offered size is ignored: this width is large enough to measure the title unconstrained.
    // Only the content insets count, and the background's size acts as a minimum.
    const Size title = titleSize(1e6);
    const Size background = backgroundImage(state()).size();
    const double w = image.width + title.width + m_contentInsets.left + m_contentInsets.right;
    const double h = std::max(image.height, title.height) + m_contentInsets.top + m_contentInsets.bottom;
    return {std::ceil(std::max(w, background.width)), std::ceil(std::max(h, background.height))};
}

void Button::draw(Painter& painter, const Rect&)
{
    const Image background = backgroundImage(state());
    if (!background.isNull())
        painter.drawImage(background, bounds());
}

}  // namespace ui
