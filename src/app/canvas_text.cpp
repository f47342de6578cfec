/*
 * Draws white captions as pictures, either in wrapped lines or along a circle. Both kinds take
 * their font size from the screen's tablet and retina flags. A wrapped caption is measured word by
 * word, shrunk if a word is too wide, and only then rendered with its stroke and glow. A circular
 * one is set up on a label, rendered from it and given its glow afterwards. Nothing is kept
 * between calls.
 */
#include "app/canvas_text.h"

#include "platform/ui/font.h"
#include "platform/ui/render.h"
#include "platform/ui/text_layout.h"
#include "settings/widgets/rounded_label.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace app {

namespace {

constexpr double kTextFontSize = 15.0;
constexpr double kTextFontSizeRetina = 28.0;
constexpr double kTextFontSizePhone = 26.0;
constexpr double kTextWrapPoints = 98.0;
constexpr double kTextOffsetY = 3.0;
// The stroke and the glow, by the font's size.
constexpr double kTextStrokeAlpha = 0.8;
constexpr double kTextStrokeShare = 1.0 / 60;
constexpr double kTextGlowAlpha = 0.7;
constexpr double kTextGlowShare = 1.0 / 10;

constexpr double kCircularShadowRetina = 4.0;
constexpr double kCircularShadow = 2.0;
constexpr double kCircularTextSize = 30.0;
constexpr double kCircularTextSizeRetinaTablet = 60.0;
constexpr double kCircularTextSizeRetinaPhone = 40.0;

ui::TextStyle styleOfSize(double size)
{
    ui::TextStyle style;
    style.font = ui::Font::named("NeoSansW1G-Medium", size);
    style.color = ui::Color::white(1);
    style.maxLines = 0;
    style.lineBreak = ui::LineBreakMode::KWordWrap;
    return style;
}

/// The width of the text's longest word in `style`.
double widestWord(const std::string& text, const ui::TextStyle& style)
{
    // Splits at whitespace only, so a hyphenated name counts as one word. Blank text gives 0,
    // which skips the shrinking.
    std::istringstream words(text);
    double widest = 0;
    for (std::string word; words >> word;)
        widest = std::max(widest, ui::TextLayout(word, style, 0).size().width);
    return widest;
}

}  // namespace

double canvasTextFontSize(CanvasTextScreen screen)
{
    // A phone gets 26 whatever its retina flag, though the flag still doubles its wrap width from
    // 98 to 196.
    if (!screen.tablet)
        return kTextFontSizePhone;
    return screen.retina ? kTextFontSizeRetina : kTextFontSize;
}

ui::Image canvasTextPicture(const std::string& text, CanvasTextScreen screen)
{
    // Laid out in texture pixels.
    const double wrap = kTextWrapPoints * (screen.retina ? 2.0 : 1.0);
    double fontSize = canvasTextFontSize(screen);
    ui::TextStyle style = styleOfSize(fontSize);
    // Shrinks by the longest word's overhang, then by a point at a time
    // while rounding keeps it over.
    if (const double widest = widestWord(text, style); widest > wrap) {
        // With a wrap of 196 and a word 245 wide at size 28, the size becomes 28 × 196 / 245 =
        // 22.4. The loop below ends once the size is 1 or less, whether or not the word fits.
        fontSize = std::max(1.0, fontSize * wrap / widest);
        style = styleOfSize(fontSize);
        while (fontSize > 1.0 && widestWord(text, style) > wrap) {
            fontSize -= 1.0;
            style = styleOfSize(fontSize);
        }
    }
    // Stroke and glow follow the final size, so they thin out with shrunken text: at 28 the glow
    // is 2.8 wide. The offset stays the same at every size.
    ui::TextFinish finish;
    finish.stroke = ui::Color::white(1, kTextStrokeAlpha);
    finish.strokeWidth = fontSize * kTextStrokeShare;
    finish.glow = ui::Color::white(1, kTextGlowAlpha);
    finish.glowBlur = fontSize * kTextGlowShare;
    finish.offset = {0, kTextOffsetY};
    return ui::renderText(text, style, {wrap, std::numeric_limits<double>::max()}, 1.0, finish);
}

CircularCaption circularCaptionPicture(const std::string& text, int maxWidth, bool clockwise, float radius,
                                       CanvasTextScreen screen)
{
    // Written as a negated comparison so that a NaN radius is turned away too.
    if (text.empty() || maxWidth <= 0 || !(radius > 0))
        return {};
    // Retina is tested first here, so without it phones and tablets share one size.
    const double size = !screen.retina ? kCircularTextSize
                        : screen.tablet ? kCircularTextSizeRetinaTablet
                                        : kCircularTextSizeRetinaPhone;
    auto label = ui::make<settings::RoundedLabel>(ui::Rect{0, 0, double(maxWidth), 2048});
    label->setFont(ui::Font::named("NeoSansW1G-Medium", size));
    label->setTextColor(ui::Color::white(1));
    label->setRadius(radius);
    label->setMaxWidth(maxWidth);
    label->setClockwise(clockwise);
    label->setArcSize(360);
    label->setText(text);
    CircularCaption caption;
    caption.picture = ui::withGlow(label->renderCaption(1.0), screen.retina ? kCircularShadowRetina : kCircularShadow,
                                   ui::Color::white(1));
    caption.centre = label->centerPoint();
    return caption;
}

}  // namespace app
