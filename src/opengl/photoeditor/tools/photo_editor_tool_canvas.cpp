// The tool base's drawing on the canvas: covering outside the image, the
// image frame, the original, scissoring to the current layer, the
// histogram, picking pixels, and the screen snapshot with its transition.

#include "opengl/photoeditor/tools/photo_editor_tool_common.h"

#include "base/log.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/toolsutil/effects/histogram_creator.h"
#include "opengl/toolsutil/renderer/texture_renderer_wrap.h"
#include "resources/resource_manager.h"
#include "resources/resource_names.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

/// Seconds of canvas time that a transition from the snapshot lasts.
constexpr float kTransitionSeconds = 1.0f;
// Compared with the clamped progress in advanceTransition: with a length of 1 second, the
// transition ends once 0.9999 s of canvas time have passed.
constexpr float kTransitionDone = 0.9999f;
/// Side of the square the histogram is counted in.
constexpr int kHistogramSide = 512;

// Whole units to fixed point by integer multiplication, so the product has to fit in an int32_t.
constexpr int32_t fixed(int v) { return v * MyGL::kFixedOne; }
// For fractions such as texture coordinates; what lies below one fixed-point step is cut off
// towards zero.
int32_t fixedOf(double v) { return static_cast<int32_t>(v * MyGL::kFixedOne); }

// Doubles `from` until it reaches `value`: 1080 gives 2048, and 1024 stays 1024. `from` must be
// positive, since doubling 0 would never end, and the result is a power of two only if `from` is
// one.
int smallestPowerOfTwoReaching(int value, int from = 1)
{
    int side = from;
    while (side < value)
        side *= 2;
    return side;
}

/// A piece of frame art on the screen rectangle (x, y, w, h), turned by
/// `clockwiseQuarters` quarter turns about its centre (as seen on screen).
/// The footprint is the rectangle itself: the art's texture rectangle
/// u0..u1 × v0..v1 is laid onto it turned.
void drawTurnedPiece(float x, float y, float w, float h, int clockwiseQuarters, float u0, float v0, float u1,
                     float v1)
{
    // Corners go round from the top left: top left, top right, bottom right, bottom left. Stepping
    // the index by one is therefore a quarter turn.
    const float art[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    float turned[4][2];
    for (int s = 0; s < 4; ++s) {
        // A clockwise turn brings the art's corner (s − q) to screen corner s.
        const int a = ((s - clockwiseQuarters) % 4 + 4) % 4;
        // With one quarter turn, screen corner 0 gives (0 − 1) % 4 = −1, then 3: the art's bottom
        // left lands at the top left. Adding 4 is needed because % keeps the sign of a negative
        // number in C++.
        turned[s][0] = art[a][0];
        turned[s][1] = art[a][1];
    }
    MyGL::drawTexQuad(x, y, w, h, turned);
}

}  // namespace

// Covering outside the image.

void PhotoEditorToolCommon::coverOutsideImage()
{
    const int w = m_editor->getImageWidth();
    const int h = m_editor->getImageHeight();
    const ViewPoint a = m_editor->imageToScreenInt(0, 0);
    // The far corner is the last pixel, not the edge beyond it, so the strips in coverOutsideRect
    // reach onto the picture's border pixel. An image narrower or lower than 2 pixels uses 0.
    const ViewPoint b = m_editor->imageToScreenInt(w < 2 ? 0 : w - 1, h < 2 ? 0 : h - 1);
    coverOutsideRect(a.x, a.y, b.x, b.y);
}

// Paints the background round a screen rectangle with up to four strips: above, left, right and
// below. The rectangle itself is left untouched, unless nothing of it remains after clamping, when
// the whole target is cleared.
void PhotoEditorToolCommon::coverOutsideRect(float x0, float y0, float x1, float y1)
{
    const GLDisplay* display = m_editor->m_display;
    int left = m_editor->getViewportLeft();
    int top = m_editor->getViewportTop();
    int right = m_editor->getViewportRight();
    int bottom = m_editor->getViewportBottom();
    // While the picture is being rotated, the whole display is covered instead of the viewport
    // alone.
    if (m_rotating && display) {
        left = 0;
        top = 0;
        right = display->getWidth() - 1;
        bottom = display->getHeight() - 1;
    }
    // Clamps while still in float, because a picture zoomed far in can have corners outside the
    // range of int, where the conversion would be undefined.
    const auto clampTo = [](float v, int low, int high) {
        return static_cast<int>(std::clamp(v, static_cast<float>(low), static_cast<float>(high)));
    };
    // The limits lie one pixel outside the viewport, so an edge that is off screen stays distinct
    // from one on the border. With a viewport of 0..1079, x0 = −500 becomes −1 and x1 = 2000
    // becomes 1080.
    const int cx0 = clampTo(x0, left - 1, right + 1);
    const int cx1 = clampTo(x1, left - 1, right + 1);
    const int cy0 = clampTo(y0, top - 1, bottom + 1);
    const int cy1 = clampTo(y1, top - 1, bottom + 1);
    // The picture fills the viewport and nothing needs covering. A viewport with no extent between
    // its edges does not take this exit.
    if (right != left && top != bottom && cx0 <= left && cy0 <= top && cx1 >= right && cy1 >= bottom)
        return;
    const float* c = m_backgroundColor ? m_backgroundColor : m_editor->getBackgroundColor();
    // Both axes have collapsed, as when the rectangle lies wholly past a corner of the viewport.
    // If only one has collapsed, the strips below still cover everything.
    if (cx0 == cx1 && cy0 == cy1) {
        glClearColor(c[0], c[1], c[2], c[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Rounds to the nearest step: 0.5 × 255 = 127.5 becomes 128.
    const auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    MyGL::color4ub(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
    // The side strips end at the viewport's bottom when the picture reaches below it.
    const int lowest = std::min(cy1, bottom);
    if (cy0 > top)
        MyGL::drawRectx(fixed(left), fixed(top), fixed(right - left + 1), fixed(cy0), 0);
    // The + 1 includes the column at cx0: with left = 0 and cx0 = 100 the strip takes columns 0 to
    // 100, so no gap opens beside the picture.
    if (cx0 > left)
        MyGL::drawRectx(fixed(left), fixed(cy0), fixed(cx0 - left + 1), fixed(lowest - cy0 + 1), 0);
    if (cx1 < right)
        MyGL::drawRectx(fixed(cx1), fixed(cy0), fixed(right - cx1 + 1), fixed(lowest - cy0 + 1), 0);
    if (cy1 < bottom)
        MyGL::drawRectx(fixed(left - 1), fixed(cy1), fixed(right - left + 2), fixed(bottom - cy1 + 1), 0);
}

// The original.

void PhotoEditorToolCommon::drawOriginal()
{
    PhotoEditorLayerArray* original = m_editor->getAlternateLayerArray();
    if (!original)
        return;
    m_editor->applyImageTransform();
    TexturesRenderer::drawLayers(*original);
    // Balances the matrix pushed along with the image transform; without it the stack would grow
    // with each drawing.
    MyGL::popMatrix();
}

// The image frame.

void PhotoEditorToolCommon::drawImageFrame()
{
    int w = m_editor->getImageWidth();
    int h = m_editor->getImageHeight();
    if (m_showingOriginal) {
        const PhotoEditorLayerArray* original = m_editor->getAlternateLayerArray();
        if (!original)
            return;
        // The original can have another canvas size than the edited image, so the frame has to
        // follow the picture that is on show.
        w = original->getCanvasWidth();
        h = original->getCanvasHeight();
    }
    const ViewPoint a = m_editor->imageToScreenInt(0, 0);
    // Maps the outer edge (w, h), not the last pixel as coverOutsideImage does, so the frame
    // encloses the whole picture.
    const ViewPoint b = m_editor->imageToScreenInt(w, h);
    drawFrameAroundRect(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y));
}

void PhotoEditorToolCommon::drawFrameAroundRect(int x0, int y0, int x1, int y1)
{
    drawFrameStrips(x0, y0, x1, y1, m_editor->getViewportLeft(), m_editor->getViewportTop(),
                    m_editor->getViewportRight(), m_editor->getViewportBottom());
}

// Loads each piece of art once and keeps its id and size. An id still at 0, after a failed load or
// forgetCanvasTextures, is tried again at the next call; false means that at least one is lacking.
bool PhotoEditorToolCommon::loadFrameTextures()
{
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    if (m_frameCornerTexture == 0)
        m_frameCornerTexture =
            resources->getTexture(KFrameCornerResource, &m_frameCornerWidth, &m_frameCornerHeight, false);
    if (m_frameLineTexture == 0)
        m_frameLineTexture = resources->getTexture(KFrameLineResource, &m_frameLineWidth, &m_frameLineHeight, false);
    return m_frameCornerTexture != 0 && m_frameLineTexture != 0;
}

// Builds the frame from two pieces of art, a top left corner and a left line, which are turned for
// the other corners and sides. Corners may lie partly outside the clip rectangle; lines are cut to
// it.
void PhotoEditorToolCommon::drawFrameStrips(int x0, int y0, int x1, int y1, int clipLeft, int clipTop,
                                            int clipRight, int clipBottom)
{
    if (!loadFrameTextures())
        return;
    const int cw = m_frameCornerWidth;
    const int ch = m_frameCornerHeight;
    const int lw = m_frameLineWidth;
    // Also keeps the divisions by the corner's width and height below from dividing by zero.
    if (cw <= 0 || ch <= 0 || lw <= 0)
        return;
    // A rectangle without room for two corners and some line between them gets no frame. With cw =
    // 20 and lw = 6 it must be at least 52 pixels wide.
    if (x1 - x0 < 2 * (cw + lw) || y1 - y0 < 2 * (ch + lw))
        return;
    // How far the frame stands out from the rectangle. For lw = 6, k is 4, so the left line covers
    // x0 − 4 to x0 + 1 and straddles the edge.
    const int k = lw / 2 + 1;
    // The distance past the clip edge at which a corner may still show. With cw = 20 and clipLeft
    // = 0, a left edge at −15 still gets its corners and one at −21 does not.
    const int A = std::max(cw, k);
    const int B = std::max(ch, k);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::pushMatrix();

    MyGL::bindClampedTexture(GL_TEXTURE0, m_frameCornerTexture);
    const auto fw = static_cast<float>(cw);
    const auto fh = static_cast<float>(ch);
    const bool leftIn = x0 >= clipLeft - A;
    const bool rightIn = x1 <= clipRight + A;
    const bool topIn = y0 >= clipTop - B;
    const bool bottomIn = y1 <= clipBottom + B;
    if (leftIn && topIn) {
        // Two bands, so that the corner's empty inside is not drawn over the picture.
        const float band = static_cast<float>(lw) / fh;
        drawTurnedPiece(static_cast<float>(x0 - k), static_cast<float>(y0 - k), fw, static_cast<float>(lw), 0, 0, 0, 1,
                        band);
        // The lower band is only 1.6 line widths wide, 16 pixels for lw = 10. Its u range is cut
        // by the same share of the corner's width, so the art is not stretched.
        const int sideWidth = static_cast<int>(1.6 * lw);
        drawTurnedPiece(static_cast<float>(x0 - k), static_cast<float>(y0 - k + lw), static_cast<float>(sideWidth),
                        static_cast<float>(ch - lw), 0, 0, band, static_cast<float>(sideWidth) / fw, 1);
    }
    // The footprint stays cw × ch even for odd quarter turns, so the corner art keeps its
    // proportions only if it is square.
    if (rightIn && topIn)
        drawTurnedPiece(static_cast<float>(x1 + k - cw), static_cast<float>(y0 - k), fw, fh, 1, 0, 0, 1, 1);
    if (rightIn && bottomIn)
        drawTurnedPiece(static_cast<float>(x1 + k - cw), static_cast<float>(y1 + k - ch), fw, fh, 2, 0, 0, 1, 1);
    if (leftIn && bottomIn)
        drawTurnedPiece(static_cast<float>(x0 - k), static_cast<float>(y1 + k - ch), fw, fh, 3, 0, 0, 1, 1);

    MyGL::bindClampedTexture(GL_TEXTURE0, m_frameLineTexture);
    // The lines span the gap between the corners, cut to the clip rectangle. If nothing is left
    // the length is zero or negative, and the checks below skip the line.
    const int hx0 = std::max(x0 - k + cw, clipLeft);
    const int hx1 = std::min(x1 + k - cw, clipRight);
    const int vy0 = std::max(y0 - k + ch, clipTop);
    const int vy1 = std::min(y1 + k - ch, clipBottom);
    const auto flw = static_cast<float>(lw);
    const auto across = static_cast<float>(hx1 - hx0);
    const auto down = static_cast<float>(vy1 - vy0);
    // Unlike the corners, a line is drawn only if its edge is itself inside the clip rectangle.
    // The art is stretched along the whole length.
    if (x0 >= clipLeft && down > 0)
        drawTurnedPiece(static_cast<float>(x0 - k), static_cast<float>(vy0), flw, down, 0, 0, 0, 1, 1);
    if (y0 >= clipTop && across > 0)
        drawTurnedPiece(static_cast<float>(hx0), static_cast<float>(std::max(y0, clipTop) - k), across, flw, 1, 0, 0,
                        1, 1);
    // Starts at x1 + k − lw so that its outer side ends at x1 + k, mirroring the left line.
    if (x1 <= clipRight && down > 0)
        drawTurnedPiece(static_cast<float>(std::min(x1, clipRight) + k - lw), static_cast<float>(vy0), flw, down, 2, 0,
                        0, 1, 1);
    if (y1 <= clipBottom && across > 0)
        drawTurnedPiece(static_cast<float>(hx0), static_cast<float>(std::min(y1, clipBottom) + k - lw), across, flw, 3,
                        0, 0, 1, 1);

    MyGL::popMatrix();
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
}

// Scissor.

void PhotoEditorToolCommon::scissorToCurrentLayer()
{
    // Limits drawing to the current layer by projecting two opposite corners with the matrices now
    // set, so the image transform must already be in place and must keep the layer upright. The
    // scissor stays on until disableScissor; without a layer or display it is left as it was.
    const GLDisplay* display = m_editor->m_display;
    if (!m_imageSplit || !display)
        return;
    const Matrix4 m = MyGL::combinedMatrix();
    const Point3 a = matrixTransformPoint({0, 0, 0}, m);
    const Point3 b = matrixTransformPoint(
        {static_cast<float>(m_imageSplit->m_image_width), static_cast<float>(m_imageSplit->m_image_height), 0}, m);
    const auto w = static_cast<float>(display->getWidth());
    const auto h = static_cast<float>(display->getHeight());
    // From −1..1 to window pixels: on a display 1000 wide, −0.5 gives 1000 × 0.5 / 2 = 250.
    const float sx0 = w * (a.x + 1) / 2;
    const float sy0 = h * (a.y + 1) / 2;
    const float sx1 = w * (b.x + 1) / 2;
    const float sy1 = h * (b.y + 1) / 2;
    glEnable(GL_SCISSOR_TEST);
    // Window y runs upwards in GL, so the layer's far corner has the smaller y and sy1 is the
    // box's origin. The + 1 makes up for the fraction cut off at the edges.
    glScissor(static_cast<int>(sx0), static_cast<int>(sy1), static_cast<int>(std::floor(sx1 - sx0 + 1)),
              static_cast<int>(std::floor(sy0 - sy1 + 1)));
}

void PhotoEditorToolCommon::disableScissor() { glDisable(GL_SCISSOR_TEST); }

// Information.

void PhotoEditorToolCommon::showHistogramInfo()
{
    if (!m_imageSplit)
        return;
    const ImageSplit& split = *m_imageSplit;
    // The negated start offsets move the layer to the origin, so the count does not depend on
    // where it lies on the canvas.
    TextureRendererWrap renderer(&split, split.m_image_startx, split.m_image_starty,
                                 split.m_image_startx + split.m_image_width,
                                 split.m_image_starty + split.m_image_height, -split.m_image_startx,
                                 -split.m_image_starty, {KSingleTextureProgram, GL_NEAREST});
    GLuint framebuffer = 0;
    MyGL::genFramebuffers(1, &framebuffer);
    const Histogram histogram = HistogramCreator::createFromRenderer(
        framebuffer, &renderer, split.m_texture_arr.data(), split.m_num_w, split.m_num_h, split.m_tex_size,
        split.m_image_width, split.m_image_height, kHistogramSide);
    MyGL::deleteFramebuffers(1, &framebuffer);
    // The display gets 256 values in any case: bins that are lacking count as 0 and further ones
    // are dropped.
    std::vector<int> luminance(256, 0);
    for (size_t i = 0; i < histogram.bins.size() && i < luminance.size(); ++i)
        luminance[i] = histogram.bins[i].luminance;
    m_userInterface->displayExifInfoWithHistogram(luminance);
}

// Draws the tool's image into a texture of one pixel, shifted so that (x, y) falls on it, and
// tells whether that pixel is partly transparent.
bool PhotoEditorToolCommon::pickPixelAt(int x, int y)
{
    const std::uint8_t none[4] = {};
    GLuint texture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, none, 1, 1, 4, 0);
    bool complete = true;
    try {
        m_editor->bindSquareRenderTarget(texture, 1);
    } catch (const PEMemoryError&) {
        // Running out of memory is treated like an incomplete framebuffer, so both failures share
        // one clean-up.
        complete = false;
    }
    // This exit comes before the matrices are touched, so only the framebuffer and the texture
    // need putting back.
    if (!complete || !MyGL::isFramebufferComplete()) {
        m_editor->restoreFramebuffer();
        BRELVO_ERROR("Cannot select texture framebuffer!");
        MyGL::deleteTextures(1, &texture);
        return false;
    }
    // The matrices are overwritten below, not just pushed, so copies are kept and loaded again at
    // the end.
    const Matrix4 projection = MyGL::getProjectionMatrix();
    const Matrix4 modelView = MyGL::getModelViewMatrix();
    const Matrix4 textureMatrix = MyGL::getTextureMatrix();
    glViewport(0, 0, 1, 1);
    MyGL::loadIdentity(MyGL::KProjection);
    // The projection is exactly one unit wide and high, so one image unit fills the one-pixel
    // viewport.
    MyGL::orthox(0, MyGL::kFixedOne, 0, MyGL::kFixedOne, fixed(-200), fixed(200));
    MyGL::loadIdentity(MyGL::KTexture);
    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::pushMatrix();
    // For (120, 45) the image moves by (−120, −45), which brings that point to the origin.
    MyGL::translatef(static_cast<float>(-x), static_cast<float>(-y), 0);
    drawImage(false);
    MyGL::popMatrix();
    glFinish();
    std::uint8_t pixel[4] = {};
    // Must come before restoreFramebuffer, since glReadPixels reads whatever framebuffer is bound.
    // The buffer starts at zero, so a failed read counts as fully transparent.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    m_editor->restoreFramebuffer();
    MyGL::deleteTextures(1, &texture);
    MyGL::loadProjectionMatrix(projection);
    MyGL::loadModelViewMatrix(modelView);
    MyGL::loadTextureMatrix(textureMatrix);
    // Alpha 128 gives true; 0 and 255 both give false.
    return pixel[3] != 0 && pixel[3] != 255;
}

// The screen snapshot and the transition.

void PhotoEditorToolCommon::saveScreenSnapshot()
{
    const GLDisplay* display = m_editor->m_display;
    if (!display)
        return;
    if (m_snapshotFile != 0)
        m_userInterface->deleteUndoData(m_snapshotFile);
    // Cleared before the allocation below: if that throws, the id does not go on naming deleted
    // data.
    m_snapshotFile = 0;
    const int w = display->getWidth();
    const int h = display->getHeight();
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    // Rows arrive from the bottom up, and four bytes per pixel leave no padding at GL's default
    // pack alignment. drawSnapshot relies on this row order.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    m_snapshotFile = m_userInterface->saveUndoData(pixels);
}

// Loads the saved screen into a square texture for drawSnapshot, replacing the earlier one. With
// no usable data the texture is still made, fully transparent.
void PhotoEditorToolCommon::restoreScreenSnapshot()
{
    const GLDisplay* display = m_editor->m_display;
    if (!display)
        return;
    m_editor->releaseTexture(m_snapshotTexture);
    const int w = display->getWidth();
    const int h = display->getHeight();
    // A display of 1080 × 1920 gives a side of 2048.
    const int side = smallestPowerOfTwoReaching(std::max(w, h));
    // What the file does not fill stays clear.
    std::vector<std::uint8_t> square(static_cast<size_t>(side) * side * 4, 0);
    if (m_snapshotFile != 0) {
        const auto stored = m_userInterface->loadUndoData(m_snapshotFile);
        // Rows are copied singly because the strides differ: 4320 bytes for a width of 1080 go
        // into rows of 8192. Data of another size, as after the display has changed, is not used.
        const size_t row = static_cast<size_t>(w) * 4;
        if (stored && h > 0 && stored->size() == row * h)
            for (int y = 0; y < h; ++y)
                std::copy_n(stored->begin() + static_cast<std::ptrdiff_t>(row * y), row,
                            square.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(side) * 4 * y));
    }
    m_snapshotTexture = m_editor->createSquareTexture(side, square.data());
}

// Means something only while a transition is active. The start is rounded to float and may lie
// slightly ahead of now(); the clamp turns that into 0.
float PhotoEditorToolCommon::getTransitionProgress()
{
    const double elapsed = now() - m_transitionStart;
    return static_cast<float>(std::clamp(elapsed / kTransitionSeconds, 0.0, 1.0));
}

void PhotoEditorToolCommon::advanceTransition()
{
    // The clock starts at the first call after the request, so time spent before it does not
    // shorten the transition.
    if (m_transitionPending) {
        // A start at canvas time 0 would read as no transition at all.
        m_transitionStart = std::max(static_cast<float>(now()), std::numeric_limits<float>::min());
        m_transitionPending = false;
    }
    if (isTransitionActive() && getTransitionProgress() >= kTransitionDone) {
        // Reset before the callback, so onFinishAnimation finds no transition active and is told
        // once for each.
        m_transitionStart = 0;
        dropSnapshot();
        m_userInterface->onFinishAnimation();
    }
}

// Draws the snapshot over the whole width × height area. The projection, texture and model-view
// matrices are replaced and blending is left off, so the caller must set up its own state
// afterwards.
void PhotoEditorToolCommon::drawSnapshot(int width, int height)
{
    // Has to equal the side chosen in restoreScreenSnapshot, so width and height must be the
    // display size used there.
    const int g = smallestPowerOfTwoReaching(std::max(width, height));
    MyGL::loadIdentity(MyGL::KProjection);
    // y grows upwards from 0 here, matching the bottom-up rows of the snapshot, so it appears
    // upright.
    MyGL::orthox(0, fixed(width), 0, fixed(height), fixed(-200), fixed(200));
    MyGL::loadIdentity(MyGL::KTexture);
    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::bindClampedTexture(GL_TEXTURE0, m_snapshotTexture, GL_NEAREST);
    // The snapshot replaces what is there, even where its stored alpha is below 255.
    glDisable(GL_BLEND);
    MyGL::color4ub(255, 255, 255, 255);
    // Only the filled part of the square is shown: for 1080 × 1920 in 2048, u runs to about 0.527
    // and v to 0.9375.
    MyGL::drawTexRectx(0, 0, fixed(width), fixed(height), 0, 0, 0, fixedOf(static_cast<double>(width) / g),
                       fixedOf(static_cast<double>(height) / g), KSingleTextureProgram, 0);
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
}

// Texture upkeep.

void PhotoEditorToolCommon::releaseCanvasTextures()
{
    // Each texture goes back to its source: the frame art and the loupe's frame to the resource
    // manager, the loupe's own texture to the editor.
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    resources->release(m_frameCornerTexture);
    resources->release(m_frameLineTexture);
    m_editor->releaseTexture(m_loupeTexture);
    resources->release(m_loupeFrameTexture);
}

// Only drops the ids and deletes nothing in GL, which suits textures that went with their context.
// The zeros make loadFrameTextures fetch the frame art anew.
void PhotoEditorToolCommon::forgetCanvasTextures()
{
    m_frameCornerTexture = 0;
    m_frameLineTexture = 0;
    m_loupeTexture = 0;
    m_loupeFrameTexture = 0;
}
