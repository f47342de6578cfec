#include "quad_fragment.glsl"
#include "cielab.glsl"
// The picture in CIE L*a*b*: L* / 100 in red, a* and b* / 256 + 0.5 in green
// and blue, alpha kept.
uniform sampler2D s_texture;

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    gl_FragColor = vec4(encodeLab(rgbToLab(c.rgb)), c.a);
}
