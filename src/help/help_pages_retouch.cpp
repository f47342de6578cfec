// The Retouch and Clone Stamp pages.

#include "help/help_page_id.h"
#include "help/help_page_rows.h"

#include <algorithm>

namespace help {

namespace {

using namespace rows;
using K = HelpElementKind;
using D = HelpDevice;

/// How far right of their points on the menu's arc the captions stand, in
/// icon widths.
double arcShift(const L& l) { return l.pick(0.5, 0.3); }

/// The top caption by the corner menu: near the top of its arc, at the
/// left edge.
Point arcTop(const L& l, Size) { return {5, l.H - kCos11 * l.r("menu").height - 0.25 * l.I.height - 0.5 * l.F}; }

// The result is the caption's top left corner: its right edge ends `gap` short of the picture's
// left edge, and its top is level with the picture's middle. With W 320, C 30, a picture 40 wide,
// a caption 100 wide and a gap of 5, x is 320 - 30 - 20 - 100 - 5 = 165, so the caption ends at
// 265 and the picture starts at 270.
Point sideCaption(const L& l, Size e, const char* picture, double gap)
{
    const Rect p = l.r(picture);
    return {l.W - l.C() - 0.5 * p.width - e.width - gap, p.y + 0.5 * p.height};
}

// The brush panel of two pictures centred on the side axis.
const HelpRow kBrushTop = {K::KImage, "top", "top_brush.png", nullptr, D::KAll, [](const L& l, Size e) {
                               // The height of both pictures together decides where the upper one
                               // starts, so this row needs the size of "radius" before that
                               // picture has a place. With heights 60 and 80 on a page 480 high,
                               // the stack is 140 high and starts at 240 - 70 = 170.
                               const double h = trunc(e.height + l.size("radius").height);
                               return Point{onAxis(l, e), trunc(trunc(l.H / 2) - h / 2)};
                           }};
// Hangs from the picture called "top", so a table that takes this row needs a row with that id
// too.
const HelpRow kBrushRadius = {K::KImage, "radius", "bott_radius.png", nullptr, D::KAll,
                              [](const L& l, Size e) { return below(l, e, "top"); }};

// The Clone Stamp brush panel of three pictures.
const HelpRow kCloneTop = {K::KImage, "top", "top_brush.png", nullptr, D::KAll, [](const L& l, Size e) {
                               // As for the two-picture panel, but with three heights: 60, 70 and
                               // 70 make 200, and on a page 481 high the stack starts at 240 - 100
                               // = 140. The sizes are looked up by id, so the "radius" and
                               // "smoothness" rows must stay in a table that uses this one.
                               const double h = trunc(e.height + l.size("radius").height + l.size("smoothness").height);
                               return Point{trunc(onAxis(l, e)), trunc(trunc(0.5 * l.H) - 0.5 * h)};
                           }};
const HelpRow kCloneRadius = {K::KImage, "radius", "center_radius.png", nullptr, D::KAll, [](const L& l, Size e) {
                                  // The panel is a chain: this picture starts at the bottom of
                                  // "top", and "smoothness" at the bottom of this one. Cutting to
                                  // whole points keeps the joins on whole coordinates.
                                  return Point{trunc(onAxis(l, e)), trunc(bottom(l.r("top")))};
                              }};
const HelpRow kCloneSmoothness = {K::KImage, "smoothness", "bott_smoothness.png", nullptr, D::KAll,
                                  [](const L& l, Size e) {
                                      return Point{trunc(onAxis(l, e)), trunc(bottom(l.r("radius")))};
                                  }};
// Looks up whichever picture is called "top", which is why the Retouch page can use it beside its
// two-picture panel as well.
const HelpRow kCloneTopCaption = {K::KCaption, "top_caption", nullptr, "Tap to hide the panel", D::KAll,
                                  [](const L& l, Size e) { return sideCaption(l, e, "top", 5); }};

// The eraser text stands here twice, as a caption and as a box half the page wide that starts at
// the caption's origin and names "eraser" as its partner, the way "history_box" does on the main
// page. The box asks for a row further down the table, so table order is not the order of placing.
const HelpRow kRetouchHelpPage0[] = {
    photo("main_image_area.jpg"),
    menu("retouch_menu.png"),
    hand("main_hand_help.png"),
    menuPanel(),
    handLabel(),
    {K::KBalloon, "single_tap", "single_tap.png", "Tap anywhere on the screen to start retouching", D::KAll,
     [](const L& l, Size) {
         // For a photo at (10, 50) of 300 by 400 and an icon 40 square, the balloon starts at x 10
         // + 75 - 20 = 65 and y 50 + 200 - 40 = 210.
         const Rect m = l.M();
         return Point{m.x + 0.25 * m.width - 0.5 * l.I.width, m.y + 0.5 * m.height - l.I.height};
     },
     [](const L& l) { return Size{l.pick(0.5, 0.9) * l.M().width, l.M().height}; }},
    {K::KCaption, "lasso", nullptr, "Mark an area with Lasso", D::KAll, arcTop},
    {K::KSmallTextBox, "eraser_box", nullptr, "Unmark an area with Eraser", D::KAll,
     [](const L& l, Size) { return l.r("eraser").origin(); }, [](const L& l) { return Size{0.5 * l.W, 2.5 * l.F}; },
     "eraser", 0},
    {K::KCaption, "brush", nullptr, "Mark an area with Brush", D::KAll,
     [](const L& l, Size) {
         // The menu fills the page's bottom left corner, so a point on its arc is cosine times
         // width from the left and sine times height up from the bottom. For a menu 200 square on
         // a page 480 high, the 45 degree point is about (141, 339); arcShift then moves the
         // caption right, off the arc.
         const Rect r = l.r("menu");
         return Point{kCos45 * r.width + arcShift(l) * l.I.width, l.H - kSin45 * r.height};
     }},
    {K::KCaption, "eraser", nullptr, "Unmark an area with Eraser", D::KAll,
     [](const L& l, Size) {
         // The same reckoning at the lower point of the arc: for a menu 200 square, about 185
         // across and 75 up, so this caption stands lower and further right than the brush one.
         const Rect r = l.r("menu");
         return Point{kCos22 * r.width + arcShift(l) * l.I.width, l.H - kSin22 * r.height};
     }},
};

// The shared panel rows are copied into the table, and their ids "top" and "radius" are what the
// caption and the text box below look up.
const HelpRow kRetouchHelpPage1[] = {
    photo("main_image_area.jpg"),
    menu("retouch_menu.png"),
    apply("apply_simple_help.png"),
    hand("main_hand_help.png"),
    menuPanel(),
    handLabel(),
    kBrushTop,
    kBrushRadius,
    kCloneTopCaption,
    {K::KTextBox, "radius_help", nullptr,
     "Tap the button and swipe right or left to determine the Brush or Eraser radius", D::KAll,
     [](const L& l, Size e) {
         // Ends 5 points left of the panel, like sideCaption, but starts level with the top of the
         // radius picture instead of its middle.
         return Point{l.W - l.C() - 0.5 * l.r("top").width - e.width - 5, l.r("radius").y};
     },
     [](const L& l) { return Size{l.pick(0.7, 0.9) * l.M().width, l.H}; }},
};

// Used for both the note's place and its width limit, so that the two agree. With W 320, a menu
// 150 wide, a shift of 12 and the 5 point gap, the left edge is about 123; the width is then held
// to 192, and the note ends at 315, 5 points inside the page.
double patternNoteLeft(const L& l) { return kCos45 * l.r("menu").width + arcShift(l) * l.I.width + 5; }

// The two hand rows share the work by device: a tablet takes the one picture and a phone the
// other, and the hand's label goes with the tablet picture.
const HelpRow kCloneStampHelpPage0[] = {
    photo("main_image.jpg"),
    menu("clone_stamp_menu.png"),
    hand("main_hand_help.png", D::KTablet),
    hand("main_hand_simple_help.png", D::KPhone),
    menuPanel(),
    handLabel(D::KTablet),
    {K::KBalloon, "pinch", "pinch.png", "Pinch in/out to scale", D::KAll,
     [](const L& l, Size) {
         const Rect m = l.M();
         return Point{m.x + l.I.width, m.y + 0.6 * m.height - 0.5 * l.I.height};
     },
     [](const L& l) { return Size{l.pick(0.75, 0.9) * l.M().width, 0.25 * l.M().height}; }},
    {K::KBalloon, "double_tap", "double_tap.png", "Double tap to fit screen/zoom to 1:1", D::KAll,
     [](const L& l, Size) {
         const Rect m = l.M();
         return Point{m.x + l.I.width, m.y + 0.3 * m.height - 0.5 * l.I.height};
     },
     [](const L& l) { return Size{l.pick(0.5, 0.9) * l.M().width, 0.25 * l.M().height}; }},
    {K::KCaption, "classic", nullptr, "Classic Clone Stamp", D::KAll, arcTop},
    {K::KTextBox, "pattern", nullptr,
     "Pattern Clone Stamp\n Note: Draw an area similar in color and texture to the source area", D::KAll,
     // Clear of the ring's items: on a tablet level with the ring's 45
     // degree point and right of its 22 degree point, which the ring does
     // not pass above; on a phone with its bottom-left corner off the 45
     // degree point and no wider than the page leaves it there. On a phone
     // on its side that point is level with the photo's balloons: the note
     // stands beside the menu's foot.
     [](const L& l, Size e) {
         const Rect r = l.r("menu");
         // The tablet is tested first, so a tablet on its side still gets the place by the ring;
         // the portrait test below concerns phones.
         if (l.tablet)
             return Point{kCos22 * r.width + 5, l.H - kSin45 * r.height - 0.5 * l.I.height};
         if (!l.portrait())
             return Point{r.width + 5, l.H - e.height - 5};
         // Taking off the box's own height puts its bottom edge, not its top, at the 45 degree
         // point, so longer text grows upwards.
         return Point{patternNoteLeft(l), l.H - kSin45 * r.height - e.height};
     },
     [](const L& l) { return Size{std::min(l.pick(0.4, 0.9) * l.M().width, l.W - patternNoteLeft(l) - 5), l.H}; }},
    {K::KCaption, "eraser", nullptr, "Eraser", D::KAll,
     [](const L& l, Size) {
         const Rect r = l.r("menu");
         // Stands 0.3 of an icon lower than the eraser caption on the Retouch page.
         return Point{kCos22 * r.width + arcShift(l) * l.I.width, l.H - kSin22 * r.height + 0.3 * l.I.height};
     }},
};

Size sourceBalloonSize(const L& l) { return {0.5 * l.M().width, l.M().height}; }
// Despite the name, its rows show on tablets as well as phones; pick chooses the share of the
// photo's width.
Size phoneSourceBalloonSize(const L& l) { return {l.pick(0.5, 0.8) * l.M().width, l.M().height}; }

// The two balloons about the Source pointer are for tablets here; a phone gets the same texts on
// the next page, whose rows are for both devices.
const HelpRow kCloneStampHelpPage1[] = {
    photo("main_image.jpg"),
    menu("clone_stamp_menu.png"),
    apply("apply_simple_help.png"),
    hand("main_hand_help.png", D::KTablet),
    hand("main_hand_simple_help.png", D::KPhone),
    menuPanel(),
    kCloneTop,
    kCloneRadius,
    kCloneSmoothness,
    kCloneTopCaption,
    {K::KTextBox, "panel_help", nullptr,
     "Swipe right or left to determine the Clone Stamp or Eraser radius and smoothness", D::KAll,
     [](const L& l, Size e) {
         const Rect s = l.r("smoothness");
         // Starts half a picture above the smoothness picture, so the text reaches up beside the
         // radius picture it also speaks of: with smoothness at 300 and 80 high, the box starts at
         // 260.
         return Point{l.W - l.C() - 0.5 * l.r("top").width - e.width - 5, s.y - 0.5 * s.height};
     },
     [](const L& l) { return Size{l.pick(0.5, 0.8) * l.M().width, l.H}; }},
    {K::KBalloon, "source", "clone_cursor_help.png",
     "Press and drag the Source pointer to an area to take pattern from", D::KTablet,
     [](const L& l, Size e) {
         const Rect m = l.M();
         return Point{m.x + 0.5 * m.width - 0.5 * e.width - l.I.width, m.y + 0.2 * m.height - l.I.height};
     },
     sourceBalloonSize},
    {K::KBalloon, "single_tap", "single_tap.png", "Single tap to move the Source pointer to the desired location",
     D::KTablet,
     [](const L& l, Size) {
         const Rect m = l.M();
         // Takes its left edge from the "source" balloon so that the two line up; moving that one
         // moves this one sideways too.
         return Point{l.r("source").x, m.y + 0.7 * m.height};
     },
     sourceBalloonSize},
    handLabel(D::KTablet),
};

// Leaves out the caption about hiding the panel, but keeps the three panel pictures: the "source"
// balloon below measures its limit from "top".
const HelpRow kCloneStampHelpPage2[] = {
    photo("main_image.jpg"),
    menu("clone_stamp_menu.png"),
    apply("apply_help.png", D::KTablet),
    apply("apply_simple_help.png", D::KPhone),
    hand("main_hand_help.png", D::KTablet),
    hand("main_hand_simple_help.png", D::KPhone),
    menuPanel(),
    applyLabel("Apply the changes made", D::KTablet),
    handLabel(D::KTablet),
    kCloneTop,
    kCloneRadius,
    kCloneSmoothness,
    {K::KTextBox, "centre", nullptr, "Double tap to move the pointer to the center", D::KAll,
     // On a phone on its side the ring's 45 degree point is level with the
     // photo's balloons: the box stands beside the menu's foot instead.
     [](const L& l, Size e) {
         const Rect r = l.r("menu");
         if (!l.tablet && !l.portrait())
             return Point{r.width + 5, l.H - e.height - 5};
         return Point{kCos45 * r.width + 0.3 * l.I.width, l.H - kSin45 * r.height - 0.5 * l.I.height};
     },
     [](const L& l) { return Size{0.7 * l.M().width, l.M().height}; }},
    {K::KBalloon, "source", "clone_cursor_help.png",
     "Press and drag the Source pointer to an area to take pattern from", D::KAll,
     // Centred on the photo, and left of the side panel where that would
     // run under it.
     [](const L& l, Size e) {
         const Rect m = l.M();
         const double panelLeft = l.W - l.C() - 0.5 * l.r("top").width;
         // With a photo 320 wide at x 0 and a balloon 256 wide, centring gives 32 and an end at
         // 288. If the panel starts at 270, the other candidate is 270 - 256 - 5 = 9, which is
         // smaller and wins.
         return Point{std::min(m.x + 0.5 * m.width - 0.5 * e.width, panelLeft - e.width - 5),
                      m.y + 0.3 * m.height - l.I.height};
     },
     phoneSourceBalloonSize},
    {K::KBalloon, "single_tap", "single_tap.png", "Single tap to move the Source pointer to the desired location",
     D::KAll,
     [](const L& l, Size) {
         const Rect m = l.M();
         return Point{l.r("source").x, m.y + 0.65 * m.height - l.I.height};
     },
     phoneSourceBalloonSize},
};

}  // namespace

// The spans point into the constant tables above, which last as long as the program, so a caller
// may keep them. A page that belongs to neither tool gives an empty span.
std::span<const HelpRow> retouchAndCloneHelpRows(HelpPageId page)
{
    switch (page) {
    case HelpPageId::KRetouchHelpPage0:
        return kRetouchHelpPage0;
    case HelpPageId::KRetouchHelpPage1:
        return kRetouchHelpPage1;
    case HelpPageId::KCloneStampHelpPage0:
        return kCloneStampHelpPage0;
    case HelpPageId::KCloneStampHelpPage1:
        return kCloneStampHelpPage1;
    case HelpPageId::KCloneStampHelpPage2:
        return kCloneStampHelpPage2;
    default:
        return {};
    }
}

}  // namespace help
