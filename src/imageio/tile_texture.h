#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

/// A new RGBA texture of side × side pixels from `pixels` (rows of side
/// pixels), or of transparent black when `pixels` is null. No sampling
/// parameters are set. Needs the GL context current on the calling thread.
/// Throws PEMemoryError when no texture could be made or the upload failed.
GLuint createSquareTileTexture(int side, const std::uint8_t* pixels);
