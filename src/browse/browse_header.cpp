/*
 * Builds the bar at the top of a browsing screen and the table of rows beneath it. The constructor
 * makes the close button first, since its picture sets the bar's height, and adds the back,
 * other-file and done buttons only for the actions given. layoutSubviews then places them all from
 * the current width. addRowsUnderHeader reads the header's height, so the header has to be built
 * before the table.
 */
#include "browse/browse_header.h"

#include "platform/localization.h"
#include "platform/ui/font.h"
#include "settings/bundle_images.h"

#include <cmath>

namespace browse {

std::shared_ptr<ui::TableView> addRowsUnderHeader(ui::View& screen, const BrowseHeader& header, double sideWidth,
                                                  double topInset, double rowHeight, ui::TableViewDataSource* source,
                                                  ui::TableViewDelegate* delegate)
{
    const double top = header.height() + 2;
    auto rows = ui::make<ui::TableView>(
        ui::Rect{0, top, screen.bounds().width - sideWidth, screen.bounds().height - top});
    // The frame above fits only the screen's present size; this mask lets the table follow later
    // changes.
    rows->setAutoresizingMask(ui::KFlexibleSize);
    rows->setBackgroundColor(ui::Color::clear());
    rows->setSeparatorColor(ui::Color::clear());
    rows->setContentInset({topInset, 0, 0, 0});
    rows->setRowHeight(rowHeight);
    rows->setDataSource(source);
    rows->setDelegate(delegate);
    screen.addSubview(rows);
    return rows;
}

namespace {

constexpr const char* kTitleFont = "NeoSansW1G-Medium";
constexpr double kDoneWidth = 70;

// The button takes the size of its normal picture, and the constructor reads the close button's
// size back as the bar's height.
std::shared_ptr<ui::Button> pictureButton(const char* name, const std::function<void()>& action)
{
    const ui::Image normal = settings::imageNamed(std::string(name) + ".png");
    auto button = ui::make<ui::Button>(ui::Rect{{0, 0}, normal.size()});
    button->setBackgroundImage(normal, ui::KStateNormal);
    button->setBackgroundImage(settings::imageNamed(std::string(name) + "_highlighted.png"), ui::KStateHighlighted);
    button->onTap(action);
    return button;
}

}  // namespace

BrowseHeader::BrowseHeader(double width, std::string title, Actions actions)
    : m_tablet(settings::PictureDevice::current().tablet)
{
    setAutoresizingMask(ui::KFlexibleWidth | ui::KFlexibleBottomMargin);
    m_close = pictureButton(m_tablet ? "close_btn_ipad" : "close_picker_btn", actions.close);
    m_barHeight = m_close->bounds().height;
    // One point more than the bar, to hold the line drawn under it.
    setFrame({0, 0, width, m_barHeight + 1});
    setBackgroundColor(colours::kBar);

    m_line = ui::make<ui::View>();
    m_line->setBackgroundColor(colours::kBarLine);
    addSubview(m_line);

    m_title = ui::make<ui::Label>();
    m_title->setText(std::move(title));
    m_title->setFont(ui::Font::named(kTitleFont, m_tablet ? 20 : 18));
    m_title->setTextColor(ui::Color::white(1));
    m_title->setAlignment(ui::TextAlignment::KCenter);
    // A long title shrinks to no less than 0.6 of its font size: from 20 to 12 on a tablet.
    m_title->setAdjustsFontSizeToFitWidth(true);
    m_title->setMinimumScaleFactor(0.6);
    addSubview(m_title);

    addSubview(m_close);
    // An action left empty makes no button; its pointer stays null, which layoutSubviews tests
    // before placing it.
    if (actions.back) {
        m_back = pictureButton(m_tablet ? "back_btn_ipad" : "back_picker_btn", actions.back);
        addSubview(m_back);
    }
    if (actions.otherFile) {
        m_otherFile = pictureButton("other_file_btn", actions.otherFile);
        addSubview(m_otherFile);
    }
    if (actions.done) {
        m_done = ui::make<ui::Button>(ui::Rect{0, 0, kDoneWidth, m_barHeight});
        m_done->setTitle(platform::Localization::shared().localizedString("Done"));
        m_done->setTitleColor(ui::Color::white(1));
        m_done->setTitleColor(ui::Color::white(1, 0.5), ui::KStateHighlighted);
        m_done->titleLabel().setFont(ui::Font::named(kTitleFont, m_tablet ? 18 : 16));
        m_done->onTap(actions.done);
        addSubview(m_done);
    }
}

void BrowseHeader::layoutSubviews()
{
    // The bar is as high as the close picture. Its buttons stand inside it
    // as squares, an eighth of the bar's height clear of the window's edges,
    // of the bar's top and of its line, and as far from each other.
    const double width = bounds().width;
    // Truncated to whole points: a bar 44 high gives a margin of 5 and squares of 34.
    const double margin = std::trunc(m_barHeight / 8);
    const double side = m_barHeight - 2 * margin;
    m_line->setFrame({0, m_barHeight, width, 1});
    const double closeX = width - margin - side;
    m_close->setFrame({closeX, margin, side, side});
    double left = 0;
    if (m_back) {
        m_back->setFrame({margin, margin, side, side});
        left = m_back->frame().right();
    }
    // The left edge of the leftmost button placed so far on this side. In a bar 320 wide and 44
    // high it goes from 281 to 242 with the other-file button.
    double right = closeX;
    if (m_otherFile) {
        right -= margin + side;
        m_otherFile->setFrame({right, margin, side, side});
    }
    if (m_done) {
        right -= margin + kDoneWidth;
        m_done->setFrame({right, margin, kDoneWidth, side});
    }
    // The title keeps to the middle, clear of the buttons on both sides.
    const double clear = std::max(left, width - right) + 8;
    // The wider side's inset is used on both sides, which keeps the title centred. With `right` at
    // 242 in a width of 320, the inset is 78 + 8 = 86 and the title gets 148. A window too narrow
    // gives a width of 0, not a negative one.
    m_title->setFrame({clear, 2, std::max(0.0, width - 2 * clear), m_barHeight - 2});
}

}  // namespace browse
