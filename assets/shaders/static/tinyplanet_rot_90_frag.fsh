#include "quad_fragment.glsl"
// Tiny Planet of a photo turned by a quarter: the photo wrapped round a point, its ground at the centre and
// its sky all round, like a little world. The quad shows the used part of
// a reduced copy: u_in_image_size of u_param_3 pixels. u_param_0 turns the
// planet (fractions of a turn), u_param_1 bends the radius (0.5 even, less
// a larger ground, more a larger sky), u_param_2 0 puts the photo's bottom
// at the centre, 1 its top. Where the photo's left and right edges meet,
// the last degrees fade into a mirror of the first, so no seam shows.
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;
uniform float u_param_2;
uniform vec2 u_param_3;
uniform vec2 u_in_image_size;

const float kTwoPi = 6.2831853;

vec2 planetSource(vec2 q)
{
    vec2 d = q - vec2(0.5);
    float r = clamp(length(d) * 2.0, 0.0, 1.0);
    float turn = fract(atan(d.y, d.x) / kTwoPi + u_param_0);
    float exponent = mix(0.35, 2.5, clamp(u_param_1, 0.0, 1.0));
    float radial = pow(r, exponent);
    // Texture rows run from the photo's top: its bottom row is v = 1.
    float v = mix(1.0 - radial, radial, u_param_2);
    return vec2(turn, v);
}

// The photo at (along, up) of the source, 0..1 each.
vec4 photoAt(vec2 s, vec2 used)
{
    return texture2D(s_texture, vec2(s.y, 1.0 - s.x) * used);
}

void main()
{
    vec2 used = u_in_image_size / max(u_param_3, vec2(1.0));
    vec2 q = v_tex_coord / max(used, vec2(1.0e-4));
    vec2 s = planetSource(q);
    // Keep half a pixel from the copy's edges: beyond lies no picture.
    vec2 halfPixel = 0.5 / max(u_in_image_size, vec2(1.0));
    s = clamp(s, halfPixel, 1.0 - halfPixel);
    vec4 c = photoAt(s, used);
    vec4 mirrored = photoAt(vec2(1.0 - s.x, s.y), used);
    // Both sides of the seam meet at the even blend of the two edges.
    float seam = 0.5 * (smoothstep(0.94, 1.0, s.x) + 1.0 - smoothstep(0.0, 0.06, s.x));
    gl_FragColor = mix(c, mirrored, seam);
}
