/*
 * Builds the buttons and texts of the welcome screen and moves them when the items or the
 * orientation change. The delegate decides the item list, placeButtons turns that list into
 * buttons at slots worked out from the view's bounds, and on a phone the texts are then set
 * against the first and last button. The constructor therefore has to fix the button size first,
 * then the frame, then the buttons and last the texts. Later passes keep the buttons whose item is
 * still listed and only move them.
 */
#include "app/first_screen_view.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text_layout.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"
#include "settings/widgets/circle_view.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr ui::Color kCaptionColour = ui::Color::rgb(192, 222, 255);
constexpr double kRingFrameWidth = 600;
constexpr double kTabletHeight = 600;
constexpr double kPhoneHeight = 400;
constexpr double kMeasuringHeight = 1000;
constexpr double kEmptyCaptionHeight = 20;
constexpr double kTabletDescriptionHeight = 60;
constexpr double kTabletDescriptionWidth = kRingFrameWidth / 1.5;
constexpr double kDescriptionLineSpacing = 3;
constexpr double kSlideSeconds = 0.3;
constexpr double kFadeInSeconds = 0.5;
constexpr const char* kRegularFont = "NeoSansW1G-Regular";
constexpr const char* kLightFont = "NeoSansW1G-Light";

struct ItemLook {
    MainMenuItemId item;
    const char* caption;
    const char* icon;
};

constexpr ItemLook kItemLooks[] = {
    {MainMenuItemId::KGallery, "Gallery", "open_btn_2.png"},
    {MainMenuItemId::KCamera, "Camera", "camera_btn_2.png"},
    {MainMenuItemId::KTutorials, "Tutorials", "tutorials_btn_2.png"},
    {MainMenuItemId::KContinue, "Continue", "continue_btn_2.png"},
};

const ItemLook* lookOf(MainMenuItemId item)
{
    for (const ItemLook& look : kItemLooks)
        if (look.item == item)
            return &look;
    return nullptr;
}

bool isLandscape(int orientation)
{
    return orientation == FirstScreenView::kLandscapeRight || orientation == FirstScreenView::kLandscapeLeft;
}

/// The base language of the user's first preferred language ("de" for "de-AT").
std::string firstLanguage()
{
    const std::vector<std::string> languages = platform::Localization::preferredLanguages();
    if (languages.empty())
        return {};
    // A tag without a separator stays whole, because find_first_of returns npos and substr then
    // takes everything.
    const std::string& tag = languages.front();
    return tag.substr(0, tag.find_first_of("-_"));
}

/// Languages whose phone captions stand lower under the icon.
bool hasLowCaptions(const std::string& language)
{
    return language == "de" || language == "ru" || language == "uk" || language == "cs";
}

ui::Size measure(const std::string& text, const ui::Font& font, double width, double lineSpacing = 0)
{
    ui::TextStyle style;
    style.font = font;
    style.maxLines = 0;
    style.lineBreak = ui::LineBreakMode::KWordWrap;
    style.lineSpacing = lineSpacing;
    const ui::Size size = ui::TextLayout(text, style, width).size();
    return {size.width, std::min(size.height, kMeasuringHeight)};
}

// Cuts toward zero, so that slots and frames land on whole points: 172.5 becomes 172.
int trunc(double v) { return int(v); }

}  // namespace

WelcomeDevice WelcomeDevice::current()
{
    const SysInfo& info = SysInfo::sharedInfo();
    const base::Size screen = info.screenSize();
    return {info.getIsiPadDevice(), info.getIsRetinaDisplay(), std::max(screen.width, screen.height),
            info.screenScale(), firstLanguage()};
}

FirstScreenView::FirstScreenView(const ui::Rect& frame, int orientation, FirstScreenViewDelegate* delegate,
                                 const WelcomeDevice& device)
    : m_delegate(delegate),
      m_currentOrientation(orientation),
      m_createdOrientation(orientation),
      m_device(device),
      m_tablet(device.tablet),
      m_tallPhone(device.tallPhone()),
      m_language(device.language)
{
    m_buttonSize = picture("main_btn.png").size();
    updateItems();

    const double bw = m_buttonSize.width;
    // Four buttons fit side by side with three gaps: the extra 75 gives gaps of 25 in rowSlot, 45
    // gives gaps of 15. Only the origin of the given frame is used.
    setFrame({frame.x, frame.y, 4 * bw + (m_tallPhone ? 75 : 45), m_tablet ? kTabletHeight : kPhoneHeight});
    setBackgroundColor(ui::Color::clear());

    const double height = bounds().height;
    m_circleView = settings::CircleView::withDiameter(
        ui::Rect{0, 0, kRingFrameWidth, height},
        settings::CircleView::ringDiameterFor(m_tablet, m_device.largerSide, m_device.scale));
    m_circleView->setCenter({bounds().width / 2, height / 2});
    // The ring shows on tablets and tall phones only; on a short phone it stays in place but fully
    // transparent.
    m_circleView->setAlpha(!m_tablet && !m_tallPhone ? 0 : 1);
    m_circleView->setUserInteractionEnabled(false);
    addSubview(m_circleView);

    m_countOfBtns = int(m_firstScreenBtnsArray.size());
    if (m_tablet) {
        updateItems();
        layoutRow(Pass::KConstruction);
    } else if (isLandscape(orientation)) {
        layoutRow(Pass::KConstruction);
    } else {
        layoutGrid(Pass::KConstruction);
    }
    makeTitle(m_buttonsArray.empty() ? ui::Point{} : m_buttonsArray.front()->frame().origin());
    makeDescription(m_buttonsArray.empty() ? ui::Point{} : m_buttonsArray.back()->frame().origin());
}

FirstScreenView::~FirstScreenView() = default;

// Rebuilds only the list of ids; the buttons on screen do not change until placeButtons runs. The
// push order is the screen order, and a null delegate leaves the list empty.
void FirstScreenView::updateItems()
{
    m_firstScreenBtnsArray.clear();
    if (m_delegate && m_delegate->shouldShowContinueButton_2())
        m_firstScreenBtnsArray.push_back(MainMenuItemId::KContinue);
    for (const MainMenuItemId item : {MainMenuItemId::KGallery, MainMenuItemId::KCamera, MainMenuItemId::KTutorials})
        if (m_delegate && m_delegate->canOpenFrom(item))
            m_firstScreenBtnsArray.push_back(item);
}

std::string FirstScreenView::descriptionText() const
{
    const bool camera = std::find(m_firstScreenBtnsArray.begin(), m_firstScreenBtnsArray.end(),
                                  MainMenuItemId::KCamera) != m_firstScreenBtnsArray.end();
    return platform::localized(camera ? kDescription : kDescriptionWithoutCamera);
}

void FirstScreenView::setHidden(bool hidden)
{
    // The layout is brought up to date before the base class shows the view. A tablet redoes only
    // its row, as its texts do not depend on the buttons; a phone also moves its title and
    // description.
    if (!hidden) {
        updateItems();
        if (m_textLabelDesc)
            m_textLabelDesc->setText(descriptionText());
        if (m_tablet)
            layoutRow(Pass::KRowRelayout);
        else
            updateTextBlocksPosWithOrientation(m_currentOrientation);
    }
    ui::View::setHidden(hidden);
}

void FirstScreenView::updateTextBlocksPosWithOrientation(int orientation)
{
    if (m_tablet)
        return;
    m_currentOrientation = orientation;
    if (isLandscape(orientation))
        layoutRow(Pass::KRowRelayout);
    else
        layoutGrid(Pass::KGridRelayout);
    placeTextBlocks();
}

void FirstScreenView::onButtonPressed(const ui::Button& button)
{
    if (m_delegate)
        m_delegate->onMainMenuPress_2(static_cast<std::uint16_t>(button.tag()));
}

// Buttons.

ui::Image FirstScreenView::picture(const char* name) const
{
    return settings::imageNamed(name, {m_device.tablet, m_device.retina});
}

// Builds a complete button at the origin; placeButtons gives it its slot and adds it to the view.
// The pass matters only for the caption's size and position, so a button kept through later passes
// keeps the look of the pass that made it.
std::shared_ptr<ui::Button> FirstScreenView::makeItemButton(MainMenuItemId item, Pass pass) const
{
    const double bw = m_buttonSize.width;
    const double bh = m_buttonSize.height;
    auto button = ui::make<ui::Button>(ui::Rect{0, 0, bw, bh});
    button->setBackgroundColor(ui::Color::clear());
    button->setBackgroundImage(picture("main_btn.png"), ui::KStateNormal);
    button->setBackgroundImage(picture("main_btn_highlighted.png"), ui::KStateHighlighted);
    button->setTag(static_cast<int>(item));
    ui::Button* raw = button.get();
    // The handler holds a plain pointer, because a shared_ptr stored inside the button itself
    // would keep it alive for good. It also uses this, so the view must outlive any tap on its
    // buttons.
    button->onTap([this, raw] { const_cast<FirstScreenView*>(this)->onButtonPressed(*raw); });

    const ItemLook* look = lookOf(item);
    if (look) {
        const ui::Image icon = picture(look->icon);
        const ui::Size iconSize = icon.size();
        auto iconView = ui::make<ui::ImageView>(icon);
        // Centred across, but raised above the middle to leave room for the caption: with bh 100
        // and an icon 42 high, y is 50 - 30 = 20, so the icon ends at 62.
        iconView->setFrame({double(trunc((bw - iconSize.width) / 2)), double(trunc(bh / 2 - iconSize.height / 1.4)),
                            iconSize.width, iconSize.height});
        iconView->setUserInteractionEnabled(false);
        button->addSubview(iconView);
    }

    double fontSize = m_tablet ? 18 : 12;
    if (!m_tablet && pass == Pass::KRowRelayout && m_language == "ja")
        fontSize = 10;
    const ui::Font font = ui::Font::named(kRegularFont, fontSize);
    const std::string caption = look ? platform::localized(look->caption) : std::string();
    ui::Size text = measure(caption, font, bw);
    if (caption.empty())
        text.height = kEmptyCaptionHeight;
    // With bh 100 and a text 14 high this is 18.2 + 50, cut to 68. A caption that wraps is taller
    // and so starts lower.
    double y = trunc(1.3 * text.height + bh / 2);
    // For these languages the same sizes give 63 in a grid relayout. In the other passes the
    // result is 65, whatever the caption's height.
    if (!m_tablet && hasLowCaptions(m_language))
        y = pass == Pass::KGridRelayout ? trunc(0.98 * text.height + bh / 2) : trunc(bh / 2 + 15);

    auto label = ui::make<ui::Label>(
        ui::Rect{double(trunc((bw - text.width) / 2)), y, double(trunc(bw)), double(trunc(text.height))});
    label->setFont(font);
    label->setTextColor(kCaptionColour);
    label->setBackgroundColor(ui::Color::clear());
    label->setAlignment(ui::TextAlignment::KCenter);
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::KWordWrap);
    label->setText(caption);
    // Shrinks the label to its text while keeping the left edge. At the full width bw, centred
    // text would sit right of the button's middle.
    label->setFrame({label->frame().origin(), label->sizeThatFits(label->frame().size())});
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    return button;
}

// Slots are cut to whole points only at the end, so rounding does not add up along the row. With
// bw 100 and w 445, one item stands at 172, two at 112 and 232, four at 0, 115, 230 and 345.
ui::Point FirstScreenView::rowSlot(int index, int count) const
{
    const double bw = m_buttonSize.width;
    const double bh = m_buttonSize.height;
    const double w = bounds().width;
    const double h = bounds().height;
    double first = (w - bw) / 2;
    double gap = 0;
    if (count == 2) {
        first = (w - 2 * bw - 20) / 2;
        gap = 20;
    } else if (count == 3) {
        // q is a quarter of the free width; the margins take 1.5 q each and the two gaps 0.5 q
        // each. With w 445 and bw 100, q is 36.25 and the buttons stand at 54, 172 and 290.
        const double q = (w - 3 * bw) / 4;
        first = 1.5 * q;
        gap = 0.5 * q;
    } else if (count >= 4) {
        first = 0;
        gap = (w - 4 * bw) / 3;
    }
    return {double(trunc(first + index * (bw + gap))), double(trunc(h / 2 - bh / 2))};
}

ui::Point FirstScreenView::gridSlot(int index, int count, Pass pass) const
{
    const double bw = m_buttonSize.width;
    const double bh = m_buttonSize.height;
    const double w = bounds().width;
    const double h = bounds().height;
    const double left = (w - 2 * bw - 15) / 2;
    // Even indexes go left, odd ones right, 15 apart: with w 445 and bw 100 the columns start at
    // 115 and 230.
    const double column = index % 2 == 0 ? trunc(left) : trunc(left + bw + 15);
    const bool construction = pass == Pass::KConstruction;
    if (count <= 1)
        return {double(trunc(w / 2 - bw / 2)), double(trunc(h / 2 - bh / 2))};
    if (count == 2)
        return {column, double(trunc(h / 2 - bh / 2))};
    // Two on top and the third centred right below them. With h 400 and bh 100 the top row in a
    // relayout is at 110 on a tall phone and 100 on a short one; construction puts it at 100 and
    // 80.
    if (count == 3) {
        double y0 = 0;
        if (m_tallPhone)
            y0 = construction ? trunc(h / 2 - bh) : trunc(h / 2 - bh + 10);
        else
            y0 = construction ? trunc(h / 2 - bh - 20) : trunc(h / 2 - bh);
        if (index < 2)
            return {column, y0};
        return {double(trunc(w / 2 - bw / 2)), y0 + bh};
    }
    // updateItems lists at most four items, so two rows are enough. With h 400 and bh 100 the
    // second row is at 210 during construction and 215 in a relayout.
    const double y0 = trunc(h / 2 - bh);
    const double d = construction ? 10 : 15;
    return {column, index < 2 ? y0 : y0 + bh + d};
}

void FirstScreenView::layoutRow(Pass pass) { placeButtons(pass, true); }

void FirstScreenView::layoutGrid(Pass pass) { placeButtons(pass, false); }

// Matches the new list against the buttons on screen by tag, then makes the result the new
// m_buttonsArray in list order. That order matters: the text placement takes the front and back of
// the array as the first and last button.
void FirstScreenView::placeButtons(Pass pass, bool rowLayout)
{
    if (pass != Pass::KConstruction)
        updateItems();
    const int count = int(m_firstScreenBtnsArray.size());
    m_countOfBtns = count;
    std::vector<std::shared_ptr<ui::Button>> placed;
    for (int i = 0; i < count; ++i) {
        const MainMenuItemId item = m_firstScreenBtnsArray[size_t(i)];
        const ui::Point slot = rowLayout ? rowSlot(i, count) : gridSlot(i, count, pass);
        const auto existing = std::find_if(m_buttonsArray.begin(), m_buttonsArray.end(),
                                           [&](const auto& b) { return b->tag() == static_cast<int>(item); });
        if (existing != m_buttonsArray.end()) {
            const std::shared_ptr<ui::Button> button = *existing;
            // The block captures locals by reference, so it relies on being run before animate
            // returns.
            ui::animate(kSlideSeconds, [&] { button->setFrame({slot, m_buttonSize}); });
            placed.push_back(button);
            continue;
        }
        auto button = makeItemButton(item, pass);
        button->setFrame({slot, m_buttonSize});
        addSubview(button);
        if (pass != Pass::KConstruction) {
            button->setAlpha(0);
            ui::animate(kFadeInSeconds, [&] { button->setAlpha(1); });
        }
        placed.push_back(std::move(button));
    }
    // A button whose item is no longer listed (the camera went away) leaves,
    // so that every button shown is the item it says.
    for (const auto& button : m_buttonsArray)
        if (std::find(placed.begin(), placed.end(), button) == placed.end())
            button->removeFromSuperview();
    m_buttonsArray = std::move(placed);
}

// Texts.

void FirstScreenView::makeTitle(ui::Point firstButton)
{
    double fontSize = 37;
    if (!m_tablet)
        fontSize = m_createdOrientation == kLandscapeRight ? 24 : 26;
    const ui::Font font = ui::Font::named(kLightFont, fontSize);
    const std::string text = platform::localized(kTitle);
    ui::Size size = measure(text, font, kRingFrameWidth);
    if (text.empty())
        size.height = fontSize;
    const double w = bounds().width;
    // Tablets place the title by height alone, 600 / 6 = 100. Phones put it above the first
    // button: with the button at 150 and a text 60 high, a short phone gives 150 - 70 = 80.
    double y = trunc(bounds().height / 6);
    if (!m_tablet)
        y = firstButton.y - (trunc(size.height) + (m_tallPhone ? 35 : 10));

    m_labelWelcome = ui::make<ui::Label>(
        ui::Rect{double(trunc((w - size.width) / 2)), y, kRingFrameWidth, double(trunc(size.height))});
    m_labelWelcome->setFont(font);
    m_labelWelcome->setTextColor(kCaptionColour);
    m_labelWelcome->setBackgroundColor(ui::Color::clear());
    m_labelWelcome->setAlignment(ui::TextAlignment::KCenter);
    m_labelWelcome->setNumberOfLines(0);
    m_labelWelcome->setLineBreakMode(ui::LineBreakMode::KWordWrap);
    m_labelWelcome->setText(text);
    ui::Rect placed = m_labelWelcome->frame();
    placed = {placed.origin(), m_labelWelcome->sizeThatFits(placed.size())};
    placed.x = trunc((w - placed.width) / 2);
    m_labelWelcome->setFrame(placed);
    m_labelWelcome->setUserInteractionEnabled(false);
    addSubview(m_labelWelcome);
}

void FirstScreenView::makeDescription(ui::Point lastButton)
{
    const ui::Font font = ui::Font::named(kRegularFont, m_language == "ja" ? 13 : 14);
    const std::string text = descriptionText();
    const double w = bounds().width;
    const double h = bounds().height;
    const double bw = m_buttonSize.width;
    const double bh = m_buttonSize.height;

    ui::Rect frame;
    if (m_tablet) {
        frame = {double(trunc((w - kTabletDescriptionWidth) / 2)), double(trunc(h / 2 + h / 4.5)),
                 kTabletDescriptionWidth, kTabletDescriptionHeight + 20};
    } else {
        // Room for the longer text, that with the camera, which may come and go.
        const ui::Size size = measure(platform::localized(kDescription), font, 2 * bw + 20, kDescriptionLineSpacing);
        const double tw = std::ceil(float(size.width));
        const double th = std::ceil(float(size.height));
        const double e = m_tallPhone ? 15 : 0;
        // trunc returns an int, so the halving drops any fraction: 229 / 2 gives 114. On a tall
        // phone e both lowers the box by 15 and makes it 15 taller.
        frame = {double(trunc(w - tw) / 2), lastButton.y + bh + 15 + e, tw, th + e};
    }
    m_textLabelDesc = ui::make<ui::Label>(frame);
    m_textLabelDesc->setFont(font);
    m_textLabelDesc->setTextColor(ui::Color::white(1));
    m_textLabelDesc->setBackgroundColor(ui::Color::clear());
    m_textLabelDesc->setAlignment(ui::TextAlignment::KCenter);
    m_textLabelDesc->setNumberOfLines(0);
    m_textLabelDesc->setLineBreakMode(ui::LineBreakMode::KWordWrap);
    m_textLabelDesc->setLineSpacing(kDescriptionLineSpacing);
    m_textLabelDesc->setText(text);
    m_textLabelDesc->setUserInteractionEnabled(false);
    addSubview(m_textLabelDesc);
}

void FirstScreenView::placeTextBlocks()
{
    if (m_buttonsArray.empty())
        return;
    const ui::Rect first = m_buttonsArray.front()->frame();
    const ui::Rect last = m_buttonsArray.back()->frame();
    ui::Rect title = m_labelWelcome->frame();
    ui::Rect description = m_textLabelDesc->frame();
    // In a row every button has the same y, so the first serves both texts. In a grid the
    // description goes under the last button, and first.height will do there because all buttons
    // share m_buttonSize.
    if (isLandscape(m_currentOrientation)) {
        title.y = trunc(first.y - title.height - (m_tallPhone ? 30 : 10));
        description.y = first.y + first.height + 15 + (m_tallPhone ? 10 : 0);
    } else {
        title.y = trunc(first.y - ((m_tallPhone ? 35 : 10) + title.height));
        description.y = last.y + first.height + 15 + (m_tallPhone ? 15 : 0);
    }
    m_labelWelcome->setFrame(title);
    m_textLabelDesc->setFrame(description);
}

}  // namespace app
