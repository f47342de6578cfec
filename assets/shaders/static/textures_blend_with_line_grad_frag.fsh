#define LINEGRADIENT
#include "textures_blend.glsl"
