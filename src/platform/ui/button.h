#pragma once

#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

#include <map>
#include <memory>
#include <string>

namespace ui {

/// A push button: an image and a title side by side over a background
/// image, each settable per state. A state without its own value falls back
/// to the selected state's (when selected) and then the normal state's.
/// "Touch up inside" is its tap.
class Button : public Control {
public:
    Button();
    explicit Button(const Rect& frame);

    void setImage(Image image, unsigned state = KStateNormal);
    void setBackgroundImage(Image image, unsigned state = KStateNormal);
    void setTitle(std::string title, unsigned state = KStateNormal);
    void setTitleColor(const Color& color, unsigned state = KStateNormal);
    Image image(unsigned state) const;
    Image backgroundImage(unsigned state) const;
    std::string title(unsigned state) const;
    Color titleColor(unsigned state) const;
    /// The title and image shown now.
    std::string currentTitle() const { return title(state()); }
    Image currentImage() const { return image(state()); }

    void setContentEdgeInsets(const EdgeInsets& insets);
    void setImageEdgeInsets(const EdgeInsets& insets);
    void setTitleEdgeInsets(const EdgeInsets& insets);
    void setContentHorizontalAlignment(TextAlignment alignment);
    /// Images without a highlighted picture of their own dim while pressed.
    void setAdjustsImageWhenHighlighted(bool adjusts) { m_dimsWhenHighlighted = adjusts; }

    /// For the font, line settings and shadow of the title.
    Label& titleLabel() const { return *m_titleLabel; }
    ImageView& imageView() const { return *m_imageView; }

    /// Tapping the button: `action` runs on touch up inside.
    void onTap(std::function<void()> action);

    Size sizeThatFits(Size size) const override;
    Rect imageRect() const;
    Rect titleRect() const;

protected:
    void draw(Painter& painter, const Rect& dirty) override;
    void layoutSubviews() override;
    void stateChanged() override;

private:
    template <typename T>
    static T lookUp(const std::map<unsigned, T>& values, unsigned state, const T& none);
    void refresh();
    Size titleSize(double width) const;

    std::map<unsigned, Image> m_images;
    std::map<unsigned, Image> m_backgrounds;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, Color> m_titleColors;
    EdgeInsets m_contentInsets;
    EdgeInsets m_imageInsets;
    EdgeInsets m_titleInsets;
    TextAlignment m_alignment = TextAlignment::KCenter;
    bool m_dimsWhenHighlighted = true;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
};

}  // namespace ui
