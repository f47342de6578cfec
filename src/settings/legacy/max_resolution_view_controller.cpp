/*
 * Lists the supported image sizes with a check mark on the current one, and stores a choice at
 * once. The constructor takes the sizes and finds the current row; loadView builds a phone or a
 * tablet layout around the same table, with this object as data source and delegate. selectRow
 * updates the setting and m_selectedRow, then reloads, and cellForRow draws the mark from that
 * field. Going back therefore has nothing to save.
 */
#include "settings/legacy/max_resolution_view_controller.h"

#include "platform/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "settings/bundle_images.h"
#include "settings/legacy/legacy_images.h"
#include "settings/legacy/settings_table.h"
#include "platform/ui/scroll_view.h"
#include "settings/settings.h"
#include "settings/settings_rows.h"

#include <cmath>

namespace settings {

namespace {

constexpr ui::Color kTint = ui::Color::rgb(6, 40, 88);
constexpr double kHeaderFont = 16;

}  // namespace

MaxResolutionViewController::MaxResolutionViewController(bool tablet) : m_tablet(tablet)
{
    const Settings& s = Settings::sharedSettings();
    m_tableData = s.supportedImageSizesInMegapixels();
    // One past the last row means no row is checked. It stays so when the stored size is not in
    // the list; otherwise the first match wins.
    m_selectedRow = static_cast<int>(m_tableData.size());
    for (std::size_t i = 0; i < m_tableData.size(); ++i)
        if (m_tableData[i] == s.maxImageSizeInMegapixelsSupported()) {
            m_selectedRow = static_cast<int>(i);
            break;
        }
}

MaxResolutionViewController::~MaxResolutionViewController()
{
    // The table exists once loadView has run. It holds bare pointers to this object and may
    // outlive it.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void MaxResolutionViewController::loadView()
{
    const ui::Size size = preferredContentSize().width > 0 ? preferredContentSize() : ui::Size{320, 480};
    auto view = ui::make<ui::View>(ui::Rect{0, 0, size.width, size.height});
    setView(view);
    const double w = size.width;
    // Both branches fill this in, and the table itself is made once, after them.
    ui::Rect table;
    if (!m_tablet) {
        navigationItem().titleView = ui::make<ui::ImageView>(imageNamed("brelvo_logo2.png"));
        auto background = ui::make<ui::ImageView>(blendImage(imageNamed("bg_gradient.png"), kTint));
        background->setFrame(view->bounds());
        background->setAutoresizingMask(ui::KFlexibleSize);
        view->addSubview(background);
        const ui::Image back = imageWithMaskNamed("back_btn.png");
        const ui::Size b = back.size();
        auto button = ui::make<ui::Button>(ui::Rect{w - b.width - b.width / 3, b.height / 3, b.width, b.height});
        button->setBackgroundImage(back, ui::KStateNormal);
        button->setBackgroundImage(imageWithMaskNamed("back_btn_highlighted.png"), ui::KStateHighlighted);
        button->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin);
        button->onTap([this] { backBtnPressed(); });
        view->addSubview(button);
        auto hand = ui::make<ui::ImageView>(imageNamed("hand.png"));
        const ui::Size h = hand->sizeThatFits({});
        hand->setFrame({h.width / 6, h.height * 0.2, h.width, h.height});
        hand->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
        view->addSubview(hand);
        auto logo = ui::make<ui::ImageView>(imageNamed("brelvo_logo2.png"));
        const ui::Size l = logo->sizeThatFits({});
        logo->setFrame({hand->frame().x + h.width * 1.2, std::trunc(h.height * 0.5 + hand->frame().y), l.width, l.height});
        logo->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
        view->addSubview(logo);
        // Under a back button placed half its height down.
        const double y0 = b.height / 2;
        // A button 30 points high puts the table at 30 + 9 + 15 = 54.
        table = {0, b.height + 0.3 * b.height + y0, w, size.height - 1.5 * b.height};
    } else {
        view->setBackgroundColor(ui::Color::clear());
        const ui::Image back = imageNamed("settings_back_btn_big_2.png");
        auto button = ui::make<ui::Button>(ui::Rect{4, 5, back.size().width, back.size().height});
        button->setBackgroundImage(back, ui::KStateNormal);
        button->setBackgroundImage(imageNamed("settings_back_btn_big_2_highlighted.png"), ui::KStateHighlighted);
        auto label = ui::make<ui::Label>(ui::Rect{3, 0, back.size().width, back.size().height});
        label->setText(platform::localized("Settings"));
        label->setTextColor(ui::Color::white(1));
        label->setFont(ui::Font::named("HelveticaNeue-Bold", 13));
        label->setAlignment(ui::TextAlignment::KCenter);
        // Lets a touch on the caption through to the button beneath it.
        label->setUserInteractionEnabled(false);
        const double textWidth = label->font().width(label->text());
        // Keeps a third of the picture's width besides the caption. A 60 point picture with a 50
        // point caption needs 70, so button and label are both widened to 70; a shorter caption
        // leaves the picture's own width.
        const double needed = back.size().width / 3 + textWidth;
        if (button->frame().width < needed) {
            button->setFrame({4, 5, needed, back.size().height});
            label->setFrame({3, 0, needed, back.size().height});
        }
        button->addSubview(label);
        button->onTap([this] { backBtnPressed(); });
        auto scroll = ui::make<ui::ScrollView>(view->bounds());
        scroll->setBackgroundColor(ui::Color::clear());
        view->addSubview(scroll);
        // Added after the scroll view, which covers the whole screen and would otherwise lie over
        // the button and take its touches.
        view->addSubview(button);
        table = {4, 50, w - 10, size.height - 64};
    }
    m_table = ui::make<ui::TableView>(table, m_tablet ? ui::TableStyle::KPlain : ui::TableStyle::KGrouped);
    m_table->setBackgroundColor(ui::Color::clear());
    m_table->setSeparatorColor(ui::Color::clear());
    m_table->setAutoresizingMask(ui::KFlexibleSize);
    m_table->setSeparatorsHidden(true);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // The header is made for the phone layout, to the width of the finished table, and before the
    // reload below.
    if (!m_tablet)
        m_header = legacyTableHeader(platform::localized("Max Resolution"), m_table->bounds().width, kHeaderFont, {2, 1});
    view->addSubview(m_table);
    m_table->reloadData();
}

void MaxResolutionViewController::viewWillAppear(bool)
{
    // On a tablet the navigation bar is left as it is.
    if (m_tablet)
        return;
    if (ui::NavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(true);
        navigation->navigationBar().setAlpha(0);
    }
}

std::shared_ptr<ui::TableViewCell> MaxResolutionViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // An identifier of its own for each row lets the text be set once, when the cell is made: a
    // reused cell comes back for the same row.
    const std::string identifier = "Cellr=" + std::to_string(path.row) + "s=" + std::to_string(path.section);
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(identifier);
    if (!cell) {
        cell = ui::make<ui::TableViewCell>(identifier);
        cell->setBackgroundView(legacyCellBackground("settings_cell_bg_highlighted.png"));
        cell->textLabel().setBackgroundColor(ui::Color::clear());
        // A row beyond the sizes gets a cell without text instead of reading past the list.
        if (path.row < static_cast<int>(m_tableData.size()))
            cell->textLabel().setText(megapixelsText(m_tableData[static_cast<std::size_t>(path.row)]));
    }
    cell->setSelectedBackgroundView(legacyCellBackground("settings_cell_bg.png"));
    // Set again on reused cells too, because the mark moves: null takes it off the row chosen
    // before.
    cell->setAccessoryView(path.row == m_selectedRow ? ui::make<ui::ImageView>(imageNamed("check_icon.png")) : nullptr);
    cell->textLabel().setFont(ui::Font::named("HelveticaNeue", 14));
    cell->textLabel().setTextColor(ui::Color::white(1));
    cell->textLabel().setTextShadow(ui::Color::white(0), {1, 1});
    return cell;
}

void MaxResolutionViewController::selectRow(int row)
{
    // A row outside the list leaves the setting alone and no row checked. The view must have been
    // loaded, since loadView makes m_table.
    m_selectedRow = row;
    if (row >= 0 && row < static_cast<int>(m_tableData.size()))
        Settings::sharedSettings().setMaxImageSizeInMegapixelsSupported(m_tableData[static_cast<std::size_t>(row)]);
    // Reloads the whole table, as both the old and the new row change.
    m_table->reloadData();
    // Comes last, so a listener on the tablet already finds the new size in the settings. On the
    // phone it is not called.
    if (m_tablet && onUpdate)
        onUpdate();
}

void MaxResolutionViewController::backBtnPressed()
{
    // Without a navigation controller there is nothing to return to, and the tap does nothing.
    if (ui::NavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

}  // namespace settings
