#define COLORELLIPSEGRADIENT
#include "textures_blend.glsl"
