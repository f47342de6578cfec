// Hdr: local tone curves. Every tile is cut into 6 × 6 blocks, each with a
// contrast-limited equalisation curve; the curves of the tile's blocks and
// their ring of neighbours are 8 × 8 rows of the statistics texture
// (s_mask_texture_0) from row u_param_2 × 256, in channel u_param_3. A
// pixel blends the curves of the four block centres around it, so nothing
// changes abruptly at block or tile borders. u_param_0 is the strength,
// u_param_4 the saturation kept (1 all).
uniform sampler2D s_texture;
#ifndef GRADIENTMASK
// (With GRADIENTMASK the mask header declares it; the tool then draws the
// partial-apply mask apart, so the sampler is this effect's own.)
uniform sampler2D s_mask_texture_0;
#endif
uniform float u_param_0;
uniform float u_param_2;
uniform int u_param_3;
uniform float u_param_4;

float channelOf(vec4 v)
{
    if (u_param_3 == 0)
        return v.r;
    if (u_param_3 == 1)
        return v.g;
    if (u_param_3 == 2)
        return v.b;
    return v.a;
}

// Curve (x, y) of the neighbourhood (0 the block left of or above the tile)
// at level `level`.
float curveAt(float x, float y, float level)
{
    float row = u_param_2 * 256.0 + x * 8.0 + y + 0.5;
    return channelOf(texture2D(s_mask_texture_0, vec2(level * (255.0 / 256.0) + 0.5 / 256.0, row / 256.0)));
}

float blockCentre(float i)
{
    // Block widths 85, 85, 85, 85, 86, 85: centres in tile pixels.
    return i * 85.0 + 42.5 + (i > 4.0 ? 1.0 : (i > 3.5 ? 0.5 : 0.0));
}

// The position between block centres along one axis: the lower block
// (in neighbourhood numbering, 0..6) and the fraction towards the next.
vec2 between(float pixel)
{
    float lower = -1.0;
    for (int k = 0; k < 6; ++k)
        if (pixel >= blockCentre(float(k)))
            lower = float(k);
    float from = lower < 0.0 ? blockCentre(0.0) - 85.0 : blockCentre(lower);
    float to = lower >= 5.0 ? blockCentre(5.0) + 85.0 : blockCentre(lower + 1.0);
    return vec2(lower + 1.0, clamp((pixel - from) / (to - from), 0.0, 1.0));
}

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    float level = clamp(dot(c, vec3(0.3, 0.7, 0.0)), 0.0, 1.0);
    vec2 pixel = v_tex_coord * 512.0;
    vec2 bx = between(pixel.x);
    vec2 by = between(pixel.y);
    float a = curveAt(bx.x, by.x, level);
    float b = curveAt(bx.x + 1.0, by.x, level);
    float d = curveAt(bx.x, by.x + 1.0, level);
    float e = curveAt(bx.x + 1.0, by.x + 1.0, level);
    float mapped = mix(mix(a, b, bx.y), mix(d, e, bx.y), by.y);
    // Halfway between the plain and the equalised level keeps the photo natural.
    float target = mix(level, mapped, 0.45);
    vec3 result = c * (target / max(level, 1.0e-3));
    float top = max(result.r, max(result.g, result.b));
    if (top > 1.0)
        result = vec3(target) + (result - vec3(target)) * ((1.0 - target) / max(top - target, 1.0e-3));
    result = saturateColor(result, 0.6 + 0.6 * u_param_4);
    result = mix(c, result, clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(result, 0.0, 1.0), original.a));
}
