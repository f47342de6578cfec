// Halftone: the picture printed as black dots on a 45 degree grid;
// u_parameter is the cell size in pixels (6 when unset).
uniform sampler2D s_texture;
uniform float u_parameter;

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    vec3 c = original.rgb;
    float cellSize = u_parameter > 0.0 ? u_parameter : 6.0;
    vec2 p = imagePixel();
    mat2 turn = mat2(0.7071, -0.7071, 0.7071, 0.7071);
    vec2 q = turn * p / cellSize;
    vec2 local = fract(q) - 0.5;
    float darkness = 1.0 - luminance(c);
    float radius = sqrt(darkness) * 0.7071;
    float inDot = 1.0 - smoothstep(radius - 0.08, radius + 0.08, length(local));
    c = vec3(1.0 - inDot);
    gl_FragColor = applyPartial(original, vec4(clamp(c, 0.0, 1.0), original.a));
}
