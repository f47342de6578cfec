#pragma once

#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/toolsutil/effects/scale_image.h"

#include <GLES2/gl2.h>

class ImageSplit;
struct AdjustPreprocessedData;

/// The GL steps of the effect and tone preprocessing that background
/// threads hand to a tool's scheduler. None owns what it points at; each
/// leaves framebuffer 0 bound.

/// Works out a scaled copy's size and makes its texture.
class ScaleImageCreateTexPostponedGLAction final : public PostponedGLAction {
public:
    ScaleImageCreateTexPostponedGLAction(const TiledImageDescription& description, ScaleImage* image, int maxSide)
        : m_description(description), m_image(image), m_maxSide(maxSide)
    {
    }
    /// The texture it will make, at most maxSide × maxSide RGBA.
    int getMemorySize() const override { return m_maxSide * m_maxSide * 4; }
    void execute() override;

private:
    TiledImageDescription m_description;
    ScaleImage* m_image;
    int m_maxSide;
};

/// Draws the split's tiles into a scaled copy made by the action above.
class ScaleImageDrawTexPostponedGLAction final : public PostponedGLAction {
public:
    ScaleImageDrawTexPostponedGLAction(const TiledImageDescription& description, const ImageSplit* split,
                                       GLuint framebuffer, ScaleImage* image)
        : m_description(description), m_split(split), m_framebuffer(framebuffer), m_image(image)
    {
    }
    void execute() override;

private:
    TiledImageDescription m_description;
    const ImageSplit* m_split;
    GLuint m_framebuffer;
    ScaleImage* m_image;
};

/// Computes the edge image of a scaled copy through the framebuffer.
class CalcEdgePostponedGLAction final : public PostponedGLAction {
public:
    CalcEdgePostponedGLAction(EdgeImage* edges, const ScaleImage* source, GLuint framebuffer)
        : m_edges(edges), m_source(source), m_framebuffer(framebuffer)
    {
    }
    void execute() override;

private:
    EdgeImage* m_edges;
    const ScaleImage* m_source;
    GLuint m_framebuffer;
};

/// Empties the Tone & Color data before a new run and gives it the split's geometry.
class AdjustClearDataPostponedGLAction final : public PostponedGLAction {
public:
    AdjustClearDataPostponedGLAction(AdjustPreprocessedData* data, const ImageSplit* split)
        : m_data(data), m_split(split)
    {
    }
    void execute() override;

private:
    AdjustPreprocessedData* m_data;
    const ImageSplit* m_split;
};
