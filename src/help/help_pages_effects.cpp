// The Filters, Frames and Textures pages: a tool menu in the bottom-left
// corner, the list menu in the bottom-right one.

#include "help/help_page_id.h"
#include "help/help_page_rows.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace help {

namespace {

using namespace rows;
using K = HelpElementKind;
using D = HelpDevice;

constexpr double kCos67 = kSin22;
constexpr double kSin67 = kCos22;

// The balloons of the first page of each of these tools, which differ only
// in their texts and widths.

/// Right-aligned over the list menu in portrait, left of it otherwise.
Point rotateBalloon(const L& l, Size e)
{
    const Rect list = l.r("list");
    if (l.portrait())
        return {l.W - e.width, list.y - e.height};
    return {list.x - e.width - 5, l.H - e.height - 5};
}
Point zoomBalloon(const L& l, Size e)
{
    const Rect m = l.M();
    return {m.x + m.width / 2 - e.width / 2, m.y + 0.2 * m.height - l.I.height / 2};
}
/// Under the zoom balloon, never closer than 5 points to it.
Point doubleTapBalloon(const L& l, Size)
{
    const Rect m = l.M();
    return {m.x + l.I.width / 2, std::max(m.y + l.pick(0.4, 0.3) * m.width - l.I.height / 2, bottom(l.r("pinch")) + 5)};
}
/// Its bottom-right corner 5 points off the list menu's 45 degree point:
/// the ring and its captions lie on the far side of the tangent there (at
/// the point itself, moved by half an icon right and down, its icon covers
/// the ring's caption of the chosen item). A phone on its side has the list
/// reach high, and the point would put it on the photo's balloons: it
/// stands left of the list, over the rotate balloon.
Point tapAndHoldBalloon(const L& l, Size e)
{
    const Rect list = l.r("list");
    if (!l.tablet && !l.portrait())
        return {list.x - e.width - 5, l.r("rotate").y - e.height - 5};
    return {(l.W - list.width * kCos45) - e.width - 5, (l.H - list.height * kSin45) - e.height - 5};
}
Size tapAndHoldSize(const L& l) { return {l.pick(0.7, 1.0) * l.r("list").width, 0.25 * l.M().height}; }

template <int TabletPercent, int PhonePercent>
Size photoWidthQuarterHeight(const L& l)
{
    return {l.pick(TabletPercent / 100.0, PhonePercent / 100.0) * l.M().width, 0.25 * l.M().height};
}

/// Beside the tool menu, or on its arc on a phone in portrait.
Point menuBalloon(const L& l, Size)
{
    const Rect b = l.r("menu");
    if (!l.tablet && l.portrait())
        return {b.width * kCos67, (b.y + b.height) - b.height * kSin67 - l.I.height / 2};
    return {b.width + 5, b.y + b.height / 2};
}
Point besideMenuOnly(const L& l, Size)
{
    const Rect b = l.r("menu");
    return {b.width + 5, b.y + b.height / 2};
}

const HelpRow kFilterHelpPage1[] = {
    photo("tiny_planet_main_img.jpg"),
    menu("tiny_planet_menu_hide_img.png"),
    hand("main_hand_help.png", D::KTablet),
    hand("main_hand_simple_help.png", D::KPhone),
    list("tiny_planet_effect_menu_img.png"),
    menuPanel(),
    handLabel(D::KTablet),
    {K::KBalloonTextFirst, "rotate", "swipe_arc_90.png", "Rotate the menu to select any of the filters", D::KAll,
     rotateBalloon, photoWidthQuarterHeight<50, 80>},
    {K::KBalloon, "pinch", "pinch.png", "Pinch in/out to scale", D::KAll, zoomBalloon, photoWidthQuarterHeight<70, 100>},
    {K::KBalloon, "double_tap", "double_tap.png", "Double tap to fit screen/zoom to 1:1", D::KAll, doubleTapBalloon,
     photoWidthQuarterHeight<40, 90>},
    {K::KBalloonTextFirst, "tap_and_hold", "single_tap_and_hold.png", "View the image without the filter", D::KAll,
     tapAndHoldBalloon, tapAndHoldSize},
};

/// A caption that would end nearer the page's right edge than this reaches
/// over the list menu in the bottom-right corner.
constexpr double kListClearance = 150;

/// The Tiny Planet fan: a caption beside each of its three controls, at the
/// 78.75, 45 and 11.25 degree points of the menu picture.
const HelpRow kFilterHelpPage2[] = {
    photo("tiny_planet_main_img.jpg"),
    menu("tiny_planet_menu_img.png"),
    list("tiny_planet_effect_menu_hide_img.png"),
    hand("main_hand_help.png"),
    menuPanel(),
    handLabel(),
    {K::KCaption, "planet", nullptr, "Tap to switch between the planet and tube views", D::KAll,
     [](const L& l, Size) { return Point{5, l.H - l.r("menu").height * kCos11 - l.I.height / 4 - l.F / 2}; }},
    {K::KCaption, "scaling", nullptr, "Swipe right or left to determine the scaling", D::KAll,
     [](const L& l, Size) {
         const Rect b = l.r("menu");
         return Point{b.width * kCos45 + l.pick(0.5, 0.3) * l.I.width, l.H - b.height * kSin45 - l.I.height / 2};
     }},
    {K::KCaption, "rotate_slider", nullptr, "Rotate the image with two fingers", D::KAll,
     [](const L& l, Size) {
         const Rect b = l.r("menu");
         return Point{b.width * kCos11 - l.pick(0, 0.5) * l.I.width,
                      l.H - b.height * kSin11 - 0.8 * l.I.height - l.F / 2};
     }},
    // Where the one line would run over the list menu (a phone), the text
    // wraps just above the list, from the line's start to the page's edge.
    {K::KSmallTextBox, "rotate_slider_box", nullptr, "Rotate the image with two fingers", D::KAll,
     [](const L& l, Size e) { return Point{l.r("rotate_slider").x, l.r("list").y - e.height - 3}; },
     [](const L& l) { return Size{l.W - l.r("rotate_slider").x - 5, 2.5 * l.F}; }, "rotate_slider",
     kListClearance},
};

constexpr char kFoldText[] = "Tap to fold the menu to zoom the image";
Size foldBalloonSize(const L& l)
{
    const Rect b = l.r("menu");
    return {l.pick(0.5, 0.8) * l.M().width, b.height + b.height / 3};
}
Point maskBalloon(const L& l, Size e)
{
    const Rect m = l.M();
    return {m.x + m.width / 2 - e.width / 2, m.y + m.height / 2 - l.I.height / 2};
}
Size maskBalloonSize(const L& l) { return {0.7 * l.M().width, 0.5 * l.M().height}; }

/// Tilt-Shift and Vignette: the filter's fan, with the mask it moves on the photo.
std::vector<HelpRow> filterMaskPage(const char* photoPicture, const char* menuPicture, const char* maskText)
{
    return {
        photo(photoPicture),
        menu(menuPicture),
        list("tiny_planet_effect_menu_hide_img.png"),
        hand("main_hand_help.png"),
        menuPanel(),
        handLabel(),
        {K::KBalloon, "fold", "single_tap.png", kFoldText, D::KAll, menuBalloon, foldBalloonSize},
        {K::KBalloon, "mask", "pinch_h.png", maskText, D::KAll, maskBalloon, maskBalloonSize},
    };
}

const std::vector<HelpRow> kFilterHelpPage3 = filterMaskPage(
    "tilt_shift_main_img.jpg", "tilt_shift_menu_img.png", "Move and rotate the Tilt-Shift mask with two fingers");
const std::vector<HelpRow> kFilterHelpPage4 = filterMaskPage(
    "vignette_main_img.jpg", "vignette_effect_menu_img.png", "Move and rotate the Vignette mask with two fingers");

const HelpRow kFramesHelpPage1[] = {
    photo("frames_main_image.jpg"),
    menu("frames_menu_hide.png"),
    hand("main_hand_help.png", D::KTablet),
    hand("main_hand_simple_help.png", D::KPhone),
    menuPanel(),
    list("frames_list_menu.png"),
    handLabel(D::KTablet),
    {K::KBalloonTextFirst, "rotate", "swipe_arc_90.png", "Rotate the menu to select the frame to be applied", D::KAll,
     rotateBalloon, photoWidthQuarterHeight<50, 70>},
    {K::KBalloon, "pinch", "pinch.png", "Pinch in/out to scale", D::KAll, zoomBalloon, photoWidthQuarterHeight<75, 75>},
    {K::KBalloon, "double_tap", "double_tap.png", "Double tap to fit screen/zoom to 1:1", D::KAll, doubleTapBalloon,
     photoWidthQuarterHeight<40, 75>},
    {K::KBalloonTextFirst, "tap_and_hold", "single_tap_and_hold.png", "View the image without the frame", D::KAll,
     tapAndHoldBalloon, tapAndHoldSize},
};

template <int PercentDown>
Point centredOnPhoto(const L& l, Size e)
{
    const Rect m = l.M();
    return {m.x + m.width / 2 - e.width / 2, m.y + PercentDown / 100.0 * m.height - l.I.height / 2};
}

const HelpRow kFramesHelpPage2[] = {
    photo("frames_main_zoom_image.jpg"),
    menu("frames_menu.png"),
    list("tiny_planet_effect_menu_hide_img.png"),
    hand("main_hand_help.png"),
    menuPanel(),
    handLabel(),
    {K::KTextBox, "position", nullptr, "Position the photo in relation to the frame", D::KAll,
     // Beside the menu on a tablet; a phone has no room there before the
     // list and Apply, and shows it over them at the right edge.
     [](const L& l, Size e) {
         const Rect b = l.r("menu");
         if (!l.tablet)
             return Point{l.W - e.width - 5, l.r("list").y - e.height - 5};
         return Point{b.x + b.width, b.y + b.height / 2};
     },
     [](const L& l) {
         const Rect b = l.r("menu");
         return Size{0.5 * l.M().width, b.height + b.height / 3};
     }},
    {K::KBalloon, "scale", "pinch.png", "Scale the photo in relation to the frame", D::KAll, centredOnPhoto<30>,
     photoWidthQuarterHeight<70, 70>},
    {K::KBalloon, "drag", "drag.png", "Drag the photo in relation to the frame", D::KAll, centredOnPhoto<60>,
     photoWidthQuarterHeight<70, 70>},
};

const HelpRow kTextureHelpPage1[] = {
    photo("texture_main_img.jpg"),
    menu("textures_lt_menu_hide_img.png"),
    list("textures_list_menu_img.png"),
    hand("main_hand_help.png", D::KTablet),
    hand("main_hand_simple_help.png", D::KPhone),
    menuPanel(),
    handLabel(D::KTablet),
    {K::KBalloonTextFirst, "rotate", "swipe_arc_90.png", "Rotate the menu to select the group of textures", D::KAll,
     rotateBalloon, photoWidthQuarterHeight<50, 70>},
    {K::KBalloon, "pinch", "pinch.png", "Pinch in/out to scale", D::KAll, zoomBalloon, photoWidthQuarterHeight<75, 75>},
    {K::KBalloon, "double_tap", "double_tap.png", "Double tap to fit screen/zoom to 1:1", D::KAll, doubleTapBalloon,
     photoWidthQuarterHeight<40, 70>},
    {K::KBalloonTextFirst, "tap_and_hold", "single_tap_and_hold.png", "View the image without the texture", D::KAll,
     tapAndHoldBalloon, tapAndHoldSize},
};

constexpr char kTextureMenuText[] = "Rotate the menu to switch between the controls to adjust the texture";
Size textureMenuBalloonSize(const L& l)
{
    const Rect b = l.r("menu");
    return {l.pick(0.5, 0.7) * l.M().width, l.H - b.y + b.height / 3};
}

// The texture panel: a body stretched to 3/4 of its height with three
// swatches on a phone in landscape, four swatches otherwise.
bool threeSwatches(const L& l) { return l.W > l.H && !l.tablet; }
double panelScale(const L& l) { return threeSwatches(l) ? 0.75 : 1.0; }
double bodyTop(const L& l) { return l.H / 2 - panelScale(l) * trunc(l.r("body_natural").height) / 2; }
double bodyLeft(const L& l) { return l.W - l.C() - l.r("body_natural").width / 2; }

template <int Index>
Point swatch(const L& l, Size e)
{
    const Rect body = l.r("body");
    const int count = threeSwatches(l) ? 3 : 4;
    if (Index >= count)
        return l.r(Index == 3 ? "swatch3" : "swatch0").origin();
    const double slot = body.height / count;
    return {body.x + body.width / 2 - e.width / 2, body.y + slot * (Index + 1) - e.height / 2 - slot / 2};
}

/// The rows the Textures pages after the first begin with: the photo, the
/// texture's menu and the folded list in the corners, the hand and, on the
/// tablet, its caption; then the page's own.
std::vector<HelpRow> texturesPage(const char* photoPicture, const char* menuPicture, std::initializer_list<HelpRow> own)
{
    std::vector<HelpRow> rows = {
        photo(photoPicture),
        menu(menuPicture),
        list("tiny_planet_effect_menu_hide_img.png"),
        hand("main_hand_help.png", D::KTablet),
        hand("main_hand_simple_help.png", D::KPhone),
        menuPanel(),
        handLabel(D::KTablet),
    };
    rows.insert(rows.end(), own);
    return rows;
}

const std::vector<HelpRow> kTextureHelpPage2 = texturesPage("texture_main_img.jpg", "textures_menu_color_img.png", {
    {K::KBalloon, "texture_menu", "swipe_arc.png", kTextureMenuText, D::KAll, menuBalloon, textureMenuBalloonSize},
    {K::KBalloon, "slider", "swipe.png",
     "Swipe right or left anywhere on the screen to increase or reduce the effect of the adjustment", D::KAll,
     [](const L& l, Size e) {
         const Rect m = l.M();
         return Point{m.x + m.width / 2 - e.width / 2, m.y + m.height / 2 - l.I.height};
     },
     [](const L& l) { return Size{0.7 * l.M().width, l.M().height / 3}; }},
    {K::KMeasure, "body_natural", "tex_panel_body.png", nullptr, D::KAll, nullptr},
    {K::KImage, "body", "tex_panel_body.png", nullptr, D::KAll,
     [](const L& l, Size) { return Point{bodyLeft(l), bodyTop(l)}; },
     [](const L& l) { return Size{l.r("body_natural").width, panelScale(l) * trunc(l.r("body_natural").height)}; }},
    {K::KImage, "panel_top", "tex_panel_top.png", nullptr, D::KAll,
     [](const L& l, Size e) { return Point{bodyLeft(l), bodyTop(l) - e.height}; }},
    {K::KImage, "panel_bottom", "tex_panel_bottom.png", nullptr, D::KAll,
     [](const L& l, Size) { return Point{bodyLeft(l), bottom(l.r("body"))}; }},
    {K::KImage, "swatch0", "help_tex_cloth.png", nullptr, D::KAll, swatch<0>},
    {K::KImage, "swatch1", "help_tex_cloth_1.png", nullptr, D::KAll, swatch<1>},
    {K::KImage, "swatch2", "help_tex_cloth_2.png", nullptr, D::KAll, swatch<2>},
    {K::KImage, "swatch3", "help_tex_cloth_3.png", nullptr, D::KAll, swatch<3>, nullptr, nullptr, 0,
     [](const L& l) { return !threeSwatches(l); }},
    {K::KCaption, "swatch_caption", nullptr, "Tap to select the texture", D::KAll,
     [](const L& l, Size e) {
         const Rect first = l.r("swatch0");
         return Point{l.r("body").x - e.width, first.y + first.height / 2 - l.F / 2};
     }},
});

// The gradient panel and the colour panel, in columns on the side axis.
double gradientHeight(const L& l)
{
    return l.size("gradient").height + l.size("width").height + l.size("inner").height + l.size("outer").height;
}
Point leftOf(const L& l, Size e, const char* picture, double down)
{
    const Rect p = l.r(picture);
    return {p.x - e.width - 5, p.y + down * p.height};
}
Size besideGradientSize(const L& l) { return {1.2 * l.r("gradient_caption").width, 5 * l.F}; }

const std::vector<HelpRow> kTextureHelpPage3 = texturesPage("texture_tilt_shift_main_img.jpg", "textures_menu_tilt_shift_img.png", {
    {K::KBalloon, "texture_menu", "swipe_arc.png", kTextureMenuText, D::KTablet, besideMenuOnly, textureMenuBalloonSize},
    // At the photo's foot, below the panel's text beside it where that
    // reaches lower (a phone: there the foot is under the strength text).
    {K::KBalloon, "mask", "pinch_h.png", "Move and rotate the mask with two fingers", D::KAll,
     [](const L& l, Size e) {
         const Rect m = l.M();
         return Point{m.x + m.width / 2 - e.width / 2,
                      std::max(m.y + m.height - 0.75 * l.I.height, bottom(l.r("strength_help")) + 5)};
     },
     photoWidthQuarterHeight<50, 70>},
    {K::KImage, "gradient", "partial_apply_icon.png", nullptr, D::KAll,
     [](const L& l, Size e) { return Point{l.W - l.C() - e.width / 2, l.H / 2 - gradientHeight(l) / 2}; }},
    {K::KImage, "width", "width.png", nullptr, D::KAll,
     [](const L& l, Size) { return Point{l.r("gradient").x, bottom(l.r("gradient"))}; }},
    {K::KImage, "inner", "inner_strength.png", nullptr, D::KAll,
     [](const L& l, Size) { return Point{l.r("gradient").x, bottom(l.r("width"))}; }},
    {K::KImage, "outer", "outer_strength.png", nullptr, D::KAll,
     [](const L& l, Size) { return Point{l.r("gradient").x, bottom(l.r("inner"))}; }},
    {K::KCaption, "gradient_caption", nullptr, "Tap to hide the panel", D::KAll,
     [](const L& l, Size e) {
         const Rect p = l.r("gradient");
         return Point{p.x - e.width - 5, p.y + p.height / 2 - l.F / 2};
     }},
    {K::KTextBox, "width_help", nullptr, "Determine the gradient width", D::KAll,
     [](const L& l, Size e) { return leftOf(l, e, "width", 0); }, besideGradientSize},
    {K::KTextBox, "strength_help", nullptr, "Adjust the texture strength inside/outside the mask", D::KAll,
     [](const L& l, Size e) { return leftOf(l, e, "inner", 0.5); }, besideGradientSize},
});

const std::vector<HelpRow> kTextureHelpPage4 = texturesPage("texture_tilt_shift_main_img.jpg", "textures_menu_tilt_shift_img.png", {
    {K::KBalloon, "texture_menu", "swipe_arc.png", kTextureMenuText, D::KTablet, besideMenuOnly, textureMenuBalloonSize},
    {K::KImage, "colour", "Color_panel_top.png", nullptr, D::KAll,
     [](const L& l, Size e) {
         return Point{l.W - l.C() - e.width / 2, l.H / 2 - (e.height + l.size("saturation").height) / 2};
     }},
    {K::KImage, "saturation", "saturation_item.png", nullptr, D::KAll,
     [](const L& l, Size) { return Point{l.r("colour").x, bottom(l.r("colour"))}; }},
    {K::KCaption, "colour_caption", nullptr, "Tap to hide the panel", D::KAll,
     [](const L& l, Size e) {
         const Rect p = l.r("colour");
         return Point{p.x - e.width - 5, p.y + p.height / 2 - l.F / 2};
     }},
    {K::KTextBox, "saturation_help", nullptr, "Tap the button and swipe right or left to adjust the color saturation",
     D::KAll, [](const L& l, Size e) { return leftOf(l, e, "saturation", 0); },
     [](const L& l) { return Size{0.8 * l.M().width, 5 * l.F}; }},
});

}  // namespace

std::span<const HelpRow> effectsHelpRows(HelpPageId page)
{
    switch (page) {
    case HelpPageId::KFilterHelpPage1:
        return kFilterHelpPage1;
    case HelpPageId::KFilterHelpPage2:
        return kFilterHelpPage2;
    case HelpPageId::KFilterHelpPage3:
        return kFilterHelpPage3;
    case HelpPageId::KFilterHelpPage4:
        return kFilterHelpPage4;
    case HelpPageId::KFramesHelpPage1:
        return kFramesHelpPage1;
    case HelpPageId::KFramesHelpPage2:
        return kFramesHelpPage2;
    case HelpPageId::KTextureHelpPage1:
        return kTextureHelpPage1;
    case HelpPageId::KTextureHelpPage2:
        return kTextureHelpPage2;
    case HelpPageId::KTextureHelpPage3:
        return kTextureHelpPage3;
    case HelpPageId::KTextureHelpPage4:
        return kTextureHelpPage4;
    default:
        return {};
    }
}

}  // namespace help
