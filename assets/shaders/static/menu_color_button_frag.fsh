#include "quad_fragment.glsl"
#include "circle.glsl"
// A round button filled with the current colour, its icon drawn over it in
// u_color_1.
uniform sampler2D s_texture;
uniform vec4 u_color;
uniform vec4 u_color_1;

void main()
{
    float disc = circleCoverage(v_tex_coord, 0.5);
    float icon = texture2D(s_texture, v_tex_coord).a * u_color_1.a;
    vec3 rgb = mix(u_color.rgb, u_color_1.rgb, icon);
    gl_FragColor = vec4(rgb, max(disc * u_color.a, icon));
}
