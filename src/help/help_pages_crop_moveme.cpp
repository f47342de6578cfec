// The Magic Crop and Move Me pages.

#include "help/help_page_id.h"
#include "help/help_page_rows.h"

#include <algorithm>

namespace help {

namespace {

using namespace rows;
using K = HelpElementKind;
using D = HelpDevice;
/// The plate the program draws its panel buttons on.
constexpr const char* kButtonPlate = "empty_btn.png";

// The crop frame drawn into the Magic Crop photo: its inner corners relative
// to the photo, measured from the two border pictures.
Point frameTopLeft(const L& l)
{
    // The corner's coordinates are simply the size of the border_top picture: one of 20 by 30 puts
    // the corner at (20, 30). The lookup goes by id, so a page that uses this needs the kBorderTop
    // row.
    const Rect top = l.r("border_top");
    return {top.width, top.height};
}
// The result is still relative to M(), so code that wants a page position has to add M().x and
// M().y itself, as acrossFrame and downFrame do.
Point frameBottomRight(const L& l)
{
    const Rect m = l.M();
    const Rect bottomBorder = l.r("border_bottom");
    // The bottom border's size is taken off the far corner: an M() of 600 by 400 with a 20 by 30
    // border gives (580, 370).
    return {m.width - bottomBorder.width, m.height - bottomBorder.height};
}
/// The x at which a balloon of width `w` is centred across the frame.
double acrossFrame(const L& l, double w)
{
    const Point lt = frameTopLeft(l);
    const Point rb = frameBottomRight(l);
    // With M().x 10, corners at 20 and 580 and w 200, this is 10 + 20 + 280 - 100 = 210, so the
    // balloon spans 210 to 410 around the frame's middle at 310. A balloon wider than the frame
    // sticks out equally on both sides.
    return l.M().x + lt.x + 0.5 * (rb.x - lt.x) - 0.5 * w;
}
/// The y at `fraction` down the frame's interior.
double downFrame(const L& l, double fraction)
{
    const Point lt = frameTopLeft(l);
    const Point rb = frameBottomRight(l);
    // A fraction of 0 gives the frame's upper inner edge and 1 the lower one. With M().y 50 and
    // corners at 30 and 370, a fraction of 0.25 gives 50 + 30 + 85 = 165.
    return l.M().y + lt.y + fraction * (rb.y - lt.y);
}

// The two border rows have neither text nor a placing function; they are there so that the frame
// functions can look up their sizes by id. The Magic Crop pages copy them, so they have to be
// defined above those arrays.
const HelpRow kBorderTop = {K::KMeasure, "border_top", "magic_crop_main_image_border_top.png", nullptr, D::KAll, nullptr};
const HelpRow kBorderBottom = {K::KMeasure, "border_bottom", "magic_crop_main_image_border_bottom.png", nullptr,
                               D::KAll, nullptr};

// Starts 5 points right of the menu, halfway down it. It takes the menu's width as its right edge,
// which relies on the menu starting at x 0. The balloon's own size plays no part.
Point besideMenu(const L& l, Size)
{
    const Rect menu = l.r("menu");
    return {menu.width + 5, menu.y + 0.5 * menu.height};
}
Size cropMenuBalloonSize(const L& l)
{
    const Rect menu = l.r("menu");
    // The height reaches from the menu's top to l.H and a third of the menu further: with l.H 800
    // and a menu 300 high at y 500, it is 300 + 100 = 400.
    return {l.pick(0.5 * l.M().width, frameBottomRight(l).x - frameTopLeft(l).x), l.H - menu.y + menu.height / 3};
}
Size dragBalloonSize(const L& l)
{
    // Measured from the frame's left inner edge to the right edge of M(), so the right border is
    // included: 600 - 20 = 580. One choice of pick takes that whole, the other two thirds of it,
    // about 387.
    const double w = l.M().width - frameTopLeft(l).x;
    return {l.pick(w / 1.5, w), 0.25 * l.M().height};
}

const HelpRow kMagicCropHelpPage0[] = {
    photo("magic_crop_main_image.jpg"),
    kBorderTop,
    kBorderBottom,
    menu("magic_crop_manu.png"),
    apply("apply_simple_help.png"),
    hand("main_hand_simple_help.png"),
    menuPanel(),
    {K::KTextBox, "note", nullptr,
     "Note: to obtain the best results when uncropping, please extend natural landscapes and uniform or repeated "
     "backgrounds; it\u2019s not recommended to experiment with human faces, buildings, etc.",
     D::KAll,
     [](const L& l, Size e) {
         // The note is centred on M(), while its width is that of the frame's interior, so it
         // lines up with the frame exactly when the side borders are equally wide. With m.x 10,
         // m.width 600 and e.width 560 it starts at 30.
         const Rect m = l.M();
         return Point{m.x + 0.5 * m.width - 0.5 * e.width, m.y + 0.5 * m.height - 0.5 * e.height};
     },
     [](const L& l) { return Size{frameBottomRight(l).x - frameTopLeft(l).x, l.M().height}; }},
};

// The balloons here depend on one another by id: "move" is placed from the rectangle of "drag",
// and that from the two border rows. Renaming or dropping one of these rows means changing the
// functions that look it up.
const HelpRow kMagicCropHelpPage1[] = {
    photo("magic_crop_main_image.jpg"),
    kBorderTop,
    kBorderBottom,
    menu("magic_crop_manu.png"),
    apply("apply_help.png"),
    hand("main_hand_help.png"),
    menuPanel(),
    applyLabel("Apply the changes"),
    handLabel(),
    {K::KBalloon, "crop_menu", "swipe_arc.png",
     "Switch between the controls to rotate the photo, change its orientation, or select the proportions",
     D::KTablet, besideMenu, cropMenuBalloonSize},
    {K::KBalloon, "drag", "drag_border.png", "Drag the photo frame to crop/uncrop", D::KAll,
     [](const L& l, Size) {
         // Starts a quarter of I.width left of the frame's inner edge, so that the balloon
         // overlaps the border it tells the user to drag.
         return Point{l.M().x + frameTopLeft(l).x - 0.25 * l.I.width, downFrame(l, 0.25) - l.I.height};
     },
     dragBalloonSize},
    {K::KBalloon, "slider", "swipe.png", "Swipe outside the photo to straighten it", D::KAll,
     [](const L& l, Size e) { return Point{acrossFrame(l, e.width), l.M().y + frameBottomRight(l).y}; },
     dragBalloonSize},
    {K::KBalloon, "move", "drag.png", "Move your finger inside the photo frame to drag the photo", D::KAll,
     [](const L& l, Size e) {
         const Rect drag = l.r("drag");
         // Right edges are lined up with the "drag" balloon unless that would start left of the
         // centred position. Vertically the balloon keeps at least 5 points below "drag": if 0.4
         // down the frame is 216 but "drag" ends at 225, it goes to 230.
         return Point{std::max(right(drag) - e.width, acrossFrame(l, e.width)),
                      std::max(downFrame(l, 0.4), bottom(drag) + 5)};
     },
     [](const L& l) {
         // One I.width narrower than the base width in dragBalloonSize; the same pick between two
         // thirds and the whole follows.
         const double w = l.M().width - frameTopLeft(l).x - l.I.width;
         return Size{l.pick(w / 1.5, w), 0.25 * l.M().height};
     }},
};

// Here "crop_menu" is shown on all devices, unlike on the page before, so its placing function has
// to choose between two positions itself.
const HelpRow kMagicCropHelpPage2[] = {
    photo("magic_crop_main_image.jpg"),
    kBorderTop,
    kBorderBottom,
    menu("magic_crop_manu.png"),
    apply("apply_simple_help.png"),
    hand("main_hand_help.png"),
    menuPanel(),
    handLabel(),
    {K::KBalloon, "crop_menu", "swipe_arc.png",
     "Switch between the controls to rotate the photo, change its orientation, or select the proportions", D::KAll,
     [](const L& l, Size e) {
         if (l.tablet)
             return besideMenu(l, e);
         const Rect menu = l.r("menu");
         // Off the tablet the balloon sits on the menu's arc, taken as a quarter ring around the
         // menu's bottom-left corner. For a 300 by 300 menu at y 500 and an icon of 40 by 40, x is
         // about 212 - 13 = 199 and y about 800 - 212 - 10 = 578.
         return Point{kCos45 * menu.width - l.I.width / 3,
                      menu.y + menu.height - kSin45 * menu.height - 0.25 * l.I.height};
     },
     cropMenuBalloonSize},
    {K::KBalloon, "pinch", "pinch.png", "Pinch in/out to scale", D::KAll,
     [](const L& l, Size e) { return Point{acrossFrame(l, e.width), downFrame(l, 0.2) - 0.5 * l.I.height}; },
     [](const L& l) { return Size{0.75 * l.M().width, 0.25 * l.M().height}; }},
    {K::KBalloon, "double_tap", "double_tap.png", "Double tap to fit screen/zoom to 1:1", D::KAll,
     [](const L& l, Size e) {
         // Centred halfway down the frame, but pushed down when the "pinch" balloon reaches that
         // far: a wanted y of 230 becomes 245 if "pinch" ends at 240.
         return Point{acrossFrame(l, e.width),
                      std::max(downFrame(l, 0.5) - 0.5 * l.I.height, bottom(l.r("pinch")) + 5)};
     },
     [](const L& l) { return Size{l.pick(0.4, 0.7) * l.M().width, 0.25 * l.M().height}; }},
};

// Move Me.

/// The k of the tool-menu captions: how far right of the arc, in icons.
double arcShift(const L& l) { return l.pick(0.5, 0.3); }

// Places a caption to the left of a picture in the side column. The picture is expected to be
// centred on the axis at l.W - l.C(), because its width and y are read from its rectangle but its
// x is not.
Point beside(const L& l, Size e, const char* picture, double gap)
{
    const Rect p = l.r(picture);
    // With l.W 400, l.C() 40, a picture 60 wide, a caption 150 wide and a gap of 5, x is 175. The
    // caption then ends at 325, 5 short of the picture's left edge at 330. The y is the picture's
    // middle, with nothing taken off for e.height.
    return {l.W - l.C() - 0.5 * p.width - e.width - gap, p.y + 0.5 * p.height};
}

/// The top of a side column of `height`: centred on the page, but never
/// closer than 5 points under the hand.
double columnTop(const L& l, double height)
{
    // Truncating at each step keeps the column on whole coordinates: l.H 801 and height 301.6 give
    // 400 - 150.5, cut to 249. If the hand ends at 260, the column starts at 265 instead. The page
    // needs a "hand" row for this.
    return std::max(trunc(trunc(0.5 * l.H) - 0.5 * trunc(height)), trunc(bottom(l.r("hand")) + 5));
}

const HelpRow kMoveBrushTop = {K::KImage, "top", "top_brush.png", nullptr, D::KAll, [](const L& l, Size e) {
                                   // Centres the two pictures as one block. It asks for the size
                                   // of "radius" and not its rectangle, since the position of
                                   // "radius" is derived from this row and would lead back here.
                                   return Point{onAxis(l, e), trunc(trunc(0.5 * l.H) - 0.5 * trunc(e.height + l.size("radius").height))};
                               }};
const HelpRow kMoveBrushRadius = {K::KImage, "radius", "bott_radius.png", nullptr, D::KAll,
                                  [](const L& l, Size e) { return below(l, e, "top"); }};

// Rows can refer to ones listed further down: "eraser_box" takes its origin from the "eraser"
// caption, which comes last.
const HelpRow kMoveMeHelpPage0[] = {
    photo("main_image.jpg"),
    menu("moveme_menu1.png"),
    hand("main_hand_help.png"),
    menuPanel(),
    apply("apply_help.png", D::KTablet),
    applyLabel("Apply the changes", D::KTablet),
    handLabel(),
    {K::KBalloon, "pinch", "pinch.png", "Pinch in/out to scale", D::KAll,
     [](const L& l, Size e) {
         const Rect m = l.M();
         // This page has no border rows, so the balloon is placed from M() directly and not
         // through acrossFrame and downFrame.
         return Point{m.x + 0.5 * m.width - 0.5 * e.width, m.y + 0.2 * m.height - 0.5 * l.I.height};
     },
     [](const L& l) { return Size{0.75 * l.M().width, 0.25 * l.M().height}; }},
    {K::KBalloon, "double_tap", "double_tap.png", "Double tap to fit screen/zoom to 1:1", D::KAll,
     [](const L& l, Size e) {
         const Rect m = l.M();
         // The max keeps 5 points between the two balloons: with m.y 50, m.height 400, a factor of
         // 0.4 and I.height 40 the wanted y is 190, but a "pinch" ending at 200 moves it to 205.
         return Point{m.x + 0.5 * m.width - 0.5 * e.width,
                      std::max(m.y + l.pick(0.4, 0.3) * m.height - 0.5 * l.I.height, bottom(l.r("pinch")) + 5)};
     },
     [](const L& l) { return Size{l.pick(0.5, 0.8) * l.M().width, 0.25 * l.M().height}; }},
    {K::KCaption, "lasso", nullptr, "Mark an object with Lasso", D::KAll,
     [](const L& l, Size) {
         // The caption belongs to the uppermost point of the arc, where the ring is almost
         // straight above the corner. Hence kCos11 scales the height here, and x is a fixed 5
         // instead of a point on the ring.
         return Point{5, l.H - kCos11 * l.r("menu").height - 0.25 * l.I.height - 0.5 * l.F};
     }},
    {K::KSmallTextBox, "eraser_box", nullptr, "Unmark an area with Eraser", D::KAll,
     [](const L& l, Size) { return l.r("eraser").origin(); }, [](const L& l) { return Size{0.5 * l.W, 2.5 * l.F}; },
     "eraser", 0},
    {K::KCaption, "brush", nullptr, "Mark an object with Brush", D::KAll,
     [](const L& l, Size) {
         const Rect menu = l.r("menu");
         // The 45 degree point of the arc, moved right to clear the ring: a 300 by 300 menu, l.H
         // 800, a shift of 0.5 and I.width 40 give about (212 + 20, 800 - 212) = (232, 588).
         return Point{kCos45 * menu.width + arcShift(l) * l.I.width, l.H - kSin45 * menu.height};
     }},
    {K::KCaption, "eraser", nullptr, "Unmark an object with Eraser", D::KAll,
     [](const L& l, Size) {
         const Rect menu = l.r("menu");
         // A lower point of the same arc, so further right than the brush caption. "eraser_box"
         // starts at this caption's origin, so a change here moves both.
         return Point{kCos22 * menu.width + arcShift(l) * l.I.width, l.H - kSin22 * menu.height};
     }},
};

// "radius_help" takes its x from the width of "top" but its y from "radius", so that its right
// edge lines up with that of "top_caption" even if the two pictures differ in width.
const HelpRow kMoveMeHelpPage1[] = {
    photo("main_image.jpg"),
    menu("moveme_menu1.png"),
    hand("main_hand_help.png"),
    menuPanel(),
    handLabel(),
    kMoveBrushTop,
    kMoveBrushRadius,
    {K::KCaption, "top_caption", nullptr, "Tap to hide the panel", D::KAll,
     [](const L& l, Size e) { return beside(l, e, "top", 5); }},
    {K::KTextBox, "radius_help", nullptr,
     "Tap the button and swipe right or left to determine the Brush or Eraser radius", D::KAll,
     [](const L& l, Size e) { return Point{l.W - l.C() - 0.5 * l.r("top").width - e.width - 5, l.r("radius").y}; },
     [](const L& l) { return Size{l.pick(0.5, 0.8) * l.M().width, l.H}; }},
};

double selectionHeight(const L& l)
{
    // Sizes are enough here, and needed: "selection" is placed from this sum, and the other three
    // positions hang from "selection". A picture added to the column has to be added here too, or
    // the column is no longer centred.
    return l.size("selection").height + l.size("optimize").height + l.size("move").height + l.size("copy").height;
}

// The column is a chain, each picture below the one named in its function, so changing the order
// means changing those ids as well as the rows. The two hand rows divide the devices between them:
// the full picture on a tablet, the simple one on a phone.
const HelpRow kMoveMeHelpPage2[] = {
    photo("main_image_area.jpg"),
    menu("retouch_menu.png"),
    hand("main_hand_help.png", D::KTablet),
    hand("main_hand_simple_help.png", D::KPhone),
    menuPanel(),
    {K::KImage, "selection", "mm_selection_header.png", nullptr, D::KAll,
     [](const L& l, Size e) { return Point{onAxis(l, e), columnTop(l, selectionHeight(l))}; }},
    onPlate({K::KImage, "optimize", "mm_optimize.png", nullptr, D::KAll,
             [](const L& l, Size e) { return below(l, e, "selection"); }}, kButtonPlate),
    onPlate({K::KImage, "move", "mm_move.png", nullptr, D::KAll, [](const L& l, Size e) { return below(l, e, "optimize"); }},
            kButtonPlate),
    onPlate({K::KImage, "copy", "mm_copy.png", nullptr, D::KAll, [](const L& l, Size e) { return below(l, e, "move"); }},
            kButtonPlate),
    {K::KCaption, "selection_caption", nullptr, "Tap to hide the panel", D::KAll,
     [](const L& l, Size e) { return beside(l, e, "selection", 5); }},
    {K::KCaption, "optimize_caption", nullptr, "Optimize the selection", D::KAll,
     [](const L& l, Size e) { return beside(l, e, "optimize", 5); }},
    {K::KCaption, "move_caption", nullptr, "Tap to move the marked object", D::KAll,
     [](const L& l, Size e) { return beside(l, e, "move", 5); }},
    {K::KCaption, "copy_caption", nullptr, "Tap to copy the marked object", D::KAll,
     [](const L& l, Size e) { return beside(l, e, "copy", 5); }},
    handLabel(D::KTablet),
    {K::KBalloon, "single_tap", "single_tap.png", "Tap to show the panel", D::KTablet,
     [](const L& l, Size) {
         const Rect m = l.M();
         // Starts a quarter of the way across and 1.5 times I.height above the bottom of M(): with
         // m at (10, 50), 600 by 400, and I.height 40, that is (160, 390).
         return Point{m.x + 0.25 * m.width, m.y + m.height - 1.5 * l.I.height};
     },
     [](const L& l) { return Size{l.pick(0.75, 0.9) * l.M().width, 0.25 * l.M().height}; }},
};

// The object panel of the last pages.
double objectHeight(const L& l)
{
    // Has to list the same pictures as the chain of rows below, from "layer" to "move_to", for the
    // column to be centred.
    return l.size("layer").height + l.size("layer_copy").height + l.size("merge").height + l.size("move_to").height;
}
// The head of the column shared by the last two pages; the three plated rows after it follow its
// position, so moving this one moves them all.
const HelpRow kLayer = {K::KImage, "layer", "mm_layer.png", nullptr, D::KAll,
                        [](const L& l, Size e) { return Point{onAxis(l, e), columnTop(l, objectHeight(l))}; }};
const HelpRow kLayerCopy = onPlate({K::KImage, "layer_copy", "mm_layer_copy.png", nullptr, D::KAll,
                                    [](const L& l, Size e) { return below(l, e, "layer"); }},
                                   kButtonPlate);
const HelpRow kMerge = onPlate({K::KImage, "merge", "mm_merge.png", nullptr, D::KAll,
                                [](const L& l, Size e) { return below(l, e, "layer_copy"); }},
                               kButtonPlate);
const HelpRow kMoveTo = onPlate({K::KImage, "move_to", "mm_moveto.png", nullptr, D::KAll,
                                 [](const L& l, Size e) { return below(l, e, "merge"); }},
                                kButtonPlate);
const HelpRow kSelectedObject = {K::KImage, "object", "selected_object.png", nullptr, D::KAll, [](const L& l, Size) {
                                     const Rect m = l.M();
                                     // Cut to whole coordinates: with m.y 50 and m.height 405, y
                                     // is 90.5 and becomes 90. The drag and pinch balloons are
                                     // placed from this rectangle.
                                     return Point{trunc(m.x), trunc(m.y + 0.1 * m.height)};
                                 }};
constexpr char kObjectMenuText[] = "Switch between the controls to adjust the object to be moved";
constexpr char kDragObjectText[] = "Drag the frame to move the object";
constexpr char kPinchObjectText[] = "Pinch in/out inside the frame to scale the object";

Point dragOnObject(const L& l, Size)
{
    const Rect s = l.r("object");
    // An icon-high strip is centred 0.7 of the way down the object: for an object at y 90, 200
    // high, and I.height 40, y is 90 + 140 - 20 = 210.
    return {s.x + 0.5 * l.I.width, s.y + 0.7 * s.height - 0.5 * l.I.height};
}

// kSelectedObject is rebuilt field by field here to limit it to the tablet, as are the balloons
// that look it up. It keeps its id, so dragOnObject works on this page and the next alike.
const HelpRow kMoveMeHelpPage3[] = {
    photo("main_image.jpg"),
    menu("moveme_menu2.png"),
    hand("main_hand_help.png", D::KTablet),
    hand("main_hand_simple_help.png", D::KPhone),
    menuPanel(),
    kLayer,
    kLayerCopy,
    kMerge,
    kMoveTo,
    {K::KCaption, "layer_caption", nullptr, "Tap to hide the panel", D::KAll,
     [](const L& l, Size e) { return beside(l, e, "layer", 0); }},
    {K::KCaption, "layer_copy_caption", nullptr, "Duplicate the object", D::KAll,
     [](const L& l, Size e) { return beside(l, e, "layer_copy", 5); }},
    {K::KCaption, "merge_caption", nullptr, "Merge the object with the background", D::KAll,
     [](const L& l, Size e) { return beside(l, e, "merge", 0); }},
    {K::KCaption, "move_to_caption", nullptr, "Move the object to another photo", D::KAll,
     [](const L& l, Size e) { return beside(l, e, "move_to", 0); }},
    {K::KBalloon, "object_menu", "swipe_arc.png", kObjectMenuText, D::KTablet, besideMenu,
     [](const L& l) { return Size{0.5 * l.M().width, l.H}; }},
    handLabel(D::KTablet),
    {kSelectedObject.kind, kSelectedObject.id, kSelectedObject.picture, nullptr, D::KTablet, kSelectedObject.place},
    {K::KBalloon, "drag", "drag.png", kDragObjectText, D::KTablet, dragOnObject,
     [](const L& l) { return Size{0.4 * l.M().width, 0.25 * l.M().height}; }},
    {K::KBalloon, "pinch", "pinch.png", kPinchObjectText, D::KTablet,
     [](const L& l, Size) {
         const Rect s = l.r("object");
         // Higher and one I.width further right than the drag balloon: for the same object y is 90
         // + 50 - 20 = 120, against 210 there.
         return Point{s.x + 1.5 * l.I.width, s.y + 0.25 * s.height - 0.5 * l.I.height};
     },
     [](const L& l) { return Size{0.4 * l.M().width, 0.25 * l.M().height}; }},
};

// Repeats the object panel without its captions, and shows the object and its balloons on all
// devices, with wider balloons than on the page before.
const HelpRow kMoveMeHelpPage4[] = {
    photo("main_image.jpg"),
    menu("moveme_menu2.png"),
    hand("main_hand_help.png", D::KTablet),
    hand("main_hand_simple_help.png", D::KPhone),
    menuPanel(),
    kLayer,
    kLayerCopy,
    kMerge,
    kMoveTo,
    // Beside the ring's top, and below the lifted object where the ring
    // reaches up to it (a phone on its side).
    {K::KBalloon, "object_menu", "swipe_arc.png", kObjectMenuText, D::KAll,
     [](const L& l, Size) {
         const Rect menu = l.r("menu");
         // For a 300 by 300 menu at y 500 and an icon of 40 by 40, x is about 115 + 60 = 175 and y
         // is 500 + 75 - 20 = 555. The second argument of max takes over once the object ends
         // below 550.
         return Point{kSin22 * menu.width + 1.5 * l.I.width,
                      std::max(menu.y + 0.25 * menu.height - 0.5 * l.I.height, bottom(l.r("object")) + 5)};
     },
     [](const L& l) { return Size{0.7 * l.M().width, l.H}; }},
    kSelectedObject,
    {K::KBalloon, "drag", "drag.png", kDragObjectText, D::KAll, dragOnObject,
     [](const L& l) { return Size{0.8 * l.M().width, 0.25 * l.M().height}; }},
    {K::KBalloon, "pinch", "pinch.png", kPinchObjectText, D::KAll,
     [](const L& l, Size) {
         const Rect s = l.r("object");
         // Shares its x with dragOnObject, so the two balloons are aligned on the left and kept
         // apart by height alone: 100 against 210 for an object at y 90, 200 high.
         return Point{s.x + 0.5 * l.I.width, s.y + 0.15 * s.height - 0.5 * l.I.height};
     },
     [](const L& l) { return Size{0.8 * l.M().width, 0.25 * l.M().height}; }},
};

}  // namespace

// The returned span is a view of a constant array above: nothing is copied, the receiver owns
// nothing, and it stays valid while the program runs. A new page needs both an array and a case
// here.
std::span<const HelpRow> cropAndMoveHelpRows(HelpPageId page)
{
    switch (page) {
    case HelpPageId::KMagicCropHelpPage0:
        return kMagicCropHelpPage0;
    case HelpPageId::KMagicCropHelpPage1:
        return kMagicCropHelpPage1;
    case HelpPageId::KMagicCropHelpPage2:
        return kMagicCropHelpPage2;
    case HelpPageId::KMoveMeHelpPage0:
        return kMoveMeHelpPage0;
    case HelpPageId::KMoveMeHelpPage1:
        return kMoveMeHelpPage1;
    case HelpPageId::KMoveMeHelpPage2:
        return kMoveMeHelpPage2;
    case HelpPageId::KMoveMeHelpPage3:
        return kMoveMeHelpPage3;
    case HelpPageId::KMoveMeHelpPage4:
        return kMoveMeHelpPage4;
    default:
        // A page id without a case above gives an empty span, not an error.
        return {};
    }
}

}  // namespace help
