/*
 * Places the canvas on the screen through one scale and two pixel shifts, and converts points
 * between screen, image and layer. Touch and wheel movement goes through zoomAndPan, which allows
 * some overshoot; repeated calls of settleImagePosition then ease the view back and tell the tools
 * when it rests. Both take their scale floor from scaleLimits. A fitted view is computed without
 * being stored, so it can either be applied or compared with the current one. The conversions
 * divide by the scale, so it must stay above zero.
 */
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_tool.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <cmath>

// The view transform: screen = shift + image × scale / 65536 on each axis,
// with the scale in 16.16 fixed point.

namespace {

constexpr int kMaximumScale = 0x80000;  // 8.0
constexpr double kMinimumScaleFactor = 0.3;
// The fitted content is treated as a tenth larger than it is, which leaves about 4.5% of the
// viewport free on each side of the tighter axis.
constexpr int kFitMarginPercent = 110;
constexpr int kSmallestFittedSide = 20;

/// Rounds to the nearest integer, halves away from zero.
float roundHalfAway(float v) { return std::round(v); }

}  // namespace

void PhotoEditorImpl::notifyScaleChanged()
{
    if (m_userInterface)
        m_userInterface->onScaleChanged();
}

void PhotoEditorImpl::setImageShiftX(int x)
{
    m_imageShiftX = x;
    m_viewChanged = true;
}

void PhotoEditorImpl::setImageShiftY(int y)
{
    m_imageShiftY = y;
    m_viewChanged = true;
}

void PhotoEditorImpl::setImageScale(int scale)
{
    // An unchanged scale causes neither a redraw nor a notice to the host.
    if (scale == m_imageScale)
        return;
    m_imageScale = scale;
    m_viewChanged = true;
    notifyScaleChanged();
}

// The result is cut to a whole number, so a step in and a step out need not cancel: 65536 becomes
// 72089, then 65535. The shifts stay, which keeps the canvas origin where it is on screen.
void PhotoEditorImpl::zoomStep(bool zoomIn)
{
    const double scale = static_cast<double>(m_imageScale);
    m_imageScale = static_cast<int>(zoomIn ? scale * 1.1 : scale / 1.1);
}

// Leaves the pushed matrix on the stack, so the caller has to pop it. Translating before scaling
// keeps the shift in screen pixels: with shift 100 and scale 2.0, image x 10 lands at 120, not at
// 220.
void PhotoEditorImpl::applyImageTransform()
{
    MyGL::pushMatrix();
    MyGL::translatef(static_cast<float>(m_imageShiftX), static_cast<float>(m_imageShiftY), 0.0f);
    MyGL::scalex(m_imageScale, m_imageScale, MyGL::kFixedOne);
}

ViewPoint PhotoEditorImpl::imageToScreen(float x, float y) const
{
    Matrix4 m = matrixUniformScale(static_cast<float>(m_imageScale) / 65536.0f);
    matrixPreMultiply(m, matrixTranslation(static_cast<float>(m_imageShiftX), static_cast<float>(m_imageShiftY), 0));
    const Point3 p = matrixTransformPoint({x, y, 0.0f}, m);
    return {p.x, p.y};
}

ViewPoint PhotoEditorImpl::imageToScreenInt(int x, int y) const
{
    return imageToScreen(static_cast<float>(x), static_cast<float>(y));
}

ViewPoint PhotoEditorImpl::screenToImage(float x, float y) const
{
    const float scale = static_cast<float>(m_imageScale);
    return {(x - static_cast<float>(m_imageShiftX)) * 65536.0f / scale,
            (y - static_cast<float>(m_imageShiftY)) * 65536.0f / scale};
}

ViewPoint PhotoEditorImpl::screenToImageInt(int x, int y) const
{
    const ViewPoint p = screenToImage(static_cast<float>(x), static_cast<float>(y));
    // Cutting goes towards zero, so a point just outside the left or top edge reads as 0: with
    // shift 100 and scale 2.0, screen x 99 gives -0.5 and then 0.
    return {std::trunc(p.x), std::trunc(p.y)};
}

ViewPoint PhotoEditorImpl::layerToScreen(const PhotoEditorLayer* layer, float x, float y) const
{
    const ViewPoint p = layer->layerToImage(x, y);
    // The image point loses its fraction before it is scaled, so the error grows with the zoom: at
    // 8.0, image x 10.75 lands 80 pixels from the shift instead of 86.
    return imageToScreenInt(static_cast<int>(p.x), static_cast<int>(p.y));
}

ViewPoint PhotoEditorImpl::screenToLayer(const PhotoEditorLayer* layer, float x, float y) const
{
    const ViewPoint p = screenToImageInt(static_cast<int>(x), static_cast<int>(y));
    return layer->imageToLayer(p.x, p.y);
}

void PhotoEditorImpl::setViewportInsets(int left, int top, int right, int bottom)
{
    {
        // The lock covers reading the display and storing the rectangle, and is released before
        // onDisplayChanged runs.
        const GLLock::Scope gl;
        const int s = m_display ? static_cast<int>(m_display->getScale()) : 1;
        const int width = m_display ? m_display->getWidth() : 0;
        const int height = m_display ? m_display->getHeight() : 0;
        m_viewportLeft = s * left;
        m_viewportTop = s * top;
        // Right and bottom are stored as edge positions, not as insets: width 2048, display scale
        // 2 and a right inset of 10 give 2028.
        m_viewportRight = width - s * right;
        m_viewportBottom = height - s * bottom;
    }
    onDisplayChanged();
}

// `fit` is the largest scale that shows the whole canvas inside the viewport less the margin. A
// 2000 × 1000 canvas in a 1000 × 800 viewport without margin gives 32768 and 52428 for the axes,
// so `fit` is 32768 and `minimum` 9830.4.
void PhotoEditorImpl::scaleLimits(int margin, int& fit, double& minimum) const
{
    // 64-bit arithmetic is needed because a side of 32768 pixels times 65536 already exceeds an
    // int.
    const long long W = std::max(m_layerArray->getCanvasWidth(), 1);
    const long long H = std::max(m_layerArray->getCanvasHeight(), 1);
    const long long fx = (static_cast<long long>(getViewportWidth() - 2 * margin) * 65536) / W;
    const long long fy = (static_cast<long long>(getViewportHeight() - 2 * margin) * 65536) / H;
    fit = static_cast<int>(std::min(fx, fy));
    // For a canvas smaller than the viewport the floor is taken from actual size instead of the
    // enlarged fit, so `minimum` never exceeds 19660.8 and cannot collide with kMaximumScale.
    minimum = fit <= 0x10000 ? kMinimumScaleFactor * fit : kMinimumScaleFactor * 65536.0;
}

void PhotoEditorImpl::zoomAndPan(float dx, float dy, float cx, float cy, float factor)
{
    const int W = m_layerArray->getCanvasWidth();
    const int H = m_layerArray->getCanvasHeight();
    if (W < 2 || H < 2)
        return;
    const int old = m_imageScale;
    const int oldX = m_imageShiftX;
    const int oldY = m_imageShiftY;
    // A plain pan skips the scale limits and leaves the scale untouched.
    if (factor != 1.0f) {
        int fit = 0;
        double minimum = 0;
        scaleLimits(0, fit, minimum);
        int scale = static_cast<int>(static_cast<double>(old) * factor + 0.5);
        if (scale < minimum)
            scale = static_cast<int>(minimum);
        if (scale > kMaximumScale)
            scale = kMaximumScale;
        m_imageScale = scale;
        // The ratio comes from the limited scale, not from `factor`, so the point (cx, cy) stays
        // put even when a limit cuts the zoom short. Doubling the scale with shift 100 and cx 300
        // gives shift -100, and image x 200 is at 300 before and after.
        const float ratio = static_cast<float>(scale) / static_cast<float>(old);
        m_imageShiftX = static_cast<int>(roundHalfAway((static_cast<float>(m_imageShiftX) - cx) * ratio + cx));
        m_imageShiftY = static_cast<int>(roundHalfAway((static_cast<float>(m_imageShiftY) - cy) * ratio + cy));
    }
    // The pan is added after the zoom, so its distance is not multiplied by the ratio.
    m_imageShiftX = static_cast<int>(roundHalfAway(dx) + static_cast<float>(m_imageShiftX));
    m_imageShiftY = static_cast<int>(roundHalfAway(dy) + static_cast<float>(m_imageShiftY));

    // The image may not leave the drawing rectangle by more than half of it.
    const int half = std::min(getViewportWidth(), getViewportHeight()) / 2;
    const float scale = static_cast<float>(m_imageScale) / 65536.0f;
    const float sw = scale * static_cast<float>(W);
    const float sh = scale * static_cast<float>(H);
    // Each axis is limited only while the image fills the viewport along it; a smaller image is
    // left for settleImagePosition to centre.
    if (sw >= static_cast<float>(getViewportWidth())) {
        if (m_imageShiftX > m_viewportLeft + half)
            m_imageShiftX = m_viewportLeft + half;
        else if (static_cast<float>(m_imageShiftX) + sw < static_cast<float>(m_viewportRight - half))
            m_imageShiftX = static_cast<int>(static_cast<float>(m_viewportRight - half) - sw);
    }
    if (sh >= static_cast<float>(getViewportHeight())) {
        if (m_imageShiftY > m_viewportTop + half)
            m_imageShiftY = m_viewportTop + half;
        else if (static_cast<float>(m_imageShiftY) + sh < static_cast<float>(m_viewportBottom - half))
            m_imageShiftY = static_cast<int>(static_cast<float>(m_viewportBottom - half) - sh);
    }
    // A view that moved is drawn again, whoever moved it (a touch, the wheel).
    if (m_imageScale != old || m_imageShiftX != oldX || m_imageShiftY != oldY)
        m_viewChanged = true;
    // The host is told last, when the shifts have been limited too.
    if (m_imageScale != old)
        notifyScaleChanged();
}

PhotoEditorImpl::ViewTransform PhotoEditorImpl::fittedView(const PhotoEditorLayer* layer) const
{
    const int W = m_layerArray->getCanvasWidth();
    const int H = m_layerArray->getCanvasHeight();
    float minX = 0, minY = 0, bw = static_cast<float>(W), bh = static_cast<float>(H);
    long long mw = 0, mh = 0;
    if (layer) {
        const float w = static_cast<float>(layer->getWidth());
        const float h = static_cast<float>(layer->getHeight());
        // Any corner may be the outermost once the mapping turns or mirrors the layer, so the box
        // is taken over all four.
        const ViewPoint corners[4] = {layer->layerToImage(0, 0), layer->layerToImage(w, 0), layer->layerToImage(0, h),
                                      layer->layerToImage(w, h)};
        float maxX = corners[0].x, maxY = corners[0].y;
        minX = corners[0].x;
        minY = corners[0].y;
        for (const ViewPoint& p : corners) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        bw = maxX - minX;
        bh = maxY - minY;
        if (bw < kSmallestFittedSide) {
            // The box grows evenly about its centre, and minX must be moved before bw is
            // overwritten: minX 100 with width 4 becomes 92 with width 20, both centred on 102.
            minX -= (kSmallestFittedSide - bw) / 2;
            bw = kSmallestFittedSide;
        }
        if (bh < kSmallestFittedSide) {
            minY -= (kSmallestFittedSide - bh) / 2;
            bh = kSmallestFittedSide;
        }
        mw = static_cast<long long>(bw * kFitMarginPercent / 100);
        mh = static_cast<long long>(bh * kFitMarginPercent / 100);
    } else {
        mw = static_cast<long long>(W) * kFitMarginPercent / 100;
        mh = static_cast<long long>(H) * kFitMarginPercent / 100;
    }
    // An empty canvas would otherwise make the divisions below divide by zero.
    mw = std::max(mw, 1LL);
    mh = std::max(mh, 1LL);
    const int vw = getViewportWidth();
    const int vh = getViewportHeight();
    // The tighter axis decides: a 2000 × 1000 canvas in a 1000 × 800 viewport gives 29789 and
    // 47662, so the scale is 29789 and the canvas appears about 909 pixels wide, with 45 free at
    // the left.
    long long scale = std::min((static_cast<long long>(vw) << 16) / mw, (static_cast<long long>(vh) << 16) / mh);
    scale = std::min<long long>(scale, kMaximumScale);
    ViewTransform fitted;
    // A viewport without area must not produce scale 0, by which screenToImage would divide.
    fitted.scale = static_cast<int>(std::max(scale, 1LL));
    const float centreX = layer ? minX + bw / 2 : static_cast<float>(W / 2);
    const float centreY = layer ? minY + bh / 2 : static_cast<float>(H / 2);
    fitted.shiftX = m_viewportLeft + static_cast<int>(static_cast<float>(vw / 2) - centreX * fitted.scale / 65536.0f);
    fitted.shiftY = m_viewportTop + static_cast<int>(static_cast<float>(vh / 2) - centreY * fitted.scale / 65536.0f);
    return fitted;
}

void PhotoEditorImpl::fitImage(const PhotoEditorLayer* layer)
{
    const ViewTransform fitted = fittedView(layer);
    const int old = m_imageScale;
    m_imageScale = fitted.scale;
    m_imageShiftX = fitted.shiftX;
    m_imageShiftY = fitted.shiftY;
    m_viewChanged = true;
    if (m_imageScale != old)
        notifyScaleChanged();
}

bool PhotoEditorImpl::isImageFitted(const PhotoEditorLayer* layer) const
{
    // A shift a pixel off is the rounding of a centre between two pixels.
    const ViewTransform fitted = fittedView(layer);
    return fitted.scale == m_imageScale && std::abs(fitted.shiftX - m_imageShiftX) <= 1 &&
           std::abs(fitted.shiftY - m_imageShiftY) <= 1;
}


// Makes one easing step and answers true while the view is still moving, so it has to be called
// again until it answers false.
bool PhotoEditorImpl::settleImagePosition(int margin)
{
    const int W = m_layerArray->getCanvasWidth();
    const int H = m_layerArray->getCanvasHeight();
    if (W == 0 || H == 0)
        return false;
    // The scale is remembered at the start of a run and kept through its steps, so the end can
    // tell whether the run began at another scale.
    if (!m_lastSettledScaleSet || m_positioningDone) {
        m_lastSettledScale = m_imageScale;
        m_lastSettledScaleSet = true;
    }
    int fit = 0;
    double minimum = 0;
    scaleLimits(margin, fit, minimum);
    // Each call goes half way to the floor: 8000 with a floor of 9830.4 becomes 8915. The
    // tolerance of 10 ends the approach despite the rounding down.
    if (m_imageScale < minimum - 10)
        m_imageScale = static_cast<int>(m_imageScale + minimum) / 2;

    const double scale = m_imageScale / 65536.0;
    double dx = 0;
    if (m_imageShiftX > m_viewportLeft + margin)
        dx = m_viewportLeft + margin - m_imageShiftX;
    const double sw = W * scale;
    // With gaps on both sides the two corrections add up to twice the distance to the centre: a
    // 400 pixel image at shift 100 in a viewport from 0 to 1000 gets -100 + 500 = 400, and its
    // centred shift is 300.
    if (m_imageShiftX + sw < m_viewportRight - margin)
        dx += m_viewportRight - margin - m_imageShiftX - sw;
    double dy = 0;
    if (m_imageShiftY > m_viewportTop + margin)
        dy = m_viewportTop + margin - m_imageShiftY;
    const double sh = H * scale;
    if (m_imageShiftY + sh < m_viewportBottom - margin)
        dy += m_viewportBottom - margin - m_imageShiftY - sh;

    // Offsets up to 2 pixels count as settled, since half of a 1 pixel offset can be lost in the
    // cut to int and the run would never end.
    if (std::abs(dx) > 2 || std::abs(dy) > 2) {
        const double divisor = std::hypot(dx, dy) > 30 ? 3.0 : 2.0;
        m_imageShiftX = static_cast<int>(m_imageShiftX + dx / divisor);
        m_imageShiftY = static_cast<int>(m_imageShiftY + dy / divisor);
        m_positioningDone = false;
        return true;
    }
    // Without a tool the run stays open, so its end is announced once a tool is there; a finished
    // run is not announced again.
    if ((!m_currentTool && !m_overlayTool) || m_positioningDone)
        return false;
    // Set before the calls below, so that a nested call with the view at rest does not announce
    // the same run twice.
    m_positioningDone = true;
    if (m_imageScale != m_lastSettledScale)
        notifyScaleChanged();
    if (m_overlayTool)
        m_overlayTool->performAction(PhotoEditorActionId::KPositioningDone, 0, 0);
    if (m_currentTool)
        m_currentTool->performAction(PhotoEditorActionId::KPositioningDone, 0, 0);
    return false;
}
