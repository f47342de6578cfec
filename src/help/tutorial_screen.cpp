/*
 * Runs a screen of tutorial entries laid out on side-scrolling pages, with a page indicator that
 * follows the scroll offset, and records which entries were opened. viewDidLoad() creates the
 * scroll view and the indicator, addEntry() fills the scroll view, and scrolling, keys and resizes
 * all meet in the indicator's current page, which serves as the record of where the user is.
 * TutorialsUsage is separate from the views: it holds one "NO" or "YES" per entry between start()
 * and end() and passes them to the usage statistics.
 */
#include "help/tutorial_screen.h"

#include "help/tutorial_guide.h"
#include "help/window_screen_view.h"
#include "platform/localization.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"
#include "settings/usage_stats_manager.h"

#include <algorithm>
#include <cmath>

namespace help {

TutorialScreen::~TutorialScreen() = default;

void TutorialScreen::loadView()
{
    // A resize is the desktop's rotation.
    auto view = ui::make<WindowScreenView>([this](ui::Size size) { resized(size); });
    view->setBackgroundColor(ui::palette::kNavy);
    setView(std::move(view));
}

void TutorialScreen::viewDidLoad()
{
    ui::View& root = view();
    buildHeader(root);
    m_scrollView = ui::make<ui::ScrollView>();
    m_scrollView->setBackgroundColor(ui::Color::clear());
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsScrollIndicators(false);
    m_scrollView->onScroll = [this](ui::ScrollView&) { scrollViewDidScroll(); };
    m_activityIndicator = makePageDots(root.bounds().size());
    m_activityIndicator->setDelegate(this);
    root.addSubview(m_scrollView);
    root.addSubview(m_activityIndicator);
    // Set last, because resized() uses the indicator and the scroll view and must do nothing until
    // both exist.
    m_built = true;
}

void TutorialScreen::resized(ui::Size size)
{
    if (!m_built)
        return;
    // The page shown before the resize stays in view, and the last page
    // never leaves blank space after it.
    const int page = m_activityIndicator->currentPage();
    // The layout goes first because showPage() works out the offset from the scroll view's new
    // width. At page 2, a change from 400 to 500 wide moves the offset from 800 to 1000.
    layOut(size);
    showPage(page, false);
    rotated(size);
    if (onRotate)
        onRotate(size);
}

ui::Image TutorialScreen::picture(std::string_view name) const { return settings::imageNamed(name); }

// Gives the height the label needs at this width, rounded up, with a fixed 20 when it has no text.
double TutorialScreen::measure(ui::Label& label, double width)
{
    if (label.text().empty())
        return 20;
    return std::ceil(label.sizeThatFits({width, 1000}).height);
}

// Adds one button, title and description to three arrays, which share an index for each entry. The
// button has only its size and the labels have no frame yet, so the layout must position them.
void TutorialScreen::addEntry(int tag, std::string_view pictureName, std::string_view highlightedPicture,
                              std::string_view title, std::string_view description, double titleSize,
                              double descriptionSize)
{
    const ui::Image normal = picture(pictureName);
    auto button = ui::make<ui::Button>(ui::Rect{0, 0, normal.size().width, normal.size().height});
    button->setBackgroundColor(ui::Color::clear());
    button->setTag(tag);
    button->setAutoresizingMask(ui::KFlexibleRightMargin | ui::KFlexibleTopMargin | ui::KFlexibleBottomMargin);
    button->setBackgroundImage(normal, ui::KStateNormal);
    button->setBackgroundImage(picture(highlightedPicture), ui::KStateHighlighted);
    // The tag is captured by value, so the tap reports the same number that setTag() stored.
    button->onTap([this, tag] { tutorialBtnPressed(tag); });

    auto titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(ui::Font::named("NeoSansW1G-Regular", titleSize));
    titleLabel->setAlignment(ui::TextAlignment::KCenter);
    titleLabel->setTextColor(ui::palette::kPaleBlue);
    titleLabel->setNumberOfLines(0);
    titleLabel->setLineSpacing(3);
    titleLabel->setText(platform::localized(title));

    auto descriptionLabel = ui::make<ui::Label>();
    descriptionLabel->setFont(ui::Font::named("NeoSansW1G-Regular", descriptionSize));
    descriptionLabel->setAlignment(ui::TextAlignment::KCenter);
    descriptionLabel->setTextColor(ui::Color::white(1));
    descriptionLabel->setNumberOfLines(0);
    descriptionLabel->setLineSpacing(3);
    descriptionLabel->setText(platform::localized(description));

    m_buttonsArray.push_back(button);
    m_titlesArray.push_back(titleLabel);
    m_descriptionsArray.push_back(descriptionLabel);
    m_scrollView->addSubview(button);
    m_scrollView->addSubview(titleLabel);
    m_scrollView->addSubview(descriptionLabel);
}

void TutorialScreen::scrollViewDidScroll()
{
    const double width = m_scrollView->bounds().width;
    if (width <= 0)
        return;
    // The page changes when half of the next one is in view. With a width of 400, offset 199 gives
    // floor(-0.0025) + 1 = 0 and offset 200 gives floor(0) + 1 = 1.
    const int page = static_cast<int>(std::floor((m_scrollView->contentOffset().x - width * 0.5) / width)) + 1;
    if (page != m_activityIndicator->currentPage())
        changePageIndicator(page);
}

void TutorialScreen::changePageIndicator(int page) { m_activityIndicator->setCurrentPage(page); }

// The count is kept here as well as in the indicator, because showPage() takes its upper limit
// from it.
void TutorialScreen::setNumberOfPages(int pages)
{
    m_kNumberOfPages = pages;
    m_activityIndicator->setNumberOfPages(pages);
}

// Any page number may be passed: with 3 pages, -1 shows page 0 and 3 shows page 2. With no pages
// the limit is 0, which keeps the clamp's range valid.
void TutorialScreen::showPage(int page, bool animated)
{
    const int last = std::max(0, m_kNumberOfPages - 1);
    page = std::clamp(page, 0, last);
    m_scrollView->setContentOffset({m_scrollView->bounds().width * page, 0}, animated);
    changePageIndicator(page);
}

void TutorialScreen::backToMainMenuPressed() { dismissViewController(true); }

// A handler in openTopic replaces the built-in guide completely; the guide is presented only when
// none is set.
void TutorialScreen::open(TutorialTopic topic)
{
    if (openTopic) {
        openTopic(topic);
        return;
    }
    presentViewController(std::make_shared<TutorialGuideController>(topic), true);
}

bool TutorialScreen::takesKeys() const { return isShownInWindow(*this); }

void TutorialScreen::takeKey(const ui::KeyEvent& key)
{
    // Steps are counted from the indicator's page, and showPage() stops them at both ends, so no
    // case tests for the first or last page.
    const int page = m_activityIndicator->currentPage();
    switch (key.key) {
    case ui::Key::KLeft:
    case ui::Key::KUp:
    case ui::Key::KPageUp:
        showPage(page - 1, true);
        break;
    case ui::Key::KRight:
    case ui::Key::KDown:
    case ui::Key::KPageDown:
    case ui::Key::KSpace:
        showPage(page + 1, true);
        break;
    case ui::Key::KHome:
        showPage(0, true);
        break;
    case ui::Key::KEnd:
        showPage(m_kNumberOfPages - 1, true);
        break;
    case ui::Key::KEscape:
        backToMainMenuPressed();
        break;
    default:
        break;
    }
}

// Usage statistics.

TutorialsUsage::TutorialsUsage(std::span<const TutorialEntry, kTutorialTopicCount> entries) : m_entries(entries)
{
    fillTutorialsDictionaryWithValues();
}

// Every key is present from the beginning, so entries that are never opened are reported as "NO".
// Entries with the same usage key would share one value.
void TutorialsUsage::fillTutorialsDictionaryWithValues()
{
    m_tutorialsDictionary.clear();
    for (const TutorialEntry& entry : m_entries)
        m_tutorialsDictionary[std::string(entry.usageKey)] = "NO";
}

// Resets the answers first, so that a second visit doesn't report what was opened in the one
// before.
void TutorialsUsage::start()
{
    fillTutorialsDictionaryWithValues();
    UsageStatsManager::startTimedEvent(settings::usageEventNameForDevice(kTutorialsEvent, SysInfo::sharedInfo()),
                                       m_tutorialsDictionary);
    m_running = true;
}

// The argument is a tag, which entryForTag() turns into an index. Opening the same entry again
// changes nothing, and the answer is sent only by end().
void TutorialsUsage::opened(int entry)
{
    m_tutorialsDictionary[std::string(m_entries[static_cast<size_t>(entryForTag(entry))].usageKey)] = "YES";
}

void TutorialsUsage::end()
{
    // An end without a start, or a second end, sends nothing. The event name is built exactly as
    // in start(), so that both calls refer to the same event.
    if (!m_running)
        return;
    m_running = false;
    UsageStatsManager::endTimedEvent(settings::usageEventNameForDevice(kTutorialsEvent, SysInfo::sharedInfo()),
                                     m_tutorialsDictionary);
}

}  // namespace help
