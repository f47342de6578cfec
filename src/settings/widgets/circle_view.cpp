/*
 * Picks a ring diameter from fixed sizes and draws the ring as one rounded, bordered subview. Each
 * constructor ends in addRing and differs only in where the diameter comes from: the current
 * device, an interface orientation or the caller. The diameter is chosen once, at construction, so
 * a later resize can move the ring but does not pick a new size.
 */
#include "settings/widgets/circle_view.h"

#include "settings/sys_info.h"

#include <algorithm>

namespace settings {

namespace {

constexpr double kTabletDiameter = 600;
constexpr double kTallPhoneDiameter = 424;
constexpr double kLargePhoneDiameter = 474;
constexpr double kPortraitTallPhoneDiameter = 444;
constexpr double kShortPhoneDiameter = 376;
/// Phones whose longer side is longer than this are tall.
constexpr double kShortPhoneSide = 480;
constexpr double kLargePhoneScale = 2.9;
constexpr double kRingWidth = 2;
constexpr ui::Color kRingColour = ui::Color::rgb(32, 58, 95);

bool isTablet() { return SysInfo::sharedInfo().getIsiPadDevice(); }

}  // namespace

CircleView::CircleView(const ui::Rect& frame) : ui::View(frame) { addRing(ringDiameter()); }

CircleView::CircleView(const ui::Rect& frame, Diameter diameter) : ui::View(frame) { addRing(diameter.value); }

// Calls new directly because the constructor taking a Diameter is private. The wrapper type keeps
// a plain number from selecting the orientation overload.
std::shared_ptr<CircleView> CircleView::withDiameter(const ui::Rect& frame, double diameter)
{
    return std::shared_ptr<CircleView>(new CircleView(frame, Diameter{diameter}));
}

CircleView::CircleView(const ui::Rect& frame, int orientation) : ui::View(frame)
{
    addRing(ringDiameter(orientation));
}

double CircleView::getScreenSideWidth(bool smaller)
{
    const base::Size size = SysInfo::sharedInfo().screenSize();
    return smaller ? std::min(size.width, size.height) : std::max(size.width, size.height);
}

bool CircleView::iPhone6PlusDevice() { return SysInfo::sharedInfo().screenScale() > kLargePhoneScale; }

double CircleView::ringDiameter()
{
    return ringDiameterFor(isTablet(), getScreenSideWidth(false), SysInfo::sharedInfo().screenScale());
}

// A tablet ignores the other two values. A phone 736 points long at scale 3 gets 474, one of 667
// at scale 2 gets 424, and one of exactly 480 counts as short and gets 376.
double CircleView::ringDiameterFor(bool tablet, double largerSide, double scale)
{
    if (tablet)
        return kTabletDiameter;
    if (largerSide > kShortPhoneSide)
        return scale > kLargePhoneScale ? kLargePhoneDiameter : kTallPhoneDiameter;
    return kShortPhoneDiameter;
}

// Scale plays no part here, unlike in ringDiameterFor. Above 480 points of height, orientations 3
// and 4 give 424 and any other value gives 444.
double CircleView::ringDiameter(int orientation)
{
    if (isTablet())
        return kTabletDiameter;
    if (SysInfo::sharedInfo().screenSize().height > kShortPhoneSide) {
        const bool landscape = orientation == 3 || orientation == 4;
        return landscape ? kTallPhoneDiameter : kPortraitTallPhoneDiameter;
    }
    return kShortPhoneDiameter;
}

void CircleView::addRing(double diameter)
{
    m_ring = ui::make<ui::View>(ui::Rect{0, 0, diameter, diameter});
    m_ring->setAlpha(1);
    m_ring->setBackgroundColor(ui::Color::clear());
    // Half the side as radius turns the square into a circle: 424 wide gives 212.
    m_ring->setCornerRadius(m_ring->frame().width / 2);
    m_ring->setBorder(kRingWidth, kRingColour);
    m_ring->setAutoresizingMask(ui::KFlexibleMargins);
    // Centred on the view's own centre, which is in the superview's points:
    // a view away from the origin shows its ring offset by that much.
    m_ring->setCenter(center());
    addSubview(m_ring);
}

}  // namespace settings
