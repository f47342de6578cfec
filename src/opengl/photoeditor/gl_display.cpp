/*
 * Supplies the default projection reset, which a derived display may override.
 */
#include "opengl/photoeditor/gl_display.h"

#include "opengl/glutils/my_gl.h"

void GLDisplay::resetProjection()
{
    MyGL::loadIdentity(MyGL::KProjection);
}
