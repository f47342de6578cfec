#pragma once

#include "opengl/glutils/matrix4.h"

#include <cstdint>
#include <vector>

/// The sides of a lifted object's picture that lie on the edge of the photo
/// it was lifted from, the marks having run on past it: there the
/// picture's border is the photo's, and elsewhere the marks' own line.
struct MoveMePhotoEdges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

/// The lifted object of Move Me on its way to another photo: its pixels as
/// they are, where it lay on its photo and how it was set, so that the other
/// photo's Move Me takes it up as it was. It owns its pixels and holds no GL
/// object nor any file of the photo it came from, whose editing session it
/// therefore never touches.
struct MoveMeCarriedObject {
    /// The object's picture, RGBA, `width` × `height`.
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    /// The object's edge is feathered already, up to this alpha over 255.
    float edgeRamp = 0;
    /// From the object's pixels to the photo it came from.
    Matrix4 layerToImage;
    /// Where its picture's border is that photo's edge.
    MoveMePhotoEdges photoEdges;
    /// The size of that photo's canvas.
    int canvasWidth = 0;
    int canvasHeight = 0;
    // The object's sliders.
    float transparency = 1;
    float saturation = 0;
    float edgeSize = 0;
    float smoothness = 0;
};
