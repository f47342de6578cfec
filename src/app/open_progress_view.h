#pragma once

#include "platform/ui/view.h"

#include <string>

namespace app {

/// The full-screen waiting view: the canvas dimmed, a round panel with a
/// ring that fills with the progress, the percentage inside it and the title
/// below. Main thread.
class OpenProgressView final : public ui::View {
public:
    explicit OpenProgressView(std::string title);

    /// Percent, 0 to 100; values outside are clamped.
    void setProgress(int percent);
    int progress() const { return m_percent; }
    const std::string& title() const { return m_title; }
    void HideProgress();

protected:
    void draw(ui::Painter& painter, const ui::Rect& dirty) override;

private:
    std::string m_title;
    int m_percent = 0;
};

}  // namespace app
