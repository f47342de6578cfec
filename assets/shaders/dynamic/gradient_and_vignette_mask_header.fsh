// The start of every effect and adjustment fragment shader: precision, the
// tile's coordinates and the partial-apply masks chosen by the defines
// placed before this text.
#include "precision.glsl"
varying vec2 v_tex_coord;
#define VIGNETTE_FROM_TEXTURE
#include "masks.glsl"
#include "effects.glsl"
