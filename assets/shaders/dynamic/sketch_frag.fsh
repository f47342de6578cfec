// Sketch: a pencil drawing. Outlines come from the luminance gradient over
// a few picture pixels, shading from pencil hatching (s_mask_texture_0, a
// repeating hatch picture) laid in the darker areas along the direction
// u_param_3 (a 2 × 2 matrix, scaled to the photo's size). u_param_0 is the
// contrast of the shading, u_param_1 how much colour is left out (1 all,
// 0.05 nearly none), u_param_2 the strength of the outlines; u_param_5
// is the tile (column, row).
uniform sampler2D s_texture;
#ifndef GRADIENTMASK
// (With GRADIENTMASK the mask header declares it; the tool then draws the
// partial-apply mask apart, so the sampler is this effect's own.)
uniform sampler2D s_mask_texture_0;
#endif
uniform float u_param_0;
uniform float u_param_1;
uniform float u_param_2;
uniform mat2 u_param_3;
uniform vec2 u_param_5;

// u_param_6 1: s_mask_texture_2 holds the tile with a margin of 32 pixels
// of its neighbours (576 square), so taps may leave the tile.
uniform float u_param_6;
uniform sampler2D s_mask_texture_2;

const float kApronMargin = 32.0;

float lumAt(vec2 uv)
{
    if (u_param_6 > 0.5)
        return luminance(texture2D(s_mask_texture_2, (uv * 512.0 + kApronMargin) / (512.0 + 2.0 * kApronMargin)).rgb);
    return luminance(texture2D(s_texture, uv).rgb);
}

bool outsideTile(vec2 uv)
{
    vec2 reach = vec2(u_param_6 > 0.5 ? -kApronMargin + 0.5 : 0.5) / 512.0;
    return any(lessThan(uv, reach)) || any(greaterThan(uv, vec2(1.0) - reach));
}

// The luminance difference across the pixel along `o`. Where a tap would
// leave the tile, the difference on the other side stands in for it, so
// outlines run on unbroken across tile borders.
float across(vec2 o)
{
    vec2 a = v_tex_coord + o;
    vec2 b = v_tex_coord - o;
    if (outsideTile(a))
        return 2.0 * (lumAt(v_tex_coord) - lumAt(b));
    if (outsideTile(b))
        return 2.0 * (lumAt(a) - lumAt(v_tex_coord));
    return lumAt(a) - lumAt(b);
}

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    float longer = max(u_in_image_size.x, u_in_image_size.y);
    // The outline reach in pixels grows with the photo, so the fitted
    // preview shows the same lines as the result.
    float reach = clamp(longer / 900.0, 1.0, 6.0);
    vec2 px = vec2(reach / 512.0);
    float gx = across(vec2(px.x, 0.0));
    float gy = across(vec2(0.0, px.y));
    float gd1 = across(px);
    float gd2 = across(vec2(px.x, -px.y));
    float edge = sqrt(gx * gx + gy * gy + 0.5 * (gd1 * gd1 + gd2 * gd2));
    float line = smoothstep(0.05, 0.3, edge * (0.6 + u_param_2));
    float l = luminance(original.rgb);
    float tone = clamp((l - 0.5) * (0.6 + 1.4 * u_param_0) + 0.55, 0.0, 1.0);
    // Hatching in picture pixels: the same strokes on every tile. Light
    // tones stay paper, mid tones get one layer of strokes, dark ones a
    // second layer across the first.
    vec2 pixel = u_param_5 * 511.0 + v_tex_coord * 512.0;
    vec2 hatchUv = u_param_3 * pixel * 0.01;
    float stroke = 1.0 - smoothstep(0.35, 0.75, texture2D(s_mask_texture_0, hatchUv).r);
    vec2 crossUv = vec2(-hatchUv.y, hatchUv.x) * 1.15 + vec2(0.31, 0.17);
    float crossStroke = 1.0 - smoothstep(0.35, 0.75, texture2D(s_mask_texture_0, crossUv).r);
    float shade = 1.0 - tone;
    // Graphite shading, light on the whole, with the strokes in it.
    float paper = 0.12 + 0.88 * tone;
    paper *= 1.0 - 0.35 * stroke * smoothstep(0.3, 0.7, shade) - 0.3 * crossStroke * smoothstep(0.55, 0.9, shade);
    float pencil = clamp(paper * (1.0 - 0.8 * line), 0.0, 1.0);
    vec3 grey = vec3(0.98, 0.97, 0.94) * pencil;
    vec3 tinted = original.rgb / max(l, 0.05) * pencil;
    vec3 e = mix(grey, clamp(tinted, 0.0, 1.0), clamp(1.0 - u_param_1, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
