#pragma once

/// The menu types: which tool is active. The tool factory and the menu
/// factory share these numbers, and the shell's tool buttons send them.
enum class PhotoEditorMenuType : int {
    KNone = 0,          ///< no menu is active yet; the factory makes a desktop tool for it
    KDesktop = 1,       ///< the desktop with the main menu
    KFirstScreen = 2,   ///< the welcome screen, shown over everything else
    KRetouch = 3,
    KClonestamp = 4,
    KMagicCrop = 5,
    KFilters = 6,
    KMoveMe = 7,
    KToneAndColor = 8,
    KBrushes = 9,
    KTextures = 10,
    KFrames = 11,
};

/// The largest menu type.
inline constexpr int kLastMenuType = static_cast<int>(PhotoEditorMenuType::KFrames);

/// True for the editing tools, which the desktop stays beside.
constexpr bool isEditingTool(PhotoEditorMenuType type)
{
    return static_cast<int>(type) >= static_cast<int>(PhotoEditorMenuType::KRetouch) &&
           static_cast<int>(type) <= kLastMenuType;
}
