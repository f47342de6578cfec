/*
 * Builds the help overlay in one pass: a dimming layer, a content layer above it, then the
 * measured title and text in their box. Type 0 also gets its two Magic Crop pictures at once; the
 * other gesture pictures are left to callers and take their places from the frames showTextInfo
 * has set. Pictures loop without end until closeView fades the overlay and takes it off its
 * parent.
 */
#include "help/help_view.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/palette.h"
#include "settings/bundle_images.h"

#include <cmath>
#include <numbers>

namespace help {

namespace {

struct HelpTexts {
    const char* title;
    const char* text;
};

// The index is the help type, so the order of rows is fixed: a row put in the middle would shift
// those after it. The English strings are also the keys handed to localization, so rewording one
// changes the key that is looked up.
constexpr HelpTexts kTexts[] = {
    {"Magic Crop",
     "1.\tDrag the photo frame to crop/uncrop the photo\n2.\tSwipe outside the photo frame to straighten the horizon"},
    {"Tone&Color",
     "1. Select the control.\n2. Swipe left/right anywhere on the screen to adjust the photo’s brightness, contrast, "
     "etc."},
    {"Retouch", "1.\tMark the area or object with your finger\n2.\tTap anywhere on the screen to start retouching"},
    {"Clone Stamp", "Select the Classic or Pattern Clone Stamp and start cloning"},
    {"Move Me",
     "1.\tMark the area, optimize the selection, if needed, and then move or copy the area\n2.\tWith the aid of "
     "controls, adjust the area and then duplicate it, merge with the background, or move to another photo"},
    {"Filters",
     "1.\tSelect the filter\n2.\tAdjust it, using the controls from the menu located in the bottom left of the "
     "screen.\n3.\tApply the changes made."},
    {"Textures",
     "Select the texture, adjust its color, flip or rotate it, add a vignette or gradient, and then apply the "
     "texture."},
    {"Frames", "Select the frame, adjust it as needed, and then apply the changes made."},
};

constexpr double kDimStart = 0.1;
constexpr double kDimEnd = 0.5;
constexpr double kDimSeconds = 0.7;
constexpr double kCloseSeconds = 0.5;
constexpr double kHintAlpha = 0.7;
constexpr double kHintDelay = 0.4;

// Loop for the pictures moved by ui::animate: after 0.4 s they go to the end state, come back and
// begin again. The two keyframe animations set their own timing.
ui::AnimationOptions repeating()
{
    ui::AnimationOptions options;
    options.delay = kHintDelay;
    options.repeatCount = ui::kRepeatForever;
    options.autoreverse = true;
    return options;
}

// Guards the table index: with eight rows, 0 to 7 pass while -1 and 8 do not.
bool validType(int type) { return type >= 0 && type < int(std::size(kTexts)); }

}  // namespace

std::string HelpView::getTitleForHelpType(int type)
{
    return validType(type) ? platform::localized(kTexts[type].title) : std::string();
}

std::string HelpView::getTextForHelpType(int type)
{
    return validType(type) ? platform::localized(kTexts[type].text) : std::string();
}

// Order matters: the dimming goes in first so that the content lies over it, and m_contentView
// must be set before showTextInfo adds to it.
HelpView::HelpView(const ui::Rect& frame, int type, double param1, bool tablet)
    : ui::View(frame), m_helpType(type), m_tablet(tablet), m_param1(param1)
{
    setAutoresizingMask(ui::KFlexibleSize);
    const ui::Rect b = bounds();
    m_blackBackground = ui::make<ui::View>(b);
    m_blackBackground->setBackgroundColor(ui::Color::white(0));
    m_blackBackground->setAlpha(kDimStart);
    m_blackBackground->setAutoresizingMask(ui::KFlexibleSize);
    addSubview(m_blackBackground);

    m_ownContent = ui::make<ui::View>(b);
    m_ownContent->setCenter({b.width / 2, b.height / 2});
    m_ownContent->setBackgroundColor(ui::Color::clear());
    m_ownContent->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_ownContent);
    // m_ownContent keeps this layer alive. setContentView swaps just the raw pointer, so the box
    // stays put while later pictures go to the new view.
    m_contentView = m_ownContent.get();

    showTextInfo();
    if (m_helpType == 0)
        showMagicropHelp();
    ui::animate(kDimSeconds, [this] { m_blackBackground->setAlpha(kDimEnd); });
}

// Must run before the swipe, pinch and tap methods, which read the box's frame. The box image is
// added before the labels to lie behind them, and takes its real size once they are measured.
void HelpView::showTextInfo()
{
    const ui::Rect c = m_contentView->bounds();
    const ui::Point centre{c.width / 2, c.height / 2};
    m_backgroundImageView = ui::make<ui::ImageView>(settings::imageNamed("settings_bg.png"));
    m_backgroundImageView->setContentMode(ui::ContentMode::KScaleToFill);
    m_backgroundImageView->setAutoresizingMask(ui::KFlexibleMargins);
    m_backgroundImageView->setFrame(c);
    m_backgroundImageView->setAlpha(0.75);
    m_contentView->addSubview(m_backgroundImageView);

    const auto makeLabel = [](double size, ui::TextAlignment alignment, const std::string& text) {
        auto label = ui::make<ui::Label>(ui::Rect{0, 0, kTextWidth, 0});
        label->setFont(ui::Font::named("HelveticaNeue", size));
        label->setTextColor(ui::Color::white(1));
        label->setTextShadow(ui::Color::white(0), {1, 1});
        label->setAlignment(alignment);
        label->setNumberOfLines(0);
        label->setText(text);
        // Rounded up so that a fraction of a point does not cut the last line: 57.3 becomes 58.
        // Empty text counts as 0, so an unknown type leaves a box 45 points tall on a phone and 39
        // on a tablet.
        const double height = text.empty() ? 0 : std::ceil(label->sizeThatFits({kTextWidth, 10000}).height);
        label->setFrame({0, 0, kTextWidth, height});
        return label;
    };
    m_titleLabel = makeLabel(18, ui::TextAlignment::KCenter, getTitleForHelpType(m_helpType));
    m_textLabel = makeLabel(16, ui::TextAlignment::KLeft, getTextForHelpType(m_helpType));
    m_contentView->addSubview(m_titleLabel);
    m_contentView->addSubview(m_textLabel);

    const double titleHeight = m_titleLabel->frame().height;
    const double textHeight = m_textLabel->frame().height;
    // Both labels and a gap of 5 form one block centred on the content. With heights 22 and 60, H
    // is 87: the title's centre lies 32.5 above the middle and the text's 13.5 below it, and a
    // phone's box is 127 tall.
    const double H = titleHeight + textHeight + 5;
    m_titleLabel->setCenter({centre.x, centre.y - H / 2 + titleHeight / 2});
    m_textLabel->setCenter({centre.x, centre.y + H / 2 - textHeight / 2});
    m_backgroundImageView->setFrame({0, 0, kBoxWidth, H + (m_tablet ? 34 : 40)});
    m_backgroundImageView->setCenter(centre);
}

std::shared_ptr<ui::ImageView> HelpView::hintPicture(const char* name, ui::Point center, double alpha)
{
    const ui::Image image = settings::imageNamed(name);
    auto picture = ui::make<ui::ImageView>(image);
    // The frame comes before the centre, because setting a frame at 0, 0 afterwards would move the
    // picture away again.
    picture->setFrame({0, 0, image.size().width, image.size().height});
    picture->setCenter(center);
    picture->setAlpha(alpha);
    m_contentView->addSubview(picture);
    return picture;
}

void HelpView::showSwipe()
{
    const ui::Rect box = m_backgroundImageView->frame();
    const double height = settings::imageNamed("swipe.png").size().height;
    // Starts centred on the box's left edge and runs to its right edge. The height is measured
    // from the text's lower edge, so a longer text pushes the picture down.
    auto picture = hintPicture("swipe.png", {box.x, m_textLabel->frame().bottom() + height}, kHintAlpha);
    ui::View* p = picture.get();
    ui::animate(1.6, [p, box] { p->setCenter({box.x + box.width, p->center().y}); }, {}, repeating());
}

void HelpView::showPinch()
{
    const ui::Rect box = m_backgroundImageView->frame();
    const double cy = m_contentView->bounds().height / 2;
    const double height = settings::imageNamed("pinch.png").size().height;
    // Leaves half a picture height free above the box: with a height of 60 and a box of 127 around
    // y 300, the picture ends at 206.5 and the box begins at 236.5.
    auto picture = hintPicture("pinch.png", {box.x, cy - height - box.height / 2}, kHintAlpha);
    // Set outside any animation so that 0.6 is the starting state from which the loop grows to
    // full size.
    ui::performWithoutAnimation([&] { picture->setTransform(ui::Transform::scale(0.6, 0.6)); });
    ui::View* p = picture.get();
    ui::animate(1.2, [p] { p->setTransform(ui::Transform()); }, {}, repeating());
}

void HelpView::showSingleTap()
{
    const ui::Rect box = m_backgroundImageView->frame();
    const double cy = m_contentView->bounds().height / 2;
    const ui::Size size = settings::imageNamed("single_tap.png").size();
    auto picture = hintPicture("single_tap.png", {box.x + box.width + size.width, cy - size.height - box.height / 2}, 0);
    ui::View* p = picture.get();
    ui::animate(1.4, [p] { p->setAlpha(kHintAlpha); }, {}, repeating());
}

void HelpView::showDoubleTap()
{
    const ui::Rect box = m_backgroundImageView->frame();
    const double cy = m_contentView->bounds().height / 2;
    const ui::Size size = settings::imageNamed("double_tap.png").size();
    auto picture = hintPicture("double_tap.png", {box.x + box.width + size.width, cy - size.height - box.height / 2}, 0);
    // Two quick blinks, then a rest, each second.
    ui::KeyframeAnimation blink;
    // The picture's own alpha stays 0, which hides it during the first second's delay. Each pass
    // then peaks at 0.12 and 0.36 s and is dark from 0.48 s on, so the loop restarts without a
    // jump.
    blink.property = ui::AnimatedProperty::KOpacity;
    blink.values = {0.0, kHintAlpha, 0.0, kHintAlpha, 0.0, 0.0};
    blink.keyTimes = {0, 0.12, 0.24, 0.36, 0.48, 1};
    blink.delay = 1.0;
    blink.duration = 1.0;
    blink.repeatCount = ui::kRepeatForever;
    blink.removedOnCompletion = false;
    picture->addAnimation(blink, "opacity");
}

// Goes into the overlay itself, so setContentView has no effect on it.
void HelpView::showArc()
{
    const double S = m_tablet ? 270 : 180;
    auto arcView = ui::make<ui::View>(ui::Rect{0, bounds().height - S, S, S});
    arcView->setBackgroundColor(ui::Color::clear());
    arcView->setAutoresizingMask(ui::KFlexibleTopMargin | ui::KFlexibleBottomMargin);
    addSubview(arcView);
    const ui::Image image = settings::imageNamed("swipe_arc.png");
    auto picture = ui::make<ui::ImageView>(image);
    picture->setFrame({0, 0, image.size().width, image.size().height});
    picture->setCenter({image.size().width, image.size().height});
    picture->setAlpha(kHintAlpha);
    arcView->addSubview(picture);
    // The thumb sweeps along a quarter circle about the square's lower left
    // corner, from 10 degrees above the horizontal to 10 right of the vertical.
    ui::KeyframeAnimation sweep;
    sweep.property = ui::AnimatedProperty::KPosition;
    constexpr int kSteps = 24;
    // Angles are negative because y grows downwards. With S at 270 the path runs from (265.9,
    // 223.1) to (46.9, 4.1) inside the square.
    const double start = -std::numbers::pi / 18;
    const double end = -std::numbers::pi / 2 + std::numbers::pi / 18;
    for (int i = 0; i <= kSteps; ++i) {
        const double angle = start + (end - start) * i / kSteps;
        sweep.values.emplace_back(ui::Point{S * std::cos(angle), S + S * std::sin(angle)});
    }
    sweep.duration = 1.2;
    sweep.autoreverse = true;
    sweep.repeatCount = ui::kRepeatForever;
    picture->addAnimation(sweep, "position");
}

void HelpView::showMagicropHelp()
{
    showMagicCropBorder();
    showMagicCropSwipe();
}

void HelpView::showMagicCropBorder()
{
    const ui::Size size = settings::imageNamed("drag_border.png").size();
    // m_param1 is read at this moment; a later setParam1 does not move the picture.
    auto picture = hintPicture("drag_border.png", {m_param1, bounds().height / 2}, kHintAlpha);
    auto label = ui::make<ui::Label>(ui::Rect{0, 0, size.width, size.height});
    label->setText("1");
    label->setAlignment(ui::TextAlignment::KCenter);
    label->setFont(ui::Font::named("HelveticaNeue-Bold", m_tablet ? 22 : 14));
    label->setTextColor(ui::palette::kAccent);
    label->setShadow(ui::Color::white(1), 1.0, {0, 0}, 3);
    picture->addSubview(label);
    const double E = m_tablet ? 25 : 15;
    const double D = size.width / 2 + 1 > E ? E : size.width + 1;
    ui::View* p = picture.get();
    const double x = m_param1 - D;
    ui::animate(1.6, [p, x] { p->setCenter({x, p->center().y}); }, {}, repeating());
}

void HelpView::showMagicCropSwipe()
{
    // Half the sweep: on a tablet the centre runs from 32 points left of the middle to 32 right of
    // it.
    const double d = m_tablet ? 32 : 20;
    auto picture =
        hintPicture("swipe.png", {bounds().width / 2 - d, m_contentView->bounds().height - 2 * d}, kHintAlpha);
    picture->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin | ui::KFlexibleBottomMargin);
    ui::View* p = picture.get();
    ui::animate(1.6, [p, d] { p->setCenter({p->center().x + 2 * d, p->center().y}); }, {}, repeating());
}

// The flag makes a second touch during the fade do nothing, and takesKeys turns false at once. The
// view must be owned by a shared_ptr, since shared_from_this needs one.
void HelpView::closeView()
{
    if (m_closing)
        return;
    m_closing = true;
    auto self = shared_from_this();
    // The completion holds the shared pointer, so the view outlives the fade even if its parent
    // lets go earlier.
    ui::animate(kCloseSeconds, [this] { setAlpha(0); }, [self](bool) { self->removeFromSuperview(); });
}

void HelpView::touchesBegan(const std::vector<ui::Touch>&) { closeView(); }

bool HelpView::wheel(const ui::WheelEvent&) { return true; }

void HelpView::takeKey(const ui::KeyEvent& key)
{
    if (key.key == ui::Key::KEscape)
        closeView();
}

}  // namespace help
