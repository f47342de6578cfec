#ifndef TEXTURES_BLEND_GLSL
#define TEXTURES_BLEND_GLSL
// A grey texture laid over a photo tile and blended about mid-grey, so that
// it adds relief and not fog. The fragment shaders of the texture blends set
// the mask define they need (LINEGRADIENT, BIDIRECTIONGRADIENT,
// ELLIPSEGRADIENT, COLORELLIPSEGRADIENT) and TEXTURE_VIGNETTE before
// including this file.
//
//   s_texture         the photo tile (unit 0)
//   s_mask_texture_0  the grey texture
//   s_mask_texture_1  the colour strip: x picks the tint
//   s_mask_texture_2  the vignette mask, white darkening to its edges
//   u_param_0, u_param_1  placement: texture point = u_param_0 + the 2 × 2
//                     matrix (xy, zw rows) times the tile coordinate; the
//                     texture repeats beyond 0..1
//   u_param_2         strength, u_param_3 the share of overlay over soft light
//   u_param_6         tint position on the strip, 0 for none
//   u_param_4         (tint opacity, desaturation)
//   u_param_18.x      lightness term: 0.1 (the control's middle) leaves the
//                     texture's levels as they are, 0 lightens, 0.2 darkens
//   u_param_14, u_param_15, u_param_16  vignette placement and opacity

#include "precision.glsl"
varying vec2 v_tex_coord;
#include "masks.glsl"

uniform sampler2D s_texture;
uniform sampler2D s_mask_texture_0;
uniform sampler2D s_mask_texture_1;
uniform vec2 u_param_0;
uniform vec4 u_param_1;
uniform float u_param_2;
uniform float u_param_3;
uniform float u_param_6;
uniform vec2 u_param_4;
uniform vec2 u_param_18;

#ifdef TEXTURE_VIGNETTE
uniform sampler2D s_mask_texture_2;
uniform vec2 u_param_14;
uniform vec2 u_param_15;
uniform float u_param_16;
#endif

// Below this position on the strip the tint is off.
const float kTintStart = 0.02;
const float kNeutralLightness = 0.1;

vec2 texturePoint()
{
    vec2 t = u_param_0 + vec2(dot(u_param_1.xy, v_tex_coord), dot(u_param_1.zw, v_tex_coord));
    return fract(t);
}

vec3 texturedColour(vec3 photo)
{
    float grey = texture2D(s_mask_texture_0, texturePoint()).r;
    grey = clamp(grey + kNeutralLightness - u_param_18.x, 0.0, 1.0);
    vec3 g = vec3(grey);
    vec3 relief = mix(softLightBlend(photo, g), overlayBlend(photo, g), u_param_3);
    vec3 rgb = mix(photo, relief, clamp(u_param_2, 0.0, 1.0));

    float tintOn = step(kTintStart, u_param_6);
    rgb = mix(rgb, vec3(luminance(rgb)), u_param_4.y * tintOn);
    vec3 tint = texture2D(s_mask_texture_1, vec2(u_param_6, 0.5)).rgb;
    vec3 tinted = clamp(luminance(rgb) * tint / max(luminance(tint), 0.05), 0.0, 1.0);
    rgb = mix(rgb, tinted, u_param_4.x * tintOn);

#ifdef TEXTURE_VIGNETTE
    float edge = texture2D(s_mask_texture_2, u_param_14 + v_tex_coord * u_param_15).r;
    rgb *= mix(1.0, edge, clamp(u_param_16, 0.0, 1.0));
#endif
    return rgb;
}

void main()
{
    vec4 photo = texture2D(s_texture, v_tex_coord);
    vec3 rgb = texturedColour(photo.rgb);
    gl_FragColor = vec4(mix(photo.rgb, rgb, clamp(partialAmount(photo.rgb), 0.0, 1.0)), photo.a);
}

#endif
