/*
 * Turns a help type and a list of tip identifiers, or a panel kind and element, into bubbles with
 * text, style, target rectangle and resize mask. The content lives in constant tables: buildHint
 * picks a table, buildList finds the row for each identifier, and the row either becomes a bubble
 * through bubbleOfRow or leads on to a shared row or a panel. Places are linear forms evaluated
 * against the device, then replaced by a real control's rectangle when one is located or stands
 * near. Building changes no shared state; shownTags and hintTextKeys answer questions about the
 * same catalogue without building bubbles.
 */
#include "help/hint_catalogue.h"

#include "platform/localization.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace help {

namespace {

using B = HelpTipBubbleType;
using P = HelpTipPlacement;
using I = HelpTipIconKind;
using E = PanelElement;

// Sums of one bit per flexible margin: 41 is 9 plus 32 for the bottom, and 45 adds 4 for the
// right.
constexpr unsigned kMaskLeftTop = 9;          // flexible left and top margins
constexpr unsigned kMaskLeftTopBottom = 41;   // flexible left, top and bottom margins
constexpr unsigned kMaskCentred = 45;         // all four margins flexible

// Values for Where::records. The default 0 records no orientation, and tablets get 0 whatever the
// row says.
constexpr int kPortrait = 1;
constexpr int kLandscape = 3;

/// A coordinate as a linear form of the window's width and height and of
/// the main tools button's width and height.
struct Lin {
    // Capitals scale the window, small letters the button. With a window height of 480 and a
    // button height of 44, {.H = 1, .h = -2.1} is 480 - 92.4 = 387.6.
    double W = 0, H = 0, w = 0, h = 0;
    double points = 0;  // a fixed offset in points
};

/// Where a bubble's target lies, its mask and the orientation it records.
struct Where {
    Lin x, y;
    bool exact = false;  // not truncated to whole points
    unsigned mask = 0;
    int records = 0;
};

/// Where an identifier leads: a bubble of the row itself, or a builder
/// shared by several tools.
enum class Route { KOwn, KApplyReset, KLeftTab, KPositioning, KPanel };

// One entry of a table. A row with a route other than KOwn uses just its id and the route fields;
// its key stays null and must not be read as text. The phone and tablet fields are alternatives,
// chosen in bubbleOfRow.
struct TipRow {
    // What callers ask for; unique within one table but not across tables. The tag is what the
    // finished bubble carries, and the two can differ: row 38 of Tone & Color carries tag 13.
    int id;
    Route route = Route::KOwn;
    int routeKind = 0;  // positioning tool or panel kind
    E routeElement = E::KNone;
    int tag = 0;
    const char* key = nullptr;
    bool phoneKey = false;  // phones read the key with "_2"
    B phoneBubble = B::KBlueMedium, tabletBubble = B::KBlueMedium;
    P phonePlacement = P::KPlain, tabletPlacement = P::KPlain;
    I icon = I::KTap;
    int iconIndex = 0;
    Where phone, tablet;
    // Replaces `phone` on a phone in landscape. Without it a phone uses `phone` in both
    // orientations; tablets ignore it.
    std::optional<Where> phoneLandscape = std::nullopt;
    // Names a real control to point at. When the locator finds it, its rectangle wins over the
    // places in this row.
    HintControl control = HintControl::KNone;
    bool keptAsHistory = false;
    bool localised = true;
};

// A row that just forwards. `kind` and `element` matter for panel and positioning routes and are
// ignored by the others.
constexpr TipRow to(int id, Route route, int kind = 0, E element = E::KNone)
{
    return TipRow{.id = id, .route = route, .routeKind = kind, .routeElement = element};
}

/// The same place on every device.
constexpr TipRow own(int id, int tag, const char* key, bool phoneKey, B bubble, P placement, Where where)
{
    return TipRow{.id = id, .tag = tag, .key = key, .phoneKey = phoneKey, .phoneBubble = bubble,
                  .tabletBubble = bubble, .phonePlacement = placement, .tabletPlacement = placement,
                  .phone = where, .tablet = where};
}

// Like own, but with separate bubble, placement and position for phones and tablets. The arguments
// run phone first, then tablet, and the pairs share a type, so swapped ones still compile.
constexpr TipRow own2(int id, int tag, const char* key, bool phoneKey, B phoneBubble, B tabletBubble,
                      P phonePlacement, P tabletPlacement, Where phone, Where tablet)
{
    return TipRow{.id = id, .tag = tag, .key = key, .phoneKey = phoneKey, .phoneBubble = phoneBubble,
                  .tabletBubble = tabletBubble, .phonePlacement = phonePlacement,
                  .tabletPlacement = tabletPlacement, .phone = phone, .tablet = tablet};
}

constexpr TipRow withIcon(TipRow row, I icon, int index = 0)
{
    row.icon = icon;
    row.iconIndex = index;
    return row;
}

// Takes the row by value and returns the changed copy, as withIcon and at do, so the calls can be
// nested in any order while the tables are set up.
constexpr TipRow inLandscape(TipRow row, Where where)
{
    row.phoneLandscape = where;
    return row;
}

constexpr TipRow at(TipRow row, HintControl control)
{
    row.control = control;
    return row;
}

// The forms give the target's top left corner, not its middle. pos truncates to whole points later
// and can record an orientation; exact keeps fractions and records none.
constexpr Where pos(Lin x, Lin y, unsigned mask = 0, int records = 0) { return {x, y, false, mask, records}; }
constexpr Where exact(Lin x, Lin y, unsigned mask = 0) { return {x, y, true, mask, 0}; }

// Common forms.
constexpr Lin halfW{.W = 0.5};
constexpr Lin halfH{.H = 0.5};
constexpr Lin bw(double k) { return {.w = k}; }
// k button heights up from the window's lower edge. As the target is one button tall, k = 1 makes
// it end right at that edge; fromRight does the same for the right edge.
constexpr Lin fromBottom(double k) { return {.H = 1, .h = -k}; }
constexpr Lin fromRight(double k) { return {.W = 1, .w = -k}; }
constexpr Where centred = pos(halfW, halfH, kMaskCentred);

// These texts double as localization keys, line breaks included. Sharing one constant keeps the
// rows that use it on the same key.
constexpr const char* kEraserText = "With the Eraser instrument,\nyou can unmark over-marked areas.";
constexpr const char* kModesText =
    "Use one of the following modes:\nLinear gradient mask, Elliptical gradient mask, or Masking brush";
constexpr const char* kApplyResetText = "The most often used buttons-\nApply and Reset.";
constexpr const char* kCloneMenuText = "Here is a menu to clone content\nor erase what you’ve cloned.";
constexpr const char* kClonePointerText = "Drag the pointer\nto a source area\nand then draw a copy\nin a new place.";

// Shared by the Retouch and Move Me tables, so a change here shows in both tools.
constexpr TipRow kEraserRow = own2(49, 49, kEraserText, true, B::KRedBig, B::KRedMedium, P::KArrowRightAboveLow,
                                   P::KArrowRightAbove, pos(bw(1.15), fromBottom(0.9)), pos(bw(1.7), fromBottom(1.3)));

// Rows 47 and 48 lead to panel kind 0. The panel element is fixed by the row, so the element a
// caller passes to buildHint plays no part here.
const TipRow kRetouchStart[] = {
    own2(6, 6, "Mark an unwanted object by brushing or lassoing.", true, B::KRedMedium, B::KRedMedium,
         P::KArrowRightAboveLow, P::KArrowRightAbove, pos(bw(1.2), fromBottom(1.8)), pos(bw(1.2), fromBottom(2.7))),
    withIcon(own2(16, 16, "Tap on the screen\nto remove the object.", true, B::KBlueBig, B::KBlueBig, P::KWithIcon,
                  P::KWithIcon, centred, exact(halfW, Lin{.H = 0.5, .h = -1}, kMaskCentred)),
             I::KTap),
    to(47, Route::KPanel, 0, E::KEraser),
    to(48, Route::KPanel, 0, E::KBrush),
    kEraserRow,
};

// Rows 7 and 11 give phones two places and record which orientation was used; the tablet has one
// place for both. Rows 13 and 38 are two tips with one tag, 13. Panel routes here use kind 1.
const TipRow kToneAndColorStart[] = {
    inLandscape(own2(7, 7, "With these controls,\n adjust contrast, saturation,\nwarmth, etc., of your photo.", true,
                     B::KRedBig, B::KRedMedium, P::KArrowRightAbove, P::KArrowRightAbove,
                     pos(bw(1.1), fromBottom(2.1), 0, kPortrait), pos(bw(1), fromBottom(2.9))),
                pos(bw(1.4), fromBottom(1.5), 0, kLandscape)),
    to(10, Route::KApplyReset),
    withIcon(inLandscape(own2(11, 11, "Swipe over your photo\nto change its entire feeling.", false, B::KBlueBig,
                              B::KBlueBig, P::KWithIcon, P::KWithIcon,
                              pos(bw(2), Lin{.H = 0.5, .h = -2.3}, 0, kPortrait),
                              pos(fromRight(3.5), Lin{.h = 3.5}, kMaskLeftTopBottom)),
                         pos(bw(7), Lin{.h = 2}, 0, kLandscape)),
             I::KSwipeOrMark),
    own2(13, 13, kModesText, true, B::KRedBig, B::KRedBig, P::KPlainSmall, P::KArrowRightAbove, centred,
         pos(bw(0.85), fromBottom(3))),
    to(37, Route::KLeftTab),
    own(38, 13, "Apply the effect to the entire photo or use a mask or a gradient.", false, B::KRedMedium,
        P::KArrowRightAbove, pos(bw(1.5), fromBottom(2.5))),
    to(48, Route::KPanel, 1, E::KMaskingBrush),
    to(53, Route::KPanel, 1, E::KLinearGradient),
    to(54, Route::KPanel, 1, E::KEllipticalGradient),
};

// The identifiers 2000 and 2002 equal the tags of the panel rows they lead to, whereas other
// tables reach panels through small identifiers such as 47 and 48.
const TipRow kCloneLeftMenu[] = {
    own(17, 17, kCloneMenuText, true, B::KRedMedium, P::KArrowRightAbove, pos(bw(1.3), fromBottom(2.5))),
    own2(19, 19, kClonePointerText, true, B::KBlueMedium, B::KBlueSmall, P::KArrowLeftAbove, P::KArrowLeftAbove,
         pos(Lin{.W = 0.5, .w = -0.5}, Lin{.H = 0.5, .h = -0.5}, kMaskCentred),
         pos(Lin{.W = 0.5, .w = -0.5}, Lin{.H = 0.5, .h = -0.5}, kMaskCentred)),
    to(2000, Route::KPanel, 3, E::KBrush),
    to(2002, Route::KPanel, 3, E::KCloneEraser),
};

/// The pointer tip of the selected stamp; on a narrow phone in landscape
/// its x is W − 2.2w instead (see `buildRow`).
constexpr int kClonePointerOnStampId = 19;

// Has the same identifiers as the left menu table but other bubbles and places. adjustSpecialRow
// recognises this table by its address, so a copy of it would lose the narrow phone case.
const TipRow kCloneSelectedBrush[] = {
    own2(17, 17, kCloneMenuText, true, B::KRedMedium, B::KRedMedium, P::KArrowRightAbove, P::KArrowRightAbove,
         pos(bw(1), fromBottom(1.7)), pos(bw(1.3), fromBottom(2.5))),
    withIcon(inLandscape(own2(kClonePointerOnStampId, 19, kClonePointerText, true, B::KBlueBig, B::KBlueSmall,
                              P::KWithIcon, P::KWithIcon,
                              pos(bw(1.5), Lin{.H = 0.5, .h = -1.3}, kMaskCentred, kPortrait),
                              pos(halfW, Lin{.H = 0.5, .h = -1.6}, kMaskCentred)),
                         pos(fromRight(3), fromBottom(2), kMaskCentred, kLandscape)),
             I::KCursor),
    to(2000, Route::KPanel, 3, E::KBrush),
    to(2002, Route::KPanel, 3, E::KCloneEraser),
};

/// The marking tip of Move Me; German phones get a centred plain bubble.
constexpr int kMoveMeMarkId = 21;

// Same identifiers 47 and 48 as Retouch, but they lead to panel kind 4, whose brush bubble has its
// own key and style. This table too is recognised by its address.
const TipRow kMoveMeStart[] = {
    own2(kMoveMeMarkId, 21, "Mark or unmark an object\nto be moved.", true, B::KRedMedium, B::KRedMedium,
         P::KArrowRightAboveLow, P::KArrowRightAbove, pos(bw(1.1), fromBottom(1.8)), pos(bw(1.3), fromBottom(2.5))),
    own(22, 22, "With this menu options,\nyou can fine-tune the object.", false, B::KRedMedium, P::KArrowRightAbove,
        pos(bw(1.3), fromBottom(2.6))),
    to(39, Route::KPanel, 4, E::KMoveMeMerge),
    to(47, Route::KPanel, 4, E::KEraser),
    to(48, Route::KPanel, 4, E::KBrush),
    kEraserRow,
};

// Both swipe and drag tips use one icon kind; the index, 2 or 1, tells them apart.
const TipRow kMagicCropStart[] = {
    withIcon(own2(31, 31, "Swipe outside the frame\nto straighten a horizon line.", true, B::KBlueBig, B::KBlueBig,
                  P::KWithIcon, P::KWithIcon, pos(halfW, Lin{.H = 0.5, .h = 1.1}, kMaskCentred),
                  pos(halfW, Lin{.H = 0.5, .h = 3}, kMaskCentred)),
             I::KSwipeOrDragBorder, 2),
    withIcon(inLandscape(own2(32, 32, "Drag the frame\nto crop or uncrop.", false, B::KBlueMedium, B::KBlueMedium,
                              P::KWithIcon, P::KWithIcon, pos(halfW, Lin{.H = 0.5, .h = -1.4}, kMaskCentred),
                              pos(Lin{.W = 0.5, .w = 2}, Lin{.H = 0.5, .h = -1}, kMaskCentred)),
                         pos(halfW, Lin{.h = 1.2}, kMaskCentred)),
             I::KSwipeOrDragBorder, 1),
    own2(33, 33, "Change your photo’s orientation,\naspect ratio, or angle of rotation.", false, B::KRedMedium,
         B::KRedMedium, P::KArrowRightAbove, P::KArrowRightAbove, pos(bw(1), fromBottom(2.7)),
         pos(bw(0.5), fromBottom(3))),
};

/// The rows of Filters, Frames and Textures differ only in their words. The
/// button to tap once more is the item chosen on the strip: the arrow ends
/// there while the strip shows it.
constexpr TipRow hideButtonRow(int id, const char* key)
{
    // The identifier serves as the tag too. The places below are the fallback for when the locator
    // does not find the chosen item.
    return at(own2(id, id, key, false, B::KBlueMedium, B::KBlueMedium, P::KArrowLeftAbove, P::KArrowLeftAbove,
                   pos(fromRight(2.2), fromBottom(2.1), kMaskLeftTop), pos(fromRight(3), fromBottom(3))),
              HintControl::KChosenItem);
}
constexpr TipRow behindButtonRow(int id, const char* key, double phoneUp)
{
    // The target starts at the window's left edge. `phoneUp` is its distance from the bottom in
    // button heights: 1 for Filters and Textures, 0.8 for Frames; tablets use 1.2 for all three.
    return own2(id, id, key, true, B::KRedMedium, B::KRedMedium, P::KArrowRightAbove, P::KArrowRightAbove,
                pos(Lin{}, fromBottom(phoneUp)), pos(Lin{}, fromBottom(1.2)));
}
constexpr TipRow adjustMenuRow(int id, const char* key)
{
    return own2(id, id, key, true, B::KRedSmall, B::KRedMedium, P::KArrowRightAbove, P::KArrowRightAbove,
                pos(bw(1), fromBottom(2.1)), pos(bw(1.2), fromBottom(2.7)));
}
constexpr TipRow modesRow(int id)
{
    // Phones get a plain bubble at the centre, tablets one with an arrow to the left side.
    return own2(id, id, kModesText, true, B::KRedBig, B::KRedBig, P::KPlain, P::KArrowRightAbove, centred,
                pos(bw(0.85), fromBottom(3)));
}

// Rows 10 and 37 forward to bubbles common to several tools, so their text and place are changed
// in kApplyResetRow and kLeftTabRow.
const TipRow kFiltersStart[] = {
    to(10, Route::KApplyReset),
    hideButtonRow(26, "To see your photo\nwithout the filter,\ntap the filter button once more."),
    behindButtonRow(27, "A menu to adjust the filter\nis hidden behind this button.", 1),
    adjustMenuRow(28, "Adjust the filter with this menu"),
    modesRow(29),
    to(37, Route::KLeftTab),
    to(48, Route::KPanel, 5, E::KMaskingBrush),
    to(53, Route::KPanel, 5, E::KLinearGradient),
    to(54, Route::KPanel, 5, E::KEllipticalGradient),
};

// Identifier 28 means another tip here than in kFiltersStart. That works because buildList
// searches one table at a time.
const TipRow kFiltersApplyReset[] = {
    own(25, 25, kApplyResetText, false, B::KBlueMedium, P::KArrowLeftAbove, pos(fromRight(1.9), fromBottom(1.5))),
    own(28, 28, "A tap on this tab\nwill bring up a menu\nto apply a filter partially.", false, B::KRedMedium,
        P::KArrowRightAbove, pos(bw(0.85), fromBottom(1.5))),
};

// Frames leads to no panels; its positioning row passes 7, which selects the text about moving the
// photo within the frame.
const TipRow kFramesStart[] = {
    to(10, Route::KApplyReset),
    hideButtonRow(34, "To see your photo\nwithout the frame,\ntap the frame button once more."),
    behindButtonRow(35, "A menu to adjust the frame\nis hidden behind this button.", 0.8),
    to(37, Route::KLeftTab),
    adjustMenuRow(45, "Adjust the frame with this menu"),
    own(46, 46, "Apply the effect to the entire photo or use one of the selective editing modes", false,
        B::KRedSmall, P::KArrowRightAbove, pos(bw(1.2), fromBottom(2.7))),
    to(50, Route::KPositioning, 7),
};

// Uses panel kind 6, and passes the same 6 to the positioning route to get the texture wording.
const TipRow kTexturesStart[] = {
    to(10, Route::KApplyReset),
    to(37, Route::KLeftTab),
    hideButtonRow(40, "To see your photo\nwithout the texture,\ntap the texture button once more."),
    behindButtonRow(41, "A menu to adjust the texture\nis hidden behind this button.", 1),
    adjustMenuRow(43, "Adjust the texture with this menu"),
    modesRow(44),
    to(48, Route::KPanel, 6, E::KMaskingBrush),
    to(53, Route::KPanel, 6, E::KLinearGradient),
    to(54, Route::KPanel, 6, E::KEllipticalGradient),
    to(50, Route::KPositioning, 6),
};

constexpr TipRow historyRow()
{
    // The place is the window's corner because the position is meant to come from the history
    // button's real rectangle; 0, 0 is what remains to start from when the locator gives none. The
    // text is not localised, so it is shown as written and hintTextKeys leaves it out.
    TipRow row = own(8, 8, "Timeline of changes", false, B::KRedMedium, P::KArrowUnder, pos(Lin{}, Lin{}));
    row.keptAsHistory = true;
    row.localised = false;
    row.control = HintControl::KHistoryButton;
    return row;
}

const TipRow kOnScreenGestures[] = {
    at(own2(0, 0, "Tap this button to bring up the main tools palette.", true, B::KBlueMedium, B::KBlueMedium,
            P::KArrowLeftBelow, P::KArrowLeftBelow, pos(fromRight(1), Lin{.points = 2}),
            pos(fromRight(1.1), Lin{})),
       HintControl::KMainMenuButton),
    historyRow(),
    withIcon(own(15, 15, "Zoom your photo to 100%\nby a double tap.", true, B::KBlueBig, P::KWithIcon, centred),
             I::KDoubleTapOrMark, 0),
    at(own(30, 30, "View the original you started with.", false, B::KRedMedium, P::KArrowUnder,
           pos(bw(0.6), Lin{})),
       HintControl::KShowOriginalButton),
    withIcon(own(52, 52, "Mark colors to apply the effect to.", false, B::KBlueBig, P::KWithIcon, centred),
             I::KDoubleTapOrMark, 1),
};

const TipRow kApplyResetRow =
    own(10, 10, kApplyResetText, false, B::KBlueMedium, P::KArrowLeftAbove, pos(fromRight(1.7), fromBottom(1.5)));
const TipRow kLeftTabRow = own2(37, 37, "Tap this tab\nto bring up a menu\nof application modes.", false,
                                B::KRedMedium, B::KRedMedium, P::KArrowRightAbove, P::KArrowRightAbove,
                                pos(bw(0.2), fromBottom(1.8)), pos(bw(0.5), fromBottom(2)));
// This row and the next share identifier and tag 50 and differ in their words. They are never
// searched by identifier: buildRoute picks one by the route's kind.
const TipRow kPositioningFrames =
    own(50, 50, "Move the photo within the frame\nor scale it with a pinch gesture.", true, B::KBlueBig, P::KPlain,
        exact(halfW, halfH, kMaskCentred));
const TipRow kPositioningTextures =
    own(50, 50, "Move the texture within the photo\nor scale it with a pinch gesture.", true, B::KBlueBig,
        P::KPlain, exact(halfW, halfH, kMaskCentred));

/// A bubble of a right-hand panel; x is W − w for all of them.
struct PanelRow {
    // Lets one row serve several panels: kind(0) | kind(4) is 1 + 16 = 17, so the eraser row
    // answers for kinds 0 and 4.
    int kindMask;  // bit per panel kind
    E element;
    int tag;
    const char* key;
    bool phoneKey;
    B phoneBubble, tabletBubble;
    Lin phoneY, tabletY;
    P phonePlacement = P::KArrowLeftBelow;
    P tabletPlacement = P::KArrowLeftBelow;
    // Phones skip such a row, so its phoneY can stay empty.
    bool tabletOnly = false;
};

// Needs a small, non-negative k for the shift; buildPanelTips checks the range before it calls
// this.
constexpr int kind(int k) { return 1 << k; }
constexpr int kGradientKinds = kind(1) | kind(5) | kind(6);

// Several rows may match one request, and their order is the order of the bubbles. KMoveMeObject
// with kind 4 gives tags 2005 and 2004 on a tablet but just 2005 on a phone. Kind 2 has no rows
// and gives nothing.
const PanelRow kPanelRows[] = {
    {kind(0), E::KBrush, 2000, "Use a swipe to\nset the brush\nradius.", false, B::KRedBig, B::KRedMedium,
     {.H = 0.5, .h = -1.1}, {.H = 1 / 2.5}},
    {kind(0) | kind(4), E::KEraser, 2001, "Use a swipe to set the eraser radius.", false, B::KRedMedium, B::KRedMedium,
     {.H = 1 / 2.5}, {.H = 1 / 2.5}},
    {kind(3), E::KBrush, 2000, "Use a swipe\nto set the stamp radius\nor smoothness.", false, B::KRedMedium,
     B::KRedMedium, {.H = 0.5, .h = -1.5}, {.H = 0.5, .h = -1.5}},
    {kind(3), E::KCloneEraser, 2002, "Use a swipe\nto set the eraser radius\nor smoothness.", false, B::KRedBig,
     B::KRedMedium, {.H = 0.5, .h = -1.65}, {.H = 0.5, .h = -1.5}},
    {kind(4), E::KBrush, 2000, "Use a swipe to\nset the brush\nradius.", true, B::KRedMedium, B::KRedMedium,
     {.H = 0.5, .h = -1.1}, {.H = 1 / 2.5}},
    {kind(4), E::KMoveMeObject, 2005, "Copy or move the object\nto a new layer.", true, B::KRedMedium, B::KRedMedium,
     {.H = 0.5, .h = 0.5}, {.H = 0.5}, P::KArrowLeftAbove, P::KArrowLeftBelow},
    {kind(4), E::KMoveMeObject, 2004, "If needed,\nshrink the highlighted area\nto the edges of the object.", false,
     B::KBlueMedium, B::KBlueMedium, {}, {.H = 0.5, .h = -1}, P::KArrowLeftAbove, P::KArrowLeftAbove, true},
    {kind(4), E::KMoveMeMerge, 2006, "Duplicate the object,\nmerge it with the background,\nor move to another photo.",
     true, B::KRedBig, B::KRedMedium, {.H = 0.5, .h = -1.9}, {.H = 1.0 / 3}},
    {kGradientKinds, E::KEllipticalGradient, 2008,
     "Adjust the gradient width,\ninvert the effect, or use the smart application mode.", true, B::KRedBig, B::KRedBig,
     {.H = 0.5, .h = -1.9}, {.H = 0.5, .h = -1.9}},
    {kGradientKinds, E::KLinearGradient, 2009,
     "Adjust the gradient width,\ninvert the effect,\nor use the Color Picking mode.", true, B::KRedBig, B::KRedBig,
     {.H = 0.5, .h = -1.9}, {.H = 0.5, .h = -1.9}},
    {kGradientKinds, E::KColorAdjustment, 2010, "Adjust the colors\nthe effect should be applied to.", false,
     B::KRedBig, B::KRedBig, {.H = 1.0 / 3}, {.H = 1.0 / 3}},
    {kGradientKinds, E::KMaskingBrush, 2011,
     "Select the Brush or Eraser mode,\ninvert the effect, or turn on/off the mask.", true, B::KRedBig, B::KRedBig,
     {.H = 0.5, .h = -1.8}, {.H = 0.5, .h = -2.5}},
    {kGradientKinds, E::KColorMarking, 2012, "Mark colors to apply the effect to.", false, B::KRedBig, B::KRedBig,
     {.H = 0.5, .h = 0.7}, {.H = 0.5, .h = 0.7}},
};

// Example: fromRight(2.2) in a window 480 wide with a button 50 wide is 480 - 110 = 370.
double eval(const Lin& l, const HintDevice& d)
{
    return l.W * d.window.width + l.H * d.window.height + l.w * d.unit.width + l.h * d.unit.height + l.points;
}

// Text that is not localised returns first, so it never gets the "_2" suffix. For the others a
// phone looks up a separate entry, key plus "_2", which therefore has to exist beside the plain
// one in the localization data.
std::string textOf(const char* key, bool phoneKey, bool localised, const HintDevice& device)
{
    if (!localised)
        return key;
    std::string k = key;
    if (phoneKey && !device.tablet)
        k += "_2";
    return platform::Localization::shared().localizedString(k);
}

// The target is always one button in size. Truncation happens after the whole form is summed: half
// of 375 becomes 187, while an exact place keeps 187.5.
ui::Rect targetOf(const Where& where, const HintDevice& device)
{
    double x = eval(where.x, device);
    double y = eval(where.y, device);
    if (!where.exact) {
        x = std::trunc(x);
        y = std::trunc(y);
    }
    return {x, y, device.unit.width, device.unit.height};
}

// Relies on the order of the enumeration: placements with an arrow must be declared up to
// KArrowOver. A new arrow placement added after it would not be moved to real controls.
bool hasArrow(P placement) { return static_cast<int>(placement) <= static_cast<int>(P::KArrowOver); }

/// How far from the table's place the control of an arrow may stand.
constexpr double kArrowReachInUnits = 1.5;

/// The table's places were made for another screen's layout: the arrow ends
/// at the real control nearest to the place, when one stands near it.
void pointAtShownControl(HintBubble& b, const HintDevice& device)
{
    if (!hasArrow(b.placement) || device.controls.empty())
        return;
    // The reach follows the button's longer side: for 50 by 40 it is 75 points, measured between
    // centres.
    const double unit = std::max(device.unit.width, device.unit.height);
    const ui::Point want{b.target.x + b.target.width / 2, b.target.y + b.target.height / 2};
    const ui::Rect* best = nullptr;
    double bestDistance = kArrowReachInUnits * unit;
    for (const ui::Rect& c : device.controls) {
        const double d = std::hypot(c.x + c.width / 2 - want.x, c.y + c.height / 2 - want.y);
        // The strict comparison leaves out a control exactly at the limit, and between two equally
        // near ones the first in the list wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = &c;
        }
    }
    // Takes the control's size along with its position. With none in reach the table's place
    // stands.
    if (best)
        b.target = *best;
}

// Picks the phone or tablet half of the row, evaluates it, and then corrects the target. Style,
// placement and mask always come from the table, even when the target moves to a real control. The
// row must have a key, so forwarding rows go through buildRoute instead.
HintBubble bubbleOfRow(const TipRow& row, const HintDevice& device, const ControlLocator& locate)
{
    // A square window counts as landscape.
    const bool landscape = device.window.width >= device.window.height;
    Where where = device.tablet ? row.tablet : row.phone;
    if (!device.tablet && landscape && row.phoneLandscape)
        where = *row.phoneLandscape;
    HintBubble b;
    b.tag = row.tag;
    b.icon = row.icon;
    b.iconIndex = row.iconIndex;
    b.bubble = device.tablet ? row.tabletBubble : row.phoneBubble;
    b.placement = device.tablet ? row.tabletPlacement : row.phonePlacement;
    b.text = textOf(row.key, row.phoneKey, row.localised, device);
    b.target = targetOf(where, device);
    b.mask = where.mask;
    // Uses the place really chosen, so row 7 records 1 in portrait and 3 in landscape on a phone.
    b.recordsOrientation = device.tablet ? 0 : where.records;
    b.keptAsHistory = row.keptAsHistory;
    // The locator may be empty, as in buildSingleType, so it is tested before the call. It may
    // also return nothing for a control it cannot find; both cases end in the search for a near
    // control.
    const std::optional<ui::Rect> real =
        row.control != HintControl::KNone && locate ? locate(row.control) : std::nullopt;
    if (real)
        b.target = *real;
    else
        pointAtShownControl(b, device);
    return b;
}

// Appends zero, one or several bubbles. The shared rows get the same treatment as a table's own,
// apart from adjustSpecialRow, which sees just a table's own rows.
void buildRoute(const TipRow& row, const HintDevice& device, const ControlLocator& locate,
                std::vector<HintBubble>& out)
{
    switch (row.route) {
    case Route::KApplyReset: out.push_back(bubbleOfRow(kApplyResetRow, device, locate)); break;
    case Route::KLeftTab: out.push_back(bubbleOfRow(kLeftTabRow, device, locate)); break;
    case Route::KPositioning:
        // Kinds other than 6 and 7 add no bubble.
        if (row.routeKind == 7)
            out.push_back(bubbleOfRow(kPositioningFrames, device, locate));
        else if (row.routeKind == 6)
            out.push_back(bubbleOfRow(kPositioningTextures, device, locate));
        break;
    case Route::KPanel: {
        // Panels do not take the locator; their bubbles can still move to a near control from the
        // device's list.
        std::vector<HintBubble> panel = buildPanelTips(row.routeKind, row.routeElement, device);
        out.insert(out.end(), panel.begin(), panel.end());
        break;
    }
    // buildList handles its own rows itself and does not call this for them.
    case Route::KOwn: break;
    }
}

/// The few rows whose place depends on more than the device and orientation.
void adjustSpecialRow(const TipRow* rows, const TipRow& row, const HintDevice& device, HintBubble& b)
{
    const bool landscape = device.window.width >= device.window.height;
    // The table is compared as well as the identifier, because 19 also occurs in the left menu
    // table. With a window 480 wide and a button of 50, x becomes 370 instead of the 330 of the
    // row's landscape place; y is left alone.
    if (rows == kCloneSelectedBrush && row.id == kClonePointerOnStampId && !device.tablet && landscape &&
        device.window.width <= 480)
        b.target.x = std::trunc(device.window.width - 2.2 * device.unit.width);
    // Runs after the target was matched to real controls, so the centred place is final. Text, tag
    // and icon stay those of the row.
    if (rows == kMoveMeStart && row.id == kMoveMeMarkId && !device.tablet && device.german) {
        b.bubble = B::KRedBig;
        b.placement = P::KPlain;
        b.target = targetOf(centred, device);
        b.mask = kMaskCentred;
    }
}

// Bubbles come out in the order of `tips`, not of the table. An identifier given twice yields its
// bubbles twice, and one the table does not know is skipped silently. The array is taken by
// reference so that its length is known and its address can identify the table.
template <std::size_t N>
void buildList(const TipRow (&rows)[N], std::span<const int> tips, const HintDevice& device,
               const ControlLocator& locate, std::vector<HintBubble>& out)
{
    for (int id : tips) {
        for (const TipRow& row : rows) {
            if (row.id != id)
                continue;
            if (row.route != Route::KOwn) {
                buildRoute(row, device, locate, out);
            } else {
                HintBubble b = bubbleOfRow(row, device, locate);
                adjustSpecialRow(rows, row, device, b);
                out.push_back(std::move(b));
            }
            // The first row with the identifier ends the search, so a second one in the same table
            // would never be reached.
            break;
        }
    }
}

// Pairs a help type with its entries, whose first number is a bubble's tag, not a tip identifier:
// 2009 is the linear gradient bubble, which the start tables reach through tip 53.
struct ShowList {
    GlobalHelpType type;
    std::vector<ShownTag> tags;
};

const std::vector<ShowList>& showLists()
{
    constexpr int arrow = 0;
    constexpr int icon = kTipModeIcon;
    // Built on the first call and constant from then on, which lets shownTags hand out views into
    // it. When a tag changes in the tables above, the entries here have to follow by hand.
    static const std::vector<ShowList> lists = {
        {GlobalHelpType::KToneAndColorPanel, {{2009, arrow, 1}, {2008, arrow, 1}, {2011, arrow, 1}, {2012, arrow, 1}}},
        {GlobalHelpType::KFiltersPanel, {{2009, arrow, 1}, {2008, arrow, 1}, {2011, arrow, 1}, {2012, arrow, 1}}},
        {GlobalHelpType::KTexturesPanel, {{2009, arrow, 1}, {2008, arrow, 1}, {2011, arrow, 1}, {2012, arrow, 1}}},
        {GlobalHelpType::KRetouchAndMoveMeStart, {{16, icon, 2}, {6, 2, 2}, {2000, 2, 2}}},
        {GlobalHelpType::KMoveMePanel, {{2000, arrow, 4}, {2004, arrow, 4}, {2005, arrow, 4}, {2006, arrow, 4}}},
        {GlobalHelpType::KRetouchStart, {{16, icon, 2}, {6, 2, 2}, {2000, 2, 0}, {2001, 2, 0}, {49, 2, 0}}},
        {GlobalHelpType::KToneAndColorStart,
         {{7, arrow, 1}, {37, arrow, 1}, {10, arrow, 1}, {13, arrow, 1}, {38, arrow, 1}, {2009, arrow, 1},
          {2008, arrow, 1}, {2011, arrow, 1}, {11, icon, 1}}},
        {GlobalHelpType::KCloneLeftMenu, {{17, arrow, 3}, {19, arrow, 3}, {2000, 1, 3}, {2002, 1, 3}}},
        {GlobalHelpType::KCloneSelectedBrush, {{2000, arrow, 3}, {17, arrow, 3}, {19, icon, 3}, {2002, 1, 3}}},
        {GlobalHelpType::KMoveMeStart, {{21, arrow, 4}, {22, arrow, 4}, {2006, arrow, 4}, {2001, arrow, 4}, {49, arrow, 4}}},
        {GlobalHelpType::KMagicCropStart, {{31, icon, 2}, {32, icon, 2}, {33, arrow, 2}}},
        {GlobalHelpType::KFiltersStart,
         {{27, arrow, 5}, {28, arrow, 5}, {29, arrow, 5}, {26, arrow, 5}, {37, arrow, 5}, {10, arrow, 5},
          {13, arrow, 5}, {38, arrow, 5}, {2009, arrow, 5}, {2008, arrow, 5}, {2011, arrow, 5}}},
        {GlobalHelpType::KFiltersApplyReset, {{28, arrow, 5}, {25, arrow, 5}}},
        {GlobalHelpType::KFramesStart,
         {{35, arrow, 7}, {34, arrow, 7}, {45, arrow, 7}, {46, arrow, 7}, {37, arrow, 7}, {10, arrow, 7},
          {50, icon, 7}}},
        {GlobalHelpType::KTexturesStart,
         {{41, arrow, 6}, {40, arrow, 6}, {43, arrow, 6}, {44, arrow, 6}, {37, arrow, 6}, {10, arrow, 6},
          {2009, arrow, 6}, {2008, arrow, 6}, {2011, arrow, 6}, {50, icon, 6}}},
        {GlobalHelpType::KOnScreenGestures, {{0, arrow, 8}, {30, arrow, 8}, {8, arrow, 8}, {15, icon, 8}, {52, icon, 8}}},
    };
    return lists;
}

}  // namespace

// Collects the bubbles for one element of one panel. buildHint and buildSingleType call it
// directly, and buildRoute calls it for rows that lead to a panel, so a change here reaches all
// three paths.
std::vector<HintBubble> buildPanelTips(int panelKind, PanelElement element, const HintDevice& device)
{
    std::vector<HintBubble> out;
    // Keeps the shift in kind() within range; a negative or larger value yields an empty list.
    // Positioning uses a 7 as well, but that is not a panel kind.
    if (panelKind < 0 || panelKind > 6)
        return out;
    for (const PanelRow& row : kPanelRows) {
        if (!(row.kindMask & kind(panelKind)) || row.element != element)
            continue;
        if (row.tabletOnly && !device.tablet)
            continue;
        HintBubble b;
        b.tag = row.tag;
        b.bubble = device.tablet ? row.tabletBubble : row.phoneBubble;
        b.placement = device.tablet ? row.tabletPlacement : row.phonePlacement;
        b.text = textOf(row.key, row.phoneKey, true, device);
        // With a window 1024 wide and a button of 76 the target starts at 948 and ends at the
        // right edge. The mask below leaves the right margin fixed, so it keeps to that edge when
        // the window is resized.
        b.target = {std::trunc(device.window.width - device.unit.width),
                    std::trunc(eval(device.tablet ? row.tabletY : row.phoneY, device)), device.unit.width,
                    device.unit.height};
        b.mask = kMaskLeftTopBottom;
        pointAtShownControl(b, device);
        out.push_back(std::move(b));
    }
    return out;
}

// The four panel types use `element` and ignore `tips` and the locator; the start types do the
// reverse. A type without a case gives an empty list.
std::vector<HintBubble> buildHint(GlobalHelpType type, PanelElement element, std::span<const int> tips,
                                  const HintDevice& device, const ControlLocator& locate)
{
    std::vector<HintBubble> out;
    switch (type) {
    case GlobalHelpType::KToneAndColorPanel: return buildPanelTips(1, element, device);
    case GlobalHelpType::KFiltersPanel: return buildPanelTips(5, element, device);
    case GlobalHelpType::KTexturesPanel: return buildPanelTips(6, element, device);
    case GlobalHelpType::KMoveMePanel: return buildPanelTips(4, element, device);
    // Searches both tables, Retouch first, and joins the results. Tip 6 comes from the first alone
    // and 21 from the second alone, while 48 is in both and gives the brush bubbles of kinds 0 and
    // 4.
    case GlobalHelpType::KRetouchAndMoveMeStart:
        buildList(kRetouchStart, tips, device, locate, out);
        buildList(kMoveMeStart, tips, device, locate, out);
        break;
    case GlobalHelpType::KRetouchStart: buildList(kRetouchStart, tips, device, locate, out); break;
    case GlobalHelpType::KToneAndColorStart: buildList(kToneAndColorStart, tips, device, locate, out); break;
    case GlobalHelpType::KCloneLeftMenu: buildList(kCloneLeftMenu, tips, device, locate, out); break;
    case GlobalHelpType::KCloneSelectedBrush: buildList(kCloneSelectedBrush, tips, device, locate, out); break;
    case GlobalHelpType::KMoveMeStart: buildList(kMoveMeStart, tips, device, locate, out); break;
    case GlobalHelpType::KMagicCropStart: buildList(kMagicCropStart, tips, device, locate, out); break;
    case GlobalHelpType::KFiltersStart: buildList(kFiltersStart, tips, device, locate, out); break;
    case GlobalHelpType::KFiltersApplyReset: buildList(kFiltersApplyReset, tips, device, locate, out); break;
    case GlobalHelpType::KFramesStart: buildList(kFramesStart, tips, device, locate, out); break;
    case GlobalHelpType::KTexturesStart: buildList(kTexturesStart, tips, device, locate, out); break;
    case GlobalHelpType::KOnScreenGestures: buildList(kOnScreenGestures, tips, device, locate, out); break;
    }
    return out;
}

// Builds the bubbles of one numbered type. These numbers are a separate set from the tip
// identifiers of the tables: 30 here is the undo and redo row, not the view-original tip. Types
// without a case give an empty list.
std::vector<HintBubble> buildSingleType(int type, PanelElement element, const HintDevice& device)
{
    // Tags of the single-type bubbles that have none of their own.
    constexpr int kMainMenuTag = 0;
    constexpr int kUndoRedoTag = 30;
    // The rows below are chosen by the switch and never searched by identifier, so gradients and
    // drawErase can both carry 12. They are created once, on the first call.
    static const TipRow mainMenu = own(0, kMainMenuTag, "This button brings up\n the main tools palette.", true,
                                       B::KRedBig, P::KArrowLeftBelow, exact(fromRight(1), Lin{.h = 1.0 / 3}));
    static const TipRow undoRedo = own(30, kUndoRedoTag, "You can make\ntooltip popup\nat any time.", false,
                                       B::KRedSmall, P::KArrowUnder, pos(bw(3), Lin{.h = 1.0 / 3}));
    static const TipRow selective = own(13, 0, "Draw with/erase the effect\nor apply a gradient.", false,
                                        B::KRedMedium, P::KArrowRightAbove, pos(bw(0.85), fromBottom(1.5)));
    static const TipRow tabs = own(10, 0, "Switch between the tabs\nto make global\nor selective adjustments", false,
                                   B::KRedMedium, P::KArrowRightAbove, pos(bw(0.85), fromBottom(1.5)));
    static const TipRow gradients = own(12, 0, "Here you will find\ngradient masks\nof different shapes.", false,
                                        B::KBlueMedium, P::KArrowOver, pos(bw(1), fromBottom(3)));
    static const TipRow drawErase = own(12, 0, "You can easily\ndraw with or erase\nthe effect.", false, B::KRedMedium,
                                        P::KDoubleArrowRightAbove, pos(bw(2), fromBottom(1.5)));
    static const TipRow singleTap = withIcon(own(16, 16, "Tap on the screen\nto remove the object.", false,
                                                 B::KBlueBig, P::KWithIcon, exact(halfW, halfH, kMaskCentred)),
                                             I::KTap);
    // With an empty locator a row's control is never looked up, so targets come from the tables or
    // from a near control in the device's list.
    const ControlLocator none;
    std::vector<HintBubble> out;
    // The flag passed here overwrites the one from the row. That is why type 8 passes true
    // although historyRow already has it set.
    const auto add = [&](const TipRow& row, bool history = false) {
        HintBubble b = bubbleOfRow(row, device, none);
        b.keptAsHistory = history;
        out.push_back(std::move(b));
    };
    switch (type) {
    case 0: add(mainMenu); break;
    // The type is not the panel kind: 1 leads to kind 1, 4 to kind 0 and 5 to kind 4.
    case 1: return buildPanelTips(1, element, device);
    case 4: return buildPanelTips(0, element, device);
    case 5: return buildPanelTips(4, element, device);
    case 8: add(historyRow(), true); break;
    // Two bubbles, of which the second is marked as history; type 12 works the same way.
    case 10:
        add(tabs);
        add(kApplyResetRow, true);
        break;
    case 12:
        add(gradients);
        add(drawErase, true);
        break;
    case 13:
    case 14: add(selective); break;
    // back() needs a bubble to be there, which holds as long as kOnScreenGestures keeps a row 15
    // of its own. Removing or renumbering that row would break this line.
    case 15: buildList(kOnScreenGestures, std::vector<int>{15}, device, none, out); out.back().keptAsHistory = true; break;
    case 16: add(singleTap); break;
    case 30: add(undoRedo); break;
    default: break;
    }
    return out;
}

// The span points into the static lists and stays valid for later use. A type without an entry
// gives an empty span.
std::span<const ShownTag> shownTags(GlobalHelpType type)
{
    for (const ShowList& list : showLists())
        if (list.type == type)
            return list.tags;
    return {};
}

// Gathers the localization keys of the tables, the shared rows and the panels, sorted and without
// repeats. A new table has to be added here by hand for its texts to be included.
std::vector<std::string> hintTextKeys()
{
    std::vector<std::string> keys;
    const auto add = [&](const char* key, bool phoneKey, bool localised) {
        // Skips texts shown as written, such as the history row's, and null keys.
        if (!key || !localised)
            return;
        keys.emplace_back(key);
        // Both forms are listed, since the plain key serves tablets and the one with "_2" serves
        // phones.
        if (phoneKey)
            keys.push_back(std::string(key) + "_2");
    };
    // Forwarding rows have no key. The shared rows and panel rows they lead to are added
    // separately further down.
    const auto addRows = [&](std::span<const TipRow> rows) {
        for (const TipRow& row : rows)
            if (row.route == Route::KOwn)
                add(row.key, row.phoneKey, row.localised);
    };
    addRows(kRetouchStart);
    addRows(kToneAndColorStart);
    addRows(kCloneLeftMenu);
    addRows(kCloneSelectedBrush);
    addRows(kMoveMeStart);
    addRows(kMagicCropStart);
    addRows(kFiltersStart);
    addRows(kFiltersApplyReset);
    addRows(kFramesStart);
    addRows(kTexturesStart);
    addRows(kOnScreenGestures);
    for (const TipRow* row : {&kApplyResetRow, &kLeftTabRow, &kPositioningFrames, &kPositioningTextures})
        add(row->key, row->phoneKey, row->localised);
    for (const PanelRow& row : kPanelRows)
        add(row.key, row.phoneKey, true);
    // unique removes just neighbouring repeats, so the sort must come first. Repeats do occur: the
    // eraser text is in both the Retouch and the Move Me table.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

}  // namespace help
