#include "quad_vertex.glsl"
