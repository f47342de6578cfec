#include "quad_fragment.glsl"
// The rectangular vignette shape of a shape slider: an outlined rounded
// rectangle over a faint fill, in the current colour. u_param_0 is the
// quad's centre (its half sides), u_param_1 the half sides of the
// rectangle's straight part; the corners round off by what is left of the
// shorter half side, so the shape runs from a circle (no straight part) to
// the full rectangle.
uniform vec4 u_color;
uniform vec2 u_param_0;
uniform vec2 u_param_1;

const float kEdge = 0.035;   // about a pixel of the usual slider
const float kLine = 0.06;    // outline width
const float kFill = 0.28;    // opacity of the inside

void main()
{
    vec2 straight = clamp(u_param_1, vec2(0.0), u_param_0);
    float r = max(min(u_param_0.x - straight.x, u_param_0.y - straight.y), 0.0);
    vec2 q = abs(v_tex_coord - u_param_0) - straight;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float inside = 1.0 - smoothstep(-kEdge, 0.0, d);
    float line = inside * smoothstep(-kLine - kEdge, -kLine, d);
    gl_FragColor = vec4(u_color.rgb, u_color.a * max(line, kFill * inside));
}
