/*
 * Lays out a ring of two or three tab sectors, turns touches on it into tab choices, and swaps the
 * shown items from one tab to another. Each tab keeps its own items, separators, resting angle and
 * chosen item; the menu's lists borrow pointers to them while the tab is shown. selectTab first
 * settles whatever is still moving, saves the old tab's state, then either fills the menu at once
 * or puts both tabs' items in it and queues a transition that applyTransition carries to its end.
 * Anything that changes the look of the ring marks the background cache as stale and asks for a
 * redraw.
 */
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"

#include "opengl/glmenucontrols/gl_elements_manager_iface.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cmath>
namespace {

/// The tab-ring picture at this resource index.
constexpr const char* kTabTextureName = "tab_normal.png";

// The items slide to and from this share of the background's width.
constexpr float kSwitchInnerShare = 0.615f;
// The tab icons' distance from the centre, in outer radii of the tab ring.
constexpr float kIconDistance = 103.0f / 116.0f;
// The tab ring is one tab picture wide where the items stand this many owner
// widths from the centre; items brought nearer (the compact screens) bring
// the ring in with them, or its icons would lie under the items.
constexpr float kRegularItemDistance = 1.79f;
// The tab element's touch target about its icon.
constexpr float kTabTargetHalf = 5.0f;
// Has to stay twice kTabTargetHalf, or the touch target is no longer centred on its icon.
constexpr float kTabTargetSize = 10.0f;
// Leaving items shrink to this.
constexpr float kPoppedOutScale = 0.01f;
// A turning ring is stepped to rest at most this often when a tab is chosen.
constexpr int kMaxRotationSteps = 10000;

// Three tabs: the sectors, turned by -25 degrees, leave the lower left of the
// ring free.
constexpr float kThreeTabRotation = -0.43633232f;
// Radians. One sector plus one gap is 0.81332338 + 0.013962634 = 0.827286, which is the distance
// between sector starts in the tables below; a change here has to be carried into those tables by
// hand.
constexpr float kSectorWidth = 0.81332338f;
constexpr float kSectorGap = 0.013962634f;
// Angles grow counter-clockwise, so listing the highest range first makes the tab indices run
// clockwise on the screen, with tab 0 leftmost.
constexpr GLTabbedRadialSubMenu::Sector kThreeTabSectors[3] = {
    {1.6545720f, 2.4678955f}, {0.82728600f, 1.6406094f}, {0.0f, 0.81332338f}};
// Begins one gap after tab 0's sector (2.4678955 + 0.0139626) and ends one gap before a full turn
// (6.2831853 - 0.0139626).
constexpr GLTabbedRadialSubMenu::Sector kThreeTabFree{2.4818583f, 6.2692227f};
// Two tabs: turned by -1.6 degrees; the third sector is an empty range.
constexpr float kTwoTabRotation = -0.027925268f;
// The third range starts above its end, so the test start <= phi <= end in tabAt can't hold for it
// and a two-tab ring never yields index 2.
constexpr GLTabbedRadialSubMenu::Sector kTwoTabSectors[3] = {
    {0.82728600f, 1.6406094f}, {0.0f, 0.81332338f}, {-0.1f, -0.2f}};
constexpr GLTabbedRadialSubMenu::Sector kTwoTabFree{1.6545720f, 6.2692227f};

// Eases with zero speed and zero acceleration at both ends. Progress outside 0 to 1 is clamped;
// 0.25 gives about 0.104 and 0.5 gives exactly 0.5.
float smootherstep(double p)
{
    const double e = std::clamp(p, 0.0, 1.0);
    return static_cast<float>(e * e * e * (e * (6.0 * e - 15.0) + 10.0));
}

} // namespace
// The menu.

GLTabbedRadialSubMenu::GLTabbedRadialSubMenu(GLSimpleElement* owner, GLElementsManagerIface* manager,
    const GLRadialAngle& arcStart, float sweep, float radiusFactor)
    : GLRadialSubMenu(owner, manager, arcStart, sweep, radiusFactor)
{
    // The separators belong to the tabs, which bring them back at their next showing, so the menu
    // must not delete them along with its items.
    setOwnsSeparators(false);
    m_tabTexture.set(ResourceManagerImpl::instance()->indexOf(kTabTextureName));
    m_outerTabRadius = static_cast<float>(m_tabTexture.width);
    // Integer arithmetic: a picture 232 wide gives 696 / 5 = 139, not 139.2.
    m_innerTabRadius = static_cast<float>((m_tabTexture.width * 3) / 5);
    // Both radii shrink by the same factor, so the ring keeps its proportions: a radius factor of
    // 1.2 scales them by 1.2 / 1.79, about 0.67. Zero, negative and larger factors leave the full
    // size.
    if (radiusFactor > 0 && radiusFactor < kRegularItemDistance) {
        const float nearer = radiusFactor / kRegularItemDistance;
        m_outerTabRadius *= nearer;
        m_innerTabRadius *= nearer;
    }
    // Needs a current GL context, so the menu has to be constructed on the GL thread or with its
    // context bound.
    MyGL::genFramebuffers(1, &m_proxy_framebuffer);
}

GLTabbedRadialSubMenu::~GLTabbedRadialSubMenu()
{
    m_tabTexture.release();
    // Has to happen here, while this class's members still exist: it may finish a running switch
    // and it takes the items out of the menu before their tabs delete them.
    deleteAllTabs();
    if (m_proxy_framebuffer != 0)
        MyGL::deleteFramebuffers(1, &m_proxy_framebuffer);
    if (m_cacheTexture != 0)
        glDeleteTextures(1, &m_cacheTexture);
}

int GLTabbedRadialSubMenu::getInternalElementCount() const { return m_tabsVisible ? getTabCount() : 0; }

// Moves the tab's touch target to its icon on every request, so the target follows the menu's
// centre without being updated elsewhere. The returned element stays the tab's property.
GLSimpleElement* GLTabbedRadialSubMenu::getInternalElement(int index) const
{
    if (!m_tabsVisible || index < 0 || index >= getTabCount())
        return nullptr;
    GLSimpleElement& target = m_tabs[static_cast<std::size_t>(index)]->tabElement();
    const GLVec2 c = getBackgroundCentre();
    const GLVec2 icon = static_cast<std::size_t>(index) < m_iconPositions.size()
        ? m_iconPositions[static_cast<std::size_t>(index)]
        : GLVec2{};
    // Icon positions have y up and the screen has y down, hence the subtraction. With the centre
    // at (100, 200) and an icon at (0, 50), the target's corner is (95, 145) and its middle (100,
    // 150).
    target.setPosition(true, c.x + icon.x - kTabTargetHalf, c.y - icon.y - kTabTargetHalf);
    target.setSize(true, kTabTargetSize, kTabTargetSize);
    return &target;
}

// Appends only: the current tab and the ring layout stay as they were until selectTab or
// setTabsVisible is called.
GLMenuTab* GLTabbedRadialSubMenu::createTab()
{
    auto* tab = new GLMenuTabImpl(this);
    m_tabs.push_back(tab);
    return tab;
}

GLMenuTab* GLTabbedRadialSubMenu::getTab(int index) const
{
    return index >= 0 && index < getTabCount() ? m_tabs[static_cast<std::size_t>(index)] : nullptr;
}

void GLTabbedRadialSubMenu::detachShownElements()
{
    // Goes backwards because a removal shifts the indices after it. The items are not deleted;
    // their tab still holds them.
    for (int i = getElementCount() - 1; i >= 0; --i)
        removeElement(getElement(i));
}

void GLTabbedRadialSubMenu::removeTab(int index)
{
    if (index < 0 || index >= getTabCount())
        return;
    // A switch in flight holds the items of two tabs in the menu.
    if (m_switching)
        applyTransition(GLMenuTransition::KTabSwitch, 1.0);
    // Taken before the erase, after which the same index means the following tab.
    const bool wasCurrent = index == m_currentTab;
    GLMenuTabImpl* tab = m_tabs[static_cast<std::size_t>(index)];
    if (wasCurrent) {
        // The tab deletes its items, so they have to leave the menu first or its list would hold
        // dangling pointers.
        detachShownElements();
        setSelectedIndex(-1);
    }
    m_tabs.erase(m_tabs.begin() + index);
    delete tab;
    // Later tabs move down by one: with tab 2 shown, removing tab 0 makes the shown tab number 1.
    if (m_currentTab > index)
        --m_currentTab;
    if (wasCurrent) {
        // The successor often gets the very index just removed, and selectTab returns early for
        // the current index. Clearing it forces the showing and also keeps selectTab from saving
        // state into a deleted tab.
        m_currentTab = -1;
        if (!m_tabs.empty())
            selectTab(index < getTabCount() ? index : index - 1, false);
    }
    // Hides the ring when fewer than two tabs remain.
    layOutTabRing();
    m_cacheStale = true;
    setNeedsRedraw();
}

void GLTabbedRadialSubMenu::deleteAllTabs()
{
    // Ends a switch in flight first, so that the leaving items are taken out by the normal route
    // before any tab is deleted.
    if (m_switching)
        applyTransition(GLMenuTransition::KTabSwitch, 1.0);
    detachShownElements();
    m_currentTab = -1;
    for (GLMenuTabImpl* tab : m_tabs)
        delete tab;
    m_tabs.clear();
    // A menu that is filled again needs a new setTabsVisible(true); adding tabs does not bring the
    // ring back.
    m_tabsVisible = false;
    m_iconPositions.clear();
    m_touchedTab = -1;
}

void GLTabbedRadialSubMenu::setTabsVisible(bool visible)
{
    // With fewer than two tabs the request is dropped, not stored, so the tabs have to be created
    // before this is called.
    if (visible == m_tabsVisible || getTabCount() < 2)
        return;
    m_tabsVisible = visible;
    layOutTabRing();
    m_cacheStale = true;
    setNeedsRedraw();
}

void GLTabbedRadialSubMenu::setInnerTabRadius(float radius)
{
    m_innerTabRadius = radius;
    setNeedsRedraw();
}

void GLTabbedRadialSubMenu::setOuterTabRadius(float radius)
{
    m_outerTabRadius = radius;
    // Icon positions derive from the outer radius. A hidden ring can wait, since setTabsVisible
    // lays it out anyway.
    if (m_tabsVisible)
        layOutTabRing();
    m_cacheStale = true;
    setNeedsRedraw();
}

void GLTabbedRadialSubMenu::setRingRatio(float ratio)
{
    m_ringRatio = ratio;
    m_cacheStale = true;
    setNeedsRedraw();
}

void GLTabbedRadialSubMenu::setTabTexture(int resourceIndex)
{
    // Setting the same picture again keeps the cached background valid.
    if (resourceIndex == m_tabTexture.resourceIndex)
        return;
    m_tabTexture.set(resourceIndex);
    m_cacheStale = true;
    setNeedsRedraw();
}

void GLTabbedRadialSubMenu::layOutTabRing()
{
    // A single tab has no ring to choose from.
    if (getTabCount() < 2) {
        m_tabsVisible = false;
        return;
    }
    m_iconPositions.clear();
    const float rho = m_outerTabRadius * kIconDistance;
    // Centre of a sector after the ring's rotation, relative to the background centre with y up.
    auto onRing = [&](const Sector& s) {
        const float middle = m_ringRotation + (s.start + s.end) / 2.0f;
        return GLVec2{rho * std::cos(middle), rho * std::sin(middle)};
    };
    m_sectorWidth = kSectorWidth;
    m_sectorGap = kSectorGap;
    if (getTabCount() == 3) {
        m_ringRotation = kThreeTabRotation;
        std::copy(std::begin(kThreeTabSectors), std::end(kThreeTabSectors), m_sectors.begin());
        m_freeSector = kThreeTabFree;
        // Cosine and sine of sector 0's turned middle, written out: (1.6545720 + 2.4678955) / 2 -
        // 0.43633232 = 1.6249 rad, just left of the top. They don't follow a change of the sector
        // table or the rotation.
        m_iconPositions.push_back({rho * -0.054078694f, rho * 0.9985367f});
        m_iconPositions.push_back(onRing(m_sectors[1]));
        m_iconPositions.push_back(onRing(m_sectors[2]));
    } else if (getTabCount() == 2) {
        m_ringRotation = kTwoTabRotation;
        std::copy(std::begin(kTwoTabSectors), std::end(kTwoTabSectors), m_sectors.begin());
        m_freeSector = kTwoTabFree;
        // Again sector 0's turned middle as constants: (0.82728600 + 1.6406094) / 2 - 0.027925268
        // = 1.2060 rad.
        m_iconPositions.push_back({rho * 0.356738f, rho * 0.93420446f});
        m_iconPositions.push_back(onRing(m_sectors[1]));
    }
}

// Touches.

int GLTabbedRadialSubMenu::tabAt(int x, int y, bool& inRing) const
{
    const GLVec2 c = getBackgroundCentre();
    const double d = std::hypot(c.x - static_cast<float>(x), c.y - static_cast<float>(y));
    inRing = m_innerTabRadius <= d && d <= m_outerTabRadius;
    if (!inRing)
        return -1;
    // Flips y so that angles grow counter-clockwise, then undoes the ring's rotation to compare
    // with the unrotated table. No wrapping is needed: the turned sectors lie between about -0.44
    // and 2.03 rad, inside atan2's range.
    const double phi = std::atan2(c.y - static_cast<float>(y), static_cast<float>(x) - c.x) - m_ringRotation;
    for (int g = 0; g < kMaxTabs; ++g) {
        const Sector& s = m_sectors[static_cast<std::size_t>(g)];
        if (s.start <= phi && phi <= s.end)
            return g;
    }
    // On the ring but in a gap or the free sector: inRing stays true, so callers can still claim
    // the touch.
    return -1;
}

GLSimpleElement* GLTabbedRadialSubMenu::touchBegan(int x, int y, int touchId, bool* handled)
{
    // The base class goes first and isRotationTouch is asked afterwards; touchEnded asks before
    // its base call. Both orders place the question while the base class is following the touch.
    GLSimpleElement* taken = GLRadialSubMenu::touchBegan(x, y, touchId, handled);
    const int before = m_touchedTab;
    m_touchedTab = -1;
    if (isRotationTouch(touchId)) {
        bool inRing = false;
        const int g = tabAt(x, y, inRing);
        if (inRing) {
            // May be -1 for a press in a gap; the touch is claimed but chooses no tab.
            m_touchedTab = g;
            *handled = true;
        }
    }
    if (m_tabsVisible && m_touchedTab != before) {
        m_cacheStale = true;
        setNeedsRedraw();
    }
    return taken;
}

GLSimpleElement* GLTabbedRadialSubMenu::touchEnded(int x, int y, int touchId, bool* handled)
{
    // Decided before the base class handles the lift but acted on after it, so the switch doesn't
    // rearrange the items in the middle of that handling.
    int chosen = -1;
    if (isRotationTouch(touchId)) {
        bool inRing = false;
        const int g = tabAt(x, y, inRing);
        if (inRing)
            *handled = true;
        // A tap counts when the finger lifts on the sector it pressed; sliding to another sector
        // cancels it.
        if (m_tabsVisible && g >= 0 && g == m_touchedTab)
            chosen = g;
        if (m_tabsVisible && g != m_touchedTab) {
            m_cacheStale = true;
            setNeedsRedraw();
        }
    }
    GLSimpleElement* taken = GLRadialSubMenu::touchEnded(x, y, touchId, handled);
    if (chosen >= 0) {
        // Raised just around the call. Listeners see it during the switch-started event, but not
        // at the end of an animated switch, which comes later.
        m_switchByTouch = true;
        selectTab(chosen, true);
        m_switchByTouch = false;
    }
    // The touched look has to go from the cached ring, even when no switch followed.
    if (m_touchedTab >= 0 && m_tabsVisible) {
        m_cacheStale = true;
        setNeedsRedraw();
    }
    m_touchedTab = -1;
    return taken;
}

// Switching tabs.

void GLTabbedRadialSubMenu::completeRunningChanges()
{
    if (m_switching) {
        applyTransition(GLMenuTransition::KTabSwitch, 1.0);
        startNextTransition(toolkitCanvasTime());
    }
    // Runs the rotation to rest at once, so the angle saved next is a resting one. A step that
    // leaves the state unchanged would never end by itself, so it is pushed into inertia; if the
    // step limit runs out, the state is forced to idle.
    for (int i = 0; i < kMaxRotationSteps && rotationState() != GLRadialRotation::State::KIdle; ++i) {
        const GLRadialRotation::State before = rotationState();
        stepRotation(toolkitCanvasTime());
        if (rotationState() == before)
            setRotationState(GLRadialRotation::State::KInertia);
    }
    if (rotationState() != GLRadialRotation::State::KIdle)
        setRotationState(GLRadialRotation::State::KIdle);
}

void GLTabbedRadialSubMenu::rememberCurrentTabState()
{
    GLMenuTab* current = getTab(m_currentTab);
    if (!current)
        return;
    auto* tab = static_cast<GLMenuTabImpl*>(current);
    // The first item's angle is enough: the other items are placed relative to it when the tab
    // returns.
    if (getElementCount() > 0)
        tab->setRememberedAngle(getItemAngle(0));
    // With no item selected, the previously remembered one is kept.
    for (GLSimpleElement* element : tab->elements()) {
        if (element->isSelected()) {
            tab->setRememberedElement(element);
            break;
        }
    }
}

void GLTabbedRadialSubMenu::selectTab(int index, bool animated)
{
    if (index == m_currentTab)
        return;
    GLMenuTab* next = getTab(index);
    if (!next)
        return;
    // Must come before the state is saved. During a switch the leaving items hold the first
    // indices, so item 0's angle would be stored for the wrong tab.
    completeRunningChanges();
    setSelectedIndex(-1);
    rememberCurrentTabState();

    m_currentTab = index;
    auto& tab = *static_cast<GLMenuTabImpl*>(next);
    setAngleStep(tab.getAngleStep());
    GLRadialAngle start = tab.getArcStart();
    float sweep = tab.getSweep();
    float step = getAngleStep();
    const int n = tab.getElementCount();
    // A step of 0 means "spread the items over the sweep". Four items on a sweep of 90 get a step
    // of 30; a single item on an arc starting at 10 goes to its middle, 55, with the sweep reduced
    // to 0.
    if (step == 0.0f) {
        if (n == 1) {
            start.angle = radial::wrap(start.angle + sweep / 2.0f, start.period);
            sweep = 0.0f;
        } else if (n > 1) {
            step = sweep / static_cast<float>(n - 1);
        }
    }
    // Set before either path: applyTransition ignores tab-switch progress while it is clear. The
    // immediate path clears it again itself.
    m_switching = true;
    if (animated) {
        showTabAnimated(tab, start, step);
        setArc(start, sweep);
        queueTransition(GLMenuTransition::KTabSwitch);
        notify(GLMenuEvent::KTabSwitchStarted, 0, 0);
        // Works only once the items are in the menu, because completeTap ignores an element with
        // another parent.
        completeTap(tab.getRememberedElement());
    } else {
        showTabImmediately(tab, start, sweep, step);
    }
    m_cacheStale = true;
    setNeedsRedraw();
    layOutTabRing();
}

// Appends the new tab's items behind the old ones, so both sets are in the menu during the slide.
// With four old and three new items, indices 0 to 3 leave and 4 to 6 arrive.
void GLTabbedRadialSubMenu::showTabAnimated(GLMenuTabImpl& tab, const GLRadialAngle& start, float step)
{
    m_switchProgress = 0.0;
    m_switchInnerRadius = kSwitchInnerShare * static_cast<float>(backgroundSprite().width);
    m_firstLeavingItem = 0;
    m_leavingItemCount = getElementCount();
    const int firstArriving = getElementCount();
    std::vector<GLMenuSeparatorImpl*>& kept = tab.separators();
    for (int k = 0; k < tab.getElementCount(); ++k) {
        GLSimpleElement* element = tab.getElement(k);
        element->setVisibility(0);
        // The qualified insertion below bypasses any override of addElement, so the check
        // listener, angle, radius and separators are supplied here.
        registerCheckListener(element);
        // The plain list insertion: the item's place comes from the switch.
        GLSimpleMenu::addElement(element);
        // The first arriving item can't build on the list's last entry, which is a leaving item's
        // or doesn't exist at all. Later ones continue from their predecessor: 30, 50, 70 for a
        // start of 30 and a step of 20.
        const bool first = k == 0;
        const float radius = first ? kSwitchInnerShare * getRadiusValue() : itemRadii().back();
        GLRadialAngle angle = first ? (tab.hasRememberedAngle() ? tab.getRememberedAngle() : start)
                                    : GLRadialAngle(itemAngles().back().angle + step, itemAngles().back().period);
        itemAngles().push_back(angle);
        itemRadii().push_back(radius);
        if (!hasSeparators())
            continue;
        // Item k owns the separators at 2k and 2k + 1. They are created at need in the tab's own
        // list and reused at later showings; the menu's list merely shares the pointers.
        const auto pair = static_cast<std::size_t>(2 * k);
        if (kept.size() < pair + 2) {
            kept.push_back(new GLMenuSeparatorImpl(this, first ? -step / 2.0f : 0.0f));
            kept.push_back(new GLMenuSeparatorImpl(this, step / 2.0f));
        }
        separators().push_back(kept[pair]);
        separators().push_back(kept[pair + 1]);
    }
    GLElementKeyframe popOut = GLElementKeyframe::of(GLElementKeyframeKind::KRadialClose);
    popOut.visibilityTarget = 0;
    popOut.scaleTarget = kPoppedOutScale;
    GLElementKeyframe popIn = GLElementKeyframe::of(GLElementKeyframeKind::KRadialOpen);
    popIn.visibilityTarget = 255;
    popIn.scaleTarget = 1.0f;
    for (int i = 0; i < getElementCount(); ++i) {
        GLSimpleElement* element = getElement(i);
        // Ends any earlier animation first, so the new keyframe is the one that runs.
        element->finishAnimation();
        element->addKeyframe(i < firstArriving ? popOut : popIn, 0);
    }
    positionAllItems();
    setEndItems(0, getElementCount() - 1);
}

// Replaces the shown items in one go: arc and step first, then items, separators, the remembered
// turn and finally the replayed tap.
void GLTabbedRadialSubMenu::showTabImmediately(
    GLMenuTabImpl& tab, const GLRadialAngle& start, float sweep, float step)
{
    notify(GLMenuEvent::KTabSwitchStarted, 0, 0);
    detachShownElements();
    setArc(start, sweep);
    // Only the menu receives the computed step. The tab's own stays 0, so its next showing divides
    // the sweep by the item count of that time.
    if (getAngleStep() == 0.0f)
        setAngleStep(step);
    for (GLSimpleElement* element : tab.elements())
        addElement(element);
    if (hasSeparators()) {
        // The menu made a fresh pair per item; a tab that has its own keeps
        // those and the fresh ones go.
        std::vector<GLMenuSeparatorImpl*>& kept = tab.separators();
        std::vector<GLMenuSeparatorImpl*>& shown = separators();
        // Either way each separator ends with one owner, the tab. Equal counts: its old ones take
        // the fresh offsets and the fresh ones are deleted. Otherwise, as at a first showing or
        // after the item count changed, the old ones are deleted and the fresh ones adopted.
        if (kept.size() == shown.size()) {
            for (std::size_t j = 0; j < shown.size(); ++j) {
                kept[j]->setAngularOffset(shown[j]->getAngularOffset());
                delete shown[j];
                shown[j] = kept[j];
            }
        } else {
            for (GLMenuSeparatorImpl* s : kept)
                delete s;
            kept = shown;
        }
        for (int i = 0; i < getElementCount(); ++i)
            positionSeparators(i);
    }
    if (tab.hasRememberedAngle() && getElementCount() > 0) {
        const GLRadialAngle& remembered = tab.getRememberedAngle();
        // One turn for all items keeps their spacing. If the first item lies at 10 and 40 was
        // remembered, every item moves by 30, so 10, 30, 50 become 40, 60, 80.
        const float turn = radial::wrap(remembered.angle - getItemAngle(0).angle, remembered.period);
        for (int i = 0; i < getElementCount(); ++i) {
            const GLRadialAngle a = getItemAngle(i);
            setItemAngle(i, GLRadialAngle(a.angle + turn, a.period));
        }
        positionAllItems();
    } else {
        notify(GLMenuEvent::KTabSwitchStarted, 0, 0);
    }
    if (isOpened()) {
        for (int i = 0; i < getElementCount(); ++i)
            getElement(i)->setVisibility(255);
    }
    findEndItems();
    setEndItems(0, getElementCount() - 1);
    // Listeners of this tap still see isSwitching() as true; the finished event follows after the
    // flag is cleared.
    completeTap(tab.getRememberedElement());
    m_switching = false;
    notify(GLMenuEvent::KTabSwitchFinished, 0, 0);
}

// Replays press, release and click on the remembered item, so listeners react as they would to a
// real tap. Null, or an item no longer in this menu, does nothing.
void GLTabbedRadialSubMenu::completeTap(GLSimpleElement* e)
{
    if (!e || e->getParent() != this)
        return;
    const int index = indexOf(e);
    e->notify(GLElementEvent::KTouchDown, 0, 0);
    notify(GLMenuEvent::KElementPressed, 0, index);
    showTooltip(e);
    GLElementsManagerIface* manager = getManager();
    if (manager)
        manager->setSelectedElement(e);
    e->notify(GLElementEvent::KTouchUp, 0, 0);
    notify(GLMenuEvent::KElementReleased, 0, index);
    // Items of another touch mode remain the manager's selection.
    if (manager && e->getTouchMode() == GLSimpleElement::KTouchModeRelease)
        manager->setSelectedElement(nullptr);
    e->notify(GLElementEvent::KClick, 0, 0);
    // Iterates over a copy because a listener may change the menu's items; indexOf then skips
    // those removed meanwhile.
    for (GLSimpleElement* other : std::vector<GLSimpleElement*>(elements())) {
        if (other != e && indexOf(other) >= 0)
            other->notify(GLElementEvent::KOtherClicked, 0, 0);
    }
    notify(GLMenuEvent::KElementClicked, 0, indexOf(e));
}

void GLTabbedRadialSubMenu::applyTransition(GLMenuTransition kind, double progress)
{
    if (kind != GLMenuTransition::KTabSwitch) {
        GLRadialSubMenu::applyTransition(kind, progress);
        return;
    }
    // A switch finished early leaves nothing to do for progress that still arrives.
    if (!m_switching)
        return;
    m_switchProgress = progress;
    const float s = smootherstep(progress);
    const float r0 = m_switchInnerRadius;
    const float r = getRadiusValue();
    // The two sets move in opposite directions between the inner and the normal radius. With radii
    // 60 and 100, progress 0.25 puts arriving items at about 64 and leaving ones at about 96; at
    // 0.5 both are at 80.
    const float arriving = r0 + (r - r0) * s;
    const float leaving = r0 + (r - r0) * (1.0f - s);
    for (int i = 0; i < getElementCount(); ++i) {
        const bool isLeaving = i >= m_firstLeavingItem && i < m_firstLeavingItem + m_leavingItemCount;
        itemRadii()[static_cast<std::size_t>(i)] = isLeaving ? leaving : arriving;
        positionItem(i);
    }
    // An exact comparison: the switch ends only when progress is passed as precisely 1.0, as the
    // callers that cut it short do.
    if (progress == 1.0) {
        // The radio group's index counted the leaving items.
        GLSimpleElement* selected = getElement(getSelectedIndex());
        // Collected before removal, since each removal shifts the indices of the rest.
        std::vector<GLSimpleElement*> gone;
        for (int i = m_firstLeavingItem; i < m_firstLeavingItem + m_leavingItemCount; ++i)
            gone.push_back(getElement(i));
        for (GLSimpleElement* element : gone) {
            if (!element)
                continue;
            // Brings the item to the end of its animation, so it doesn't go back to its tab half
            // faded.
            element->completeAnimationSteps();
            removeElement(element);
        }
        // With four leaving items, a selection at index 5 becomes index 1.
        setSelectedIndex(selected ? indexOf(selected) : -1);
        setEndItems(0, getElementCount() - 1);
        m_switching = false;
        m_cacheStale = true;
        m_leavingItemCount = 0;
        notify(GLMenuEvent::KTabSwitchFinished, 0, 0);
    }
    setNeedsRedraw();
}

bool GLTabbedRadialSubMenu::isTransitionRunning(double time) const
{
    // Progress decides here, not the time: showTabAnimated resets it to 0 and applyTransition
    // advances it.
    if (getTransitionKind() == GLMenuTransition::KTabSwitch && m_switchProgress < 1.0)
        return true;
    return GLRadialSubMenu::isTransitionRunning(time);
}
