#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The image resources the engine draws with, by resource index: a fixed table
/// of 4221 file names whose positions menus, tools and controls use. The table
/// is made of single names and the pieces of the frames, which follow one
/// naming rule and are listed in byte order.
inline constexpr int kResourceCount = 4221;

/// Resources that code addresses by index.
enum ResourceIndex : int {
    KCrossprocessColorMaskResource = 3683, ///< mask of the colour slider buttons
    KBrushRectResource = 3784, ///< only its size: the size unit of the brush controls
    KFrameCornerResource = 3803, ///< corners of the tools' image frame strips
    KFrameLineResource = 3804, ///< edges of the same strips
    KLoupeResource = 3807, ///< frame of the magnifying glass
    KSubmenuBackgroundResource = 3812, ///< only its width: the sub-menu width
    KCloneCursorResource = 3939, ///< source cursor of the clone stamp
    KPartialApplySolidLineTileResource = 4073, ///< line tile of the gradient masks
    KMmGridLineResource = 4098, ///< grid line of the Move Me selection
    KNoBorderResource = 4172, ///< picture of the Magic Crop tool
};

inline constexpr ResourceIndex kFixedResources[] = {
    KCrossprocessColorMaskResource,
    KBrushRectResource,
    KFrameCornerResource,
    KFrameLineResource,
    KLoupeResource,
    KSubmenuBackgroundResource,
    KCloneCursorResource,
    KPartialApplySolidLineTileResource,
    KMmGridLineResource,
    KNoBorderResource,
};

/// Read-only view of the table; built on first use, safe from any thread.
class ResourceNameTable {
public:
    /// The name at `index`, which must lie in [0, kResourceCount).
    [[nodiscard]] const std::string& operator[](int index) const;
    [[nodiscard]] static constexpr int size() { return kResourceCount; }
    [[nodiscard]] const std::vector<std::string>& all() const;
};

inline constexpr ResourceNameTable g_resource_names {};

namespace resources {

/// The frames whose pieces are JPEG pictures with a PNG mask each, and those
/// whose pieces are PNG pictures.
[[nodiscard]] const std::vector<std::string_view>& maskedFrameNames();
[[nodiscard]] const std::vector<std::string_view>& plainFrameNames();

/// Whether `name` is one of the frame pieces rather than a single picture.
[[nodiscard]] bool isFramePiece(std::string_view name);

} // namespace resources
