#pragma once

#include "help/key_takers.h"
#include "help/tutorial_topics.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace help {

/// A guide page as the bundle's "guide" folder holds it: one line per
/// block, a kind and its fields separated by tabs; empty lines and lines
/// starting with "#" are skipped.
///
///     title     the page's title
///     intro     a paragraph under the title
///     picture   bundle picture, then its caption (pictures on following
///               lines share a row, two at most)
///     step      one numbered step
///     tip       a closing remark
///
/// Texts are English keys of the localisation table.
struct GuidePage {
    struct Picture {
        std::string name;
        std::string caption;
    };
    struct Block {
        enum class Kind { KIntro, KPictures, KStep, KTip };
        Kind kind = Kind::KIntro;
        std::string text;
        std::vector<Picture> pictures;
    };
    std::string title;
    std::vector<Block> blocks;
};

/// The page in `text`, or nothing (with `why`) when a line names an unknown
/// kind, lacks its field, or there is no title.
[[nodiscard]] std::optional<GuidePage> parseGuidePage(std::string_view text, std::string* why = nullptr);
/// The page of `topic` from the bundle; nothing when missing or damaged.
[[nodiscard]] std::optional<GuidePage> loadGuidePage(TutorialTopic topic, std::string* why = nullptr);

/// The guide page of one tutorial over the whole window: a header bar with
/// the title and a close button, and below it the page's pictures, steps and
/// remarks in a column that scrolls when the window is too low for it. The
/// wheel and the Up, Down, Page Up, Page Down, Home and End keys scroll it;
/// Escape closes it. A page that cannot be read says so. Main thread.
class TutorialGuideController final : public ui::ViewController, public KeyTaker {
public:
    explicit TutorialGuideController(TutorialTopic topic);
    ~TutorialGuideController() override;

    TutorialTopic topic() const { return m_topic; }
    const std::optional<GuidePage>& page() const { return m_page; }
    ui::ScrollView& contentView() const { return *m_scroll; }
    const ui::Button& closeButton() const { return *m_closeButton; }
    /// Every picture shown, in page order.
    const std::vector<std::shared_ptr<ui::View>>& pictureViews() const { return m_pictures; }
    /// The title, steps and remarks, in page order.
    const std::vector<std::shared_ptr<ui::Label>>& textLabels() const { return m_texts; }

    void close();
    void takeKey(const ui::KeyEvent& key) override;
    bool takesKeys() const override;

    /// Widest column of the page's content.
    static constexpr double kMaximumColumn = 760;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void layOut(ui::Size size);
    void build();

    TutorialTopic m_topic;
    std::optional<GuidePage> m_page;
    std::string m_why;
    std::shared_ptr<ui::View> m_bar;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_closeButton;
    std::shared_ptr<ui::ScrollView> m_scroll;
    std::vector<std::shared_ptr<ui::View>> m_pictures;
    std::vector<std::shared_ptr<ui::Label>> m_captions;
    std::vector<std::shared_ptr<ui::Label>> m_texts;
    std::vector<std::shared_ptr<ui::View>> m_stepMarks;
};

}  // namespace help
