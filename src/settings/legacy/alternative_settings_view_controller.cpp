/*
 * Builds the settings screen's views in code and routes its events. loadView lays out the
 * background, back button, hand, logo and table, then attaches the table to m_rows, which calls
 * back through the lambdas given in the constructor. Those lambdas either push the resolution list
 * or forward to the owner's hooks. viewWillAppear reloads the table, so a size picked on the
 * pushed screen shows on return.
 */
#include "settings/legacy/alternative_settings_view_controller.h"

#include "platform/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "settings/bundle_images.h"
#include "settings/legacy/legacy_images.h"
#include "settings/legacy/max_resolution_view_controller.h"
#include "settings/legacy/settings_table.h"

#include <algorithm>
#include <cmath>

namespace settings {

namespace {

constexpr ui::Color kTint = ui::Color::rgb(6, 40, 88);
constexpr double kHeaderFont = 18;

}  // namespace

// The lambdas hold a bare this and look at m_hooks when they fire, so an unset hook is skipped.
// m_hooks is declared before m_rows and is therefore filled by the time the rows are built.
AlternativeSettingsViewController::AlternativeSettingsViewController(bool tablet, Hooks hooks)
    : m_tablet(tablet)
    , m_hooks(std::move(hooks))
    , m_rows({.maxResolution = [this] { onMaxResolutionValueChanged(); },
              .cleanHistory = [this] {
                  if (m_hooks.onCleanHistory)
                      m_hooks.onCleanHistory();
              },
              .historyChanged = [this] {
                  if (m_hooks.onHistoryValueChanged)
                      m_hooks.onHistoryValueChanged();
              }},
             SettingsTable::Kind::KScreen)
{
}

AlternativeSettingsViewController::~AlternativeSettingsViewController()
{
    // The table is shared and may outlive this object, so its links are cut here. m_table is null
    // when the view was never loaded.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void AlternativeSettingsViewController::loadView()
{
    navigationItem().titleView = ui::make<ui::ImageView>(imageNamed("brelvo_logo2.png"));
    // A width of 0 means no preferred size was set, and the layout falls back to 320 by 480.
    const ui::Size size = preferredContentSize().width > 0 ? preferredContentSize() : ui::Size{320, 480};
    auto view = ui::make<ui::View>(ui::Rect{0, 0, size.width, size.height});
    setView(view);
    auto background = ui::make<ui::ImageView>(blendImage(imageNamed("bg_gradient.png"), kTint));
    background->setFrame(view->bounds());
    background->setAutoresizingMask(ui::KFlexibleSize);
    view->addSubview(background);

    const ui::Image back = imageWithMaskNamed("back_btn.png");
    const ui::Size b = back.size();
    // Leaves a third of the button's width free at the right: in a 320 point view a 48 point
    // button starts at 320 - 48 - 16 = 256.
    auto button = ui::make<ui::Button>(ui::Rect{std::trunc(size.width - b.width - b.width / 3),
                                                std::trunc(m_tablet ? b.height / 2 : b.height / 3), b.width, b.height});
    button->setBackgroundImage(back, ui::KStateNormal);
    button->setBackgroundImage(imageWithMaskNamed("back_btn_highlighted.png"), ui::KStateHighlighted);
    button->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin);
    button->onTap([this] { cancelButtonPressed(); });
    view->addSubview(button);

    auto hand = ui::make<ui::ImageView>(imageNamed("hand.png"));
    const ui::Size h = hand->sizeThatFits({});
    hand->setFrame({std::trunc(m_tablet ? h.width / 6 : h.width / 5), std::trunc(m_tablet ? h.height * 0.2 : h.height * 0.25),
                    h.width, h.height});
    hand->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    view->addSubview(hand);
    auto logo = ui::make<ui::ImageView>(imageNamed("brelvo_logo2.png"));
    const ui::Size l = logo->sizeThatFits({});
    logo->setFrame({hand->frame().x + h.width + 0.1 * h.width, std::trunc(h.height / 2.5 + hand->frame().y), l.width,
                    l.height});
    logo->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    view->addSubview(logo);

    // Under the back button, and below the hand where the hand reaches lower.
    const ui::Rect backFrame = button->frame();
    // On a phone a back button 30 high sits at y 10 and asks for 10 + 39 = 49; a hand 60 high sits
    // at y 15 and ends at 75, so the table starts at 75.
    const double tableTop = std::max(backFrame.y + 1.3 * backFrame.height, hand->frame().bottom());
    m_table = ui::make<ui::TableView>(ui::Rect{0, tableTop, size.width, size.height - 1.5 * h.height},
                                      ui::TableStyle::KGrouped);
    m_table->setBackgroundColor(ui::Color::clear());
    m_table->setSeparatorColor(ui::Color::clear());
    m_table->setHeaderTextColor(ui::Color::white(1));
    m_table->setAutoresizingMask(ui::KFlexibleSize);
    view->addSubview(m_table);
    // The header is built to the table's width, so the table has to exist first.
    m_rows.setHeader(legacyTableHeader(platform::localized("Settings"), m_table->bounds().width, kHeaderFont,
                                       m_tablet ? ui::Point{0, 1} : ui::Point{2, 1}));
    m_rows.attach(*m_table);
}

void AlternativeSettingsViewController::viewWillAppear(bool)
{
    if (ui::NavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
        navigation->navigationBar().setAlpha(0);
    }
    if (m_table)
        m_table->reloadData();
}

void AlternativeSettingsViewController::cancelButtonPressed()
{
    // Dismissing may drop the last outside reference; this one keeps the controller alive until
    // the call has returned.
    const auto self = shared_from_this();
    dismissViewController(true);
}

void AlternativeSettingsViewController::onMaxResolutionValueChanged()
{
    auto screen = std::make_shared<MaxResolutionViewController>(m_tablet);
    // loadView of the new screen takes its size from here, so it is set before the push. Without a
    // navigation controller the screen is simply released.
    screen->setPreferredContentSize({320, 480});
    if (ui::NavigationController* navigation = navigationController())
        navigation->pushViewController(std::move(screen), true);
}

}  // namespace settings
