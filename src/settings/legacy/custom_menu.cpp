/*
 * Draws the proportion toolbar and turns its taps into a stored code and delegate calls. The
 * proportion itself lives in the presets, not in a field: proportionPressed writes it and
 * showCurrent reads it back for the picture. The orientation lives in m_isVerticalImage, which
 * picks the icon list that icons() returns. Buttons, icons and origins share one index, the
 * proportion code.
 */
#include "settings/legacy/custom_menu.h"

#include "app/presets.h"
#include "platform/localization.h"
#include "settings/bundle_images.h"

#include <algorithm>

namespace settings {

namespace {

constexpr ui::Size kButtonSize{72, 33};
// Two columns 80 points apart and four rows 45 apart, in the background's coordinates and indexed
// by code: code 5 sits at {92, 140}.
constexpr ui::Point kButtonOrigins[CustomMenu::kProportions] = {{12, 50}, {92, 50}, {12, 95}, {92, 95},
                                                                {12, 140}, {92, 140}, {12, 185}, {92, 185}};

int storedProportion()
{
    // A stored value outside the codes is pulled to the nearest one, 12 to 7 and -1 to 0, so it
    // can index the icon lists directly.
    return static_cast<int>(std::clamp(app::Presets::shared().integer("ImageProportion"), 0LL,
                                       static_cast<long long>(CustomMenu::kProportions - 1)));
}

}  // namespace

CustomMenu::CustomMenu(const ui::Rect& frame, CustomMenuDelegate* delegate, bool isVerticalImage,
                       std::vector<ui::Image> verticalIcons, std::vector<ui::Image> horizontalIcons)
    : ui::View(frame)
    , m_delegate(delegate)
    , m_isVerticalImage(isVerticalImage)
    , m_verticalIcons(std::move(verticalIcons))
    , m_horizontalIcons(std::move(horizontalIcons))
{
    // Fewer pictures than proportions would leave buttons blank: the lists are padded.
    m_verticalIcons.resize(kProportions);
    // Longer lists are cut to eight as well, so both can be indexed by any code.
    m_horizontalIcons.resize(kProportions);
    setBackgroundColor(ui::Color::clear());
    m_background = ui::make<ui::ImageView>(imageNamed("custom_toolbar.png"));
    m_background->sizeToFit();
    m_background->setAutoresizingMask(ui::KFlexibleTopMargin);
    addSubview(m_background);
    m_activeTool = ui::make<ui::ImageView>(ui::Rect{36, 252, 45, 32});
    m_activeTool->setContentMode(ui::ContentMode::KAspectFit);
    m_background->addSubview(m_activeTool);

    // Read after sizeToFit, which gives the background its picture's width.
    const double width = m_background->frame().width;
    m_orientation = ui::make<SegmentedButton>(
        ui::Rect{6, 6, width - 12, 30}, 2, "segment_btn.png", "segment_selected_btn.png", "segment_separator.png",
        std::vector<std::string>{platform::localized("portrait"), platform::localized("landscape")});
    for (const auto& segment : m_orientation->segments()) {
        const int index = segment->tag();
        segment->addAction(ui::ControlEvent::KTouchUpInside, [this, index](ui::Control&) { SegmControlAction(index); });
    }
    m_background->addSubview(m_orientation);

    const ui::Image buttonImage = imageNamed("toolbar_button.png");
    for (int code = 0; code < kProportions; ++code) {
        auto button = ui::make<ui::Button>(
            ui::Rect{kButtonOrigins[code].x, kButtonOrigins[code].y, kButtonSize.width, kButtonSize.height});
        button->setBackgroundImage(buttonImage, ui::KStateNormal);
        button->onTap([this, code] { proportionPressed(code); });
        m_background->addSubview(button);
        // Pushed in code order, which setImagesForButtons relies on.
        m_buttons.push_back(std::move(button));
    }
    setImagesForButtons();
    SetProportion(isVerticalImage);
}

void CustomMenu::proportionPressed(int code)
{
    // Stored before the delegate is told, because SetNewProportion carries no value and the new
    // code has to be read from the presets.
    app::Presets::shared().setInteger("ImageProportion", code);
    if (m_delegate)
        m_delegate->SetNewProportion();
    showCurrent();
    setHidden(true);
}

void CustomMenu::showCurrent()
{
    m_orientation->setActiveButton(m_isVerticalImage ? 0 : 1);
    m_activeTool->setImage(icons()[static_cast<std::size_t>(storedProportion())]);
}

void CustomMenu::SetProportion(bool portrait)
{
    // Set from code rather than by a tap, so the delegate is not called.
    m_isVerticalImage = portrait;
    showCurrent();
}

void CustomMenu::SegmControlAction(int segment)
{
    // Segment 0 is portrait. The flag changes first because icons() depends on it. The stored code
    // stays, yet SetNewProportion is still sent after the orientation call.
    m_isVerticalImage = segment == 0;
    if (m_delegate)
        m_delegate->ChangeOrientationToVertical(m_isVerticalImage);
    setImagesForButtons();
    if (m_delegate)
        m_delegate->SetNewProportion();
    showCurrent();
}

void CustomMenu::setImagesForButtons()
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setImage(icons()[i], ui::KStateNormal);
}

void CustomMenu::FitToScreen(bool tablet, bool portrait)
{
    const ui::Rect b = m_background->frame();
    const double x = portrait ? (tablet ? 137 : 25) : (tablet ? 201 : 65);
    // The foot lies one point below the view's edge: a 290 point background in a 480 point view
    // gets y 191, or 198 on a phone in landscape.
    const double y = bounds().height - b.height + 1 + (!tablet && !portrait ? 7 : 0);
    m_background->setFrame({x, y, b.width, b.height});
}

// A touch that reaches the view itself closes the toolbar with nothing stored or reported.
void CustomMenu::touchesBegan(const std::vector<ui::Touch>&) { setHidden(true); }

}  // namespace settings
