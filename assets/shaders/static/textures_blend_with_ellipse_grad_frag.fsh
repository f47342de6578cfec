#define ELLIPSEGRADIENT
#include "textures_blend.glsl"
