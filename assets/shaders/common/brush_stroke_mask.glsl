#ifndef BRUSH_STROKE_MASK_GLSL
#define BRUSH_STROKE_MASK_GLSL

// The coverage of a painted stroke segment. A segment is a quad around the
// line between two dabs, extended by the brush radius at both ends:
// `stroke.x` runs from −L at its back to +L at its front and `stroke.y` from
// −1 to +1 across, in brush radii, so the segment's line spans
// |x| ≤ L − 1. The distance from that line, in radii, falls off from
// `hardness` (solid inside) to 1 (nothing). Segments of one stroke overlap
// at their dabs; the mask takes the larger value, so a stroke is as even as
// one long capsule.
float strokeCoverage(vec2 stroke, vec3 properties)
{
    float halfLine = max(properties.x - 1.0, 0.0);
    float along = max(abs(stroke.x) - halfLine, 0.0);
    float d = length(vec2(along, stroke.y));
    float hardness = clamp(properties.y, 0.0, 0.999);
    return properties.z * (1.0 - smoothstep(hardness, 1.0, d));
}

// The weight of a pixel of colour `lab` against the colour under the
// stroke `reference` (both L*a*b*): 1 for like colours, falling to 0 over
// a colour distance of 10 to 24 at full strength, so that the brush stops
// at an edge between clearly different colours.
float colourWeight(vec3 lab, vec3 reference, float strength)
{
    float difference = distance(lab, reference) * clamp(strength, 0.0, 1.0);
    return 1.0 - smoothstep(10.0, 24.0, difference);
}

// The L*a*b* colour of the byte encoding made by the colour conversion:
// L* = R × 100, a* and b* = (G or B − 0.5) × 256.
vec3 decodeLab(vec3 encoded)
{
    return vec3(encoded.r * 100.0, (encoded.g - 0.5) * 256.0, (encoded.b - 0.5) * 256.0);
}

#endif
