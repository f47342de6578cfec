#pragma once

#include "opengl/glutils/gl_programs.h"

#include <functional>

/// Draws one quad over the screen rectangle from `corner0` to `corner1`,
/// pixels relative to the editor's drawing rectangle (moved by its left and
/// top edges and mapped over the current viewport, y downwards), with
/// `program`. The corners carry `texCoords` in the order corner0,
/// (corner1.x, corner0.y), corner1, (corner0.x, corner1.y). `uniforms` sets
/// the program's uniforms from its locator row before the draw.
///
/// GL thread, with a context; nothing without one.
void drawScreenQuad(const int corner0[2], const int corner1[2], const float texCoords[8], GLProgramId program,
    const std::function<void(const GLint* locators)>& uniforms);
