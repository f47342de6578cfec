/*
 * Draws a small round picture of the photo's middle square through each ready effect and gives the
 * textures to the menu. The render pass works out the square and the sampling scale once, then has
 * every picture drawn into a texture, read back, cut round on the CPU and uploaded again into the
 * same texture. The textures stay owned here between passes, so a pass that fails for one effect
 * leaves that button's earlier picture in place.
 */
#include "opengl/photoeditor/tools/effects/effect_item_pictures.h"

#include "menus/filters_photo_editor_gl_menu.h"
#include "menus/tool_description_list.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/scoped_render_target.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/tools/effects/effects_photo_editor_tool.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

constexpr int kTinyPlanet = 3;

/// Round, with an edge a pixel and a half soft.
void cutRound(std::vector<std::uint8_t>& rgba, int side)
{
    const float r = side / 2.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Distances are taken from pixel centres, hence the half. With side 100 the radius is
            // 50; pixel (0, 50) lies 49.5 from the centre, so a is 0.33 and its alpha becomes 85.
            // Corners clamp to 0.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float a = std::clamp((r - d) / 1.5f, 0.0f, 1.0f);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
}

} // namespace

void EffectItemPictures::release()
{
    for (GLuint& texture : m_textures)
        if (texture)
            MyGL::deleteTextures(1, &texture);
    m_textures.clear();
    if (m_photo)
        MyGL::deleteTextures(1, &m_photo);
    m_photo = 0;
}

GLuint EffectItemPictures::drawPicture(int effect, const Sources& from, const Crop& crop, int side,
                                       const ScopedRenderTarget& scope)
{
    GLuint texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, side, side, 4, 0);
    if (!texture)
        return 0;
    MyGL::setClampedSampling(GL_LINEAR);
    // A texture that cannot be bound as the target is detached and deleted here, so the caller
    // sees the same 0 as for a refused allocation and has nothing to clean up.
    if (!scope.bind(from.framebuffer, texture, side, side)) {
        MyGL::framebufferTexture2D(GL_TEXTURE_2D, 0, 0);
        MyGL::deleteTextures(1, &texture);
        return 0;
    }
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    MyGL::loadIdentity(MyGL::KModelView);
    EffectShaders::instance().getProgram(effect, effectVignetteValue(*from.effects, effect), 0, true);
    std::unique_ptr<TexRenderer> renderer
        = EffectRendererCreator().create(effect, from.effects, from.partialApplyOptions, from.data, from.split);
    // This effect draws from its own single-texture copy, so it fills the whole picture. The
    // others draw the photo's tiles in photo coordinates, and the projection picks out the crop in
    // 16.16 fixed point.
    if (effect == kTinyPlanet) {
        renderer->setRegion(0, 0, side, side, 0, 0);
    } else {
        MyGL::loadIdentity(MyGL::KProjection);
        MyGL::orthox(crop.x << 16, (crop.x + crop.side) << 16, crop.y << 16, (crop.y + crop.side) << 16, -200 << 16,
                     200 << 16);
        renderer->setRegion(crop.x, crop.y, crop.x + crop.side, crop.y + crop.side, 0, 0);
    }
    renderer->render();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, 0, 0);
    cutRound(rgba, side);
    MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, rgba.data(), side, side, 4, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void EffectItemPictures::render(FiltersPhotoEditorGLMenu& menu, const Sources& from)
{
    const int count = static_cast<int>(from.effects->items.size());
    if (!from.split || count == 0)
        return;
    const GLLock::Scope gl;
    std::vector<GLuint> pictures = m_textures;
    pictures.resize(static_cast<std::size_t>(count), 0);
    const ImageSplit& split = *from.split;
    // The middle square of the photo, as large as its shorter side.
    Crop crop;
    // A 4000 by 3000 photo starting at 0, 0 gives side 3000, x 500 and y 0.
    crop.side = std::min(split.m_image_width, split.m_image_height);
    crop.x = split.m_image_startx + (split.m_image_width - crop.side) / 2;
    crop.y = split.m_image_starty + (split.m_image_height - crop.side) / 2;
    const int side = menu.itemPictureSide();
    const ScopedRenderTarget scope(ScopedRenderTarget::KeptMatrices::KAll);
    const float scale = from.data->pixelScale;
    // Photo pixels per picture pixel: a 3000 pixel square shown at 150 gives 20. The data is
    // shared with the tool, so the old scale is put back at the end.
    from.data->pixelScale = static_cast<float>(crop.side) / static_cast<float>(side);
    for (int effect = 0; effect < count; ++effect) {
        GLuint& kept = pictures[static_cast<std::size_t>(effect)];
        if (!isEffectDataReady(from.data, effect)) {
            // Until its inputs are made, a filter's button shows the photo
            // itself rather than an empty circle.
            if (!kept && !m_photo)
                m_photo = drawPicture(0, from, crop, side, scope);
            if (!kept && m_photo)
                menu.setItemPicture(effect, m_photo, side);
            continue;
        }
        GLuint texture = drawPicture(effect, from, crop, side, scope);
        if (!texture)
            continue;
        menu.setItemPicture(effect, texture, side);
        // After the swap the local name is the old texture. It is deleted only now, when the menu
        // already has the new one.
        std::swap(kept, texture);
        if (texture)
            MyGL::deleteTextures(1, &texture);
    }
    m_textures = std::move(pictures);
    from.data->pixelScale = scale;
}
