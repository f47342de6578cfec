/*
 * Draws the menu's round background, its ring of three tab sectors and the tab icons.
 * drawBackground scales the background by the open factor, then either draws the content directly
 * or shows a texture that redrawCache filled through the same drawBackgroundContent. m_cached,
 * m_cacheStale and m_switching carry that choice from one draw to the next.
 */
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"

#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/glutils/scoped_render_target.h"

#include <algorithm>
#include <cmath>

namespace {

// The background's offset applies once the menu is this far open.
constexpr float kBackgroundOffsetFrom = 0.7f;

// Converts to 16.16 fixed point and cuts off the rest: 1.5 gives 98304. The magnitude must stay
// below 32768 to fit an int32_t.
int32_t fixed(float v) { return static_cast<int32_t>(v * 65536.0f); }

// Halves away from zero, as the corner of the background is placed.
float nearest(float v) { return std::round(v); }

} // namespace

// Drawing.

void GLTabbedRadialSubMenu::drawBackground(double time)
{
    const GLMenuSprite& background = backgroundSprite();
    if (background.texture == 0) {
        GLRadialSubMenu::drawBackground(time);
        return;
    }
    if (!isBackgroundVisible())
        return;
    const float f = getOpenFactor();
    const float side = 2.0f * static_cast<float>(background.width) * f;
    // A width of 100 at f = 0.5 gives 100 pixels. Below one pixel n is 0 and the method returns,
    // so the cache is never asked for an empty size.
    const int n = static_cast<int>(side);
    if (n <= 0)
        return;
    GLVec2 corner = getCentre() - GLVec2{side / 2.0f, side / 2.0f};
    if (f > kBackgroundOffsetFrom)
        corner = corner + getBackgroundOffset() * f;
    MyGL::pushMatrix();
    MyGL::loadIdentity(MyGL::KModelView);

    // The ring's look depends on m_switchProgress, so during a switch the content is drawn
    // directly.
    if (m_switching) {
        m_cached = false;
    } else if ((!m_cached || m_cacheStale) && (m_cacheTexture == 0 || m_cacheStale)) {
        // The texture is filled at full opening alone, when n has its final size. At other factors
        // a stale picture is dropped and the content drawn directly.
        if (f == 1.0f) {
            redrawCache(n);
        } else if (m_cacheStale) {
            m_cached = false;
            m_cacheStale = false;
        }
    }

    // The shift comes after the cache fill, so that redrawCache starts from the identity matrix
    // and its content begins at (0, 0).
    MyGL::translatef(nearest(corner.x), nearest(corner.y), 0.0f);
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    if (!m_cached) {
        const int size[2] = {n, n};
        drawBackgroundContent(size);
    } else {
        MyGL::color4ub(255, 255, 255, firstElementAlpha());
        bindSprite(m_cacheTexture);
        MyGL::drawTexRectx(
            0, 0, fixed(static_cast<float>(n)), fixed(static_cast<float>(n)), 0, 0, 0, MyGL::kFixedOne,
            MyGL::kFixedOne, KSingleTextureProgram, 0);
        MyGL::bindTexture(GL_TEXTURE_2D, 0);
        // The icons are left out of the texture, so a change of the current or touched tab swaps
        // them without a refill.
        if (m_tabsVisible)
            drawTabIcons();
        MyGL::color4ub(255, 255, 255, 255);
    }
    MYGL_CHECK(glDisable(GL_BLEND));
    MyGL::popMatrix();
}

void GLTabbedRadialSubMenu::redrawCache(int n)
{
    if (m_cacheTexture == 0 || m_cacheSize[0] != n || m_cacheSize[1] != n) {
        if (m_cacheTexture != 0)
            glDeleteTextures(1, &m_cacheTexture);
        m_cacheTexture = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, nullptr, n, n, 4, 0);
        // The caller then draws directly, and as m_cacheTexture is 0 a later draw at full opening
        // tries again.
        if (m_cacheTexture == 0) {
            m_cached = false;
            return;
        }
        m_cacheSize = {n, n};
        bindSprite(m_cacheTexture);
        MyGL::bindTexture(GL_TEXTURE_2D, 0);
    }
    // Blending into the cache would apply the alpha once here and again when the texture is shown.
    // The state found here is put back after the fill.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    MYGL_CHECK(glDisable(GL_BLEND));
    bool complete = false;
    {
        const ScopedRenderTarget scope;
        complete = scope.bind(m_proxy_framebuffer, m_cacheTexture, n, n);
        if (complete) {
            // glClear obeys the colour mask, so all four channels must be writable for old alpha
            // to be wiped.
            MYGL_CHECK(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
            MYGL_CHECK(glClearColor(0.0f, 0.0f, 0.0f, 0.0f));
            MYGL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
            m_drawingIntoCache = true;
            const int size[2] = {n, n};
            drawBackgroundContent(size);
            m_drawingIntoCache = false;
            MYGL_CHECK(glFinish());
            ++m_cacheDraws;
        }
    }
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    if (blending)
        MYGL_CHECK(glEnable(GL_BLEND));
    m_cached = complete;
    m_cacheStale = false;
}

void GLTabbedRadialSubMenu::drawBackgroundContent(const int size[2])
{
    const GLMenuSprite& background = backgroundSprite();
    bindSprite(background.texture);
    const GLSimpleElement* first = getElement(0);
    const float f = getOpenFactor();
    // Fades in with the square of the open factor: f = 0.5 and an element alpha of 1 give 63.
    const int alpha = m_switching || !first ? 255 : static_cast<int>(f * f * first->getAlpha() * 255.0f);
    MyGL::color4ub(255, 255, 255, alpha);
    if (!m_tabsVisible || m_tabTexture.texture == 0) {
        // The disc as it is: blending is the caller's (off into the cache).
        MyGL::drawTexRectx(0, 0, fixed(static_cast<float>(size[0])), fixed(static_cast<float>(size[1])), 0, 0, 0,
            MyGL::kFixedOne, MyGL::kFixedOne, KSingleTextureProgram, 0);
    } else {
        drawTabRing(size[0]);
        if (!m_drawingIntoCache)
            drawTabIcons();
    }
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
}

void GLTabbedRadialSubMenu::drawTabRing(int)
{
    const float r = static_cast<float>(backgroundSprite().width) * getOpenFactor();
    const int cur = std::max(m_currentTab, 0);
    const int t = m_touchedTab;
    std::array<int, 3> order{};
    float weights[2] = {1.0f, 0.0f};
    if (t < 0 || t == cur) {
        order = {cur % 3, (cur + 1) % 3, (cur + 2) % 3};
    } else {
        // The touched tab goes last and gets the weight. Since 0 + 1 + 2 = 3, the first entry is
        // the remaining tab: cur = 0 and t = 2 give {1, 0, 2}. This holds only for indices 0 to 2.
        order = {(3 - t - cur) % 3, cur, t};
        weights[0] = 0.0f;
        weights[1] = 1.0f;
    }
    auto pair = [&](int k) {
        const Sector& s = m_sectors[static_cast<std::size_t>(k)];
        return std::array<float, 2>{s.start, s.end};
    };
    const auto a1 = pair(order[0]);
    const auto a2 = pair(order[1]);
    const auto a3 = pair(order[2]);
    const std::array<float, 2> a4{m_freeSector.start, m_freeSector.end};
    // The ring's own look: the tab picture on unit 1, bent along each sector.
    MyGL::bindClampedTexture(GL_TEXTURE1, m_tabTexture.texture);
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
    // Falls from 1 to 0 at the middle of a switch and rises again: progress 0.25 gives 0.5, 0.5
    // gives 0, 1 gives 1.
    const float coefficient = 2.0f * std::abs(0.5f - static_cast<float>(m_switchProgress));
    // The ratio places a ring one tab picture wide; a ring brought in with
    // the items is drawn where its touches and icons are.
    const float ratio = m_tabTexture.width > 0
        ? m_ringRatio * m_outerTabRadius / static_cast<float>(m_tabTexture.width)
        : m_ringRatio;
    MyGL::drawCircledTabBar(0, 0, fixed(2 * r), fixed(2 * r), 0, 0, 0, MyGL::kFixedOne, MyGL::kFixedOne,
        m_ringRotation, ratio, coefficient, a1.data(), a2.data(), a3.data(), a4.data(), weights);
    MYGL_CHECK(glActiveTexture(GL_TEXTURE1));
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MYGL_CHECK(glActiveTexture(GL_TEXTURE0));
}

void GLTabbedRadialSubMenu::drawTabIcons()
{
    MyGL::pushMatrix();
    // drawBackground has already moved the origin to the corner, while the icons are placed from
    // the background's centre, so they need a fresh matrix.
    MyGL::loadIdentity(MyGL::KModelView);
    const GLVec2 c = getBackgroundCentre();
    const float f = getOpenFactor();
    for (std::size_t k = 0; k < m_iconPositions.size() && k < m_tabs.size(); ++k) {
        const auto tab = static_cast<int>(k);
        const GLElementTexture& icon = tab == m_currentTab || tab == m_touchedTab ? m_tabs[k]->activeIcon()
                                                                                  : m_tabs[k]->normalIcon();
        if (icon.m_tex == 0)
            continue;
        bindSprite(icon.m_tex);
        const GLVec2 p = m_iconPositions[k];
        const float w = icon.drawSize.x;
        const float h = icon.drawSize.y;
        // Icon positions count y upwards, hence the minus. The distance from the centre grows with
        // f but the icon keeps its size: centre (200, 200), p = (10, 50), f = 1 and a 20 by 20
        // icon start at (200, 140).
        MyGL::drawTexRectx(fixed(c.x + p.x * f - w / 2), fixed(c.y - p.y * f - h / 2), fixed(w), fixed(h), 0, 0, 0,
            icon.extentU, icon.extentV, KSingleTextureProgram, 0);
    }
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MyGL::popMatrix();
}
