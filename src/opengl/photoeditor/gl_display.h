#pragma once

#include "base/geometry.h"

/// The display the canvas draws on, as the GL view hands it to the editor.
/// Sizes are in pixels; touches arrive in points with the origin at the top
/// left. The GL view owns the display and keeps it alive while the canvas
/// points at it. Read on the thread that draws (the one holding `GLLock`).
class GLDisplay {
public:
    virtual ~GLDisplay() = default;

    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    /// The drawn part of the framebuffer; the same as the size here.
    virtual int getViewportWidth() const { return getWidth(); }
    virtual int getViewportHeight() const { return getHeight(); }
    /// Pixels per point.
    virtual float getScale() const = 0;
    /// A touch point in points to GL pixels: (x × scale, height − y × scale).
    virtual base::Point pointToPixel(base::Point point) const
    {
        const double scale = getScale();
        return {point.x * scale, getHeight() - point.y * scale};
    }
    /// Loads the identity as projection matrix.
    virtual void resetProjection();
};
