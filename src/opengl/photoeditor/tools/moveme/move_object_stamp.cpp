/*
 * Finds the box of photo pixels an object covers and draws the object tile by tile into split
 * images. For the document, the box clipped to the photo picks the tiles to stamp; for a picture,
 * the tiles are cleared and drawn in index order. Both loops step by the tile side less one, so
 * neighbouring tiles share a line of pixels, and both shift the model-view so that the tile's
 * corner falls on the origin. The matrices and the framebuffer binding are shared GL state, so
 * they are put back after the loop.
 */
#include "opengl/photoeditor/tools/moveme/move_object_stamp.h"

#include "base/log.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/tools/moveme/animated_move_object_layer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

/// The object draws without its selection masks and scissor while this
/// lives; both come back as they were.
class PlainDrawing {
public:
    // Both settings are read in the initialisers, before the body changes them.
    explicit PlainDrawing(AnimatedMoveObjectLayer& object)
        : m_object(object), m_masks(object.needsDrawMasks()), m_scissor(object.isScissorEnabled())
    {
        m_object.setNeedsDrawMasks(false);
        m_object.disableScissor();
    }
    ~PlainDrawing()
    {
        m_object.setNeedsDrawMasks(m_masks);
        if (m_scissor)
            m_object.enableScissor();
    }
    PlainDrawing(const PlainDrawing&) = delete;
    PlainDrawing& operator=(const PlainDrawing&) = delete;

private:
    AnimatedMoveObjectLayer& m_object;
    bool m_masks;
    bool m_scissor;
};

}  // namespace

MoveObjectStamp::Area MoveObjectStamp::documentArea(int width, int height) const
{
    const float w = static_cast<float>(m_object.getWidth());
    const float h = static_cast<float>(m_object.getHeight());
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    int k = 0;
    // A turned object can have its extremes at any corner, so all four are mapped. The first one
    // seeds the bounds; starting from 0 would stretch a box spanning 300 to 400 back to 0.
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}}) {
        const ViewPoint p = m_object.layerToImage(x, y);
        minX = k == 0 ? p.x : std::min(minX, p.x);
        maxX = k == 0 ? p.x : std::max(maxX, p.x);
        minY = k == 0 ? p.y : std::min(minY, p.y);
        maxY = k == 0 ? p.y : std::max(maxY, p.y);
        ++k;
    }
    // Rounds outwards, then clips: -3.2 to 10.4 on a photo 100 wide gives x 0 and w 11. A box from
    // 120 to 150 gives 100 - 120 = -20, which `empty()` reports.
    const int x0 = std::max(static_cast<int>(std::floor(minX)), 0);
    const int y0 = std::max(static_cast<int>(std::floor(minY)), 0);
    const int x1 = std::min(static_cast<int>(std::ceil(maxX)), width);
    const int y1 = std::min(static_cast<int>(std::ceil(maxY)), height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void MoveObjectStamp::intoDocument(ImageSplit& document, int width, int height, GLuint framebuffer)
{
    const Area area = documentArea(width, height);
    if (area.empty())
        return;
    const int sx = document.m_image_startx;
    const int sy = document.m_image_starty;
    const int x0 = area.x + sx;
    const int y0 = area.y + sy;
    const int x1 = area.x + area.w + sx;
    const int y1 = area.y + area.h + sy;
    // With tiles of 256 the step is 255, so x0 = 200 and x1 = 600 take columns 0 to 2. The lower
    // limit of 1 keeps the divisions below from dividing by zero.
    const int s = std::max(document.m_tex_size - 1, 1);
    const int c0 = std::clamp(x0 / s, 0, document.m_num_w - 1);
    const int c1 = std::clamp(x1 / s, 0, document.m_num_w - 1);
    const int r0 = std::clamp(y0 / s, 0, document.m_num_h - 1);
    const int r1 = std::clamp(y1 / s, 0, document.m_num_h - 1);

    std::optional<PlainDrawing> plain(m_object);
    const Matrix4 modelView = MyGL::getModelViewMatrix();
    const Matrix4 projection = MyGL::getProjectionMatrix();
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int index = c + r * document.m_num_w;
            try {
                // A failed tile does not stop the others, and the caller gets no result to tell it
                // so.
                document.bindTileAsTarget(index, framebuffer);
            } catch (const PEMemoryError&) {
                BRELVO_ERROR("the object could not be drawn into tile %d", index);
                continue;
            }
            // The mask is GL state that outlasts the draw, so it is opened again after each tile.
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
            MyGL::loadIdentity(MyGL::KModelView);
            // With sx = 10 and a step of 255, photo pixel 245 lands on column 0 of tile column 1.
            MyGL::translatef(static_cast<float>(sx - c * s), static_cast<float>(sy - r * s), 0);
            m_object.draw();
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
    glFinish();
    plain.reset();
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    // The matrices are loaded last, so the caller's stand whatever rebinding the framebuffer does
    // to them.
    m_editor.restoreFramebuffer();
    MyGL::loadProjectionMatrix(projection);
    MyGL::loadModelViewMatrix(modelView);
}

bool MoveObjectStamp::intoPicture(int x, int y, int w, int h, ImageSplit* target)
{
    if (!target) {
        BRELVO_ERROR("Destination ImageSplit object is null!");
        return false;
    }
    if (x < 0 || y < 0) {
        BRELVO_ERROR("Position of source region is out of bounds (x=%d, y=%d)!", x, y);
        return false;
    }
    if (target->m_image_width <= 0 || target->m_image_height <= 0 || w <= 0 || h <= 0) {
        BRELVO_ERROR("Destination size must be greater than zero! (w=%d; h=%d)", target->m_image_width,
                     target->m_image_height);
        return false;
    }
    GLuint framebuffer = 0;
    MyGL::genFramebuffers(1, &framebuffer);
    MyGL::bindFramebuffer(framebuffer);
    const int T = target->m_tex_size;
    const Matrix4 modelView = MyGL::getModelViewMatrix();
    const Matrix4 projection = MyGL::getProjectionMatrix();
    glViewport(0, 0, T, T);
    MyGL::loadIdentity(MyGL::KProjection);
    // The bounds are 16.16 fixed point, so one unit is one tile pixel; T must stay below 32768 or
    // the shift overflows an int.
    MyGL::orthox(0, T << 16, 0, T << 16, -200 << 16, 200 << 16);
    MyGL::loadIdentity(MyGL::KTexture);
    // A tile that gets no texture throws: the framebuffer and the matrices
    // come back all the same.
    const auto restore = [&] {
        m_editor.restoreFramebuffer();
        MyGL::deleteFramebuffers(1, &framebuffer);
        MyGL::loadProjectionMatrix(projection);
        MyGL::loadModelViewMatrix(modelView);
    };
    std::optional<PlainDrawing> plain(m_object);
    bool complete = true;
    try {
        for (int r = 0; r < target->m_num_h && complete; ++r)
            for (int c = 0; c < target->m_num_w; ++c) {
                const int index = c + r * target->m_num_w;
                target->prepareTileForWriting(index, false);
                // Bound anew for each tile, so the texture is attached here whatever the
                // preparation left bound.
                MyGL::bindFramebuffer(framebuffer);
                MyGL::framebufferTexture2D(GL_TEXTURE_2D, target->m_texture_arr[index], 0);
                if (!MyGL::isFramebufferComplete()) {
                    // Ends both loops through the outer condition; tiles already drawn keep their
                    // content.
                    complete = false;
                    break;
                }
                glViewport(0, 0, T, T);
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
                MyGL::loadIdentity(MyGL::KModelView);
                // The calls act on a point in reverse order: region origin, scale, then tile. With
                // x = 50, w = 300, a target 600 wide and T = 256, document pixel 200 becomes 150,
                // then 300, then 45 in column 1.
                MyGL::translatef(static_cast<float>(-c * (T - 1)), static_cast<float>(-r * (T - 1)), 0);
                MyGL::scalef(static_cast<float>(target->m_image_width) / w,
                             static_cast<float>(target->m_image_height) / h, 1);
                MyGL::translatef(static_cast<float>(-x), static_cast<float>(-y), 0);
                // Straight colour and alpha: the picture keeps its transparency.
                m_object.drawWithoutBlending();
            }
    } catch (...) {
        plain.reset();
        restore();
        throw;
    }
    plain.reset();
    restore();
    return complete;
}
