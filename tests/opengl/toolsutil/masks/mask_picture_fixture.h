#pragma once

#include "opengl/photoeditor/editor/editor_fixture.h"
#include "opengl/toolsutil/masks/mask_test_support.h"
#include "opengl/toolsutil/masks/screen_proxy_texture.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace editortest {

/// The mask tests' document: a picture of their own in tiles, with the GL
/// context held and a framebuffer to draw into from `loadMaskPicture` to
/// TearDown. A test's own GL objects go in its TearDown before this one's.
class MaskPictureTest : public EditorTest {
protected:
    void TearDown() override
    {
        ScreenProxyTexture::destroy();
        EffectShaders::destroyInstance();
        if (m_framebuffer != 0)
            glDeleteFramebuffers(1, &m_framebuffer);
        m_framebuffer = 0;
        m_gl.reset();
        EditorTest::TearDown();
    }

    /// `pixels` (RGBA, width × height) as the document's one layer.
    void loadMaskPicture(std::vector<std::uint8_t> pixels, int width, int height)
    {
        m_original = std::move(pixels);
        m_pictureWidth = width;
        m_pictureHeight = height;
        m_split = loadPicture(m_original, width, height);
        m_gl.emplace();
        glGenFramebuffers(1, &m_framebuffer);
    }

    /// The view at 1:1 with the picture's corner at (shiftX, shiftY) on the screen.
    void showAtOneToOne(int shiftX, int shiftY)
    {
        m_editor->setImageScale(MyGL::kFixedOne);
        m_editor->setImageShiftX(shiftX);
        m_editor->setImageShiftY(shiftY);
    }

    /// The document's pixels as they are now.
    [[nodiscard]] std::vector<std::uint8_t> picture() const
    {
        std::vector<std::uint8_t> result(m_original.size());
        m_split->readRect(result.data(), 0, 0, m_pictureWidth, m_pictureHeight, m_pictureWidth * 4, false);
        return result;
    }

    /// The document after `drawer` is applied over it tile by tile, as the
    /// tools apply an effect.
    [[nodiscard]] std::vector<std::uint8_t> appliedThrough(std::unique_ptr<Drawer> drawer)
    {
        ApplyRenderer renderer(std::move(drawer), m_split);
        renderer.setFramebuffer(m_framebuffer);
        MyGL::loadIdentity(MyGL::KModelView);
        renderer.render();
        glFinish();
        return picture();
    }

    /// The loaded pixels back in the document.
    void restorePicture()
    {
        m_split->writeRect(m_original.data(), 0, 0, m_pictureWidth, m_pictureHeight, m_pictureWidth * 4, false,
                           nullptr, false);
    }

    /// The tools' effect renderer: sepia, unmasked, over the whole document,
    /// sampled without smoothing.
    [[nodiscard]] ImsplitRenderer solidSepia() const
    {
        auto drawer = std::make_unique<masktest::MaskedSepiaDrawer>();
        drawer->m_mask_type = KSolidMask;
        drawer->m_image_size = {m_pictureWidth, m_pictureHeight};
        ImsplitRenderer effect(std::move(drawer), m_split);
        effect.m_filterMode = ImsplitRenderer::KNearestFilter;
        effect.setRegion(0, 0, m_pictureWidth, m_pictureHeight, 0, 0);
        return effect;
    }

    std::vector<std::uint8_t> m_original;
    ImageSplit* m_split = nullptr;
    GLuint m_framebuffer = 0;
    std::optional<GLLock::Scope> m_gl;

private:
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};

}  // namespace editortest
