// Halftone: the photo printed with a screen of round dots of cyan, magenta,
// yellow and black, each at its own angle. The dot grid is laid over the
// whole picture, so it runs on unbroken across tiles. u_param_3 gives the
// tile's place: (x, y) of its origin and its size, as fractions of the
// picture; u_in_image_size is (width / height, 1024 / width); u_param_1
// sets the dot size (0 fine .. 1 coarse), u_param_2 the screen angle
// (0.5 the classic 45°) and u_param_0 the strength.
uniform sampler2D s_texture;
uniform float u_param_0;
uniform float u_param_1;
uniform float u_param_2;
uniform vec4 u_param_3;
uniform vec2 u_param_4;

float screenDot(vec2 p, float angle, float cell, float value)
{
    float s = sin(angle);
    float c = cos(angle);
    vec2 q = mat2(c, s, -s, c) * p / cell;
    vec2 f = fract(q) - 0.5;
    float radius = sqrt(clamp(value, 0.0, 1.0)) * 0.72;
    float d = length(f);
    // The antialiasing width: one tile pixel in cell units.
    float aa = 0.7 * length(u_param_3.zw / 512.0) / cell;
    return 1.0 - smoothstep(radius - aa, radius + aa, d);
}

void main()
{
    vec4 original = texture2D(s_texture, v_tex_coord);
    // Picture point in units of the picture width, y scaled to keep dots round.
    vec2 picture = u_param_3.xy + v_tex_coord * u_param_3.zw;
    vec2 p = vec2(picture.x, picture.y / u_in_image_size.x);
    // Cells from 1/180 to 1/45 of the picture width.
    float cell = mix(1.0 / 180.0, 1.0 / 45.0, clamp(u_param_1, 0.0, 1.0));
    vec3 c = original.rgb;
    float k = 1.0 - max(c.r, max(c.g, c.b));
    vec3 cmy = (1.0 - c - k) / max(1.0 - k, 1.0e-3);
    float base = (u_param_2 - 0.5) * 3.14159265;
    float cyan = screenDot(p, base + 0.2618, cell, cmy.r);
    float magenta = screenDot(p, base - 0.2618, cell, cmy.g);
    float yellow = screenDot(p, base, cell, cmy.b);
    float black = screenDot(p, base + 0.7854, cell, k * 0.9);
    vec3 ink = vec3(1.0, 0.99, 0.96);
    ink *= mix(vec3(1.0), vec3(0.0, 0.68, 0.94), cyan);
    ink *= mix(vec3(1.0), vec3(0.93, 0.0, 0.55), magenta);
    ink *= mix(vec3(1.0), vec3(1.0, 0.95, 0.0), yellow);
    ink *= 1.0 - 0.92 * black;
    vec3 e = mix(c, ink, clamp(u_param_0, 0.0, 1.0));
    gl_FragColor = applyPartial(original, vec4(clamp(e, 0.0, 1.0), original.a));
}
