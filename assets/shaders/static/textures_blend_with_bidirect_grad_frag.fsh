#include "double_quad_fragment.glsl"
#define BIDIRECTIONGRADIENT
#include "masks.glsl"
// A texture laid over the photo: the texture's colour by its alpha
// times the opacity u_parameter, limited by a band gradient.
uniform sampler2D s_texture;
uniform sampler2D s_texture2;
uniform float u_parameter;

void main()
{
    vec4 photo = texture2D(s_texture, v_tex_coord);
    vec4 overlay = texture2D(s_texture2, v_tex_coord2);
    float amount = clamp(overlay.a * u_parameter, 0.0, 1.0) * clamp(partialAmount(photo.rgb), 0.0, 1.0);
    vec3 rgb = applyVignette(mix(photo.rgb, overlay.rgb, amount));
    gl_FragColor = vec4(rgb, photo.a);
}
