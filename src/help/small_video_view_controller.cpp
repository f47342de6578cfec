/*
 * Lays out one page per entry of phoneTutorials() and runs the short marking step between a tap
 * and the guide page. Loading builds the views once, in parallel arrays where index n means the
 * same entry in all of them; layOut() then only moves them, in one of two arrangements. A tap goes
 * through tutorialBtnPressed(), which counts it, shows the mark and opens the topic when the timer
 * completes. Usage counting starts at the end of loading and ends on closing or destruction.
 */
#include "help/small_video_view_controller.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace help {

namespace {

constexpr ui::Color kHeaderBar = ui::Color::rgb(10, 45, 91);
// Added to the entry's index, so entry 4 has its line under tag 3004 and tutorialBtnPressed() can
// find it again inside the button.
constexpr int kSelectedLineTag = 3000;
constexpr double kMarkSeconds = 0.8;
/// A screen higher than this (in portrait) is a tall phone.
constexpr double kShortPhoneHeight = 480;
constexpr double kLandscapeBar = 44;

// Drops the fraction towards zero, so 70.5 becomes 70 and -3.7 becomes -3.
double whole(double v) { return std::trunc(v); }

std::string upperCase(std::string text)
{
    // The unsigned char parameter matters: toupper() is undefined for negative values, which bytes
    // above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

}  // namespace

SmallVideoViewController::SmallVideoViewController() : m_usage(phoneTutorials()) {}

// Covers a screen that goes away without its close button; after a normal close, end() runs here a
// second time.
SmallVideoViewController::~SmallVideoViewController() { m_usage.end(); }

void SmallVideoViewController::buildHeader(ui::View& view)
{
    const ui::Image close = picture("close_picker_btn.png");
    const double width = view.bounds().width;
    auto bar = ui::make<ui::View>(ui::Rect{0, 0, width, close.size().height});
    bar->setBackgroundColor(kHeaderBar);
    bar->setAutoresizingMask(ui::KFlexibleWidth | ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    view.addSubview(bar);

    m_closeButton = ui::make<ui::Button>(
        ui::Rect{width - close.size().width - 5, 0, close.size().width, close.size().height});
    m_closeButton->setBackgroundImage(close, ui::KStateNormal);
    m_closeButton->setBackgroundImage(picture("close_picker_btn_highlighted.png"), ui::KStateHighlighted);
    m_closeButton->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleBottomMargin);
    m_closeButton->onTap([this] { backToMainMenuPressed(); });

    // The width makes the title stop where the button begins: with a bar of 320 and a button 44
    // wide, it runs from 20 to 271, and the button starts at 271.
    m_titleLabel = ui::make<ui::Label>(ui::Rect{20, 2, width - (close.size().width + 25), 45});
    m_titleLabel->setText(upperCase(platform::localized("Tutorials")));
    m_titleLabel->setFont(ui::Font::named("NeoSansW1G-Medium", 16));
    m_titleLabel->setTextColor(ui::Color::white(1));
    m_titleLabel->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    view.addSubview(m_titleLabel);
    view.addSubview(m_closeButton);
}

std::shared_ptr<settings::PageControl> SmallVideoViewController::makePageDots(ui::Size size)
{
    auto dots = ui::make<settings::PageControl>(ui::Rect{0, size.height - 40, size.width, 30});
    dots->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin | ui::KFlexibleTopMargin);
    return dots;
}

void SmallVideoViewController::viewDidLoad()
{
    TutorialScreen::viewDidLoad();
    const ui::Image line = picture("tut_selected_line.png");
    const ui::Image iconSize = picture("tool_adjust.png");
    int tag = 0;
    for (const TutorialEntry& entry : phoneTutorials()) {
        addEntry(tag, entry.picture, entry.highlightedPicture, entry.title, entry.description, 18, 14);
        auto selected = ui::make<ui::ImageView>(line);
        selected->setFrame({0, 0, line.size().width, line.size().height});
        selected->setAlpha(0);
        selected->setTag(kSelectedLineTag + tag);
        selected->setUserInteractionEnabled(false);
        m_buttonsArray.back()->addSubview(selected);

        // An entry without an icon still gets a view, made invisible below, because the layout and
        // the tap handler index this array with the button's number.
        auto icon = ui::make<ui::ImageView>(picture(entry.toolIcon.empty() ? "tool_adjust.png" : entry.toolIcon));
        icon->setFrame({0, 0, iconSize.size().width, iconSize.size().height});
        icon->setUserInteractionEnabled(false);
        if (entry.toolIcon.empty())
            icon->setAlpha(0);
        m_toolIconsArray.push_back(icon);
        m_scrollView->addSubview(icon);
        ++tag;
    }
    setNumberOfPages(kTutorialTopicCount);
    changePageIndicator(0);
    // Has to follow the loop: both arrangements take the picture size from the first button.
    layOut(view().bounds().size());
    m_usage.start();
}

void SmallVideoViewController::layOut(ui::Size size)
{
    // A square window counts as portrait.
    m_landscape = size.width > size.height;
    if (m_landscape)
        fitToScreenInLandscapeMode(size);
    else
        fitToScreen(size);
}

void SmallVideoViewController::rotated(ui::Size)
{
    // Reports the orientation stored by the last layOut(), not one worked out from the size passed
    // in, so the layout must already have run for the new size. The delegate is not owned and has
    // to be cleared before it dies.
    if (m_delegate)
        m_delegate->rotateFirstScreenView(m_landscape ? 3 : 1);
}

void SmallVideoViewController::fitToScreen(ui::Size size)
{
    const double hand = picture("hand.png").size().height;
    const double W = size.width;
    const double H = size.height - hand;
    m_itemsSpaceKoef = 1;
    m_scrollView->setFrame({0, hand, W, H});
    // Every picture has the size of "tut_test.png"; the first one's own
    // size stands for it, so that the pictures stay centred whatever they are.
    const ui::Size pictureSize = m_buttonsArray.front()->frame().size();
    const double x0 = whole((W - pictureSize.width) * 0.5);
    // Puts 85% of the picture above the middle of the page to leave room for the text: with H 400
    // and a picture 120 high, y is 98 and the picture ends at 218.
    const double y = whole(H * 0.5 - 0.85 * pictureSize.height);
    const double L = 1.5 * m_buttonsArray.front()->frame().width;
    const ui::Size iconSize = picture("tool_adjust.png").size();

    for (size_t n = 0; n < m_buttonsArray.size(); ++n) {
        ui::Button& button = *m_buttonsArray[n];
        const ui::Size own = button.frame().size();
        // Both branches centre the picture on page n. With W 320 and a common width of 200, page 2
        // gives 60 + 640 = 700; a picture 180 wide would get 640 + 70 = 710.
        const double x = own.width == pictureSize.width ? x0 + whole(W * double(n))
                                                        : whole(W * double(n)) + whole((W - own.width) * 0.5);
        button.setFrame({x, y, own.width, own.height});
        // Centres a text column one and a half pictures wide under the picture: for a width of
        // 200, L is 300 and the column starts 50 to the left of it.
        const double a = x + own.width * 0.5 - L * 0.5;

        ui::Label& title = *m_titlesArray[n];
        title.setAlignment(ui::TextAlignment::KCenter);
        const double titleHeight = measure(title, L);
        title.setFrame({whole(a), whole(y + own.height + 15), L, titleHeight});

        ui::Label& description = *m_descriptionsArray[n];
        description.setAlignment(ui::TextAlignment::KCenter);
        const double descriptionHeight = measure(description, L);
        // Depends on the measured title height, so a title that wraps pushes the description down;
        // the gap between them stays about 22.5.
        description.setFrame({a, whole(y + own.height + 37.5 + titleHeight), L, descriptionHeight});

        ui::ImageView& icon = *m_toolIconsArray[n];
        // A little over half of the icon stands above the picture's top edge, the rest overlaps
        // it.
        icon.setFrame({x + own.width * 0.5 - iconSize.width * 0.5, y - iconSize.height / 1.8, iconSize.width,
                       iconSize.height});
    }
    setNumberOfPages(kTutorialTopicCount / m_itemsSpaceKoef);
    // The width follows the page count while the loop places one page per button, so
    // kTutorialTopicCount and the phoneTutorials() table must agree.
    m_scrollView->setContentSize({W * m_kNumberOfPages, H});
}

void SmallVideoViewController::fitToScreenInLandscapeMode(ui::Size size)
{
    const double hand = picture("hand.png").size().height;
    const double W = size.width;
    const double H = size.height - kLandscapeBar;
    m_itemsSpaceKoef = 1;
    m_scrollView->setFrame({0, hand, W, H});
    // Uses the longer side, so the test does not depend on orientation; exactly 480 is still
    // short.
    const bool tall = std::min(size.width, size.height) > 0 && std::max(size.width, size.height) > kShortPhoneHeight;
    const double inset = tall ? 48 : 35;
    const double a = whole(W * 0.5 - (tall ? 10 : 0));
    // The text column starts near the middle and leaves a right margin of 40 on a tall phone, 20
    // on a short one: at W 568 it runs from 274 to 528, at W 480 from 240 to 460.
    const double L = W * 0.5 - (tall ? 30 : 20);
    const ui::Size pictureSize = m_buttonsArray.front()->frame().size();
    const double y = whole(H * 0.5 - 0.5 * pictureSize.height - 10);
    const ui::Size iconSize = picture("tool_adjust.png").size();

    for (size_t n = 0; n < m_buttonsArray.size(); ++n) {
        const double page = W * double(n);
        ui::Button& button = *m_buttonsArray[n];
        const ui::Size own = button.frame().size();
        // On tall phones the first page alone is inset further, 48 + 16 = 64 instead of 48.
        const double x = n == 0 && tall ? whole(inset + inset / 3) : inset + whole(page);
        button.setFrame({x, y, own.width, own.height});

        ui::Label& title = *m_titlesArray[n];
        ui::Label& description = *m_descriptionsArray[n];
        title.setAlignment(ui::TextAlignment::KLeft);
        description.setAlignment(ui::TextAlignment::KLeft);
        const double titleHeight = measure(title, L);
        const double descriptionHeight = measure(description, L);
        // Centres title, gap and description as one block, then lifts it by 10. With H 276, a
        // title of 20 and a description of 60, top is 138 - 45 - 10 = 83 and the description
        // starts at 122.
        const double top = H * 0.5 - (titleHeight + 10 + descriptionHeight) * 0.5 - 10;
        title.setFrame({a + page, top, L, titleHeight + 9});
        description.setFrame({a + page, top + titleHeight + 9 + 10, L, descriptionHeight});

        ui::ImageView& icon = *m_toolIconsArray[n];
        icon.setFrame({x + own.width * 0.5 + iconSize.width * 0.25, y + own.height - 0.9 * iconSize.height,
                       iconSize.width, iconSize.height});
    }
    setNumberOfPages(kTutorialTopicCount / m_itemsSpaceKoef);
    m_scrollView->setContentSize({W * m_kNumberOfPages, H});
}

void SmallVideoViewController::tutorialBtnPressed(int tag)
{
    const int n = entryForTag(tag);
    const TutorialEntry& entry = phoneTutorials()[static_cast<size_t>(n)];
    // Taps during the marking time are dropped before they change an icon or reach the usage
    // count.
    if (m_opening)
        return;
    if (n > 0)
        m_toolIconsArray[static_cast<size_t>(n)]->setImage(picture(entry.toolIconWhileOpening));
    m_usage.opened(n);
    ui::View* line = m_buttonsArray[static_cast<size_t>(n)]->viewWithTag(kSelectedLineTag + n);
    if (!line)
        return;
    m_opening = true;
    line->setAlpha(1);
    auto self = std::static_pointer_cast<SmallVideoViewController>(shared_from_this());
    // The animation changes nothing and serves as a timer. Its completion holds the screen weakly,
    // so a screen closed meanwhile is not kept alive or opened from; line is a bare pointer into
    // that screen's views and may be touched only after the lock succeeds.
    ui::animate(kMarkSeconds, [] {}, [weak = std::weak_ptr(self), n, line](bool) {
        auto me = weak.lock();
        if (!me)
            return;
        // Cleared before open(), so that pictures respond again when the user comes back to this
        // screen.
        me->m_opening = false;
        line->setAlpha(0);
        const TutorialEntry& shown = phoneTutorials()[static_cast<size_t>(n)];
        if (n > 0)
            me->m_toolIconsArray[static_cast<size_t>(n)]->setImage(me->picture(shown.toolIcon));
        me->open(shown.topic);
    });
}

void SmallVideoViewController::backToMainMenuPressed()
{
    m_usage.end();
    TutorialScreen::backToMainMenuPressed();
}

}  // namespace help
