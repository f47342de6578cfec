/*
 * Turns the editor's numbers and strip positions into short panel texts. Each entry point reads
 * what it needs through the hooks, formats it with the small helpers below and hands one or two
 * texts to `show`. The Magic Crop calls share a remembered size, angle and time, which
 * activeMenuChanged resets and which decide whether a second text appears. Strip stops also write
 * the item's index to Settings, where getSelectedCategoryForMenu reads it back.
 */
#include "app/tool_captions.h"

#include "opengl/photoeditor/photo_editor.h"
#include "platform/localization.h"
#include "settings/settings.h"
#include "settings/widgets/info_panel.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace app {

using enum PhotoEditorActionId;

namespace {

/// While only the angle moves, the size stays on the panel this long after
/// its last change (canvas seconds), as long as a text stays up.
constexpr double kSizeShownAfterChange = 2.4;
/// The transform kind of a moved object that is being scaled.
constexpr unsigned kScalingTransform = 7;

// The position is the number that Settings keeps, so reordering entries changes what a stored
// number means. The strings also serve as localisation keys.
constexpr std::array<std::string_view, 25> kFilterNames{
    "No Filter", "Vintage", "Vignette Filter", "Tiny Planet", "Tilt-Shift", "Smart Contrast", "Sketch",
    "Sepia", "Polaroid Filter", "Polarization", "Old Photo", "Lomo", "Ink", "Halftone", "HDR", "Golden", "Glow",
    "Fog", "Duotone", "Dramatic", "Cross Process", "Color Standout", "Bleach Bypass", "Black and White",
    "Enhance Edges",
};
constexpr std::array<std::string_view, 11> kTextureNames{
    "No Texture", "Wood", "Water", "Stone and Wall", "Paper", "Leaves", "Grunge Texture", "Frost and Ice",
    "Clouds", "Cloth", "Abstract",
};
constexpr std::array<std::string_view, 26> kFrameNames{
    "No Frame", "Vintage 2", "Vintage 1", "Lace", "Carton", "Autumn Leaves", "Sea Shell", "Torn Paper",
    "Retro Photo", "Polaroid", "Photo Album", "Pencil Sketch", "Paint Splashes", "Glass", "Film", "Halftone",
    "Grunge", "Zigzag Frame", "Striped Frame", "Double Edges Frame", "Inner Line Frame", "Blurred Frame",
    "Rounded Frame", "Trimmed Corners Frame", "Transparent Frame", "Plain Frame",
};

template <std::size_t N>
std::string nameAt(const std::array<std::string_view, N>& names, int index)
{
    // The sign is tested before the cast, since -1 as size_t would be a huge index. With the 26
    // frames, 25 gives "Plain Frame" and 26 an empty string.
    return index >= 0 && index < static_cast<int>(N) ? std::string(names[static_cast<std::size_t>(index)]) : "";
}

/// An editor answer as a whole number of pixels; 0 when no tool answered.
int truncated(double value)
{
    // The range is checked first because casting NaN, infinity or a value outside int is
    // undefined. The fraction is dropped, not rounded: 1079.9 becomes 1079.
    return std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int>(value) : 0;
}

std::string sizeText(int width, int height)
{
    char text[48];
    std::snprintf(text, sizeof text, "%dx%d", width, height);
    return text;
}

std::string angleText(float degrees)
{
    // lround gives a long, hence %ld, and rounds halves away from zero: 44.5 shows as 45, and -0.4
    // as 0 without a minus sign.
    char text[32];
    std::snprintf(text, sizeof text, "%ld\u00B0", std::lround(degrees));
    return text;
}

}  // namespace

ToolCaptions::ToolCaptions(Hooks hooks) : m_hooks(std::move(hooks)) {}

double ToolCaptions::editorAction(int id) const
{
    PhotoEditor* editor = m_hooks.editor ? m_hooks.editor() : nullptr;
    return editor ? editor->performAction(static_cast<PhotoEditorActionId>(id), 0, 0) : kActionNotTaken;
}

void ToolCaptions::activeMenuChanged(PhotoEditorMenuType menu)
{
    // The size is read only on entering Magic Crop; it is the baseline that lets the first
    // RotatingInAction tell a turn from a resize.
    m_magicCropAngle = 0;
    m_magicCropSizeTime = 0;
    if (menu == PhotoEditorMenuType::KMagicCrop)
        m_magicCropSize = {editorAction(toInt(KGetCropFrameWidth)), editorAction(toInt(KGetCropFrameHeight))};
}

void ToolCaptions::CroppingInAction()
{
    const int width = truncated(editorAction(toInt(KGetCropFrameWidth)));
    const int height = truncated(editorAction(toInt(KGetCropFrameHeight)));
    // Leaves before the angle is stored, so an angle change met while the size is unknown is still
    // noticed by a later call.
    if (width == 0 || height == 0 || !m_hooks.show)
        return;
    const auto angle = static_cast<float>(editorAction(toInt(KGetCropAngle)));
    // An exact comparison works, since the same answer narrows to the same float. m_magicCropSize
    // is not touched here, so the first turn after a resize counts as a size change and shows the
    // size too.
    if (angle != m_magicCropAngle) {
        m_magicCropAngle = angle;
        m_hooks.show(sizeText(width, height), settings::KInfoIconRatio, angleText(angle), settings::KInfoIconAngle);
    } else {
        m_hooks.show(sizeText(width, height), settings::KInfoIconRatio, std::nullopt, settings::KInfoIconNone);
    }
}

void ToolCaptions::RotatingInAction()
{
    PhotoEditor* editor = m_hooks.editor ? m_hooks.editor() : nullptr;
    if (!editor || !m_hooks.show)
        return;
    const auto width = static_cast<float>(editorAction(toInt(KGetCropFrameWidth)));
    const auto height = static_cast<float>(editorAction(toInt(KGetCropFrameHeight)));
    // Both sides are narrowed to float: activeMenuChanged stores full doubles, and a size such as
    // 1000.1 would otherwise never equal its own float copy.
    const bool sizeChanged = width != static_cast<float>(m_magicCropSize.first)
                             || height != static_cast<float>(m_magicCropSize.second);
    m_magicCropAngle = static_cast<float>(editorAction(toInt(KGetCropAngle)));
    const double now = editor->m_time.load();
    // With the last size change at 10.0, a turn at 12.0 still shows the size (2.0 is under 2.4),
    // and one at 12.5 shows the angle alone.
    if (!sizeChanged && now - m_magicCropSizeTime >= kSizeShownAfterChange) {
        m_hooks.show(angleText(m_magicCropAngle), settings::KInfoIconAngle, std::nullopt, settings::KInfoIconNone);
        return;
    }
    m_magicCropSize = {width, height};
    m_hooks.show(angleText(m_magicCropAngle), settings::KInfoIconAngle,
                 sizeText(truncated(width), truncated(height)), settings::KInfoIconRatio);
    // The time moves only on a real change; if each turn renewed it, the size would stay up as
    // long as the turning went on.
    if (sizeChanged)
        m_magicCropSizeTime = now;
}

void ToolCaptions::TransformObject(unsigned kind)
{
    if (kind != kScalingTransform || !m_hooks.show)
        return;
    const int width = truncated(editorAction(toInt(KGetObjectWidth)));
    const int height = truncated(editorAction(toInt(KGetObjectHeight)));
    m_hooks.show(sizeText(width, height), settings::KInfoIconRatio, std::nullopt, settings::KInfoIconNone);
}

void ToolCaptions::DisplaySmallInfoViewWithFilterNumber(int number)
{
    m_currentNumber = number;
    const PhotoEditorMenuType menu = m_hooks.activeMenu ? m_hooks.activeMenu() : PhotoEditorMenuType::KNone;
    Settings& options = Settings::sharedSettings();
    std::string name;
    // The same number differs by menu: 9 is "Polarization" in Filters, "Cloth" in Textures and
    // "Polaroid" in Frames, so each case has its own list and its own setting.
    switch (menu) {
    case PhotoEditorMenuType::KFilters:
        name = getFilterName(number);
        options.setSelectedFilter(number);
        break;
    case PhotoEditorMenuType::KTextures:
        name = getTextureName(number);
        options.setSelectedTexture(number);
        break;
    case PhotoEditorMenuType::KFrames:
        name = getBorderName(number);
        options.setSelectedFrame(number);
        break;
    default:
        break;
    }
    // The other strips (the brushes, Move Me) and indexes past the lists
    // have no name: the overlay then shows an empty text, which replaces a
    // notice already up.
    if (m_hooks.show)
        m_hooks.show(platform::localized(name), settings::KInfoIconNone, std::nullopt, settings::KInfoIconNone);
}

int ToolCaptions::getSelectedCategoryForMenu(unsigned menuType) const
{
    const Settings& options = Settings::sharedSettings();
    // A value that matches no case gives 0, which is also the "No ..." entry of the three name
    // lists.
    switch (static_cast<PhotoEditorMenuType>(menuType)) {
    case PhotoEditorMenuType::KFilters:
        return options.selectedFilter();
    case PhotoEditorMenuType::KTextures:
        return options.selectedTexture();
    case PhotoEditorMenuType::KFrames:
        return options.selectedFrame();
    default:
        return 0;
    }
}

std::string ToolCaptions::getFilterName(int index) { return nameAt(kFilterNames, index); }
std::string ToolCaptions::getTextureName(int index) { return nameAt(kTextureNames, index); }
std::string ToolCaptions::getBorderName(int index) { return nameAt(kFrameNames, index); }

}  // namespace app
