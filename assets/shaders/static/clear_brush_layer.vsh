#include "plain_vertex.glsl"
