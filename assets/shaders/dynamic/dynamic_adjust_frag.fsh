// Tone & Color: every adjustment is compiled in only while its define is on,
// and all of them run in one pass.
//
// Sliders arrive on their own scales: u_param_0 brightness, u_param_7 warmth
// (0..1, 0.5 none), u_param_2 contrast (0..0.99, 0.495 none), u_param_4
// saturation (0..2, 1 none), u_param_8 shadows (0..2, lifting the dark
// parts) and u_param_9 highlights (0..2, holding the bright parts back; 0
// none), u_param_11 sharpening (-0.6 softest .. 2 sharpest, 0 none).
// u_color and u_color_1 stretch each channel between its white-balance
// levels: c × scale − shift.
//
// The tone curves keep black and white where they are and flatten towards
// them, so no channel clips; each curve moves the three channels alike, so
// their order, and with it the hue, stays. The curves are look-up tables
// read without filtering: s_mask_texture_1 holds the brightening (red) and
// darkening (green) curves that shadows and highlights mix towards;
// s_mask_texture_2 holds, per channel, brightness, contrast and warmth
// composed for the current sliders (the uniforms u_param_0, u_param_2 and
// u_param_7 are already in it). Sharpening, shadows and highlights compare
// the pixel with the edge-aware blur of the whole picture in
// s_mask_texture_0, reached through u_param_12 + coordinate × u_param_13.
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_2;
uniform float u_param_4;
uniform vec4 u_color;
uniform vec4 u_color_1;
uniform float u_param_7;
uniform float u_param_8;
uniform float u_param_9;
uniform float u_param_11;
uniform vec2 u_param_12;
uniform vec2 u_param_13;
uniform sampler2D s_mask_texture_1;
uniform sampler2D s_mask_texture_2;
#ifndef GRADIENTMASK
uniform sampler2D s_mask_texture_0;
#endif

const float kShadowsEnd = 0.55;
const float kHighlightsStart = 0.45;

vec3 toneCurves(float x)
{
    return texture2D(s_mask_texture_1, vec2(clamp(x, 0.0, 1.0), 0.5)).rgb;
}

// Brightness, then contrast, then warmth, each channel through its own curve.
vec3 combinedCurves(vec3 c)
{
    c = clamp(c, 0.0, 1.0);
    return vec3(texture2D(s_mask_texture_2, vec2(c.r, 0.5)).r, texture2D(s_mask_texture_2, vec2(c.g, 0.5)).g,
                texture2D(s_mask_texture_2, vec2(c.b, 0.5)).b);
}

// Each channel towards the brightening curve for a > 0, the darkening one
// for a < 0.
vec3 lighten(vec3 c, float a)
{
    vec3 r = toneCurves(c.r);
    vec3 g = toneCurves(c.g);
    vec3 b = toneCurves(c.b);
    vec3 target = a >= 0.0 ? vec3(r.r, g.r, b.r) : vec3(r.g, g.g, b.g);
    return mix(c, target, abs(a));
}

// The same change added to every channel, slowing as the nearest of them
// approaches 0 or 1, so that none goes more than half way there.
vec3 addLimited(vec3 c, float t)
{
    float room = t >= 0.0 ? 1.0 - max(max(c.r, c.g), c.b) : min(min(c.r, c.g), c.b);
    float a = abs(t);
    return c + sign(t) * a * room / (room + 2.0 * a + 1.0e-5);
}

// More or less colour about the pixel's grey, never past the colour cube:
// growth slows as a channel nears 0 or 1.
vec3 saturated(vec3 c, float amount)
{
    float l = luminance(c);
    vec3 chroma = c - vec3(l);
    if (amount <= 1.0)
        return vec3(l) + chroma * amount;
    vec3 room = mix((vec3(l) - 0.0) / max(-chroma, vec3(1.0e-5)), (vec3(1.0) - vec3(l)) / max(chroma, vec3(1.0e-5)),
                    step(0.0, chroma));
    float limit = max(min(min(room.r, room.g), room.b), 1.0);
    float grow = amount - 1.0;
    float headroom = limit - 1.0;
    return vec3(l) + chroma * (1.0 + grow * headroom / (headroom + grow + 1.0e-5));
}

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
#if defined(SHARPEN) || defined(SHADOWS) || defined(HIGHLIGHTS)
    vec3 blurred = texture2D(s_mask_texture_0, u_param_12 + v_tex_coord * u_param_13).rgb;
#endif
#ifdef AUTO_WHITE_BALANCE
    c = clamp(c * u_color.rgb - u_color_1.rgb, 0.0, 1.0);
#if defined(SHARPEN) || defined(SHADOWS) || defined(HIGHLIGHTS)
    blurred = clamp(blurred * u_color.rgb - u_color_1.rgb, 0.0, 1.0);
#endif
#endif
#ifdef SHARPEN
    c = addLimited(c, u_param_11 * (luminance(c) - luminance(blurred)));
#endif
#if defined(SHADOWS) || defined(HIGHLIGHTS)
    float base = luminance(blurred);
#endif
#ifdef SHADOWS
    c = lighten(c, 0.5 * u_param_8 * (1.0 - smoothstep(0.0, kShadowsEnd, base)));
#endif
#ifdef HIGHLIGHTS
    c = lighten(c, -0.5 * u_param_9 * smoothstep(kHighlightsStart, 1.0, base));
#endif
#if defined(BRIGHTNESS) || defined(CONTRAST) || defined(WARMTH)
    c = combinedCurves(c);
#endif
#ifdef SATURATION
    c = saturated(c, u_param_4);
#endif
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
