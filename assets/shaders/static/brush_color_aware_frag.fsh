#include "precision.glsl"
#include "brush_stroke_mask.glsl"
// An edge-aware stroke on screen: the coverage weighed by how like the
// photo's colour (s_mask_texture_0, already L*a*b*) is to the colour under
// the stroke.
varying vec2 v_stroke;
varying vec3 v_properties;
varying vec3 v_reference;
varying vec2 v_photo_coord;
varying float v_strength;
uniform sampler2D s_mask_texture_0;
uniform vec4 u_color;

void main()
{
    vec3 lab = decodeLab(texture2D(s_mask_texture_0, v_photo_coord).rgb);
    float w = colourWeight(lab, v_reference, v_strength);
    gl_FragColor = vec4(u_color.rgb, strokeCoverage(v_stroke, v_properties) * w);
}
