#ifndef CIRCLE_GLSL
#define CIRCLE_GLSL

// Round shapes drawn in a quad whose texture coordinates run 0..1: a radius
// of 0.5 touches the quad's sides. The edge is softened over 1.5 % of the
// quad, about one pixel for controls of the usual sizes.

const float kCircleEdge = 0.015;

float circleCoverage(vec2 uv, float radius)
{
    float d = length(uv - vec2(0.5));
    return 1.0 - smoothstep(radius - kCircleEdge, radius, d);
}

// 1 at the centre, falling to 0 at `radius`; `hardness` 0..1 keeps the
// inner part solid.
float softDot(vec2 uv, float radius, float hardness)
{
    float d = length(uv - vec2(0.5)) / max(radius, 1.0e-4);
    return 1.0 - smoothstep(clamp(hardness, 0.0, 0.999), 1.0, d);
}

#endif
