/*
 * Shows three passing boxes over the main screen: the zoom, the setting being changed and an
 * item's name. They are built once in viewDidLoad, fully transparent, and from then on only their
 * alpha changes; they take no touches. Reporting a zoom or a setting fills in the text, fades the
 * box in and starts a timer on the main run loop that fades it out. A new report cancels the timer
 * before, so a box stays up while reports keep coming.
 */
#include "app/main_screen_overlays.h"

#include "opengl/glutils/gl_lock.h"
#include "opengl/photoeditor/photo_editor.h"
#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "settings/bundle_images.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

constexpr double kFade = 0.3;

// The zoom box: under the top edge, half seen while the zoom is reported.
constexpr double kZoomBoxTop = 60;
constexpr double kZoomBoxAlpha = 0.6;
constexpr double kZoomLabelInset = 5;
constexpr double kZoomFontSize = 25;
// Counted from the last report, not from the end of the fade-in, which runs within this time.
constexpr double kZoomBoxHold = 0.6;

// The setting overlay. Its label heights and fonts are shares of its height.
constexpr double kSettingHold = 2.0;
// The shares below, for a box 200 high: the hint takes 10 to 50, the setting's name 52 to 92 and
// the value 120 to 190. The value's font is 70 for a number and 50 for Enabled or Disabled.
constexpr double kScaleViewAlpha = 0.9;
constexpr double kHintTop = 10;
constexpr double kHintFontShare = 0.13;
constexpr double kLineShare = 0.2;
constexpr double kModeGap = 2;
constexpr double kValueTopShare = 0.6;
constexpr double kValueShare = 0.35;
constexpr double kStateFontShare = 0.25;
// The item-name box's label.
constexpr double kSmallInfoFontShare = 0.7;

const ui::Color kTextShadow = ui::Color::white(0);
constexpr ui::Point kTextShadowOffset{1, 1};

// Works byte by byte, with the cast that std::toupper needs for bytes above 127. Translate first
// and capitalise after, since the lookup key is the text in its normal case.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The curve for the setting overlay and the item-name box; the zoom box fades with the default
// one.
ui::AnimationOptions easeIn()
{
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::KEaseIn;
    return options;
}

/// A centred one-line label in the overlays' look: the lettering picture's
/// colours over a dark shadow.
std::shared_ptr<ui::Label> overlayLabel(const ui::Rect& frame, const ui::Font& font)
{
    auto label = ui::make<ui::Label>(frame);
    label->setAlignment(ui::TextAlignment::KCenter);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextPattern(settings::imageNamed("info_text_bg.png"));
    label->setTextShadow(kTextShadow, kTextShadowOffset);
    label->setFont(font);
    return label;
}

/// A box of a picture's own size, centred over `host` and kept centred.
std::shared_ptr<ui::ImageView> centredBox(ui::View& host, const char* picture)
{
    // The box is returned transparent and not yet added to the host: the caller adds it, or takes
    // only its frame.
    auto box = ui::make<ui::ImageView>(settings::imageNamed(picture));
    const ui::Size size = box->image().size();
    const ui::Rect b = host.bounds();
    // Truncating keeps the box on whole coordinates: a picture 300 wide in a host 1023 wide starts
    // at 361, not 361.5.
    box->setFrame({std::trunc((b.width - size.width) / 2), std::trunc((b.height - size.height) / 2), size.width,
                   size.height});
    box->setAutoresizingMask(ui::KFlexibleMargins);
    box->setUserInteractionEnabled(false);
    box->setAlpha(0);
    return box;
}

}  // namespace

MainScreenOverlays::MainScreenOverlays(Hooks hooks) : m_hooks(std::move(hooks)) {}

// The timers' callbacks hold a bare `this`, so they are cancelled before anything goes. The boxes
// are then taken out of the host, which would otherwise keep them on the screen; their labels go
// with them. A box is null if viewDidLoad never ran.
MainScreenOverlays::~MainScreenOverlays()
{
    m_hideZoomBox.cancel();
    m_hideSmallScale.cancel();
    m_hideSmallInfo.cancel();
    // The conversions give the list a single element type, as the first two boxes are image views
    // and the third is a plain view.
    for (const std::shared_ptr<ui::View>& box : {std::shared_ptr<ui::View>(m_zoomBox),
                                                 std::shared_ptr<ui::View>(m_smallInfoView), m_smallScaleView})
        if (box)
            box->removeFromSuperview();
}

// Call it once, before any report: until then the boxes are null and the showing and hiding
// methods do nothing. A second call would add a second set to the host.
void MainScreenOverlays::viewDidLoad(ui::View& host)
{
    buildZoomBox(host);
    buildSmallInfoView(host);
    buildSmallScaleView(host);
}

void MainScreenOverlays::buildZoomBox(ui::View& host)
{
    m_zoomBox = ui::make<ui::ImageView>(settings::imageNamed("zoom_box.png"));
    const ui::Size size = m_zoomBox->image().size();
    m_zoomBox->setFrame({std::trunc((host.bounds().width - size.width) / 2), kZoomBoxTop, size.width, size.height});
    // Only the side margins give way, so the box stays centred across while its distance from the
    // top is kept when the host is resized.
    m_zoomBox->setAutoresizingMask(ui::KFlexibleLeftMargin | ui::KFlexibleRightMargin);
    m_zoomBox->setUserInteractionEnabled(false);
    m_zoomBox->setAlpha(0);
    // The label is inset on all four sides: in a picture of 120 × 50 it is 110 × 40.
    m_zoomLabel = ui::make<ui::Label>(ui::Rect{kZoomLabelInset, kZoomLabelInset, size.width - 2 * kZoomLabelInset,
                                               size.height - 2 * kZoomLabelInset});
    m_zoomLabel->setFont(ui::Font::system(kZoomFontSize, ui::FontWeight::KBold));
    m_zoomLabel->setAdjustsFontSizeToFitWidth(true);
    m_zoomLabel->setTextColor(ui::Color::white(1));
    m_zoomLabel->setBackgroundColor(ui::Color::clear());
    m_zoomLabel->setAlignment(ui::TextAlignment::KCenter);
    m_zoomBox->addSubview(m_zoomLabel);
    host.addSubview(m_zoomBox);
}

void MainScreenOverlays::buildSmallInfoView(ui::View& host)
{
    m_smallInfoView = centredBox(host, "info_small.png");
    const ui::Rect b = m_smallInfoView->bounds();
    // The label fills the box and its font follows the picture's height: 35 for a box 50 high.
    m_smallInfoText = overlayLabel(b, ui::Font::named("HelveticaNeue-Bold", std::trunc(kSmallInfoFontShare * b.height)));
    m_smallInfoView->addSubview(m_smallInfoText);
    host.addSubview(m_smallInfoView);
}

void MainScreenOverlays::buildSmallScaleView(ui::View& host)
{
    // The picture is drawn at 0.9 under the labels; the box's own alpha fades.
    std::shared_ptr<ui::ImageView> picture = centredBox(host, "info_view.png");
    // A plain view takes over the picture's centred frame, and the picture moves inside it to the
    // view's own origin. Fading the outer view then fades picture and labels together, while the
    // picture keeps its own lower alpha.
    m_smallScaleView = ui::make<ui::View>(picture->frame());
    m_smallScaleView->setAutoresizingMask(ui::KFlexibleMargins);
    m_smallScaleView->setUserInteractionEnabled(false);
    m_smallScaleView->setAlpha(0);
    const ui::Rect b = m_smallScaleView->bounds();
    picture->setFrame(b);
    picture->setAutoresizingMask(ui::KAutoresizingNone);
    // Needed for the picture to be seen at all, since centredBox returns it with alpha 0.
    picture->setAlpha(kScaleViewAlpha);
    m_smallScaleView->addSubview(picture);
    const double h = std::trunc(b.height);
    const double line = std::trunc(h * kLineShare);
    m_smallScaleText = overlayLabel({0, kHintTop, b.width, line}, ui::Font::named("HelveticaNeue", h * kHintFontShare));
    m_smallScaleText->setText(upper(platform::localized("Move your finger right or left")));
    m_smallScaleText->setNumberOfLines(1);
    m_smallScaleText->setAdjustsFontSizeToFitWidth(true);
    m_smallModeText = overlayLabel({0, std::trunc(m_smallScaleText->frame().bottom() + kModeGap), b.width, line},
                                   ui::Font::named("HelveticaNeue", h * kLineShare));
    m_smallModeText->setNumberOfLines(1);
    m_smallModeText->setAdjustsFontSizeToFitWidth(true);
    m_percentText = overlayLabel({0, std::trunc(kValueTopShare * h), b.width, std::trunc(h * kValueShare)},
                                 ui::Font::named("Arial-BoldMT", h * kValueShare));
    for (const std::shared_ptr<ui::Label>& label : {m_smallScaleText, m_smallModeText, m_percentText})
        m_smallScaleView->addSubview(label);
    host.addSubview(m_smallScaleView);
}

// The zoom box.

void MainScreenOverlays::onZoomChanged()
{
    // Both the hook and the editor it returns may be null; the report is then ignored.
    PhotoEditor* editor = m_hooks.editor ? m_hooks.editor() : nullptr;
    if (!m_zoomBox || !editor)
        return;
    // The fade-in starts only from full transparency. While the box is showing, further reports
    // just renew its text and its timer.
    if (m_zoomBox->alpha() == 0)
        ui::animate(kFade, [this] { m_zoomBox->setAlpha(kZoomBoxAlpha); });
    double scale = 0;
    {
        // The lock covers only the reading of the scale; the label and timer are handled after it
        // is released.
        const GLLock::Scope gl;
        scale = editor->getScale();
    }
    char text[32];
    // The scale is a factor, so it is multiplied here: 1.256 reads "126 %".
    std::snprintf(text, sizeof text, "%.0f %%", scale * 100);
    m_zoomLabel->setText(text);
    // Without the cancel, the timer of an earlier report would hide the box in the middle of a
    // zoom.
    m_hideZoomBox.cancel();
    m_hideZoomBox = platform::RunLoop::main().after(kZoomBoxHold, [this] { HideZoomBox(); });
}

void MainScreenOverlays::HideZoomBox()
{
    if (m_zoomBox)
        ui::animate(kFade, [this] { m_zoomBox->setAlpha(0); });
}

// The setting overlay.

void MainScreenOverlays::DisplayInfoViewWithSettingName(const std::string& name, float value, bool isValue,
                                                        bool effectState)
{
    if (!m_smallScaleView)
        return;
    // Stops the hiding set by the call before, so that it cannot cut this showing short; a new one
    // is set at the end.
    m_hideSmallScale.cancel();
    // The name is shown as given, only in capitals: it is not looked up here, so pass it already
    // translated.
    m_smallModeText->setText(upper(name));
    double fontShare = kValueShare;
    // With a number, effectState is ignored; without one, value is. The number is already a
    // percentage, unlike the zoom's scale: 42.4 reads "42%".
    if (isValue) {
        m_smallScaleText->setHidden(false);
        char text[32];
        std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(value));
        m_percentText->setText(text);
    } else {
        m_percentText->setText(platform::localized(effectState ? "Enabled" : "Disabled"));
        // The hint about moving the finger makes sense only for a number, so it is hidden for an
        // on/off state and shown again by the next number.
        m_smallScaleText->setHidden(true);
        fontShare = kStateFontShare;
    }
    // Set on each call, because the same label serves both the large number and the smaller word.
    m_percentText->setFont(
        ui::Font::named("Arial-BoldMT", std::trunc(m_smallScaleView->bounds().height) * fontShare));
    // The target is full alpha whatever the present one is, so a call during the fade-out brings
    // the overlay back.
    ui::animate(kFade, [this] { m_smallScaleView->setAlpha(1); }, {}, easeIn());
    m_hideSmallScale = platform::RunLoop::main().after(kSettingHold, [this] { HideSmallScaleView(); });
}

// Only fades: the overlay stays in the host with its texts, ready for the next call. Hiding it
// when already hidden changes nothing.
void MainScreenOverlays::HideSmallScaleView()
{
    if (m_smallScaleView)
        ui::animate(kFade, [this] { m_smallScaleView->setAlpha(0); }, {}, easeIn());
}

// The item-name box.

void MainScreenOverlays::cancelSmallInfoHide() { m_hideSmallInfo.cancel(); }

// Fades the item-name box out but leaves a pending hide alone; cancelSmallInfoHide is what stops
// that one.
void MainScreenOverlays::HideSmallInfoView()
{
    if (m_smallInfoView)
        ui::animate(kFade, [this] { m_smallInfoView->setAlpha(0); }, {}, easeIn());
}

}  // namespace app
