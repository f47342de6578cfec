#pragma once

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace ui {

/// Shows a picture in its bounds; a resizable image stretches by its caps.
class ImageView : public View {
public:
    ImageView() = default;
    explicit ImageView(const Rect& frame) : View(frame) {}
    explicit ImageView(Image image);

    const Image& image() const { return m_image; }
    void setImage(Image image);
    void setHighlightedImage(Image image);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);
    /// Draws the image's shape in this colour instead of its own colours.
    void setTintColor(const Color& tint);

    /// The image's size in points.
    Size sizeThatFits(Size size) const override;

protected:
    void draw(Painter& painter, const Rect& dirty) override;

private:
    Image m_image;
    Image m_highlightedImage;
    bool m_highlighted = false;
    ContentMode m_mode = ContentMode::KScaleToFill;
    Color m_tint = Color::clear();
};

}  // namespace ui
