#include "settings/about/about_cell.h"

#include "settings/about/about_widgets.h"

namespace settings::about {

namespace {

constexpr double kPairGap = 20;
constexpr double kCaptionSize = 12;
constexpr int kFacebookTag = 0;
constexpr int kTwitterTag = 1;

}  // namespace

AboutCell::AboutCell(bool orientationIsPortrait, int, std::string reuseIdentifier, AboutSocialBtnDelegate* delegate)
    : ui::TableViewCell(std::move(reuseIdentifier)), m_orientationIsPortrait(orientationIsPortrait), m_delegate(delegate)
{
    setBackgroundColor(ui::Color::clear());
    // The row is chosen without showing it (outside its buttons it leads to
    // the Facebook page); the buttons take their own touches.
    setSelectedBackgroundColor(ui::Color::clear());
    contentView().setUserInteractionEnabled(true);
}

double AboutCell::countDeltaX(double width, double buttonWidth) { return pairOrigin(width, buttonWidth, kPairGap); }

std::shared_ptr<ui::Button> AboutCell::makeButton(int tag)
{
    auto button = socialButton(tag == kFacebookTag ? AboutItem::KFacebook : AboutItem::KTwitter, kCaptionSize, {});
    button->setTag(tag);
    ui::Button* raw = button.get();
    button->onTap([this, raw] { onButtonPressed(*raw); });
    contentView().addSubview(button);
    return button;
}

void AboutCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Size b = picture("main_btn.png").size();
    const double x = countDeltaX(frame().width, b.width);
    if (!m_mainBtnFb)
        m_mainBtnFb = makeButton(kFacebookTag);
    m_mainBtnFb->setFrame({x, 0, b.width, b.height});
    if (!m_mainBtnTw)
        m_mainBtnTw = makeButton(kTwitterTag);
    m_mainBtnTw->setFrame({x + m_mainBtnFb->frame().width + kPairGap, 0, b.width, b.height});
    contentView().setFrame(bounds());
}

void AboutCell::onButtonPressed(const ui::Button& sender)
{
    if (!m_delegate)
        return;
    if (sender.tag() == kFacebookTag)
        m_delegate->goToFacebookPage();
    else if (sender.tag() == kTwitterTag)
        m_delegate->goToTwitterPage();
}

}  // namespace settings::about
