#include "help/help_tips_view_simple.h"

#include "platform/localization.h"
#include "platform/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/open_views.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/sys_info.h"
#include "settings/widgets/custom_label.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>

namespace help {

namespace {

using Open = ui::OpenViews<HelpTipsViewSimple>;

constexpr double kDimAlpha = 0.5;
constexpr double kDimSeconds = 0.5;
constexpr double kCloseSeconds = 0.2;
constexpr double kCloseDelay = 0.1;
constexpr double kBubbleFadeOut = 0.3;
/// Controls are no larger and no smaller than these shares of the main
/// tools button.
constexpr double kLargestControlInUnits = 2;
constexpr double kSmallestControlInUnits = 0.5;

constexpr const char* kButtonFont = "NeoSansW1G-Regular";
constexpr int kButtonFontSize = 14;
constexpr double kButtonHeight = 42;
constexpr double kButtonMargin = 10;
/// The button's top lies this far above the window's foot.
constexpr double kButtonFootRise = 52;
constexpr double kButtonTextPadding = 35;
constexpr double kButtonFadeSeconds = 0.4;
constexpr double kButtonFadeDelay = 0.2;
constexpr double kButtonCornerRadius = 5;

// After a resize the bubbles are laid out again once the controls shown
// have kept their places for one look, or once this long has passed.
constexpr double kRestLook = 0.1;
constexpr double kLongestRestWait = 1.5;

constexpr int kPortrait = 1;
constexpr int kLandscape = 3;

/// The phone bubbles that leave when the device turns, and the one that is
/// laid out again for the new orientation.
constexpr int kSwipeTag = 11;
constexpr int kClonePointerTag = 19;
constexpr int kAdjustControlsTag = 7;

bool isLandscape(int orientation) { return orientation == 3 || orientation == 4; }
bool isPortrait(int orientation) { return orientation == 1 || orientation == 2; }

}  // namespace

HelpTipsViewSimple::HelpTipsViewSimple(const ui::Rect& frame) : ui::View(frame)
{
    setAutoresizingMask(ui::KFlexibleSize);
    setUserInteractionEnabled(true);
    Open::add(this);
}

HelpTipsViewSimple::~HelpTipsViewSimple()
{
    m_relayTimer.cancel();
    Open::remove(this);
}

HelpTipsViewSimple* HelpTipsViewSimple::topmost() { return Open::topmost(); }

HintDevice HelpTipsViewSimple::deviceFor(ui::Size window)
{
    HintDevice device;
    device.tablet = SysInfo::sharedInfo().getIsiPadDevice();
    const std::vector<std::string> languages = platform::Localization::preferredLanguages();
    device.german = !languages.empty() && languages.front().rfind("de", 0) == 0;
    device.window = window;
    const ui::Image unit = settings::imageNamed("retouch_main.png");
    device.unit = unit.isNull() ? ui::Size{} : unit.size();
    return device;
}

HintDevice HelpTipsViewSimple::currentDevice() const
{
    HintDevice device = deviceFor(bounds().size());
    if (!m_shown)
        return device;
    // Discs and plates stand behind the controls on them and may lie under
    // a bubble; the controls themselves are about a button's size. Smaller
    // ones are the hit areas of a ring's tab icons, which lie on its disc.
    const double unit = std::max(device.unit.width, device.unit.height);
    const double largest = kLargestControlInUnits * unit;
    const double smallest = kSmallestControlInUnits * unit;
    for (const ui::Rect& control : m_shown())
        if (control.width <= largest && control.height <= largest && control.width >= smallest &&
            control.height >= smallest)
            device.controls.push_back(control);
    return device;
}

void HelpTipsViewSimple::addBubble(const HintBubble& b, const HintDevice& device)
{
    auto tip = ui::make<HelpTipContainer>(ui::Rect{{0, 0}, bounds().size()});
    tip->setTag(b.tag);
    tip->setIndexForBubbleWithIcon(b.iconIndex);
    tip->initHelpTip(b.icon, b.bubble, b.text, b.placement, b.target);
    tip->keepClearOf(placesToKeepOff(device));
    if (b.mask != 0)
        tip->setAutoresizingMask(b.mask);
    if (b.recordsOrientation != 0)
        m_deviceOrientation = b.recordsOrientation;
    if (b.keptAsHistory)
        m_helpHistory = tip.get();
    else if (!m_helpMainMenu)
        m_helpMainMenu = tip.get();
    addSubview(tip);
}

void HelpTipsViewSimple::initHelpTipForGlobalHelpWithType(std::uint16_t type, std::uint16_t, std::uint16_t element,
                                                          const std::vector<int>& tips)
{
    m_helpTip = type;
    m_built = Built{static_cast<PanelElement>(element), tips};
    const HintDevice device = currentDevice();
    for (const HintBubble& b : buildHint(static_cast<GlobalHelpType>(type), m_built->element, tips, device, m_locate))
        addBubble(b, device);
    keepBubblesApart(placesToKeepOff(device));
}

namespace {

/// What the single-type mode shows and hides: the first or the history
/// bubble, or the bubbles of a tag, with a mode.
struct SingleRule {
    enum Which { KFirst, KHistory, KThird, KTag, KFirstTagged } which;
    int tag;
    int mode;
};

const std::vector<SingleRule>& singleShown(int type)
{
    using R = SingleRule;
    static const std::vector<std::pair<int, std::vector<SingleRule>>> table = {
        {0, {{R::KFirst, 0, 1}}},
        {1, {{R::KFirst, 0, 1}}},
        {4, {{R::KTag, 2000, 1}}},
        {5, {{R::KFirst, 0, 1}, {R::KHistory, 0, 1}}},
        {6, {{R::KTag, 6, 2}}},
        {8, {{R::KHistory, 0, 3}}},
        {9, {{R::KFirst, 0, 0}, {R::KHistory, 0, 4}}},
        {12, {{R::KFirst, 0, 2}, {R::KHistory, 0, 0}}},
        {13, {{R::KFirst, 0, 2}}},
        {14, {{R::KFirst, 0, 2}}},
        {15, {{R::KHistory, 0, 4}}},
        {16, {{R::KTag, 16, 4}}},
        {17, {{R::KFirst, 0, 0}}},
        {18, {{R::KFirst, 0, 1}, {R::KHistory, 0, 1}}},
        {20, {{R::KFirst, 0, 0}}},
        {23, {{R::KFirst, 0, 0}, {R::KHistory, 0, 4}, {R::KThird, 0, 4}}},
        {24, {{R::KFirst, 0, 0}, {R::KHistory, 0, 1}}},
        {25, {{R::KFirst, 0, 0}, {R::KHistory, 0, 1}}},
        {30, {{R::KTag, 30, 2}}},
    };
    static const std::vector<SingleRule> nothing;
    for (const auto& [t, rules] : table)
        if (t == type)
            return rules;
    return nothing;
}

const std::vector<SingleRule>& singleHidden(int type)
{
    using R = SingleRule;
    static const std::vector<std::pair<int, std::vector<SingleRule>>> table = {
        {0, {{R::KFirst, 0, 0}}},
        {1, {{R::KFirst, 0, 1}}},
        {4, {{R::KTag, 2000, 1}, {R::KTag, 16, 1}}},
        {5, {{R::KTag, 2000, 0}, {R::KTag, 2004, 0}, {R::KTag, 2005, 0}, {R::KTag, 2006, 0}}},
        {6, {{R::KTag, 6, 2}, {R::KTag, 16, 4}, {R::KTag, 2001, 1}, {R::KTag, 2000, 1}}},
        {8, {{R::KHistory, 0, 2}}},
        {9, {{R::KTag, 7, 0}, {R::KTag, 37, 0}, {R::KTag, 10, 0}, {R::KTag, 13, 0}, {R::KTag, 38, 0}, {R::KTag, 11, 4}}},
        {12, {{R::KFirst, 0, 2}, {R::KHistory, 0, 0}}},
        {13, {{R::KFirst, 0, 2}}},
        {14, {{R::KFirst, 0, 2}}},
        {15, {{R::KHistory, 0, 4}}},
        {16, {{R::KTag, 16, 4}}},
        {17, {{R::KTag, 17, 0}, {R::KTag, 19, 0}, {R::KTag, 2000, 0}, {R::KTag, 2002, 0}}},
        {18, {{R::KFirstTagged, 19, 4}, {R::KFirstTagged, 2000, 1}, {R::KFirstTagged, 17, 0}}},
        {20, {{R::KTag, 21, 0}, {R::KTag, 22, 0}, {R::KTag, 2006, 0}, {R::KTag, 47, 0}, {R::KTag, 49, 0},
              {R::KTag, 2001, 1}, {R::KTag, 2000, 1}}},
        {23, {{R::KTag, 31, 4}, {R::KTag, 32, 4}, {R::KTag, 33, 0}}},
        {24, {{R::KTag, 27, 2}, {R::KTag, 26, 2}, {R::KTag, 28, 2}, {R::KTag, 29, 2}, {R::KTag, 37, 0}, {R::KTag, 10, 0}}},
        {25, {{R::KTag, 28, 0}, {R::KTag, 25, 0}}},
        {30, {{R::KTag, 30, 2}}},
        {36, {{R::KTag, 35, 2}, {R::KTag, 34, 2}, {R::KTag, 45, 2}, {R::KTag, 46, 2}, {R::KTag, 37, 0}, {R::KTag, 10, 0},
              {R::KTag, 50, 4}}},
        {42, {{R::KTag, 41, 2}, {R::KTag, 40, 2}, {R::KTag, 43, 2}, {R::KTag, 44, 2}, {R::KTag, 37, 0}, {R::KTag, 10, 0},
              {R::KTag, 50, 4}}},
        {51, {{R::KTag, 0, 0}, {R::KTag, 30, 0}, {R::KTag, 8, 0}, {R::KTag, 15, 4}, {R::KTag, 52, 4}}},
    };
    static const std::vector<SingleRule> nothing;
    for (const auto& [t, rules] : table)
        if (t == type)
            return rules;
    return nothing;
}

}  // namespace

void HelpTipsViewSimple::initHelpTip(std::uint16_t type, std::uint16_t, int element)
{
    m_helpTip = type;
    const HintDevice device = currentDevice();
    for (const HintBubble& b : buildSingleType(type, static_cast<PanelElement>(element), device))
        addBubble(b, device);
    if (type == 30)
        m_tipsTypeArray = {30};
}

void HelpTipsViewSimple::applySingle(int which, int tag, int mode, bool show)
{
    const auto act = [&](HelpTipContainer* tip) {
        if (!tip)
            return;
        if (show)
            tip->showHelpTip(mode);
        else
            tip->hideHelpTip(mode);
    };
    switch (static_cast<SingleRule::Which>(which)) {
    case SingleRule::KFirst: act(m_helpMainMenu); break;
    case SingleRule::KHistory: act(m_helpHistory); break;
    case SingleRule::KThird: break;  // the slot is never filled
    case SingleRule::KTag:
    case SingleRule::KFirstTagged:
        for (const auto& view : subviews()) {
            auto* tip = dynamic_cast<HelpTipContainer*>(view.get());
            if (!tip || tip->tag() != tag)
                continue;
            act(tip);
            if (which == SingleRule::KFirstTagged)
                break;
        }
        break;
    }
}

void HelpTipsViewSimple::showHelpTipByType()
{
    constexpr double kSingleDim = 0.15;
    ui::animate(kDimSeconds, [this] { setBackgroundColor(ui::Color::white(0, kSingleDim)); });
    for (const SingleRule& rule : singleShown(m_helpTip))
        applySingle(rule.which, rule.tag, rule.mode, true);
}

void HelpTipsViewSimple::hideHelpTipByType()
{
    for (const SingleRule& rule : singleHidden(m_helpTip))
        applySingle(rule.which, rule.tag, rule.mode, false);
}

void HelpTipsViewSimple::showHelpTipsForGlobalHelp()
{
    ui::animate(kDimSeconds, [this] { setBackgroundColor(ui::Color::white(0, kDimAlpha)); });
    showGlobalBubbles();
}

void HelpTipsViewSimple::showGlobalBubbles()
{
    const std::span<const ShownTag> shown = shownTags(static_cast<GlobalHelpType>(m_helpTip));
    for (const auto& view : subviews()) {
        auto* tip = dynamic_cast<HelpTipContainer*>(view.get());
        if (!tip)
            continue;
        const auto it = std::find_if(shown.begin(), shown.end(), [&](const ShownTag& s) { return s.tag == tip->tag(); });
        if (it != shown.end())
            tip->showHelpTip(it->mode, it->tool);
    }
}

void HelpTipsViewSimple::showHideHintButton()
{
    const double W = bounds().width;
    const double H = bounds().height;
    const std::string title = platform::Localization::shared().localizedString("Disable hints");
    auto button = ui::make<ui::Button>(ui::Rect{W - (W / 2 + kButtonMargin), H - kButtonFootRise, W, kButtonHeight});
    button->setBackgroundImage(settings::imageNamed("hide_hint_bg_line.png"), ui::KStateNormal);
    button->setBackgroundImage(settings::imageNamed("vertical_cell_highlighted.png"), ui::KStateHighlighted);
    const ui::Image icon = settings::imageNamed("hide_hint_icon.png");
    button->setImage(icon, ui::KStateNormal);
    button->setImage(icon, ui::KStateHighlighted);
    button->setTitle(title, ui::KStateNormal);
    button->titleLabel().setFont(ui::Font::named(kButtonFont, kButtonFontSize));
    button->setTitleColor(ui::Color::white(1), ui::KStateNormal);
    button->titleLabel().setAlignment(ui::TextAlignment::KLeft);
    button->setContentHorizontalAlignment(ui::TextAlignment::KLeft);
    const double iconWidth = icon.isNull() ? 0 : icon.size().width;
    button->setImageEdgeInsets({.left = 10});
    button->setTitleEdgeInsets({.top = 5, .left = iconWidth - 5});
    button->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleTopMargin);
    button->setAlpha(0);

    const settings::CustomLabel measure(title, kButtonFont, kButtonFontSize, button->frame(), button->frame().width);
    const double width = std::ceil(measure.getMinimumWidth()) + kButtonTextPadding + iconWidth;
    placeHideHintsButton(*button, {width, kButtonHeight});
    button->setCornerRadius(kButtonCornerRadius);
    button->setClipsToBounds(true);
    button->onTap([this] { onHideHintsBtnPressed(); });
    m_hideHintsBtn = button;
    keepBubblesClear();
    addSubview(button);
    ui::animate(kButtonFadeSeconds, [button] { button->setAlpha(1); }, {},
                {.delay = kButtonFadeDelay, .curve = ui::AnimationCurve::KEaseOut});
}

void HelpTipsViewSimple::placeHideHintsButton(ui::Button& button, ui::Size size) const
{
    button.setFrame(hideHintsButtonPlace(size));
    // Placed below the top row, it keeps its distance from the top.
    const bool onTheFoot = button.frame().y >= bounds().height - kButtonFootRise;
    button.setAutoresizingMask(ui::KFlexibleLeftMargin |
                               (onTheFoot ? ui::KFlexibleTopMargin : ui::KFlexibleBottomMargin));
}

namespace {

/// What of the views under the overlay counts.
enum class Under { KButtons, KButtonsAndTexts };

/// The buttons, and the texts when asked, that the views under the overlay
/// show (the history strip, the tool's caption), in `overlay`'s points. Views
/// as large as the window (the canvas, a screen's background) are no control.
void collectViewsUnder(const ui::View& view, const ui::View& overlay, Under what, std::vector<ui::Rect>& out)
{
    for (const std::shared_ptr<ui::View>& child : view.subviews()) {
        if (child.get() == &overlay || child->isHidden() || child->alpha() < 0.05)
            continue;
        const ui::Rect r = child->convert(child->bounds(), &overlay);
        const ui::Size window = overlay.bounds().size();
        if (r.width >= 0.9 * window.width && r.height >= 0.9 * window.height) {
            collectViewsUnder(*child, overlay, what, out);
            continue;
        }
        const auto* label = dynamic_cast<const ui::Label*>(child.get());
        const bool text = what == Under::KButtonsAndTexts && label && !label->text().empty();
        if (text || dynamic_cast<const ui::Button*>(child.get())) {
            out.push_back(r);
            continue;
        }
        collectViewsUnder(*child, overlay, what, out);
    }
}

}  // namespace

ui::Rect HelpTipsViewSimple::hideHintsButtonPlace(ui::Size size) const
{
    const double W = bounds().width;
    const double H = bounds().height;
    const ui::Rect corner{W - (size.width + kButtonMargin), H - kButtonFootRise, size.width, size.height};
    // A side panel's foot, say, comes down to the window's lower right
    // corner on a short window: the button takes the rightmost place on the
    // foot, beside one of the controls there, that covers none, its margin
    // kept. A foot full of controls (a phone's item ring) leaves it the
    // highest free place right below the top row, as far right as it goes.
    std::vector<ui::Rect> keepOff = currentDevice().controls;
    if (superview())
        collectViewsUnder(*superview(), *this, Under::KButtonsAndTexts, keepOff);
    if (m_locate)
        if (const std::optional<ui::Rect> mainButton = m_locate(HintControl::KMainMenuButton))
            keepOff.push_back(*mainButton);
    const auto clear = [&](double x, double y) {
        if (x < kButtonMargin || x > corner.x || y < kButtonMargin || y > corner.y)
            return false;
        const ui::Rect around{x - kButtonMargin, y - kButtonMargin, size.width + 2 * kButtonMargin,
                              size.height + 2 * kButtonMargin};
        return std::none_of(keepOff.begin(), keepOff.end(), [&](const ui::Rect& c) { return c.intersects(around); });
    };
    std::vector<double> across{corner.x};
    std::vector<double> down{kButtonMargin};
    for (const ui::Rect& c : keepOff) {
        across.push_back(c.x - kButtonMargin - size.width);
        across.push_back(c.right() + kButtonMargin);
        down.push_back(c.bottom() + kButtonMargin);
    }
    std::sort(across.begin(), across.end(), std::greater<>());
    std::sort(down.begin(), down.end());
    for (const double x : across)
        if (clear(x, corner.y))
            return {x, corner.y, size.width, size.height};
    for (const double y : down)
        for (const double x : across)
            if (clear(x, y))
                return {x, y, size.width, size.height};
    // Nowhere free: the corner, where the button always stood.
    return corner;
}

std::vector<ui::Rect> HelpTipsViewSimple::placesToKeepOff(const HintDevice& device) const
{
    std::vector<ui::Rect> keepOff = device.controls;
    // The buttons beside the canvas (the history strip's: history, undo and
    // the others) are controls as much as those on it.
    if (superview())
        collectViewsUnder(*superview(), *this, Under::KButtons, keepOff);
    constexpr double kBubblePictureMargin = 4;
    const double around = kButtonMargin + kBubblePictureMargin;
    const auto withMargin = [&](const ui::Rect& r) {
        keepOff.push_back({r.x - around, r.y - around, r.width + 2 * around, r.height + 2 * around});
    };
    if (m_locate)
        if (const std::optional<ui::Rect> mainButton = m_locate(HintControl::KMainMenuButton))
            withMargin(*mainButton);
    if (m_hideHintsBtn)
        withMargin(m_hideHintsBtn->frame());
    return keepOff;
}

void HelpTipsViewSimple::keepBubblesClear()
{
    // On a short window a bubble low on the right would lie over the
    // button: it moves off it as it moves off the controls.
    const std::vector<ui::Rect> keepOff = placesToKeepOff(currentDevice());
    for (const auto& view : subviews())
        if (auto* tip = dynamic_cast<HelpTipContainer*>(view.get()))
            tip->keepClearOf(keepOff);
    keepBubblesApart(keepOff);
}

bool HelpTipsViewSimple::showsWithThisHint(int tag) const
{
    const std::span<const ShownTag> shown = shownTags(static_cast<GlobalHelpType>(m_helpTip));
    return std::any_of(shown.begin(), shown.end(), [&](const ShownTag& s) { return s.tag == tag; });
}

void HelpTipsViewSimple::keepBubblesApart(const std::vector<ui::Rect>& keepOff)
{
    // Bubbles shown together are each read whole. Those tied to their
    // control by an arrow have few places to go and take theirs first; a
    // bubble without one may stand anywhere near and keeps off all of them.
    std::vector<HelpTipContainer*> tied;
    std::vector<HelpTipContainer*> free;
    for (const auto& view : subviews()) {
        auto* tip = dynamic_cast<HelpTipContainer*>(view.get());
        if (tip && tip->helpTipView() && showsWithThisHint(tip->tag()))
            (tip->tipArrowView() ? tied : free).push_back(tip);
    }
    // Within each, the larger bubbles find room first.
    const auto larger = [](const HelpTipContainer* a, const HelpTipContainer* b) {
        const ui::Size sa = a->helpTipView()->frame().size();
        const ui::Size sb = b->helpTipView()->frame().size();
        return sa.width * sa.height > sb.width * sb.height;
    };
    std::stable_sort(tied.begin(), tied.end(), larger);
    std::stable_sort(free.begin(), free.end(), larger);
    std::vector<const HelpTipContainer*> placed;
    bool allClear = true;
    for (const std::vector<HelpTipContainer*>* group : {&tied, &free})
        for (HelpTipContainer* tip : *group) {
            allClear = keepClear(*tip, keepOff, placed) && allClear;
            placed.push_back(tip);
        }
    // One placed early may stand where a later one needs to be: each then
    // takes its place again among all the others, the free ones first.
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds && !allClear; ++round) {
        allClear = true;
        for (const std::vector<HelpTipContainer*>* group : {&free, &tied})
            for (HelpTipContainer* tip : *group) {
                std::vector<const HelpTipContainer*> others;
                std::copy_if(placed.begin(), placed.end(), std::back_inserter(others),
                             [&](const HelpTipContainer* other) { return other != tip; });
                allClear = keepClear(*tip, keepOff, others) && allClear;
            }
    }
}

bool HelpTipsViewSimple::keepClear(HelpTipContainer& tip, std::vector<ui::Rect> keepOff,
                                   std::span<const HelpTipContainer* const> others)
{
    const std::size_t controls = keepOff.size();
    for (const HelpTipContainer* other : others)
        keepOff.push_back(other->helpTipView()->frame());
    if (tip.keepClearOf(keepOff))
        return true;
    // Where the window has no room for that (a short one, with tips nearly
    // its height), bubbles may meet where neither has its text or icon.
    // A bubble's picture keeps a margin round what it draws.
    constexpr double kPictureMargin = 4;
    const auto drawn = [](const ui::Rect& r) {
        return ui::Rect{r.x + kPictureMargin, r.y + kPictureMargin, r.width - 2 * kPictureMargin,
                        r.height - 2 * kPictureMargin};
    };
    keepOff.resize(controls);
    std::vector<ui::Rect> otherBubbles;
    for (const HelpTipContainer* other : others) {
        otherBubbles.push_back(drawn(other->helpTipView()->frame()));
        for (const ui::Rect& part : other->readableParts())
            keepOff.push_back({part.x - kPictureMargin, part.y - kPictureMargin, part.width + 2 * kPictureMargin,
                               part.height + 2 * kPictureMargin});
    }
    const ui::Rect from = tip.helpTipView()->frame();
    const std::vector<ui::Rect> ownParts = tip.readableParts();
    const auto ownPartsUncovered = [&](const ui::Rect& at) {
        for (ui::Rect part : ownParts) {
            part.x += at.x - from.x;
            part.y += at.y - from.y;
            if (std::any_of(otherBubbles.begin(), otherBubbles.end(),
                            [&](const ui::Rect& b) { return b.intersects(part); }))
                return false;
        }
        return true;
    };
    return tip.keepClearOf(keepOff, ownPartsUncovered);
}

void HelpTipsViewSimple::hideHideHintButton()
{
    if (m_hideHintsBtn)
        m_hideHintsBtn->removeFromSuperview();
    m_hideHintsBtn.reset();
}

void HelpTipsViewSimple::onHideHintsBtnPressed()
{
    disableFirstLaunchHints();
    std::weak_ptr<ui::View> weak = weak_from_this();
    std::shared_ptr<ui::Button> button = m_hideHintsBtn;
    ui::animate(
        kCloseSeconds, [button] { button->setAlpha(0); },
        [this, weak](bool) {
            if (weak.expired())
                return;
            hideHideHintButton();
            hideThisView();
        },
        {.curve = ui::AnimationCurve::KEaseOut});
}

void HelpTipsViewSimple::disableFirstLaunchHints() { Settings::sharedSettings().disableHints(); }

void HelpTipsViewSimple::hideThisView()
{
    if (m_closing)
        return;
    m_closing = true;
    // The overlay keeps itself alive until it has told its owner.
    std::shared_ptr<ui::View> self = shared_from_this();
    ui::animate(
        kCloseSeconds, [this] { setAlpha(0); },
        [this, self](bool) {
            removeFromSuperview();
            if (retouchViewDelegate)
                retouchViewDelegate(this);
        },
        {.delay = kCloseDelay, .curve = ui::AnimationCurve::KEaseOut});
}

void HelpTipsViewSimple::touchesBegan(const std::vector<ui::Touch>&)
{
    hideHideHintButton();
    hideThisView();
}

bool HelpTipsViewSimple::handleKey(bool escape)
{
    if (escape) {
        hideHideHintButton();
        hideThisView();
    }
    return true;
}

void HelpTipsViewSimple::boundsSizeChanged(ui::Size)
{
    // Handled once the bubbles have followed the new size.
    const ui::Size size = bounds().size();
    m_pendingOrientation = size.width < size.height ? kPortrait : kLandscape;
}

void HelpTipsViewSimple::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (m_pendingOrientation != 0)
        deviceOrientationDidChange(std::exchange(m_pendingOrientation, 0));
}

void HelpTipsViewSimple::deviceOrientationDidChange(int orientation)
{
    const HintDevice device = currentDevice();
    if (!device.tablet) {
        const bool turned = (isLandscape(orientation) && !isLandscape(m_deviceOrientation)) ||
                            (isPortrait(orientation) && !isPortrait(m_deviceOrientation));
        if (turned) {
            std::vector<std::shared_ptr<ui::View>> relaid;
            for (const auto& view : subviews()) {
                if (view->tag() == kSwipeTag || view->tag() == kClonePointerTag) {
                    ui::animate(kBubbleFadeOut, [v = view] { v->setAlpha(0); });
                } else if (view->tag() == kAdjustControlsTag && dynamic_cast<HelpTipContainer*>(view.get())) {
                    relaid.push_back(view);
                }
            }
            // The controls bubble is laid out again for the new orientation.
            for (const auto& old : relaid) {
                const bool wasMain = old.get() == m_helpMainMenu;
                old->removeFromSuperview();
                if (wasMain)
                    m_helpMainMenu = nullptr;
                const int keep = m_deviceOrientation;
                for (const HintBubble& b : buildHint(static_cast<GlobalHelpType>(m_helpTip), PanelElement::KNone,
                                                     std::vector<int>{kAdjustControlsTag}, device, m_locate)) {
                    addBubble(b, device);
                    if (auto* tip = dynamic_cast<HelpTipContainer*>(subviews().back().get()))
                        tip->showHelpTip(0);
                }
                m_deviceOrientation = keep;
            }
        }
    }
    // The bubbles and "Disable hints" follow the window's edges, but the
    // controls they point at and keep clear of need not (a desktop window
    // made narrow lays its rings out anew): once those rest, "Disable hints"
    // takes its place again, and a tablet's hint is laid out again.
    m_relayTimer.cancel();
    m_controlsBefore.reset();
    m_relayWaited = 0;
    relayOutWhenControlsRest();
    m_deviceOrientation = orientation;
}

void HelpTipsViewSimple::relayOutWhenControlsRest()
{
    if (m_closing)
        return;
    if (m_shown && m_relayWaited < kLongestRestWait) {
        std::vector<ui::Rect> now = m_shown();
        if (m_controlsBefore != now) {
            m_controlsBefore = std::move(now);
            m_relayWaited += kRestLook;
            std::weak_ptr<ui::View> weak = weak_from_this();
            m_relayTimer = platform::RunLoop::main().after(kRestLook, [this, weak] {
                if (!weak.expired())
                    relayOutWhenControlsRest();
            });
            return;
        }
    }
    relayOut();
}

void HelpTipsViewSimple::relayOut()
{
    // "Disable hints" first: the bubbles keep clear of it.
    if (m_hideHintsBtn)
        placeHideHintsButton(*m_hideHintsBtn, m_hideHintsBtn->frame().size());
    // A phone's bubbles keep to what its turn does to them.
    if (!m_built || !currentDevice().tablet)
        return;
    std::vector<std::shared_ptr<ui::View>> old;
    for (const auto& view : subviews())
        if (dynamic_cast<HelpTipContainer*>(view.get()))
            old.push_back(view);
    for (const auto& view : old)
        view->removeFromSuperview();
    m_helpMainMenu = nullptr;
    m_helpHistory = nullptr;
    const HintDevice device = currentDevice();
    for (const HintBubble& b :
         buildHint(static_cast<GlobalHelpType>(m_helpTip), m_built->element, m_built->tips, device, m_locate))
        addBubble(b, device);
    keepBubblesApart(placesToKeepOff(device));
    if (m_hideHintsBtn)
        bringSubviewToFront(m_hideHintsBtn.get());
    showGlobalBubbles();
}

}  // namespace help
