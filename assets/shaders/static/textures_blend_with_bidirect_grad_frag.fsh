#define BIDIRECTIONGRADIENT
#include "textures_blend.glsl"
