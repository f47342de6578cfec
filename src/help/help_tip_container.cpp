/*
 * Builds, places and fades a help tip: a text bubble with an arrow to a control, with a gesture
 * icon, or alone. initHelpTip creates the parts, pulls the bubble inside the container and sets
 * the resizing masks; keepClearOf can then move it off other controls, and showHelpTip and
 * hideHelpTip fade the parts. The methods share the pointers to bubble, arrow and icon, which may
 * be null, and the rectangle of the control. The animations check a weak pointer to the container,
 * so it has to be owned by a shared pointer.
 */
#include "help/help_tip_container.h"

#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/painter.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

namespace help {

namespace {

constexpr const char* kFontName = "NeoSansW1G-Regular";
constexpr double kFontSize = 13;
// Tall enough that the width alone limits a text being measured.
constexpr double kTextMeasureHeight = 1000;

constexpr double kShowDelay = 0.2;
constexpr double kFadeIn = 0.4;
constexpr double kArrowShowTail = 0.2;
constexpr double kIconShowTail = 0.4;
constexpr double kFadeOut = 0.2;
constexpr double kIconHideDelay = 0.1;

/// The circle text sits this far inside the bubble, twice over.
constexpr double kCircleInset = 10;

// Cuts towards zero, so 3.7 gives 3 and -3.7 gives -3, and returns an int; places are put on whole
// points with it.
int trunc(double v) { return static_cast<int>(v); }

bool isTablet() { return SysInfo::sharedInfo().getIsiPadDevice(); }

ui::Image bubbleImage(HelpTipBubbleType type)
{
    switch (type) {
    case HelpTipBubbleType::KBlueBig: return settings::imageNamed("blue_bubble_big.png");
    case HelpTipBubbleType::KBlueSmall: return settings::imageNamed("blue_bubble_small.png");
    case HelpTipBubbleType::KRedBig: return settings::imageNamed("red_bubble_big.png");
    case HelpTipBubbleType::KRedMedium: return settings::imageNamed("red_bubble_medium.png");
    case HelpTipBubbleType::KRedSmall: return settings::imageNamed("red_bubble_small.png");
    case HelpTipBubbleType::KBlueMedium:
    default: return settings::imageNamed("blue_bubble_medium.png");
    }
}

/// The arrow picture of each arrow placement, and whether it shows before
/// the tip does.
struct ArrowRule {
    const char* image;
    bool opaqueAtOnce;
};

// Indexed by the number of the placement, so the entries must keep the order of HelpTipPlacement,
// from its first value up to KArrowOver.
constexpr ArrowRule kArrows[] = {
    {"tip_top_right_arrow.png", false},        {"tip_top_right_arrow.png", false},
    {"tip_top_right_bottom_arrow.png", false}, {"tip_top_left_bottom.png", false},
    {"tip_bottom_left_arrow.png", false},      {"tip_bottom_left_arrow.png", false},
    {"tip_bottom_left_double_arrow.png", true}, {"tip_bottom_right_arrow.png", false},
    {"tip_bottom_arrow.png", true},
};

// Accepts null, so the fades below can name parts that a given kind of tip does not have.
void fadeTo(ui::View* view, double alpha)
{
    if (view)
        view->setAlpha(alpha);
}

ui::Font tipFont() { return ui::Font::named(kFontName, kFontSize); }

}  // namespace

// HelpTip

void HelpTip::initWithImage(const ui::Image& image, int x, int y)
{
    // A null picture leaves the frame as it was and adds no child.
    if (image.isNull())
        return;
    const ui::Size size = image.size();
    // The tip takes the picture's size, and setText lays its label out from those bounds, so this
    // must run before setText.
    setFrame({static_cast<double>(x), static_cast<double>(y), size.width, size.height});
    auto picture = ui::make<ui::ImageView>(image);
    picture->setFrame({0, 0, size.width, size.height});
    addSubview(picture);
}

ui::Rect HelpTip::defineTextBlockFrameByTipType(HelpTipTextLayout layout) const
{
    const double w = bounds().width;
    const double h = bounds().height;
    switch (layout) {
    case HelpTipTextLayout::KFull: return {0, 0, w - 8, h};
    case HelpTipTextLayout::KInCircle: {
        // The square that fits in the circle has half its side equal to the radius over the square
        // root of two. For a width of 100 the radius is 50, s is 35 (cut from 35.36), and the
        // square is 70 wide, starting at (100 - 70) / 2 = 15.
        const float half = static_cast<float>(w / 2);
        const int s = static_cast<int>(std::sqrt(half * half / 2.0f));
        const int origin = trunc((w - 2 * s) / 2);
        return {static_cast<double>(origin), static_cast<double>(origin), 2.0 * s, 2.0 * s};
    }
    case HelpTipTextLayout::KBelowArrow:
    // Skips the top fifth of the bubble: at a height of 100 the block runs from 20 to 100.
    // KAboveArrow skips the bottom fifth instead.
    case HelpTipTextLayout::KBelowIcon: return {0, h / 5, w - 8, h - h / 5};
    case HelpTipTextLayout::KAboveArrow: return {0, 0, w - 8, h - h / 5};
    case HelpTipTextLayout::KFullWide:
    default: return {0, 0, w, h};
    }
}

void HelpTip::setText(const std::string& text, HelpTipTextLayout layout)
{
    // The block is a first frame and the width to wrap at. The switch below sets the final frame,
    // except for KInCircle, which keeps the block.
    const ui::Rect block = defineTextBlockFrameByTipType(layout);
    auto label = ui::make<ui::Label>(block);
    label->setFont(tipFont());
    label->setTextColor(ui::Color::white(1));
    label->setAlignment(ui::TextAlignment::KCenter);
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::KWordWrap);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    label->setTag(static_cast<int>(layout));

    const double w = bounds().width;
    const double h = bounds().height;
    const auto fitted = [&] {
        // Wraps 4 points narrower than the block: a bubble 160 wide has a block of 152 and lines
        // of at most 148.
        return label->sizeThatFits({block.width - 4, kTextMeasureHeight});
    };
    switch (layout) {
    case HelpTipTextLayout::KFull: label->setFrame({4, 0, w - 8, h}); break;
    case HelpTipTextLayout::KFullWide: label->setFrame({6, 0, w - 12, h}); break;
    case HelpTipTextLayout::KBelowArrow:
    case HelpTipTextLayout::KAboveArrow: {
        const ui::Size size = fitted();
        // Centred in the whole bubble, not in the block, so text above and below an arrow ends up
        // at the same height.
        label->setFrame({static_cast<double>(trunc((w - size.width) / 2)),
                         static_cast<double>(trunc((h - size.height) / 2)), size.width, size.height});
        break;
    }
    case HelpTipTextLayout::KBelowIcon: {
        const ui::Size size = fitted();
        // The icon takes the upper part, so the text starts at about half height, a little higher
        // on a phone: at a height of 110, 55 on a tablet and 50 on a phone.
        const double top = isTablet() ? trunc(h / 2) : trunc(h / 2.2);
        label->setFrame({static_cast<double>(trunc((w - size.width) / 2)), top, size.width, size.height});
        break;
    }
    case HelpTipTextLayout::KInCircle:
    default: break;
    }
    // Drops the label of an earlier call, so that a second text replaces the first instead of
    // lying over it.
    if (m_textBlockLabel)
        m_textBlockLabel->removeFromSuperview();
    m_textBlockLabel = label;
    addSubview(label);
}

void HelpTip::setRoundedText(const std::string& text)
{
    auto circle = ui::make<CTCircleView>("\n\n\n\n" + text);
    circle->setFrame(bounds());
    addSubview(circle);
}

// CTCircleView

CTCircleView::CTCircleView(std::string text) : m_string(std::move(text))
{
    setBackgroundColor(ui::Color::clear());
}

void CTCircleView::setString(std::string text)
{
    m_string = std::move(text);
    // The text is painted in draw, so a new string needs a new drawing pass to show.
    setNeedsDisplay();
}

void CTCircleView::draw(ui::Painter& painter, const ui::Rect&)
{
    const ui::Size size = bounds().size();
    // Takes twice the inset off at either end: a view 200 wide gives a circle 160 across. A view
    // of 40 points or less has no room and draws nothing.
    const double side = std::min(size.width, size.height) - 4 * kCircleInset;
    if (side <= 0)
        return;
    const double radius = side / 2;
    const ui::Point centre{size.width / 2, size.height / 2};
    const ui::Font font = tipFont();
    const double lineHeight = font.lineHeight();

    // Paragraphs keep their breaks; within one, words fill each line up to
    // the circle's chord at that line's height.
    std::vector<std::string> paragraphs;
    {
        std::string paragraph;
        std::istringstream in(m_string);
        while (std::getline(in, paragraph))
            paragraphs.push_back(paragraph);
    }
    // The top edge of the line being filled; flush moves it down.
    double top = centre.y - radius;
    const auto chordAt = [&](double y0) {
        const double mid = y0 + lineHeight / 2 - centre.y;
        const double worst = std::abs(mid) + lineHeight / 2;
        return worst >= radius ? 0.0 : 2 * std::sqrt(radius * radius - worst * worst);
    };
    for (const std::string& paragraph : paragraphs) {
        std::istringstream words(paragraph);
        std::string word;
        std::string line;
        // Paints the collected line, centred, and steps one line down. It gives false when the
        // line would pass the circle's bottom, and that ends the whole text.
        const auto flush = [&] {
            const double chord = chordAt(top);
            if (top + lineHeight > centre.y + radius)
                return false;
            if (!line.empty() && chord > 0) {
                const double width = font.width(line);
                // The height passed is the baseline, hence the ascent added to the line's top.
                painter.drawText(line, {centre.x - width / 2, top + font.ascent()}, font, ui::Color::white(1));
            }
            top += lineHeight;
            line.clear();
            return true;
        };
        bool room = true;
        while (room && words >> word) {
            const std::string longer = line.empty() ? word : line + " " + word;
            // The width is tested only when the line already holds a word, so a word wider than
            // the chord still gets a line to itself and the loop moves on.
            if (!line.empty() && font.width(longer) > chordAt(top))
                room = flush();
            line = line.empty() ? word : line + " " + word;
        }
        // Writes out the paragraph's last line. An empty paragraph gets here with an empty line,
        // and the flush then just leaves a blank line.
        if (room)
            room = flush();
        if (!room)
            break;
    }
}

// HelpTipContainer

HelpTipContainer::HelpTipContainer(const ui::Rect& ownerFrame) : ui::View(ownerFrame)
{
    setUserInteractionEnabled(false);
    setAutoresizingMask(ui::KFlexibleSize);
}

// The index of the bubble chooses between two gestures for some kinds, so it must be set before
// initHelpTip. The flag tells "build no tip at all" apart from a picture that is merely null.
ui::Image HelpTipContainer::iconFor(HelpTipIconKind kind, bool* buildsNothing) const
{
    *buildsNothing = false;
    switch (kind) {
    case HelpTipIconKind::KTap: return settings::imageNamed("help_hint_tap_2.png");
    case HelpTipIconKind::KSwipeOrMark:
        // Here an index other than 0 means the mark picture, while the next case gives its second
        // picture for index 1 alone: index 2 is a mark there and a swipe below.
        return settings::imageNamed(m_bubbleWithIconIndex != 0 ? "help_hint_mark_2.png" : "help_hint_swipe_2.png");
    case HelpTipIconKind::KSwipeOrDragBorder:
        return settings::imageNamed(m_bubbleWithIconIndex == 1 ? "help_hint_drag_border_2.png"
                                                               : "help_hint_swipe_2.png");
    case HelpTipIconKind::KCursor: return settings::imageNamed("help_cursor.png");
    case HelpTipIconKind::KMark:
    case HelpTipIconKind::KMark2: return settings::imageNamed("help_hint_mark_2.png");
    case HelpTipIconKind::KDoubleTapOrMark:
        if (m_bubbleWithIconIndex == 0)
            return settings::imageNamed("help_hint_double_tap_2.png");
        if (m_bubbleWithIconIndex == 1)
            return settings::imageNamed("help_hint_mark_2.png");
        *buildsNothing = true;
        return {};
    case HelpTipIconKind::KSingleTap:
    case HelpTipIconKind::KSingleTap2:
    default: return settings::imageNamed("help_tip_single_tap.png");
    }
}

void HelpTipContainer::initHelpTip(HelpTipIconKind icon, HelpTipBubbleType bubble, const std::string& text,
                                   HelpTipPlacement placement, const ui::Rect& source)
{
    const ui::Image bubbleImg = bubbleImage(bubble);
    // Stored before the builders run, because they read the control's rectangle from the member,
    // as keepClearOf does later.
    m_sourceObjectRect = source;
    const int p = static_cast<int>(placement);
    // Relies on the arrow placements being numbered from the start of the enum up to KArrowOver;
    // the same number picks the arrow picture.
    if (p <= static_cast<int>(HelpTipPlacement::KArrowOver)) {
        buildWithArrow(placement, bubbleImg, text);
    } else if (placement == HelpTipPlacement::KWithIcon) {
        bool nothing = false;
        const ui::Image iconImg = iconFor(icon, &nothing);
        if (nothing)
            return;
        buildWithIcon(iconImg, bubbleImg, text);
    } else if (placement == HelpTipPlacement::KPlain) {
        buildPlain(bubbleImg, text, HelpTipTextLayout::KFull);
    } else if (placement == HelpTipPlacement::KPlainSmall) {
        buildPlain(bubbleImg, text, HelpTipTextLayout::KFullWide);
    } else {
        return;
    }
    // Needs the frames the builders have just set.
    keepBubbleInside();
    // Comes last because it replaces the mask that buildWithArrow gives the arrow.
    setQuadrantMasks(source.origin());
}

void HelpTipContainer::keepBubbleInside()
{
    // A control near the window's edge would push the bubble out of it: the
    // bubble, with its icon, moves in; the arrow stays at the control.
    if (!m_helpTipView)
        return;
    const ui::Rect b = m_helpTipView->frame();
    const ui::Size area = bounds().size();
    // What sticks out on the left pushes right, and what sticks out on the right pushes left. A
    // bubble at 280, 100 wide, in an area of 320 sticks out by 60 and moves to 220. One wider than
    // the area that sticks out equally on both sides stays put.
    const double dx = std::max(0.0, -b.x) - std::max(0.0, b.x + b.width - area.width);
    const double dy = std::max(0.0, -b.y) - std::max(0.0, b.y + b.height - area.height);
    if (dx != 0 || dy != 0)
        moveBubbleBy(dx, dy);
}

// The icon is a sibling of the bubble, not its child, so it has to be moved by the same amount to
// stay over it.
void HelpTipContainer::moveBubbleBy(double dx, double dy)
{
    for (ui::View* part :
         {static_cast<ui::View*>(m_helpTipView.get()), static_cast<ui::View*>(m_helpTipIconView.get())})
        if (part) {
            ui::Rect f = part->frame();
            f.x += dx;
            f.y += dy;
            part->setFrame(f);
        }
}

namespace {

/// The bubble pictures and the control pictures keep a margin round what
/// they draw; they may meet within it.
constexpr double kClearMargin = 4;
// In multiples of the arrow's built size: the added share runs up to 2, in steps of kArrowGrowth.
constexpr double kLongestArrow = 3;
constexpr double kArrowGrowth = 0.1;
/// An arrow shortened to make room loses at most half its length.
constexpr double kLargestShortening = 0.5;
/// A bubble this close to its control stands beside it.
constexpr double kBesideReach = 2 * kClearMargin;
/// A bubble slid along its side keeps the arrow's end this far inside it.
constexpr double kArrowTuck = 36;
constexpr double kSlideStep = 2;
/// The spacing of the places a bubble without an arrow may also take.
constexpr double kPlaceGrid = 8;

bool covers(const ui::Rect& a, const ui::Rect& b)
{
    // An overlap counts once it exceeds twice the margin on both axes. A bubble ending at 108 is
    // clear of a control starting at 100, since 104 < 104 fails; ending at 109, it covers it.
    return a.x + kClearMargin < b.x + b.width - kClearMargin && b.x + kClearMargin < a.x + a.width - kClearMargin &&
           a.y + kClearMargin < b.y + b.height - kClearMargin && b.y + kClearMargin < a.y + a.height - kClearMargin;
}

// Less than about half a point off centre counts as straight above, below or level.
double sign(double v) { return v > 0.5 ? 1 : v < -0.5 ? -1 : 0; }

}  // namespace

// Tries ever greater changes: a longer arrow, an arrow stretched one way or shortened, a bubble
// slid along, and last a bubble beside the control with the arrow removed. Gives true once the
// bubble is clear. When it gives false, the frames are as they were, since they are set only after
// a place has passed the test.
bool HelpTipContainer::keepClearOf(std::span<const ui::Rect> controls,
                                   const std::function<bool(const ui::Rect&)>& alsoClear)
{
    if (!m_helpTipView)
        return false;
    if (controls.empty() && !alsoClear)
        return true;
    const ui::Rect bubble = m_helpTipView->frame();
    const ui::Rect arrow = m_tipArrowView ? m_tipArrowView->frame() : ui::Rect{};
    const ui::Rect area = bounds();
    // The test runs from cheap to costly: inside the container, then off the controls, then the
    // caller's own condition, which therefore sees only places that passed the first two.
    const auto clear = [&](const ui::Rect& b) {
        if (b.x < area.x || b.y < area.y || b.x + b.width > area.width || b.y + b.height > area.height)
            return false;
        return std::none_of(controls.begin(), controls.end(), [&](const ui::Rect& c) { return covers(b, c); }) &&
               (!alsoClear || alsoClear(b));
    };
    if (clear(bubble))
        return true;
    // No arrow, or one whose picture was null and so has no size, ties the bubble to nothing, and
    // it may go to the nearest free place.
    if (arrow.width <= 0 || arrow.height <= 0)
        return moveToNearestClearPlace(controls, clear);
    // The arrow's end at the control stays; its far end and the bubble move
    // the way the bubble lies from the control.
    const ui::Point from{m_sourceObjectRect.x + m_sourceObjectRect.width / 2,
                         m_sourceObjectRect.y + m_sourceObjectRect.height / 2};
    // The direction from the control's middle to the bubble's: 1 is right or down, -1 is left or
    // up, 0 is in line.
    const double sx = sign(bubble.x + bubble.width / 2 - from.x);
    const double sy = sign(bubble.y + bubble.height / 2 - from.y);
    // The moves below rely on the bubble lying above or below its control; one level with it is
    // left alone.
    if (sy == 0)
        return false;
    // The arrow's width and height grow (or shrink) by these shares.
    struct Step {
        double kx, ky;
    };
    // Tries one arrow size and changes the views only if the bubble's new place is clear. For an
    // arrow 40 by 30 with the bubble up and to the right, a step of 0.5 both ways moves the bubble
    // 20 right and 15 up and makes the arrow 60 by 45.
    const auto place = [&](Step step) {
        const double dw = arrow.width * step.kx;
        const double dh = arrow.height * step.ky;
        ui::Rect moved = bubble;
        moved.x += sx * dw;
        moved.y += sy * dh;
        if (!clear(moved))
            return false;
        ui::Rect grown{arrow.x, arrow.y, arrow.width + dw, arrow.height + dh};
        // A frame grows right and down from its origin, so for a bubble to the left or above the
        // origin moves back by the growth. That keeps the end at the control in place; straight
        // above or below, the growth is split between both sides.
        if (sx < 0)
            grown.x -= dw;
        else if (sx == 0)
            grown.x -= dw / 2;
        if (sy < 0)
            grown.y -= dh;
        m_tipArrowView->setFrame(grown);
        m_helpTipView->setFrame(moved);
        return true;
    };
    // First out along the arrow, as far as it takes.
    for (double k = kArrowGrowth; k <= kLongestArrow - 1 + 1e-9; k += kArrowGrowth)
        if (place({k, k}))
            return true;
    // Where that leaves the window or meets another control (near a corner,
    // or a button along the window's edge), the nearest place that is clear
    // with the arrow stretched one way only, or shortened.
    std::vector<Step> steps;
    // The small allowance keeps the last step, which the rounding of repeated additions of 0.1
    // could push just past the limit.
    for (double k = kArrowGrowth; k <= kLongestArrow - 1 + 1e-9; k += kArrowGrowth) {
        steps.push_back({k, 0});
        steps.push_back({0, k});
    }
    // Shares from 0.1 to 0.5, taken off both ways or one way.
    for (double k = kArrowGrowth; k <= kLargestShortening + 1e-9; k += kArrowGrowth) {
        steps.push_back({-k, -k});
        steps.push_back({0, -k});
        steps.push_back({-k, 0});
    }
    const auto distance = [&](const Step& s) { return std::hypot(arrow.width * s.kx, arrow.height * s.ky); };
    // Smallest change first; equal ones keep the order they were added in, so stretching comes
    // before shortening. For an arrow 40 by 30, 0.1 of the height is 3 points, 0.1 of the width 4,
    // and both together 5.
    std::stable_sort(steps.begin(), steps.end(),
                     [&](const Step& a, const Step& b) { return distance(a) < distance(b); });
    for (const Step& step : steps)
        if (place(step))
            return true;
    // The bubble may also slide along the side the arrow meets, the arrow
    // as it is, while the arrow still ends well inside it.
    const double arrowEnd = sx < 0 ? arrow.x : sx > 0 ? arrow.right() : arrow.x + arrow.width / 2;
    // The range of left edges that keep the arrow's end 36 points inside the bubble. With the end
    // at 200 and a bubble 160 wide, it runs from 76 to 164. A bubble narrower than 72 has no such
    // range and does not slide.
    const double leftmost = arrowEnd + kArrowTuck - bubble.width;
    const double rightmost = arrowEnd - kArrowTuck;
    // Goes outwards, left before right at equal distance, so the first clear place is the nearest
    // one on this grid. The loop runs until both directions have left the range.
    for (double d = kSlideStep; bubble.x - d >= leftmost || bubble.x + d <= rightmost; d += kSlideStep)
        for (const double x : {bubble.x - d, bubble.x + d}) {
            const ui::Rect slid{x, bubble.y, bubble.width, bubble.height};
            if (x >= leftmost && x <= rightmost && clear(slid)) {
                m_helpTipView->setFrame(slid);
                return true;
            }
        }
    // A short window can leave the arrow no clear way (a ring beside the
    // control, the history strip above it): the bubble then stands right
    // beside its control, where it needs no arrow, if a place there is clear.
    const ui::Rect& control = m_sourceObjectRect;
    const auto beside = [&](const ui::Rect& b) {
        // The gap between bubble and control on each axis, 0 where their spans overlap; both gaps
        // have to be within reach.
        const double dx = std::max({control.x - (b.x + b.width), b.x - control.right(), 0.0});
        const double dy = std::max({control.y - (b.y + b.height), b.y - control.bottom(), 0.0});
        return dx <= kBesideReach && dy <= kBesideReach && clear(b);
    };
    std::vector<ui::Rect> edges(controls.begin(), controls.end());
    // The control's own edges join the list so that places touching it are among those tried.
    edges.push_back(control);
    if (!moveToNearestClearPlace(edges, beside))
        return false;
    // The arrow goes only once a place has been found, so a failed search leaves the tip whole.
    // Resetting the pointer makes the later fades skip it.
    m_tipArrowView->removeFromSuperview();
    m_tipArrowView.reset();
    return true;
}

// Gives the rectangles of the text and the icon in the container's coordinates, not the whole
// bubble picture. With no bubble the list is empty.
std::vector<ui::Rect> HelpTipContainer::readableParts() const
{
    std::vector<ui::Rect> parts;
    if (!m_helpTipView)
        return parts;
    const ui::Rect bubble = m_helpTipView->frame();
    if (const ui::Label* label = m_helpTipView->textBlockLabel()) {
        // The label centres its lines in its box, which may be the whole bubble.
        const ui::Rect f = label->frame();
        const ui::Size text = label->sizeThatFits({f.width, kTextMeasureHeight});
        const double width = std::min(text.width, f.width);
        const double height = std::min(text.height, f.height);
        // The label's frame is relative to the bubble, so the bubble's origin is added. For a
        // bubble at (100, 50), a label at (4, 0) of 152 by 100 and text of 120 by 40, the part is
        // at (120, 80).
        parts.push_back({bubble.x + f.x + (f.width - width) / 2, bubble.y + f.y + (f.height - height) / 2, width,
                         height});
    }
    if (m_helpTipIconView)
        parts.push_back(m_helpTipIconView->frame());
    return parts;
}

bool HelpTipContainer::moveToNearestClearPlace(std::span<const ui::Rect> controls,
                                               const std::function<bool(const ui::Rect&)>& clear)
{
    // A bubble without an arrow (one with its gesture's icon) points at no
    // control: it may go anywhere near. The places tried are those that
    // bring one of its sides just clear of a control or against the
    // window's edge, on each axis; the nearest clear one is taken.
    const ui::Rect bubble = m_helpTipView->frame();
    const ui::Rect area = bounds();
    // The present coordinate comes first, so the bubble may move along one axis and stay on the
    // other.
    std::vector<double> xs{bubble.x, area.x, area.width - bubble.width};
    std::vector<double> ys{bubble.y, area.y, area.height - bubble.height};
    for (const ui::Rect& c : controls) {
        // Twice the margin is the largest overlap that covers still lets pass: for a control
        // ending at 100 the bubble may start at 92.
        xs.push_back(c.right() - 2 * kClearMargin);
        xs.push_back(c.x + 2 * kClearMargin - bubble.width);
        ys.push_back(c.bottom() - 2 * kClearMargin);
        ys.push_back(c.y + 2 * kClearMargin - bubble.height);
    }
    // A small window crowded with controls and other bubbles may have room
    // only where no edge of them leads: a grid over the window finds it.
    for (double x = area.x; x + bubble.width <= area.width; x += kPlaceGrid)
        xs.push_back(x);
    // A bubble larger than the window on an axis adds no grid places there.
    for (double y = area.y; y + bubble.height <= area.height; y += kPlaceGrid)
        ys.push_back(y);
    std::optional<ui::Point> best;
    double bestDistance = 0;
    for (const double x : xs)
        for (const double y : ys) {
            const double d = std::hypot(x - bubble.x, y - bubble.y);
            // The distance is compared first, which spares the costlier test for places that could
            // not win. Among equally near places the first one found stays.
            if ((!best || d < bestDistance) && clear({x, y, bubble.width, bubble.height})) {
                best = ui::Point{x, y};
                bestDistance = d;
            }
        }
    if (best)
        moveBubbleBy(best->x - bubble.x, best->y - bubble.y);
    return best.has_value();
}

// Places the arrow from the control and then the bubble from the arrow, so a change to an arrow's
// place carries its bubble with it.
void HelpTipContainer::buildWithArrow(HelpTipPlacement placement, const ui::Image& bubble, const std::string& text)
{
    const int p = static_cast<int>(placement);
    const ArrowRule& rule = kArrows[p];
    const ui::Image arrowImg = settings::imageNamed(rule.image);
    // A missing picture counts as size 0; keepClearOf then treats the tip as one without an arrow.
    const ui::Size a = arrowImg.isNull() ? ui::Size{} : arrowImg.size();
    const double X = trunc(m_sourceObjectRect.x);
    const double Y = trunc(m_sourceObjectRect.y);
    const double w = m_sourceObjectRect.width;
    const double h = m_sourceObjectRect.height;
    double ax = 0;
    double ay = 0;
    switch (placement) {
    // The arrow starts at the control's side, at half its height, and runs down. For a control at
    // (100, 40), 44 square, that is (144, 62).
    case HelpTipPlacement::KArrowRightBelow: ax = trunc(X + w); ay = trunc(Y + h / 2); break;
    case HelpTipPlacement::KArrowLeftBelow: ax = X - a.width; ay = trunc(Y + h / 2); break;
    case HelpTipPlacement::KArrowLeftBelowSteep: ax = X - a.width + w / 2; ay = trunc(Y + h / 2); break;
    case HelpTipPlacement::KArrowUnder: ax = trunc(X + w / 2); ay = trunc(Y + h); break;
    case HelpTipPlacement::KArrowRightAbove:
    // Taking off the arrow's height makes it end, rather than start, at the control's middle: with
    // the middle at 62 and an arrow 50 high, its top is at 12.
    case HelpTipPlacement::KArrowRightAboveLow: ax = trunc(X + w); ay = trunc(Y + h / 2 - a.height); break;
    case HelpTipPlacement::KDoubleArrowRightAbove: ax = trunc(X + w / 2); ay = trunc(Y + h / 2 - a.height); break;
    case HelpTipPlacement::KArrowLeftAbove: ax = trunc(X - a.width); ay = trunc(Y + h / 2 - a.height); break;
    case HelpTipPlacement::KArrowOver: ax = trunc(X + w / 2 - a.width / 2); ay = trunc(Y - a.height); break;
    default: break;
    }
    m_tipArrowView = ui::make<ui::ImageView>(arrowImg);
    m_tipArrowView->setFrame({ax, ay, a.width, a.height});
    m_tipArrowView->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin);
    m_tipArrowView->setBackgroundColor(ui::Color::clear());
    // The flag holds from building until the show starts: showArrowAndBubble sets the arrow back
    // to transparent before fading it in.
    m_tipArrowView->setAlpha(rule.opaqueAtOnce ? 1 : 0);

    m_helpTipView = ui::make<HelpTip>();
    // Placed at the origin for now; this call is what gives the bubble its size, which the places
    // below need.
    m_helpTipView->initWithImage(bubble, 0, 0);
    const ui::Size b = m_helpTipView->bounds().size();
    double bx = 0;
    double by = 0;
    HelpTipTextLayout layout = HelpTipTextLayout::KAboveArrow;
    switch (placement) {
    case HelpTipPlacement::KArrowRightBelow:
    case HelpTipPlacement::KArrowUnder:
        // Centres the bubble on the arrow's far end and lets it overlap the arrow by a fifth of
        // its height. For an arrow at (144, 62) of 60 by 50 and a bubble of 160 by 100, the bubble
        // goes to (124, 92).
        bx = trunc(ax + a.width - b.width / 2);
        by = trunc(ay + a.height - b.height / 5);
        layout = HelpTipTextLayout::KBelowArrow;
        break;
    case HelpTipPlacement::KArrowLeftBelow:
        // The arrow runs left here, so its far end is its left edge; the bubble is centred 5
        // points to the right of that.
        bx = trunc(ax - b.width / 2 + 5);
        by = isTablet() ? trunc(ay + a.height / 2) : trunc(ay + a.height / 1.5);
        layout = HelpTipTextLayout::KBelowArrow;
        break;
    case HelpTipPlacement::KArrowLeftBelowSteep:
        bx = trunc(ax - b.width / 2 + 5);
        by = trunc(ay + a.height / 1.7);
        layout = HelpTipTextLayout::KBelowArrow;
        break;
    case HelpTipPlacement::KArrowRightAbove:
        bx = trunc(ax + a.width - b.width / 2 - 5);
        by = trunc(ay - (b.height - b.height / 5));
        break;
    case HelpTipPlacement::KArrowRightAboveLow:
        // Differs from the case above in the overlap, a tenth of the bubble's height instead of a
        // fifth: a bubble 100 high sits 10 points higher.
        bx = trunc(ax + a.width - b.width / 2 - 5);
        by = trunc(ay - (b.height - b.height / 10));
        break;
    case HelpTipPlacement::KDoubleArrowRightAbove:
        bx = trunc(ax + a.width - b.width / 2);
        by = trunc(ay - (b.height - b.height / 5));
        break;
    case HelpTipPlacement::KArrowLeftAbove:
        bx = trunc(ax - b.width / 2 + 5);
        by = trunc(ay - (b.height - b.height / 5));
        break;
    case HelpTipPlacement::KArrowOver:
        bx = trunc(ax + a.width / 2 - b.width / 2);
        by = trunc(ay - (b.height - b.height / 5));
        break;
    default: break;
    }
    m_helpTipView->setFrame({bx, by, b.width, b.height});
    m_helpTipView->setText(text, layout);
    m_helpTipView->setAlpha(0);
    addSubview(m_helpTipView);
    // Added after the bubble so that the arrow is drawn over it where the two overlap.
    addSubview(m_tipArrowView);
}

void HelpTipContainer::buildWithIcon(const ui::Image& icon, const ui::Image& bubble, const std::string& text)
{
    const ui::Size b = bubble.isNull() ? ui::Size{} : bubble.size();
    const ui::Point o = m_sourceObjectRect.origin();
    m_helpTipView = ui::make<HelpTip>();
    // The origin of the source rectangle, not its middle, is where the bubble is centred: with the
    // origin at (160, 200), a bubble of 120 by 100 goes to (100, 150).
    m_helpTipView->initWithImage(bubble, trunc(o.x - b.width / 2), trunc(o.y - b.height / 2));
    m_helpTipView->setText(text, HelpTipTextLayout::KBelowIcon);
    m_helpTipView->setAlpha(0);

    const ui::Size i = icon.isNull() ? ui::Size{} : icon.size();
    const ui::Rect bf = m_helpTipView->frame();
    // Sets the icon about a quarter of the way down the bubble, clear of the text that starts near
    // half height. For a bubble at 150, 100 high, and an icon 40 high, the top is 161 on a tablet
    // and 162 on a phone.
    const double top = isTablet() ? trunc(bf.y + bf.height / 4 - i.height / 3)
                                  : trunc(bf.y + bf.height / 4 - i.height / 3.3);
    m_helpTipIconView = ui::make<ui::ImageView>(icon);
    m_helpTipIconView->setFrame(
        {static_cast<double>(trunc(bf.x + (bf.width - i.width) / 2)), top, i.width, i.height});
    m_helpTipIconView->setAlpha(0);
    addSubview(m_helpTipView);
    addSubview(m_helpTipIconView);
}

// Uses the source's origin as the bubble's centre, as the icon tip does; the layout decides how
// much side margin the text keeps.
void HelpTipContainer::buildPlain(const ui::Image& bubble, const std::string& text, HelpTipTextLayout layout)
{
    const ui::Size b = bubble.isNull() ? ui::Size{} : bubble.size();
    const ui::Point o = m_sourceObjectRect.origin();
    m_helpTipView = ui::make<HelpTip>();
    m_helpTipView->initWithImage(bubble, trunc(o.x - b.width / 2), trunc(o.y - b.height / 2));
    m_helpTipView->setText(text, layout);
    m_helpTipView->setAlpha(0);
    addSubview(m_helpTipView);
}

void HelpTipContainer::setQuadrantMasks(ui::Point origin)
{
    const double W = bounds().width;
    const double H = bounds().height;
    // A source exactly on a centre line belongs to no quadrant, and the parts keep the masks they
    // have.
    if (origin.x == W / 2 || origin.y == H / 2)
        return;
    // Frees the margins facing away from the nearest corner, so the tip keeps its distance to that
    // corner when the container is resized. In 320 by 480, a source at (40, 60) stays with the top
    // left.
    unsigned mask = 0;
    if (origin.x < W / 2 && origin.y < H / 2)
        mask = ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin;
    else if (origin.x > W / 2 && origin.y < H / 2)
        mask = ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin;
    else if (origin.x < W / 2)
        mask = ui::KFlexibleRightMargin | ui::KFlexibleTopMargin;
    else
        mask = ui::KFlexibleLeftMargin | ui::KFlexibleTopMargin;
    for (ui::View* part : {static_cast<ui::View*>(m_helpTipIconView.get()), static_cast<ui::View*>(m_helpTipView.get()),
                           static_cast<ui::View*>(m_tipArrowView.get())})
        if (part)
            part->setAutoresizingMask(mask);
}

// The mode should match the way the tip was built: the icon mode does not fade an arrow in, nor
// the other mode an icon. The second argument is not used.
void HelpTipContainer::showHelpTip(int mode, int)
{
    if (mode == kTipModeIcon)
        showIconAndBubble();
    else
        showArrowAndBubble();
}

void HelpTipContainer::hideHelpTip(int mode)
{
    if (mode == kTipModeIcon)
        hideIconAndBubble();
    else
        hideArrowAndBubble();
}

void HelpTipContainer::showArrowAndBubble()
{
    // Starts from transparent, also for an arrow built opaque or a tip that is shown again.
    fadeTo(m_tipArrowView.get(), 0);
    fadeTo(m_helpTipView.get(), 0);
    m_animationInProgress = true;
    // The callbacks hold a plain this, which may be gone when they run, so they check the weak
    // pointer before touching a member.
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::animate(
        kFadeIn,
        [this] {
            fadeTo(m_tipArrowView.get(), 1);
            fadeTo(m_helpTipView.get(), 1);
            m_animationInProgress = true;
        },
        [this, weak](bool) {
            if (weak.expired())
                return;
            // Changes nothing on screen; the progress flag falls when this second animation
            // completes, not when the fade does.
            ui::animate(kArrowShowTail, [] {}, [this, weak](bool) {
                if (!weak.expired())
                    m_animationInProgress = false;
            });
        },
        {.delay = kShowDelay, .curve = ui::AnimationCurve::KEaseOut});
}

// Unlike the arrow version, it does not reset the parts first, and fades from the opacity they
// have: 0 after building or hiding.
void HelpTipContainer::showIconAndBubble()
{
    m_animationInProgress = true;
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::animate(
        kFadeIn,
        [this] {
            fadeTo(m_helpTipView.get(), 1);
            fadeTo(m_helpTipIconView.get(), 1);
        },
        [this, weak](bool) {
            if (weak.expired())
                return;
            ui::animate(
                kIconShowTail, [this] { m_animationInProgress = true; },
                [this, weak](bool) {
                    if (!weak.expired())
                        m_animationInProgress = false;
                },
                {.delay = kShowDelay, .curve = ui::AnimationCurve::KEaseOut});
        },
        {.delay = kShowDelay, .curve = ui::AnimationCurve::KEaseOut});
}

// Works in two stages: the arrow fades, and its completion starts the bubble's fade. The views
// stay in the container, transparent, and can be shown again.
void HelpTipContainer::hideArrowAndBubble()
{
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::animate(
        kFadeOut, [this] { fadeTo(m_tipArrowView.get(), 0); },
        [this, weak](bool) {
            if (weak.expired())
                return;
            ui::animate(kFadeOut, [this] { fadeTo(m_helpTipView.get(), 0); },
                        [this, weak](bool) {
                            if (!weak.expired())
                                fadeTo(m_helpTipView.get(), 0);
                        },
                        {.curve = ui::AnimationCurve::KEaseOut});
        },
        {.curve = ui::AnimationCurve::KEaseOut});
}

// Bubble and icon fade together here, after a short delay.
void HelpTipContainer::hideIconAndBubble()
{
    std::weak_ptr<ui::View> weak = weak_from_this();
    ui::animate(
        kFadeOut,
        [this] {
            fadeTo(m_helpTipView.get(), 0);
            fadeTo(m_helpTipIconView.get(), 0);
        },
        [this, weak](bool) {
            if (weak.expired())
                return;
            ui::animate(kFadeOut, [] {}, [this, weak](bool) {
                // Ends a gesture animation that may still be running, but only after the icon has
                // faded, so that no jump is seen.
                if (!weak.expired() && m_helpTipIconView)
                    m_helpTipIconView->removeAllAnimations();
            }, {.delay = kIconHideDelay, .curve = ui::AnimationCurve::KEaseOut});
        },
        {.delay = kIconHideDelay, .curve = ui::AnimationCurve::KEaseOut});
}

namespace {

// The scales and times pair up by position, so both lists need the same length. Times are shares
// of the duration, from 0 to 1.
ui::KeyframeAnimation scaleKeyframes(const std::vector<double>& scales, std::vector<double> times, double duration)
{
    ui::KeyframeAnimation animation;
    animation.property = ui::AnimatedProperty::KTransform;
    for (double s : scales)
        animation.values.emplace_back(ui::Transform::scale(s, s));
    animation.keyTimes = std::move(times);
    animation.duration = duration;
    return animation;
}

}  // namespace

// A pop over 0.6 seconds: from 0.8 up to 1.1 at 0.18 s, back to 0.9 at 0.42 s, and to full size at
// the end.
void HelpTipContainer::animateShow()
{
    if (m_helpTipView)
        m_helpTipView->addAnimation(scaleKeyframes({0.8, 1.1, 0.9, 1.0}, {0, 0.3, 0.7, 1.0}, 0.6), "show");
}

// Shrinks the bubble to half by 0.14 s and to nothing at 0.2 s. It neither changes the opacity nor
// removes the view.
void HelpTipContainer::animateHide()
{
    if (m_helpTipView)
        m_helpTipView->addAnimation(scaleKeyframes({1.0, 0.5, 0.0}, {0, 0.7, 1.0}, 0.2), "hide");
}

void HelpTipContainer::animateIconSingleTap()
{
    // Set even when there is no icon, and not cleared in this method.
    m_animationInProgress = true;
    if (m_helpTipIconView)
        m_helpTipIconView->addAnimation(scaleKeyframes({1, 1.2, 0.8, 1}, {0, 0.3, 0.7, 1.0}, 1), "single_tap");
}

void HelpTipContainer::animateIconDoubleTap()
{
    m_animationInProgress = true;
    if (m_helpTipIconView)
        m_helpTipIconView->addAnimation(
            scaleKeyframes({1, 1.2, 0.8, 1.1, 0.8, 1}, {0, 0.3, 0.5, 0.7, 0.8, 1.0}, 1), "double_tap");
}

void HelpTipContainer::animateIconLeftAndRight()
{
    m_animationInProgress = true;
    if (!m_helpTipIconView || !m_helpTipView)
        return;
    const ui::Rect bf = m_helpTipView->frame();
    // The positions are absolute and taken from the bubble's frame now, so the bubble should have
    // its final place before this is called; a later move would not shift the swing.
    const double c = bf.x + bf.width / 2;
    ui::KeyframeAnimation animation;
    animation.property = ui::AnimatedProperty::KPositionX;
    // With the middle at 160, the icon goes to 110 at 0.9 s, back at 1.8 s, to 210 at 2.4 s and
    // back at 3 s, so the right half is the quicker one.
    animation.values = {c, c - 50, c, c + 50, c};
    animation.keyTimes = {0, 0.3, 0.6, 0.8, 1.0};
    animation.duration = 3;
    m_helpTipIconView->addAnimation(animation, "left_and_right");
}

void HelpTipContainer::removeAnimationIconLeftAndRight()
{
    // The swing is stored under its own key, so this is what stops it.
    if (m_helpTipIconView)
        m_helpTipIconView->removeAnimation("left_and_right");
}

// Puts an empty, transparent tip of no size at the container's middle in place of the present
// bubble. An arrow or icon built earlier is left as it is.
void HelpTipContainer::initMainMenuTip()
{
    if (m_helpTipView)
        m_helpTipView->removeFromSuperview();
    m_helpTipView = ui::make<HelpTip>(ui::Rect{static_cast<double>(trunc(bounds().width / 2)),
                                               static_cast<double>(trunc(bounds().height / 2)), 0, 0});
    m_helpTipView->setAlpha(0);
    addSubview(m_helpTipView);
}

void HelpTipContainer::touchesBegan(const std::vector<ui::Touch>&)
{
    // Takes the whole container with its parts out of its parent at once, with no fade.
    removeFromSuperview();
}

}  // namespace help
