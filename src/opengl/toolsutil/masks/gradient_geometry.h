#pragma once

#include "opengl/glutils/matrix4.h"

/// The gradient parameters that a tool's touch manager writes and the effect
/// builders and mask renderers read. A tool keeps two: a linear one (single
/// and double linear gradients) and an ellipse one (the circle gradients).
///
/// `transform` maps picture points, in pixels divided by the longer picture
/// side, into the gradient's frame before the picture is centred; `centre`
/// is the gradient's shift from the picture centre in the same units.
struct GradientGeometry {
    float centerX = 0.0f;
    float centerY = 0.0f;
    /// Single linear: half the gradient width; double linear: the band
    /// width; ellipse: the gradient width.
    float firstWidth = 0.0f;
    /// Double linear: the gradient width; ellipse: radius x.
    float secondWidth = 0.0f;
    /// Ellipse only.
    float radiusY = 0.0f;
    float angle = 0.0f;
    Matrix4 transform = matrixIdentity();
};
