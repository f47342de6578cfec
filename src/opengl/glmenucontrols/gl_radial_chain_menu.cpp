/*
 * Lays out, turns and draws the ring menus: sub-menus that share an arc evenly, chains that slide
 * through a window around their arc, the main ring and the category chooser. Chains derive
 * touchability, scale, caption fading and divider visibility from the items' angles when they
 * position or draw them. Snapping and wheel turns in centre mode rest on turnToMiddle. In the
 * category chooser keepBelow goes first, since fitBackgroundToItems and addItemNames read the item
 * radius only once; its click events choose the item whose picture render then draws above the
 * owner.
 */
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"

#include "opengl/glmenucontrols/gl_caption.h"
#include "opengl/glmenucontrols/gl_drawable_element.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// A sub-menu with auto arc starts just below the positive x axis; up to four
// items share 102 degrees, each further one widens the fan.
constexpr float kAutoArcStart = 354.0f;
// 102 is four shares of 25.5, so the item spacing does not jump when a fifth item widens the fan
// to 127.5.
constexpr float kAutoArcSweep = 102.0f;
constexpr float kAutoArcPerItem = 25.5f;
// The chain's window reaches this far past each end of the arc.
constexpr float kWindowMargin = 45.0f;
// A caption this close past the arc's ends still shows whole (the rings'
// steps need not divide their arcs exactly); further on it fades out over
// this share of the item spacing, before its item reaches the window's edge.
constexpr float kCaptionArcSlack = 0.5f;
constexpr float kCaptionFadeShare = 0.125f;
constexpr double kMainMenuDefaultFactor = 1.5;
// The main ring's separators sit this far inside its background's rim.
constexpr float kMainSeparatorInset = 2.0f;
constexpr float kPreviewFadeStep = 0.15f;
// The preview stands above its owner, overlapping its upper quarter, cut to
// a circle of this share of its picture.
constexpr float kPreviewRise = 0.75f;
constexpr float kPreviewCircle = 0.87f;
// A category disc reaches this share of an item button past the buttons.
constexpr float kDiscMarginShare = 0.38f;
// The names' line runs this share of an item button outside the buttons
// (14 pixels at 1x). Neighbouring names keep this many degrees apart for
// each button width of their radius (about 5 degrees at the regular size),
// the same at 1x and 2x.
constexpr float kNameGapShare = 14.0f / 96.0f;
constexpr float kNameSpacingPerButton = 1.64f;

// Converts to 16.16 fixed point for drawSliderRect: 0.5 becomes 32768. The value has to stay below
// 32768 in magnitude to fit the result.
int32_t fixed(float v) { return static_cast<int32_t>(v * 65536.0f); }

} // namespace

// Sub-menus.

GLRadialSubMenu::GLRadialSubMenu(GLSimpleElement* owner, GLElementsManagerIface* manager,
    const GLRadialAngle& arcStart, float arcSweep, float radiusFactor)
    : GLRadialMenuWithCheckButton(owner, manager, arcStart, arcSweep, radiusFactor)
{
}

// Switching it off does not bring back an earlier arc: the items are laid out on the arc that was
// set last.
void GLRadialSubMenu::setAutoArc(bool on)
{
    m_autoArc = on;
    arrangeItems();
}

void GLRadialSubMenu::arrangeItems()
{
    const int n = getElementCount();
    if (n == 0)
        return;
    if (m_autoArc)
        setArc(GLRadialAngle(kAutoArcStart, 360.0f), n <= 4 ? kAutoArcSweep : n * kAutoArcPerItem);
    const GLRadialAngle start = getArcStart();
    const float sweep = getArcSweep();
    const float period = start.period;
    const float step = n == 1 ? 0.0f : sweep / static_cast<float>(n);
    // Each item sits in the middle of its equal share of the arc. Four items on the automatic arc
    // have a step of 25.5 and go to 6.75, 32.25, 57.75 and 83.25; a single one goes to the arc's
    // middle, 45.
    float angle = radial::wrap(start.angle + (n == 1 ? sweep / 2 : step / 2), period);
    setSeparatorSpacing(step);
    for (int i = 0; i < n; ++i) {
        setItemAngleAndRadius(i, GLRadialAngle(angle, period), getRadiusValue());
        angle = radial::wrap(angle + step, period);
    }
    setNeedsRedraw();
}

// Picks a fixed arc and step by item count and side. Fewer than two items get an arc of no width
// at 45 degrees.
void arrangeSubMenuArc(GLRadialMenu* menu, int side, bool setStep)
{
    if (!menu)
        return;
    const int n = menu->getElementCount();
    float start = 45.0f;
    float sweep = 0.0f;
    float step = 0.0f;
    if (n >= 4) {
        start = side == 0 ? 359.0f : 3.0f;
        sweep = side == 0 ? 95.0f : 87.0f;
        // On odd sides four items 29 apart fill the sweep of 87 exactly, so a fifth already
        // reaches past the arc's end.
        step = (side & 1) != 0 ? 29.0f : (n > 5 ? 25.5f : 0.0f);
    } else if (n == 3) {
        start = 10.5f;
        sweep = 70.0f;
        step = 35.0f;
    } else if (n == 2) {
        start = side == 0 ? 24.0f : 21.0f;
        sweep = side == 0 ? 50.0f : 54.0f;
        step = side == 0 ? 0.0f : 54.0f;
    }
    if (setStep)
        menu->setAngleStep(step);
    menu->setArc(GLRadialAngle(start, 360.0f), sweep);
    // Which items are the chain's ends depends on the arc start, so this follows setArc.
    menu->findEndItems();
}

// Chains.

GLRadialChainMenu::GLRadialChainMenu(GLSimpleElement* owner, GLElementsManagerIface* manager,
    const GLRadialAngle& arcStart, float arcSweep, float radiusFactor, float period)
    : GLRadialMenuWithCheckButton(owner, manager, arcStart, arcSweep, radiusFactor)
    , m_windowStart(arcStart.angle - kWindowMargin, period)
    , m_windowLength(arcSweep + 2 * kWindowMargin)
{
    // The chain's own period replaces the one in arcStart, so that the arc and the window wrap
    // alike.
    GLRadialAngle start = arcStart;
    start.period = period;
    setArc(start, arcSweep);
}

// Multiplies the radius by ratio and divides the step by it, which keeps the distance along the
// ring between neighbours: radius 500 with step 20 and ratio 0.8 becomes 400 with 25. Any turn the
// chain had is dropped, as item 0 returns to the arc start. Call it before captions are added,
// because each element is placed here as one more item of the chain.
void GLRadialChainMenu::rescaleChain(float ratio)
{
    // Written as a negation so that NaN is turned away too.
    if (!(ratio > 0.0f) || ratio == 1.0f)
        return;
    const GLRadialAngle start = getArcStart();
    const float step = getAngleStep() / ratio;
    // Asked before anything changes, because isEndless measures the present angles. An endless
    // chain has to close again after the last item: 18 items 20 apart fill 360, and 25 apart they
    // need 450.
    const float period = isEndless() ? start.period / ratio : start.period;
    const float radius = getRadiusValue() * ratio;
    setAngleStep(step);
    setArc(GLRadialAngle(start.angle, period), getArcSweep());
    m_windowStart = GLRadialAngle(start.angle - kWindowMargin, period);
    setRadiusValue(radius);
    for (int i = 0; i < getElementCount(); ++i) {
        setItemAngleAndRadius(i, GLRadialAngle(start.angle + static_cast<float>(i) * step, period), radius);
        if (GLMenuSeparator* after = getSeparatorAfter(i))
            after->setAngularOffset(step / 2);
    }
    if (GLMenuSeparator* before = getSeparatorBefore(0); before && getElementCount() > 1)
        before->setAngularOffset(-step / 2);
    positionAllItems();
}

float GLRadialChainMenu::arcMiddle() const
{
    const GLRadialAngle start = getArcStart();
    return radial::wrap(start.angle + getArcSweep() / 2, start.period);
}

bool GLRadialChainMenu::isInsideWindow(const GLRadialAngle& angle) const
{
    const float s = m_windowStart.angle;
    const float e = radial::wrap(s + m_windowLength, m_windowStart.period);
    const float x = angle.angle;
    if (s < e)
        return s <= x && x <= e;
    // The window crosses the wrap point here. An arc from 20 with sweep 100 has a window from 335
    // to 165, so 350 and 100 are inside and 200 is not.
    return (s <= x && x < angle.period) || (0.0f <= x && x <= e);
}

// Degrees by which an angle lies past the nearer end of the arc, 0 on the arc itself. With an arc
// from 0 to 100 and period 360, both 110 and 350 give 10.
float GLRadialChainMenu::pastArc(const GLRadialAngle& angle) const
{
    const GLRadialAngle start = getArcStart();
    const float period = start.period;
    const float offset = radial::wrap(angle.angle - start.angle, period);
    const float sweep = getArcSweep();
    if (offset <= sweep)
        return 0.0f;
    return period > 0.0f ? std::min(offset - sweep, period - offset) : offset - sweep;
}

// The screen is the root owner's scaled rectangle, edges included. Without a root owner every
// point counts as on screen.
bool GLRadialChainMenu::isOnScreen(GLVec2 point) const
{
    const GLSimpleElement* root = getRootOwner();
    if (!root)
        return true;
    const GLVec2 origin = root->getScreenPosition();
    const GLVec2 end = origin + root->getScaledSize();
    return point.x >= origin.x && point.y >= origin.y && point.x <= end.x && point.y <= end.y;
}

// Finds the item a caption belongs to by angle alone, since captions are elements of the same menu
// and hold no index here. The item must lie within half the item spacing; otherwise the result is
// null.
const GLSimpleElement* GLRadialChainMenu::itemNamedBy(const GLRadialAngle& angle) const
{
    const GLSimpleElement* nearest = nullptr;
    float nearestDistance = itemSpacing() / 2;
    for (int i = 0; i < getElementCount(); ++i) {
        const GLSimpleElement* e = getElement(i);
        if (!e || dynamic_cast<const GLCaption*>(e))
            continue;
        const float d = radial::distance(getItemAngle(i).angle, angle.angle, angle.period);
        if (d <= nearestDistance) {
            nearest = e;
            nearestDistance = d;
        }
    }
    return nearest;
}

// The tests run in order of rank: a corner off the screen hides the caption altogether, an item
// wholly on screen shows it whole, and only then does the distance past the arc count.
float GLRadialChainMenu::captionShare(const GLCaption& caption, const GLRadialAngle& angle) const
{
    for (const GLVec2& corner : caption.drawnCorners())
        if (!isOnScreen(corner))
            return 0.0f;
    // An arc made short to fit a short window (the main ring's) leaves items
    // whole on screen past its end: their captions show whole with them.
    if (const GLSimpleElement* item = itemNamedBy(angle); item && item->isVisible()) {
        const GLVec2 p = item->getScreenPosition();
        const GLVec2 size = item->getScaledSize();
        if (isOnScreen(p) && isOnScreen(p + size))
            return 1.0f;
    }
    const float past = pastArc(angle) - kCaptionArcSlack;
    const float fade = itemSpacing() * kCaptionFadeShare;
    if (past <= 0.0f)
        return 1.0f;
    // With an item spacing of 24 the fade takes 3 degrees: a caption 2 degrees past the arc is 1.5
    // past the slack and gets a share of 0.5.
    return fade > 0.0f ? std::max(0.0f, 1.0f - past / fade) : 0.0f;
}

// Only stores the range; the items take their new scale when positionItem next runs.
void GLRadialChainMenu::setItemScaling(double minScale, double maxScale)
{
    m_itemScaling = true;
    m_minScale = minScale;
    m_maxScale = maxScale;
}

// The base class places the item first, then the window decides whether it can be touched, so an
// item turned out of sight takes no touches.
void GLRadialChainMenu::positionItem(int index)
{
    GLRadialMenu::positionItem(index);
    GLSimpleElement* element = getElement(index);
    if (!element)
        return;
    const GLRadialAngle angle = getItemAngle(index);
    const bool inside = isInsideWindow(angle);
    element->setTouchable(inside);
    if (inside && m_itemScaling) {
        const float half = getArcSweep() / 2;
        const float u = half > 0 ? std::max(0.0f, 1.0f - radial::distance(angle.angle, arcMiddle(), angle.period) / half)
                                 : 1.0f;
        // The scale is largest at the arc's middle and falls to the minimum at its ends. With a
        // range of 0.6 to 1 and a sweep of 100, an item 25 degrees from the middle gets 0.8, times
        // the open factor.
        element->setScale(true, (m_minScale + (m_maxScale - m_minScale) * std::min(u, 1.0f)) * getOpenFactor());
    }
}

// Background and dividers are drawn before the elements and so lie beneath them. Elements outside
// the window are skipped, but their changed mark is still cleared so that it does not stay
// pending.
void GLRadialChainMenu::render(double time)
{
    drawBackground(time);
    if (hasSeparators() && isOpened())
        drawSeparators(time);
    MyGL::pushMatrix();
    turnAboutDrawingCentre();
    for (int index : drawingOrder()) {
        GLSimpleElement* element = getElement(index);
        if (!element)
            continue;
        const GLRadialAngle angle = getItemAngle(index);
        if (auto* caption = dynamic_cast<GLCaption*>(element); caption && isInsideWindow(angle)) {
            // Has to be set before the caption renders, as the share depends on where the caption
            // stands in this frame.
            caption->setShownShare(captionShare(*caption, angle));
            if (caption->shownShare() == 0.0f) {
                caption->clearChanged();
                continue;
            }
        }
        if (isInsideWindow(angle))
            element->render(time);
        else
            element->clearChanged();
    }
    MyGL::popMatrix();
    clearNeedsRedraw();
}

void GLRadialChainMenu::drawSeparators(double time) { GLRadialMenu::drawSeparators(time); }

// Even j means the divider before item j / 2, odd j the one after it: 5 is the divider after item
// 2. The divider's own angle is tested, so it can vanish while its item still shows.
bool GLRadialChainMenu::isSeparatorDrawn(int j) const
{
    const GLRadialAngle item = getItemAngle(j / 2);
    const GLMenuSeparator* s = j % 2 == 0 ? getSeparatorBefore(j / 2) : getSeparatorAfter(j / 2);
    return s && isInsideWindow(GLRadialAngle(item.angle + s->getAngularOffset(), item.period));
}

// Centre mode aligns items with the arc's middle, so pulling the chain's ends to the arc's ends
// would work against it.
float GLRadialChainMenu::getOvershoot()
{
    if (!isEndSnapping() || m_centreMode)
        return 0.0f;
    return GLRadialMenu::getOvershoot();
}

std::pair<float, float> GLRadialChainMenu::turnLimits() const
{
    if (isEndSnapping() && !m_centreMode)
        return GLRadialMenu::turnLimits();
    const int n = getElementCount();
    if (n == 0)
        return {0.0f, 0.0f};
    if (isEndless())
        return {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    // The chain may turn until its outermost item reaches the middle. With the middle at 90 and
    // items at 60, 90 and 120 the turns are 30, 0 and -30, so the range is -30 to 30.
    float lower = turnToMiddle(0);
    float upper = lower;
    for (int i = 1; i < n; ++i) {
        const float turn = turnToMiddle(i);
        lower = std::min(lower, turn);
        upper = std::max(upper, turn);
    }
    return {lower, upper};
}

// A chain is endless when no gap on the circle, the one across the wrap point included, reaches
// one and a half steps. Fifteen items 24 apart on 360 leave gaps of 24 and qualify; fourteen leave
// one of 48 and do not. Captions at their items' angles only add gaps of 0.
bool GLRadialChainMenu::isEndless() const
{
    const float period = getArcStart().period;
    const float step = itemSpacing();
    if (period <= 0.0f || step <= 0.0f || getElementCount() < 2)
        return false;
    std::vector<float> angles;
    for (int i = 0; i < getElementCount(); ++i)
        angles.push_back(getItemAngle(i).angle);
    std::sort(angles.begin(), angles.end());
    float widest = angles.front() + period - angles.back();
    for (std::size_t i = 1; i < angles.size(); ++i)
        widest = std::max(widest, angles[i] - angles[i - 1]);
    return widest < 1.5f * step;
}

// The result counts from where the chain stands now, so it includes the rest of the running snap.
// With items 24 apart and 10 degrees pending, one notch forward gives 34.
float GLRadialChainMenu::wheelTurn(float notches, float pending) const
{
    const int n = getElementCount();
    if (!m_centreMode || n == 0)
        return GLRadialMenu::wheelTurn(notches, pending);
    // From the item that sits mid-arc once the running snap has ended, as
    // many items on as notches came, each to the middle.
    int centred = 0;
    for (int i = 1; i < n; ++i) {
        if (std::fabs(turnToMiddle(i) - pending) < std::fabs(turnToMiddle(centred) - pending))
            centred = i;
    }
    // A fraction of a notch still moves one whole item, and larger amounts are rounded: 0.2 gives
    // 1 and -2.6 gives -3.
    const float whole = std::copysign(std::max(1.0f, std::round(std::fabs(notches))), notches);
    return turnToMiddle(centred) + whole * itemSpacing();
}

// Gives -1 for an empty menu; of two items equally far from the middle the earlier one wins.
int GLRadialChainMenu::nearestItemIndex() const
{
    const float mid = arcMiddle();
    int best = -1;
    float bestDistance = getArcStart().period;
    for (int i = 0; i < getElementCount(); ++i) {
        const GLRadialAngle a = getItemAngle(i);
        const float d = radial::distance(a.angle, mid, a.period);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Signed turn that brings the item to the arc's middle by the short way: with the middle at 90, an
// item at 120 gives -30 and one at 60 gives 30.
float GLRadialChainMenu::turnToMiddle(int index) const
{
    const GLRadialAngle a = getItemAngle(index);
    const float mid = arcMiddle();
    const float d = radial::distance(a.angle, mid, a.period);
    return radial::liesAhead(a.angle, mid, d, a.period) ? -d : d;
}

// Turns all elements by the same amount at once, so their spacing is kept; a click reaches the
// same place through snapBy instead. Does nothing outside centre mode or for an index out of
// range.
void GLRadialChainMenu::centreOnItem(int index)
{
    if (!m_centreMode || index < 0 || index >= getElementCount())
        return;
    const float turn = turnToMiddle(index);
    for (int i = 0; i < getElementCount(); ++i) {
        const GLRadialAngle a = getItemAngle(i);
        setItemAngle(i, GLRadialAngle(a.angle + turn, a.period));
    }
}

void GLRadialChainMenu::onMenuEvent(GLMenuEvent event, double a, double b)
{
    // The event carries the element index as a double in b; it is checked against the element
    // count before use.
    const int index = static_cast<int>(b);
    if (event == GLMenuEvent::KElementClicked && m_centreMode && index >= 0 && index < getElementCount())
        snapBy(turnToMiddle(index));
    GLRadialMenuWithCheckButton::onMenuEvent(event, a, b);
}

// The main ring.

MainMenu::MainMenu(GLSimpleElement* owner, GLElementsManagerIface* manager, const GLRadialAngle& arcStart,
    bool compactScreen, float arcSweep, float radiusFactor, float period)
    : GLRadialChainMenu(owner, manager, arcStart, arcSweep, radiusFactor, period)
    , m_wideRing(!compactScreen)
{
    // Base constructors cannot reach this class's override, so the radius is worked out here with
    // the main ring's own rule.
    MainMenu::computeRadius(radiusFactor);
    setBackgroundVisible(false);
    setRadioGroup(false);
}

// The radius is the owner's diagonal times the factor, where -1 stands for the default of 1.5: an
// owner of 300 by 400 gives 750. Without an owner it is 0.
void MainMenu::computeRadius(double factor)
{
    double d = 0.0;
    if (GLSimpleElement* owner = getOwner()) {
        const GLVec2 size = owner->getSize();
        d = std::hypot(size.x, size.y);
    }
    setRadiusValue(static_cast<float>(d * (factor == -1.0 ? kMainMenuDefaultFactor : factor)));
    // Only ever grows here, so outerRadius does not shrink when the owner becomes smaller.
    m_largestRadius = std::max(m_largestRadius, getRadiusValue());
}

int MainMenu::outerRadius() const
{
    const GLSimpleElement* first = getElement(0);
    // Half the mean side of the first item: a button of 96 by 96 gives 48, which adds 120 on a
    // wide ring and 96 on a compact one.
    const float x = first ? (first->getSize().x + first->getSize().y) / 4 : 0.0f;
    return static_cast<int>(m_largestRadius + x * (m_wideRing ? 2.5f : 2.0f));
}

void MainMenu::positionSeparators(int index) { placeSeparators(index, kMainSeparatorInset); }

// A divider shows only when the centres of the places on both its sides are on screen, so none
// stands beside an item that is cut off by more than half.
bool MainMenu::isSeparatorDrawn(int j) const
{
    if (!GLRadialChainMenu::isSeparatorDrawn(j))
        return false;
    const GLSimpleElement* item = getElement(j / 2);
    const GLMenuSeparator* separator = j % 2 == 0 ? getSeparatorBefore(j / 2) : getSeparatorAfter(j / 2);
    const GLSimpleElement* root = getRootOwner();
    if (!item || !separator || !root)
        return true;
    // The place across the divider: the item turned by twice the divider's
    // offset about the ring's centre, where its neighbour stands (or, past
    // the chain's ends, would stand).
    const GLVec2 centre = getCentre() + getCentreOffset();
    const GLVec2 at = item->getScreenPosition() + item->getScaledSize() * 0.5f - centre;
    const double turn = 2.0 * separator->getAngularOffset() * std::numbers::pi / 180.0;
    // Screen y grows downwards, hence these signs for a counter-clockwise turn: (100, 0) turned by
    // 90 degrees becomes (0, -100), straight up.
    const GLVec2 across{static_cast<float>(at.x * std::cos(turn) + at.y * std::sin(turn)),
        static_cast<float>(-at.x * std::sin(turn) + at.y * std::cos(turn))};
    return isOnScreen(at + centre) && isOnScreen(across + centre);
}

void MainMenu::onMenuEvent(GLMenuEvent event, double a, double b)
{
    if (event == GLMenuEvent::KOpened) {
        if (PhotoEditorUserInterface* ui = toolkitUserInterface())
            ui->performUIAction(PhotoEditorActionId::KHideTooltip, 0, 0);
    }
    GLRadialChainMenu::onMenuEvent(event, a, b);
}

// Draws the ring's disc itself, since the constructor switched the ordinary background off. The
// disc grows from its centre with the open factor.
void MainMenu::renderUnderlays(double time)
{
    GLRadialChainMenu::renderUnderlays(time);
    const GLMenuSprite& background = backgroundSprite();
    if (getOpenFactor() == 0.0f || background.texture == 0)
        return;
    const GLVec2 size = getBackgroundSize() * getOpenFactor();
    const GLVec2 centre = getCentre() + getBackgroundOffset();
    MyGL::pushMatrix();
    // The centre is in screen coordinates, so whatever transformation is current must not apply.
    MyGL::loadIdentity(MyGL::KModelView);
    MyGL::translatef(centre.x - size.x / 2, centre.y - size.y / 2, 0.0f);
    drawSprite(background.texture, size.x, size.y, firstElementAlpha());
    MyGL::popMatrix();
}

GLSimpleElement* MainMenu::touchBegan(int x, int y, int touchId, bool* handled)
{
    GLSimpleElement* taken = GLRadialChainMenu::touchBegan(x, y, touchId, handled);
    // Closing waits until the base class has offered the touch to the elements, so only a touch
    // that nothing handled closes the ring. `handled` must not be null.
    if (!*handled && isOpened())
        close();
    return taken;
}

// The category chooser.

GLCategoryMenu::GLCategoryMenu(GLSimpleElement* owner, GLElementsManagerIface* manager,
    const GLRadialAngle& arcStart, float arcSweep, float radiusFactor, float period)
    : GLRadialChainMenu(owner, manager, arcStart, arcSweep, radiusFactor, period)
{
    setCentreMode(true);
    setEndSnapping(false);
}

// The disc covers the buttons' outer half and a margin: item radius 200 with buttons of 96 gives
// 284.48.
void GLCategoryMenu::fitBackgroundToItems()
{
    const GLSimpleElement* first = getElement(0);
    if (!first)
        return;
    const float side = first->getSize().x;
    setBackgroundRadius(getItemRadius(0) + side * (0.5f + kDiscMarginShare));
    positionAllItems();
}

// Shrinks the ring, and never enlarges it, so that its highest item and the disc's margin stay
// below `top`. Needs at least one item, an owner and a radius above 0.
void GLCategoryMenu::keepBelow(float top)
{
    const GLSimpleElement* first = getElement(0);
    const GLSimpleElement* owner = getOwner();
    const float radius = getItemRadius(0);
    if (!first || !owner || !(radius > 0.0f))
        return;
    // The highest point of the arc: straight up where the arc passes it.
    const GLRadialAngle start = getArcStart();
    const float from = start.angle;
    const float to = from + getArcSweep();
    const auto sine = [](float degrees) { return std::sin(degrees * std::numbers::pi_v<float> / 180.0f); };
    // The arc may run on past 360, so straight up is looked for at 90 and at 450: a start of 350
    // with sweep 120 ends at 470 and passes it.
    const bool passesUp = (from <= 90.0f && 90.0f <= to) || (from <= 450.0f && 450.0f <= to);
    const float rise = passesUp ? 1.0f : std::max(sine(from), sine(to));
    // No point of the arc lies above the centre, so a smaller radius would gain nothing at the
    // top.
    if (!(rise > 0.0f))
        return;
    const float centre = owner->getScreenPosition().y + owner->getScaledSize().y / 2 + getCentreOffset().y;
    const float side = first->getSize().x;
    const float reach = side * (0.5f + kDiscMarginShare);
    // Never so small that the items crowd their owner in the middle.
    const float least = side + owner->getSize().x / 2;
    // With the centre at 400, a reach of 84.48, top at 50 and the arc passing straight up, there
    // is room for a radius of 265.52; a radius of 300 is then scaled by about 0.885. Where `least`
    // is larger, it wins over the band.
    const float room = std::max((centre - reach - top) / rise, least);
    if (room < radius)
        rescaleChain(room / radius);
}

void GLCategoryMenu::addItemNames(const std::vector<std::string>& names)
{
    const GLSimpleElement* first = getElement(0);
    if (!first)
        return;
    // Counted before the first caption goes in, because captions raise the element count.
    const int count = std::min(static_cast<int>(names.size()), getElementCount());
    const float side = first->getSize().x;
    const float radius = getItemRadius(0) + side * (0.5f + kNameGapShare);
    // For buttons of 96 at radius 230 the names run at 292, where the gap is about 5 degrees; a
    // spacing of 24 leaves each name about 19.
    const float sweep = itemSpacing() - kNameSpacingPerButton * radius / side;
    // The angles are copied first, so that adding captions cannot affect where the later names go.
    std::vector<GLRadialAngle> angles;
    for (int i = 0; i < count; ++i)
        angles.push_back(getItemAngle(i));
    for (int i = 0; i < count; ++i) {
        auto* caption = new GLRoundedCaption(
            "cap", GLSimpleElement::KCentreHorizontally | GLSimpleElement::KCentreVertically, 0, 0, 0, 0);
        caption->setClockwise(true);
        caption->addCircularText(names[static_cast<std::size_t>(i)], true, true, radius, sweep);
        caption->setTooltipEnabled(false);
        caption->followsRadialMenu = true;
        addElementAtAngleAndRadius(caption, angles[static_cast<std::size_t>(i)], radius);
    }
}

// Leaves m_previewed alone, so the picture above the owner outlives the choice.
void GLCategoryMenu::clearChosenElement()
{
    if (m_selected) {
        m_selected->setSelected(false);
        m_selected->setHighlighted(false);
    }
    m_selected = nullptr;
}

void GLCategoryMenu::onMenuEvent(GLMenuEvent event, double a, double b)
{
    const int i = static_cast<int>(b);
    const bool valid = i >= 0 && i < getElementCount();
    switch (event) {
    case GLMenuEvent::KElementClicked:
        // Item 0 has no preview, and an element that is not a GLDrawableElement gives null as
        // well.
        m_previewed = i <= 0 ? nullptr : dynamic_cast<GLDrawableElement*>(getElement(i));
        // Captions follow the items in the same list, so the index is also held against
        // m_selectableCount; a click past it leaves the selection as it was.
        if (valid && i < m_selectableCount) {
            m_selected = getElement(i);
            for (int k = 0; k < getElementCount(); ++k)
                getElement(k)->setHighlighted(k == i);
        }
        break;
    // While an item is pressed the highlight moves from the selected item to it, and the release
    // moves it back.
    case GLMenuEvent::KElementPressed:
        if (m_selected)
            m_selected->setHighlighted(false);
        if (valid && i < m_selectableCount) {
            m_pressed = getElement(i);
            m_pressed->setHighlighted(true);
        }
        break;
    case GLMenuEvent::KElementReleased:
        // The pressed item is dimmed before the selected one is lit: when both are the same
        // element, it has to end up lit.
        if (m_pressed)
            m_pressed->setHighlighted(false);
        if (m_selected)
            m_selected->setHighlighted(true);
        break;
    default:
        break;
    }
    GLRadialChainMenu::onMenuEvent(event, a, b);
}

void GLCategoryMenu::applyTransition(GLMenuTransition kind, double progress)
{
    if (kind == GLMenuTransition::KUnfold || kind == GLMenuTransition::KFold) {
        // Unfolding brings the picture in and folding takes it out: a fold at 0.25 leaves 0.75.
        m_previewAlpha = static_cast<float>(kind == GLMenuTransition::KUnfold ? progress : 1.0 - progress);
        setNeedsRedraw();
    }
    GLRadialChainMenu::applyTransition(kind, progress);
}

// Sets the exact end value, so the result does not depend on the last progress that
// applyTransition was given.
void GLCategoryMenu::finishTransition(GLMenuTransition kind)
{
    if (kind == GLMenuTransition::KUnfold)
        m_previewAlpha = 1.0f;
    else if (kind == GLMenuTransition::KFold)
        m_previewAlpha = 0.0f;
    GLRadialChainMenu::finishTransition(kind);
}

bool GLCategoryMenu::needsRedraw(double time)
{
    const bool base = GLRadialChainMenu::needsRedraw(time);
    // A running fade has to ask for frames, because m_fade advances only when drawPreview runs.
    return base || m_fadeDirection != Fade::KStill;
}

void GLCategoryMenu::showPreview(bool animated)
{
    if (animated) {
        // The fade goes on from the present m_fade, so turning a half-finished one round causes no
        // jump.
        m_fadeDirection = Fade::KIn;
    } else {
        m_fade = 1.0f;
        m_fadeDirection = Fade::KStill;
    }
}

void GLCategoryMenu::hidePreview(bool animated)
{
    if (animated) {
        m_fadeDirection = Fade::KOut;
    } else {
        m_fade = 0.0f;
        m_fadeDirection = Fade::KStill;
    }
}

void GLCategoryMenu::render(double time)
{
    // Drawn first, so the ring's own elements lie over the picture.
    drawPreview(time);
    GLRadialChainMenu::render(time);
}

void GLCategoryMenu::drawPreview(double)
{
    // A fade ends where it was going: the menu stops asking for frames then.
    if (m_fadeDirection == Fade::KOut) {
        // The step is per drawn frame and not per time: a whole fade takes seven frames.
        m_fade = std::max(0.0f, m_fade - kPreviewFadeStep);
        if (m_fade == 0.0f)
            m_fadeDirection = Fade::KStill;
    } else if (m_fadeDirection == Fade::KIn) {
        m_fade = std::min(1.0f, m_fade + kPreviewFadeStep);
        if (m_fade == 1.0f)
            m_fadeDirection = Fade::KStill;
    }
    if (!m_previewed) {
        // With nothing to show, a half-finished fade is dropped to 0; a finished one keeps its
        // value for the next picture.
        if (m_fade > 0.0f && m_fade < 1.0f) {
            m_fade = 0.0f;
            m_fadeDirection = Fade::KStill;
        }
        return;
    }
    GLElementTexture* image = m_previewed->getTextureEntry(0);
    GLSimpleElement* owner = getOwner();
    if (!image || !owner)
        return;
    const GLVec2 size = owner->getScaledSize();
    const GLVec2 at = owner->getScreenPosition();
    // The factors multiply, so any one of them at 0 hides the picture. The last one fades it out
    // as the menu opens: half open, it has half its strength.
    const float alpha = owner->getVisibility() * owner->getAlpha() / 255.0f * m_previewAlpha * m_fade
        * (1.0f - getOpenFactor());
    if (alpha <= 0.0f)
        return;
    MyGL::pushMatrix();
    MyGL::loadIdentity(MyGL::KModelView);
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MyGL::translatef(at.x, at.y - kPreviewRise * size.y, 0.0f);
    const float fade = m_fade;
    GLVec2 factors{fade, fade};
    auto draw = [&](const GLElementTexture& t, float x, float y, float w, float h) {
        bindSprite(t.m_tex);
        MyGL::drawSliderRect(fixed(x), fixed(y), fixed(w), fixed(h), 0, 0, 0, t.extentU, t.extentV,
            KGLMenuElementProgram, 0, 0, 0, alpha, t.halfExtent.x, t.halfExtent.y, kPreviewCircle);
    };
    if (image->backgroundIndex > 0) {
        if (GLElementTexture* background = m_previewed->getTextureEntry(image->backgroundIndex)) {
            // The picture keeps its size relative to its background: 64 wide on 96 gives two
            // thirds of the owner's width at full fade. The lower limit of 1 guards against
            // dividing by 0.
            factors = {image->drawSize.x / std::max(background->drawSize.x, 1.0f) * fade,
                image->drawSize.y / std::max(background->drawSize.y, 1.0f) * fade};
            // Grows from the middle of the bottom edge: on an owner of 100 by 100, a fade of 0.5
            // gives 50 by 50 at (25, 50).
            draw(*background, size.x / 2 * (1 - fade), size.y * (1 - fade), size.x * fade, size.y * fade);
        } else {
            factors = {1.0f, 1.0f};
        }
    }
    draw(*image, size.x * (1 - factors.x) / 2, size.y * (1 - factors.y) / 2 + size.y * (1 - fade), size.x * factors.x,
        size.y * factors.y);
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MYGL_CHECK(glDisable(GL_BLEND));
    MyGL::popMatrix();
}
