#pragma once

#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/types.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>
#include <string_view>

namespace help {

/// The one style of the help pages' captions, text boxes and balloons:
/// white bold text, centred, on a translucent blue plate with round corners.
/// None of them takes touches. Texts are shown as given; the pages look
/// them up in the localisation table first. Main thread.
class HelpUIElementMaker {
public:
    /// The shared maker for the device the program plays, made on first use.
    static HelpUIElementMaker& sharedHelpLabelMaker();
    /// The shared maker for a tablet or a phone, whichever the program plays
    /// (pictures of both profiles are made in one run).
    static HelpUIElementMaker& sharedHelpLabelMaker(bool tablet);
    /// Forgets the shared makers; the next call makes a new one.
    static void releaseSharedHelpLabelMaker();

    [[nodiscard]] bool isTablet() const { return m_tablet; }
    /// A picture of the bundle for this maker's device.
    [[nodiscard]] ui::Image picture(std::string_view name) const;

    /// Larger on a tablet, so that every caption and balloon follows.
    [[nodiscard]] ui::Font getFont() const;
    [[nodiscard]] double getFontSize() const { return m_tablet ? 14.0 : 9.1; }
    [[nodiscard]] double getFontHeight() const;
    [[nodiscard]] ui::Color getTextColor() const { return ui::Color::white(1); }
    [[nodiscard]] ui::Color getBackgroundColor() const;
    [[nodiscard]] double getCornerRadius() const { return 10; }

    /// One line of text: as wide as the text plus twice the corner radius,
    /// one line high, at `frame`'s origin; `frame`'s size is not used.
    [[nodiscard]] std::shared_ptr<ui::View> createLabel(const ui::Rect& frame, std::string_view text) const;
    /// Text wrapped within `frame`'s width and as high as it needs; a text
    /// shorter than the width gives a box that hugs it.
    [[nodiscard]] std::shared_ptr<ui::View> createTexView(const ui::Rect& frame, std::string_view text) const;
    /// The same with the text nearer the top and half the corner radius.
    [[nodiscard]] std::shared_ptr<ui::View> createSmallTexView(const ui::Rect& frame, std::string_view text) const;
    /// The picture `icon` on the left, a text box within the rest of
    /// `frame`'s width two points to its right; the balloon hugs both.
    [[nodiscard]] std::shared_ptr<ui::View> createInfoElement(std::string_view icon, std::string_view text,
                                                              const ui::Rect& frame) const;
    /// The text box on the left, the picture at the right edge of `frame`'s
    /// full width.
    [[nodiscard]] std::shared_ptr<ui::View> createLTInfoElement(std::string_view icon, std::string_view text,
                                                                const ui::Rect& frame) const;

private:
public:
    explicit HelpUIElementMaker(bool tablet) : m_tablet(tablet) {}

private:
    std::shared_ptr<ui::View> textBox(const ui::Rect& frame, std::string_view text, double topInset,
                                      double radius) const;

    bool m_tablet;
};

}  // namespace help
