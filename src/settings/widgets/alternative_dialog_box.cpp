/*
 * Builds a modal-style panel with a title and one button per text, and reports the choice to a
 * delegate. The constructor lays everything out at once from the sizes of the bundled images.
 * Button taps, touches and Escape all end in `finish`, which answers once and takes the dialog off
 * its parent. `ShowViewAnimatedInView` must be called on a dialog owned by a shared pointer.
 */
#include "settings/widgets/alternative_dialog_box.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/open_views.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace settings {

namespace {

constexpr double kFadeIn = 0.3;
constexpr double kTitleInset = 30;
constexpr double kTitleTop = 28;
/// The panel's background grows to hold at most this much.
constexpr float kMostContent = 326;
constexpr double kFontSize = 14;

}  // namespace

AlternativeDialogBox::AlternativeDialogBox(const ui::Rect& frame, std::vector<std::string> data, std::string title)
    : ui::View(frame), m_tableData(std::move(data)), m_tableTitle(std::move(title))
{
    viewDidLoad();
    // Paired with the removal in the destructor, so that `topmost` never returns a destroyed
    // dialog.
    ui::OpenViews<AlternativeDialogBox>::add(this);
}

AlternativeDialogBox::~AlternativeDialogBox() { ui::OpenViews<AlternativeDialogBox>::remove(this); }

void AlternativeDialogBox::viewDidLoad()
{
    setFrame(bounds());
    setBackgroundColor(ui::Color::clear());
    // With this off, touches and Escape leave the dialog open and only a button answers it.
    m_hideOnTouch = false;

    auto top = ui::make<ui::ImageView>(imageNamed("dialog_bg_top.png"));
    const ui::Size topSize = top->image().size();
    top->setFrame({0, 0, topSize.width, topSize.height});

    m_titleLabel = ui::make<ui::Label>(ui::Rect{kTitleInset, kTitleTop, topSize.width - 2 * kTitleInset, 0});
    m_titleLabel->setFont(ui::Font::named("HelveticaNeue-Bold", kFontSize));
    m_titleLabel->setTextColor(ui::Color::white(1));
    m_titleLabel->setTextShadow(ui::Color::white(0), {1, 1});
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setAlignment(ui::TextAlignment::KCenter);
    m_titleLabel->setText(m_tableTitle);
    // Measured with a practically unlimited height, so a long title wraps and makes the panel
    // taller instead of being cut.
    const ui::Size fitted = m_titleLabel->sizeThatFits({topSize.width - 2 * kTitleInset, 1e6});
    m_titleLabel->setFrame({kTitleInset, kTitleTop, std::ceil(fitted.width), std::ceil(fitted.height)});
    // `d` is the lower edge of the title, from which both the panel height and the first button
    // are reckoned.
    const float d = float(m_titleLabel->frame().height + kTitleTop);

    const ui::Image button = imageNamed("dialog_btn.png");
    const ui::Size buttonSize = button.size();
    const float pitch = float(buttonSize.height + 10);
    // `shown` only limits the height of the background. With buttons 44 high the pitch is 54; a
    // title ending at 45 and six buttons need 369, over 326, so `shown` drops to 5 (315) and the
    // panel is 45 + 270 + 35 = 350 high.
    int shown = int(m_tableData.size());
    if (d + pitch * float(shown) >= kMostContent)
        while (shown > 0 && d + pitch * float(shown) > kMostContent)
            --shown;
    const float content = pitch * float(shown);

    m_panel = ui::make<ui::View>(ui::Rect{0, 0, topSize.width, double(d + content + 35)});
    m_panel->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleTopMargin);
    m_panel->setCenter(bounds().center());
    m_panel->setBackgroundColor(ui::Color::clear());
    addSubview(m_panel);

    auto bottom = ui::make<ui::ImageView>(imageNamed("dialog_bg_bottom.png"));
    const ui::Size bottomSize = bottom->image().size();
    const double panelHeight = m_panel->bounds().height;
    bottom->setFrame({0, panelHeight - bottomSize.height, bottomSize.width, bottomSize.height});
    auto middle = ui::make<ui::ImageView>(imageNamed("dialog_bg_middle.png"));
    // The middle image fills the gap between the top and bottom ones; the limit at 0 prevents a
    // negative height on a short panel.
    middle->setFrame({0, topSize.height, middle->image().size().width,
                      std::max(0.0, panelHeight - topSize.height - bottomSize.height)});
    m_panel->addSubview(top);
    m_panel->addSubview(bottom);
    m_panel->addSubview(middle);
    const ui::Rect titleFrame = m_titleLabel->frame();
    // The fitted label may be narrower than the space it was given, so it is centred here.
    // Truncation keeps it on whole points: 121 in a width of 280 starts at 79, not 79.5.
    m_titleLabel->setFrame({std::trunc((topSize.width - titleFrame.width) / 2), titleFrame.y, titleFrame.width,
                            titleFrame.height});
    m_panel->addSubview(m_titleLabel);

    const double x = SysInfo::sharedInfo().getIsRetinaDisplay() ? 0.9 * buttonSize.height
                                                                 : (topSize.width - buttonSize.width) / 2;
    float y = d + float(buttonSize.height / 2);
    // Every title gets its button, even beyond what the background holds.
    for (std::size_t i = 0; i < m_tableData.size(); ++i) {
        auto b = ui::make<ui::Button>(ui::Rect{x, double(y), buttonSize.width, buttonSize.height});
        b->setAutoresizingMask(ui::KFlexibleMargins);
        b->setBackgroundImage(button, ui::KStateNormal);
        b->setBackgroundImage(imageNamed("dialog_btn_pressed2.png"), ui::KStateHighlighted);
        b->setTag(int(i));
        b->setTitle(m_tableData[i], ui::KStateNormal);
        b->setTitleColor(ui::palette::kPaleBlue, ui::KStateNormal);
        b->setTitleColor(ui::Color::white(1), ui::KStateHighlighted);
        b->titleLabel().setTextShadow(ui::palette::kNavy, {1, 1});
        b->titleLabel().setFont(ui::Font::named("HelveticaNeue-Bold", kFontSize));
        // `i` is captured by value, since the loop goes on changing it; it is the index that the
        // delegate receives. `this` is a plain pointer because the dialog holds the button itself,
        // and a shared one would keep both alive forever.
        b->onTap([this, i] { buttonPressed(int(i)); });
        m_panel->addSubview(b);
        m_buttons.push_back(std::move(b));
        y += float(1.2 * buttonSize.height);
    }
}

// Compares with the texts of the current language, so `title` must already be localized. A title
// that matches no row gives 0, the same number as "open from camera".
int AlternativeDialogBox::defineButtonType(const std::string& title)
{
    static constexpr std::array<std::pair<const char*, int>, 8> kKinds{{
        {"open from gallery", 1},
        {"open from camera", 0},
        {"Apply", 6},
        {"Cancel", 7},
        {"Low", 2},
        {"Medium", 3},
        {"High", 4},
        {"Original", 5},
    }};
    int kind = 0;
    // The later row wins where two keys read alike in a language.
    for (const auto& [key, value] : kKinds)
        if (title == platform::Localization::shared().localizedString(key))
            kind = value;
    return kind;
}

void AlternativeDialogBox::ShowViewAnimatedInView(ui::View& view)
{
    // Set without animation, so that the fade below starts from fully transparent.
    ui::performWithoutAnimation([this] { setAlpha(0); });
    view.addSubview(shared_from_this());
    ui::animate(kFadeIn, [this] { setAlpha(1); });
}

void AlternativeDialogBox::buttonPressed(int index) { finish(index); }

void AlternativeDialogBox::cancelBtnPressed()
{
    if (m_hideOnTouch)
        finish(-1);
}

void AlternativeDialogBox::finish(int index)
{
    if (m_answered)
        return;
    // Set before the delegate is called, so a tap or touch that arrives during the callback cannot
    // answer a second time.
    m_answered = true;
    // Keeps the dialog alive to the end of this method, even if the delegate or the removal from
    // the parent drops the last other reference.
    const std::shared_ptr<ui::View> self = shared_from_this();
    // The delegate runs while the dialog is still in its parent. The tag lets one delegate tell
    // several dialogs apart.
    if (m_delegate)
        m_delegate->DidSelectElementInDialogBox(tag(), index);
    removeFromSuperview();
}

void AlternativeDialogBox::touchesEnded(const std::vector<ui::Touch>&) { cancelBtnPressed(); }

AlternativeDialogBox* AlternativeDialogBox::topmost() { return ui::OpenViews<AlternativeDialogBox>::topmost(); }

bool AlternativeDialogBox::handleEscape()
{
    // False tells the caller that Escape was not used here; true is returned once the dialog has
    // been cancelled.
    if (!m_hideOnTouch)
        return false;
    cancelBtnPressed();
    return true;
}

}  // namespace settings
