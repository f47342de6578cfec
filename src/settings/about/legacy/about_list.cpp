/*
 * Answers the table's questions for the older panel and screen: row counts, heights, header and
 * footer views, and cells. A path becomes an item in one place, used both when a cell is built and
 * when a row is chosen, so the title shown and the item reported agree. Row heights also serve the
 * cells, which lay out their contents in the same height the table is given. The object keeps just
 * the kind, the callback and the orientation; texts and sizes are worked out on each request.
 */
#include "settings/about/legacy/about_list.h"

#include "platform/localization.h"
#include "platform/ui/image_view.h"
#include "settings/about/about_widgets.h"
#include "settings/about/legacy/link_label.h"
#include "settings/settings.h"
#include "settings/sys_info.h"

#include <cmath>

namespace settings::about {

namespace {

// Taken off both sides of a text, so widths subtract it twice. The description's measure and its
// label must use the same inset, or the text wraps differently from the way it was measured.
constexpr double kCaptionInset = 11;
constexpr double kFooterHeight = 35;
const ui::Color kDescriptionBackground{0.007, 0.219, 0.419, 0.1};
const ui::Color kSocialBackground{0.055, 0.25, 0.498, 0.5};
const ui::Color kFooterGrey{0.776, 0.784, 0.78, 1};
const ui::Color kTabletFooterGrey{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};

bool tablet() { return SysInfo::sharedInfo().getIsiPadDevice(); }

/// The version line of the older screens, from the build's version.
std::string buildVersionLine() { return fillFormat(platform::localized(kVersionFormat), applicationVersion()); }

// A count of 0 in `lines` lifts the limit, as in the label that `textLabel` returns; any other
// count caps it.
std::shared_ptr<ui::Label> shadowed(const std::string& text, const ui::Font& font, int lines)
{
    auto label = textLabel(text, font, ui::Color::white(1), ui::TextAlignment::KLeft);
    label->setNumberOfLines(lines);
    label->setTextShadow(ui::Color::white(0), {1, 1});
    return label;
}

}  // namespace

FirstGenerationAboutList::FirstGenerationAboutList(Kind kind, Chosen chosen) : m_kind(kind), m_chosen(std::move(chosen))
{
}

// Works from the path alone. Row 0 is the first item of its section and any other row the second;
// section 0 and unknown sections give nothing, which the owners take as the description.
std::optional<AboutItem> FirstGenerationAboutList::itemAt(ui::IndexPath path)
{
    if (path.section == 1)
        return path.row == 0 ? AboutItem::KFacebook : AboutItem::KTwitter;
    if (path.section == 2)
        return path.row == 0 ? AboutItem::KCompanyWebsite : AboutItem::KEmailUs;
    return std::nullopt;
}

int FirstGenerationAboutList::numberOfRows(ui::TableView&, int section) { return section == 0 ? 1 : 2; }

// Called by the table and by `cellForRow`, so it must give the same answer for the same width and
// orientation.
double FirstGenerationAboutList::heightForRow(ui::TableView& table, ui::IndexPath path)
{
    const double width = table.bounds().width;
    if (path.section == 0) {
        const std::string text = platform::localized(descriptionKey());
        // The estimate allows 14 points a character and 21 a line: a size of 300 in a width of 480
        // gives 8.75, rounded up to 9 lines, so 189 points.
        if (m_kind == Kind::KScreen && !m_portrait)
            return std::ceil(double(text.size()) * 14 / width) * 21;
        // The cell draws the description at 13 points, so measuring at 16 or 14 leaves some room
        // to spare. An empty text measures 0.
        const double size = m_kind == Kind::KPanel ? 16 : 14;
        return std::ceil(fittedSize(text, ui::Font::named("HelveticaNeue", size), width - 2 * kCaptionInset, 0).height);
    }
    if (m_kind == Kind::KScreen && path.section == 2)
        return 70;
    return 40;
}

// The panel shows its title in its own picture above the table, so its first section takes no
// header room.
double FirstGenerationAboutList::heightForHeader(ui::TableView&, int section)
{
    return m_kind == Kind::KPanel && section == 0 ? 0 : 50;
}

double FirstGenerationAboutList::heightForFooter(ui::TableView&, int section) { return section == 2 ? kFooterHeight : 0; }

std::shared_ptr<ui::View> FirstGenerationAboutList::viewForHeader(ui::TableView& table, int section)
{
    const double width = table.bounds().width;
    // The panel's first section has no caption: the key stays null and the label below gets an
    // empty string instead of a lookup.
    const char* key = section == 1 ? kSocialCaption : section == 2 ? kSupportCaption
                      : m_kind == Kind::KScreen     ? kAboutBrelvo
                                                    : nullptr;
    const double height = m_kind == Kind::KPanel ? 45 : 35;
    auto container = ui::make<ui::View>(ui::Rect{0, 0, width, height});
    container->setBackgroundColor(ui::Color::clear());
    container->setUserInteractionEnabled(false);
    // The social caption may run over several lines; the others are held to one.
    auto label = shadowed(key ? platform::localized(key) : std::string(), ui::Font::system(16, ui::FontWeight::KBold),
                          section == 1 ? 0 : 1);
    // Replaces the shadow that `shadowed` has just set, so it must come after that call.
    label->setTextShadow(ui::Color::white(0), {tablet() ? 0.0 : (m_kind == Kind::KScreen ? 2.0 : 1.0), 1});
    label->setFrame({kCaptionInset, 0, width - 2 * kCaptionInset, height});
    container->addSubview(label);
    return container;
}

// Sections without a footer view also have a footer height of 0; the two methods must agree on
// which section carries the version line.
std::shared_ptr<ui::View> FirstGenerationAboutList::viewForFooter(ui::TableView& table, int section)
{
    if (section != 2)
        return nullptr;
    const double width = table.bounds().width;
    auto container = ui::make<ui::View>(ui::Rect{0, 0, width, kFooterHeight});
    container->setBackgroundColor(ui::Color::clear());
    container->setUserInteractionEnabled(false);
    auto label = textLabel(buildVersionLine(), ui::Font::named("HelveticaNeue", 12),
                           tablet() ? kTabletFooterGrey : kFooterGrey, ui::TextAlignment::KCenter);
    label->setFrame(container->bounds());
    container->addSubview(label);
    return container;
}

std::shared_ptr<ui::TableViewCell> FirstGenerationAboutList::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // Each row has its own identifier, such as "row1section2", so a reused cell already holds the
    // right contents and is returned untouched. Whatever has to change between two showings must
    // be set before that return.
    const std::string identifier = "row" + std::to_string(path.row) + "section" + std::to_string(path.section);
    auto cell = table.dequeueReusableCell(identifier);
    if (cell)
        return cell;
    cell = ui::make<ui::TableViewCell>(identifier, path.section == 0 || m_kind == Kind::KScreen ? ui::CellStyle::KDefault
                                                                                              : ui::CellStyle::KValue1);
    const double width = table.bounds().width;
    const double height = heightForRow(table, path);
    if (path.section == 0) {
        // Chosen without showing it.
        cell->setSelectedBackgroundColor(ui::Color::clear());
        cell->setBackgroundColor(kDescriptionBackground);
        auto text = textLabel(platform::localized(descriptionKey()), ui::Font::named("HelveticaNeue", 13),
                              ui::Color::white(1), ui::TextAlignment::KLeft);
        text->setFrame({kCaptionInset, 0, width - 2 * kCaptionInset, height});
        cell->contentView().addSubview(text);
        return cell;
    }

    // Section 0 has returned above and the table has three sections, so only 1 and 2 come here and
    // `itemAt` gives an item for both. A new section would need an item there first.
    const AboutItem item = *itemAt(path);
    auto background = ui::make<ui::ImageView>(picture("settings_cell_bg_highlighted.png"));
    background->setFrame({0, 0, width, height});
    // Index 0 puts the picture behind the cell's other views.
    cell->insertSubview(background, 0);
    cell->setSelectedBackgroundColor(ui::Color::rgb(79, 93, 114).withAlpha(0.8));
    if (path.section == 1) {
        cell->setBackgroundColor(kSocialBackground);
        cell->imageView().setImage(picture(item == AboutItem::KFacebook ? "fb_icon.png" : "tw_icon.png"));
    }
    cell->setAccessoryView(pictureView("settings_arrow.png"));
    const double size = m_kind == Kind::KPanel && path.section == 1 ? 13 : 14;
    std::string text = title(item);
    std::shared_ptr<ui::Label> label;
    // Filled for the screen's company row alone. Every other row, and an address without a host,
    // takes the plain label further down.
    const std::string host = m_kind == Kind::KScreen && item == AboutItem::KCompanyWebsite
                                 ? hostOf(Settings::sharedSettings().aboutPageAddress(AboutPage::KCompanyWebsite))
                                 : std::string();
    if (!host.empty()) {
        // The company line of the screen names the web site after its
        // title, underlined where the address begins.
        auto link = ui::make<LinkLabel>(ui::Rect{});
        link->setFont(ui::Font::named("HelveticaNeue", size));
        link->setTextColor(ui::Color::white(1));
        link->setTextShadow(ui::Color::white(0), {1, 1});
        link->setNumberOfLines(1);
        link->setUserInteractionEnabled(false);
        // Spaces carry the address to where the line starts; each is
        // measured with a mark after it, as spaces that end a line take no
        // room.
        const ui::Font font = ui::Font::named("HelveticaNeue", size);
        // The limit of 10000 keeps the text on one line, so the result is its plain width.
        const double mark = fittedSize("|", font, 10000, 0).width;
        constexpr int kMostSpaces = 40;
        text += " ";
        // With a mark 4 points wide, a measure of 120 leaves 116, short of 121, so a space is
        // added; at 125 it leaves 121 and the loop stops. The cap ends the loop even if spaces add
        // no width.
        for (int i = 0; i < kMostSpaces; ++i) {
            if (fittedSize(text + "|", font, 10000, 0).width - mark >= LinkLabel::kAddressStart)
                break;
            text += " ";
        }
        link->setText(text + host);
        label = link;
    } else {
        label = shadowed(text, ui::Font::named("HelveticaNeue", size), 2);
    }
    // Social rows start after the icon: one 30 points wide gives 15 + 30 + 15 = 60. The 40 points
    // taken off the width keep the text clear of the arrow.
    const double left = path.section == 1 ? 15 + picture("fb_icon.png").size().width + 15 : 15;
    label->setFrame({left, 0, width - left - 40, height});
    cell->contentView().addSubview(label);
    return cell;
}

// The callback goes last: the panel's handler removes the panel that owns this list, so neither
// the table nor a member should be touched after it.
void FirstGenerationAboutList::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    if (m_chosen)
        m_chosen(itemAt(path));
}

}  // namespace settings::about
