/*
 * Lays the items of a menu on a circle around its owner, opens and closes that circle, and turns
 * it by finger, wheel or snap. Angles and radii are kept in two lists parallel to the element
 * list, and positionItem turns one entry into a screen place scaled by the open factor. Turning
 * runs through the rotation object: touches, wheel and frame steps feed it, and the degrees it
 * answers go to rotateBy, which moves the items. Transitions change only the open factor and then
 * place the items again. Each item index also stands for two separators, so the lists must grow
 * and shrink together.
 */
#include "opengl/glmenucontrols/gl_radial_menu.h"

#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_elements_manager_iface.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace {

// Radius factors of `computeRadius(-1)`.
constexpr double kCompactRadiusFactor = 1.2;
constexpr double kRegularRadiusFactor = 1.5;
// The short transitions run between 60 % and the full radius.
constexpr float kShortOpenStart = 0.6f;
// Slightly above the 0.6 at which a short close ends, so the ring drops to fully closed when the
// progress reaches 0.9875 (1 - 0.4 * 0.9875 = 0.605) and does not depend on an exact last step.
constexpr float kShortCloseEnd = 0.605f;
// The background's offset applies once the ring is this far open.
constexpr float kBackgroundOffsetFrom = 0.7f;
// Separators of the first item of a two-item ring, and of a lone item.
constexpr float kLoneSeparatorOffset = 30.0f;
// The scale that closing items shrink to; small, but not zero.
constexpr float kClosedScale = 0.01f;
// A wheel turn smaller than this (degrees) leaves the ring where it is.
constexpr float kWheelStill = 0.01f;

// Converts to 16.16 fixed point, cutting off the rest: 1.5 becomes 98304. The value must stay
// below 32768 in magnitude to fit.
int32_t fixed(float v) { return static_cast<int32_t>(v * 65536.0f); }

float toRadians(float degrees) { return static_cast<float>(degrees * std::numbers::pi / 180.0); }

float toDegrees(double radians) { return static_cast<float>(radians * 180.0 / std::numbers::pi); }

// Direction of (dx, dy) in degrees, 0..360, exact on the axes.
float direction(float dx, float dy)
{
    // The zero vector lands here as well and answers 0, so a finger exactly on the reference point
    // gives a defined angle.
    if (dy == 0.0f)
        return dx >= 0.0f ? 0.0f : 180.0f;
    if (dx == 0.0f)
        return dy >= 0.0f ? 90.0f : 270.0f;
    float d = toDegrees(std::atan2(dy, dx));
    // atan2 answers negative angles for negative dy: (1, -1) gives -45, which becomes 315. With
    // screen coordinates, where y grows downwards, these angles grow clockwise.
    if (d < 0.0f)
        d += 360.0f;
    return d;
}

} // namespace

// The radial menu.

GLRadialMenu::GLRadialMenu(GLSimpleElement* owner, GLElementsManagerIface* manager, const GLRadialAngle& arcStart,
    float arcSweep, float radiusFactor)
    : GLSimpleMenu(owner, manager)
    , m_arcStart(arcStart)
    , m_arcSweep(arcSweep)
    , m_rotation([this] { return getOvershoot(); }, [this] { endSmoothPositioning(); })
{
    // A virtual call in a constructor reaches this class's version, not an override in a derived
    // menu. It reads the owner's size, so the owner should have its size by now.
    computeRadius(radiusFactor);
    if (owner)
        owner->addListener(&m_ownerListener, false);
}

GLRadialMenu::~GLRadialMenu()
{
    // The listener is a member of this menu, so the owner has to let go of it before the menu is
    // gone.
    if (GLSimpleElement* owner = getOwner())
        owner->removeListener(&m_ownerListener);
    // The elements go first: their deletion calls back into removeElement.
    GLSimpleMenu::deleteAllElements();
    // The base version was called by its qualified name, which passes over this class's own
    // deleteAllElements, so the lists and separators are cleared here.
    m_angles.clear();
    m_radii.clear();
    deleteSeparators();
    m_background.release();
    m_separator.release();
}

float GLRadialMenu::arcEnd() const { return radial::wrap(m_arcStart.angle + m_arcSweep, m_arcStart.period); }

// Adds the entries for an element that the base menu has just taken in, which keeps the indices
// equal. Item i gets separators 2i and 2i+1; their offset of 0 means "not placed" and
// drawSeparators skips them.
void GLRadialMenu::appendItemEntries(const GLRadialAngle& angle, float radius)
{
    m_angles.push_back(angle);
    m_radii.push_back(radius);
    if (m_separatorsOn) {
        m_separators.push_back(new GLMenuSeparatorImpl(this, 0.0f));
        m_separators.push_back(new GLMenuSeparatorImpl(this, 0.0f));
    }
}

// Places the newest item one angle step after the one before it, with the same radius. Its entries
// must exist already, as the index is the list size minus one. It writes the angle and radius
// directly, so the item itself moves only at the next positionItem.
void GLRadialMenu::placeChainItem()
{
    const std::size_t i = m_angles.size() - 1;
    if (i == 0) {
        m_radii[0] = m_radius;
        m_angles[0] = GLRadialAngle(m_arcStart.angle, m_arcStart.period);
        m_angles[0].angle = m_arcStart.angle;
    } else {
        m_radii[i] = m_radii[i - 1];
        const float period = m_angles[i - 1].period;
        m_angles[i] = GLRadialAngle(m_angles[i - 1].angle + m_angleStep, period);
    }
    if (m_separatorsOn) {
        if (i == 0) {
            m_separators[0]->setAngularOffset(-kLoneSeparatorOffset);
            m_separators[1]->setAngularOffset(kLoneSeparatorOffset);
        } else {
            // Items after the first get just their second separator, half a step on; the other
            // keeps offset 0 and is not drawn, so a gap does not get two dividers.
            m_separators[2 * i + 1]->setAngularOffset(m_angleStep / 2.0f);
            // With a third item the first one gives up its 30-degree offsets for half the real
            // spacing: items 40 degrees apart put its separators at -20 and 20.
            if (i == 2) {
                const float half = radial::wrap(m_angles[1].angle - m_angles[0].angle, m_angles[1].period) / 2.0f;
                m_separators[0]->setAngularOffset(-half);
                m_separators[1]->setAngularOffset(half);
            }
        }
        positionSeparators(static_cast<int>(i));
    }
}

void GLRadialMenu::addElement(GLSimpleElement* element)
{
    GLSimpleMenu::addElement(element);
    // New items start invisible; the opening keyframes bring them up to 255.
    element->setVisibility(0);
    appendItemEntries(GLRadialAngle(0.0f, m_arcStart.period), 0.0f);
    // Without an angle step the items share the arc, so each new one moves the others; with a step
    // the chain just grows at its end.
    if (m_angleStep == 0.0f)
        arrangeItems();
    else
        placeChainItem();
}

void GLRadialMenu::addElementAtAngle(GLSimpleElement* element, const GLRadialAngle& angle)
{
    addElementAtAngleAndRadius(element, angle, m_radius);
}

void GLRadialMenu::addElementAtAngleAndRadius(GLSimpleElement* element, const GLRadialAngle& angle, float radius)
{
    GLSimpleMenu::addElement(element);
    element->setVisibility(0);
    // The placeholder entry has to come first, because the setter below refuses an index outside
    // the lists. Its zero radius also makes a real radius count as a change, so the item gets
    // positioned.
    appendItemEntries(GLRadialAngle(0.0f, 360.0f), 0.0f);
    setItemAngleAndRadius(getElementCount() - 1, GLRadialAngle(angle.angle, m_arcStart.period), radius);
}

void GLRadialMenu::removeElement(GLSimpleElement* element)
{
    // The index is looked up before the base call takes the element out of the list. An unknown
    // element gives a negative index and goes straight to the base.
    const int index = indexOf(element);
    if (index >= 0) {
        m_angles.erase(m_angles.begin() + index);
        m_radii.erase(m_radii.begin() + index);
        if (m_separatorsOn && m_separators.size() >= 2 * static_cast<std::size_t>(index) + 2) {
            // The higher index goes first, so that erasing it does not shift the other: for item 1
            // that is 3, then 2.
            for (int k : {2 * index + 1, 2 * index}) {
                if (m_ownsSeparators)
                    delete m_separators[static_cast<std::size_t>(k)];
                m_separators.erase(m_separators.begin() + k);
            }
        }
    }
    GLSimpleMenu::removeElement(element);
}

void GLRadialMenu::deleteAllElements()
{
    // The base call comes first, since deleting elements calls back into removeElement, which
    // still needs matching lists; what is left is cleared afterwards.
    GLSimpleMenu::deleteAllElements();
    m_angles.clear();
    m_radii.clear();
    deleteSeparators();
}

// Gives the menu a new arc and empties it, so items have to be added again.
void GLRadialMenu::resetArc(const GLRadialAngle& start, float sweep, float radiusFactor)
{
    m_arcStart = start;
    m_arcSweep = sweep;
    // Here -1 keeps the present radius, whereas computeRadius itself takes -1 as a request for the
    // default factor.
    if (radiusFactor != -1.0f)
        computeRadius(radiusFactor);
    deleteAllElements();
}

GLRadialAngle GLRadialMenu::getItemAngle(int index) const
{
    return index >= 0 && index < static_cast<int>(m_angles.size()) ? m_angles[static_cast<std::size_t>(index)]
                                                                   : GLRadialAngle{};
}

float GLRadialMenu::getItemRadius(int index) const
{
    return index >= 0 && index < static_cast<int>(m_radii.size()) ? m_radii[static_cast<std::size_t>(index)] : 0.0f;
}

// Only records the arc. Items keep their angles until something such as arrangeItems lays them out
// again.
void GLRadialMenu::setArc(const GLRadialAngle& start, float sweep)
{
    m_arcStart = start;
    m_arcSweep = sweep;
}

void GLRadialMenu::setItemAngle(int index, const GLRadialAngle& angle)
{
    if (index < 0 || index >= getElementCount() || index >= static_cast<int>(m_angles.size()))
        return;
    // The period comes from the arc, not from the angle passed in, so all items set this way wrap
    // alike.
    const GLRadialAngle wrapped(angle.angle, m_arcStart.period);
    // An unchanged angle ends here without repositioning; a change that affects the place in
    // another way needs a direct call of positionItem.
    if (m_angles[static_cast<std::size_t>(index)] == wrapped)
        return;
    m_angles[static_cast<std::size_t>(index)] = wrapped;
    positionItem(index);
}

void GLRadialMenu::setItemRadius(int index, float radius)
{
    if (index < 0 || index >= getElementCount() || index >= static_cast<int>(m_radii.size()))
        return;
    if (m_radii[static_cast<std::size_t>(index)] == radius)
        return;
    m_radii[static_cast<std::size_t>(index)] = radius;
    positionItem(index);
}

// Changes both values with one positioning; calling the two single setters would place the item
// twice.
void GLRadialMenu::setItemAngleAndRadius(int index, const GLRadialAngle& angle, float radius)
{
    if (index < 0 || index >= getElementCount() || index >= static_cast<int>(m_angles.size()))
        return;
    const auto i = static_cast<std::size_t>(index);
    const GLRadialAngle wrapped(angle.angle, m_arcStart.period);
    if (m_angles[i] == wrapped && m_radii[i] == radius)
        return;
    m_angles[i] = wrapped;
    m_radii[i] = radius;
    positionItem(index);
}

// The radius is the owner's diagonal times the factor. An owner of 60 by 80 has a diagonal of 100,
// so -1 gives 120 on a compact screen and 150 otherwise.
void GLRadialMenu::computeRadius(double factor)
{
    double d = 0.0;
    if (GLSimpleElement* owner = getOwner()) {
        const GLVec2 size = owner->getSize();
        d = std::hypot(size.x, size.y);
    }
    // Without an owner, or with one that has no size yet, the factor itself becomes the radius
    // instead of 0.
    if (d == 0.0)
        d = 1.0;
    if (factor == -1.0) {
        GLElementsManagerIface* manager = getManager();
        factor = manager && manager->isCompactScreen() ? kCompactRadiusFactor : kRegularRadiusFactor;
    }
    m_radius = static_cast<float>(d * factor);
}

// Opening and closing.

void GLRadialMenu::queueRadialKeyframes(GLElementKeyframeKind kind, int visibility, float scale)
{
    // One keyframe serves all items, so they fade and scale together; the way from and to the
    // centre comes from the open factor, not from here.
    GLElementKeyframe k = GLElementKeyframe::of(kind);
    k.visibilityTarget = visibility;
    k.scaleTarget = scale;
    for (GLSimpleElement* element : elements())
        element->addKeyframe(k, kKeyframeCancelOpposite);
}

// Starts the opening and returns; a second call while open does nothing. The flag is set before
// the notification so that handlers asking isOpened() get the new state. KOpened therefore marks
// the start of the movement, and KOpenSettled its end.
void GLRadialMenu::open()
{
    if (isOpened())
        return;
    queueTransition(GLMenuTransition::KOpen);
    setFinishedTransition(GLMenuTransition::KOpen);
    queueRadialKeyframes(GLElementKeyframeKind::KRadialOpen, 255, 1.0f);
    setOpenedFlag(true);
    notify(GLMenuEvent::KOpened, 0, 0);
}

void GLRadialMenu::close()
{
    if (!isOpened())
        return;
    queueTransition(GLMenuTransition::KClose);
    setFinishedTransition(GLMenuTransition::KClose);
    // Items fade to 0 and shrink while applyTransition draws them in towards the owner's centre.
    queueRadialKeyframes(GLElementKeyframeKind::KRadialClose, 0, kClosedScale);
    setOpenedFlag(false);
    notify(GLMenuEvent::KClosed, 0, 0);
}

// Differs from open in its transition kind: the ring starts at 60 % of its radius instead of at
// the centre, and finishTransition sends no KOpenSettled for it.
void GLRadialMenu::openShort()
{
    if (isOpened())
        return;
    queueTransition(GLMenuTransition::KShortOpen);
    setFinishedTransition(GLMenuTransition::KShortOpen);
    queueRadialKeyframes(GLElementKeyframeKind::KRadialOpen, 255, 1.0f);
    setOpenedFlag(true);
    notify(GLMenuEvent::KOpened, 0, 0);
}

void GLRadialMenu::closeShort()
{
    if (!isOpened())
        return;
    queueTransition(GLMenuTransition::KShortClose);
    setFinishedTransition(GLMenuTransition::KShortClose);
    queueRadialKeyframes(GLElementKeyframeKind::KRadialClose, 0, kClosedScale);
    setOpenedFlag(false);
    notify(GLMenuEvent::KClosed, 0, 0);
}

// Turns the progress, 0 to 1, into the open factor and moves the items to match. Halfway, a full
// open or close stands at 0.5 and both short kinds at 0.8. Other kinds leave the ring alone.
void GLRadialMenu::applyTransition(GLMenuTransition kind, double progress)
{
    const auto p = static_cast<float>(progress);
    switch (kind) {
    case GLMenuTransition::KOpen:
        m_openFactor = p;
        break;
    case GLMenuTransition::KClose:
        m_openFactor = 1.0f - p;
        break;
    case GLMenuTransition::KShortOpen:
        m_openFactor = kShortOpenStart + (1.0f - kShortOpenStart) * p;
        break;
    case GLMenuTransition::KShortClose:
        m_openFactor = 1.0f - (1.0f - kShortOpenStart) * p;
        // Without this jump the ring would rest near 0.6, which isTransitionRunning takes for a
        // transition still under way.
        if (m_openFactor <= kShortCloseEnd)
            m_openFactor = 0.0f;
        break;
    default:
        setFinishedTransition(kind);
        return;
    }
    positionAllItems();
    setNeedsRedraw();
    setFinishedTransition(kind);
}

bool GLRadialMenu::isTransitionRunning(double time) const
{
    // A factor strictly between 0 and 1 counts as moving whatever the base says, so the resting
    // values have to be exactly 0 and 1.
    if (m_openFactor > 0.0f && m_openFactor < 1.0f)
        return true;
    return GLSimpleMenu::isTransitionRunning(time);
}

// Writes the exact end value for the two full transitions, whatever the last progress step was.
// The short ones have no case here and keep what applyTransition left.
void GLRadialMenu::finishTransition(GLMenuTransition kind)
{
    if (kind == GLMenuTransition::KOpen) {
        m_openFactor = 1.0f;
        positionAllItems();
        setNeedsRedraw();
        notify(GLMenuEvent::KOpenSettled, 0, 0);
    } else if (kind == GLMenuTransition::KClose) {
        m_openFactor = 0.0f;
        positionAllItems();
        setNeedsRedraw();
    }
}

void GLRadialMenu::onMenuEvent(GLMenuEvent event, double a, double b)
{
    GLSimpleElement* owner = getOwner();
    switch (event) {
    case GLMenuEvent::KOpened:
        // The test avoids selecting an owner that is selected already, for example when its own
        // click opened the menu.
        if (owner && !owner->isSelected())
            owner->setSelected(true);
        break;
    case GLMenuEvent::KClosed:
        if (owner && owner->isSelected())
            owner->setSelected(false);
        // The loop runs over a copy of the list, so a sub-menu that adds or removes items here
        // while closing cannot break the iteration.
        for (GLSimpleElement* element : std::vector<GLSimpleElement*>(elements()))
            element->closeSubMenu();
        break;
    case GLMenuEvent::KRotationStarted:
        for (GLSimpleElement* element : std::vector<GLSimpleElement*>(elements()))
            element->closeSubMenu();
        break;
    case GLMenuEvent::KAlignChainToEnd:
        alignChainToEnd();
        break;
    case GLMenuEvent::KAlignChainToStart:
        alignChainToStart();
        break;
    default:
        break;
    }
    GLSimpleMenu::onMenuEvent(event, a, b);
}

void GLRadialMenu::RatialOwnerEventListener::onElementEvent(
    GLSimpleElement* element, GLElementEvent event, double, double)
{
    if (event != GLElementEvent::KClick)
        return;
    // A click toggles whichever menu the owner currently has as its sub-menu, which need not be
    // the menu that holds this listener.
    if (GLMenu* menu = element->getSubMenu()) {
        if (menu->isOpened())
            menu->close();
        else
            menu->open();
    }
}

// Layout.

void GLRadialMenu::arrangeItems()
{
    const int n = getElementCount();
    if (n == 0)
        return;
    const float period = m_arcStart.period;
    const radial::SpreadLayout layout = radial::spreadLayout(n, m_arcStart, m_arcSweep);
    // The spacing is set before the items are placed, because positioning an item also places its
    // separators.
    setSeparatorSpacing(layout.step);
    float angle = layout.firstAngle;
    for (int i = 0; i < n; ++i) {
        setItemAngleAndRadius(i, GLRadialAngle(angle, period), m_radius);
        // The running angle is wrapped at each step, so long layouts stay within the period.
        angle = radial::wrap(angle + layout.step, period);
    }
    setNeedsRedraw();
}

void GLRadialMenu::positionAllItems()
{
    for (int i = 0; i < getElementCount(); ++i)
        positionItem(i);
}

// Converts angle and radius into the item's top-left corner relative to the owner. With an owner
// of 80 by 80, an item of 40 by 40, radius 100, no centre offset and the ring fully open, angle 0
// gives (120, 20) and angle 90 gives (20, -80). The minus before the sine makes angles grow
// counter-clockwise on a screen whose y runs downwards.
void GLRadialMenu::positionItem(int index)
{
    GLSimpleElement* element = getElement(index);
    if (!element || index >= static_cast<int>(m_angles.size()))
        return;
    const auto i = static_cast<std::size_t>(index);
    // At factor 0 every radius collapses, and the item sits centred on the owner.
    const float r = m_radii[i] * m_openFactor;
    const float theta = toRadians(m_angles[i].angle);
    const GLVec2 half = element->getHalfSize();
    const GLVec2 ownerSize = getOwner() ? getOwner()->getSize() : GLVec2{};
    const double c = std::cos(static_cast<double>(theta));
    const double s = std::sin(static_cast<double>(theta));
    const auto x = static_cast<float>(r * c - half.x + ownerSize.x / 2 + m_centreOffset.x);
    const auto y = static_cast<float>(-r * s - half.y + ownerSize.y / 2 + m_centreOffset.y);
    element->setPosition(true, x, y);
    // Uses the full radius, not the scaled one, so the extent does not shrink while the ring
    // closes. These values only grow here: radius 100 and width 40 give an extent of 120.
    if (m_radii[i] > m_largestItemRadius) {
        m_largestItemRadius = m_radii[i];
        m_outerExtent = m_radii[i] + element->getSize().x / 2;
    }
    positionSeparators(index);
    setNeedsRedraw();
}

// Puts the first item on the start of the arc and the rest a step apart after it. Only angles
// change; the items move when they are next positioned.
void GLRadialMenu::alignChainToStart()
{
    float angle = m_arcStart.angle;
    for (auto& a : m_angles) {
        a = GLRadialAngle(angle, m_arcStart.period);
        angle = a.angle + m_angleStep;
    }
}

// Works backwards from the last item: with the arc ending at 90 and a step of 30, three items get
// 30, 60 and 90.
void GLRadialMenu::alignChainToEnd()
{
    float angle = arcEnd();
    for (auto it = m_angles.rbegin(); it != m_angles.rend(); ++it) {
        *it = GLRadialAngle(angle, m_arcStart.period);
        angle = it->angle - m_angleStep;
    }
}

// Remembers the indices of the two end items for getOvershoot and turnLimits. They are not updated
// when items come or go, so their users check the range first.
void GLRadialMenu::findEndItems()
{
    const auto [nearest, farthest] = radial::findEndItems(m_angles, m_arcStart);
    m_nearest = nearest;
    m_farthest = farthest;
}

// Leaves both arguments untouched when the end items are unknown, so callers should give them a
// value beforehand.
void GLRadialMenu::getEndItemAngles(GLRadialAngle& nearest, GLRadialAngle& farthest) const
{
    const int n = static_cast<int>(m_angles.size());
    if (n == 0 || m_nearest < 0 || m_nearest >= n || m_farthest < 0 || m_farthest >= n)
        return;
    nearest = m_angles[static_cast<std::size_t>(m_nearest)];
    farthest = m_angles[static_cast<std::size_t>(m_farthest)];
}

// How far the ring stands past its ends, for the rotation object, which asks through a virtual
// call and so gets a derived menu's answer. 0 means there is nothing to spring back, as when
// snapping is off.
float GLRadialMenu::getOvershoot()
{
    if (!m_endSnapping)
        return 0.0f;
    const int n = static_cast<int>(m_angles.size());
    if (m_nearest < 0 || m_farthest < 0 || m_nearest >= n || m_farthest >= n)
        return 0.0f;
    return radial::overshoot(m_angles[static_cast<std::size_t>(m_nearest)],
        m_angles[static_cast<std::size_t>(m_farthest)], m_arcStart, m_arcSweep);
}

// Centres.

GLVec2 GLRadialMenu::getCentre() const
{
    GLSimpleElement* owner = getOwner();
    if (!owner)
        return {};
    // Takes the scaled size, so the centre stays right while the owner is drawn larger or smaller.
    return owner->getScreenPosition() + owner->getScaledSize() * 0.5f;
}

GLVec2 GLRadialMenu::getBackgroundCentre() const
{
    if (!getOwner())
        return {};
    return getCentre() + m_backgroundOffset;
}

// The empty optional tells a missing owner from a centre that really lies at (0, 0), which
// getCentre cannot.
std::optional<GLVec2> GLRadialMenu::radialCentre() const
{
    if (!getOwner())
        return std::nullopt;
    return getCentre();
}

std::optional<GLVec2> GLRadialMenu::radialBackgroundCentre() const
{
    if (!getOwner())
        return std::nullopt;
    return getBackgroundCentre();
}

GLVec2 GLRadialMenu::getBackgroundSize() const
{
    // The size is that of the fully open ring; hit tests bring in the open factor themselves.
    const float r = m_background.texture != 0 ? getBackgroundRadius() : m_outerExtent;
    return {2.0f * r, 2.0f * r};
}

// Turning.

void GLRadialMenu::resetMoveRecord(int x, int y) { m_rotation.resetMoves({x, y}); }

float GLRadialMenu::rotationStep(base::BasicPoint<int> point, float delta)
{
    return m_rotation.rotationStep(point, delta, frameTime() - previousFrameTime(), toolkitTouchTime());
}

// Turns all items by the given degrees; the period of the argument is not used. Each item goes
// through setItemAngle, which wraps the angle and moves the item and its separators.
void GLRadialMenu::rotateBy(const GLRadialAngle& delta)
{
    // The comparison depends on the numeric order of the State values, so reordering that enum
    // changes when smoothing begins. The flag keeps the items from being switched again on each
    // step, and a zero turn can still switch them.
    if (!m_smoothPositioning && static_cast<int>(m_rotation.state()) >= 2) {
        for (GLSimpleElement* element : elements())
            element->setSmoothPositioning(true);
        m_smoothPositioning = true;
    }
    if (delta.angle == 0.0f)
        return;
    for (int i = 0; i < static_cast<int>(m_angles.size()); ++i) {
        const GLRadialAngle& a = m_angles[static_cast<std::size_t>(i)];
        setItemAngle(i, GLRadialAngle(a.angle + delta.angle, a.period));
    }
}

void GLRadialMenu::snapBy(float degrees)
{
    // Marks the snap as requested by code, so that needsRedraw reports KSnapStep rather than
    // KRotationStep for it.
    m_wheelTurning = false;
    m_rotation.snapBy(degrees);
}

// Degrees between neighbours: the fixed step of a chain, or else the distance of the first two
// items. With fewer than two items and no step it is 0, and a wheel notch asks for no turn.
float GLRadialMenu::itemSpacing() const
{
    if (m_angleStep != 0.0f)
        return std::fabs(m_angleStep);
    if (m_angles.size() < 2)
        return 0.0f;
    return radial::distance(m_angles[0].angle, m_angles[1].angle, m_angles[1].period);
}

std::pair<float, float> GLRadialMenu::turnLimits() const
{
    const int n = static_cast<int>(m_angles.size());
    if (n == 0)
        return {0.0f, 0.0f};
    auto [nearest, farthest] = std::pair{m_nearest, m_farthest};
    // Unknown or outdated end items are worked out again for this call, without being stored.
    if (nearest < 0 || farthest < 0 || nearest >= n || farthest >= n)
        std::tie(nearest, farthest) = radial::findEndItems(m_angles, m_arcStart);
    return radial::turnLimits(m_angles[static_cast<std::size_t>(nearest)],
        m_angles[static_cast<std::size_t>(farthest)], m_arcStart, m_arcSweep);
}

// Adds to what is still to turn, so quick notches pile up: with 10 degrees left and a spacing of
// 30, one more notch asks for 40.
float GLRadialMenu::wheelTurn(float notches, float pending) const { return pending + notches * itemSpacing(); }

// Takes the whole turn wanted from the present position, not an addition to a running snap.
// Answers false when nothing would change, for instance when the ring is already heading for its
// end.
bool GLRadialMenu::snapWithinEnds(float degrees)
{
    const auto [lower, upper] = turnLimits();
    const float turn = std::clamp(degrees, lower, upper);
    const bool running = m_rotation.isSnapRequested() && m_rotation.hasPendingSnap();
    const float pending = running ? static_cast<float>(m_rotation.snapRemaining()) : 0.0f;
    if (std::fabs(turn - pending) < kWheelStill)
        return false;
    // A turn that merely changes its target has been announced already, so listeners hear of one
    // start.
    if (!running)
        notify(GLMenuEvent::KRotationStarted, 0, 0);
    if (std::fabs(turn) < kWheelStill) {
        // Back where it started: the running snap simply ends.
        m_rotation.resetMoves({0, 0});
        m_rotation.setState(GLRadialRotation::State::KIdle);
        endSmoothPositioning();
        return true;
    }
    m_rotation.retargetSnap(turn);
    m_wheelTurning = true;
    setNeedsRedraw();
    return true;
}

bool GLRadialMenu::wheel(int x, int y, float notches, bool precise)
{
    // The base gets the wheel first; what it takes does not turn the ring.
    if (GLSimpleMenu::wheel(x, y, notches, precise))
        return true;
    if (!m_rotatable || !isOpened() || isDimmed() || m_openFactor <= 0.0f || m_angles.empty() || firstElementAlpha() == 0)
        return false;
    const auto p = toMenuFrame(x, y);
    const GLVec2 c = getCentre();
    const float r = getBackgroundSize().x / 2.0f;
    const float dx = static_cast<float>(p.x) - c.x;
    const float dy = static_cast<float>(p.y) - c.y;
    // An item that reaches out of the disc still takes the wheel.
    if (dx * dx + dy * dy > m_openFactor * r * r && !elementAt(p.x, p.y))
        return false;
    // The event counts as used but turns nothing, so a finger's drag is not disturbed and nothing
    // below reacts to the wheel.
    if (notches == 0.0f || m_dragging)
        return true;
    if (!precise) {
        const bool running = m_rotation.isSnapRequested() && m_rotation.hasPendingSnap();
        snapWithinEnds(wheelTurn(notches, running ? static_cast<float>(m_rotation.snapRemaining()) : 0.0f));
        return true;
    }
    // A touchpad's scroll moves the ring with the fingers, as a drag does.
    const auto [lower, upper] = turnLimits();
    // The range is widened to include 0. When the ring stands past an end, both limits can lie on
    // one side: with 10 to 50, a scroll of -5 would be clamped to a jump of 10, but here becomes
    // 0.
    const float turn = std::clamp(notches * itemSpacing(), std::min(lower, 0.0f), std::max(upper, 0.0f));
    if (std::fabs(turn) < kWheelStill)
        return true;
    if (m_rotation.state() == GLRadialRotation::State::KIdle)
        notify(GLMenuEvent::KRotationStarted, 0, 0);
    // Ends a running snap and its smoothing first, or it would go on pulling against the fingers.
    m_rotation.resetMoves({0, 0});
    m_rotation.setState(GLRadialRotation::State::KIdle);
    endSmoothPositioning();
    rotateBy(GLRadialAngle(turn, 0.0f));
    notify(GLMenuEvent::KRotated, 0, 0);
    return true;
}

// Also handed to the rotation object as a callback, so it can switch smoothing off itself.
void GLRadialMenu::endSmoothPositioning()
{
    for (GLSimpleElement* element : elements())
        element->setSmoothPositioning(false);
    m_smoothPositioning = false;
}

// Advances the rotation by one frame without a finger. The drag flag drops here until the next
// touchMoved raises it, and its former value is kept in m_wasDragging.
void GLRadialMenu::stepRotation(double)
{
    m_wasDragging = m_dragging;
    m_dragging = false;
    rotateBy(GLRadialAngle(rotationStep({0, 0}, 0.0f), 0.0f));
}

// Not a plain query: while the ring rotates, each call moves it one step, so extra calls within a
// frame would turn it further.
bool GLRadialMenu::needsRedraw(double time)
{
    bool answer = GLSimpleMenu::needsRedraw(time);
    if (isRotating()) {
        // Read before the step, since the step may finish the snap and the event would then be
        // reported as the wrong kind.
        const bool requested = m_rotation.isSnapRequested() && !m_wheelTurning;
        stepRotation(time);
        if (!isRotating())
            m_wheelTurning = false;
        notify(requested ? GLMenuEvent::KSnapStep : GLMenuEvent::KRotationStep, 0, 0);
        answer = true;
    }
    return answer;
}

GLSimpleElement* GLRadialMenu::touchBegan(int x, int y, int touchId, bool* handled)
{
    // Kept from before the base call, so a touch that came in handled can be told from one that an
    // element has just taken.
    const bool wasHandled = *handled;
    GLSimpleElement* taken = GLSimpleMenu::touchBegan(x, y, touchId, handled);
    m_rotatingTouch = -1;
    const bool elementTook = taken != nullptr || (!wasHandled && *handled);
    bool rotates = false;
    if (!elementTook && !wasHandled && m_rotatable && isOpened()) {
        const GLVec2 c = getCentre();
        const float r = getBackgroundSize().x / 2.0f;
        const float dx = static_cast<float>(x) - c.x;
        const float dy = static_cast<float>(y) - c.y;
        rotates = dx * dx + dy * dy <= m_openFactor * r * r;
    }
    // Stored for touches that do not rotate too, which overwrites an older entry under the same
    // id.
    m_rotationTouches[touchId] = rotates;
    if (rotates) {
        *handled = true;
        m_rotation.setState(GLRadialRotation::State::KTouchDown);
        rotateBy(GLRadialAngle(rotationStep({x, y}, 0.0f), 0.0f));
    } else if (elementTook) {
        // A press on an item may still grow into a drag of the ring, so the move record starts at
        // this point.
        resetMoveRecord(x, y);
    }
    return taken;
}

GLSimpleElement* GLRadialMenu::touchMoved(int x, int y, int dx, int dy, int touchId, bool* handled)
{
    GLSimpleElement* taken = GLSimpleMenu::touchMoved(x, y, dx, dy, touchId, handled);
    if (!m_rotatable)
        return taken;
    const auto record = m_rotationTouches.find(touchId);
    const bool rotating = record != m_rotationTouches.end() && record->second;
    GLSimpleElement* pressed = getPressedElement();
    // Lets a drag that began on one of this menu's own items turn the ring, as long as the base
    // still reports that item as the pressed one.
    const bool pressedHere = pressed && pressed->getParent() == this && taken == pressed;
    if (!rotating && !pressedHere)
        return taken;
    if (!m_dragging)
        notify(GLMenuEvent::KRotationStarted, 0, 0);
    m_wasDragging = m_dragging;
    m_dragging = true;
    const auto state = m_rotation.state();
    // Coming from any other state, such as a snap cut short by the finger, the record starts
    // afresh and older moves do not count.
    if (state != GLRadialRotation::State::KTouchDown && state != GLRadialRotation::State::KDragging)
        resetMoveRecord(x, y);
    m_rotation.setState(GLRadialRotation::State::KDragging);
    GLVec2 reference{};
    if (GLSimpleElement* owner = getOwner()) {
        reference = owner->getScreenPosition();
        const GLVec2 scaled = owner->getScaledSize();
        // The finger's angle is measured from the owner's corner: the top left without flags, the
        // bottom right with both.
        if (owner->getAlignment() & GLSimpleElement::KFollowWidth)
            reference.x += scaled.x;
        if (owner->getAlignment() & GLSimpleElement::KFollowHeight)
            reference.y += scaled.y;
    }
    const float before = direction(static_cast<float>(x - dx) - reference.x, static_cast<float>(y - dy) - reference.y);
    const float now = direction(static_cast<float>(x) - reference.x, static_cast<float>(y) - reference.y);
    // The order is before minus now because direction() grows clockwise and item angles
    // counter-clockwise: a finger going from 10 to 30 gives -20, and the items follow it.
    rotateBy(GLRadialAngle(rotationStep({x, y}, before - now), 0.0f));
    m_rotatingTouch = touchId;
    notify(GLMenuEvent::KRotated, 0, 0);
    // A drag that began on an item leaves the flag as the base set it.
    if (rotating)
        *handled = true;
    return taken;
}

GLSimpleElement* GLRadialMenu::touchEnded(int x, int y, int touchId, bool* handled)
{
    GLSimpleElement* taken = GLSimpleMenu::touchEnded(x, y, touchId, handled);
    // Only the touch that last turned the ring releases it; lifting another finger does not stop
    // the drag.
    if (touchId == m_rotatingTouch) {
        m_dragging = false;
        const auto record = m_rotationTouches.find(touchId);
        if (record != m_rotationTouches.end() && record->second)
            *handled = true;
        // A snap requested during the drag keeps its state and runs on instead of being replaced
        // by a release.
        if (m_rotation.state() != GLRadialRotation::State::KRequestedSnap)
            m_rotation.setState(GLRadialRotation::State::KReleased);
        rotateBy(GLRadialAngle(rotationStep({x, y}, 0.0f), 0.0f));
        m_rotatingTouch = -1;
    }
    m_rotationTouches.erase(touchId);
    return taken;
}

// Drawing.

int GLRadialMenu::firstElementAlpha() const
{
    const GLSimpleElement* first = getElement(0);
    if (!first)
        return 255;
    // Visibility enters squared, so the background lags behind the items as they fade: at 128 of
    // 255 and full alpha it gets 64. An empty ring counts as opaque.
    const float v = first->getVisibility();
    return static_cast<int>(v * (v / 255.0f) * first->getAlpha());
}

void GLRadialMenu::bindSprite(GLuint texture) { MyGL::bindClampedTexture(GL_TEXTURE0, texture); }

void GLRadialMenu::drawSprite(GLuint texture, float w, float h, int alpha)
{
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    bindSprite(texture);
    MyGL::color4ub(255, 255, 255, alpha);
    MyGL::drawTexRectx(0, 0, fixed(w), fixed(h), 0, 0, 0, MyGL::kFixedOne, MyGL::kFixedOne, KSingleTextureProgram, 0);
    // Colour, texture and blending are put back, so that the next drawing is not tinted or blended
    // by accident.
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MYGL_CHECK(glDisable(GL_BLEND));
}

void GLRadialMenu::drawBackground(double)
{
    if (!m_backgroundOn)
        return;
    const GLVec2 c = getCentre();
    if (m_background.texture != 0) {
        const float r = getBackgroundRadius() * m_openFactor;
        if (r <= 0.0f)
            return;
        GLVec2 corner{c.x - r, c.y - r};
        // Up to this point the disc opens centred on the owner; beyond it the offset applies in
        // proportion to the open factor.
        if (m_openFactor > kBackgroundOffsetFrom)
            corner = corner + m_backgroundOffset * m_openFactor;
        MyGL::pushMatrix();
        // The corner is in screen coordinates, so whatever transform is in force must be dropped
        // first; the push and pop restore it.
        MyGL::loadIdentity(MyGL::KModelView);
        MyGL::translatef(corner.x, corner.y, 0.0f);
        drawSprite(m_background.texture, 2 * r, 2 * r, firstElementAlpha());
        MyGL::popMatrix();
        return;
    }
    const GLSimpleElement* owner = getOwner();
    // The plain circle is drawn at full opacity and size, with no fading of its own, so it appears
    // only when the ring is fully open and the owner opaque.
    if (m_openFactor != 1.0f || !owner || owner->getAlpha() != 1.0f)
        return;
    const float r = m_largestItemRadius;
    MyGL::pushMatrix();
    MyGL::loadIdentity(MyGL::KModelView);
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    MyGL::drawMenuCircleTexture(fixed(c.x - r), fixed(c.y - r), fixed(2 * r), fixed(2 * r), 0, 0, 0,
        MyGL::kFixedOne, MyGL::kFixedOne, 0, 255);
    MYGL_CHECK(glDisable(GL_BLEND));
    MyGL::popMatrix();
}

void GLRadialMenu::drawSeparators(double)
{
    if (m_separator.texture == 0)
        return;
    const float w = static_cast<float>(m_separator.width);
    const float h = static_cast<float>(m_separator.height);
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    bindSprite(m_separator.texture);
    MyGL::pushMatrix();
    // One turn for all separators, inside the outer push and pop; each separator then adds its own
    // transform.
    turnAboutDrawingCentre();
    for (std::size_t j = 0; j < m_separators.size(); ++j) {
        const GLMenuSeparatorImpl* s = m_separators[j];
        if (s->getAngularOffset() == 0.0f || !isSeparatorDrawn(static_cast<int>(j)))
            continue;
        // Separators come in pairs, so j / 2 is their item: 4 and 5 belong to item 2.
        const GLSimpleElement* e = getElement(static_cast<int>(j / 2));
        if (!e)
            continue;
        drawOneSeparator(*s, *e, w, h);
    }
    MyGL::popMatrix();
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MYGL_CHECK(glDisable(GL_BLEND));
    MyGL::color4ub(255, 255, 255, 255);
}

void GLRadialMenu::drawOneSeparator(const GLMenuSeparatorImpl& s, const GLSimpleElement& item, float w, float h)
{
    // A separator fades with its item and also with the opening of the ring.
    const float alpha = item.getVisibility() * item.getAlpha() * m_openFactor;
    MyGL::color4ub(255, 255, 255, static_cast<int>(alpha));
    MyGL::pushMatrix();
    MyGL::translatef(s.x, s.y, 0.0f);
    const auto scale = static_cast<float>(item.getScale());
    MyGL::scalef(scale, scale, 1.0f);
    // Read from the last call upwards: the sprite is turned about its own middle, then scaled from
    // its top-left corner, then moved to its place. Changing the order would swing it around that
    // corner.
    MyGL::translatef(w / 2, h / 2, 0.0f);
    MyGL::rotatef(MyGL::KModelView, toDegrees(s.angle));
    MyGL::translatef(-w / 2, -h / 2, 0.0f);
    MyGL::drawTexRectx(0, 0, fixed(w), fixed(h), 0, 0, 0, MyGL::kFixedOne, MyGL::kFixedOne, KSingleTextureProgram, 0);
    MyGL::popMatrix();
}

void GLRadialMenu::render(double time)
{
    drawBackground(time);
    // The flag falls as soon as closing starts, so separators vanish at once while the items still
    // move in.
    if (m_separatorsOn && isOpened())
        drawSeparators(time);
    GLSimpleMenu::render(time);
    // Comes last, so a redraw asked for while drawing is cleared as well.
    clearNeedsRedraw();
}
