#pragma once

#include "opengl/glmenucontrols/gl_slider_button.h"

/// The names of the Textures list's controls and parameters that the
/// Textures menu reacts to or writes, shared by its building and its events.
namespace textures_menu {

// Identifiers of the shell's hints and notices for the menu's parts.
inline constexpr double kCategoriesId = 2;
inline constexpr double kCategoryClicked = 28;
/// The shell's identifier of the movable texture's switch.
inline constexpr double kMovingScalingClicked = 27;

inline constexpr const char* kTexturesControl = "Textures";
inline constexpr const char* kColorControl = "Color";
inline constexpr const char* kFlipHorizontally = "Flip Horizontally";
inline constexpr const char* kFlipVertically = "Flip Vertically";
inline constexpr const char* kRotateLeft = "Rotate Left";
inline constexpr const char* kRotateRight = "Rotate Right";
inline constexpr const char* kPanelTop = "Panel top";
inline constexpr const char* kTextureNumber = "Texture N";
inline constexpr const char* kMovingScaling = "Moving/Scaling1";
inline constexpr const char* kSaturation = "Color Saturation";

// The keys of the list's parameters that the menu writes itself.
inline constexpr const char* kTextureNumberKey = "2";
inline constexpr const char* kFlipVerticalKey = "3";
inline constexpr const char* kFlipHorizontalKey = "4";
inline constexpr const char* kTurnsKey = "5";
inline constexpr const char* kSaturationKey = "7";

inline GLSliderButton* asSlider(GLSimpleElement* element) { return dynamic_cast<GLSliderButton*>(element); }

}  // namespace textures_menu
