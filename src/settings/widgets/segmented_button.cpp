/*
 * Builds a row of picture buttons that act as one exclusive choice. The constructor loads the
 * pictures, creates the segments and tags each with its index; a tap hands that tag to the marking
 * step, which restyles the whole row and keeps the index. A later frame change only moves and
 * resizes the existing segments, so the mark survives it.
 */
#include "settings/widgets/segmented_button.h"

#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "settings/bundle_images.h"

#include <cmath>

namespace settings {

namespace {

constexpr ui::Color kTitleColour = ui::Color::rgb(133, 167, 204);
constexpr double kTitleFontSize = 13;
constexpr double kMinimumTitleFontSize = 8;
constexpr double kTitleTopInset = 5;

}  // namespace

SegmentedButton::SegmentedButton(const ui::Rect& frame, int count, const std::string& normalImage,
                                 const std::string& pressedImage, const std::string& separatorImage,
                                 const std::vector<std::string>& titles)
    : ui::View(frame), m_countOfButtons(count)
{
    // Both pictures must be loaded before the loop, because creating a segment already styles it
    // with them.
    m_segmentNormalImage = imageNamed(normalImage);
    // The pressed picture also marks the active segment.
    m_segmentSelectedImage = imageNamed(pressedImage);
    const ui::Image separator = imageNamed(separatorImage);
    const double height = m_segmentNormalImage.size().height;
    const float width = float(frame.width / count);
    float x = 0;
    for (int i = 0; i < count; ++i) {
        const std::string title = i < int(titles.size()) ? titles[size_t(i)] : std::string();
        auto segment = createButtonWithFrame({x, 0, width, height}, title);
        segment->setBackgroundImage(m_segmentNormalImage, ui::KStateNormal);
        segment->setBackgroundImage(m_segmentSelectedImage, ui::KStateHighlighted);
        segment->setTag(i);
        ui::Button* raw = segment.get();
        // The handler holds a plain pointer, since a shared one stored inside the button would
        // keep the button alive through itself.
        segment->onTap([this, raw] { onSegmentPressed(*raw); });
        // The line belongs to the segment on its left, so the last segment has none.
        if (i < count - 1) {
            auto line = ui::make<ui::ImageView>(separator);
            const ui::Size size = separator.size();
            line->setFrame({segment->bounds().width - size.width, 0, size.width, size.height});
            // The flexible left margin holds the line at the segment's right edge when the segment
            // is resized later.
            line->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleHeight);
            line->setUserInteractionEnabled(false);
            segment->addSubview(line);
        }
        addSubview(segment);
        m_segments.push_back(std::move(segment));
        x += width;
    }
}

std::shared_ptr<ui::Button> SegmentedButton::createButtonWithFrame(const ui::Rect& frame, const std::string& title)
{
    auto button = ui::make<ui::Button>(
        ui::Rect{std::trunc(frame.x), std::trunc(frame.y), frame.width, frame.height});
    button->setTitle(title, ui::KStateNormal);
    styleSegment(*button, false);
    ui::Label& label = button->titleLabel();
    label.setFont(ui::Font::named("NeoSansW1G-Regular", kTitleFontSize));
    label.setNumberOfLines(1);
    label.setBackgroundColor(ui::Color::clear());
    label.setAdjustsFontSizeToFitWidth(true);
    // The label takes a ratio, not a size: 8 / 13 lets a long title shrink from 13 points to 8 and
    // no further.
    label.setMinimumScaleFactor(kMinimumTitleFontSize / kTitleFontSize);
    button->setContentHorizontalAlignment(ui::TextAlignment::KCenter);
    button->setContentEdgeInsets({kTitleTopInset, 0, 0, 0});
    return button;
}

void SegmentedButton::styleSegment(ui::Button& segment, bool active) const
{
    // The mark is a swap of the normal-state picture and title colour; the pressed look is the
    // same for active and inactive segments.
    segment.setBackgroundImage(active ? m_segmentSelectedImage : m_segmentNormalImage, ui::KStateNormal);
    segment.setTitleColor(active ? ui::Color::white(1) : kTitleColour, ui::KStateNormal);
    segment.setTitleColor(ui::Color::white(1), ui::KStateHighlighted);
}

void SegmentedButton::setActiveButton(int index)
{
    // Every segment is restyled, which also clears the previous mark without having to remember
    // it.
    for (const auto& segment : m_segments)
        styleSegment(*segment, segment->tag() == index);
    m_indexOfActiveButton = index;
}

void SegmentedButton::onSegmentPressed(const ui::Button& segment) { setActiveButton(segment.tag()); }

void SegmentedButton::updateSegmentedControlFrame(const ui::Rect& frame)
{
    setFrame(frame);
    const double width = frame.width / std::max(m_countOfButtons, 1);
    double x = 0;
    for (const auto& segment : m_segments) {
        segment->setFrame({x, 0, width, frame.height});
        // Truncating keeps each left edge on a whole point while the width keeps its fraction: a
        // width of 100 in three segments gives edges 0, 33 and 66, each segment 33.33 wide.
        x = std::trunc(x + width);
    }
}

}  // namespace settings
