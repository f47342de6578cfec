/*
 * Reads a tab-separated guide page from the bundle, turns it into blocks and shows them in a
 * scrolling column under a header bar. The controller's constructor loads the page, build()
 * creates the views in block order, and layOut() gives them their frames and can be repeated for
 * each new size. The two walk the same blocks and are tied together only by the order of the
 * texts, step marks, pictures and captions, so a change to what one creates or skips must be made
 * in the other too. A page that fails to load leaves m_page empty, and a single message takes the
 * place of the title.
 */
#include "help/tutorial_guide.h"

#include "base/log.h"
#include "help/window_screen_view.h"
#include "platform/localization.h"
#include "platform/ui/image_view.h"
#include "platform/ui/palette.h"
#include "resources/bundle.h"
#include "settings/bundle_images.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace help {

namespace {

constexpr ui::Color kHeaderBar = ui::Color::rgb(10, 45, 91);
constexpr double kMargin = 20;
constexpr double kBlockGap = 14;
constexpr double kPictureGap = 16;
constexpr double kStepMark = 26;
constexpr double kStepIndent = 38;
constexpr double kLineStep = 40;
constexpr size_t kPicturesPerRow = 2;

// Splits at tabs and drops empty fields, so a run of tabs counts as one separator: "step", two
// tabs and "Tap" give two fields. The results point into the caller's text and live no longer than
// it does.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> result;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        std::string_view field = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (!field.empty())
            result.push_back(field);
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return result;
}

// The text is a localisation key, so a caller that wants to alter the wording must do it on the
// finished label.
std::shared_ptr<ui::Label> textLabel(const std::string& text, const ui::Font& font, const ui::Color& colour)
{
    auto label = ui::make<ui::Label>();
    label->setText(platform::localized(text));
    label->setFont(font);
    label->setTextColor(colour);
    label->setNumberOfLines(0);
    label->setLineSpacing(3);
    return label;
}

// Wraps the text to the width and returns the height used, rounded up, so that the caller can move
// its own y past the label.
double placeLabel(ui::Label& label, double x, double y, double width)
{
    const double height = std::ceil(label.sizeThatFits({width, 10000}).height);
    label.setFrame({x, y, width, height});
    return height;
}

}  // namespace

// Goes through the text line by line and stops at the first faulty one, so a page is returned
// whole or not at all. The strings are copied into the page, which therefore doesn't depend on the
// text afterwards.
std::optional<GuidePage> parseGuidePage(std::string_view text, std::string* why)
{
    const auto fail = [why](int line, const std::string& message) -> std::optional<GuidePage> {
        if (why)
            *why = "line " + std::to_string(line) + ": " + message;
        return std::nullopt;
    };
    GuidePage page;
    bool lastWasPicture = false;
    int number = 0;
    size_t start = 0;
    // The end is compared with <= so that an empty last line is still visited. A skipped line
    // bypasses the break at the bottom, and then it is start = size + 1 that ends the loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        // Files with CR LF line ends leave the CR on the line, where it would become part of the
        // last field.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Skipping leaves lastWasPicture alone, so two pictures with an empty line or a remark
        // between them still share a row.
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string_view> parts = fields(line);
        // Also catches a line made only of tabs, which has no fields, so parts[0] and parts[1]
        // exist below.
        if (parts.size() < 2)
            return fail(number, "a block without its text");
        const std::string_view kind = parts[0];
        const std::string value(parts[1]);
        const bool picture = kind == "picture";
        // A later title line replaces an earlier one. It adds no block, but it does end a row of
        // pictures.
        if (kind == "title") {
            page.title = value;
        } else if (kind == "intro") {
            page.blocks.push_back({GuidePage::Block::Kind::KIntro, value, {}});
        } else if (kind == "step") {
            page.blocks.push_back({GuidePage::Block::Kind::KStep, value, {}});
        } else if (kind == "tip") {
            page.blocks.push_back({GuidePage::Block::Kind::KTip, value, {}});
        } else if (picture) {
            GuidePage::Picture shown{value, parts.size() > 2 ? std::string(parts[2]) : std::string()};
            // lastWasPicture is true only after a picture line, so the last block exists and is a
            // picture block. Three picture lines in a row give one block of two and one of one.
            if (lastWasPicture && page.blocks.back().pictures.size() < kPicturesPerRow)
                page.blocks.back().pictures.push_back(std::move(shown));
            else
                page.blocks.push_back({GuidePage::Block::Kind::KPictures, {}, {std::move(shown)}});
        } else {
            return fail(number, "unknown kind \"" + std::string(kind) + "\"");
        }
        lastWasPicture = picture;
        if (end == text.size())
            break;
    }
    // The title may stand on any line, so its absence is known only at the end, and the number
    // reported is that of the last line read.
    if (page.title.empty())
        return fail(number, "no title");
    return page;
}

std::optional<GuidePage> loadGuidePage(TutorialTopic topic, std::string* why)
{
    const std::string_view file = guideFileOf(topic);
    const std::vector<std::uint8_t> bytes = readBundleFile(file);
    // The last byte of the file data is left out of the text. Without the test for no bytes,
    // size() - 1 would wrap round to a huge length.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.empty() ? 0 : bytes.size() - 1);
    if (text.empty()) {
        if (why)
            *why = std::string(file) + " is missing";
        return std::nullopt;
    }
    std::string problem;
    auto page = parseGuidePage(text, &problem);
    if (!page && why)
        *why = std::string(file) + ", " + problem;
    return page;
}

// Loading happens here and not in viewDidLoad, so page() gives its answer before any view exists.
// A failure is only logged; the controller can still be presented.
TutorialGuideController::TutorialGuideController(TutorialTopic topic) : m_topic(topic)
{
    m_page = loadGuidePage(topic, &m_why);
    if (!m_page)
        BRELVO_WARN("the guide page cannot be shown: %s", m_why.c_str());
}

TutorialGuideController::~TutorialGuideController() = default;

void TutorialGuideController::loadView()
{
    auto view = ui::make<WindowScreenView>([this](ui::Size size) { layOut(size); });
    view->setBackgroundColor(ui::palette::kNavy);
    setView(std::move(view));
}

// build() sets no positions, so the first layout has to follow it.
void TutorialGuideController::viewDidLoad()
{
    build();
    layOut(view().bounds().size());
}

void TutorialGuideController::build()
{
    ui::View& root = view();
    const ui::Image closeImage = settings::imageNamed("close_picker_btn.png");
    m_bar = ui::make<ui::View>();
    m_bar->setBackgroundColor(kHeaderBar);
    // layOut() reads this size back from the button's frame and takes the bar's height from it.
    m_closeButton = ui::make<ui::Button>(ui::Rect{0, 0, closeImage.size().width, closeImage.size().height});
    m_closeButton->setBackgroundImage(closeImage, ui::KStateNormal);
    m_closeButton->setBackgroundImage(settings::imageNamed("close_picker_btn_highlighted.png"), ui::KStateHighlighted);
    m_closeButton->onTap([this] { close(); });
    m_titleLabel = textLabel("Tutorials", ui::Font::named("NeoSansW1G-Medium", 16), ui::Color::white(1));
    std::string upper = m_titleLabel->text();
    // Runs on the translated text, since the upper-case form would be a different key. The
    // unsigned char parameter matters because std::toupper is undefined for negative values other
    // than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    m_titleLabel->setText(upper);
    m_titleLabel->setNumberOfLines(1);

    m_scroll = ui::make<ui::ScrollView>();
    m_scroll->setBackgroundColor(ui::Color::clear());
    root.addSubview(m_scroll);
    root.addSubview(m_bar);
    m_bar->addSubview(m_titleLabel);
    m_bar->addSubview(m_closeButton);

    // The order of these calls is the order in which layOut() takes labels from m_texts.
    const auto addText = [this](const std::string& text, const ui::Font& font, const ui::Color& colour) {
        auto label = textLabel(text, font, colour);
        m_texts.push_back(label);
        m_scroll->addSubview(label);
    };
    if (!m_page) {
        addText("This guide could not be read.", ui::Font::named("NeoSansW1G-Regular", 16), ui::Color::white(1));
        return;
    }
    addText(m_page->title, ui::Font::named("NeoSansW1G-Medium", 22), ui::palette::kPaleBlue);
    // Steps are numbered through the whole page; pictures or remarks between them don't restart
    // the count.
    int step = 0;
    for (const GuidePage::Block& block : m_page->blocks) {
        switch (block.kind) {
        case GuidePage::Block::Kind::KIntro:
            addText(block.text, ui::Font::named("NeoSansW1G-Regular", 16), ui::Color::white(1));
            break;
        case GuidePage::Block::Kind::KStep: {
            auto mark = ui::make<ui::Label>();
            mark->setText(std::to_string(++step));
            mark->setFont(ui::Font::named("NeoSansW1G-Medium", 14));
            mark->setTextColor(ui::palette::kNavy);
            mark->setAlignment(ui::TextAlignment::KCenter);
            mark->setBackgroundColor(ui::palette::kPaleBlue);
            mark->setCornerRadius(kStepMark / 2);
            m_stepMarks.push_back(mark);
            m_scroll->addSubview(mark);
            addText(block.text, ui::Font::named("NeoSansW1G-Regular", 15), ui::Color::white(1));
            break;
        }
        case GuidePage::Block::Kind::KTip:
            addText(block.text, ui::Font::named("NeoSansW1G-Regular", 14), ui::palette::kPaleBlue);
            break;
        case GuidePage::Block::Kind::KPictures:
            for (const GuidePage::Picture& shown : block.pictures) {
                const ui::Image image = settings::imageNamed(shown.name);
                auto picture = ui::make<ui::ImageView>(image);
                picture->setContentMode(ui::ContentMode::KAspectFit);
                picture->setClipsToBounds(true);
                picture->setCornerRadius(6);
                m_pictures.push_back(picture);
                m_scroll->addSubview(picture);
                // A caption label is made even for a picture without a caption, so that m_captions
                // and m_pictures keep the same indexes.
                auto caption = textLabel(shown.caption, ui::Font::named("NeoSansW1G-Regular", 13), ui::palette::kPaleBlue);
                caption->setAlignment(ui::TextAlignment::KCenter);
                m_captions.push_back(caption);
                m_scroll->addSubview(caption);
            }
            break;
        }
    }
}

void TutorialGuideController::layOut(ui::Size size)
{
    // The view's size callback can call this before build() has made the parts.
    if (!m_bar)
        return;
    const ui::Size close = m_closeButton->frame().size();
    const double barHeight = close.height;
    m_bar->setFrame({0, 0, size.width, barHeight});
    m_closeButton->setFrame({size.width - close.width - 5, 0, close.width, close.height});
    m_titleLabel->setFrame({kMargin, 0, std::max(0.0, size.width - close.width - 25 - kMargin), barHeight});
    m_scroll->setFrame({0, barHeight, size.width, std::max(0.0, size.height - barHeight)});

    // A window 1000 wide gives a column of 760 starting at 120; one 400 wide gives 360 starting at
    // 20.
    const double column = std::min(kMaximumColumn, std::max(0.0, size.width - 2 * kMargin));
    const double left = std::floor((size.width - column) / 2);
    double y = kMargin;
    size_t text = 0;
    size_t picture = 0;
    size_t mark = 0;
    // Places the next unplaced label and moves y below it. Each call uses up one entry of m_texts,
    // so the calls must match those of addText in build().
    const auto nextText = [&](double x, double width) {
        y += placeLabel(*m_texts[text++], x, y, width) + kBlockGap;
    };
    // This is the page's title, or the message that the guide could not be read.
    nextText(left, column);
    if (m_page) {
        for (const GuidePage::Block& block : m_page->blocks) {
            switch (block.kind) {
            case GuidePage::Block::Kind::KIntro:
                nextText(left, column);
                break;
            case GuidePage::Block::Kind::KStep: {
                m_stepMarks[mark++]->setFrame({left, y - 2, kStepMark, kStepMark});
                const double top = y;
                nextText(left + kStepIndent, column - kStepIndent);
                // A short step must still clear its mark: a text 18 high would end at top + 32,
                // but the mark needs top + 26 + 14 = top + 40.
                y = std::max(y, top + kStepMark + kBlockGap);
                break;
            }
            case GuidePage::Block::Kind::KTip:
                y += kBlockGap / 2;
                nextText(left, column);
                break;
            case GuidePage::Block::Kind::KPictures: {
                const double count = double(block.pictures.size());
                // The parser never makes a picture block without a picture, so count is at least
                // 1. In a column of 760, one picture gets 760 and two get floor((760 - 16) / 2) =
                // 372 each.
                const double width = std::floor((column - kPictureGap * (count - 1)) / count);
                double rowHeight = 0;
                double captionHeight = 0;
                for (size_t i = 0; i < block.pictures.size(); ++i) {
                    ui::View& view = *m_pictures[picture + i];
                    // The cast holds because build() puts nothing but image views into m_pictures.
                    const ui::Size own = static_cast<ui::ImageView&>(view).image().size();
                    // Keeps the picture's proportions: 400 by 300 shown 372 wide becomes 279 high.
                    // A picture without width gets height 0 instead of a division by zero.
                    const double height = own.width > 0 ? std::floor(width * own.height / own.width) : 0;
                    rowHeight = std::max(rowHeight, height);
                    view.setFrame({left + i * (width + kPictureGap), y, width, height});
                }
                // Captions need a second pass, because they line up under the tallest picture of
                // the row and its height is known only after the first.
                for (size_t i = 0; i < block.pictures.size(); ++i) {
                    ui::Label& caption = *m_captions[picture + i];
                    captionHeight =
                        std::max(captionHeight, placeLabel(caption, left + i * (width + kPictureGap), y + rowHeight + 6, width));
                }
                picture += block.pictures.size();
                y += rowHeight + 6 + captionHeight + kBlockGap + 4;
                break;
            }
            }
        }
    }
    // Must come before the offset is clamped, so that the limit belongs to the new content height.
    m_scroll->setContentSize({size.width, y + kMargin});
    // A window made higher never leaves the column scrolled past its end.
    m_scroll->setContentOffset({0, std::clamp(m_scroll->contentOffset().y, 0.0, m_scroll->maximumOffset().y)});
}

void TutorialGuideController::close() { dismissViewController(true); }

bool TutorialGuideController::takesKeys() const { return isShownInWindow(*this); }

void TutorialGuideController::takeKey(const ui::KeyEvent& key)
{
    // A page is one line step less than the visible height, so some of the old text stays in view:
    // 600 high scrolls by 560. The lower bound keeps a very low window moving by 40.
    const double page = std::max(kLineStep, m_scroll->bounds().height - kLineStep);
    const double y = m_scroll->contentOffset().y;
    const double last = m_scroll->maximumOffset().y;
    // Targets are limited here, so the cases below may ask for positions beyond either end.
    const auto scrollTo = [&](double target) { m_scroll->setContentOffset({0, std::clamp(target, 0.0, last)}, true); };
    switch (key.key) {
    case ui::Key::KUp:
        scrollTo(y - kLineStep);
        break;
    case ui::Key::KDown:
        scrollTo(y + kLineStep);
        break;
    case ui::Key::KPageUp:
        scrollTo(y - page);
        break;
    case ui::Key::KPageDown:
    case ui::Key::KSpace:
        scrollTo(y + page);
        break;
    case ui::Key::KHome:
        scrollTo(0);
        break;
    case ui::Key::KEnd:
        scrollTo(last);
        break;
    case ui::Key::KEscape:
    case ui::Key::KBackspace:
        close();
        break;
    default:
        break;
    }
}

}  // namespace help
