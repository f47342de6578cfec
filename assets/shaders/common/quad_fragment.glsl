#include "precision.glsl"
varying vec2 v_tex_coord;
