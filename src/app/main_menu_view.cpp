/*
 * Builds the start menu as a table whose rows each hold one picture button with an icon and a
 * caption. The list of items decides the number and order of rows, and the table asks this view
 * for them as its data source. A tap goes from the button straight to the delegate as the item's
 * number. Since the delegate is set after construction, the list is made again on each showing,
 * together with the menu's height and place.
 */
#include "app/main_menu_view.h"

#include "platform/camera.h"
#include "platform/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/bundle_images.h"

#include <cctype>
#include <cstdio>

namespace app {

namespace {

/// The pictures and caption of each kind of row.
struct RowLook {
    // The picture and icon are file names without ".png"; "_highlighted" is added to the picture's
    // name for the pressed state. The caption is a localization key, put in capitals only after
    // the lookup.
    MainMenuItemId item;
    const char* picture;
    const char* icon;
    const char* caption;
};

constexpr RowLook kRows[] = {
    {MainMenuItemId::KGallery, "open_from_gallery", "open_btn_2", "Gallery"},
    {MainMenuItemId::KCamera, "open_from_camera", "camera_btn_2", "Camera"},
    {MainMenuItemId::KPaste, "paste_image", "paste_btn_2", "Clipboard"},
    {MainMenuItemId::KTutorials, "watch_video", "tutorials_btn_2", "Tutorials"},
    {MainMenuItemId::KContinue, "continue", "continue_btn_2", "Continue"},
};

const RowLook& lookOf(MainMenuItemId item)
{
    for (const RowLook& look : kRows)
        if (look.item == item)
            return look;
    // An item without a look of its own gets the Gallery row's, so the returned reference is
    // always valid.
    return kRows[0];
}

std::string upper(std::string text)
{
    // The cast to unsigned char is needed: std::toupper is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

constexpr double kTabletWidth = 400;
constexpr double kTabletRowHeight = 74;
constexpr double kPhoneRowHeight = 50;
constexpr ui::Color kCaptionColour = ui::Color::rgb(192, 222, 255);

}  // namespace

// The given frame supplies only the width, and only off tablets; its origin and height are not
// used. The width and row height are chosen from m_tablet, so that member must stay declared
// before them in the class.
MainMenuView::MainMenuView(const ui::Rect& frame)
    : ui::View(frame), m_tablet(settings::PictureDevice::current().tablet),
      m_width(m_tablet ? kTabletWidth : frame.width), m_rowHeight(m_tablet ? kTabletRowHeight : kPhoneRowHeight)
{
    setBackgroundColor(ui::Color::clear());
    setAutoresizingMask(ui::KFlexibleMargins);
    // No delegate is set yet, so Continue cannot be among these first rows; showing the menu after
    // setDelegate adds it. With a camera there are three rows, 222 high on a tablet and 150
    // elsewhere.
    updateItems();
    const double height = m_rowHeight * static_cast<double>(m_items.size());
    m_tableView = ui::make<ui::TableView>(ui::Rect{0, 0, m_width, height});
    m_tableView->setBackgroundColor(ui::Color::clear());
    m_tableView->setSeparatorColor(ui::Color::clear());
    m_tableView->setShowsScrollIndicators(false);
    m_tableView->setScrollEnabled(false);
    m_tableView->setAutoresizingMask(ui::KFlexibleMargins);
    m_tableView->setRowHeight(m_rowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    addSubview(m_tableView);
    setFrame({0, 0, m_width, height});
}

MainMenuView::~MainMenuView() { m_tableView->setDataSource(nullptr); }

// Changes the list only. Follow it with reloadData on the table: cellForRow indexes the list by
// row number without a check, so a table still counting the old rows could ask past its end.
void MainMenuView::updateItems()
{
    m_items.clear();
    if (m_delegate && m_delegate->shouldShowContinueButton())
        m_items.push_back(MainMenuItemId::KContinue);
    m_items.push_back(MainMenuItemId::KGallery);
    if (platform::Camera::isAvailable())
        m_items.push_back(MainMenuItemId::KCamera);
    m_items.push_back(MainMenuItemId::KTutorials);
}

void MainMenuView::setHidden(bool hidden)
{
    // The steps build on each other: the list gives the height, the height the frame, and only a
    // frame of the right size can be centred. Going from three rows to four off tablets grows it
    // from 150 to 200. Hiding skips all this and leaves the rows as they were.
    if (!hidden) {
        updateItems();
        m_tableView->reloadData();
        // This puts the origin at 0, 0, so centring has to come after it. Without a superview the
        // menu stays there.
        setFrame({0, 0, m_tableView->bounds().width, m_rowHeight * static_cast<double>(m_items.size())});
        if (superview())
            setCenter(superview()->bounds().center());
        m_tableView->setFrame(bounds());
    }
    ui::View::setHidden(hidden);
}

int MainMenuView::numberOfRows(ui::TableView&, int) { return static_cast<int>(m_items.size()); }

std::shared_ptr<ui::TableViewCell> MainMenuView::cellForRow(ui::TableView&, ui::IndexPath path)
{
    // Sixteen bytes hold "Cell", the longest 32-bit int with its sign (11 characters) and the
    // final zero.
    char identifier[16];
    std::snprintf(identifier, sizeof identifier, "Cell%i", path.row);
    // A new cell is made for each request, so no button or handler of an earlier item lingers in
    // it.
    auto cell = std::make_shared<ui::TableViewCell>(identifier);
    cell->setSelectionEnabled(false);
    cell->setBackgroundColor(ui::Color::clear());
    // The row's button takes the tap; the row itself does nothing.
    cell->contentView().setUserInteractionEnabled(true);
    cell->setFrame({0, 0, m_width, m_rowHeight});
    // The button keeps to the middle of the row from the row's own size on.
    cell->layoutIfNeeded();

    const MainMenuItemId item = m_items[static_cast<std::size_t>(path.row)];
    const RowLook& look = lookOf(item);
    const ui::Image normal = settings::imageNamed(std::string(look.picture) + ".png");
    const ui::Size size = normal.size();
    // The button has the picture's own size and is centred in the row; a picture larger than the
    // row gets a negative origin and sticks out evenly.
    auto button = ui::make<ui::Button>(ui::Rect{(m_width - size.width) / 2, (m_rowHeight - size.height) / 2,
                                                size.width, size.height});
    button->setAutoresizingMask(ui::KFlexibleMargins);
    button->setBackgroundImage(normal, ui::KStateNormal);
    button->setBackgroundImage(settings::imageNamed(std::string(look.picture) + "_highlighted.png"),
                               ui::KStateHighlighted);
    button->setTag(static_cast<int>(item));
    // The item is captured by value, so the button keeps its meaning even if the list changes
    // before the tap.
    button->onTap([this, item] { onButtonPressed(item); });

    // Icon and caption are laid out in shares of the button's height. At a height of 40 the icon
    // is 28 square at 8, 6, and the caption starts at 44 and ends 16 short of the right edge.
    const double h = size.height;
    auto icon = ui::make<ui::ImageView>(settings::imageNamed(std::string(look.icon) + ".png"));
    icon->setContentMode(ui::ContentMode::KAspectFit);
    icon->setFrame({0.2 * h, 0.15 * h, 0.7 * h, 0.7 * h});
    icon->setUserInteractionEnabled(false);
    button->addSubview(icon);

    auto caption = ui::make<ui::Label>(ui::Rect{1.1 * h, 0, size.width - 1.5 * h, h});
    caption->setText(upper(platform::Localization::shared().localizedString(look.caption)));
    caption->setAlignment(ui::TextAlignment::KCenter);
    caption->setFont(ui::Font::named("HelveticaNeue-Bold", m_tablet ? 20 : 14));
    caption->setAdjustsFontSizeToFitWidth(true);
    caption->setMinimumScaleFactor(0.5);
    caption->setTextShadow(ui::Color::white(0), {1, 1});
    caption->setTextColor(kCaptionColour);
    caption->setAutoresizingMask(ui::KFlexibleMargins);
    caption->setUserInteractionEnabled(false);
    button->addSubview(caption);

    cell->contentView().addSubview(button);
    return cell;
}

// Without a delegate the press is dropped. Otherwise the enum's fixed number is sent, such as 3
// for Tutorials.
void MainMenuView::onButtonPressed(MainMenuItemId item)
{
    if (m_delegate)
        m_delegate->onMainMenuPress(static_cast<std::uint16_t>(item));
}

}  // namespace app
