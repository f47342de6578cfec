#include "platform/ui/image_view.h"

#include "platform/ui/painter.h"

namespace ui {

ImageView::ImageView(Image image) : m_image(std::move(image))
{
    // A null image gives an empty frame.
    const Size s = m_image.size();
    setFrame({0, 0, s.width, s.height});
}

void ImageView::setImage(Image image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(Image image)
{
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    setNeedsDisplay();
}

void ImageView::setTintColor(const Color& tint)
{
    m_tint = tint;
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size) const { return m_image.size(); }

void ImageView::draw(Painter& painter, const Rect&)
{
    // Without a highlighted image, the normal one is shown in both states.
    const Image& shown = m_highlighted && !m_highlightedImage.isNull() ? m_highlightedImage : m_image;
    if (shown.isNull())
        return;
    // A resizable image fills the bounds by its caps whatever the mode.
    const Rect target = shown.capInsets().isZero() ? contentRect(m_mode, shown.size(), bounds()) : bounds();
    // In these modes the picture can be larger than the bounds.
    if (m_mode == ContentMode::KAspectFill || m_mode == ContentMode::KCenter)
        painter.clipToRect(bounds());
    // A clear tint stands for no tint.
    if (m_tint.isClear())
        painter.drawImage(shown, target);
    else
        painter.drawTintedImage(shown, target, m_tint);
}

}  // namespace ui
