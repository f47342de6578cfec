// The main screen's page and the Tone & Color page.

#include "help/help_page_id.h"
#include "help/help_page_rows.h"

#include <algorithm>
#include <cmath>

namespace help {

namespace {

using namespace rows;
using K = HelpElementKind;
using D = HelpDevice;

/// The five buttons at the right end of the menu panel, counted from the
/// right: a caption is centred under its slot, or starts at the slot's left
/// edge when it is wider; slot s hangs (5 - s) eighths of the panel higher.
template <int Slot>
Point slotCaption(const L& l, Size e)
{
    const Rect p = l.r("panel");
    const double left = p.width - Slot * l.I.width;
    return {std::max(left, left + l.I.width / 2 - e.width / 2), p.height - (5 - Slot) * p.height / 8 + 5};
}

/// The five menu captions, as placed.
constexpr const char* kMenuCaptions[] = {"history", "original", "undo", "redo", "help"};

bool overlaps(const Rect& a, const Rect& b)
{
    return a.x < right(b) && b.x < right(a) && a.y < bottom(b) && b.y < bottom(a);
}

/// The photo, centred; on a page too short for the menu panel's hanging
/// captions to end above it, moved down clear of them, or else beside them
/// where the page is wide enough, or as low as the page lets it.
Point clearOfMenuCaptions(const L& l, Size e)
{
    constexpr double kGap = 5;
    Point p = centred(l, e);
    Rect captions = l.r(kMenuCaptions[0]);
    for (const char* id : kMenuCaptions) {
        const Rect c = l.r(id);
        const double x = std::min(captions.x, c.x);
        const double y = std::min(captions.y, c.y);
        captions = {x, y, std::max(right(captions), right(c)) - x, std::max(bottom(captions), bottom(c)) - y};
    }
    // The wrapped box stands in for a history caption that would end past the page.
    if (const Rect history = l.r("history"); right(history) > l.W - 5) {
        const Rect box = l.r("history_box");
        captions.height = std::max(bottom(captions), bottom(box)) - captions.y;
    }
    if (!overlaps(captions, {p, e}))
        return p;
    const double below = bottom(captions) + kGap;
    if (below + e.height <= l.H)
        return {p.x, below};
    const double beside = right(captions) + kGap;
    if (beside + e.width <= l.W)
        return {beside, p.y};
    return {p.x, std::max(p.y, l.H - e.height)};
}

/// The pinch balloon starts at the photo's middle: at its width it would
/// reach past the page's right edge, so it wraps to stay 5 points inside.
Size pinchBalloonSize(const L& l)
{
    const Rect m = l.M();
    const double left = m.x + 0.5 * m.width - 0.5 * l.I.width;
    // The maker rounds the fitted text box up to whole points: one point less.
    return {std::min(0.75 * m.width / l.pick(2, 1), std::floor(l.W - 5 - left) - 1), 0.25 * m.height};
}

const HelpRow kMainHelpPage1[] = {
    {HelpElementKind::KImage, "photo", "main_image.jpg", nullptr, HelpDevice::KAll, clearOfMenuCaptions},
    hand("main_hand_simple_help.png"),
    menuPanel("main_left_menu_with_line.png"),
    handLabel(),
    {K::KCaption, "history", nullptr, "Tap or drag down to view the history of changes", D::KAll, slotCaption<5>},
    {K::KSmallTextBox, "history_box", nullptr, "Tap or drag down to view the history of changes", D::KAll,
     [](const L& l, Size) { return Point{l.r("history").x, l.r("panel").height + 5}; },
     [](const L& l) { return Size{l.W - 2 * l.I.width, 2.5 * l.F}; }, "history", 5},
    {K::KCaption, "original", nullptr, "Press and hold to view the original", D::KAll, slotCaption<4>},
    {K::KCaption, "undo", nullptr, "Undo", D::KAll, slotCaption<3>},
    {K::KCaption, "redo", nullptr, "Redo", D::KAll, slotCaption<2>},
    {K::KCaption, "help", nullptr, "Help", D::KAll, slotCaption<1>},
    {K::KBalloon, "double_tap", "double_tap.png", "Double tap to fit screen/zoom to 1:1", D::KAll,
     [](const L& l, Size) {
         const Rect m = l.M();
         return Point{m.x + 0.15 * m.width - 0.5 * l.I.width, std::max(bottom(l.r("history")) + 5, m.y + 0.3 * m.height)};
     },
     [](const L& l) { return Size{l.M().width / l.pick(2, 1), 0.25 * l.M().height}; }},
    {K::KBalloon, "pinch", "pinch.png", "Pinch in/out to scale", D::KAll,
     [](const L& l, Size) {
         const Rect m = l.M();
         return Point{m.x + 0.5 * m.width - 0.5 * l.I.width, std::max(bottom(l.r("double_tap")) + 5, m.y + 0.5 * m.height)};
     },
     pinchBalloonSize},
    {K::KBalloon, "drag", "drag.png", "Press and drag the photo with one finger", D::KAll,
     [](const L& l, Size) {
         const Rect m = l.M();
         return Point{m.x + 0.15 * m.width - 0.5 * l.I.width, std::max(bottom(l.r("pinch")) + 5, m.y + 0.67 * m.height)};
     },
     [](const L& l) { return Size{l.M().width / l.pick(2, 1), 0.25 * l.M().height}; }},
};

Point adjustBalloon(const L& l, Size)
{
    const Rect a = l.r("menu");
    if (!l.tablet && l.portrait())
        return {kSin22 * a.width, a.y + a.height - kCos22 * a.height - 0.5 * l.I.height};
    return {a.width + 5, a.y + 0.5 * a.height};
}

Size adjustBalloonSize(const L& l)
{
    const Rect a = l.r("menu");
    return {l.pick(0.6, 1.0) * l.M().width, l.H - a.y + a.height / 3};
}

const HelpRow kAdjustHelpPage1[] = {
    photo("main_image.jpg"),
    menu("adjust_menu.png"),
    apply("apply_help.png"),
    hand("main_hand_help.png"),
    menuPanel(),
    applyLabel("Apply the changes"),
    handLabel(),
    {K::KBalloon, "adjust", "swipe_arc.png",
     "Rotate the menu to navigate between such adjustments as Auto Levels, Brightness, Contrast, Warmth, Saturation, "
     "Shadows, Highlights, and Sharpness",
     D::KTablet, adjustBalloon, adjustBalloonSize},
    {K::KBalloon, "adjust", "swipe_arc.png", "Rotate the menu to navigate between the adjustments", D::KPhone,
     adjustBalloon, adjustBalloonSize},
    {K::KBalloon, "slider", "swipe.png",
     "Swipe right or left anywhere on the screen to increase or reduce the effect of the adjustment", D::KAll,
     [](const L& l, Size e) {
         const Rect m = l.M();
         return Point{m.x + 0.5 * m.width - 0.5 * e.width, m.y + 0.5 * m.height - l.I.height};
     },
     [](const L& l) { return Size{l.pick(0.5, 1.0) * l.M().width, l.M().height / 3}; }},
};

}  // namespace

std::span<const HelpRow> mainAndToneHelpRows(HelpPageId page)
{
    switch (page) {
    case HelpPageId::KMainHelpPage1:
        return kMainHelpPage1;
    case HelpPageId::KAdjustHelpPage1:
        return kAdjustHelpPage1;
    default:
        return {};
    }
}

}  // namespace help
