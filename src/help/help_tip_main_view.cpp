/*
 * Builds the bubbles of a tip type from constant tables, then fades them in and out. One table
 * gives the tips by type, a second gives those that depend on a panel and an element tag, and a
 * third says which slots fade and in which mode. Building records the type and fills the slots
 * that showing, hiding and touch handling read later, so it has to come first. Positions are
 * worked out once, from the view's bounds and the size of the main tools button's image; after
 * that the autoresizing masks alone move the bubbles. A touch starts a chained close that ends
 * with the view taken out of its superview.
 */
#include "help/help_tip_main_view.h"

#include "platform/ui/animation.h"
#include "settings/bundle_images.h"

#include <cmath>
#include <optional>

namespace help {

namespace {

using B = HelpTipBubbleType;
using P = HelpTipPlacement;
using I = HelpTipIconKind;

constexpr double kDimAlpha = 0.15;
constexpr double kDimSeconds = 0.5;
constexpr double kCloseDelay = 0.4;
constexpr double kCloseSeconds = 0.5;
constexpr double kFadeDelay = 0.2;
// Given to tips placed relative to the right edge, and to all the panel tips, in place of the mask
// the container starts with.
constexpr unsigned kMaskLeftTopBottom = 41;
constexpr unsigned kMaskCentred = 45;
// The two modes passed to a container's show and hide calls. The rows of `kShown` with the icon
// mode are just those whose tip is placed `KWithIcon`.
constexpr int kArrow = 0;
constexpr int kIcon = kTipModeIcon;

/// A coordinate as a linear form of the layer's size and the main tools
/// button's size, truncated unless `exact`.
struct Lin {
    // Capitals multiply the layer's size, small letters the button's. With a layer 768 high and a
    // button 44 by 44, `{.H = 1, .h = -2.2}` gives 768 - 96.8 = 671.2, cut to 671.
    double W = 0, H = 0, w = 0, h = 0;
    bool exact = false;
};

struct TipSpec {
    int type;
    // Also the index into `m_tips`, so it must stay below 3 and be used once within a type.
    int slot;  // 0 first, 1 second, 2 third
    I icon;
    B bubble;
    P placement;
    // Top left corner of the target rectangle, which takes the button's size. Left empty, as for
    // type 8, it is the layer's own corner.
    Lin x, y;
    const char* text;
    // Zero leaves the container's mask as it was made.
    unsigned mask = 0;
};

// A type may have several rows, one for each slot. Types 1, 4 and 5 have none because
// `initHelpTip` returns before reading this table; type 18 lists slot 1 alone, as its panel tip
// takes slot 0. A new row also needs one in `kShown`, or its bubble is built but not faded in.
const TipSpec kTips[] = {
    {0, 0, I::KSingleTap, B::KRedBig, P::KArrowLeftBelow, {.W = 1, .w = -1, .exact = true}, {.h = 1.0 / 3},
     "This button brings up\n the main tools palette."},
    {8, 1, I::KSingleTap, B::KRedMedium, P::KArrowUnder, {}, {}, "Timeline of changes."},
    {6, 0, I::KTap, B::KRedMedium, P::KArrowRightAbove, {.w = 1.7}, {.H = 1, .h = -2.2},
     "You can mark\nthe unwanted object\nby brushing or lassoing."},
    {9, 0, I::KSwipeOrMark, B::KRedMedium, P::KArrowRightAbove, {.w = 1.5}, {.H = 1, .h = -2.5},
     "With these controls,\nyou can adjust\nthings like contrast,\nwarmth, etc."},
    {9, 1, I::KSwipeOrMark, B::KBlueBig, P::KWithIcon, {.W = 1, .w = -3.5}, {.h = 3.5},
     "Swipe over your\nphoto to change\nits entire feeling.", kMaskLeftTopBottom},
    {10, 0, I::KSingleTap, B::KRedMedium, P::KArrowRightAbove, {.w = 0.85}, {.H = 1, .h = -1.5},
     "Switch between the tabs\nto make global\nor selective adjustments"},
    {10, 1, I::KSingleTap, B::KBlueMedium, P::KArrowLeftAbove, {.W = 1, .w = -1.7}, {.H = 1, .h = -1.5},
     "The most often used buttons-\nApply and Reset."},
    {12, 0, I::KSingleTap, B::KBlueMedium, P::KArrowOver, {.w = 1}, {.H = 1, .h = -3},
     "Here you will find\ngradient masks\nof different shapes."},
    {12, 1, I::KSingleTap, B::KRedMedium, P::KDoubleArrowRightAbove, {.w = 2}, {.H = 1, .h = -1.5},
     "You can easily\ndraw with or erase\nthe effect."},
    {13, 0, I::KSwipeOrMark, B::KRedMedium, P::KArrowRightAbove, {.w = 0.85}, {.H = 1, .h = -1.5},
     "Draw with/erase the effect\nor apply a gradient."},
    {14, 0, I::KSwipeOrMark, B::KRedMedium, P::KArrowRightAbove, {.w = 0.85}, {.H = 1, .h = -1.5},
     "Draw with/erase the effect\nor apply a gradient."},
    {15, 1, I::KDoubleTapOrMark, B::KBlueBig, P::KWithIcon, {.W = 0.5}, {.H = 0.5},
     "Zoom your photo to 100%\non a double tap.", kMaskCentred},
    {16, 1, I::KTap, B::KBlueBig, P::KWithIcon, {.W = 0.5}, {.H = 0.5, .exact = true},
     "Tap on the screen\nto remove the object.", kMaskCentred},
    {17, 0, I::KCursor, B::KRedMedium, P::KArrowRightAbove, {.w = 1.5}, {.H = 1, .h = -2.5},
     "Here is a menu to clone content or erase what you’ve cloned."},
    {18, 1, I::KCursor, B::KBlueSmall, P::KArrowLeftAbove, {.W = 0.5, .w = -0.5}, {.H = 0.5, .h = -0.5},
     "Drag the pointer\nto a source area\nand then draw a copy\nin a new place.", kMaskCentred},
    {20, 0, I::KSwipeOrMark, B::KRedMedium, P::KArrowRightAbove, {.w = 1.5}, {.H = 1, .h = -2.5},
     "Mark or unmark an object\n to be moved."},
    {23, 0, I::KTap, B::KRedSmall, P::KArrowRightAbove, {.w = 1.2}, {.H = 1, .h = -2.7},
     "Change your photo’s orientation,\naspect ratio, or angle of rotation."},
    {23, 1, I::KSwipeOrDragBorder, B::KBlueMedium, P::KWithIcon, {.W = 1, .w = -3.5}, {.H = 1, .h = -3, .exact = true},
     "Swipe outside the frame to straighten a horizon line.", kMaskLeftTopBottom},
    // The frame is dragged to crop or to uncrop.
    {23, 2, I::KSwipeOrDragBorder, B::KBlueBig, P::KWithIcon, {.W = 1, .w = -3.5}, {.h = 3.5},
     "Drag the frame\nto crop or uncrop.", kMaskLeftTopBottom},
    {24, 0, I::KSingleTap2, B::KRedMedium, P::KArrowRightAbove, {}, {.H = 1, .h = -1.2},
     "A menu to adjust the filter\nis hidden behind this button."},
    {24, 1, I::KSingleTap2, B::KBlueMedium, P::KArrowLeftAbove, {.W = 1, .w = -3}, {.H = 1, .h = -3},
     "See your photo\nwithout the filter –\ntap the filter button once more."},
    {25, 0, I::KSingleTap, B::KRedMedium, P::KArrowRightAbove, {.w = 0.85}, {.H = 1, .h = -1.5},
     "A tap on this tab\nwill bring up a menu\nto apply a filter partially."},
    {25, 1, I::KSingleTap, B::KBlueMedium, P::KArrowLeftAbove, {.W = 1, .w = -1.9}, {.H = 1, .h = -1.5},
     "The most often used buttons-\nApply and Reset."},
};

/// The panel tips: panel, element tag (-1 any other), what the first tip
/// is, and an optional second tip.
struct PanelSpec {
    int panel;
    int tag;
    bool built;  // false: an empty tip is added
    I icon;
    B bubble;
    P placement;
    // Only the height varies: a panel tip's target lies against the layer's right edge.
    Lin y;
    const char* text;
};

constexpr int kAnyOther = -1;

// Panels 0, 1 and 3 have a row for any other tag; panel 4 has not, so an unlisted tag there adds
// no tip at all.
const PanelSpec kPanels[] = {
    {0, 2000, true, I::KTap, B::KRedMedium, P::KArrowLeftBelow, {.H = 1 / 2.5}, "Use a swipe to\nset the brush\nradius."},
    {0, kAnyOther, false, I::KTap, B::KRedMedium, P::KArrowLeftBelow, {}, ""},
    {1, 2008, true, I::KSwipeOrMark, B::KRedMedium, P::KArrowLeftBelow, {.H = 1.0 / 3},
     "Adjust the gradient width,\ninversion, and color mode."},
    {1, 2009, true, I::KSwipeOrMark, B::KRedMedium, P::KArrowLeftBelow, {.H = 1.0 / 3},
     "Adjust the gradient width,\ninversion, and colors the effect\nshould be applied to."},
    {1, 2010, true, I::KSwipeOrMark, B::KRedMedium, P::KArrowLeftBelow, {.H = 1.0 / 3},
     "Adjust the colors\nthe effect should be applied to."},
    {1, kAnyOther, true, I::KSwipeOrMark, B::KRedMedium, P::KArrowLeftBelow, {.H = 1.0 / 3}, ""},
    {3, 2000, true, I::KCursor, B::KRedMedium, P::KArrowLeftBelow, {.H = 1.0 / 3},
     "You can set\nthe stamp radius/smoothness\nby swiping on the screen"},
    {3, kAnyOther, false, I::KCursor, B::KRedMedium, P::KArrowLeftBelow, {}, ""},
    {4, 2006, true, I::KTap, B::KRedBig, P::KArrowLeftBelow, {.H = 1.0 / 3},
     "Duplicate the object,\nmerge it with the background,\nor move to another photo"},
    {4, 2003, true, I::KTap, B::KBlueMedium, P::KArrowLeftAbove, {.H = 0.5, .h = -1},
     "If needed,\nshrink the highlighted area\nto the edges of the object."},
    {4, 2000, true, I::KTap, B::KRedMedium, P::KArrowLeftBelow, {.H = 1 / 2.5}, "Use a swipe to\nset the brush\nradius."},
};

struct ShowRule {
    int type;
    int slot;
    int mode;
};

// Showing and hiding both use this list, so a bubble leaves in the mode it came in. Slot 1 of type
// 5 exists for one element tag only; `fade` passes over it otherwise.
const ShowRule kShown[] = {
    {0, 0, kArrow},  {1, 0, kArrow},  {4, 0, kArrow},  {5, 0, kArrow},  {5, 1, kArrow},  {6, 0, kArrow},
    {8, 1, kArrow},  {9, 0, kArrow},  {9, 1, kIcon},   {10, 0, kArrow}, {10, 1, kArrow}, {12, 0, kArrow},
    {12, 1, kArrow}, {13, 0, kArrow}, {14, 0, kArrow}, {15, 1, kIcon},  {16, 1, kIcon},  {17, 0, kArrow},
    {18, 0, kArrow}, {18, 1, kArrow}, {20, 0, kArrow}, {23, 0, kArrow}, {23, 1, kIcon},  {23, 2, kIcon},
    {24, 0, kArrow}, {24, 1, kArrow}, {25, 0, kArrow}, {25, 1, kArrow},
};

double eval(const Lin& l, ui::Size layer, ui::Size unit)
{
    const double v = l.W * layer.width + l.H * layer.height + l.w * unit.width + l.h * unit.height;
    // Truncation goes towards zero, so a negative coordinate moves right or down, not left or up.
    return l.exact ? v : std::trunc(v);
}

ui::Size unitSize()
{
    const ui::Image image = settings::imageNamed("retouch_main.png");
    // Without the image the size is zero: the button terms drop out of `eval` and the targets have
    // no extent.
    return image.isNull() ? ui::Size{} : image.size();
}

}  // namespace

HelpTipMainView::HelpTipMainView(const ui::Rect& frame) : ui::View(frame)
{
    setAutoresizingMask(ui::KFlexibleSize);
    setUserInteractionEnabled(true);
}

HelpTipContainer* HelpTipMainView::addTip(int slot)
{
    // The container covers the whole layer from its origin, so target rectangles can be given in
    // the layer's own coordinates.
    auto tip = ui::make<HelpTipContainer>(ui::Rect{{0, 0}, bounds().size()});
    // A plain pointer that owns nothing: it stays good only while the container remains a subview.
    m_tips[slot] = tip.get();
    addSubview(tip);
    return tip.get();
}

void HelpTipMainView::initHelpTip(std::uint16_t type, std::uint16_t, int elementTag)
{
    // Set before the early returns below, since `fade` picks its rows by this value for the panel
    // types too.
    m_helpTip = type;
    switch (type) {
    case 1: initAdditionalPanelTip(1, elementTag); return;
    case 4: initAdditionalPanelTip(0, elementTag); return;
    case 5: initAdditionalPanelTip(4, elementTag); return;
    // The tag is fixed here, so the caller's `elementTag` has no effect for this type. The loop
    // below then adds slot 1.
    case 18: initAdditionalPanelTip(3, 2000); break;  // the stamp panel, then the pointer tip
    default: break;
    }
    const ui::Size layer = bounds().size();
    const ui::Size unit = unitSize();
    for (const TipSpec& spec : kTips) {
        if (spec.type != type)
            continue;
        HelpTipContainer* tip = addTip(spec.slot);
        tip->initHelpTip(spec.icon, spec.bubble, spec.text, spec.placement,
                         {eval(spec.x, layer, unit), eval(spec.y, layer, unit), unit.width, unit.height});
        if (spec.mask != 0)
            tip->setAutoresizingMask(spec.mask);
    }
}

void HelpTipMainView::initAdditionalPanelTip(int panel, int elementTag)
{
    const ui::Size layer = bounds().size();
    const ui::Size unit = unitSize();
    const PanelSpec* found = nullptr;
    // An exact tag wins wherever it stands in the table; the fallback row is looked for only after
    // this whole pass has failed.
    for (const PanelSpec& spec : kPanels)
        if (spec.panel == panel && spec.tag == elementTag) {
            found = &spec;
            break;
        }
    if (!found)
        for (const PanelSpec& spec : kPanels)
            if (spec.panel == panel && spec.tag == kAnyOther) {
                found = &spec;
                break;
            }
    // Leaves before `addTip`, so the slots stay null.
    if (!found)
        return;
    const double x = std::trunc(layer.width - unit.width);
    // Added even when the row is not built, so slot 0 is filled and a touch can still close the
    // view.
    HelpTipContainer* first = addTip(0);
    if (found->built)
        first->initHelpTip(found->icon, found->bubble, found->text, found->placement,
                           {x, eval(found->y, layer, unit), unit.width, unit.height});
    // This tag gets two tips whose targets meet at mid-height. With a layer 768 high and a button
    // 50 high, the first starts at 384 - 50 = 334 and the second at 384, their bubbles going above
    // and below.
    if (panel == 4 && elementTag == 2003) {
        HelpTipContainer* second = addTip(1);
        second->initHelpTip(HelpTipIconKind::KSingleTap, HelpTipBubbleType::KRedMedium,
                            "Copy/move the object\nto a new layer", HelpTipPlacement::KArrowLeftBelow,
                            {x, std::trunc(layer.height / 2), unit.width, unit.height});
        second->setAutoresizingMask(kMaskLeftTopBottom);
    }
    first->setAutoresizingMask(kMaskLeftTopBottom);
}

void HelpTipMainView::fade(bool show)
{
    for (const ShowRule& rule : kShown) {
        // The null check is needed because the list holds every slot a type may have, not those
        // built this time.
        if (rule.type != m_helpTip || !m_tips[rule.slot])
            continue;
        if (show)
            m_tips[rule.slot]->showHelpTip(rule.mode);
        else
            m_tips[rule.slot]->hideHelpTip(rule.mode);
    }
}

void HelpTipMainView::showHelpTipByType()
{
    // Runs alongside the bubbles' own fade. Hiding the tips does not undo the dimming; that goes
    // with the view's alpha in `hideThisView`.
    ui::animate(kDimSeconds, [this] { setBackgroundColor(ui::Color::white(0, kDimAlpha)); });
    fade(true);
}

void HelpTipMainView::hideHelpTipByType() { fade(false); }

void HelpTipMainView::touchesBegan(const std::vector<ui::Touch>&)
{
    // Slot 2 need not be asked: the one type that uses it fills the first two as well.
    if (!m_tips[0] && !m_tips[1])
        return;
    // One tip answers for all, as `fade` starts them in the same pass. A touch during their
    // animation is dropped, not kept for later.
    const HelpTipContainer* asked = m_tips[1] ? m_tips[1] : m_tips[0];
    if (asked->checkIfAnimationIsInProgress())
        return;
    hideThisView();
}

void HelpTipMainView::hideThisView()
{
    // The callbacks hold this pointer, so the view outlives the whole chain even if its owner lets
    // go midway. `shared_from_this` throws unless a shared pointer already owns the view.
    std::shared_ptr<ui::View> self = shared_from_this();
    const ui::AnimationOptions easeOut{.curve = ui::AnimationCurve::KEaseOut};
    // Two stages, the second started by the first one's completion: the bubbles go first, then the
    // whole view with its dimming. Delays and durations add up to 0.4 + 0.5 + 0.2 + 0.5 = 1.6
    // seconds before removal.
    ui::animate(
        kCloseSeconds, [this] { hideHelpTipByType(); },
        [this, self, easeOut](bool) {
            ui::animate(
                kCloseSeconds, [this] { setAlpha(0); }, [this, self](bool) { removeFromSuperview(); },
                {.delay = kFadeDelay, .curve = ui::AnimationCurve::KEaseOut});
        },
        {.delay = kCloseDelay, .curve = easeOut.curve});
}

}  // namespace help
