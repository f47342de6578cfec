/*
 * Draws three waiting views: a ring with a circling mark, a box whose blue ring empties as the
 * percentage grows, and a dial whose arc and number run up together. The first two share
 * RotateView, whose mark circles under one animation key until that key is removed. The box keeps
 * its title apart from the label's text, so each new percentage can be written behind it, and is
 * laid out only when built or shown. The dial makes one run at a time: setProgress starts arc and
 * number, a delayed call ends the run, and that call starts the next if a higher value came in
 * meanwhile.
 */
#include "settings/legacy/progress_views.h"

#include "platform/localization.h"
#include "platform/ui/animation.h"
#include "platform/ui/painter.h"
#include "platform/ui/window.h"
#include "settings/bundle_images.h"
#include "settings/sys_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace settings {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kOrbitSteps = 36;
constexpr double kTitleWidth = 200;
constexpr double kNumberStep = 0.2;
// The line is stroked evenly to both sides of this radius, so with a width of 3 it covers 83 to 86
// points from the middle. Both numbers are fixed, not taken from the dial's picture, and have to
// be kept in step with progress_bg.png.
constexpr double kArcRadius = 84.5;
constexpr double kArcWidth = 3;
constexpr double kFrameInterval = 1.0 / 60;
/// How far the middle of the ring's line lies inside its picture.
constexpr double kRingLine = 1.5;
/// A whole turn of arc would close on itself and vanish.
constexpr double kFullTurnGap = 0.001;
const ui::Color kArcColor{0.91, 0.37, 0.24, 1};
const ui::Color kDialTitleColor{0.75, 0.87, 0.99, 1};

// Cuts the fraction off towards zero, so 411.5 becomes 411 and a view starts on a whole point. The
// value has to fit an int.
double trunc(double v) { return double(int(v)); }

std::shared_ptr<ui::View> backdrop(const ui::Rect& bounds, const ui::Color& color)
{
    auto view = ui::make<ui::View>(bounds);
    view->setBackgroundColor(color);
    view->setAutoresizingMask(ui::KFlexibleSize);
    view->setUserInteractionEnabled(false);
    return view;
}

// The view gets the picture's own size at the origin; callers read that size back from the frame
// before they place it.
std::shared_ptr<ui::ImageView> picture(const char* name)
{
    const ui::Image image = imageNamed(name);
    auto view = ui::make<ui::ImageView>(image);
    view->setFrame({0, 0, image.size().width, image.size().height});
    view->setUserInteractionEnabled(false);
    return view;
}

// The label comes without a frame: the caller has to set one or fit it to the text.
std::shared_ptr<ui::Label> whiteLabel(const std::string& text, const ui::Font& font, int lines)
{
    auto label = ui::make<ui::Label>();
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(font);
    label->setTextColor(ui::Color::white(1));
    label->setAlignment(ui::TextAlignment::KCenter);
    label->setNumberOfLines(lines);
    label->setText(text);
    return label;
}

/// The label's frame fitted to its text within `width`, centred on `x`.
void fitCentred(ui::Label& label, double width, double centreX)
{
    // The height of 1000 leaves room for many lines. Sizes are rounded up so the text isn't cut,
    // and only the label's y is kept: a text 83.2 wide around x = 160 becomes 84 wide and starts
    // at 118.
    const ui::Size s = label.sizeThatFits({width, 1000});
    const ui::Rect f = label.frame();
    const double w = std::ceil(s.width);
    label.setFrame({std::round(centreX - w / 2), f.y, w, std::ceil(s.height)});
}

}  // namespace

// The turning mark.

RotateView::RotateView(const ui::Rect& frame, const char* mark) : ui::View(frame)
{
    setUserInteractionEnabled(false);
    // The mark rests on the top of the ring, a little left of its middle.
    m_mark = picture(mark);
    // Taking off half the mark's height puts its centre 1.5 points below the top edge, on the
    // ring's line. That centre is kept in m_rest, from which the orbit works out its starting
    // angle.
    const ui::Size m = m_mark->frame().size();
    m_mark->setFrame({frame.width / 2 - m.width / 2 - 5, kRingLine - m.height / 2, m.width, m.height});
    m_rest = m_mark->center();
    addSubview(m_mark);
}

void RotateView::rotateWithDuration(double duration)
{
    // The mark runs round the middle through where it rests.
    const ui::Point middle{bounds().width / 2, bounds().height / 2};
    // The same 1.5 points are taken off here, so the orbit follows the middle of the ring's line
    // and not the picture's edge.
    const double radius = std::min(bounds().width, bounds().height) / 2 - kRingLine;
    const double start = std::atan2(m_rest.y - middle.y, m_rest.x - middle.x);
    ui::KeyframeAnimation orbit;
    orbit.property = ui::AnimatedProperty::KPosition;
    // Runs to kOrbitSteps inclusive: 37 points, one every 10 degrees, the last on the same place
    // as the first. Without that last point the mark would jump at the end of each turn.
    for (int i = 0; i <= kOrbitSteps; ++i) {
        const double angle = start + 2 * kPi * i / kOrbitSteps;
        orbit.values.emplace_back(ui::Point{middle.x + radius * std::cos(angle), middle.y + radius * std::sin(angle)});
    }
    orbit.duration = duration;
    orbit.repeatCount = ui::kRepeatForever;
    m_mark->addAnimation(orbit, kRotationAnimation);
}

// Finds the animation by the key it was added under, so this and rotateWithDuration must use the
// same one.
void RotateView::stop() { m_mark->removeAnimation(kRotationAnimation); }

// ProgressView.

ProgressView::ProgressView(const ui::Rect& frame) : ui::View(frame)
{
    setHidden(true);
    setBackgroundColor(ui::Color::clear());
    setAutoresizingMask(ui::KFlexibleSize);
    setAlpha(0.85);
    auto dark = backdrop(bounds(), ui::Color::rgb(64, 64, 64));
    dark->setAlpha(0.6);
    addSubview(dark);

    m_circle = picture("progress_circle.png");
    const ui::Size c = m_circle->frame().size();
    // The factor 0.9 lifts the ring above the middle, to 45% of the height: in a view 800 tall a
    // ring of 100 starts at (720 - 100) / 2 = 310 and has its centre at 360.
    m_circle->setFrame({trunc((frame.width - c.width) / 2), trunc((0.9 * frame.height - c.height) / 2), c.width, c.height});
    m_circle->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_circle);
    m_rotateView = ui::make<RotateView>(ui::Rect{0, 0, c.width, c.height}, "mark.png");
    m_rotateView->mark().setAlpha(0.9);
    m_circle->addSubview(m_rotateView);

    m_titleLbl = whiteLabel({}, ui::Font::named("HelveticaNeue-Bold", 14), 0);
    // The height stays 0 until a text is set; fitCentred then works out the height and keeps this
    // y, 15 points below the ring.
    m_titleLbl->setFrame({trunc((frame.width - kTitleWidth) / 2), trunc(m_circle->frame().bottom() + 15), kTitleWidth, 0});
    m_titleLbl->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_titleLbl);
}

void ProgressView::ShowProgressWithTitle(const std::string& title, double duration)
{
    if (superview())
        superview()->bringSubviewToFront(this);
    setHidden(false);
    m_titleLbl->setText(title);
    const ui::Rect f = m_titleLbl->frame();
    m_titleLbl->setFrame({f.x, f.y, kTitleWidth, f.height});
    // The centre less the frame's origin gives the middle in this view's own coordinates, which
    // the label's frame needs.
    fitCentred(*m_titleLbl, kTitleWidth, center().x - frame().x);
    rotateWithDuration(duration);
}

void ProgressView::rotateWithDuration(double duration) { m_rotateView->rotateWithDuration(duration); }

// Unlike the title given on showing, this text may take the whole width of the view and not just
// 200 points. The turning goes on untouched.
void ProgressView::changeTitileWithText(const std::string& text)
{
    m_titleLbl->setNumberOfLines(1);
    m_titleLbl->setText(text);
    fitCentred(*m_titleLbl, bounds().width, bounds().width / 2);
}

// The view stays with its parent, so ShowProgressWithTitle can bring it back; the animation is
// removed since it would otherwise repeat for ever behind a hidden view.
void ProgressView::HideProgress()
{
    setHidden(true);
    m_rotateView->stop();
}

// The pie of the box's ring.

PieRingView::PieRingView(const ui::Rect& frame) : ui::View(frame), m_image(imageNamed("progress_blue_circle.png"))
{
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
}

// The ends are swapped before the value is stored, so progress() answers 100 after setProgress(0),
// and 0 after setProgress(100). Values between are kept as they are.
void PieRingView::setProgress(double percent)
{
    // Nearly nothing done shows the whole ring; nearly all of it, none.
    if (percent <= 0.01)
        percent = 100;
    else if (percent >= 99.99)
        percent = 0;
    m_progress = percent;
    setNeedsDisplay();
}

double PieRingView::remainingSweep() const
{
    // The pie runs back from the top to the progress: all of the ring for
    // "100" (nearly nothing done), none for "0".
    if (m_progress >= 100)
        return 2 * kPi;
    if (m_progress <= 0)
        return 0;
    // Each percent takes 3.6 degrees off the full turn: 25 leaves 360 - 90 = 270 degrees, 50
    // leaves 180.
    return 2 * kPi - m_progress * 3.6 * kPi / 180;
}

void PieRingView::draw(ui::Painter& painter, const ui::Rect&)
{
    const double sweep = remainingSweep();
    if (sweep <= 0 || m_image.isNull())
        return;
    const ui::Point middle{bounds().width / 2, bounds().height / 2};
    // Angles count from the right-hand side, so the top is a quarter turn back. At 25 percent the
    // pie runs from three o'clock by way of six and nine to twelve, and the first quarter stays
    // empty.
    const double top = -kPi / 2;
    ui::Path pie;
    pie.moveTo(middle).arc(middle, bounds().width / 2, top - sweep, top).close();
    const ui::Painter::Scope scope(painter);
    // The clip must be set before the image is drawn; it cuts the whole blue ring down to the pie.
    painter.clipToPath(pie);
    painter.drawImage(m_image, bounds());
}

// OpenProgressView.

OpenProgressView::OpenProgressView(const ui::Rect& frame) : ui::View(frame)
{
    setHidden(true);
    setBackgroundColor(ui::Color::clear());
    setAutoresizingMask(ui::KFlexibleSize);
    // The width the box gets beyond its title, used by updateBackground.
    m_offsetHorizontal = SysInfo::sharedInfo().getIsiPadDevice() ? 50 : 42;
    auto dark = backdrop(bounds(), ui::Color::white(0));
    dark->setAlpha(0.6);
    addSubview(dark);

    m_view = ui::make<ui::View>();
    m_view->setAutoresizingMask(ui::KFlexibleMargins);
    m_left = picture("progress_box_left_side.png");
    m_right = picture("progress_box_left_side.png");
    // The right end is the left end's picture mirrored, so one image serves both.
    m_right->setTransform(ui::Transform::scale(-1, 1));
    m_body = picture("progress_box_line.png");
    // Stretched from its middle, so its edges stay sharp.
    const double bodyEdge = std::floor(m_body->image().size().width / 2 - 1);
    // The insets are the parts that aren't stretched: a picture 21 points wide gives floor(10.5 -
    // 1) = 9 on each side and leaves 3 in the middle to stretch.
    m_body->setImage(m_body->image().resizable({0, bodyEdge, 0, bodyEdge}));
    m_divider = picture("progress_box_divide_line.png");
    for (const auto& part : {m_left, m_body, m_right, m_divider})
        m_view->addSubview(part);
    addSubview(m_view);

    m_progressImageView = picture("progress_circle_open.png");
    m_rotateView = ui::make<RotateView>(m_progressImageView->bounds(), "mark.png");
    // The mark stays out of sight until rotateWithDuration is called.
    m_rotateView->mark().setHidden(true);
    m_progressImageView->addSubview(m_rotateView);
    m_view->addSubview(m_progressImageView);

    m_titleLabel = whiteLabel(platform::localized("Loading image"), ui::Font::named("HelveticaNeue-Bold", 16), 1);
    m_titleLabel->setTextShadow(ui::Color::white(0), {1, 1});
    m_textLabel = whiteLabel("(         )", ui::Font::named("HelveticaNeue-Bold", 12), 1);
    m_textLabel->setTextShadow(ui::Color::white(0), {1, 1});
    m_view->addSubview(m_titleLabel);
    m_view->addSubview(m_textLabel);

    const ui::Size ring = imageNamed("progress_blue_circle.png").size();
    m_percentImageView = ui::make<PieRingView>(ui::Rect{0, 0, ring.width, ring.height});
    m_view->addSubview(m_percentImageView);
    // The order counts from here: setProgress builds the label from m_titleString and passes the
    // value to the pie, so both must exist, and updateBackground comes last because it measures
    // the finished title.
    m_titleString = m_titleLabel->text();
    setProgress(0);
    updateBackground();
}

// The duration is not used and no turning starts here; a caller who wants the mark calls
// rotateWithDuration afterwards.
void OpenProgressView::ShowProgressWithTitle(const std::string& title, const std::string& text, double)
{
    if (superview())
        superview()->bringSubviewToFront(this);
    setHidden(false);
    setProgress(0);
    m_rotateView->mark().setHidden(true);
    m_titleString = title;
    // The blanks are measured with the title and widen the box. That leaves room for the ": 45%"
    // setProgress later writes, as setProgress does not lay the box out again. Until then no
    // percentage shows.
    m_titleLabel->setText("    " + title + "    ");
    m_textLabel->setText(text);
    updateBackground();
}

void OpenProgressView::setProgress(float percent)
{
    m_progress = percent;
    // The label drops the fraction, so 99.9 reads 99%, while the pie gets the value whole.
    m_titleLabel->setText(m_titleString + ": " + std::to_string(int(percent)) + "%");
    m_percentImageView->setProgress(percent);
}

// Sizes the box from the title and then stacks ring, title, divider and second line from the top.
// Each takes its y from the bottom of the one before, so the order of the steps has to stay.
void OpenProgressView::updateBackground()
{
    const bool tablet = SysInfo::sharedInfo().getIsiPadDevice();
    const ui::Size cap = m_left->frame().size();
    const double titleWidth = std::ceil(m_titleLabel->sizeThatFits({0, 0}).width);
    // A title 150.3 wide counts as 151 and gives a box of 193 with an offset of 42. With end
    // pieces of 20 the middle piece is then 153 wide.
    const double width = std::ceil(titleWidth + m_offsetHorizontal);
    const double height = cap.height;
    m_view->setFrame({std::round((bounds().width - width) / 2), std::round((bounds().height - height) / 2), width, height});
    m_left->setFrame({0, 0, cap.width, cap.height});
    m_right->setFrame({width - cap.width, 0, cap.width, cap.height});
    // For a title so short that the two ends fill the box, the middle piece gets width 0 and not a
    // negative one.
    m_body->setFrame({cap.width, 0, std::max(0.0, width - 2 * cap.width), cap.height});

    const ui::Size ring = m_progressImageView->frame().size();
    m_progressImageView->setFrame({std::round((width - ring.width) / 2), tablet ? 36.0 : 20.0, ring.width, ring.height});
    // Only the centre is set: the pie keeps the size of its own picture, whatever the size of the
    // ring under it.
    m_percentImageView->setCenter(m_progressImageView->center());

    const double titleHeight = std::ceil(m_titleLabel->sizeThatFits({width, 100}).height);
    m_titleLabel->setFrame({0, m_progressImageView->frame().bottom() + (tablet ? 14 : 10), width, titleHeight});
    m_divider->setFrame({cap.width, m_titleLabel->frame().bottom() + 4, std::max(0.0, width - 2 * cap.width),
                         m_divider->frame().height});
    const double textHeight = std::ceil(m_textLabel->sizeThatFits({width, 100}).height);
    m_textLabel->setFrame({0, m_divider->frame().bottom() + 4, width, textHeight});
}

void OpenProgressView::rotateWithDuration(double duration)
{
    m_rotateView->mark().setHidden(false);
    m_rotateView->rotateWithDuration(duration);
}

// Leaves m_titleString alone, so this text lasts until the next setProgress writes title and
// percentage again.
void OpenProgressView::changeTitileWithText(const std::string& text) { m_titleLabel->setText(text); }

void OpenProgressView::HideProgress()
{
    setHidden(true);
    m_rotateView->stop();
}

// The dial.

DialArcView::DialArcView(const ui::Rect& frame) : ui::View(frame)
{
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
}

void DialArcView::runTo(double value, double from, double duration)
{
    m_value = value;
    m_from = from;
    m_start = platform::RunLoop::main().now();
    m_duration = duration;
    setNeedsDisplay();
    // Each tick only asks for a redraw; how far the arc has come is read from the clock, so late
    // ticks don't slow the run. The redraw is asked for before the timer stops, so the last
    // drawing shows the finished arc.
    m_tick.start(kFrameInterval, true, [this] {
        setNeedsDisplay();
        if (platform::RunLoop::main().now() >= m_start + m_duration)
            m_tick.stop();
    });
}

// Gives the part of the arc to draw, not an angle. Without a duration, as before the first run, it
// is all of it.
double DialArcView::shownEnd() const
{
    if (m_duration <= 0)
        return 1;
    const double t = (platform::RunLoop::main().now() - m_start) / m_duration;
    // From 0.25, a curve value of 0.4 gives 0.25 + 0.75 * 0.4 = 0.55. The time may run past the
    // end; draw holds the result within 0 to 1.
    return m_from + (1 - m_from) * ui::curveValue(ui::AnimationCurve::KEaseIn, t);
}

void DialArcView::draw(ui::Painter& painter, const ui::Rect&)
{
    double end = m_value * 2 * kPi;
    // The full turn is cut short before the running part is applied, so even a finished 100
    // percent stays just under 2 * pi.
    if (end > 2 * kPi - kFullTurnGap)
        end = 2 * kPi - kFullTurnGap;
    end *= std::clamp(shownEnd(), 0.0, 1.0);
    if (end <= 0)
        return;
    const ui::Point middle{bounds().width / 2, bounds().height / 2};
    const double top = -kPi / 2;
    ui::Path arc;
    // The path starts at the arc's own first point, so no stray line leads to it.
    arc.moveTo({middle.x, middle.y - kArcRadius}).arc(middle, kArcRadius, top, top + end);
    painter.strokePath(arc, kArcWidth, kArcColor);
}

ProgressView_2::ProgressView_2(const std::string& title) : m_hasTitle(!title.empty())
{
    const ui::Window* window = ui::Window::main();
    // Without a main window a screen of 1280 by 800 is assumed.
    const ui::Rect screen = window ? window->rootView().bounds() : ui::Rect{0, 0, 1280, 800};
    setFrame(screen);
    setAlpha(0.95);
    setAutoresizingMask(ui::KFlexibleSize);
    auto dark = backdrop(bounds(), ui::Color::white(0));
    dark->setAlpha(0.6);
    addSubview(dark);

    m_circleBg = picture("progress_bg.png");
    const ui::Size d = m_circleBg->frame().size();
    m_circleBg->setFrame({std::round((screen.width - d.width) / 2), std::round((screen.height - d.height) / 2), d.width, d.height});
    m_circleBg->setAutoresizingMask(ui::KFlexibleMargins);
    addSubview(m_circleBg);
    m_circle = ui::make<DialArcView>(m_circleBg->bounds());
    m_circleBg->addSubview(m_circle);

    m_progressLbl = whiteLabel("0", ui::Font::named("NeoSansW1G-Regular", 48), 1);
    m_percentLbl = whiteLabel("%", ui::Font::named("NeoSansW1G-Regular", 18), 1);
    m_circleBg->addSubview(m_progressLbl);
    m_circleBg->addSubview(m_percentLbl);
    // Has to come before the title, which is placed at the bottom edge of the number.
    UpdateLabelsWithValue("0");
    if (m_hasTitle) {
        auto titleLabel = whiteLabel(title, ui::Font::named("NeoSansW1G-Regular", 18), 2);
        titleLabel->setTextColor(kDialTitleColor);
        titleLabel->setFrame({30, m_progressLbl->frame().bottom(), d.width - 60, 40});
        m_circleBg->addSubview(titleLabel);
    }
}

void ProgressView_2::UpdateLabelsWithValue(const std::string& text)
{
    m_progressLbl->setText(text);
    const ui::Size dial = m_circleBg->frame().size();
    const ui::Size s = m_progressLbl->sizeThatFits({dial.width, 1000});
    const double w = std::ceil(s.width);
    const double h = std::ceil(s.height);
    // With a title the number starts a quarter of the way down and leaves room below; without one
    // it is centred.
    const double y = m_hasTitle ? std::round(dial.height / 4) : std::round((dial.height - h) / 2);
    m_progressLbl->setFrame({std::round((dial.width - w) / 2), y, w, h});
    // The number alone is centred and the sign follows its right edge, so the sign moves as the
    // number gains digits.
    m_percentLbl->setFrame({m_progressLbl->frame().right(), y, 20, 35});
}

void ProgressView_2::setProgress(int percent)
{
    const float b = float(percent) / 100;
    if (b <= m_currentValue)
        return;
    // m_currentValue already holds the goal of the present run, so only higher values get this
    // far. They don't queue up: the last one given replaces any before it.
    if (m_updating) {
        m_newToValue = b;
        return;
    }
    m_updating = true;
    // A full dial takes two seconds, and a part its share: from 20 to 80 percent takes 1.2.
    const double seconds = 2.0 * (b - m_currentValue);
    m_delayed.after(seconds, [this] { SetAnimationDone(); });
    // Only a run that reaches 100 percent tells the delegate. The pointer is tested again when the
    // call is due, as setDelegate may have cleared it by then.
    if (b >= 1 && m_delegate)
        m_delayed.after(seconds, [this] {
            if (m_delegate)
                m_delegate->didFinishAnimation(*this);
        });
    // Both calls work from the old m_currentValue, so it may only be replaced after them.
    setProgressValue(b, float(seconds));
    // The arc starts where the last one ended: from 0.2 to 0.8 it begins at 0.25 of the new arc,
    // again 0.2 of a turn. The early return above keeps b over 0, so the division holds.
    m_circle->runTo(b, m_currentValue / b, seconds);
    m_currentValue = b;
}

void ProgressView_2::setProgressValue(float value, float seconds)
{
    value = std::min(value, 1.0f);
    if (seconds - kNumberStep > 0) {
        const int start = std::min(100, int(m_currentValue * 100));
        // Rounded down, so the count stays short of the goal. From 0 to 50 percent in 1 s the step
        // is 10: the number shows 0, 10, 20 and 30 up to 0.6 s, and 50 at the end.
        const int step = int(std::floor((value - m_currentValue) * kNumberStep / seconds * 100));
        int shown = start;
        for (double t = 0; t < seconds - kNumberStep; t += kNumberStep, shown += step)
            m_delayed.after(t, [this, shown] { UpdateLabelsWithValue(std::to_string(shown)); });
    }
    // Sets the exact goal whatever the steps came to. A run too short for steps, such as 5 percent
    // in 0.1 s, changes the number just this once.
    m_delayed.after(seconds, [this, value] {
        char text[16];
        std::snprintf(text, sizeof text, "%.0f", double(value) * 100);
        UpdateLabelsWithValue(text);
    });
}

void ProgressView_2::SetAnimationDone()
{
    // Cleared first, or setProgress would take the dial for still running and merely store the
    // value again.
    m_updating = false;
    // A value already reached fails this test, so m_newToValue needs no reset. Rounding keeps a
    // small float error from turning it into the percent below.
    if (m_newToValue > m_currentValue)
        setProgress(int(std::lround(m_newToValue * 100)));
}

// Only hides: the reached value stays, and delayed calls already set are not cancelled here.
void ProgressView_2::HideProgress() { setHidden(true); }

}  // namespace settings
