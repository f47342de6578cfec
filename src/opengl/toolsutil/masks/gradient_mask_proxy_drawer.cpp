/*
 * Draws photo tiles so that an effected picture, or a marking of the mask, shows through a
 * gradient mask. For each tile draw() notes its column and row, asks programFor() for a shader and
 * tileReached() whether the gradient gets that far; a tile out of reach falls back to the
 * single-texture program. The setters only store state that draw() reads, so they must run before
 * it. The tile maps run the same reach test over a whole grid without drawing.
 */
#include "opengl/toolsutil/masks/gradient_mask_proxy_drawer.h"

#include "base/log.h"
#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/toolsutil/masks/partial_apply_options.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// How far an ellipse reaches past its radii, in widths (twice for the point
// circle, which also needs the colour).
constexpr float kEllipseReach = 5.0f;
constexpr float kPointCircleReach = 10.0f;

using Quad = std::array<GLVec2, 4>;

// Scale that takes a picture coordinate to a texture coordinate along one axis. A picture span of
// 0.2 to 0.6 shown across 0 to 1 gives 1 / 0.4 = 2.5; an empty span gives 0 rather than a division
// by zero.
float regionScale(float proxy0, float proxy1, float image0, float image1)
{
    const float image = image1 - image0;
    return image != 0.0f ? (proxy1 - proxy0) / image : 0.0f;
}

Point3 turned(const Matrix4& rotation, float x, float y, float cx, float cy)
{
    const Point3 p = matrixTransformPoint({x - cx, y - cy, 0.0f}, rotation);
    return {p.x + cx, p.y + cy, 0.0f};
}

} // namespace

void GradientMaskProxyDrawer::setMaskTexture(GLuint texture, int width, int height, const float proxyRegion[4],
                                             const float imageRegion[4])
{
    m_mask_tex = texture;
    m_mask_tex_size[0] = width;
    m_mask_tex_size[1] = height;
    std::copy(proxyRegion, proxyRegion + 4, m_proxy_region);
    std::copy(imageRegion, imageRegion + 4, m_image_region);
}

void GradientMaskProxyDrawer::setColorEllipseParams(const float tolerance[2], float scale)
{
    m_min_max_ellipse_color_mask_smth_ceof[0] = tolerance[0];
    m_min_max_ellipse_color_mask_smth_ceof[1] = tolerance[1];
    m_ellipse_color_mask_scale_coef = scale;
}

// Turns the tile's corners into the gradient's frame, where the band's edge is a horizontal line,
// and looks for a corner on the near side. Four corners are enough: if all of them lie past a
// straight line, so does everything between them.
bool GradientMaskProxyDrawer::bandReached(int column, int row) const
{
    const Frame f = frame();
    const float g = static_cast<float>(std::max(m_image_size.x, m_image_size.y));
    // Neighbouring tiles start one texel less than a texture size apart, so column 2 of 512-texel
    // textures begins at 1022, not 1024.
    const float tw = static_cast<float>(m_tile_tex_size.x - 1);
    const float th = static_cast<float>(m_tile_tex_size.y - 1);
    const Matrix4 rotation = matrixRotationZ(f.angle);
    // The width is a fraction of the longer side: 0.1 on a 4000 pixel side puts the limit 400
    // pixels past the centre. The floor of 1 / g keeps one pixel when the width is 0.
    const float limit = f.centerY + g * std::max(m_width, 1.0f / g);
    const float xs[2] = {static_cast<float>(column) * tw, static_cast<float>(column + 1) * tw};
    const float ys[2] = {static_cast<float>(row) * th, static_cast<float>(row + 1) * th};
    for (float x : xs)
        for (float y : ys)
            if (turned(rotation, x, y, f.centerX, f.centerY).y <= limit)
                return true;
    return false;
}

// Here the gradient is brought to the tile, the reverse of bandReached(): a box around the ellipse
// is turned by the negated angle into picture space. The box is larger than the ellipse, so a tile
// near its corners can pass untouched, which costs time but loses nothing.
bool GradientMaskProxyDrawer::ellipseReached(int column, int row) const
{
    const Frame f = frame();
    const float g = static_cast<float>(std::max(m_image_size.x, m_image_size.y));
    // The 1 stands for the ellipse itself and the rest for its soft edge. With width 0.2 an
    // ordinary circle reaches 0.2 * 5 + 1 = 2 radii and a point circle 3; a radius of 0.1 on a
    // 4000 pixel side then gives the ordinary one a half box of 800 pixels.
    const float reach = m_width * (isPointCircleGradient(m_mask_type) ? kPointCircleReach : kEllipseReach) + 1.0f;
    const float hx = g * m_radius[0] * reach;
    const float hy = g * m_radius[1] * reach;
    const Matrix4 rotation = matrixRotationZ(-f.angle);
    Quad box;
    const float corners[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    for (int i = 0; i < 4; ++i) {
        const Point3 p = matrixTransformPoint({corners[i][0], corners[i][1], 0.0f}, rotation);
        box[static_cast<std::size_t>(i)] = {p.x + f.centerX, p.y + f.centerY};
    }
    const float tw = static_cast<float>(m_tile_tex_size.x - 1);
    const float th = static_cast<float>(m_tile_tex_size.y - 1);
    const float x0 = static_cast<float>(column) * tw;
    const float y0 = static_cast<float>(row) * th;
    const float x1 = static_cast<float>(column + 1) * tw;
    const float y1 = static_cast<float>(row + 1) * th;
    return quadsOverlap({x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, box[0], box[1], box[2], box[3]);
}

bool GradientMaskProxyDrawer::tileReached(int column, int row) const
{
    // An inverted mask covers everything beyond the gradient.
    if (m_inner_strength == 0.0f)
        return true;
    if (isCircleGradient(m_mask_type))
        return ellipseReached(column, row);
    if (isLinearGradient(m_mask_type))
        return bandReached(column, row);
    return true;
}

// The grid comes from `split`, while tileReached() measures with the drawer's own image and tile
// sizes, so both must describe the same picture. With a type that doesn't fit, the map is empty
// and `total` and `marked` are left unwritten.
std::vector<uint8_t> GradientMaskProxyDrawer::tileMap(const ImageSplit& split, bool ellipse, int* total,
                                                       int* marked) const
{
    if (ellipse ? !isCircleGradient(m_mask_type) : !isLinearGradient(m_mask_type)) {
        BRELVO_LOG("Active gradient shape isn't ellipse");
        return {};
    }
    const int columns = split.tilesAcross();
    const int rows = split.tilesDown();
    std::vector<uint8_t> map(static_cast<std::size_t>(std::max(columns * rows, 0)), 0);
    int set = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const bool reached = tileReached(c, r);
            map[static_cast<std::size_t>(r * columns + c)] = reached ? 1 : 0;
            set += reached ? 1 : 0;
        }
    }
    if (total)
        *total = columns * rows;
    if (marked)
        *marked = set;
    return map;
}

std::vector<uint8_t> GradientMaskProxyDrawer::ellipseTileMap(const ImageSplit& split, int* total, int* marked) const
{
    return tileMap(split, true, total, marked);
}

std::vector<uint8_t> GradientMaskProxyDrawer::bandTileMap(const ImageSplit& split, int* total, int* marked) const
{
    return tileMap(split, false, total, marked);
}

int GradientMaskProxyDrawer::programFor() const
{
    const bool mark = m_channels_mode != KCompositeMode;
    const int sub = m_mask_mode;
    switch (m_mask_type) {
    case KSolidMask:
        return KSingleTextureProgram;
    case KColorSelectionMask:
        if (sub != KColorHistogram)
            return KSingleTextureProgram;
        return mark ? KHistogramGradientMarkMaskBlendProgram : KHistogramGradientMaskBlendProgram;
    case KSingleLinearGradientMask:
    case KLinearHistogramGradientMask:
        if (sub == KColorHistogram)
            return mark ? KLineHistogramGradientMarkMaskBlendProgram : KLineHistogramGradientMaskBlendProgram;
        // Only the plain sub-mode has a marking form here; the colour ellipse sub-modes use the
        // ordinary blend in every display mode and get the preview flag from setBlendUniforms().
        return mark && sub == KPlainGradient ? KLineGradientMaskMarkBlendProgram : KLineGradientMaskBlendProgram;
    case KDoubleLinearGradientMask:
        return sub == KColorHistogram ? KBidirectHistogramGradientMaskBlendProgram : KBidirectGradientMaskBlendProgram;
    case KSingleCircleGradientMask:
    case KPointCircleGradientMask:
    case KHistogramCircleGradientMask:
        switch (sub) {
        case KPlainGradient:
            return mark ? KEllipseGradientMaskMarkBlendProgram : KEllipseGradientMaskBlendProgram;
        case KColorEllipse:
            return mark ? KEllipseColorGradientMarkMaskBlendProgram : KEllipseColorGradientMaskBlendProgram;
        // This sub-mode marks even in composite mode; setBlendUniforms() sets KEffParam6Loc to
        // tell it from KColorEllipse, which can share the program.
        case KMarkColorMask:
            return KEllipseColorGradientMarkMaskBlendProgram;
        default:
            if (!mark)
                return KEllipseHistogramGradientMaskBlendProgram;
            return m_lite ? KEllipseLiteHistogramGradientMarkMaskBlendProgram
                          : KEllipseHistogramGradientMarkMaskBlendProgram;
        }
    default:
        return -1;
    }
}

void GradientMaskProxyDrawer::setBlendUniforms(const GLint* locators)
{
    if (m_channels_mode == KCompositeMode) {
        // The effected picture lies pixel for pixel under the screen's
        // fragments, so each fragment takes its own texel: filtering would
        // only mix in the neighbours.
        MyGL::bindClampedTexture(GL_TEXTURE1, m_mask_tex, GL_NEAREST);
        // Per axis: the proxy texture need not be square, so one scale from
        // the diagonals would stretch the picture across it.
        const float sx = regionScale(m_proxy_region[0], m_proxy_region[2], m_image_region[0], m_image_region[2]);
        const float sy = regionScale(m_proxy_region[1], m_proxy_region[3], m_image_region[1], m_image_region[3]);
        MYGL_CHECK(glUniform2f(locators[KEffParam0Loc], sx, sy));
        // Scale and offset together carry the image region onto the proxy region: with x running
        // 0.2 to 0.6 in the picture and 0 to 1 in the texture, the scale is 2.5 and the offset 0 -
        // 0.2 * 2.5 = -0.5, so 0.4 lands on 0.5.
        MYGL_CHECK(glUniform2f(locators[KEffParam1Loc], m_proxy_region[0] - m_image_region[0] * sx,
                               m_proxy_region[1] - m_image_region[1] * sy));
        MYGL_CHECK(glUniform1i(locators[KEffMask0Loc], 1));
    }
    MYGL_CHECK(glUniform1f(locators[KEffParam3Loc], m_channels_mode == KAlphaMode ? 1.0f : 0.0f));
    // The blends without a marking form of their own mark in the preview.
    MYGL_CHECK(glUniform1f(locators[KEffParam4Loc], m_channels_mode == KPreviewMode ? 1.0f : 0.0f));
    if (m_mask_mode == KColorEllipse || m_mask_mode == KMarkColorMask) {
        MYGL_CHECK(glUniform4fv(locators[KEffParam5Loc], 1, m_center_color));
        MYGL_CHECK(glUniform1f(locators[KEffParam6Loc], m_mask_mode == KMarkColorMask ? 1.0f : 0.0f));
        MYGL_CHECK(glUniform3f(locators[KEffParam7Loc], m_min_max_ellipse_color_mask_smth_ceof[0],
                               m_min_max_ellipse_color_mask_smth_ceof[1], m_ellipse_color_mask_scale_coef));
    } else if (m_mask_mode == KColorHistogram) {
        if (m_3d_color_hist) {
            MyGL::bindClampedTexture(GL_TEXTURE2, m_3d_color_hist, GL_LINEAR);
            MYGL_CHECK(glUniform1i(locators[KEffMask1Loc], 2));
        } else {
            BRELVO_LOG("Color histograma is empty");
        }
    }
    GradientsMask::setUniforms(locators, nullptr);
}

void GradientMaskProxyDrawer::draw(const float* vertices, int /*vertexCount*/, const int32_t* texCoords,
                                   int /*coordCount*/, const uint8_t* indices, int indexCount, TileIndex tile)
{
    m_tex_pos = {static_cast<int>(tileColumn(tile)), static_cast<int>(tileRow(tile))};
    int program = programFor();
    const bool plain = !tileReached(m_tex_pos.x, m_tex_pos.y);
    if (plain)
        program = KSingleTextureProgram;
    // A type with no program draws nothing; the check also keeps -1 from indexing g_locators.
    if (program < 0) {
        BRELVO_LOG("Can't load program");
        return;
    }
    const auto id = static_cast<GLProgramId>(program);
    MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(id)));
    const GLint* locators = g_locators[program];
    if (program == KSingleTextureProgram) {
        // A tile beyond the mask has none of it: nothing in alpha, and the
        // photo itself, unmarked, in the preview (which is shown scaled up,
        // so a transparent tile would leave a dark seam at its border).
        const float c = plain && m_channels_mode == KAlphaMode ? 0.0f : 1.0f;
        MYGL_CHECK(glUniform4f(locators[KColorLoc], c, c, c, c));
    } else if (m_mask_type != KSolidMask) {
        setBlendUniforms(locators);
    }
    drawTileElements(locators, vertices, texCoords, indices, indexCount);
    // The mask and histogram textures go to units 1 and 2, so unit 0 is made active again for
    // drawing code that binds without choosing a unit.
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}
