#pragma once

#include "platform/ui/view.h"

#include <string>

namespace app {

/// The dial behind the waiting panels: its size and how it is drawn, so
/// that the progress panel and the spinning indicator look the same.
struct ProgressDial {
    static constexpr double kSide = 220;
    /// The track the progress arc follows.
    static constexpr double kRingRadius = 84.5;
    static constexpr double kArcWidth = 3;
    /// Draws the dial centred on `centre`.
    static void draw(ui::Painter& painter, ui::Point centre);
    static ui::Color arcColor();
    static ui::Color captionColor();
};

/// The full-screen waiting view: the canvas dimmed, a round dial with the
/// percentage inside it and an arc along the dial that grows with it, and
/// under the number either a two-line title or the resolution a photo is
/// opened or saved at. Main thread.
class OpenProgressView final : public ui::View {
public:
    /// With a title under the number; an empty title leaves the number alone
    /// in the middle of the dial.
    explicit OpenProgressView(std::string title);
    /// With a resolution, a width and a height joined by " x ", as
    /// "(4000 x 3000)"; the separator stands centred under the number.
    static std::shared_ptr<OpenProgressView> withResolution(std::string resolution);

    /// Percent, 0 to 100; the number shows its integer part.
    void setProgress(double percent);
    int progress() const { return m_shown; }
    double progressValue() const { return m_value; }
    const std::string& title() const { return m_title; }
    const std::string& resolution() const { return m_resolution; }
    /// A line above the number; empty by default.
    void setUpperTitle(std::string text);
    const std::string& upperTitle() const { return m_upperTitle; }
    /// The end angle of the progress arc in radians, 0 at the right, the
    /// arc starting at the top (−π/2) and running clockwise.
    double arcEndAngle() const;
    /// Hides the panel; it stays in its superview.
    void HideProgress();

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    std::string m_title;
    std::string m_resolution;
    std::string m_upperTitle;
    double m_value = 0;
    int m_shown = 0;
};

}  // namespace app
