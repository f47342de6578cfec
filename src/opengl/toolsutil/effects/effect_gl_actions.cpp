/*
 * Runs queued preprocessing steps on the GL thread, skipping the work when a needed pointer is
 * null. A scaled copy's texture has to be created before tiles are drawn into it, and drawn before
 * its edges are computed.
 */
#include "opengl/toolsutil/effects/effect_gl_actions.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/toolsutil/effects/adjust_preprocessed_data.h"

namespace {

void bindNoFramebuffer() { MYGL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, 0)); }

}  // namespace

void ScaleImageCreateTexPostponedGLAction::execute()
{
    // Even when the work is skipped, framebuffer 0 is bound afterwards.
    if (m_image)
        m_image->createTexture(m_description, m_maxSide);
    bindNoFramebuffer();
}

void ScaleImageDrawTexPostponedGLAction::execute()
{
    // The split's texture array is read when the action runs, not when it is queued, so the split
    // must live until then.
    if (m_image && m_split)
        m_image->drawTiles(m_framebuffer, m_split->m_texture_arr.data(), m_description);
    bindNoFramebuffer();
}

void CalcEdgePostponedGLAction::execute()
{
    if (m_edges && m_source)
        m_edges->compute(m_framebuffer, *m_source);
    bindNoFramebuffer();
}

void AdjustClearDataPostponedGLAction::execute()
{
    if (!m_data)
        return;
    m_data->releaseTextures();
    m_data->clearLevels();
    if (!m_split)
        return;
    m_data->imageWidth = m_split->m_image_width;
    m_data->imageHeight = m_split->m_image_height;
    m_data->tilesAcross = m_split->m_num_w;
    m_data->tilesDown = m_split->m_num_h;
    // Tiles are square, so one side length fills both fields.
    m_data->tileWidth = m_split->m_tex_size;
    m_data->tileHeight = m_split->m_tex_size;
}
