#include "quad_fragment.glsl"
// The brush preview of a brush's softness: a soft white disc with a thin
// border in the colour's grey, so the size shows even for a soft brush.
//
// u_color:   (border grey, alpha = opacity of the disc)
// u_param_0: the hard share of the radius (1 hard edge, near 0 a disc that
//            fades from its centre)
// u_param_1: the border's width, u_param_2 the radius, both as shares of the
//            quad's longer side
// u_param_3: the centre in texture coordinates
uniform vec4 u_color;
uniform float u_param_0;
uniform float u_param_1;
uniform float u_param_2;
uniform vec2 u_param_3;

void main()
{
    float d = distance(v_tex_coord, u_param_3);
    float r = max(u_param_2, 1.0e-4);
    float edge = u_param_1 * 0.5;
    float hard = clamp(u_param_0, 0.0, 1.0) * r;
    float disc = 1.0 - smoothstep(min(hard, r - edge), r, d);
    float ring = smoothstep(r - u_param_1 - edge, r - u_param_1, d) * (1.0 - smoothstep(r, r + edge, d));
    vec3 rgb = mix(vec3(1.0), u_color.rgb, ring);
    gl_FragColor = vec4(rgb, max(disc * u_color.a, ring));
}
