/*
 * Builds two help screens from frames computed in code: a shared header, then either a table of
 * topics or wrapped text beneath it. Each viewDidLoad calls buildHeader first, because the frames
 * left in m_header position everything that follows. For table rows the base class takes a
 * recycled or new cell and passes it to the fillCell override for its content. Titles and texts go
 * through the localization lookup when they are set, so the literals here are its keys.
 */
#include "help/big_help_screens.h"

#include "help/window_screen_view.h"
#include "platform/localization.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"

#include <algorithm>
#include <cmath>

namespace help {

namespace {

struct Topic {
    const char* icon;
    const char* title;
};

// Rows 8 and 9 of the table stay empty, styled like the others.
constexpr Topic kTopics[] = {
    {"adjust.png", "Color correcting with Tone&Color"},
    {"retouch.png", "Removing unwanted content with Retouch"},
    {"magic_crop.png", "Cropping, uncropping, and straightening with Magic Crop"},
    {"move_me.png", "Moving objects with Move Me"},
    {"filters.png", "Applying filters to photos with Filters"},
    {"textures.png", "Adding textures to images with Textures"},
    {"frames.png", "Adding frames to images with Frames"},
    {"clone.png", "Cloning content with Clone Stamp"},
};

}  // namespace

void BigHelpScreen::loadView()
{
    setView(ui::make<WindowScreenView>());
}

void BigHelpScreen::buildHeader(bool centredTitle)
{
    ui::View& root = view();
    // This assignment replaces the whole header struct, so the title can only be stored in it
    // afterwards.
    m_header = addHelpScreenHeader(root, 0.5, 0.2, [this] { cancelButtonPressed(); });
    const ui::Rect hand = m_header.hand->frame();
    const ui::Rect back = m_header.backButton->frame();
    const double W = root.bounds().width;
    // A left-aligned title stands a tenth of the hand's width further right: with the hand at x 20
    // and 100 wide, it starts at 130 instead of 120.
    const double x = hand.x + hand.width + (centredTitle ? 0 : hand.width / 10);
    // The width leaves out the hand, the back button and a third of the button as a gap: for W
    // 1000, the same hand and a 90-point button it is 1000 - (30 + 20 + 100 + 90) = 760.
    m_header.title = ui::make<ui::Label>(
        ui::Rect{x, hand.height / 4, W - (back.width / 3 + hand.x + hand.width + back.width), hand.height});
    m_header.title->setText(platform::localized("Help"));
    m_header.title->setFont(ui::Font::named("HelveticaNeue-Bold", 24));
    m_header.title->setTextColor(ui::Color::white(1));
    m_header.title->setTextShadow(ui::Color::white(0), {1, 1});
    m_header.title->setAlignment(centredTitle ? ui::TextAlignment::KCenter : ui::TextAlignment::KLeft);
    // With both side margins flexible a centred title keeps its place relative to the middle on a
    // resize; with only the right one flexible, a left-aligned title stays beside the hand.
    m_header.title->setAutoresizingMask(centredTitle ? ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin |
                                                           ui::KFlexibleBottomMargin
                                                     : ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    root.addSubview(m_header.title);
}

double BigHelpScreen::heightForRow(ui::TableView&, ui::IndexPath)
{
    // One picture's height sets all rows, including the empty ones: 80 points give rows of 100.
    const double h = settings::imageNamed("tutorial_1.png").size().height;
    return h + h / 4;
}

std::shared_ptr<ui::TableViewCell> BigHelpScreen::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell("Cell");
    if (!cell)
        cell = makeHelpTableCell(m_tablet);
    // A recycled cell still carries an earlier row's content, so it is filled on every request,
    // not only when new.
    fillCell(*cell, path.row);
    return cell;
}

void BigHelpScreen::didSelectRow(ui::TableView& table, ui::IndexPath path) { table.deselectRow(path, true); }

bool BigHelpScreen::takesKeys() const
{
    // The loaded check comes first so that view() is not called before the view exists; the cast
    // lets this const method call it.
    return isViewLoaded() && const_cast<BigHelpScreen*>(this)->view().window();
}

void BigHelpScreen::takeKey(const ui::KeyEvent& key)
{
    if (key.key == ui::Key::KEscape)
        cancelButtonPressed();
}

void BigHelpMainViewController::viewDidLoad()
{
    buildHeader(false);
    ui::View& root = view();
    const ui::Rect title = m_header.title->frame();
    const double top = title.y + title.height;
    // The table takes all the height below the title: a title ending at 75 in a 768-point view
    // leaves 693.
    m_helpTableView = ui::make<ui::TableView>(
        ui::Rect{0, top, root.bounds().width, root.bounds().height - top}, ui::TableStyle::KGrouped);
    m_helpTableView->setAutoresizingMask(ui::KFlexibleSize);
    m_helpTableView->setBackgroundColor(ui::Color::clear());
    m_helpTableView->setSeparatorColor(ui::Color::clear());
    m_helpTableView->setDataSource(this);
    m_helpTableView->setDelegate(this);
    root.addSubview(m_helpTableView);
    m_helpTableView->reloadData();
}

void BigHelpMainViewController::fillCell(ui::TableViewCell& cell, int row)
{
    // Row 7 is the last to index kTopics; rows 8 and 9 get an empty image and text, which also
    // clears what a recycled cell showed.
    const bool topic = row >= 0 && row < int(std::size(kTopics));
    cell.imageView().setImage(topic ? settings::imageNamed(kTopics[row].icon) : ui::Image());
    cell.textLabel().setText(topic ? platform::localized(kTopics[row].title) : std::string());
    cell.detailTextLabel().setText({});
}

void BigHelpMagicCropViewController::viewDidLoad()
{
    buildHeader(true);
    ui::View& root = view();
    const ui::Rect hand = m_header.hand->frame();
    const double W = root.bounds().width;
    // The texts keep the mark's distance from the edges.
    const double inset = hand.x;
    // The label is made at the hand's height, then measured once its text, font and unlimited line
    // count are set, since the result depends on all three. The hand's height is the minimum: with
    // 60, a text of 75.2 gets 76 and one of 20 gets 60.
    const auto makeLabel = [&](const char* text, double y) {
        const double width = std::trunc(W - 2 * inset);
        auto label = ui::make<ui::Label>(ui::Rect{inset, y, width, hand.height});
        label->setText(platform::localized(text));
        label->setFont(ui::Font::named("HelveticaNeue", 16));
        label->setNumberOfLines(0);
        label->setTextColor(ui::Color::white(1));
        label->setAutoresizingMask(ui::KFlexibleWidth);
        label->setFrame({inset, y, width, std::max(hand.height, std::ceil(label->sizeThatFits({width, 1000}).height))});
        root.addSubview(label);
        return label;
    };
    m_heading = makeLabel("Getting Started", std::trunc(hand.y + hand.height + hand.height / 3));
    // Read after the heading has been measured, so a heading that wraps pushes the paragraph down.
    const ui::Rect h = m_heading->frame();
    m_paragraph = makeLabel("1. To start working with the application, just import any photo from your gallery or "
                            "take a new one with the camera",
                            h.y + h.height);
}

}  // namespace help
