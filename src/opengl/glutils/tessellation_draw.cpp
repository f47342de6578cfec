/*
 * Forwards a finished primitive to `MyGL::drawArrays` with its arguments unchanged.
 */
#include "opengl/glutils/tessellation_draw.h"

#include "opengl/glutils/my_gl_draw.h"

namespace glutils {

void drawTessellatedPrimitive(const float* vertices, int count, unsigned int type)
{
    MyGL::drawArrays(vertices, count, type);
}

}  // namespace glutils
