/*
 * Lays the tutorials out in sideways pages of pictures, with a title and a description under each
 * picture. viewDidLoad adds the entries first and then calls fitToScreen, which places them;
 * layOut runs fitToScreen again for a new size. The tag given to an entry when it is added leads
 * back to the data: tutorialBtnPressed turns it into an entry number and opens that entry's topic.
 */
#include "help/video_view_controller_2.h"

#include "platform/ui/painter.h"

#include <algorithm>
#include <cmath>

namespace help {

namespace {

// Drops the fraction toward zero: 12.7 gives 12 and -12.7 gives -12.
double whole(double v) { return std::trunc(v); }

constexpr double kDotDiameter = 8;
constexpr double kDotsWidth = 100;

}  // namespace

VideoPageControl::VideoPageControl(const ui::Rect& frame) : settings::PageControl(frame) {}

void VideoPageControl::drawDot(ui::Painter& painter, ui::Point center, bool current)
{
    const ui::Color colour = current ? kCurrent : kOther;
    const double r = kDotDiameter / 2;
    // `center` is a middle point while the ellipse calls take a box, so the box starts one radius
    // (4) up and to the left.
    const ui::Rect dot{center.x - r, center.y - r, kDotDiameter, kDotDiameter};
    painter.fillEllipse(dot, colour);
    painter.strokeEllipse(dot, kBorder, colour);
}

VideoViewController_2::VideoViewController_2(bool tablet) : m_tablet(tablet) {}

void VideoViewController_2::buildHeader(ui::View& view)
{
    const double width = view.bounds().width;
    const ui::Image close = picture("close_btn_ipad.png");
    // The right edge lies 35 from the view's edge: a button 40 wide in a view of 1024 starts at
    // 949. The flexible left margin keeps that distance when the width changes.
    auto closeButton = ui::make<ui::Button>(
        ui::Rect{width - (close.size().width + 35), 35, close.size().width, close.size().height});
    closeButton->setBackgroundImage(close, ui::KStateNormal);
    closeButton->setBackgroundImage(picture("close_btn_ipad_highlighted.png"), ui::KStateHighlighted);
    closeButton->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin);
    closeButton->onTap([this] { backToMainMenuPressed(); });
    const ui::Image hand = picture("hand.png");
    auto handView = ui::make<ui::ImageView>(hand);
    handView->setFrame({whole(hand.size().width / 5), whole(hand.size().height / 5), hand.size().width,
                        hand.size().height});
    handView->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    const ui::Image logo = picture("tutorials_logo_2.png");
    auto logoView = ui::make<ui::ImageView>(logo);
    const ui::Rect h = handView->frame();
    // A hand of 100 x 100 stands at (20, 20), which puts the logo at (140, 70): a fifth of the
    // hand's width past its right edge, its top level with the hand's middle.
    logoView->setFrame({h.x + 1.2 * h.width, whole(h.y + h.height * 0.5), logo.size().width, logo.size().height});
    logoView->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    view.addSubview(handView);
    view.addSubview(logoView);
    view.addSubview(closeButton);
}

std::shared_ptr<settings::PageControl> VideoViewController_2::makePageDots(ui::Size size)
{
    auto dots = ui::make<VideoPageControl>(ui::Rect{(size.width - kDotsWidth) * 0.5, size.height - 70, kDotsWidth, 50});
    dots->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin | ui::KFlexibleTopMargin);
    return dots;
}

void VideoViewController_2::viewDidLoad()
{
    TutorialScreen::viewDidLoad();
    int tag = 0;
    for (const TutorialRow& row : pagedTutorials())
        addEntry(tag++, row.thumbnail, row.thumbnail, row.title, row.description, m_tablet ? 18 : 16,
                 m_tablet ? 14 : 12);
    for (const auto& button : m_buttonsArray) {
        // The pages show each picture's own highlighted state.
        const std::string name(pagedTutorials()[static_cast<size_t>(button->tag())].thumbnail);
        // Replaces the last four characters, so "a.png" becomes "a_highlighted.png"; a thumbnail
        // name must end in a dot and three letters.
        button->setBackgroundImage(picture(name.substr(0, name.size() - 4) + "_highlighted.png"), ui::KStateHighlighted);
    }
    // Has to follow both loops' source, the added entries, because it walks the button, title and
    // description arrays.
    fitToScreen(view().bounds().size());
    changePageIndicator(0);
}

void VideoViewController_2::fitToScreen(ui::Size size)
{
    const double hh = picture("hand.png").size().height;
    const ui::Size pictureSize = picture("tut_button~ipad.png").size();
    const double w = pictureSize.width;
    const double ph = pictureSize.height;
    const bool landscape = size.width > size.height;
    m_itemsSpaceKoef = m_tablet ? (landscape ? 4 : 3) : 1;
    const int k = m_itemsSpaceKoef;
    const double W = size.width;
    const double H = size.height;
    m_scrollView->setFrame({0, hh, W, H - hh});
    const double step = w + w / k;
    // Centres one page's columns, with gaps of w / k between them. For W = 1280, w = 200 and k = 4
    // the block is 800 + 3 * 50 = 950 wide, so x0 is 165 and the step 250.
    const double x0 = whole((W - (w * k + (w / k) * (k - 1))) * 0.5);
    // The pictures end at the middle of the scroll view, whose height is H - hh; the texts take
    // the lower half.
    const double y = whole(H * 0.5 - ph - hh * 0.5);
    const double L = m_tablet ? w : 1.5 * w;
    // On a phone the labels are half as wide again as the picture, so they start a quarter of its
    // width further left to stay centred under it.
    const double d = m_tablet ? 0 : w * 0.25;
    double x = x0;
    for (size_t n = 0; n < m_buttonsArray.size(); ++n) {
        ui::Button& button = *m_buttonsArray[n];
        button.setFrame({x, y, w, ph});
        ui::Label& title = *m_titlesArray[n];
        const double titleHeight = measure(title, L);
        title.setFrame({whole(x - d), whole(y + ph + 10), L, titleHeight});
        ui::Label& description = *m_descriptionsArray[n];
        description.setFrame({whole(x - d), title.frame().y + titleHeight + 10, L, measure(description, L)});
        // After the last column of a page, x jumps to the first column of the next: with k = 4,
        // entry 3 gives 3 / 4 + 1 = 1, so entry 4 starts at x0 + W.
        if ((int(n) + 1) % k != 0)
            x += step;
        else
            x = x0 + whole(W * (int(n) / k + 1));
    }
    // The added page holds the remainder: ten tutorials make 10 / 4 + 1 = 3 pages or 10 / 3 + 1 =
    // 4. One a page divides evenly into 10.
    setNumberOfPages(m_tablet ? kTutorialTopicCount / k + 1 : kTutorialTopicCount / k);
    m_scrollView->setContentSize({W * m_kNumberOfPages, H - hh});
    // 22 is the dots' spacing: ten pages need 220, while three would need 66 and keep the 100.
    const double dotsWidth = std::max(kDotsWidth, m_kNumberOfPages * 22.0);
    m_activityIndicator->setFrame({(W - dotsWidth) * 0.5, H - 70, dotsWidth, 50});
}

void VideoViewController_2::tutorialBtnPressed(int tag)
{
    open(pagedTutorials()[static_cast<size_t>(entryForTag(tag))].topic);
}

}  // namespace help
