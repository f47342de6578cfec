/*
 * Builds the block of controls the save panels share: a size row, a format row, a save button and
 * a grid of share buttons, plus the header placed above them. The view holds no choice of its own;
 * the selected size and format are read from the segmented rows when asked for. Buttons and keys
 * end up in save(), share() or onClose, which hand the choice to callbacks the surrounding panel
 * sets. Fixed heights drive both heightFor() and layoutSubviews(), and the two must add up to the
 * same total.
 */
#include "share/save_choices.h"

#include "platform/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/open_views.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"
#include "settings/widgets/segmented_button.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <iterator>
#include <vector>

namespace share {

namespace {

using namespace ui::palette;

constexpr double kCaptionHeight = 18;
constexpr double kCaptionGap = 6;
constexpr double kSegmentHeight = 36;
constexpr double kSectionGap = 14;
constexpr double kSaveGap = 22;
constexpr double kSaveHeight = 44;
constexpr double kCloseSide = 36;
constexpr double kShareGap = 18;
constexpr double kShareHeight = 34;
constexpr double kShareSpacing = 6;

struct ShareButtonSpec {
    ShareChoice choice;
    const char* title;
};
// Keep this in the order of the ShareChoice values: the buttons are created in this order and
// shareButton() uses the enum value as the index.
constexpr ShareButtonSpec kShareButtons[] = {
    {ShareChoice::KMail, "Mail"},         {ShareChoice::KFacebook, "Facebook"},
    {ShareChoice::KTwitter, "Twitter"},   {ShareChoice::KFlickr, "Flickr"},
    {ShareChoice::KClipboard, "Copy"},    {ShareChoice::KOpenIn, "Open in"},
};
/// Three buttons a line: the narrowest card still fits them.
constexpr int kShareColumns = 3;
// Rounds up to whole lines: 6 buttons give (6 + 2) / 3 = 2, and a seventh would give 9 / 3 = 3.
constexpr int kShareLines = int(std::size(kShareButtons) + kShareColumns - 1) / kShareColumns;

// The active segment's index is looked up here, so the order must match the titles given to
// makeRow() in the constructor. The same goes for kFormats.
constexpr std::array kSizes{ImageSizeType::KOriginal, ImageSizeType::KLarge, ImageSizeType::KMedium,
                            ImageSizeType::KSmall};
// The format row reads TIFF, JPG, PNG.
constexpr std::array kFormats{ImageFormatType::KTiff, ImageFormatType::KJpeg, ImageFormatType::KPng};

std::shared_ptr<ui::Label> makeCaption(const std::string& text)
{
    auto label = ui::make<ui::Label>();
    label->setText(text);
    label->setFont(ui::Font::named("NeoSansW1G-Regular", 13));
    label->setTextColor(kPaleBlue.withAlpha(0.75));
    return label;
}

// The 320-point width is only a starting value; layoutSubviews() gives the row its real frame.
std::shared_ptr<settings::SegmentedButton> makeRow(const std::vector<std::string>& titles)
{
    return ui::make<settings::SegmentedButton>(ui::Rect{0, 0, 320, kSegmentHeight}, int(titles.size()),
                                               "segment_btn", "segment_selected_btn", "segment_separator", titles);
}

/// A text whose key is not English itself: the table's entry, else `english`.
std::string localizedKey(const char* key, const char* english)
{
    // A lookup that gives back the key itself counts as having no entry; without the test the user
    // would read "Medium_size" instead of "Medium".
    std::string text = localized(key);
    return text == key ? std::string(english) : text;
}

}  // namespace

std::string localized(const char* key) { return platform::Localization::shared().localizedString(key); }

SaveChoicesView::SaveChoicesView(ImageFormatType format)
{
    m_sizeCaption = makeCaption(localized("Size"));
    m_sizes = makeRow({localized("Original"), localized("Large"), localizedKey("Medium_size", "Medium"),
                       localized("Small")});
    m_sizes->setActiveButton(0);
    m_formatCaption = makeCaption(localized("Format"));
    m_formats = makeRow({localized("TIFF"), localized("JPG"), localized("PNG")});
    const auto offered = std::find(kFormats.begin(), kFormats.end(), format);
    // The position in kFormats is also the segment's index, so JPEG selects 1. A format that is
    // not in the list selects 2, which is PNG.
    m_formats->setActiveButton(offered == kFormats.end() ? 2 : int(std::distance(kFormats.begin(), offered)));

    m_save = ui::make<ui::Button>();
    m_save->setTitle(localized("Save"));
    m_save->setTitleColor(kNavy);
    m_save->titleLabel().setFont(ui::Font::named("NeoSansW1G-Medium", 17));
    m_save->setBackgroundColor(kAccent);
    m_save->setCornerRadius(kSaveHeight / 2);
    m_save->onTap([this] { save(); });

    for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
             m_sizeCaption, m_sizes, m_formatCaption, m_formats, m_save})
        addSubview(view);

    m_shareCaption = makeCaption(localized("Share"));
    addSubview(m_shareCaption);
    for (const ShareButtonSpec& spec : kShareButtons) {
        auto button = ui::make<ui::Button>();
        button->setTitle(localized(spec.title));
        button->setTitleColor(kPaleBlue);
        button->setTitleColor(kAccent, ui::KStateHighlighted);
        button->titleLabel().setFont(ui::Font::named("NeoSansW1G-Regular", 14));
        button->setBackgroundColor(kPaleBlue.withAlpha(0.12));
        button->setCornerRadius(kShareHeight / 2);
        const ShareChoice choice = spec.choice;
        button->onTap([this, choice] { share(choice); });
        addSubview(button);
        m_shareButtons.push_back(std::move(button));
    }
    // Registered from construction on, which is how topmost() finds the view. The destructor has
    // to take it out again, since the list is given a plain pointer.
    ui::OpenViews<SaveChoicesView>::add(this);
}

SaveChoicesView::~SaveChoicesView() { ui::OpenViews<SaveChoicesView>::remove(this); }

// Reads the row at the moment of the call. An index outside the table, such as a negative one,
// falls back to the original size.
ImageSizeType SaveChoicesView::selectedSize() const
{
    const int index = m_sizes->getActiveSegmentValue();
    return index >= 0 && index < int(kSizes.size()) ? kSizes[size_t(index)] : ImageSizeType::KOriginal;
}

ImageFormatType SaveChoicesView::selectedFormat() const
{
    const int index = m_formats->getActiveSegmentValue();
    return index >= 0 && index < int(kFormats.size()) ? kFormats[size_t(index)] : ImageFormatType::KPng;
}

void SaveChoicesView::save()
{
    // The handler may close the panel and with it this view.
    const auto keep = shared_from_this();
    if (onSave)
        onSave(selectedSize(), selectedFormat());
}

void SaveChoicesView::share(ShareChoice choice)
{
    // As in save(), the handler may drop the last outside reference to this view while its own
    // onShare is still running.
    const auto keep = shared_from_this();
    if (onShare)
        onShare(choice);
}

std::optional<SocialNetworkType> networkOf(ShareChoice choice)
{
    // The two enums number their values differently, so a cast would not do: the clipboard is 4 as
    // a ShareChoice but 5 as a network. Mail leaves the switch and returns no value, which callers
    // must test for.
    switch (choice) {
    case ShareChoice::KFacebook:
        return SocialNetworkType::KFacebook;
    case ShareChoice::KTwitter:
        return SocialNetworkType::KTwitter;
    case ShareChoice::KFlickr:
        return SocialNetworkType::KFlickr;
    case ShareChoice::KClipboard:
        return SocialNetworkType::KClipboard;
    case ShareChoice::KOpenIn:
        return SocialNetworkType::KOtherApp;
    case ShareChoice::KMail:
        break;
    }
    return std::nullopt;
}

// The width is ignored because every row has a fixed height. The sum is 2 * 60 + 14 + 22 + 44 + 18
// + 18 + 6 + 2 * 34 + 6 = 316. A change to the vertical steps in layoutSubviews() must be made
// here too, or the panels size their cards wrongly.
double SaveChoicesView::heightFor(double)
{
    return 2 * (kCaptionHeight + kCaptionGap + kSegmentHeight) + kSectionGap + kSaveGap + kSaveHeight + kShareGap +
           kCaptionHeight + kCaptionGap + kShareLines * kShareHeight + (kShareLines - 1) * kShareSpacing;
}

void SaveChoicesView::layoutSubviews()
{
    const double width = bounds().width;
    double y = 0;
    for (const auto& [caption, row] : {std::pair{m_sizeCaption, m_sizes}, std::pair{m_formatCaption, m_formats}}) {
        caption->setFrame({0, y, width, kCaptionHeight});
        y += kCaptionHeight + kCaptionGap;
        row->updateSegmentedControlFrame({0, y, width, kSegmentHeight});
        y += kSegmentHeight + kSectionGap;
    }
    // The loop leaves a section gap after the format row as well; this swaps it for the larger
    // save gap, moving y from 148 to 156.
    y += kSaveGap - kSectionGap;
    m_save->setFrame({0, y, width, kSaveHeight});
    y += kSaveHeight + kShareGap;
    m_shareCaption->setFrame({0, y, width, kCaptionHeight});
    y += kCaptionHeight + kCaptionGap;
    // Rounded down to whole points. At a width of 292 the buttons are floor(280 / 3) = 93 wide and
    // start at 0, 99 and 198, leaving one point spare at the right.
    const double buttonWidth = std::floor((width - (kShareColumns - 1) * kShareSpacing) / kShareColumns);
    for (size_t i = 0; i < m_shareButtons.size(); ++i) {
        const int column = int(i) % kShareColumns;
        const int line = int(i) / kShareColumns;
        m_shareButtons[i]->setFrame({column * (buttonWidth + kShareSpacing), y + line * (kShareHeight + kShareSpacing),
                                     buttonWidth, kShareHeight});
    }
}

SaveChoicesView* SaveChoicesView::topmost() { return ui::OpenViews<SaveChoicesView>::topmost(); }

bool SaveChoicesView::handleKey(bool escape)
{
    // Escape without a close handler is reported as not taken, so the caller can pass it on. Any
    // other call counts as Enter and is taken even if no save handler is set.
    if (escape) {
        if (!onClose)
            return false;
        const auto keep = shared_from_this();
        onClose();
        return true;
    }
    save();
    return true;
}

PanelHeader PanelHeader::make(ui::View& parent, std::function<void()> onClose)
{
    PanelHeader header;
    header.title = ui::make<ui::Label>();
    header.title->setText(localized("Save Photo"));
    header.title->setFont(ui::Font::named("NeoSansW1G-Medium", 20));
    header.title->setTextColor(kPaleBlue);
    parent.addSubview(header.title);

    header.close = ui::make<ui::Button>();
    header.close->setImage(settings::imageNamed("save_close_btn.png"));
    header.close->setImage(settings::imageNamed("save_close_btn_highlighted.png"), ui::KStateHighlighted);
    header.close->onTap(std::move(onClose));
    parent.addSubview(header.close);
    return header;
}

void PanelHeader::layout(double width, double inset) const
{
    title->setFrame({inset, inset, width - 2 * inset - kCloseSide, kHeight});
    // Shifted 6 points into the right inset. At width 460 and inset 24 the title ends at 400 and
    // the button spans 406 to 442.
    close->setFrame({width - inset - kCloseSide + 6, inset, kCloseSide, kCloseSide});
}

}  // namespace share
