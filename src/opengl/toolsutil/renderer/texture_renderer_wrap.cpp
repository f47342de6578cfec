/*
 * Stores the arguments of one tile drawing call and repeats that call on each render. The image is
 * held as a bare pointer and read again each time, so it must outlive the wrapper.
 */
#include "opengl/toolsutil/renderer/texture_renderer_wrap.h"

#include "opengl/photoeditor/textures_renderer.h"

TextureRendererWrap::TextureRendererWrap(const ImageSplit* split, int minX, int minY, int maxX, int maxY, int offsetX,
                                         int offsetY, ProgramAndFilter programAndFilter)
    : m_split(split),
      m_minX(minX),
      m_minY(minY),
      m_maxX(maxX),
      m_maxY(maxY),
      m_offsetX(offsetX),
      m_offsetY(offsetY),
      m_programAndFilter(programAndFilter)
{
}

void TextureRendererWrap::render()
{
    TexturesRenderer::drawImageSplit(m_split, m_minX, m_minY, m_maxX, m_maxY, m_offsetX, m_offsetY,
                                     m_programAndFilter.program, m_programAndFilter.filter);
}
