#pragma once

#include "platform/run_loop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>

/// Three older waiting views beside the opening and saving panel: a turning
/// ring with a caption, a box with a ring and a percentage, and a dial whose
/// arc and number run up to each new value. Each is added over a view,
/// updated, and hidden (not removed) with `HideProgress`. Main thread.
namespace settings {

/// The key of the turning part's animation.
inline constexpr const char* kRotationAnimation = "rotationAnimation";

/// A mark that runs round a ring: the ring's picture and the mark moving
/// along its edge, once a turn per `duration`, for ever.
class RotateView final : public ui::View {
public:
    RotateView(const ui::Rect& frame, const char* mark);
    void rotateWithDuration(double duration);
    void stop();
    ui::ImageView& mark() const { return *m_mark; }

private:
    std::shared_ptr<ui::ImageView> m_mark;
    ui::Point m_rest;
};

/// A turning ring over a dark backdrop with a caption under it.
class ProgressView final : public ui::View {
public:
    explicit ProgressView(const ui::Rect& frame);
    void ShowProgressWithTitle(const std::string& title, double duration);
    void rotateWithDuration(double duration);
    /// One line, centred.
    void changeTitileWithText(const std::string& text);
    void HideProgress();
    ui::Label& TitleLbl() const { return *m_titleLbl; }
    RotateView& rotateView() const { return *m_rotateView; }

private:
    std::shared_ptr<ui::ImageView> m_circle;
    std::shared_ptr<RotateView> m_rotateView;
    std::shared_ptr<ui::Label> m_titleLbl;
};

/// A ring filled by a pie of the progress: the blue ring shows what is left.
class PieRingView final : public ui::View {
public:
    explicit PieRingView(const ui::Rect& frame);
    /// Percent, 0 to 100.
    void setProgress(double percent);
    double progress() const { return m_progress; }
    /// The angle (radians, clockwise from the top) the blue part covers.
    double remainingSweep() const;

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    ui::Image m_image;
    double m_progress = 0;
};

/// A stretchable box with an open ring, a title with its percentage and a
/// second line.
class OpenProgressView final : public ui::View {
public:
    explicit OpenProgressView(const ui::Rect& frame);
    void ShowProgressWithTitle(const std::string& title, const std::string& text, double duration);
    /// Percent; the title reads "<title>: <percent>%".
    void setProgress(float percent);
    float progress() const { return m_progress; }
    void rotateWithDuration(double duration);
    void changeTitileWithText(const std::string& text);
    void HideProgress();
    ui::Label& titleLabel() const { return *m_titleLabel; }
    ui::View& box() const { return *m_view; }

private:
    void updateBackground();

    std::shared_ptr<ui::View> m_view;
    std::shared_ptr<ui::ImageView> m_left;
    std::shared_ptr<ui::ImageView> m_body;
    std::shared_ptr<ui::ImageView> m_right;
    std::shared_ptr<ui::ImageView> m_divider;
    std::shared_ptr<ui::ImageView> m_progressImageView;
    std::shared_ptr<RotateView> m_rotateView;
    std::shared_ptr<PieRingView> m_percentImageView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_textLabel;
    std::string m_titleString;
    float m_progress = 0;
    double m_offsetHorizontal = 42;
};

/// The arc of the dial, drawn up to a part of its sweep that runs on with
/// the clock.
class DialArcView final : public ui::View {
public:
    explicit DialArcView(const ui::Rect& frame);
    /// The arc to `value` (0 to 1 of a turn), its end running from `from`
    /// of the way there to all of it over `duration` seconds, easing in.
    void runTo(double value, double from, double duration);
    double shownEnd() const;

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    double m_value = 0;
    double m_from = 1;
    double m_start = 0;
    double m_duration = 0;
    platform::Timer m_tick;
};

class ProgressView_2;

class ProgressViewDelegate_2 {
public:
    virtual ~ProgressViewDelegate_2() = default;
    virtual void didFinishAnimation(ProgressView_2& view) = 0;
};

/// A dial whose number and arc run up to each new value; it never runs
/// back, and a value given while it runs is shown when the run ends.
class ProgressView_2 final : public ui::View {
public:
    /// Over the whole screen; `title` may be empty.
    explicit ProgressView_2(const std::string& title);
    void setDelegate(ProgressViewDelegate_2* delegate) { m_delegate = delegate; }

    /// Percent.
    void setProgress(int percent);
    /// Counts the number up to `value` (0 to 1) over `seconds` in steps of
    /// 0.2 s, ending on it.
    void setProgressValue(float value, float seconds);
    void HideProgress();

    float currentValue() const { return m_currentValue; }
    ui::Label& progressLabel() const { return *m_progressLbl; }
    DialArcView& arc() const { return *m_circle; }

private:
    void SetAnimationDone();
    void UpdateLabelsWithValue(const std::string& text);

    std::shared_ptr<ui::ImageView> m_circleBg;
    std::shared_ptr<ui::Label> m_progressLbl;
    std::shared_ptr<ui::Label> m_percentLbl;
    std::shared_ptr<DialArcView> m_circle;
    float m_currentValue = 0;
    float m_newToValue = 0;
    bool m_updating = false;
    bool m_hasTitle = false;
    ProgressViewDelegate_2* m_delegate = nullptr;
    platform::DelayedCalls m_delayed;
};

}  // namespace settings
