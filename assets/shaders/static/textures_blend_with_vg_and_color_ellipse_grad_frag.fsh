#define COLORELLIPSEGRADIENT
#define TEXTURE_VIGNETTE
#include "textures_blend.glsl"
