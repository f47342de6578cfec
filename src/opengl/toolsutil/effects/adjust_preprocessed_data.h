#pragma once

#include "opengl/toolsutil/effects/scale_image.h"

#include <GLES2/gl2.h>

#include <vector>

/// What the Tone & Color tool derives from the photo once per image: the
/// image and tile geometry, the scaled copies, the edge image of the larger
/// copy and the blur levels made from it. Textures go through the editor's
/// texture store. GL thread.
struct AdjustPreprocessedData {
    int imageWidth = 0;
    int imageHeight = 0;
    int tilesAcross = 0;
    int tilesDown = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    /// The photo fitted into 1024 pixels: source of the edges and the blur.
    ScaleImage copy1024;
    /// The photo fitted into 512 pixels: source of the histogram.
    ScaleImage copy512;
    EdgeImage edges;
    /// Blurred copies, held through the editor's texture store.
    std::vector<GLuint> blurLevels;

    /// Gives back the larger copy and every blur level.
    void releaseTextures();
};
