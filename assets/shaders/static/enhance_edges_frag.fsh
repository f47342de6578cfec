#include "quad_fragment.glsl"
#include "color.glsl"
// Enhance Edges: outlines drawn in and fine detail pushed, like an inked
// illustration. The local mean over a ring of u_param_0-scaled radius
// (sized from the photo, so the fitted preview shows the result's lines)
// gives the detail; strong edges get a dark line. u_param_1 is the
// saturation (1 unchanged), u_param_2 how much paper texture from the
// repeating noise picture s_mask_texture_0 shows; u_param_3 and u_tex_pos
// are the tile (column, row) of u_in_image_size.
uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_0;
uniform float u_param_0;
uniform float u_param_1;
uniform float u_param_2;
uniform vec2 u_param_3;
uniform vec2 u_in_image_size;
// u_param_6 1: s_mask_texture_2 holds the tile with a margin of 32 pixels
// of its neighbours (576 square), so taps may leave the tile.
uniform float u_param_6;
uniform sampler2D s_mask_texture_2;

const float kApronMargin = 32.0;

vec3 tap(vec2 uv)
{
    if (u_param_6 > 0.5)
        return texture2D(s_mask_texture_2, (uv * 512.0 + kApronMargin) / (512.0 + 2.0 * kApronMargin)).rgb;
    return texture2D(s_texture, uv).rgb;
}

// One tap of the rings: its colour into the mean, its step from the centre
// into the strongest edge. A tap beyond the tile (or its margin) takes its
// mirror inside, so the ring stays balanced at tile borders. Taps land on
// whole pixels: the pixel two tiles share then reads the same neighbours
// in both, where a fraction near one half could round either way.
void ringTap(vec2 o, vec3 centre, float l0, inout vec3 mean, inout float edge)
{
    o = floor(o * 512.0 + 0.5) / 512.0;
    vec2 uv = v_tex_coord + o;
    vec2 reach = vec2(u_param_6 > 0.5 ? -kApronMargin + 0.5 : 0.5) / 512.0;
    if (any(lessThan(uv, reach)) || any(greaterThan(uv, vec2(1.0) - reach)))
        uv = v_tex_coord - o;
    vec3 s = tap(uv);
    mean += s;
    edge = max(edge, abs(luminance(s) - l0));
}

void main()
{
    vec4 c = texture2D(s_texture, v_tex_coord);
    float longer = max(u_in_image_size.x, u_in_image_size.y);
    float radius = mix(1.5, 5.0, clamp(u_param_0, 0.0, 1.0)) * clamp(longer / 1000.0, 1.0, 8.0);
    vec3 mean = vec3(0.0);
    float edge = 0.0;
    float l0 = luminance(c.rgb);
    // Two rings of eight taps, at the radius and at half of it turned by
    // 22.5°, written out: no trigonometry per pixel.
    vec2 r1 = vec2(radius / 512.0);
    vec2 r2 = r1 * 0.5;
    ringTap(vec2(1.0, 0.0) * r1, c.rgb, l0, mean, edge);
    ringTap(vec2(0.7071, 0.7071) * r1, c.rgb, l0, mean, edge);
    ringTap(vec2(0.0, 1.0) * r1, c.rgb, l0, mean, edge);
    ringTap(vec2(-0.7071, 0.7071) * r1, c.rgb, l0, mean, edge);
    ringTap(vec2(-1.0, 0.0) * r1, c.rgb, l0, mean, edge);
    ringTap(vec2(-0.7071, -0.7071) * r1, c.rgb, l0, mean, edge);
    ringTap(vec2(0.0, -1.0) * r1, c.rgb, l0, mean, edge);
    ringTap(vec2(0.7071, -0.7071) * r1, c.rgb, l0, mean, edge);
    ringTap(vec2(0.9239, 0.3827) * r2, c.rgb, l0, mean, edge);
    ringTap(vec2(0.3827, 0.9239) * r2, c.rgb, l0, mean, edge);
    ringTap(vec2(-0.3827, 0.9239) * r2, c.rgb, l0, mean, edge);
    ringTap(vec2(-0.9239, 0.3827) * r2, c.rgb, l0, mean, edge);
    ringTap(vec2(-0.9239, -0.3827) * r2, c.rgb, l0, mean, edge);
    ringTap(vec2(-0.3827, -0.9239) * r2, c.rgb, l0, mean, edge);
    ringTap(vec2(0.3827, -0.9239) * r2, c.rgb, l0, mean, edge);
    ringTap(vec2(0.9239, -0.3827) * r2, c.rgb, l0, mean, edge);
    mean /= 16.0;
    vec3 detail = c.rgb - mean;
    vec3 e = c.rgb + detail * 2.4;
    float line = smoothstep(0.08, 0.3, edge);
    // The line falls on the dark side of the edge, fading in over a few
    // levels rather than at one threshold, where the least rounding
    // difference between two tiles would show.
    e *= 1.0 - 0.7 * line * (1.0 - smoothstep(l0, l0 + 0.04, luminance(mean)));
    e = saturateColor(e, u_param_1);
    vec2 pixel = u_param_3 * 511.0 + v_tex_coord * 512.0;
    float paper = texture2D(s_mask_texture_0, pixel / 256.0).r;
    e *= 1.0 + (paper - 0.5) * 0.5 * u_param_2;
    gl_FragColor = vec4(clamp(e, 0.0, 1.0), c.a);
}
