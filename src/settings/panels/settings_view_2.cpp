/*
 * Builds the tablet panel, lays it out and runs the slide of its size list. The list starts behind
 * the strip, is raised above it once it hangs open, and goes back below it before it closes.
 * m_expandedListIsVisible holds the state that was asked for, while the views are shown or hidden
 * later in animation completions, so the two can differ for a moment. History requests go up to
 * the delegate and come back through enableHistory_2 and setHistoryValue. A shared_ptr must own
 * the panel before the list moves, because the slides call shared_from_this.
 */
#include "settings/panels/settings_view_2.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"
#include "settings/settings.h"

#include <cmath>

namespace settings {

namespace {

constexpr double kMargin = 20;
constexpr double kStripTop = 50;
// Height of the strip beyond a cell. The open list hangs one point above the cell's end, so it
// overlaps the strip by this plus one, 16 points.
constexpr double kStripExtra = 15;
// Added to the strip's height and counted from the artwork's top: with 100-point cells the strip
// is 115 high and runs from 50 to 165, and the button starts at 170.
constexpr double kClearHistoryGap = 55;
constexpr double kHistoryFont = 14;
constexpr double kHistoryFade = 0.2;
constexpr double kSliderDelay = 2.0;
constexpr double kBarCaps = 8;

}  // namespace

SettingsView_2::SettingsView_2(const ui::Rect& frame) : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    m_clearHistoryBtnIsVisible = Settings::sharedSettings().historyEnabled();
    m_background = ui::make<ui::ImageView>(imageNamed("settings_panel_2.png"));
    m_background_2 = ui::make<ui::ImageView>(imageNamed("save_panel_13.png"));
    m_background->setAlpha(m_clearHistoryBtnIsVisible ? 1 : 0);
    m_background_2->setAlpha(m_clearHistoryBtnIsVisible ? 0 : 1);
    addSubview(m_background);
    addSubview(m_background_2);

    m_prevView = ui::make<ui::View>();
    m_prevView->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_prevView);
    auto icon = ui::make<ui::ImageView>(imageNamed("settings_icon_2.png"));
    const ui::Size iconSize = icon->sizeThatFits({});
    icon->setFrame({kMargin, 12, iconSize.width, iconSize.height});
    m_prevView->addSubview(icon);
    // An icon 24 wide puts the title at 49; its width then runs to the artwork's right edge.
    const double titleX = std::trunc(kMargin + iconSize.width + 5);
    const double artworkWidth = imageNamed("settings_panel_2.png").size().width;
    auto title = ui::make<ui::Label>(ui::Rect{titleX, 12, artworkWidth - titleX, iconSize.height});
    title->setText(platform::localized("Settings"));
    title->setTextColor(ui::Color::white(1));
    title->setFont(ui::Font::named("NeoSansW1G-Medium", 14));
    m_prevView->addSubview(title);

    const ui::Image listCell = imageNamed("horizontal_cell_with_arrow.png");
    // A whole rectangle despite its name. Its x and y serve just for the list's first frame; later
    // positions come from the strip.
    m_tableSize = {kMargin, kStripTop, listCell.size().width + 1, listCell.size().height};
    m_expandedList = ui::make<SettingsExpandedButton>(m_tableSize, true);
    m_expandedList->setListItemDelegate(this);
    m_expandedList->setHidden(true);

    m_addView = ui::make<ui::View>(bounds());
    m_addView->setAutoresizingMask(ui::KFlexibleSize);
    m_addView->setHidden(true);
    addSubview(m_addView);
    // The order of adding matters: the list lies above the full-size m_addView but below the
    // strip, which covers it when its slide starts.
    addSubview(m_expandedList);

    const double stripHeight = static_cast<float>(imageNamed("settings_cell.png").size().height + kStripExtra);
    m_strip = ui::make<SettingsScrollView_2>(ui::Rect{0, 0, artworkWidth - 2 * kMargin, stripHeight});
    m_strip->setBackgroundColor(ui::Color::clear());
    m_strip->setDelegate(this);
    addSubview(m_strip);

    // Added last, so while it is shown it covers the strip across the panel's full width, until
    // the list is raised over both.
    m_bandOverStrip = ui::make<ui::View>();
    m_bandOverStrip->setHidden(true);
    addSubview(m_bandOverStrip);

    buildClearHistoryButton(stripHeight);
    // Reads the frames of the artworks, strip, band and list, so it can run only when all of them
    // exist.
    layoutSubviews();
}

void SettingsView_2::buildClearHistoryButton(double stripHeight)
{
    const ui::Image background = imageNamed("vertical_cell.png");
    const ui::Size size = background.size();
    m_clearHistoryButton = ui::make<ui::Button>(ui::Rect{kMargin, std::trunc(stripHeight + kClearHistoryGap),
                                                         size.width, size.height});
    // The pressed picture is shared with other bars: it stretches between its corners.
    m_clearHistoryButton->setBackgroundImage(background, ui::KStateNormal);
    m_clearHistoryButton->setBackgroundImage(
        imageNamed("vertical_cell_highlighted.png").resizable({kBarCaps, kBarCaps, kBarCaps, kBarCaps}),
        ui::KStateHighlighted);
    m_clearHistoryButton->onTap([this] { historyBtnPressed(); });

    auto caption = ui::make<ui::Label>(ui::Rect{14, 0, std::trunc(size.width - 20), size.height});
    caption->setFont(ui::Font::named("NeoSansW1G-Regular", kHistoryFont));
    caption->setTextColor(ui::palette::kPaleBlue);
    caption->setText(platform::localized("Clear History"));
    caption->setUserInteractionEnabled(false);
    // Measured with a practically unlimited height, then centred: a 17-point text in a 40-point
    // button lands at y 11.
    const ui::Size fitted = caption->sizeThatFits({size.width - 14, 9999});
    caption->setFrame({14, std::trunc((size.height - fitted.height) / 2), fitted.width, fitted.height});
    m_clearHistoryButton->addSubview(caption);

    m_historyValueLabel = ui::make<ui::Label>(ui::Rect{0, 0, size.width - 20, size.height});
    m_historyValueLabel->setFont(ui::Font::named("NeoSansW1G-Regular", kHistoryFont));
    m_historyValueLabel->setTextColor(ui::palette::kPaleBlue);
    m_historyValueLabel->setAlignment(ui::TextAlignment::KRight);
    m_historyValueLabel->setUserInteractionEnabled(false);
    m_clearHistoryButton->addSubview(m_historyValueLabel);
    m_clearHistoryButton->setHidden(!m_clearHistoryBtnIsVisible);
    m_prevView->addSubview(m_clearHistoryButton);
    // Needs m_historyValueLabel to exist. With the history off it leaves the label's text as it
    // is.
    setHistoryValue();
}

void SettingsView_2::layoutSubviews()
{
    // The artwork and everything on it stay centred as the window changes.
    const ui::Rect area = bounds();
    const ui::Size a = m_background->sizeThatFits({});
    const ui::Rect artwork{std::trunc((area.width - a.width) / 2), std::trunc((area.height - a.height) / 2), a.width,
                           a.height};
    m_background->setFrame(artwork);
    const ui::Size b = m_background_2->sizeThatFits({});
    // Centred by its own width but given the other artwork's y, so the top edges stay level while
    // the two cross-fade.
    m_background_2->setFrame({std::trunc((area.width - b.width) / 2), artwork.y, b.width, b.height});
    m_prevView->setFrame(artwork);
    const ui::Rect strip = m_strip->frame();
    // In a 1024 by 768 window with artwork of 600 by 300, the artwork starts at 212, 234 and the
    // strip at 232, 284.
    m_strip->setFrame({std::trunc(artwork.x + kMargin), std::trunc(artwork.y + kStripTop), strip.width, strip.height});
    m_bandOverStrip->setFrame({0, m_strip->frame().y, area.width, strip.height});
    m_addView->setFrame(area);
    const ui::Rect list = m_expandedList->frame();
    const double cellHeight = imageNamed("settings_cell.png").size().height;
    // A new layout keeps an open list open: with the strip at y 284 and cells 100 high it hangs at
    // 383. Closed, it waits at 284 behind the strip.
    const double y = m_expandedListIsVisible ? m_strip->frame().y + cellHeight - 1 : m_strip->frame().y;
    m_expandedList->setFrame({m_strip->frame().x, y, list.width, list.height});
}

void SettingsView_2::showOrHideExpandedList()
{
    if (m_expandedListIsVisible)
        hideExpandedList();
    else
        showExpandedList();
    // This is the one place that can set the flag to true. selectListItem and touchesBegan clear
    // it themselves and call hideExpandedList directly.
    m_expandedListIsVisible = !m_expandedListIsVisible;
}

// Works in two stages: the strip scrolls back, and the completion of that reveals the list and
// starts its slide. It does not touch m_expandedListIsVisible, so open the list through
// showOrHideExpandedList to keep the flag in step.
void SettingsView_2::showExpandedList()
{
    ui::AnimationOptions options;
    options.delay = 0.05;
    options.curve = ui::AnimationCurve::KEaseOut;
    // The completions use a bare this; the weak pointer tells them whether the panel still exists
    // without keeping it alive.
    const std::weak_ptr<ui::View> weak = shared_from_this();
    // The strip goes back to its start first, so Max Resolution is in view.
    ui::animate(0.2, [this] { m_strip->setContentOffset({0, 0}); }, [this, weak](bool) {
        if (weak.expired())
            return;
        m_bandOverStrip->setHidden(false);
        m_addView->setHidden(false);
        m_expandedList->setHidden(false);
        m_expandedList->setAlpha(1);
        const ui::Rect strip = m_strip->frame();
        // Set outside the animation, so that the slide starts exactly behind the strip.
        m_expandedList->setFrame({strip.x, strip.y, m_tableSize.width, m_tableSize.height});
        const double cellHeight = imageNamed("settings_cell.png").size().height;
        // The completion checks the flag because a close may have begun during these 0.3 seconds
        // and already put the list back below the strip.
        ui::animate(0.3, [this, strip, cellHeight] {
            m_expandedList->setFrame({strip.x, strip.y + cellHeight - 1, m_tableSize.width, m_tableSize.height});
        }, [this, weak](bool) {
            // It slides out from under the strip; hanging there it lies over
            // the strip's lower edge and the band, and takes its rows' touches.
            if (!weak.expired() && m_expandedListIsVisible)
                bringSubviewToFront(m_expandedList.get());
        });
        m_expandedList->flashScrollIndicators();
    }, options);
}

void SettingsView_2::hideExpandedList()
{
    m_bandOverStrip->setHidden(true);
    // Undoes the raising done after the opening slide; otherwise the list would pass over the
    // strip instead of under it.
    insertSubviewBelow(m_expandedList, m_strip.get());
    ui::AnimationOptions options;
    options.delay = 0.2;
    options.curve = ui::AnimationCurve::KEaseOut;
    const std::weak_ptr<ui::View> weak = shared_from_this();
    const ui::Rect strip = m_strip->frame();
    ui::animate(0.25, [this, strip] {
        m_expandedList->setFrame({strip.x, strip.y, m_tableSize.width, m_tableSize.height});
    }, [this, weak](bool) {
        if (weak.expired())
            return;
        // The list and m_addView stay until the slide ends, 0.45 seconds with the delay, while the
        // band goes at once.
        m_expandedList->setHidden(true);
        m_addView->setHidden(true);
    }, options);
}

void SettingsView_2::selectListItem(float megapixels)
{
    m_strip->setMaxResolutionLabelValue(megapixels);
    // Cleared here because hideExpandedList leaves the flag alone; the next tap on Max Resolution
    // then opens the list again.
    m_expandedListIsVisible = false;
    hideExpandedList();
}

void SettingsView_2::touchesBegan(const std::vector<ui::Touch>&)
{
    if (m_expandedListIsVisible) {
        m_expandedListIsVisible = false;
        hideExpandedList();
        return;
    }
    if (m_delegate)
        m_delegate->closeSettingsPanel();
}

void SettingsView_2::showViewSlider()
{
    m_delayed.after(kSliderDelay, [this] {
        ui::AnimationOptions options;
        options.curve = ui::AnimationCurve::KEaseIn;
        const std::weak_ptr<ui::View> weak = shared_from_this();
        // There is nothing to animate: the call is there for its completion, which flashes the
        // indicators if the panel still exists.
        ui::animate(0.5, [] {}, [this, weak](bool) {
            if (!weak.expired())
                m_strip->flashScrollIndicators();
        }, options);
    });
}

void SettingsView_2::setHistoryValue()
{
    if (!Settings::sharedSettings().historyEnabled())
        return;
    // The text is more than display: the container reads it through getHistoryValue to decide
    // whether there is anything to clear, so its format matters.
    m_historyValueLabel->setText(historySizeText(historySizeInBytes()));
}

std::string SettingsView_2::getHistoryValue() const { return m_historyValueLabel->text(); }

// The container only asks a question at this point. The clearing comes after a Yes, and the
// container then calls setHistoryValue once more.
void SettingsView_2::historyBtnPressed()
{
    if (m_delegate)
        m_delegate->clearHistory_2();
    setHistoryValue();
}

void SettingsView_2::onHistoryBtnValueChanged_2()
{
    if (m_delegate)
        m_delegate->onHistoryValueChanged_2();
}

// Changes nothing in the panel directly; the artwork and Clear History are switched in
// enableHistoryBtn, which belongs to the strip's delegate interface.
void SettingsView_2::enableHistory_2(bool enabled) { m_strip->enableHistory_2(enabled); }

void SettingsView_2::enableHistoryBtn(bool enabled)
{
    m_clearHistoryBtnIsVisible = enabled;
    ui::animate(kHistoryFade, [this, enabled] {
        m_background->setAlpha(enabled ? 1 : 0);
        m_background_2->setAlpha(enabled ? 0 : 1);
        m_clearHistoryButton->setAlpha(enabled ? 1 : 0);
    });
    // setHistoryValue looks at the stored setting, so that must already be on; the container
    // stores it before it tells the panel.
    if (enabled)
        setHistoryValue();
    m_clearHistoryButton->setHidden(!enabled);
}

}  // namespace settings
