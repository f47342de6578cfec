#include "settings/widgets/rounded_label.h"

#include "platform/ui/render.h"
#include "platform/ui/text_layout.h"
#include "settings/sys_info.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <random>

namespace settings {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
/// Added to the line box beyond the chord that the line covers, and taken
/// off every character's place.
constexpr int kLineBoxMargin = 8;
/// How far down the line a counter-clockwise character starts: a whole
/// box, so that its glyph stands in the line box as a clockwise one does.
/// (Eleven points less, fitted to another face, cut the first glyph off
/// at the caption's top edge.)
constexpr double kCounterClockwiseLead = 58;
/// Taken off every character's place, by screen: a retina tablet, another
/// retina screen, a plain screen.
constexpr double kCorrectionRetinaTablet = -14;
constexpr double kCorrectionRetina = -4;
constexpr double kCorrectionPlain = 2;

/// The text as characters, each the bytes of one code point.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> result;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        length = std::min(length, text.size() - i);
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

std::string joined(const std::vector<std::string>& chars, size_t from, size_t to)
{
    std::string text;
    for (size_t i = from; i < to && i < chars.size(); ++i)
        text += chars[i];
    return text;
}

bool isSeparator(const std::string& c) { return c == " " || c == "\n" || c == "-"; }

double verticalCorrection()
{
    const SysInfo& info = SysInfo::sharedInfo();
    if (!info.getIsRetinaDisplay())
        return kCorrectionPlain;
    return info.getIsiPadDevice() ? kCorrectionRetinaTablet : kCorrectionRetina;
}

}  // namespace

RoundedLabel::RoundedLabel(const ui::Rect& frame) : ui::View(frame)
{
    m_lbl = ui::make<ui::Label>(frame);
    m_lbl->setNumberOfLines(0);
    m_font = m_lbl->font();
}

void RoundedLabel::setText(const std::string& text)
{
    m_text = text;
    while (!subviews().empty()) {
        const std::shared_ptr<ui::View> first = subviews().front();
        first->removeFromSuperview();
    }
    m_characters.clear();
    m_lbl->setNumberOfLines(0);
    printWithAutoWidth();
}

int RoundedLabel::lineCount(ui::Label& label, const std::string& text) const
{
    const ui::Rect entry = label.frame();
    // Fitted as a label fits itself: wrapped within its width.
    label.setText(text);
    const double height = label.sizeThatFits(entry.size()).height;
    // A whole number of lines measures a hair short now and then.
    return int(height / label.font().lineHeight() + 1e-6);
}

std::vector<std::string> RoundedLabel::splitTextOfLabel(ui::Label& label) const
{
    const std::string text = label.text();
    const ui::Rect entry = label.frame();
    const auto finish = [&](std::vector<std::string> lines) {
        label.setText(text);
        label.setFrame(entry);
        return lines;
    };
    if (lineCount(label, text) == 1)
        return finish({text});
    const std::vector<std::string> chars = characters(text);
    const int n = int(chars.size());
    if (n == 0)
        return finish({text});

    int lo = 0;
    int hi = n - 1;
    int found = -1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int a = lineCount(label, joined(chars, 0, size_t(mid)));
        const int b = lineCount(label, joined(chars, 0, size_t(mid) + 1));
        if (b - a == 1) {
            found = mid;
            break;
        }
        if (b == 1) {
            lo = mid + 1;
        } else {
            // A probe that leaves the interval as it was ends the search
            // with no break.
            if (hi == mid)
                break;
            hi = mid;
        }
    }
    if (found < 0)
        return finish({text});

    const int t = std::min(found + 1, n - 1);
    if (t < 1)
        return finish({text});
    int k = -1;
    for (int i = t; i >= 0 && k < 0; --i)
        if (isSeparator(chars[size_t(i)]))
            k = i;
    for (int i = t + 1; i < n && k < 0; ++i)
        if (isSeparator(chars[size_t(i)]))
            k = i;
    if (k < 0)
        return finish({text});
    return finish({joined(chars, 0, size_t(k)), joined(chars, size_t(k) + 1, chars.size())});
}

ui::Size RoundedLabel::getTextSize(const std::string& text) const
{
    m_lbl->setFrame(bounds());
    m_lbl->setNumberOfLines(0);
    m_lbl->setText(text);
    return m_lbl->sizeThatFits(bounds().size());
}

void RoundedLabel::printWithAutoWidth()
{
    if (m_text.empty())
        return;
    const double lineHeight = m_font.lineHeight();
    const double radius = m_radius;

    m_lbl->setFont(m_font);
    m_lbl->setTextColor(m_textColor);
    m_lbl->setText(m_text);
    m_lbl->setFrame({0, 0, m_maxWidth, frame().height});
    const std::vector<std::string> lines = splitTextOfLabel(*m_lbl);
    const size_t count = lines.size();

    // Clockwise the second line lies inside the first; counter-clockwise
    // the first lies inside the second.
    const double step = m_clockwise ? lineHeight : -lineHeight;
    const double firstRadius = (count == 2 && !m_clockwise) ? radius - lineHeight : radius;

    struct Line {
        std::vector<std::string> chars;
        std::vector<float> widths;
        std::vector<float> angles;  ///< degrees per character
        double radius = 0;
        float arc = 0;  ///< degrees the line covers
        double inner = 0;
        int box = 0;
        int offset = 0;
    };
    std::vector<Line> measured(count);
    for (size_t k = 0; k < count; ++k) {
        Line& line = measured[k];
        line.radius = firstRadius - double(k) * step;
        line.chars = characters(lines[k]);
        const ui::Size size = getTextSize(lines[k]);
        const float wide = float(std::max(size.width, size.height));
        float sum = 0;
        for (const std::string& c : line.chars) {
            line.widths.push_back(float(m_font.width(c)));
            sum += line.widths.back();
        }
        for (const float w : line.widths) {
            const float share = sum > 0 ? wide * w / sum : 0;
            line.angles.push_back(float(std::atan2(double(share), line.radius) * kDegrees));
            line.arc += line.angles.back();
        }
        const double half = double(line.arc) / 2 / kDegrees;
        line.inner = (line.radius - lineHeight) * std::cos(half);
        line.box = int(std::ceil(2 * line.radius * std::sin(half) + 1)) + kLineBoxMargin;
        if (m_debugMode) {
            auto outline = ui::make<ui::Label>(ui::Rect{0, 0, line.inner, double(line.box + 4)});
            outline->setBorder(1, ui::Color::rgb(0, 0, 255));
            addSubview(outline);
        }
    }
    if (count == 2) {
        Line& shorter = measured[0].box <= measured[1].box ? measured[0] : measured[1];
        const int longer = std::max(measured[0].box, measured[1].box);
        shorter.offset = (longer - shorter.box) / 2;
    }

    // Each character's box starts at the running angle and is moved along
    // the line by half the room its glyph leaves in the box, so that the
    // glyph's middle lies on the middle of its share.
    const double correction = verticalCorrection();
    std::mt19937 random(std::random_device{}());
    for (const Line& line : measured) {
        double angle = -double(line.arc) / 2;
        for (size_t j = 0; j < line.chars.size(); ++j) {
            const double radians = angle / kDegrees;
            const double p = line.radius * std::sin(radians);
            const double q = line.radius * std::cos(radians);
            const double u = m_clockwise ? -p : p + kCounterClockwiseLead;
            const double rotation = m_clockwise ? angle - 90 : 90 - angle;
            const double room = (kCharacterBoxWidth - double(line.widths[j])) / 2;
            const double e = m_clockwise ? room : -room;
            const ui::Rect box{radius + m_shiftH - q - (kCharacterBoxWidth - lineHeight) / 2,
                               line.offset + e + u + double(line.box / 2) + m_shiftV - lineHeight - kLineBoxMargin -
                                   correction,
                               kCharacterBoxWidth, lineHeight};
            auto character = ui::make<ui::Label>(box);
            character->setFont(m_font);
            character->setTextColor(m_textColor);
            character->setAlignment(ui::TextAlignment::KCenter);
            character->setText(line.chars[j]);
            character->setUserInteractionEnabled(false);
            character->setTransform(ui::Transform::rotation(rotation / kDegrees));
            if (m_debugMode) {
                std::uniform_int_distribution<int> channel(0, 255);
                character->setBorder(1, ui::Color::rgb(channel(random), channel(random), channel(random)));
                character->setCornerRadius(3);
            }
            addSubview(character);
            m_characters.push_back(std::move(character));
            angle += double(line.angles[j]);
        }
    }

    const double inner0 = measured[0].inner;
    const double inner1 = count == 2 ? measured[1].inner : double(INT_MAX) + 1;
    const int box1 = count == 2 ? measured[1].box : 0;
    m_textSize = {std::ceil(radius - std::min(inner0, inner1) + 1) + 4, double(std::max(measured[0].box, box1))};
    const double lineHeightAgain = m_font.lineHeight();
    m_centerPoint = {m_shiftH + (count == 1 ? lineHeightAgain / 2 : lineHeightAgain),
                     double(int(m_textSize.height) / 2)};
    if (m_debugMode) {
        auto mark = ui::make<ui::Label>(ui::Rect{m_centerPoint.x - 1, m_centerPoint.y - 1, 3, 3});
        mark->setBorder(1, ui::Color::rgb(255, 0, 0));
        addSubview(mark);
    }
}

ui::Image RoundedLabel::renderCaption(double scale)
{
    // The drawing starts at the view's own origin: a frame of the caption's
    // size shows exactly its box.
    const ui::Rect kept = frame();
    setFrame({0, 0, std::trunc(m_textSize.width), std::trunc(m_textSize.height)});
    ui::Image image = ui::renderView(*this, scale);
    setFrame(kept);
    return image;
}

}  // namespace settings
