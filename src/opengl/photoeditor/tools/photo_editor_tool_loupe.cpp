// The tool base's round loupe: the screen area under the finger, at 1:1,
// shown at a fixed distance from the finger.

#include "opengl/photoeditor/tools/photo_editor_tool_common.h"

#include "base/geometry.h"
#include "base/log.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "resources/resource_manager.h"
#include "resources/resource_names.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr int kSmallestLoupeTexture = 32;
/// The loupe offset the shell keeps (action 6 with this metric).
constexpr int kLoupeOffsetMetric = 5;

constexpr int32_t fixed(int v) { return v * MyGL::kFixedOne; }
// Truncates toward zero; used for texture fractions, where fixed() takes whole pixels.
int32_t fixedOf(double v) { return static_cast<int32_t>(v * MyGL::kFixedOne); }

/// √(r² − d²) truncated, 0 where d lies beyond the circle.
float chord(float squaredRadius, int d)
{
    // The sign of d does not matter. With r² = 40000, d = -40 gives √38400, truncated to 195, and
    // d = 200 or more gives 0.
    const float rest = squaredRadius - static_cast<float>(d) * static_cast<float>(d);
    return rest > 0 ? std::trunc(std::sqrt(rest)) : 0.0f;
}

// Zero counts as negative, so a loupe straight above the finger slides to the left when it has to
// give way.
float signOf(float v) { return v > 0 ? 1.0f : -1.0f; }

/// The part of the loupe's half side that must reach over the photo.
constexpr float kLoupeSquareShare = 0.84f;

}  // namespace

bool PhotoEditorToolCommon::loupeSquareOverlapsImage() const
{
    if (!m_editor || !m_imageSplit || m_firstTouch.id == -1)
        return false;
    // A frame 200 wide gives 84 instead of 100, so a loupe that touches the photo only with its
    // outer rim does not count as over it.
    const int hw = static_cast<int>(kLoupeSquareShare * static_cast<float>(m_loupeFrameWidth / 2));
    const int hh = static_cast<int>(kLoupeSquareShare * static_cast<float>(m_loupeFrameHeight / 2));
    const int x = static_cast<int>(m_firstTouch.screen.x);
    const int y = static_cast<int>(m_firstTouch.screen.y);
    const ViewPoint nearCorner = m_editor->screenToImageInt(x - hw, y - hh);
    const ViewPoint farCorner = m_editor->screenToImageInt(x + hw, y + hh);
    return nearCorner.x < m_imageSplit->m_image_width && nearCorner.y < m_imageSplit->m_image_height &&
           farCorner.x >= 0 && farCorner.y >= 0;
}

bool PhotoEditorToolCommon::isLoupeOffsetSet() const
{
    // The marker for "not set" is the smallest positive normal float, not the most negative one.
    // One differing coordinate is enough, so {0, -200} counts as set.
    return m_loupeOffset.x != std::numeric_limits<float>::min() || m_loupeOffset.y != std::numeric_limits<float>::min();
}

void PhotoEditorToolCommon::forgetLoupeOffset()
{
    // The next placeRoundLoupe then asks the shell again and recomputes the squared distance with
    // it.
    m_loupeOffset = {std::numeric_limits<float>::min(), std::numeric_limits<float>::min()};
}

void PhotoEditorToolCommon::drawMagnifyingGlass(GLDisplay* display)
{
    if (!display)
        return;
    // Both textures are made on first use and kept; 0 means not made yet, so a failed load is
    // tried again at the next call.
    if (m_loupeFrameTexture == 0) {
        m_loupeFrameTexture =
            ResourceManagerImpl::instance()->getTexture(KLoupeResource, &m_loupeFrameWidth, &m_loupeFrameHeight, true);
        if (m_loupeFrameTexture == 0) {
            BRELVO_ERROR("Cannot load magnifying glass texture");
            return;
        }
    }
    const int W = m_loupeFrameWidth;
    const int H = m_loupeFrameHeight;
    if (W <= 0 || H <= 0) {
        BRELVO_ERROR("Size of magnifying glass must be greater than zero");
        return;
    }
    const int D = std::max(W, H);
    if (m_loupeTexture == 0) {
        // A 200 × 180 frame gives D = 200 and, as the next power of two, a side of 256.
        const int side = base::powerOfTwoAtLeast(D, kSmallestLoupeTexture);
        m_loupeTexture = m_editor->createSquareTexture(side, nullptr);
        if (m_loupeTexture == 0) {
            BRELVO_ERROR("Cannot load megnifying glass temporary texture");
            return;
        }
        m_loupeTextureSide = side;
    }
    const int side = m_loupeTextureSide;
    const int x = static_cast<int>(m_firstTouch.screen.x);
    const int y = static_cast<int>(m_firstTouch.screen.y);

    // The W × H area under the finger, at 1:1, into the work texture.
    const Matrix4 projection = MyGL::getProjectionMatrix();
    const Matrix4 modelView = MyGL::getModelViewMatrix();
    m_editor->bindSquareRenderTarget(m_loupeTexture, D);
    MyGL::loadIdentity(MyGL::KProjection);
    // Bottom is the larger y, so y grows downward as on the screen. For a finger at (500, 300) and
    // a 200 × 200 frame this covers x 400 to 600 and y 200 to 400.
    MyGL::orthox(fixed(x - W / 2), fixed(x + W / 2), fixed(y + H / 2), fixed(y - H / 2), fixed(-200), fixed(200));
    glDisable(GL_BLEND);
    MyGL::color4ub(0, 0, 0, 255);
    // Opaque black goes in first and stays visible where the image does not reach.
    MyGL::drawRectx(fixed(x - W / 2), fixed(y - H / 2), fixed(W), fixed(H), 0);
    MyGL::color4ub(255, 255, 255, 255);
    drawImage(true);

    // The cross hair follows the brush size.
    const double brush = performAction(PhotoEditorActionId::KGetBrushSize, 0, 0);
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // No answer or a non-finite one gives 0 and no cross hair.
    const int r = brush == kActionNotTaken || !std::isfinite(brush) ? 0 : static_cast<int>(std::clamp(brush, 0.0, 4096.0));
    if (r > 0) {
        // The bars are given in screen coordinates, so no model view may apply. Black bars 3 thick
        // lie under white ones 1 thick and shorter by 1 at each end, which keeps the cross visible
        // on light and dark: with r = 10 and x = 500, black spans 490 to 510 and white 491 to 509.
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::color4ub(0, 0, 0, 255);
        MyGL::drawRectx(fixed(x - r), fixed(y - 1), fixed(2 * r), fixed(3), 0);
        MyGL::drawRectx(fixed(x - 1), fixed(y - r), fixed(3), fixed(2 * r), 0);
        MyGL::color4ub(255, 255, 255, 255);
        MyGL::drawRectx(fixed(x - r + 1), fixed(y), fixed(2 * r - 2), fixed(1), 0);
        MyGL::drawRectx(fixed(x), fixed(y - r + 1), fixed(1), fixed(2 * r - 2), 0);
    }
    MyGL::color4ub(255, 255, 255, 255);

    // Sets m_loupePosition, which the translation below uses.
    placeRoundLoupe();

    // Back on the screen.
    m_editor->restoreFramebuffer();
    // The viewport is GL state of its own and does not come back with the framebuffer.
    glViewport(0, 0, display->getWidth(), display->getHeight());
    MyGL::loadProjectionMatrix(projection);
    MyGL::loadModelViewMatrix(modelView);
    MyGL::pushMatrix();
    MyGL::translatef(m_loupePosition.x, m_loupePosition.y, 0);
    MyGL::color4ub(255, 255, 255, 255);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    MyGL::bindClampedTexture(GL_TEXTURE0, m_loupeTexture);
    // The work texture holds the area's bottom row first: the top of the
    // loupe takes the top of the texture rectangle.
    const double u = static_cast<double>(W) / side;
    const double v = static_cast<double>(H) / side;
    MyGL::drawTexRectWithRadius(0, 0, fixed(W), fixed(H), 0, 0, fixedOf(v), fixedOf(u), 0, KGlassTextureProgram,
                                static_cast<float>(D / 2.0 / side));

    // The frame may lie in a padded texture: its picture is the top-left W × H.
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, m_loupeFrameTexture));
    MyGL::setClampedSampling(GL_LINEAR);
    // Here each axis has its own padding, unlike the square work texture: 200 × 120 gives 200/256
    // and 120/128.
    const double fu = static_cast<double>(W) / base::powerOfTwoAtLeast(W);
    const double fv = static_cast<double>(H) / base::powerOfTwoAtLeast(H);
    MyGL::drawTexRectx(0, 0, fixed(W), fixed(H), 0, 0, 0, fixedOf(fu), fixedOf(fv), KSingleTextureProgram, 0);
    MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));

    glDisable(GL_BLEND);
    MyGL::popMatrix();
    // touchBegan tests this before it lets a second finger inside the frame drag the loupe.
    m_loupeDrawn = true;
}

// Keeps the loupe's centre at a fixed distance from the finger: where a viewport edge blocks one
// axis, the other is recomputed from the circle of that radius. The frame size must be known by
// now.
void PhotoEditorToolCommon::placeRoundLoupe()
{
    const auto L = static_cast<float>(m_editor->getViewportLeft());
    const auto R = static_cast<float>(m_editor->getViewportRight());
    const auto T = static_cast<float>(m_editor->getViewportTop());
    const auto B = static_cast<float>(m_editor->getViewportBottom());
    const float x = m_firstTouch.screen.x;
    const float y = m_firstTouch.screen.y;
    const int W = m_loupeFrameWidth;
    const int H = m_loupeFrameHeight;
    const auto hw = static_cast<float>(W / 2);
    const auto hh = static_cast<float>(H / 2);

    if (!isLoupeOffsetSet()) {
        const double answer =
            m_userInterface->performUIAction(PhotoEditorActionId::KGetDeviceMetric, kLoupeOffsetMetric, 0);
        if (answer == kActionNotTaken || !std::isfinite(answer)) {
            // A shell without a stored offset: straight above the finger.
            m_loupeOffset = {0, -static_cast<float>(H)};
        } else {
            // x is in the high 16 bits and y, signed, in the low 16: 3342216 is 50 × 65536 +
            // 65416, which gives {50, -120}. Going through 64 bits lets an answer above the int32
            // range wrap to a negative x.
            const auto n = static_cast<std::int32_t>(static_cast<std::int64_t>(answer));
            m_loupeOffset = {static_cast<float>(n >> 16), static_cast<float>(static_cast<std::int16_t>(n & 0xFFFF))};
        }
        m_loupeOffsetSquared = m_loupeOffset.x * m_loupeOffset.x + m_loupeOffset.y * m_loupeOffset.y;
    }
    const float r2 = m_loupeOffsetSquared;
    Point2 c = {x + m_loupeOffset.x, y + m_loupeOffset.y};
    m_loupePosition = c;

    float left = 0;
    float top = 0;
    bool placed = false;
    if (c.x - hw < L) {
        // The centre will be held at L + hw, so its height follows from that distance. With L = 0,
        // hw = 100, x = 60 and r² = 40000, d is -40 and the centre lies 195 above or below the
        // finger.
        c.y = y + signOf(m_loupeOffset.y) * chord(r2, static_cast<int>(x - L - hw));
    } else if (c.y - hh >= T && c.x + hw <= R && c.y + hh <= B) {
        left = c.x - hw;
        top = c.y - hh;
        placed = true;
    } else if (c.x + hw > R) {
        c.y = y + signOf(m_loupeOffset.y) * chord(r2, static_cast<int>(R - x - hw));
    }
    if (!placed) {
        // The same for the top and bottom edges, now moving sideways: with T = 0, hh = 100, y =
        // 150 and offset {0, -200}, d is 50 and the centre goes 193 to the left.
        if (c.y - hh < T)
            c.x = x + signOf(m_loupeOffset.x) * chord(r2, static_cast<int>(y - T - hh));
        else if (c.y + hh > B)
            c.x = x + signOf(m_loupeOffset.x) * chord(r2, static_cast<int>(B - y - hh));
        // The outer max lets the left and top edges win if the viewport is smaller than the loupe.
        left = std::max(L, std::min(c.x - hw, R - static_cast<float>(W)));
        top = std::max(T, std::min(c.y - hh, B - static_cast<float>(H)));
        // Never over the finger: slide along the circle, up or down.
        if (x >= left && x <= left + static_cast<float>(W) && y >= top && y <= top + static_cast<float>(H)) {
            // Happens in corners. The clamp assigns L and T themselves, so the exact comparisons
            // hold. A finger at (60, 60) with L = T = 0, half sides of 100 and r² = 40000 gives e
            // = 195 and top = 155, below the finger.
            const int d = left == L ? static_cast<int>(x - L - hw) : static_cast<int>(R - x - hw);
            const float e = chord(r2, d);
            top = (top == T ? y + e : y - e) - hh;
        }
    }
    // From here on this is the top-left corner, not the centre; dragging and the hit test in
    // touchBegan rely on that.
    m_loupePosition = {left, top};

    const GLDisplay* display = m_editor->m_display;
    const float scale = display && display->getScale() > 0 ? display->getScale() : 1.0f;
    const auto hintX = static_cast<std::int64_t>(static_cast<int>((left - L) / scale));
    const auto hintY = static_cast<std::int64_t>(static_cast<int>((top - T) / scale));
    // Masking y keeps a negative value from changing the x half; (12, 34) packs to 786466.
    const std::int64_t a = (hintX * 65536) | (hintY & 0xFFFF);
    const std::int64_t b = (static_cast<std::int64_t>(W) * 65536) | H;
    m_userInterface->performUIAction(PhotoEditorActionId::KLoupeHintMoved, static_cast<double>(a),
                                     static_cast<double>(b));
}

// Turns the second finger's move into a new offset from the first finger. touchMoved calls
// placeRoundLoupe just before, so m_loupePosition matches the old offset, and the next placing
// applies the new one.
void PhotoEditorToolCommon::dragLoupe(float x, float y)
{
    const auto L = static_cast<float>(m_editor->getViewportLeft());
    const auto R = static_cast<float>(m_editor->getViewportRight());
    const auto T = static_cast<float>(m_editor->getViewportTop());
    const auto B = static_cast<float>(m_editor->getViewportBottom());
    const auto W = static_cast<float>(m_loupeFrameWidth);
    const auto H = static_cast<float>(m_loupeFrameHeight);
    const float left = std::max(L, std::min(std::trunc(x - m_secondTouch.previousScreen.x + m_loupePosition.x), R - W));
    const float top = std::max(T, std::min(std::trunc(y - m_secondTouch.previousScreen.y + m_loupePosition.y), B - H));
    // With the corner at (310, 90), a 200 × 200 frame and the first finger at (400, 400), the
    // offset is {10, -210} and its square 44200. Both must change together, as placeRoundLoupe
    // takes the square for its circle.
    m_loupeOffset = {left + W / 2 - m_firstTouch.screen.x, top + H / 2 - m_firstTouch.screen.y};
    m_loupeOffsetSquared = m_loupeOffset.x * m_loupeOffset.x + m_loupeOffset.y * m_loupeOffset.y;
}
