// What Magic Crop draws: the photo dimmed outside the frame, the filled
// margin fading in, the frame with its thirds, the turned image frame, the
// quarter-turn and flip animations and the histogram preview.

#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"

#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/toolsutil/effects/histogram_creator.h"
#include "resources/resource_manager.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using enum PhotoEditorActionId;

namespace {

/// The photo outside the frame shows at a quarter of its brightness; it stays
/// opaque, since the canvas is composited over the window with its alpha.
constexpr int kDimmed = 64;
// Least age of the last drawn frame, in the units of now(), before needsFillRedraw() asks for
// another while the margin is unfinished.
constexpr double kFillRedrawInterval = 0.2;
// Side in pixels of the square the crop is rendered into for the histogram; the crop's longer side
// fills it.
constexpr int kPreviewSide = 512;
constexpr int kSettingInfoOnHold = 0;

// The weights add up to 1, so the result stays in the range of the inputs: (100, 200, 50) gives 30
// + 118 + 5.5 = 153.5.
float lumaOf(float red, float green, float blue) { return 0.3f * red + 0.59f * green + 0.11f * blue; }

// Texture corners (top-left, top-right, bottom-right, bottom-left) of the pieces.
constexpr float kAsIs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Left and right are swapped, so the piece made for the left side also serves the right.
constexpr float kMirrored[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
constexpr float kUpsideDown[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
constexpr float kBoth[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
// The vertical edge piece laid along the top (its outer side up) and the bottom.
constexpr float kAlongTop[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
// Both upper corners take u = 1 and both lower ones u = 0, so the texture's left edge, its outer
// side, faces down and away from the photo.
constexpr float kAlongBottom[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};

}  // namespace

// Textures.

void MagicCropPhotoEditorTool::loadFrameTextures()
{
    // Called for every frame drawn. A texture is fetched only while its name is 0, so later calls
    // cost little, and one that came back as 0 is tried again.
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    if (!resources)
        return;
    if (m_cornerTexture == 0)
        m_cornerTexture = resources->getTexture(resources->indexOf("mc_frame_corner.png"), &m_cornerWidth,
                                                &m_cornerHeight, false);
    if (m_tileTexture == 0)
        m_tileTexture =
            resources->getTexture(resources->indexOf("mc_frame_tile.png"), &m_tileWidth, &m_tileHeight, false);
}

void MagicCropPhotoEditorTool::releaseFrameTextures()
{
    // The textures came from the resource manager, so they are handed back to it and not deleted
    // through GL.
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    if (!resources)
        return;
    if (m_cornerTexture != 0)
        resources->release(m_cornerTexture);
    if (m_tileTexture != 0)
        resources->release(m_tileTexture);
}

// Transforms.

Matrix4 MagicCropPhotoEditorTool::flippedMatrix(const std::array<float, 2>& flips, float cx, float cy) const
{
    const Matrix4 layer = layerMatrix();
    // A factor of 1 leaves its axis alone, so the unflipped photo needs no further products.
    if (flips[0] >= 1 && flips[1] >= 1)
        return layer;
    // The products apply from left to right: the centre moves to the origin, the photo is scaled
    // there and moved back. With cx = 100 and a factor of -1, x = 30 becomes -70, then 70, then
    // 170, its mirror image about 100.
    Matrix4 flip = matrixTranslation(-cx, -cy, 0);
    flip = matrixMultiply(flip, matrixScale(flips[0], flips[1], 1));
    flip = matrixMultiply(flip, matrixTranslation(cx, cy, 0));
    return matrixMultiply(flip, layer);
}

double MagicCropPhotoEditorTool::lastDrawAge() const { return now() - m_lastDrawTime; }

void MagicCropPhotoEditorTool::drawSource(const ImageSplit* source, int offsetX, int offsetY, int x0, int y0, int x1,
                                          int y1, GLint filter)
{
    TexturesRenderer::drawImageSplit(source, x0, y0, x1, y1, offsetX, offsetY, KSingleTextureProgram, filter);
}

// The picture.

void MagicCropPhotoEditorTool::drawImage(bool forLoupe)
{
    const TCropState& s = m_stateLive;
    // A crop of four zeros means no frame has been set yet, so there is nothing to draw.
    if (forLoupe || !m_ext || !m_currentLayer ||
        (s.crop_minx == 0 && s.crop_maxx == 0 && s.crop_miny == 0 && s.crop_maxy == 0))
        return;
    // needsFillRedraw() measures the wait for the next frame from this moment.
    m_lastDrawTime = now();
    const bool inside = isCropInsideImage();
    m_editor->applyImageTransform();
    // The photo's own transform, flipped about the canvas centre.
    MyGL::pushMatrix();
    const float cx = (m_imageMinX + m_imageCropMaxX) * 0.5f;
    const float cy = (m_imageMinY + m_imageCropMaxY) * 0.5f;
    MyGL::multMatrix(MyGL::KModelView, flippedMatrix(s.flip_coefs, cx, cy));
    // A crop that stays within the photo is drawn from the photo's own pieces, any other from the
    // extended canvas with its margin. The offsets carry the first onto the second: with starts of
    // 10 in the photo and 40 in the canvas the offset is 30, so both land in the same place.
    const ImageSplit* source = inside ? m_imageSplit : m_ext.get();
    const int offsetX = inside ? m_ext->m_image_startx - m_imageSplit->m_image_startx : 0;
    const int offsetY = inside ? m_ext->m_image_starty - m_imageSplit->m_image_starty : 0;
    glDisable(GL_BLEND);
    if (m_animationRunning) {
        if (m_animationKind == 0) {
            drawRotateAnimation();
        } else {
            // The matrix pushed above holds the settled flip. It is replaced by the bare view,
            // because the animation multiplies in its own part-way flip.
            MyGL::popMatrix();
            MyGL::pushMatrix();
            drawFlipAnimation();
        }
        // Two pops are needed on this exit as on the normal one: one for the matrix pushed here,
        // one for the view transform applied before it.
        MyGL::popMatrix();
        MyGL::popMatrix();
        glEnable(GL_BLEND);
        return;
    }
    // The photo is drawn twice: first whole and dimmed, then at full brightness with the scissor
    // limiting it to the crop.
    MyGL::color4ub(kDimmed, kDimmed, kDimmed, 255);
    drawSource(source, offsetX, offsetY, source->m_image_startx, source->m_image_starty,
               source->m_image_startx + source->m_image_width, source->m_image_starty + source->m_image_height,
               GL_LINEAR);
    MyGL::color4ub(255, 255, 255, 255);
    const ViewPoint a = m_editor->imageToScreenInt(s.crop_minx, s.crop_miny);
    // The crop's maximum is its last pixel, so the far edge lies one further: a crop from 10 to 19
    // is ten pixels wide and ends at 20.
    const ViewPoint b = m_editor->imageToScreenInt(s.crop_maxx + 1, s.crop_maxy + 1);
    const GLDisplay* display = m_editor->m_display;
    const int displayHeight = display ? display->getHeight() : 0;
    // A frame read back from a damaged session may lie inside out (its left
    // edge right of its right one): the area between its edges is drawn,
    // and GL is never given a negative size.
    const int left = static_cast<int>(std::min(a.x, b.x));
    const int right = static_cast<int>(std::max(a.x, b.x));
    const int top = static_cast<int>(std::min(a.y, b.y));
    const int bottom = static_cast<int>(std::max(a.y, b.y));
    glEnable(GL_SCISSOR_TEST);
    // GL counts the scissor's y from the bottom of the display. With a height of 1000, a top of
    // 200 and a bottom of 700, the box starts at 300 and is 500 high.
    MYGL_CHECK(glScissor(left, displayHeight - bottom, right - left, bottom - top));
    if (inside)
        drawSource(source, offsetX, offsetY, source->m_image_startx, source->m_image_starty,
                   source->m_image_startx + source->m_image_width, source->m_image_starty + source->m_image_height,
                   GL_LINEAR);
    else
        drawSource(m_ext.get(), 0, 0, m_imageMinX, m_imageMinY, m_imageMaxX, m_imageMaxY, GL_LINEAR);
    if (m_revealGrid) {
        m_revealGrid->draw(now());
    } else if (!inside && !m_isMagicCropDone) {
        // The grid is made with the fill's canvas; until then the margin has
        // no pixels, and shows the cover rather than nothing.
        const float sx = static_cast<float>(m_ext->m_image_startx);
        const float sy = static_cast<float>(m_ext->m_image_starty);
        const float w = static_cast<float>(m_ext->m_image_width);
        const float h = static_cast<float>(m_ext->m_image_height);
        const float x0 = static_cast<float>(m_imageMinX), y0 = static_cast<float>(m_imageMinY);
        const float x1 = m_imageMaxX + 1.0f, y1 = m_imageMaxY + 1.0f;
        // Four bands surround the photo without overlapping it: full-width ones above and below,
        // then left and right at the photo's height. For a canvas of 1000 by 1000 and a photo of
        // 800 by 600 at (100, 200), they are 200 high above and below and 100 wide at each side.
        MagicCropRevealGrid::drawPlainCover(x0, y0, x1 - x0, sy - y0);
        MagicCropRevealGrid::drawPlainCover(x0, sy + h, x1 - x0, y1 - sy - h);
        MagicCropRevealGrid::drawPlainCover(x0, sy, sx - x0, h);
        MagicCropRevealGrid::drawPlainCover(sx + w, sy, x1 - sx - w, h);
    }
    // The scissor must be off and both matrices popped before the frame is drawn: its strips lie
    // outside the crop, and its coordinates are screen pixels.
    glDisable(GL_SCISSOR_TEST);
    MyGL::popMatrix();
    MyGL::popMatrix();
    drawCropFrame();
    glEnable(GL_BLEND);
}

void MagicCropPhotoEditorTool::coverOutsideImage()
{
    const TCropState& s = m_stateLive;
    // The crop does not bound the picture while the original is shown or an animation moves it.
    // The rectangle shrinks to a single point, which leaves no area excepted from the cover.
    if (m_showingOriginal || m_animationRunning) {
        const ViewPoint a = m_editor->imageToScreen(static_cast<float>(s.crop_minx), static_cast<float>(s.crop_miny));
        coverOutsideRect(a.x, a.y, a.x, a.y);
        return;
    }
    const ViewPoint a = m_editor->imageToScreen(static_cast<float>(s.crop_minx), static_cast<float>(s.crop_miny));
    const ViewPoint b = m_editor->imageToScreen(static_cast<float>(s.crop_maxx), static_cast<float>(s.crop_maxy));
    // The corners are put in order, since a crop lying inside out would otherwise give a rectangle
    // of negative size.
    coverOutsideRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

void MagicCropPhotoEditorTool::drawImageFrame()
{
    if (m_showingOriginal) {
        PhotoEditorLayerArray* original = m_editor->getAlternateLayerArray();
        PhotoEditorLayer* layer = original ? original->getCurrentLayer() : nullptr;
        if (!layer)
            return;
        const ViewPoint a = m_editor->layerToScreen(layer, 0, 0);
        const ViewPoint b = m_editor->layerToScreen(layer, static_cast<float>(layer->getWidth()),
                                                    static_cast<float>(layer->getHeight()));
        drawFrameAroundRect(static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
                            static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y)));
        return;
    }
    if (!m_ext || !m_currentLayer)
        return;
    // Happens once, on the first frame drawn with a layer: its present matrix is kept in
    // m_freeTransform and the start transform takes its place. The flag is set so that later
    // frames do not overwrite the kept matrix.
    if (!m_isTransformStarted) {
        m_isTransformStarted = true;
        m_freeTransform = layerMatrix();
        setLayerMatrix(m_startTransform);
    }
    const ViewPoint origin = m_editor->layerToScreen(m_currentLayer, 0, 0);
    const ViewPoint p0 = m_editor->imageToScreen(m_currentLayer->layerToImage(0, 0).x,
                                                 m_currentLayer->layerToImage(0, 0).y);
    // The angle is taken from two points on the layer's x axis. They lie 10000 units apart, so
    // that small rounding in the coordinates hardly turns the result.
    const ViewPoint p1 = m_editor->imageToScreen(m_currentLayer->layerToImage(10000, 0).x,
                                                 m_currentLayer->layerToImage(10000, 0).y);
    const float angle = screenAngle(p1.x - p0.x, p1.y - p0.y);
    // The image scale is a 16.16 fixed-point number: 65536 means 1.0 and 32768 means 0.5.
    const float scale = m_editor->getImageScale() / 65536.0f;
    MyGL::pushMatrix();
    MyGL::translatef(origin.x, origin.y, 0);
    MyGL::rotatef(MyGL::KModelView, angle);
    // The strips are drawn in the layer's turned coordinates, where the viewport's edges mean
    // nothing, so the clip limits are set far beyond any screen.
    constexpr int kNoClip = 1 << 20;
    drawFrameStrips(static_cast<int>(m_imageMinX * scale), static_cast<int>(m_imageMinY * scale),
                    static_cast<int>(m_imageCropMaxX * scale), static_cast<int>(m_imageCropMaxY * scale), -kNoClip,
                    -kNoClip, kNoClip, kNoClip);
    MyGL::popMatrix();
}

// The frame.

void MagicCropPhotoEditorTool::drawCropFrame()
{
    // Draws in screen pixels, so callers must have the plain screen matrix loaded, or one that
    // turns the frame on purpose. It leaves blending disabled.
    loadFrameTextures();
    const TCropState& s = m_stateLive;
    // The same rounded corners as the scissor box in drawImage(), so the frame meets the bright
    // area without a gap.
    const ViewPoint a = m_editor->imageToScreenInt(s.crop_minx, s.crop_miny);
    const ViewPoint b = m_editor->imageToScreenInt(s.crop_maxx + 1, s.crop_maxy + 1);
    const int X0 = static_cast<int>(a.x), Y0 = static_cast<int>(a.y);
    const int X1 = static_cast<int>(b.x), Y1 = static_cast<int>(b.y);
    const int left = m_editor->getViewportLeft();
    const int top = m_editor->getViewportTop();
    const int right = left + m_editor->getViewportWidth();
    const int bottom = top + m_editor->getViewportHeight();
    const int hl = static_cast<int>(m_frameLineWidth * 0.5);
    const int cw = m_cornerWidth, ch = m_cornerHeight, tw = m_tileWidth;
    // How far the corner pieces reach out beyond the strips, in whole pixels: a corner 42 wide
    // gives 4.
    const int k = 2 * cw / 21;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    MyGL::color4ub(255, 255, 255, 255);
    if (m_tileTexture != 0 && tw > 0) {
        MyGL::bindClampedTexture(GL_TEXTURE0, m_tileTexture, GL_NEAREST);
        // L and T are the outer edges of the left and top strips; SW and SH lead from there to the
        // right and bottom ones. With X0 = 100, X1 = 500, a tile of 10 and hl = 1, L is 89 and SW
        // is 412, so the right strip starts at 501, just past X1 + hl - 1.
        const int L = X0 - tw - hl;
        const int T = Y0 - tw + 1 - hl;
        const int SW = 2 * hl + static_cast<int>(X1 - X0 + 0.5) + tw;
        const int SH = static_cast<int>(Y1 - Y0 + 0.5) + 2 * hl + tw - 1;
        // The strips fill only the space between the corners: stripY is where the top corner ends,
        // and stripY + stripH equals bottomY, where the lower one begins. Changing one formula
        // without the others opens a gap or an overlap.
        const float stripY = static_cast<float>(T - k + ch);
        const float stripH = static_cast<float>(SH + 2 * k - 2 * ch + tw);
        const float stripX = static_cast<float>(L - k + cw);
        const float stripW = static_cast<float>(SW + 2 * k - 2 * cw + tw);
        // A strip that would start outside the viewport is left out whole; the same test is made
        // for each of the four sides.
        if (L >= left)
            MyGL::drawTexQuad(static_cast<float>(L), stripY, static_cast<float>(tw), stripH, kAsIs);
        if (L + SW <= right)
            MyGL::drawTexQuad(static_cast<float>(L + SW), stripY, static_cast<float>(tw), stripH, kMirrored);
        if (T >= top)
            MyGL::drawTexQuad(stripX, static_cast<float>(T), stripW, static_cast<float>(tw), kAlongTop);
        if (T + SH <= bottom)
            MyGL::drawTexQuad(stripX, static_cast<float>(T + SH), stripW, static_cast<float>(tw), kAlongBottom);
        if (m_cornerTexture != 0 && cw > 0 && ch > 0) {
            MyGL::bindClampedTexture(GL_TEXTURE0, m_cornerTexture, GL_NEAREST);
            const float fcw = static_cast<float>(cw), fch = static_cast<float>(ch);
            const float rightX = static_cast<float>(L + SW + k + tw - cw);
            const float bottomY = static_cast<float>(T + SH + k + tw - ch);
            if (L + cw >= left)
                MyGL::drawTexQuad(static_cast<float>(L - k), static_cast<float>(T - k), fcw, fch, kAsIs);
            if (L + SW - cw <= right)
                MyGL::drawTexQuad(rightX, static_cast<float>(T - k), fcw, fch, kMirrored);
            if (T + SH - ch >= top)
                MyGL::drawTexQuad(rightX, bottomY, fcw, fch, kBoth);
            if (T + SH - ch <= bottom)
                MyGL::drawTexQuad(static_cast<float>(L - k), bottomY, fcw, fch, kUpsideDown);
        }
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    }
    // The thirds.
    MyGL::color4ub(190, 190, 190, 128);
    const float fx0 = static_cast<float>(X0), fy0 = static_cast<float>(Y0);
    const float fx1 = static_cast<float>(X1), fy1 = static_cast<float>(Y1);
    // Each line is a weighted mean of two opposite edges: for edges at 100 and 400 the lines fall
    // at 300 and 200.
    MyGL::drawRectf(fx0, (fy0 + 2 * fy1) / 3, fx1 - fx0, 1, 0);
    MyGL::drawRectf(fx0, (2 * fy0 + fy1) / 3, fx1 - fx0, 1, 0);
    MyGL::drawRectf((fx0 + 2 * fx1) / 3, fy0, 1, fy1 - fy0, 0);
    MyGL::drawRectf((2 * fx0 + fx1) / 3, fy0, 1, fy1 - fy0, 0);
    MyGL::color4ub(255, 255, 255, 255);
    glDisable(GL_BLEND);
    drawFrameStrips(static_cast<int>(X0 + 0.5), static_cast<int>(Y0 + 0.5), static_cast<int>(X1 + 0.5),
                    static_cast<int>(Y1 + 0.5) + 1, left, top, right, bottom);
}

// Animations.

void MagicCropPhotoEditorTool::drawFlipAnimation()
{
    // Capped at 1, so a late frame ends exactly on the target and does not overshoot it.
    const double t = std::min((now() - m_animationStart) / m_animationDuration, 1.0);
    const auto [fx, fy] = m_stateLive.flip_coefs;
    // The live factors keep their starting value for the whole animation, and each frame is
    // computed from them afresh. From 1 to -1 the factor is 0.5 at a quarter of the time and 0
    // half way, where the photo is seen edge on.
    const std::array<float, 2> factors = {static_cast<float>(fx + t * (m_targetFlip[0] - fx)),
                                          static_cast<float>(fy + t * (m_targetFlip[1] - fy))};
    const float cx = (m_imageMinX + m_imageCropMaxX) * 0.5f;
    const float cy = (m_imageMinY + m_imageCropMaxY) * 0.5f;
    Matrix4 flip = matrixTranslation(-cx, -cy, 0);
    flip = matrixMultiply(flip, matrixScale(factors[0], factors[1], 1));
    flip = matrixMultiply(flip, matrixTranslation(cx, cy, 0));
    MyGL::multMatrix(MyGL::KModelView, matrixMultiply(flip, layerMatrix()));
    MyGL::color4ub(kDimmed, kDimmed, kDimmed, 255);
    drawSource(m_ext.get(), 0, 0, m_ext->m_image_startx, m_ext->m_image_starty,
               m_ext->m_image_startx + m_ext->m_image_width, m_ext->m_image_starty + m_ext->m_image_height,
               GL_LINEAR);
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::pushMatrix();
    // The frame is drawn with the identity matrix, so it stands still while the photo flips behind
    // it.
    MyGL::loadModelViewMatrix(matrixIdentity());
    drawCropFrame();
    MyGL::popMatrix();
    // Asked for on the last frame too, so that the settled picture replaces the animated one.
    setNeedsRedraw();
    if (t < 1)
        return;
    m_animationRunning = false;
    // Compared before the target is stored below; afterwards the two would be equal and the
    // buttons would never appear.
    if (m_state.flip_coefs != m_targetFlip) {
        if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
            mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), 1, 1);
        m_editor->performAction(KSetResetButtonVisibility, 1, 1);
    }
    // Both states take the target before commitChoice(), so the choice is committed with the
    // finished flip.
    m_state.flip_coefs = m_stateLive.flip_coefs = m_targetFlip;
    commitChoice();
    markCropArea(true);
}

void MagicCropPhotoEditorTool::drawRotateAnimation()
{
    const double t = std::min((now() - m_animationStart) / m_animationDuration, 1.0);
    const float a = static_cast<float>(t * m_quarterTurnAngle);
    const TCropState& s = m_stateLive;
    const float cx = (s.crop_minx + s.crop_maxx) * 0.5f;
    const float cy = (s.crop_miny + s.crop_maxy) * 0.5f;
    // The layer itself is turned, by just the part added since the last frame. For a 90 degree
    // turn, t = 0.25 gives 22.5 and t = 0.5 gives 45, of which the second frame adds 22.5.
    m_currentLayer->transformBy(cx, cy, 0, 0, a - m_appliedTurn, 1.0f);
    // The model-view holds the layer matrix of the previous frame: start again from the view.
    MyGL::popMatrix();
    MyGL::pushMatrix();
    MyGL::multMatrix(MyGL::KModelView, layerMatrix());
    MyGL::color4ub(kDimmed, kDimmed, kDimmed, 255);
    drawSource(m_ext.get(), 0, 0, m_ext->m_image_startx, m_ext->m_image_starty,
               m_ext->m_image_startx + m_ext->m_image_width, m_ext->m_image_starty + m_ext->m_image_height,
               GL_LINEAR);
    drawClippedToCrop(a);
    MyGL::pushMatrix();
    MyGL::loadModelViewMatrix(matrixIdentity());
    // The frame turns about the crop's centre as it appears on screen: that point is moved to the
    // origin, turned and moved back.
    const ViewPoint c = m_editor->imageToScreen(cx, cy);
    MyGL::translatef(c.x, c.y, 0);
    MyGL::rotatef(MyGL::KModelView, -a);
    MyGL::translatef(-c.x, -c.y, 0);
    drawCropFrame();
    MyGL::popMatrix();
    m_appliedTurn = a;
    setNeedsRedraw();
    if (t < 1)
        return;
    m_animationRunning = false;
    // The small steps have served only the picture. The layer goes back to the matrix kept for the
    // animation and the whole turn is applied once, so rounding from the steps does not build up.
    // m_appliedTurn returns to 0 for the next animation.
    setLayerMatrix(m_animationMatrix);
    m_appliedTurn = 0;
    applyQuarterTurn(m_quarterTurnAngle);
}

void MagicCropPhotoEditorTool::drawClippedToCrop(float a)
{
    const TCropState& s = m_stateLive;
    // The current matrix already contains the layer's transform, so the crop's corners are
    // converted to layer coordinates before they can clip anything.
    const ViewPoint P0 = m_currentLayer->imageToLayer(static_cast<float>(s.crop_minx), static_cast<float>(s.crop_miny));
    const ViewPoint P1 = m_currentLayer->imageToLayer(static_cast<float>(s.crop_maxx), static_cast<float>(s.crop_miny));
    const ViewPoint P2 = m_currentLayer->imageToLayer(static_cast<float>(s.crop_maxx), static_cast<float>(s.crop_maxy));
    // With x passed first, the angle is measured from the y axis. An edge lying straight along x
    // gives pi / 2, which the next line subtracts, so an unturned layer at a = 0 ends with an
    // angle of 0.
    const float phi = std::atan2(P1.x - P0.x, P1.y - P0.y);
    const float angle = -(phi - std::numbers::pi_v<float> / 2 + a / 180.0f * std::numbers::pi_v<float>);
    const float hw = (s.crop_maxx - s.crop_minx) * 0.5f;
    const float hh = (s.crop_maxy - s.crop_miny) * 0.5f;
    // The drawer takes the rectangle's corner: the centre less the turned half sizes.
    const float c = std::cos(angle), sn = std::sin(angle);
    // P0 and P2 are opposite corners, so their midpoint is the centre whatever the turn.
    const float centre[2] = {(P0.x + P2.x) / 2, (P0.y + P2.y) / 2};
    // With half sizes of 50 and 30 and an angle of 0, the corner lies 50 left of and 30 before the
    // centre; at 90 degrees it is at +30 and -50 from it.
    const float corner[2] = {centre[0] - (c * hw - sn * hh), centre[1] - (sn * hw + c * hh)};
    // Without a renderer, or with a drawer of another kind, the cast gives null and no clip is
    // set.
    if (auto* scissor = dynamic_cast<ScissorDrawer*>(m_canvasRenderer ? m_canvasRenderer->drawer() : nullptr))
        scissor->setup(corner, angle, 2 * hw, 2 * hh);
    MyGL::color4ub(255, 255, 255, 255);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_canvasRenderer) {
        // The region is the whole canvas, margin included; the rectangle given to the drawer does
        // the cutting.
        m_canvasRenderer->setRegion(m_imageMinX, m_imageMinY, m_imageMaxX, m_imageMaxY, 0, 0);
        m_canvasRenderer->render();
    }
    glDisable(GL_BLEND);
}

// Redraws.

bool MagicCropPhotoEditorTool::needsFillRedraw()
{
    // The order of the tests matters: a suspended tool asks for nothing, not even for a running
    // animation.
    if (m_suspended)
        return false;
    if (m_animationRunning)
        return true;
    if (m_revealGrid && m_revealGrid->isRevealing() && !m_pendingCells && !m_writingBack)
        return true;
    if (!m_isMagicCropDone && !isCropInsideImage() && lastDrawAge() > kFillRedrawInterval)
        return true;
    // Runs only when no redraw was due. Once no finger is down and the grid has no cells waiting,
    // the flag is cleared, which lets the reveal test above succeed on the next call.
    if (m_firstTouch.id == -1 && m_revealGrid && !m_revealGrid->hasPendingCells() && !m_writingBack && m_pendingCells)
        m_pendingCells = false;
    return false;
}

// The histogram.

std::vector<int> MagicCropPhotoEditorTool::renderCropPreview()
{
    // An empty or inverted crop, or a missing canvas, returns these 256 zeros, so callers get a
    // full-sized list in either case.
    std::vector<int> luminance(256, 0);
    // Uses the committed state, where the drawing code uses the live one.
    const TCropState& s = m_state;
    const int w = s.crop_maxx - s.crop_minx + 1;
    const int h = s.crop_maxy - s.crop_miny + 1;
    if (!m_ext || w <= 0 || h <= 0)
        return luminance;
    GLuint texture = m_editor->createSquareTexture(kPreviewSide, nullptr);
    MyGL::bindFramebuffer(m_framebuffer);
    MyGL::framebufferTexture2D(GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        base::fatal("gl error %d\n", static_cast<int>(glGetError()));
    // The three matrices are replaced for the offscreen pass and put back at the end, so the
    // drawing in progress is not disturbed.
    const Matrix4 projection = MyGL::getProjectionMatrix();
    const Matrix4 modelView = MyGL::getModelViewMatrix();
    const Matrix4 textureMatrix = MyGL::getTextureMatrix();
    glViewport(0, 0, kPreviewSide, kPreviewSide);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    MyGL::loadIdentity(MyGL::KProjection);
    // The limits are 16.16 fixed point, hence the shifts. The bottom is 0, so the crop's first row
    // lands in framebuffer row 0, the first one glReadPixels returns.
    MyGL::orthox(0, kPreviewSide << 16, 0, kPreviewSide << 16, -200 << 16, 200 << 16);
    MyGL::loadIdentity(MyGL::KTexture);
    // One factor for both axes keeps the proportions: a crop of 2000 by 1000 gives 0.256 and fills
    // 512 by 256 pixels.
    const float g = static_cast<float>(kPreviewSide) / std::max(w, h);
    MyGL::loadModelViewMatrix(matrixIdentity());
    // Points are scaled first and shifted afterwards, so the shift is already multiplied by g and
    // the crop's corner comes to (0, 0).
    MyGL::translatef(-g * s.crop_minx, -g * s.crop_miny, 0);
    MyGL::scalef(g, g, 1);
    MyGL::multMatrix(MyGL::KModelView, layerMatrix());
    MyGL::color4ub(255, 255, 255, 255);
    drawSource(m_ext.get(), 0, 0, 0, 0, m_ext->m_reserved_width, m_ext->m_reserved_height, GL_NEAREST);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kPreviewSide) * kPreviewSide);
    glReadPixels(0, 0, kPreviewSide, kPreviewSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Only the part the crop covers is counted, with the full side as the row length; the white
    // left over from the clear would otherwise swell the brightest bin.
    const Histogram histogram = HistogramCreator::createFromPixels(
        pixels.data(), static_cast<int>(w * g), static_cast<int>(h * g), kPreviewSide, lumaOf);
    for (size_t i = 0; i < histogram.bins.size() && i < luminance.size(); ++i)
        luminance[i] = histogram.bins[i].luminance;
    m_editor->releaseTexture(texture);
    MyGL::loadProjectionMatrix(projection);
    MyGL::loadModelViewMatrix(modelView);
    MyGL::loadTextureMatrix(textureMatrix);
    m_editor->restoreFramebuffer();
    return luminance;
}

void MagicCropPhotoEditorTool::showHistogramInfo()
{
    // Checked before rendering, since the preview costs an offscreen pass and a read back from the
    // GPU.
    if (!m_userInterface || !programSetting(kSettingInfoOnHold))
        return;
    const std::vector<int> luminance = renderCropPreview();
    m_userInterface->displayExifInfoWithHistogram(luminance);
}
