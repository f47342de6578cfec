#pragma once

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

namespace settings {

/// A row of equally wide buttons drawn from pictures, one of which is marked
/// active. Pressing a segment marks it; nobody is told, owners read
/// `getActiveSegmentValue` when they need the choice. Main thread.
class SegmentedButton final : public ui::View {
public:
    /// The control with `count` segments titled by `titles` (already
    /// localised; a missing title leaves its segment untitled). Segments are
    /// as high as the normal picture, whatever the frame's height. None is
    /// marked until `setActiveButton`.
    SegmentedButton(const ui::Rect& frame, int count, const std::string& normalImage,
                    const std::string& pressedImage, const std::string& separatorImage,
                    const std::vector<std::string>& titles);

    /// Marks segment `index` (none, for an index no segment has) and keeps it.
    void setActiveButton(int index);
    /// The index last marked; 0 before any.
    int getActiveSegmentValue() const { return m_indexOfActiveButton; }
    /// Takes `frame` and lays the segments out over its width and height.
    void updateSegmentedControlFrame(const ui::Rect& frame);

    int countOfButtons() const { return m_countOfButtons; }
    /// The segments, left to right; a segment's tag is its index.
    const std::vector<std::shared_ptr<ui::Button>>& segments() const { return m_segments; }

private:
    std::shared_ptr<ui::Button> createButtonWithFrame(const ui::Rect& frame, const std::string& title);
    void onSegmentPressed(const ui::Button& segment);
    void styleSegment(ui::Button& segment, bool active) const;

    int m_countOfButtons = 0;
    int m_indexOfActiveButton = 0;
    ui::Image m_segmentNormalImage;
    ui::Image m_segmentSelectedImage;
    std::vector<std::shared_ptr<ui::Button>> m_segments;
};

}  // namespace settings
