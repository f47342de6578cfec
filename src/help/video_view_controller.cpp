/*
 * Shows the tutorials as a table of picture, title and text, and opens a guide page when a row is
 * chosen. viewDidLoad translates the texts into two arrays in the order of tableTutorials(), so
 * one row number serves the arrays, the pictures and the topics. Cells are filled from those
 * arrays, and row heights are measured from the same texts. Row taps and ShowVideo both end in
 * open().
 */
#include "help/video_view_controller.h"

#include "help/tutorial_guide.h"
#include "help/window_screen_view.h"
#include "platform/localization.h"
#include "platform/ui/palette.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/widgets/gradient_label.h"

#include <algorithm>
#include <cmath>

namespace help {

VideoViewController::VideoViewController(bool tablet) : m_tablet(tablet) {}

void VideoViewController::loadView()
{
    setView(ui::make<WindowScreenView>());
}

void VideoViewController::viewDidLoad()
{
    for (const TutorialRow& row : tableTutorials()) {
        m_titlesData.push_back(platform::localized(row.title));
        m_textsData.push_back(platform::localized(row.description));
    }
    m_imageSize = settings::imageNamed("tutorial_1.png").size();
    ui::View& root = view();
    m_header = addHelpScreenHeader(root, m_tablet ? 0.5 : 1.0 / 3, m_tablet ? 0.2 : 0.25, [this] { cancelButtonPressed(); });
    const ui::Rect hand = m_header.hand->frame();
    const ui::Rect back = m_header.backButton->frame();
    const double W = root.bounds().width;
    m_header.title = ui::make<settings::CustomUILabel>(
        ui::Rect{hand.x + hand.width * 1.1, hand.height * 0.25, W - (back.width / 3 + hand.x + hand.width + back.width),
                 hand.height},
        platform::localized("Tutorials"));
    m_header.title->setFont(ui::Font::named("HelveticaNeue-Bold", 22));
    m_header.title->setTextPattern(settings::imageNamed("info_text_bg.png"));
    m_header.title->setTextShadow(ui::Color::white(0), {1, 1});
    m_header.title->setBackgroundColor(ui::Color::clear());
    m_header.title->setAlignment(ui::TextAlignment::KLeft);
    m_header.title->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    root.addSubview(m_header.title);

    // Leaves a fifth of the button's height free under it: y 10 and height 40 give 58.
    const double top = back.height * 1.2 + back.y;
    // As high as the window less the hand picture, but never past the
    // window's bottom, where its last rows could not be scrolled into view.
    const double height = std::min(root.bounds().height - hand.height, root.bounds().height - top);
    m_settingsTableView = ui::make<ui::TableView>(ui::Rect{0, top, W, height}, ui::TableStyle::KGrouped);
    m_settingsTableView->setBackgroundColor(ui::Color::clear());
    m_settingsTableView->setAutoresizingMask(ui::KFlexibleSize | ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    m_settingsTableView->setSeparatorColor(ui::palette::kDivider);
    m_settingsTableView->setDataSource(this);
    m_settingsTableView->setDelegate(this);
    root.addSubview(m_settingsTableView);
    // Comes last, because filling and measuring rows takes the translated texts, the picture size
    // and m_settingsTableView itself.
    m_settingsTableView->reloadData();
}

double VideoViewController::getImageSizeForRow(int) const { return 1.25 * m_imageSize.height; }

double VideoViewController::getTextHight(int row) const
{
    const size_t index = static_cast<size_t>(std::clamp(row, 0, kTutorialTopicCount - 1));
    // The text gets the table's width less two pictures, for example 320 - 2 * 80 = 160. The floor
    // of 1 keeps the width positive in a very narrow window.
    const double width = std::max(1.0, m_settingsTableView->bounds().width - 2 * m_imageSize.width);
    ui::Label title;
    title.setFont(ui::Font::named("HelveticaNeue", m_tablet ? 18 : 13.5));
    title.setNumberOfLines(0);
    title.setText(m_titlesData[index]);
    ui::Label text;
    text.setFont(ui::Font::named("HelveticaNeue", m_tablet ? 16 : 12));
    text.setNumberOfLines(0);
    text.setText(m_textsData[index]);
    // 9999 leaves the height practically unlimited. Each part is rounded up by itself, so 33.2 and
    // 28.5 give 34 + 29 = 63 and neither text loses a fraction of its last line.
    return std::ceil(title.sizeThatFits({width, 9999}).height) + std::ceil(text.sizeThatFits({width, 9999}).height);
}

double VideoViewController::getRowHeight(int row) const
{
    const double h = m_imageSize.height;
    // A quarter of the picture's height pads the taller of picture and text: with pictures 80
    // high, text of 50 gives 20 + 80 = 100 and text of 120 gives 140.
    return 0.25 * h + std::max(h, getTextHight(row));
}

std::shared_ptr<ui::TableViewCell> VideoViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell("Cell");
    if (!cell)
        cell = makeHelpTableCell(m_tablet);
    const size_t row = static_cast<size_t>(std::clamp(path.row, 0, kTutorialTopicCount - 1));
    // A reused cell may still carry another row's content, so the picture and both texts are set
    // on each call.
    cell->imageView().setImage(settings::imageNamed(tableTutorials()[row].thumbnail));
    cell->textLabel().setText(m_titlesData[row]);
    cell->detailTextLabel().setText(m_textsData[row]);
    return cell;
}

void VideoViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    // entryForTag keeps the row inside the ten entries, the same range cellForRow clamps to, so
    // the guide matches the row shown.
    open(tableTutorials()[static_cast<size_t>(entryForTag(path.row))].topic);
}

void VideoViewController::ShowVideo() { open(TutorialTopic::KGeneral); }

void VideoViewController::open(TutorialTopic topic)
{
    // A handler that is set replaces the built-in guide page; without the return, both would run.
    if (openTopic) {
        openTopic(topic);
        return;
    }
    presentViewController(std::make_shared<TutorialGuideController>(topic), true);
}

bool VideoViewController::takesKeys() const
{
    // The loaded test comes first, so view() is called only on a loaded screen. Keys are then
    // taken only while the view is in a window.
    return isViewLoaded() && const_cast<VideoViewController*>(this)->view().window();
}

void VideoViewController::takeKey(const ui::KeyEvent& key)
{
    if (key.key == ui::Key::KEscape)
        cancelButtonPressed();
}

}  // namespace help
