#include "quad_fragment.glsl"
// The round vignette shape of a shape slider: an outlined ellipse over a
// faint fill, in the current colour. The quad's coordinates run over
// u_param_3 (its sides over the longer side); the shape is the circle of
// radius u_param_2 in coordinates scaled by u_param_0 about u_param_1, so a
// scale of 1 gives the inscribed circle and the full stretch the ellipse
// that fills the quad.
uniform vec4 u_color;
uniform vec2 u_param_0;
uniform vec2 u_param_1;
uniform float u_param_2;
uniform vec2 u_param_3;

const float kEdge = 0.035;   // about a pixel of the usual slider
const float kLine = 0.06;    // outline width
const float kFill = 0.28;    // opacity of the inside

void main()
{
    float r = max(u_param_2, 1.0e-3);
    float d = length(v_tex_coord * u_param_0 - u_param_1);
    float inside = 1.0 - smoothstep(r - kEdge, r, d);
    float line = inside * smoothstep(r - kLine - kEdge, r - kLine, d);
    gl_FragColor = vec4(u_color.rgb, u_color.a * max(line, kFill * inside));
}
