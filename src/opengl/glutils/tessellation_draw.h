#pragma once

// The tessellator's side of drawing: kept apart because the tessellator's
// header brings desktop GL declarations that must not meet the ES ones.
namespace glutils {
void drawTessellatedPrimitive(const float* vertices, int count, unsigned int type);
}
