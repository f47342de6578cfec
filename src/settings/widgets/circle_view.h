#pragma once

#include "platform/ui/view.h"

#include <memory>

namespace settings {

/// A thin ring centred in the view, the backdrop behind the welcome screen's
/// buttons and the About screen. Its diameter follows the device and the
/// screen, not the frame, and it keeps to the middle when the view resizes.
class CircleView final : public ui::View {
public:
    /// The ring for the device the program plays.
    explicit CircleView(const ui::Rect& frame);
    /// The ring as it would be laid out for an interface orientation
    /// (1 portrait, 3 or 4 landscape).
    CircleView(const ui::Rect& frame, int orientation);

    /// A ring of a diameter the caller chose (for a device other than the
    /// one the program plays).
    static std::shared_ptr<CircleView> withDiameter(const ui::Rect& frame, double diameter);

    /// The smaller (true) or the larger side of the screen, in points.
    static double getScreenSideWidth(bool smaller);
    /// A phone screen of more than 2.9 pixels per point.
    static bool iPhone6PlusDevice();

    /// Ring diameters, in points, for the device the program plays.
    static double ringDiameter();
    static double ringDiameter(int orientation);
    /// The diameter for a tablet, or for a phone whose screen has this
    /// larger side (points) and scale.
    static double ringDiameterFor(bool tablet, double largerSide, double scale);

    const ui::View& ring() const { return *m_ring; }

private:
    struct Diameter {
        double value;
    };
    CircleView(const ui::Rect& frame, Diameter diameter);
    void addRing(double diameter);

    std::shared_ptr<ui::View> m_ring;
};

}  // namespace settings
