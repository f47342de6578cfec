// A colour-aware dab: besides the dab's own coordinates, the coordinates of
// the photo under it (a_imsplit_coord) and how strictly it selects by colour.
attribute vec3 a_position;
attribute vec2 a_tex_coord;
attribute vec2 a_imsplit_coord;
attribute float a_color_aware_strength;
varying vec2 v_tex_coord;
varying vec2 v_image_coord;
varying float v_strength;

void main()
{
    v_tex_coord = a_tex_coord;
    v_image_coord = a_imsplit_coord;
    v_strength = a_color_aware_strength;
    gl_Position = vec4(a_position, 1.0);
}
