/*
 * Builds the framed settings card and wires its table to the option rows. The constructor nests
 * the views: card picture, navigation stack, page, then icon, title and table. Option changes come
 * back through the callbacks given to the rows object, which call the owner's hooks, open the list
 * of sizes or reload the table. The table works from that rows object, so the two are tied
 * together at construction and parted in the destructor.
 */
#include "settings/legacy/settings_view.h"

#include "platform/localization.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "settings/bundle_images.h"
#include "settings/legacy/max_resolution_view_controller.h"

#include <cmath>

namespace settings {

namespace {

/// Five rows and a part of the sixth show; the table scrolls to the rest.
constexpr double kTableHeight = 246;

}  // namespace

SettingsView::SettingsView(const ui::Rect& frame, Hooks hooks, bool tablet)
    : ui::View(frame)
    , m_hooks(std::move(hooks))
    , m_tablet(tablet)
    , m_rows({.maxResolution = [this] { onMaxResolutionValueChanged(); },
              .cleanHistory = [this] {
                  // The owner's hook runs before the reload, so the rows are rebuilt from whatever
                  // it has changed by then. An empty hook is skipped, as calling an empty
                  // std::function throws.
                  if (m_hooks.onCleanHistory)
                      m_hooks.onCleanHistory();
                  m_table->reloadData();
              },
              .historyChanged = [this] {
                  if (m_hooks.onHistoryValueChanged)
                      m_hooks.onHistoryValueChanged();
              }},
             SettingsTable::Kind::KPanel)
{
    setFrame(bounds());
    setBackgroundColor(ui::Color::clear());
    setAutoresizingMask(ui::KFlexibleSize);

    const ui::Image card = imageNamed("settings_bg.png");
    const ui::Size size = card.size();
    m_panel = ui::make<ui::ImageView>(card);
    // Truncation keeps the card on whole points: a 401-point card in a 1024-point frame starts at
    // 311, not 311.5.
    m_panel->setFrame({std::trunc((frame.width - size.width) / 2), std::trunc((frame.height - size.height) / 2),
                       size.width, size.height});
    m_panel->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_panel);

    auto root = std::make_shared<ui::ViewController>();
    ui::View& page = root->view();
    page.setFrame({0, 0, size.width - 28, size.height - 64});
    page.setBackgroundColor(ui::Color::clear());
    auto scroller = ui::make<ui::ScrollView>(m_panel->bounds());
    scroller->setBackgroundColor(ui::Color::clear());
    page.addSubview(scroller);
    auto icon = ui::make<ui::ImageView>(imageNamed("settings_icon.png"));
    const ui::Size iconSize = icon->sizeThatFits({});
    icon->setFrame({7, 7, iconSize.width, iconSize.height});
    page.addSubview(icon);
    // The title starts a fifth of the icon's width past the icon: a 30-point icon ends at 37 and
    // the title begins at 43.
    auto title = ui::make<ui::Label>(ui::Rect{1.2 * iconSize.width + 7, 0, size.width - 100, 37});
    title->setFont(ui::Font::named("HelveticaNeue-Bold", 16));
    title->setTextColor(ui::Color::white(1));
    title->setTextShadow(ui::Color::white(0), {1, 1});
    title->setNumberOfLines(2);
    title->setText(platform::localized("Settings"));
    page.addSubview(title);
    m_table = ui::make<ui::TableView>(ui::Rect{2, 50, size.width - 62, kTableHeight}, ui::TableStyle::KPlain);
    m_table->setBackgroundColor(ui::Color::clear());
    m_table->setSeparatorColor(ui::Color::clear());
    page.addSubview(m_table);
    m_rows.attach(*m_table);

    m_navigation = std::make_shared<ui::NavigationController>(root);
    m_navigation->setNavigationBarHidden(true);
    m_navigation->view().setFrame({29, 32, size.width - 56, size.height - 64});
    m_panel->addSubview(m_navigation->viewPointer());
}

SettingsView::~SettingsView()
{
    // The table is shared and may outlive this view, while the rows object dies with it, so both
    // links are cut first.
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
}

void SettingsView::update() { m_table->reloadData(); }

void SettingsView::onMaxResolutionValueChanged()
{
    auto screen = std::make_shared<MaxResolutionViewController>(m_tablet);
    screen->setPreferredContentSize({m_table->frame().width - 100, m_table->frame().height});
    // The callback holds a plain pointer to this view, so the pushed screen must not call it after
    // the view is gone.
    screen->onUpdate = [this] { update(); };
    m_navigation->pushViewController(std::move(screen), true);
}

void SettingsView::backBtnPressed() { m_navigation->popToRootViewController(true); }

void SettingsView::touchesBegan(const std::vector<ui::Touch>&)
{
    // Removal may drop the last other owner, so this reference keeps the view alive until the
    // function returns.
    const std::shared_ptr<ui::View> self = shared_from_this();
    removeFromSuperview();
}

}  // namespace settings
