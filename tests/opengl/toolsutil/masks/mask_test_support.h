#pragma once

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/toolsutil/dynamicshaders/effect_shaders.h"
#include "opengl/toolsutil/masks/gradients_mask.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdint>

namespace masktest {

/// The test effect: sepia (effect 7) compiled for the drawer's mask type,
/// its mask uniforms set as the effects set them.
class MaskedSepiaDrawer : public Drawer, public GradientsMask {
public:
    static constexpr int kSepia = 7;

    void draw(const float* vertices, int, const int32_t* texCoords, int, const uint8_t* indices, int indexCount,
              TileIndex tile) override
    {
        m_tex_pos = {static_cast<int>(tileColumn(tile)), static_cast<int>(tileRow(tile))};
        EffectShaders& shaders = EffectShaders::instance();
        shaders.getProgram(kSepia, {}, m_mask_type < 0 ? 0 : m_mask_type, false);
        const ShaderProgramWithState program = shaders.manager().getCurrentProgram();
        program.use();
        // Sepia at full strength in its default tone.
        glUniform1f(program.getUniformLocation("u_param_0"), 1.0f);
        glUniform4f(program.getUniformLocation("u_color"), 0.7f, 0.5f, 0.3f, 1.0f);
        GLint locators[kLocationCount];
        for (int i = 0; i < kLocationCount; ++i)
            locators[i] = glLocationIsAttribute(i) ? program.getAttribLocation(glLocationName(i))
                                                   : program.getUniformLocation(glLocationName(i));
        ImageAndTexInf::setUniforms(locators);
        GradientsMask::setUniforms(locators, &program);
        drawTileElements(locators, vertices, texCoords, indices, indexCount);
    }
};

/// A gradient frame as the touch manager builds it: turned by `angle` about
/// the picture centre, then moved by (dx, dy) (over the longer side).
inline Matrix4 turnedAndMoved(int width, int height, float angle, float dx, float dy)
{
    const float g = static_cast<float>(std::max(width, height));
    const float cx = static_cast<float>(width) / (2.0f * g);
    const float cy = static_cast<float>(height) / (2.0f * g);
    Matrix4 m = matrixTranslation(-dx, -dy, 0.0f);
    m = matrixMultiply(m, matrixTranslation(-cx, -cy, 0.0f));
    m = matrixMultiply(m, matrixRotationZ(-angle));
    m = matrixMultiply(m, matrixTranslation(cx, cy, 0.0f));
    return m;
}

/// How far into its reach pixel (x, y) lies, as the shaders measure it: 0 on
/// the covered side, 1 or more beyond the reach.
inline float reachAt(const GradientsMask& mask, int x, int y)
{
    const float g = static_cast<float>(std::max(mask.m_image_size.x, mask.m_image_size.y));
    const Matrix4 m = mask.centredTransform();
    const Point3 p = matrixTransformPoint({(static_cast<float>(x) + 0.5f) / g, (static_cast<float>(y) + 0.5f) / g, 0.0f}, m);
    if (isLinearGradient(mask.m_mask_type))
        return p.y / std::max(mask.m_width, 1.0f / g);
    if (isDoubleLinearGradient(mask.m_mask_type)) {
        const float w = std::max(mask.m_second_width, 1.0f / g);
        return (std::fabs(p.y / w) - 1.0f) / (mask.m_width / w);
    }
    const float r = std::hypot(p.x / mask.m_radius[0], p.y / mask.m_radius[1]);
    const float reach = (isPointCircleGradient(mask.m_mask_type) ? 10.0f : 5.0f) * mask.m_width;
    return (r - 1.0f) / reach;
}

}  // namespace masktest
