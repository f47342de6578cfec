#include "settings/about/about_view_2.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/palette.h"
#include "settings/about/about_widgets.h"
#include "settings/sys_info.h"
#include "settings/widgets/circle_view.h"

#include <cmath>

namespace settings::about {

namespace {

constexpr double kTitleTop = 75;
constexpr double kBlurbLineSpacing = 4;
constexpr double kPhonePairGap = 20;
// The round buttons leave room for their captions at this size.
constexpr double kTabletCaptionSize = 16;
constexpr double kFlashPause = 0.3;
constexpr double kFlashIn = 0.3;
constexpr double kFlashOut = 0.2;

enum Tag : int { KFacebook = 0, KTwitter = 1 };

double languageGap()
{
    const std::string language = firstLanguage();
    return language == "uk" || language == "es" ? 15 : 20;
}

bool polish() { return firstLanguage() == "pl"; }

double truncated(double v) { return double(int(v)); }

}  // namespace

AboutView_2::AboutView_2(const ui::Rect& frame) : AboutView_2(frame, SysInfo::sharedInfo().getIsiPadDevice()) {}

AboutView_2::AboutView_2(const ui::Rect& frame, bool tablet) : ui::View(frame), m_tablet(tablet)
{
    if (m_tablet) {
        setFrame({frame.x, frame.y, kTabletSide, kTabletSide});
        initAboutViewForIPad();
    } else {
        setFrame({0, frame.y, frame.width, kPhoneHeight});
        initAboutViewForIPhone();
    }
    m_visit.start();
}

std::shared_ptr<ui::Label> AboutView_2::centredLabel(const std::string& text, const ui::Font& font,
                                                     const ui::Color& color, double limit, double fallback, double y)
{
    const ui::Size fitted = fittedSize(text, font, limit, fallback);
    auto label = textLabel(text, font, color, ui::TextAlignment::KCenter);
    label->setFrame({truncated((bounds().width - fitted.width) / 2), truncated(y), std::ceil(fitted.width),
                     std::ceil(fitted.height)});
    addSubview(label);
    return label;
}

void AboutView_2::addArrow(const ui::Rect& at)
{
    addSubview(pictureView("right_arrow_2.png", {at.x, at.y}));
}

AboutLink AboutView_2::makeLink(const std::string& text, const ui::Font& font, const ui::Rect& frame,
                                std::function<void()> pressed)
{
    AboutLink link;
    link.button = ui::make<ui::Button>(ui::Rect{frame.x, frame.y - frame.height / 2, frame.width, 2 * frame.height});
    link.button->setBackgroundColor(ui::Color::clear());
    link.button->onTap(std::move(pressed));
    addSubview(link.button);
    link.label = textLabel(text, font, ui::Color::white(1), ui::TextAlignment::KCenter);
    link.label->setFrame(frame);
    addSubview(link.label);
    link.highlighted = textLabel(text, font, linkBlue(), ui::TextAlignment::KCenter);
    link.highlighted->setFrame(frame);
    link.highlighted->setAlpha(0);
    addSubview(link.highlighted);
    return link;
}

std::shared_ptr<ui::Button> AboutView_2::addSocialButtons(double y, double gap, double captionSize)
{
    const ui::Size b = picture("main_btn.png").size();
    const double x = pairOrigin(bounds().width, b.width, gap);
    std::shared_ptr<ui::Button> last;
    for (const int tag : {KFacebook, KTwitter}) {
        auto button = socialButton(tag == KFacebook ? AboutItem::KFacebook : AboutItem::KTwitter, captionSize, {});
        button->setTag(tag);
        ui::Button* raw = button.get();
        button->onTap([this, raw] { onButtonPressed(*raw); });
        button->setFrame({tag == KFacebook ? x : x + b.width + gap, truncated(y), b.width, b.height});
        addSubview(button);
        last = button;
    }
    return last;
}

void AboutView_2::initAboutViewForIPad()
{
    setBackgroundColor(ui::Color::clear());
    m_circleView = CircleView::withDiameter({0, 0, kTabletSide, kTabletSide}, kTabletSide);
    addSubview(m_circleView);

    const double gap = languageGap();
    const ui::Font heading = ui::Font::named(kLightFont, 37);
    const ui::Font body = ui::Font::named(kRegularFont, 16);
    const ui::Font caption = ui::Font::named(kRegularFont, 22);

    auto heading1 = centredLabel(polish() ? std::string() : platform::localized(kAbout), heading, captionColor(),
                              kTabletSide, 1000, kTitleTop);
    if (heading1->text().empty())
        heading1->setFrame({heading1->frame().x, heading1->frame().y, heading1->frame().width, 0});
    const std::string nameText = polish() ? platform::localized(kAboutBrelvo) : std::string(kProductName);
    auto name = centredLabel(nameText, heading, captionColor(), kTabletSide, 1000, heading1->frame().bottom());
    if (polish())
        name->setFrame(name->frame().translated(0, name->frame().height));

    const std::string blurbText = blurb(Blurb::KTablet);
    const ui::Size fitted = fittedSize(blurbText, body, kTabletSide * 0.75, 60, kBlurbLineSpacing);
    auto description = textLabel(blurbText, body, ui::Color::white(1), ui::TextAlignment::KCenter);
    description->setLineSpacing(kBlurbLineSpacing);
    description->setFrame({truncated((kTabletSide - fitted.width) / 2), truncated(name->frame().bottom() + 15),
                           std::ceil(fitted.width), std::ceil(fitted.height) + 20});
    addSubview(description);

    auto social = centredLabel(platform::localized(kSocialCaption), caption, captionColor(), 550, 60,
                               description->frame().bottom() + gap);
    auto buttons = addSocialButtons(social->frame().bottom() + gap, gap, kTabletCaptionSize);
    auto support = centredLabel(platform::localized(kSupportCaption), caption, captionColor(), 325, 60,
                                buttons->frame().bottom() + 30);

    auto placeLink = [&](AboutItem item, double y, double arrowGap, std::function<void()> pressed) {
        const std::string text = title(item);
        const ui::Size s = fittedSize(text, body, 325, 60);
        const ui::Rect frame{truncated((kTabletSide - s.width) / 2), truncated(y), std::ceil(s.width), std::ceil(s.height)};
        AboutLink link = makeLink(text, body, frame, std::move(pressed));
        addArrow({frame.right() + arrowGap, frame.y, 0, 0});
        return link;
    };
    m_companyLink = placeLink(AboutItem::KCompanyWebsite, support->frame().bottom() + gap, gap * 0.5,
                              [this] { webLblPressed(); });
    m_emailLink = placeLink(AboutItem::KPrivacyPolicy, m_companyLink.label->frame().bottom() + gap * 0.5, gap * 0.5,
                            [this] { privacyLblPressed(); });
    m_policyLink = placeLink(AboutItem::KEmailUs, m_emailLink.label->frame().bottom() + 10, 10,
                             [this] { emailUsLblPressed(); });
}

void AboutView_2::initAboutViewForIPhone()
{
    setBackgroundColor(ui::palette::kNavy);
    const double width = bounds().width;
    // The ring is only the width's reference here; it is not shown.
    m_circleView = CircleView::withDiameter({0, 0, width, width}, width);

    const ui::Font heading = ui::Font::named(kLightFont, 26);
    const ui::Font caption = ui::Font::named(kRegularFont, 13);
    const ui::Font link = ui::Font::named(kRegularFont, 14);

    auto heading1 = centredLabel(polish() ? std::string() : platform::localized(kAbout), heading, captionColor(), width,
                              26, 0);
    if (heading1->text().empty())
        heading1->setFrame({heading1->frame().x, 0, heading1->frame().width, 0});
    const std::string nameText = polish() ? platform::localized(kAboutBrelvo) : std::string(kProductName);
    auto name = centredLabel(nameText, heading, captionColor(), width, 26, heading1->frame().bottom());

    const std::string blurbText = blurb(Blurb::KPhone);
    const ui::Font body = ui::Font::named(kRegularFont, 16);
    auto description = centredLabel(blurbText, body, ui::Color::white(1), width - 40, 60, name->frame().bottom() + 20);
    auto social = centredLabel(platform::localized(kSocialCaption), caption, captionColor(), width, 60,
                               description->frame().bottom() + 20);
    auto buttons = addSocialButtons(social->frame().bottom() + 20, kPhonePairGap, 12);
    auto support = centredLabel(platform::localized(kSupportCaption), caption, captionColor(), width * 0.5, 60,
                                buttons->frame().bottom() + 15);

    // The company link names the web site's host after its title.
    std::string companyText = title(AboutItem::KCompanyWebsite);
    const std::string host = hostOf(Settings::sharedSettings().aboutPageAddress(AboutPage::KCompanyWebsite));
    if (!host.empty())
        companyText += " " + host;
    const ui::Image arrow = picture("right_arrow_2.png");
    const ui::Size companySize = fittedSize(companyText, link, width - 40, 60);
    // Both links take the column less 20 points on each side, so that their
    // texts are centred and their arrows line up at its right.
    const ui::Rect companyFrame{20, truncated(support->frame().bottom() + 20), width - 40, std::ceil(companySize.height)};
    m_companyLink = makeLink(companyText, link, companyFrame, [this] { webLblPressed(); });
    addArrow({companyFrame.right(), companyFrame.y + truncated((companyFrame.height - arrow.size().height) * 0.5), 0, 0});

    const std::string mailText = title(AboutItem::KEmailUs);
    const ui::Rect mailFrame{20, truncated(companyFrame.bottom() + 20), width - 40,
                             std::ceil(fittedSize(mailText, link, width * 0.5, 60).height)};
    m_policyLink = makeLink(mailText, link, mailFrame, [this] { emailUsLblPressed(); });
    addArrow({mailFrame.right(), mailFrame.y + truncated((mailFrame.height - arrow.size().height) * 0.5), 0, 0});
}

// Touches.

void AboutView_2::onButtonPressed(const ui::Button& sender)
{
    if (sender.tag() != KFacebook && sender.tag() != KTwitter)
        return;
    const AboutItem item = sender.tag() == KFacebook ? AboutItem::KFacebook : AboutItem::KTwitter;
    m_visit.record(item);
    openPage(item);
}

void AboutView_2::webLblPressed()
{
    m_visit.record(AboutItem::KCompanyWebsite);
    flash(m_companyLink, [] { openPage(AboutItem::KCompanyWebsite); });
}

void AboutView_2::emailUsLblPressed()
{
    m_visit.record(AboutItem::KEmailUs);
    flash(m_policyLink, [this] { contactDevelopers(); });
}

void AboutView_2::privacyLblPressed()
{
    flash(m_emailLink, [] { openPage(AboutItem::KPrivacyPolicy); });
}

void AboutView_2::contactDevelopers()
{
    if (m_delegate)
        m_delegate->emailUs();
}

void AboutView_2::sendEndUsageStatsEventWithAboutViewDictionary() { m_visit.end(); }

void AboutView_2::flash(const AboutLink& link, std::function<void()> action)
{
    // Nothing runs for a view that went while its link flashed.
    const std::weak_ptr<ui::View> self = weak_from_this();
    const std::weak_ptr<ui::Label> label = link.label;
    const std::weak_ptr<ui::Label> twin = link.highlighted;
    ui::AnimationOptions easeOut;
    easeOut.curve = ui::AnimationCurve::KEaseOut;
    auto highlight = [self, label, twin, easeOut, action = std::move(action)](bool) {
        if (self.expired())
            return;
        ui::animate(kFlashIn, [label, twin] {
            if (auto t = twin.lock())
                t->setAlpha(1);
            if (auto l = label.lock())
                l->setAlpha(0);
        }, [self, label, twin, easeOut, action](bool finished) {
            if (!finished || self.expired())
                return;
            action();
            if (auto t = twin.lock())
                ui::performWithoutAnimation([&] { t->setAlpha(0); });
            if (auto l = label.lock())
                ui::animate(kFlashOut, [l] { l->setAlpha(1); }, {}, easeOut);
        }, easeOut);
    };
    ui::animate(kFlashPause, [] {}, std::move(highlight));
}

}  // namespace settings::about
