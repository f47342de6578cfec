#pragma once

#include "help/help_page_view.h"

#include <algorithm>
#include <cmath>
#include <optional>

/// The pieces that every help page's table shares: the photo in the
/// middle, the menu panel at the top-left, the hand at the top-right, the
/// tool's menus in the bottom corners, and the captions under the hand and
/// over Apply.
namespace help::rows {

using L = HelpPageLayout;
using ui::Point;
using ui::Rect;
using ui::Size;

// Points on the quarter circle of a corner menu, by angle.
inline constexpr double kCos11 = 0.9807852804032304;
inline constexpr double kSin11 = 0.19509032201612825;
inline constexpr double kCos22 = 0.9238795325112867;
inline constexpr double kSin22 = 0.38268343236508984;
inline constexpr double kCos45 = 0.7071067811865476;
inline constexpr double kSin45 = 0.7071067811865475;

inline double trunc(double v) { return std::trunc(v); }
inline double bottom(const Rect& r) { return r.y + r.height; }
inline double right(const Rect& r) { return r.x + r.width; }

inline Point centred(const L& l, Size e) { return {(l.W - e.width) / 2, (l.H - e.height) / 2}; }
inline Point topLeft(const L&, Size) { return {0, 0}; }
inline Point topRight(const L& l, Size e) { return {l.W - e.width, 0}; }
inline Point bottomLeft(const L& l, Size e) { return {0, l.H - e.height}; }
inline Point bottomRight(const L& l, Size e) { return {l.W - e.width, l.H - e.height}; }
/// 10 points from the right edge, 5 below the hand.
inline Point underHand(const L& l, Size e) { return {l.W - e.width - 10, bottom(l.r("hand")) + 5}; }
/// 5 points from the right edge, 5 above the Apply picture.
inline Point overApply(const L& l, Size e) { return {l.W - e.width - 5, l.r("apply").y - e.height - 5}; }

/// The photo, centred, then moved sideways as far as it takes to clear
/// what the tool's rings in the bottom corners draw (on a phone on its side
/// they reach over it); between two rings that leave too little room, it
/// stands midway between the two places.
inline Point clearOfCornerMenus(const L& l, Size e)
{
    constexpr double kGap = 4;
    const Point centre = centred(l, e);
    const double bottomOfPhoto = centre.y + e.height;
    const std::optional<double> menu = l.drawnEdge("menu", centre.y, bottomOfPhoto, true);
    const std::optional<double> list = l.drawnEdge("list", centre.y, bottomOfPhoto, false);
    const double least = menu ? *menu + kGap : 0;
    const double most = (list ? *list - kGap : l.W) - e.width;
    if (least > most)
        return {(least + most) / 2, centre.y};
    return {std::clamp(centre.x, least, most), centre.y};
}

constexpr HelpRow photo(const char* picture)
{
    return {HelpElementKind::KImage, "photo", picture, nullptr, HelpDevice::KAll, clearOfCornerMenus};
}
constexpr HelpRow menuPanel(const char* picture = "main_left_menu.png")
{
    return {HelpElementKind::KImage, "panel", picture, nullptr, HelpDevice::KAll, topLeft};
}
constexpr HelpRow hand(const char* picture, HelpDevice device = HelpDevice::KAll)
{
    return {HelpElementKind::KImage, "hand", picture, nullptr, device, topRight};
}
constexpr HelpRow handLabel(HelpDevice device = HelpDevice::KAll)
{
    return {HelpElementKind::KCaption, "hand_label", nullptr, "Main menu", device, underHand};
}
constexpr HelpRow apply(const char* picture, HelpDevice device = HelpDevice::KAll)
{
    return {HelpElementKind::KImage, "apply", picture, nullptr, device, bottomRight};
}
constexpr HelpRow applyLabel(const char* text, HelpDevice device = HelpDevice::KAll)
{
    return {HelpElementKind::KCaption, "apply_label", nullptr, text, device, overApply};
}
/// The tool's menu in the bottom-left corner.
constexpr HelpRow menu(const char* picture) { return {HelpElementKind::KImage, "menu", picture, nullptr, HelpDevice::KAll, bottomLeft}; }
/// The list menu in the bottom-right corner.
constexpr HelpRow list(const char* picture) { return {HelpElementKind::KImage, "list", picture, nullptr, HelpDevice::KAll, bottomRight}; }

/// A column of pictures centred on the side panel's axis, each under the
/// one before; the first at `top`.
inline double onAxis(const L& l, Size e) { return l.W - l.C() - 0.5 * e.width; }
inline Point below(const L& l, Size e, const char* previous) { return {onAxis(l, e), bottom(l.r(previous))}; }

}  // namespace help::rows
