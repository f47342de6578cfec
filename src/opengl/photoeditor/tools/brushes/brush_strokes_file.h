#pragma once

#include "opengl/photoeditor/tools/brushes/brushes_renderer.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

/// The strokes of the brush layer as bytes, so that strokes not yet applied
/// outlive the program in its editing session. A stroke texture is written
/// as its place in `strokeTextures` (texture ids do not outlive the GL
/// context) and read back as the texture at that place now.
///
/// Reading checks every count and index against the bytes it has: a short,
/// long or inconsistent block gives no strokes at all (nullopt), never a
/// partial list or an index outside a cast's own corners.
[[nodiscard]] std::vector<std::uint8_t> writeBrushStrokes(const std::vector<BrushStrokeCast>& casts,
                                                          std::span<const GLuint> strokeTextures);
[[nodiscard]] std::optional<std::vector<BrushStrokeCast>> readBrushStrokes(std::span<const std::uint8_t> bytes,
                                                                           std::span<const GLuint> strokeTextures);
