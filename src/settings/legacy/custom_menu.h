#pragma once

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"
#include "settings/widgets/segmented_button.h"

#include <memory>
#include <vector>

namespace settings {

/// Told of the proportion toolbar's choices.
class CustomMenuDelegate {
public:
    virtual ~CustomMenuDelegate() = default;
    /// "ImageProportion" of the presets changed.
    virtual void SetNewProportion() = 0;
    virtual void ChangeOrientationToVertical(bool portrait) = 0;
};

/// The crop-proportion toolbar: a portrait/landscape switch, eight
/// proportion buttons (the photo's own, free, square, 2x3, 3x4, 4x5, 5x7,
/// 9x16) and a picture of the current one. A proportion is stored under
/// "ImageProportion" of the presets, the delegate is told and the toolbar
/// hides; switching the orientation keeps it up. Main thread.
class CustomMenu final : public ui::View {
public:
    static constexpr int kProportions = 8;

    /// The icon lists hold a picture per proportion code, portrait and landscape.
    CustomMenu(const ui::Rect& frame, CustomMenuDelegate* delegate, bool isVerticalImage,
               std::vector<ui::Image> verticalIcons, std::vector<ui::Image> horizontalIcons);

    /// Stores `code` (0 to 7) and tells the delegate.
    void proportionPressed(int code);
    void SetProportion(bool portrait);
    void SegmControlAction(int segment);
    /// Places the toolbar at the foot of the view.
    void FitToScreen(bool tablet, bool portrait);

    bool isVerticalImage() const { return m_isVerticalImage; }
    const ui::ImageView& activeTool() const { return *m_activeTool; }
    const std::vector<std::shared_ptr<ui::Button>>& proportionButtons() const { return m_buttons; }

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesEnded(const std::vector<ui::Touch>&) override {}

private:
    void setImagesForButtons();
    void showCurrent();
    const std::vector<ui::Image>& icons() const { return m_isVerticalImage ? m_verticalIcons : m_horizontalIcons; }

    CustomMenuDelegate* m_delegate;
    bool m_isVerticalImage;
    std::vector<ui::Image> m_verticalIcons;
    std::vector<ui::Image> m_horizontalIcons;
    std::shared_ptr<ui::ImageView> m_background;
    std::shared_ptr<ui::ImageView> m_activeTool;
    std::shared_ptr<SegmentedButton> m_orientation;
    std::vector<std::shared_ptr<ui::Button>> m_buttons;
};

}  // namespace settings
