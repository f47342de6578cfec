/*
 * Asks for consent to usage statistics, as a card sliding over the tablet's window or as a full
 * phone screen. The controller builds its labels first, then measures and places them for one of
 * the two layouts and adds the buttons. A tap or an answering key ends in onButtonPressed, which
 * stores the answer before anything leaves the screen. From there the tablet goes through the
 * delegate to UsageStatsView, which owns the controller and animates itself away, while the phone
 * dismisses the controller; both finish by calling onGone if it is set.
 */
#include "settings/overlays/usage_stats_view.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/open_views.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"
#include "settings/settings_rows.h"
#include "settings/usage_stats_manager.h"
#include "settings/widgets/circle_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace settings {

namespace {

constexpr ui::Color kBackground = ui::Color::rgb(8, 48, 98);
constexpr ui::Color kHeaderBand = ui::Color::rgb(6, 37, 75);
constexpr double kHeaderHeight = 193;
constexpr double kLineSpacing = 4;
constexpr double kSlideIn = 0.4;
constexpr double kSlideOut = 0.35;
// How far under the window's bottom edge the panel starts its way in and ends its way out.
constexpr double kBelow = 50;
constexpr double kDimming = 0.5;
constexpr int kBackgroundTag = 10000;
constexpr double kButtonClearance = 8;
constexpr double kSmallestText = 10;

constexpr const char* kQuestion =
    "Would you like to help us make Brelvo better by allowing us to collect the app usage statistics? No personal "
    "data will be collected.";
constexpr const char* kExplanation =
    "If you press \"No\", the statistics won\u2019t be sent to us. If you press \"Yes\", the app usage data will be "
    "transferred. If you later on decide not to send the statistics anymore, go to the app\u2019s settings and "
    "disable the App Usage Statistics option.";

bool firstLanguageIsOneOf(std::initializer_list<const char*> languages)
{
    return std::any_of(languages.begin(), languages.end(), [](const char* l) { return firstLanguageIs(l); });
}

std::shared_ptr<ui::Label> makeLabel(const char* font, double size, const ui::Color& colour)
{
    auto label = ui::make<ui::Label>();
    label->setFont(ui::Font::named(font, size));
    label->setTextColor(colour);
    label->setBackgroundColor(ui::Color::clear());
    label->setNumberOfLines(0);
    label->setLineSpacing(kLineSpacing);
    return label;
}

/// Places `label` at (x, y) `width` wide and as high as its text.
void place(ui::Label& label, double x, double y, double width, double extra = 0)
{
    // The width has to be in the frame before measuring, because OptimizeUILabel reads it from
    // there. The height is rounded up so that a fraction of a point does not cut the last line:
    // 51.2 becomes 52, plus extra.
    label.setFrame({x, y, width, 0});
    label.setFrame({x, y, width, std::ceil(UsageStatsViewController::OptimizeUILabel(label)) + extra});
}

double bottom(const ui::View& view) { return view.frame().y + view.frame().height; }

/// Kept round the tablet's panel where it has to be made smaller.
constexpr double kWindowMargin = 16;

/// The tablet's panel is drawn whole where the window holds it, and made
/// smaller as one piece where it does not, so that its buttons stay in view.
double panelScale(ui::Size window)
{
    const ui::Size panel = UsageStatsViewController::kPanelSize;
    if (panel.width <= window.width && panel.height <= window.height)
        return 1;
    // The tighter direction decides, with the margin taken off both sides. A window of 500 by 716
    // gives 468 / 652 = 0.72 across and 684 / 716 = 0.96 down, so the scale is 0.72. The floor of
    // 0.1 keeps it positive when the window is narrower than its margins.
    return std::max(0.1, std::min((window.width - 2 * kWindowMargin) / panel.width,
                                  (window.height - 2 * kWindowMargin) / panel.height));
}

}  // namespace

UsageStatsViewController::UsageStatsViewController(bool tablet, ui::Size screen) : m_tablet(tablet), m_screen(screen)
{
}

void UsageStatsViewController::takeKey(const ui::KeyEvent& key)
{
    // Releases, auto-repeat and keys with a modifier do nothing, so a key still held down from
    // before the question does not answer it. m_answered stops a second key from answering again
    // while the form is on its way out.
    if (!key.pressed || key.isRepeat || key.modifiers != ui::KNoModifier || m_answered)
        return;
    if (key.key == ui::Key::KReturn || key.key == ui::Key::KEnter)
        onButtonPressed(kYesTag);
    else if (key.key == ui::Key::KEscape)
        onButtonPressed(kNoTag);
}

bool UsageStatsViewController::takesKeys() const
{
    if (!m_title)
        return false;
    // The form in the window: the tablet's dimmed card or the phone's screen.
    const ui::View* shown = m_title.get();
    // Climbs from the title until the parent is the topmost view, which has no parent itself.
    // shown is then the root's direct child that contains the form, whatever lies between.
    while (shown->superview() && shown->superview()->superview())
        shown = shown->superview();
    const ui::View* root = shown->superview();
    // The last subview is drawn on top, so the form takes keys only while no later sibling lies
    // over it. back() is valid because root holds at least shown.
    return root && shown->window() && root->subviews().back().get() == shown;
}

double UsageStatsViewController::OptimizeUILabel(const ui::Label& label)
{
    if (label.text().empty())
        return 1000;
    return label.sizeThatFits({label.frame().width, 1000}).height;
}

void UsageStatsViewController::loadView()
{
    auto view = ui::make<ui::View>(m_tablet ? ui::Rect{0, 0, kPanelSize.width, kPanelSize.height}
                                            : ui::Rect{0, 0, m_screen.width, m_screen.height});
    view->setBackgroundColor(kBackground);
    setView(view);
    // The labels must exist before either layout runs, because both set fonts and frames on them.
    makeTexts(*view);
    if (m_tablet)
        createUsageStatsViewForIPad(*view);
    else
        createUsageStatsViewForiPhone(*view);
}

void UsageStatsViewController::makeTexts(ui::View& view)
{
    const ui::Color white = ui::Color::white(1);
    m_title = makeLabel("NeoSansW1G-Regular", 20, white);
    m_title->setText(platform::localized("Thank you\nfor choosing"));
    m_product = makeLabel("NeoSansW1G-Medium", 32, white);
    // In these four languages the label is empty, which place turns into a height of 1000. The
    // other labels do not move, as nothing is positioned from this label's bottom.
    m_product->setText(firstLanguageIsOneOf({"ko", "ja", "de", "nl"}) ? "" : "Brelvo");
    m_question = makeLabel("NeoSansW1G-Regular", 14, white);
    m_question->setText(platform::localized(kQuestion));
    m_explanation = makeLabel("NeoSansW1G-Regular", 14, ui::palette::kPaleBlue);
    m_explanation->setText(platform::localized(kExplanation));
    for (const auto& label : {m_title, m_product, m_question, m_explanation})
        view.addSubview(label);
}

void UsageStatsViewController::createUsageStatsViewForIPad(ui::View& view)
{
    const double w = view.bounds().width;
    const double h = view.bounds().height;
    const ui::Image handImage = imageNamed("usageStats_hand.png");
    auto hand = ui::make<ui::ImageView>(handImage);
    const ui::Size image = handImage.size();
    // The frame ends at the right edge and is smaller than the picture by 25 across and 15 down.
    // With the picture held at the bottom left and clipped, the cut falls on its right and top.
    hand->setFrame({w - image.width + 25, 0, image.width - 25, image.height - 15});
    hand->setContentMode(ui::ContentMode::KBottomLeft);
    hand->setClipsToBounds(true);
    // Index 0 puts the picture behind the labels that makeTexts has already added.
    view.insertSubview(hand, 0);

    m_title->setFont(ui::Font::named("NeoSansW1G-Regular", 26));
    place(*m_title, 57, 72, 200);
    m_product->setFont(ui::Font::named("NeoSansW1G-Medium", 44));
    m_product->setLineSpacing(8);
    place(*m_product, 57, bottom(*m_title) + 10, 200, 10);
    m_question->setFont(ui::Font::named("NeoSansW1G-Regular", 18));
    place(*m_question, 57, hand->frame().height + 15, w / 2 - 28);
    m_explanation->setFont(ui::Font::named("NeoSansW1G-Regular", 18));
    place(*m_explanation, 57, bottom(*m_question) + 40, w - 107);
    makeButtons(view, {57, h - 94, 184, 50}, {57 + 184 + 15, h - 94, 184, 50});
}

void UsageStatsViewController::createUsageStatsViewForiPhone(ui::View& view)
{
    const double w = view.bounds().width;
    const double h = view.bounds().height;
    const bool tall = h > 480;
    auto band = ui::make<ui::View>(ui::Rect{0, 0, w, kHeaderHeight});
    band->setBackgroundColor(kHeaderBand);
    band->setAutoresizingMask(ui::KFlexibleWidth);
    view.insertSubview(band, 0);
    const ui::Image handImage = imageNamed("usageStats_hand.png");
    auto hand = ui::make<ui::ImageView>(handImage);
    const ui::Size image = handImage.size();
    hand->setFrame({w - image.width + 16, 16, image.width - 16, image.height});
    hand->setContentMode(ui::ContentMode::KLeft);
    hand->setClipsToBounds(true);
    hand->setAutoresizingMask(ui::KFlexibleLeftMargin);
    view.insertSubview(hand, 1);

    const bool plus = CircleView::iPhone6PlusDevice();
    place(*m_title, 23, 34, w / 2 - 23);
    if (plus)
        m_product->setFont(ui::Font::named("NeoSansW1G-Medium", 44));
    place(*m_product, 23, bottom(*m_title) + 10, w / 2 - 23);
    const bool portuguese = firstLanguageIsOneOf({"pt", "pt-PT"});
    const double textSize = plus ? 18 : tall ? 14 : 13;
    const double gap = tall ? 24 : (portuguese ? 18 : 12);
    const double y = firstLanguageIsOneOf({"ja", "pl", "pt", "pt-PT"}) ? h - 56 : h - 62;
    // The texts keep clear of the buttons: on a short screen, or in a
    // language that runs long, they are set a little smaller.
    for (double size = textSize;; size -= 0.5) {
        // Both fonts change together and the explanation is placed from the question's new bottom,
        // so a round has to redo the two in this order. From 14 the sizes run 13.5, 13 and so on
        // down to 10, at most nine rounds; the text at 10 is kept whether it fits or not.
        m_question->setFont(ui::Font::named("NeoSansW1G-Regular", size));
        m_explanation->setFont(ui::Font::named("NeoSansW1G-Regular", size));
        place(*m_question, 23, kHeaderHeight + (portuguese ? 18 : 28), w - 43);
        place(*m_explanation, 23, bottom(*m_question) + gap, w - 43);
        if (bottom(*m_explanation) <= y - kButtonClearance || size <= kSmallestText)
            break;
    }
    // 284 is two buttons of 136 and the 12 between them. At a width of 320 they start at 18 and
    // 166.
    const double x = std::trunc((w - 284) / 2);
    makeButtons(view, {x, y, 136, 44}, {x + 136 + 12, y, 136, 44});
    for (const auto& button : {m_no, m_yes})
        button->setAutoresizingMask(ui::KFlexibleTopMargin | ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin);
}

void UsageStatsViewController::makeButtons(ui::View& view, const ui::Rect& no, const ui::Rect& yes)
{
    constexpr ui::EdgeInsets kCaps{5, 5, 5, 5};
    const ui::Image normal = imageNamed("alert_btn_normal.png").resizable(kCaps);
    const ui::Image highlighted = imageNamed("alert_btn_highlighted.png").resizable(kCaps);
    const auto make = [&](const ui::Rect& frame, const char* title, int tag, const ui::Image& up,
                          const ui::Image& down) {
        auto button = ui::make<ui::Button>(frame);
        button->setTag(tag);
        button->setBackgroundImage(up, ui::KStateNormal);
        button->setBackgroundImage(down, ui::KStateHighlighted);
        button->setTitle(platform::localized(title));
        button->setTitleColor(ui::Color::white(1));
        button->titleLabel().setFont(ui::Font::named("NeoSansW1G-Medium", 22));
        button->setTitleEdgeInsets({5, 0, 0, 0});
        // The handler holds a plain this: the controller owns the buttons, and a shared pointer
        // here would keep both alive for good. The controller must therefore outlive any tap.
        button->onTap([this, tag] { onButtonPressed(tag); });
        view.addSubview(button);
        return button;
    };
    m_no = make(no, "No", kNoTag, normal, highlighted);
    // The pictures are swapped for Yes, so it looks highlighted at rest and normal while pressed.
    m_yes = make(yes, "Yes", kYesTag, highlighted, normal);
}

void UsageStatsViewController::onButtonPressed(int tag)
{
    // Set first so that keys arriving during the way out are ignored by takeKey.
    m_answered = true;
    Settings& settings = Settings::sharedSettings();
    // These two flags get the same values for either answer; the choice itself goes into the two
    // calls that use yes.
    settings.setIsUsageStatsApprovedByUser(true);
    settings.setIsUsageStatsFirstLaunch(false);
    const bool yes = tag == kYesTag;
    UsageStatsManager::setIsUsageStatsEnabled(yes);
    settings.setSendUsageStats(yes);
    if (m_tablet) {
        if (m_delegate)
            m_delegate->closeUsageStatsView();
        return;
    }
    // Holds the controller until this method returns, in case dismissing drops the last other
    // reference. The callback has its own copy of onGone and does not need the controller.
    const auto self = shared_from_this();
    dismissViewController(true, [gone = onGone] {
        if (gone)
            gone();
    });
}

// The tablet's form.

UsageStatsView::UsageStatsView(const ui::Rect& frame) : ui::View(frame)
{
    m_controller = std::make_shared<UsageStatsViewController>(true);
    m_controller->setDelegate(this);
    m_background = ui::make<ui::View>(bounds());
    m_background->setTag(kBackgroundTag);
    m_background->setAutoresizingMask(ui::KFlexibleSize);
    m_background->setBackgroundColor(ui::Color::clear());
    addSubview(m_background);
    const ui::Size panel = UsageStatsViewController::kPanelSize;
    const ui::Rect centred{std::trunc((frame.width - panel.width) / 2), std::trunc((frame.height - panel.height) / 2),
                           panel.width, panel.height};
    m_container = ui::make<ui::View>(centred);
    m_container->setAutoresizingMask(ui::KFlexibleMargins);
    m_background->addSubview(m_container);
    ui::View& content = m_controller->view();
    content.setFrame({0, 0, panel.width, panel.height});
    m_container->addSubview(m_controller->viewPointer());
    m_container->setTransform(ui::Transform::scale(panelScale(frame.size()), panelScale(frame.size())));

    // Puts the panel below the window without animating that step, so the slide starts there. In a
    // 768 by 1024 window it goes from y 1074 up to 154, with x at 58 throughout.
    ui::performWithoutAnimation([&] { m_container->setFrame({centred.x, frame.height + kBelow, panel.width, panel.height}); });
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::KEaseIn;
    ui::animate(kSlideIn, [this, centred] {
        m_container->setFrame(centred);
        m_background->setBackgroundColor(ui::Color::white(0, kDimming));
    }, {}, options);
    // Registers a plain pointer, which the destructor has to take out again or topmost could
    // return a dead view.
    ui::OpenViews<UsageStatsView>::add(this);
}

void UsageStatsView::layoutSubviews()
{
    ui::View::layoutSubviews();
    // The panel follows the window's size, centred as its margins keep it.
    const double scale = panelScale(bounds().size());
    m_container->setTransform(ui::Transform::scale(scale, scale));
}

UsageStatsView::~UsageStatsView() { ui::OpenViews<UsageStatsView>::remove(this); }

UsageStatsView* UsageStatsView::topmost() { return ui::OpenViews<UsageStatsView>::topmost(); }

void UsageStatsView::closeUsageStatsView()
{
    // Taps during the slide are refused, so the animation is not started twice.
    setUserInteractionEnabled(false);
    const ui::Rect frame = m_container->frame();
    const double height = bounds().height;
    // The completion holds the view until it has been removed, and the controller so that onGone
    // can still be read after that.
    const std::shared_ptr<ui::View> self = shared_from_this();
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::KEaseIn;
    ui::animate(kSlideOut, [this, frame, height] {
        m_container->setFrame({frame.x, height + kBelow, frame.width, frame.height});
        m_background->setBackgroundColor(ui::Color::clear());
    }, [self, controller = m_controller](bool) {
        self->removeFromSuperview();
        if (controller->onGone)
            controller->onGone();
    }, options);
}

}  // namespace settings
