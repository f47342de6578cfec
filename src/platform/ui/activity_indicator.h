#pragma once

#include "platform/run_loop.h"
#include "platform/ui/view.h"

namespace ui {

/// The spinning wheel of spokes that says "busy". It steps round twelve
/// times a second while animating and is hidden when stopped, unless told
/// otherwise.
class ActivityIndicator : public View {
public:
    /// `diameter` in points: 20 small, 37 large.
    explicit ActivityIndicator(double diameter = 37);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_timer.isActive(); }
    void setHidesWhenStopped(bool hides);
    void setColor(const Color& color);

    Size sizeThatFits(Size) const override { return {m_diameter, m_diameter}; }

protected:
    void draw(Painter& painter, const Rect& dirty) override;

private:
    double m_diameter;
    Color m_color = Color::rgb(192, 222, 255);
    bool m_hidesWhenStopped = true;
    int m_step = 0;
    platform::Timer m_timer;
};

}  // namespace ui
