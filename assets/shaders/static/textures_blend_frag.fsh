#include "textures_blend.glsl"
