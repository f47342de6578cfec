#include "precision.glsl"
#include "brush_stroke_mask.glsl"
#include "cielab.glsl"
// An edge-aware stroke applied to a tile: as on screen, with the colour taken
// from the tile's own pixels (s_mask_texture_0, RGB).
varying vec2 v_stroke;
varying vec3 v_properties;
varying vec3 v_reference;
varying vec2 v_photo_coord;
varying float v_strength;
uniform sampler2D s_mask_texture_0;
uniform vec4 u_color;

void main()
{
    // The same rounding as the colour texture the screen reads.
    vec3 lab = decodeLab(floor(encodeLab(rgbToLab(texture2D(s_mask_texture_0, v_photo_coord).rgb)) * 255.0 + 0.5) / 255.0);
    float w = colourWeight(lab, v_reference, v_strength);
    gl_FragColor = vec4(u_color.rgb, strokeCoverage(v_stroke, v_properties) * w);
}
