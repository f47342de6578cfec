#pragma once

#include <cstdint>
#include <span>

/// Receives the primitives of a tessellated outline: `count` float (x, y, z)
/// vertices forming one GL primitive (GL_TRIANGLES, GL_TRIANGLE_STRIP or
/// GL_TRIANGLE_FAN). The vertices are valid during the call only.
class PolygonCallbackFunctor {
public:
    virtual ~PolygonCallbackFunctor() = default;
    virtual void onPrimitive(const float* vertices, int count, unsigned int type) = 0;
};

/// Registers the receiver of `tessellatePolygon`; null for none.
void setPolygonCallbackFunctor(PolygonCallbackFunctor* receiver);

/// Fills an outline by the nonzero winding rule. The contour is a list of
/// 16.16 (x, y) pairs of which only the integer parts count (an arithmetic
/// shift, so −1.5 becomes −2); a trailing odd integer is ignored. Outlines
/// of any length and any number of self-crossings are filled whole.
///
/// Both run on the GL thread under `GLLock`, one at a time; a receiver must
/// not start another tessellation. False only when no tessellator could be
/// created.
bool tessellatePolygon(std::span<const int32_t> contour);
/// Draws the filled outline in `g_color` with the current matrices.
bool drawPolygon(std::span<const int32_t> contour);
