#include "quad_fragment.glsl"
// A cut-out object whose alpha fades out over the last u_parameter of the
// quad on each side (texture coordinates), so its edges blend in.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform float u_parameter;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    vec2 edge = min(v_tex_coord, 1.0 - v_tex_coord);
    float border = max(u_parameter, 1.0e-4);
    float fade = clamp(min(edge.x, edge.y) / border, 0.0, 1.0);
    gl_FragColor = vec4(c.rgb, c.a * fade) * u_color;
}
