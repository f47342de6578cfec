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
// Tone works on luminance: the tone curves give a target luminance, and the
// colour is moved to it by scaling (which keeps its hue and saturation) and,
// where scaling would push a channel past 1, by mixing with white. No
// channel ever clips and no hue turns. The curves are look-up tables read
// without filtering: s_mask_texture_1 holds the brightening (red), darkening
// (green) and contrast (blue) curves, s_mask_texture_2 the warm curves of
// red, green and blue. Sharpening, shadows and highlights compare the pixel
// with the edge-aware blur of the whole picture in s_mask_texture_0, reached
// through u_param_12 + coordinate × u_param_13.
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

const float kContrastNone = 0.495;
const float kSoftestContrast = 0.35;
const float kShadowsEnd = 0.55;
const float kHighlightsStart = 0.45;

vec3 toneCurves(float x)
{
    return texture2D(s_mask_texture_1, vec2(clamp(x, 0.0, 1.0), 0.5)).rgb;
}

vec3 warmCurves(float x)
{
    return texture2D(s_mask_texture_2, vec2(clamp(x, 0.0, 1.0), 0.5)).rgb;
}

// Towards the brightening curve for a > 0, the darkening one for a < 0.
float lighten(float x, float a)
{
    vec3 curves = toneCurves(x);
    return a >= 0.0 ? mix(x, curves.r, a) : mix(x, curves.g, -a);
}

// The colour with its luminance moved to `target` (0..1).
vec3 toLuminance(vec3 c, float target)
{
    float l = luminance(c);
    if (target <= l)
        return c * (target / max(l, 1.0e-5));
    float brightest = max(max(c.r, c.g), c.b);
    vec3 scaled = c * min(target / max(l, 1.0e-5), 1.0 / max(brightest, 1.0e-5));
    float reached = luminance(scaled);
    return mix(scaled, vec3(1.0), clamp((target - reached) / max(1.0 - reached, 1.0e-5), 0.0, 1.0));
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
    float l = luminance(c);
    float target = l;
#ifdef SHARPEN
    target = clamp(target + u_param_11 * (l - luminance(blurred)), 0.0, 1.0);
#endif
#if defined(SHADOWS) || defined(HIGHLIGHTS)
    float base = luminance(blurred);
#endif
#ifdef SHADOWS
    target = lighten(target, 0.5 * u_param_8 * (1.0 - smoothstep(0.0, kShadowsEnd, base)));
#endif
#ifdef HIGHLIGHTS
    target = lighten(target, -0.5 * u_param_9 * smoothstep(kHighlightsStart, 1.0, base));
#endif
#ifdef BRIGHTNESS
    target = lighten(target, 2.0 * u_param_0 - 1.0);
#endif
#ifdef CONTRAST
    float k = (u_param_2 - kContrastNone) / kContrastNone;
    target = k >= 0.0 ? mix(target, toneCurves(target).b, k)
                      : mix(target, 0.5 + (target - 0.5) * kSoftestContrast, -k);
#endif
    if (target != l)
        c = toLuminance(c, target);
#ifdef WARMTH
    float w = 2.0 * u_param_7 - 1.0;
    vec3 warm = vec3(warmCurves(c.r).r, warmCurves(c.g).g, warmCurves(c.b).b);
    vec3 cool = vec3(warmCurves(c.r).b, c.g, warmCurves(c.b).r);
    c = w >= 0.0 ? mix(c, warm, w) : mix(c, cool, -w);
#endif
#ifdef SATURATION
    c = saturated(c, u_param_4);
#endif
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
