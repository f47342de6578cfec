/*
 * Lays the tutorials out in pages of two or three columns on the tablet, records which are opened,
 * and chooses between the tablet and phone screens. viewDidLoad adds the entries and then calls
 * fitToScreen, which also serves later layouts through layOut and so works out each position from
 * the given size. columnLefts does the paging arithmetic. A button's tag is its index in
 * tabletTutorials(), shared by the layout, the usage record and the guide to open.
 */
#include "help/video_tutorials_controller.h"

#include <cmath>

namespace help {

namespace {

double whole(double v) { return std::trunc(v); }

}  // namespace

std::vector<double> columnLefts(int count, int perPage, double x0, double step, double pageWidth, double columnWidth)
{
    std::vector<double> lefts;
    // True when the last page holds a single column: ten entries by three leave one over, by two
    // none. One column a page is already the normal layout, so it is left out.
    const bool loneLast = perPage > 1 && count % perPage == 1;
    double x = x0;
    for (int n = 0; n < count; ++n) {
        lefts.push_back(x);
        if ((n + 1) % perPage != 0)
            x += step;
        else
            x = x0 + whole(pageWidth * (n / perPage + 1));
        // Replaces the page step just taken. n is the last entry of the last full page: with 10
        // entries, 3 a page, a page width of 1024 and columns of 256, n = 8 puts the lone entry at
        // 3 * 1024 + 384 = 3456.
        if (loneLast && n == count - 2)
            x = whole(pageWidth * (n / perPage + 1)) + whole((pageWidth - columnWidth) * 0.5);
    }
    return lefts;
}

VideoTutorialsController::VideoTutorialsController() : m_usage(tabletTutorials()) {}

// A screen dropped without its close button still ends the timed event here. After a normal close
// this is a second call, so end() has to bear being repeated.
VideoTutorialsController::~VideoTutorialsController() { m_usage.end(); }

void VideoTutorialsController::buildHeader(ui::View& view)
{
    const double width = view.bounds().width;
    const ui::Image close = picture("close_btn_ipad.png");
    m_closeButton = ui::make<ui::Button>(
        ui::Rect{width - (close.size().width + 35), 35, close.size().width, close.size().height});
    m_closeButton->setBackgroundImage(close, ui::KStateNormal);
    m_closeButton->setBackgroundImage(picture("close_btn_ipad_highlighted.png"), ui::KStateHighlighted);
    m_closeButton->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin);
    m_closeButton->onTap([this] { backToMainMenuPressed(); });

    const ui::Image hand = picture("hand.png");
    m_hand = ui::make<ui::ImageView>(hand);
    m_hand->setFrame({whole(hand.size().width / 5), whole(hand.size().height / 5), hand.size().width,
                      hand.size().height});
    m_hand->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);

    const ui::Image logo = picture("tutorials_logo_2.png");
    m_logo = ui::make<ui::ImageView>(logo);
    const ui::Rect h = m_hand->frame();
    m_logo->setFrame({h.x + 1.2 * h.width, whole(h.y + h.height * 0.5), logo.size().width, logo.size().height});
    m_logo->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    view.addSubview(m_hand);
    view.addSubview(m_logo);
    view.addSubview(m_closeButton);
}

std::shared_ptr<settings::PageControl> VideoTutorialsController::makePageDots(ui::Size size)
{
    auto dots = ui::make<settings::PageControl>(ui::Rect{0, size.height - 70, size.width, 50});
    dots->setAutoresizingMask(ui::KFlexibleWidth | ui::KFlexibleTopMargin);
    return dots;
}

void VideoTutorialsController::viewDidLoad()
{
    TutorialScreen::viewDidLoad();
    int tag = 0;
    for (const TutorialEntry& entry : tabletTutorials())
        addEntry(tag++, entry.picture, entry.highlightedPicture, entry.title, entry.description, 18, 14);
    fitToScreen(view().bounds().size());
    changePageIndicator(0);
    m_usage.start();
}

void VideoTutorialsController::fitToScreen(ui::Size size)
{
    const double hand = picture("hand.png").size().height;
    const double W = size.width;
    const double H = size.height;
    m_itemsSpaceKoef = W > H ? 3 : 2;
    const int k = m_itemsSpaceKoef;
    m_scrollView->setFrame({0, hand, W, H - hand});
    const ui::Size pictureSize = picture("tut_button~ipad.png").size();
    // Centres the columns with their gaps: a width of 1024 and three columns give (1024 - 976) / 2
    // + 52 = 76, and the next columns follow in steps of 308.
    const double x0 = whole((W - (kColumnWidth * k + kColumnGap * (k + 1))) * 0.5 + kColumnGap);
    // Measured inside the strip, which starts below the hand; it puts the bottom of a picture of
    // this size at the strip's middle.
    const double y = whole(H * 0.5 - (pictureSize.height + hand * 0.5));
    const double descriptionWidth = pictureSize.width * 4 / 3;
    const std::vector<double> lefts =
        columnLefts(kTutorialTopicCount, k, x0, kColumnWidth + kColumnGap, W, kColumnWidth);

    for (size_t n = 0; n < m_buttonsArray.size(); ++n) {
        const double x = lefts[n];
        ui::Button& button = *m_buttonsArray[n];
        const ui::Size own = button.frame().size();
        button.setFrame({x + kPictureInset, y, own.width, own.height});
        ui::Label& title = *m_titlesArray[n];
        const double titleTop = whole(y + own.height + 20);
        title.setFrame({whole(x), titleTop, kColumnWidth, measure(title, kColumnWidth)});
        // Descriptions start a fixed 90 below the title's top, so they line up across columns
        // whatever height the titles take.
        ui::Label& description = *m_descriptionsArray[n];
        description.setFrame(
            {whole(x + kDescriptionInset), titleTop + 90, descriptionWidth, measure(description, descriptionWidth)});
    }
    // Rounds up: 10 entries make 4 pages of three or 5 of two. This comes before the content size,
    // which reads m_kNumberOfPages.
    setNumberOfPages((kTutorialTopicCount + k - 1) / k);
    m_scrollView->setContentSize({W * m_kNumberOfPages, H - hand});
}

void VideoTutorialsController::tutorialBtnPressed(int tag)
{
    const int n = entryForTag(tag);
    // n counts in tablet order, the order m_usage was built with, so record and guide agree: tag 6
    // is Filters in both.
    m_usage.opened(n);
    open(tabletTutorials()[static_cast<size_t>(n)].topic);
}

void VideoTutorialsController::backToMainMenuPressed()
{
    m_usage.end();
    TutorialScreen::backToMainMenuPressed();
}

}  // namespace help

#include "help/small_video_view_controller.h"

namespace help {

// The choice is made once, when the screen is created; callers see only the shared base type.
std::shared_ptr<TutorialScreen> makeTutorialsScreen(bool tablet)
{
    if (tablet)
        return std::make_shared<VideoTutorialsController>();
    return std::make_shared<SmallVideoViewController>();
}

}  // namespace help
