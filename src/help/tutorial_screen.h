#pragma once

#include "help/key_takers.h"
#include "help/tutorial_topics.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "settings/usage_analytics_client.h"
#include "settings/widgets/page_control.h"

#include <functional>
#include <memory>
#include <vector>

namespace help {

/// What the paged tutorial screens share: a navy screen over the whole
/// window with a paged strip of tutorial entries (a picture button, a title
/// and a description each) and page dots that follow the strip. The window
/// is the screen: a resize lays the entries out again and keeps the page
/// that was shown, clamped to the pages there are.
///
/// Pages turn by dragging, by the wheel over the strip and by the arrow,
/// Page Up/Down, Home and End keys; Escape closes the screen. While it is
/// shown it takes every key and every wheel turn. Main thread.
class TutorialScreen : public ui::ViewController, public settings::PageControlDelegate, public KeyTaker {
public:
    ~TutorialScreen() override;

    /// Opens a tutorial's guide page over the screen. The default presents
    /// the page that ships with the program.
    std::function<void(TutorialTopic)> openTopic;
    /// Told of every resize after the screen laid itself out.
    std::function<void(ui::Size)> onRotate;

    ui::ScrollView& scrollView() const { return *m_scrollView; }
    settings::PageControl& pageDots() const { return *m_activityIndicator; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return m_buttonsArray; }
    const std::vector<std::shared_ptr<ui::Label>>& titles() const { return m_titlesArray; }
    const std::vector<std::shared_ptr<ui::Label>>& descriptions() const { return m_descriptionsArray; }
    /// Entries per page.
    int entriesPerPage() const { return m_itemsSpaceKoef; }
    int numberOfPages() const { return m_kNumberOfPages; }

    void changePageIndicator(int page);
    void setNumberOfPages(int pages);
    /// Scrolls to `page`, clamped to the pages there are.
    void showPage(int page, bool animated);
    /// Closes the screen.
    virtual void backToMainMenuPressed();
    /// The picture button of entry `tag` was tapped.
    virtual void tutorialBtnPressed(int tag) = 0;

    void takeKey(const ui::KeyEvent& key) override;
    bool takesKeys() const override;

protected:
    TutorialScreen() = default;

    void loadView() override;
    void viewDidLoad() override;
    /// Builds the header above the strip.
    virtual void buildHeader(ui::View& view) = 0;
    /// Lays the strip and its entries out for a screen of `size`.
    virtual void layOut(ui::Size size) = 0;
    /// The page dots, made once.
    virtual std::shared_ptr<settings::PageControl> makePageDots(ui::Size size) = 0;
    /// After a resize laid the screen out again.
    virtual void rotated(ui::Size) {}

    /// Adds an entry's views to the strip; `title` and `description` are
    /// English keys.
    void addEntry(int tag, std::string_view picture, std::string_view highlightedPicture, std::string_view title,
                  std::string_view description, double titleSize, double descriptionSize);
    ui::Image picture(std::string_view name) const;
    /// Sizes a label to its text within `width` (height 20 for no text)
    /// and returns that height.
    static double measure(ui::Label& label, double width);
    /// The opened topic: the guide page over this screen.
    void open(TutorialTopic topic);

    std::shared_ptr<ui::ScrollView> m_scrollView;
    int m_itemsSpaceKoef = 1;
    std::vector<std::shared_ptr<ui::Button>> m_buttonsArray;
    std::vector<std::shared_ptr<ui::Label>> m_titlesArray;
    std::vector<std::shared_ptr<ui::Label>> m_descriptionsArray;
    int m_kNumberOfPages = 0;
    std::shared_ptr<settings::PageControl> m_activityIndicator;

private:
    void resized(ui::Size size);
    void scrollViewDidScroll();
    bool m_built = false;
};

/// The usage record of the screens that keep one: each entry's usage key
/// with "YES" once opened, "NO" before; the timed event "%s_Tutorials" runs
/// from `start` to `end`. Nothing reaches the statistics without consent
/// (the statistics wrapper drops it).
class TutorialsUsage {
public:
    explicit TutorialsUsage(std::span<const TutorialEntry, kTutorialTopicCount> entries);
    void fillTutorialsDictionaryWithValues();
    void start();
    void opened(int entry);
    void end();
    const settings::UsageParams& dictionary() const { return m_tutorialsDictionary; }
    bool running() const { return m_running; }

private:
    std::span<const TutorialEntry, kTutorialTopicCount> m_entries;
    settings::UsageParams m_tutorialsDictionary;
    bool m_running = false;
};

/// The screen of the device: the tablet's columns or the phone's pages.
[[nodiscard]] std::shared_ptr<TutorialScreen> makeTutorialsScreen(bool tablet);

}  // namespace help
