#pragma once

#include "opengl/glutils/gl_programs.h"
#include "opengl/toolsutil/renderer/renderer.h"

class ImageSplit;

/// A renderer of part of a tiled image with a fixed program and filter,
/// through the editor's tile drawing; no drawer. The tool base draws the
/// picture with it (`KSingleTextureProgram`, GL_NEAREST), the brush mask its
/// Lab copy (program 99, GL_LINEAR). It owns nothing.
class TextureRendererWrap : public Renderer {
public:
    struct ProgramAndFilter {
        GLProgramId program;
        GLint filter;
    };

    /// Grid coordinates min..max of `split`, drawn moved by the offset.
    TextureRendererWrap(const ImageSplit* split, int minX, int minY, int maxX, int maxY, int offsetX, int offsetY,
                        ProgramAndFilter programAndFilter);
    void render() override;

private:
    const ImageSplit* m_split;
    int m_minX;
    int m_minY;
    int m_maxX;
    int m_maxY;
    int m_offsetX;
    int m_offsetY;
    ProgramAndFilter m_programAndFilter;
};
