#include "quad_fragment.glsl"
// The round loupe: the picture cut to a disc. The quad's texture
// coordinates cover the picture's square from 0; u_parameter is the disc's
// radius in the same units, so the disc's centre is (u_parameter, u_parameter).
uniform sampler2D s_texture;
uniform float u_parameter;

void main()
{
    float radius = max(u_parameter, 1.0e-4);
    float d = length(v_tex_coord - vec2(radius));
    // Softened over about one pixel of a loupe some hundred pixels wide.
    float edge = radius * 0.02;
    float inside = 1.0 - smoothstep(radius - edge, radius, d);
    vec4 picture = texture2D(s_texture, v_tex_coord);
    gl_FragColor = vec4(picture.rgb, inside);
}
