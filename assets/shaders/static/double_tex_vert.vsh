#include "double_quad_vertex.glsl"
