/*
 * Runs one on-canvas menu tree: builds the root over the editor's viewport, updates and draws it,
 * feeds touches into its menu and answers actions sent by number. Touches go through two maps
 * keyed by touch id, one holding the fingers that are down and whether the menu may have them, the
 * other whether the menu's multi-touch path took them, so a touch must begin before it moves or
 * ends. A long press has no event of its own and is noticed by the next frame or touch call.
 * Hiding controls fills lists of elements that the matching show action reads back.
 */
#include "opengl/glmenucontrols/gl_elements_delegate.h"

#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_simple_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <deque>

using enum PhotoEditorActionId;

namespace {

// A finger held this long without moving is a long press (single precision,
// as the frame loop compares it).
constexpr float kLongPressSeconds = 0.7f;
// Two captured taps closer in time and space are a double tap.
constexpr float kDoubleTapSeconds = 0.7f;
// Compared with squared distances, which spares a square root: 2500 is 50 squared, and the test is
// strict, so a tap exactly 50 away no longer counts.
constexpr int kDoubleTapDistanceSquared = 2500;
// Screens of fewer square points than this are compact.
constexpr long kCompactScreenArea = 750000;

constexpr const char* kRootName = "main (screen)";

// With no user interface registered the answer is 0.0, so isCompactScreen then sees neither tablet
// nor phone and an area of 0, and reports a compact screen.
double uiAction(PhotoEditorActionId id)
{
    PhotoEditorUserInterface* ui = toolkitUserInterface();
    return ui ? ui->performUIAction(id, 0, 0) : 0.0;
}

GLElementKeyframe alphaKeyframe(GLElementKeyframeKind kind, float alpha)
{
    GLElementKeyframe k = GLElementKeyframe::of(kind);
    k.alphaTarget = alpha;
    return k;
}

// Plain int arithmetic: the sum fits as long as neither difference is larger than 32767 in size.
int distanceSquared(base::BasicPoint<int> a, int x, int y)
{
    const int dx = a.x - x;
    const int dy = a.y - y;
    return dx * dx + dy * dy;
}

} // namespace

// Controls are handed the addresses of the two listener members, so their owner is set before a
// control can be built. Loading the icons here is only an early try; without a host it is repeated
// at the next lookup.
GLElementsDelegate::GLElementsDelegate()
{
    m_elementListener.owner = this;
    m_comboListener.owner = this;
    loadParameterIcons();
}

GLElementsDelegate::~GLElementsDelegate()
{
    // The group does not own its members: let go of them while they live.
    m_groupComboBox.clear();
    // The tree goes while the listeners its elements point to still exist. Left to member
    // destruction, the listeners would go first, as they are declared after m_root.
    m_root.reset();
    m_selected = nullptr;
}

// Gives an empty rectangle at 0, 0 when there is no editor. It leaves the m_viewport members alone
// unless they are passed in, so that KDisplayChanged can compare the new rectangle with the one
// last applied.
void GLElementsDelegate::readViewport(int& left, int& top, int& width, int& height) const
{
    const GLToolkitEditor* editor = toolkitEditor();
    left = editor ? editor->viewportLeft() : 0;
    top = editor ? editor->viewportTop() : 0;
    width = editor ? editor->viewportWidth() : 0;
    height = editor ? editor->viewportHeight() : 0;
}

GLSimpleElement* GLElementsDelegate::getRootElement()
{
    if (m_root)
        return m_root.get();
    // Read into the members, not into locals: this is the rectangle that the first KDisplayChanged
    // is compared with.
    readViewport(m_viewportLeft, m_viewportTop, m_viewportWidth, m_viewportHeight);
    m_root = std::make_unique<GLSimpleElement>(kRootName, GLSimpleElement::KFill, static_cast<float>(m_viewportLeft),
        static_cast<float>(m_viewportTop), static_cast<float>(m_viewportWidth), static_cast<float>(m_viewportHeight));
    m_root->setVisibility(0);
    new GLSimpleMenu(m_root.get(), this);  // becomes the root's sub-menu, owned by it
    return m_root.get();
}

GLSimpleMenu* GLElementsDelegate::getRootMenu()
{
    return m_root ? dynamic_cast<GLSimpleMenu*>(m_root->getSubMenu()) : nullptr;
}

// The host's word on the device decides when exactly one of tablet and phone is set. When both or
// neither are, the area does: 1024 by 700 is 716800 and compact, 1024 by 768 is 786432 and not.
bool GLElementsDelegate::isCompactScreen()
{
    const bool tablet = uiAction(KIsTablet) != 0.0;
    const bool phone = uiAction(KIsPhone) != 0.0;
    if (tablet != phone)
        return phone;
    const long width = static_cast<long>(uiAction(KGetScreenWidth));
    const long height = static_cast<long>(uiAction(KGetScreenHeight));
    return width * height < kCompactScreenArea;
}

// Reads the viewport afresh, since the cached one changes only with KDisplayChanged. For n = 40
// the smaller side must be at least 400, so 390 is too small.
bool GLElementsDelegate::isTooSmallFor(int n)
{
    int left = 0, top = 0, width = 0, height = 0;
    readViewport(left, top, width, height);
    return isCompactScreen() || std::min(width, height) < 10 * n;
}

// Takes the highlight off the old element before the new one gets it, so the two are not lit
// together. Null just clears the selection, and selecting the same element again changes nothing.
void GLElementsDelegate::setSelectedElement(GLSimpleElement* element)
{
    if (element == m_selected)
        return;
    if (m_selected)
        m_selected->setHighlighted(false);
    m_selected = element;
    if (m_selected)
        m_selected->setHighlighted(true);
}

// Only asks; the caller must follow up with onLongPress, which disarms the press. A press armed at
// 10.0 is not due at 10.5 and is due at 10.8.
bool GLElementsDelegate::longPressIsDue() const
{
    return m_longPressArmed && static_cast<float>(toolkitTouchTime() - m_longPressStart) > kLongPressSeconds;
}

// Doubles as the clock of the long press: a finger lying still sends no touch event, so a press
// can be noticed here while it is still down.
bool GLElementsDelegate::needsRedraw(double time)
{
    // Timed on the touches' line, as the press was: the canvas time passes
    // over a pause by a step only.
    if (longPressIsDue())
        onLongPress(m_longPressPoint.x, m_longPressPoint.y);
    return m_root ? m_root->needsRedraw(time) : false;
}

void GLElementsDelegate::update(double time)
{
    if (m_root)
        m_root->update(time);
    if (!m_returning.empty()) {
        const std::vector<GLSimpleElement*> alive = treeElements(false);
        // A control stays listed while it is in the tree with its alpha still at 0. The search
        // comes first in the condition, so the pointer of a deleted element is compared but not
        // followed.
        std::erase_if(m_returning, [&](GLSimpleElement* element) {
            return std::find(alive.begin(), alive.end(), element) == alive.end() || element->getAlpha() != 0.0f;
        });
    }
}

// The order gives the depth: the menu's underlays lie beneath the whole tree and its overlays
// above it.
void GLElementsDelegate::draw(double time)
{
    if (!m_root)
        return;
    GLMenu* menu = m_root->getSubMenu();
    if (menu)
        menu->renderUnderlays(time);
    m_root->render(time);
    if (menu)
        menu->renderOverlays(time);
}

void GLElementsDelegate::touchBegan(int touchId, int x, int y, bool* handled)
{
    // Runs before any hit test, since a control whose alpha is still 0 could not be hit.
    finishReturnForTouch();
    // A press held long enough before this touch began was a long press.
    if (longPressIsDue())
        onLongPress(m_longPressPoint.x, m_longPressPoint.y);
    // Remembers whether the touch was already taken before this call, so that only one taken here
    // by the multi-touch path is recorded as a tap.
    const bool wasHandled = *handled;
    GLToolkitEditor* editor = toolkitEditor();
    const double claim = editor ? editor->performAction(KToolWantsTouch, x, y) : DBL_MAX;
    // Both 0.0 and DBL_MAX mean no claim; DBL_MAX is also what performAction below returns when it
    // has no answer.
    const bool toolClaims = claim != 0.0 && claim != DBL_MAX;
    // Entered before counting, so the first finger gives a count of 1. A touch claimed by the tool
    // keeps its entry too, and so counts as a finger that is down.
    m_activeTouches[touchId] = true;
    const int count = static_cast<int>(m_activeTouches.size());
    if (GLMenu* menu = m_root ? m_root->getSubMenu() : nullptr) {
        // A lone finger is offered to the controls first. The multi-touch path gets what they
        // leave, even from a single finger, unless the tool claims it.
        if (count == 1)
            menu->touchBegan(x, y, touchId, handled);
        const bool takenBySingle = !wasHandled && *handled;
        if (*handled || toolClaims) {
            m_menuTouches[touchId] = false;
        } else {
            menu->multiTouchBegan(x, y, touchId, handled, count);
            m_menuTouches[touchId] = *handled;
        }
        // The tool has this touch: marked false, it is passed over by touchMoved and endTouch,
        // while the fingers that follow still see it in the count.
        if (!*handled && toolClaims)
            m_activeTouches[touchId] = false;
        // Only a touch taken by the multi-touch path is a tap on the canvas. Taps beginning at 5.0
        // and 5.3 leave 5.0 in m_previousTapTime and 5.3 in m_lastTapTime, which endTouch reads
        // when the second one lifts.
        if (!wasHandled && !takenBySingle && *handled) {
            m_previousTapTime = m_lastTapTime;
            m_lastTapTime = toolkitTouchTime();
            if (m_lastTapPoint != base::BasicPoint<int>{x, y}) {
                m_previousTapPoint = m_lastTapPoint;
                m_lastTapPoint = {x, y};
            }
        }
    }
    // A press is armed only for a lone finger that nobody took; a second finger coming down
    // disarms it.
    if (!*handled && count == 1) {
        m_longPressArmed = true;
        m_longPressPoint = {x, y};
        m_longPressStart = toolkitTouchTime();
    } else {
        m_longPressArmed = false;
    }
}

bool GLElementsDelegate::wheel(int x, int y, float notches, bool precise)
{
    GLMenu* menu = m_root ? m_root->getSubMenu() : nullptr;
    return menu && menu->wheel(x, y, notches, precise);
}

void GLElementsDelegate::touchMoved(int touchId, int x, int y, int dx, int dy, bool* handled)
{
    if (!m_root || !m_activeTouches[touchId])
        return;
    // Held long enough before it moved, the press was a long press.
    if (longPressIsDue())
        onLongPress(m_longPressPoint.x, m_longPressPoint.y);
    // One move, however small, ends the press as a candidate for a long press.
    m_longPressArmed = false;
    const int count = static_cast<int>(m_activeTouches.size());
    GLMenu* menu = m_root->getSubMenu();
    if (!menu)
        return;
    // The path chosen when the touch began holds to its end. A touch the multi-touch path did not
    // take reaches the controls only while it is the one finger down.
    if (m_menuTouches[touchId])
        menu->multiTouchMoved(x, y, dx, dy, touchId, handled, count);
    else if (count == 1)
        menu->touchMoved(x, y, dx, dy, touchId, handled);
}

void GLElementsDelegate::touchEnded(int touchId, int x, int y, bool* handled)
{
    endTouch(touchId, x, y, handled, TouchEnd::KLifted);
}

void GLElementsDelegate::touchCancelled(int touchId, int x, int y, bool* handled)
{
    endTouch(touchId, x, y, handled, TouchEnd::KCancelled);
}

void GLElementsDelegate::touchLetGo(int touchId, int x, int y, bool* handled)
{
    endTouch(touchId, x, y, handled, TouchEnd::KLetGo);
}

void GLElementsDelegate::endTouch(int touchId, int x, int y, bool* handled, TouchEnd how)
{
    // A press held long enough while the program stood still, so that no
    // tick saw it down, was a long press all the same; a cancelled one is
    // no gesture at all, and one let go of with its finger still down makes
    // none after its end.
    if (how == TouchEnd::KCancelled)
        m_longPressArmed = false;
    else if (longPressIsDue())
        onLongPress(m_longPressPoint.x, m_longPressPoint.y);
    if (how == TouchEnd::KLetGo)
        m_longPressArmed = false;
    const bool wasHandled = *handled;
    bool takenByGesture = false;
    const auto active = m_activeTouches.find(touchId);
    if (m_root && active != m_activeTouches.end() && active->second) {
        // Counted before the entry is erased, so the number still includes the finger that is
        // ending.
        const int count = static_cast<int>(m_activeTouches.size());
        if (GLMenu* menu = m_root->getSubMenu()) {
            if (m_menuTouches[touchId]) {
                menu->multiTouchEnded(x, y, touchId, handled, count);
                takenByGesture = !wasHandled && *handled;
            } else if (count == 1) {
                menu->touchEnded(x, y, touchId, handled);
            }
        }
        m_menuTouches.erase(touchId);
    }
    m_activeTouches.erase(touchId);
    // The first tap's start is measured against the second one's lift: begun at 5.0 and lifted
    // again at 5.4 makes 0.4 seconds. A lone first tap finds the initial -1.0 in
    // m_previousTapTime, at least a second back for any touch time from 0 on. The lift must also
    // lie near both recorded points.
    if (how == TouchEnd::KLifted && takenByGesture
        && static_cast<float>(toolkitTouchTime() - m_previousTapTime) < kDoubleTapSeconds
        && distanceSquared(m_previousTapPoint, x, y) < kDoubleTapDistanceSquared
        && distanceSquared(m_lastTapPoint, x, y) < kDoubleTapDistanceSquared) {
        m_doubleTapTime = m_lastTapTime;
        onCanvasDoubleTap(x, y);
    }
}

// Disarms before the menu is called, so one press makes at most one long press, whichever of the
// frame or touch calls notices it.
void GLElementsDelegate::onLongPress(int x, int y)
{
    m_longPressArmed = false;
    if (!m_root || !m_root->getSubMenu())
        return;
    bool handled = false;
    m_root->getSubMenu()->longPress(x, y, &handled);
}

// Switches between full size and fitted. The scale has 0x10000 as 1, so at 0x20000 the factor is
// 65536 / 131072 = 0.5, which leads back to 1, and at exactly 1 the image is fitted. A scale of 0
// is left alone, as it cannot be divided by.
void GLElementsDelegate::onCanvasDoubleTap(int x, int y)
{
    m_longPressArmed = false;
    GLToolkitEditor* editor = toolkitEditor();
    if (!editor)
        return;
    const int scale = editor->imageScale();
    if (scale == 0x10000)
        editor->fitImage();
    else if (scale != 0)
        editor->zoomAndPan(0, 0, static_cast<float>(x), static_cast<float>(y), 65536.0f / static_cast<float>(scale));
}

// Builds the root if there is none, so the result holds at least that. The pointers are good only
// until the tree next changes, which is why callers fetch the list anew.
std::vector<GLSimpleElement*> GLElementsDelegate::treeElements(bool includeInternal)
{
    std::vector<GLSimpleElement*> all;
    if (!getRootElement())
        return all;
    std::deque<GLSimpleElement*> queue{m_root.get()};
    while (!queue.empty()) {
        GLSimpleElement* element = queue.front();
        queue.pop_front();
        all.push_back(element);
        if (GLMenu* sub = element->getSubMenu()) {
            for (int i = 0; i < sub->getElementCount(); ++i)
                queue.push_back(sub->getElement(i));
            if (includeInternal) {
                for (int i = 0; i < sub->getInternalElementCount(); ++i)
                    queue.push_back(sub->getInternalElement(i));
            }
        }
    }
    return all;
}

// Searches internal elements as well. Of several elements with one name the shallowest is found,
// since the list runs breadth first. It does not build the tree: before the root exists the answer
// is null.
GLSimpleElement* GLElementsDelegate::findElement(const char* name)
{
    if (!name || !m_root)
        return nullptr;
    for (GLSimpleElement* element : treeElements(true)) {
        if (element->getName() == name)
            return element;
    }
    return nullptr;
}

bool GLElementsDelegate::keepsControlsHidden()
{
    const GLToolkitEditor* editor = toolkitEditor();
    const bool isMain = editor && editor->isMainMenu(this);
    const GLVec2 size = m_root ? m_root->getScaledSize() : GLVec2{};
    return !isMain && isCompactScreen() && size.x > size.y && uiAction(KIsHistoryExpanded) != 0.0;
}

void GLElementsDelegate::hideAllControls()
{
    // Controls hidden again are no longer on their way back.
    m_returning.clear();
    for (GLSimpleElement* element : treeElements(false)) {
        // The alpha is noted before it is set to 0, as showAllControls has nothing else to restore
        // from.
        m_savedAlphas.push_back({element, element->getFinalAlpha()});
        element->setAlpha(0.0f);
    }
}

void GLElementsDelegate::showAllControls()
{
    for (GLSimpleElement* element : treeElements(false)) {
        if (auto* slider = dynamic_cast<GLSliderButton*>(element))
            slider->positionChangedIndicator();
    }
    const bool restore = !keepsControlsHidden();
    const std::vector<GLSimpleElement*> alive = treeElements(false);
    GLMenu* rootMenu = restore ? nullptr : getRootMenu();
    for (const SavedAlpha& saved : m_savedAlphas) {
        // Elements deleted while hidden are skipped.
        if (std::find(alive.begin(), alive.end(), saved.element) == alive.end())
            continue;
        saved.element->addKeyframe(alphaKeyframe(GLElementKeyframeKind::KRestoreAlpha, saved.alpha), kKeyframeCancelOpposite);
        // A control saved at alpha 0 returns to 0, so update would have no change of alpha by
        // which to drop it from m_returning.
        if (restore && saved.alpha != 0.0f)
            m_returning.push_back(saved.element);
        if (!restore) {
            // The restore is run to its end before the dim is added, and the dim is then completed
            // as well, so the control goes from hidden to dimmed without a frame in between.
            saved.element->completeAnimationSteps();
            saved.element->addKeyframe(alphaKeyframe(GLElementKeyframeKind::KDim, 0.0f), kKeyframeCancelOpposite);
            if (GLMenu* sub = saved.element->getSubMenu())
                sub->dim();
            saved.element->completeAnimationSteps();
            // Kept dimmed as if the controls had been hidden, so that they
            // come back when the history list closes.
            if (rootMenu && rootMenu->indexOf(saved.element) >= 0
                && std::find(m_dimmedElements.begin(), m_dimmedElements.end(), saved.element) == m_dimmedElements.end())
                m_dimmedElements.push_back(saved.element);
        }
    }
    m_savedAlphas.clear();
}

void GLElementsDelegate::finishReturnForTouch()
{
    // A control is hit only once it shows, and its fade back begins with a
    // frame. On the desktop a screen turns with a resize, and a click can
    // come right after it, before any frame: the user aims at the controls
    // that stood there before, so they are back for the touch.
    if (m_returning.empty())
        return;
    const std::vector<GLSimpleElement*> alive = treeElements(false);
    for (GLSimpleElement* element : m_returning)
        if (element->getAlpha() == 0.0f && std::find(alive.begin(), alive.end(), element) != alive.end())
            element->completeAnimationSteps();
    m_returning.clear();
}

// The element's name comes as the address of a C string held in a double, which is exact up to 2
// to the power 53; the string must live through the call. An address of 0 finds nothing.
double GLElementsDelegate::answerElementQuery(int actionId, double a, double b)
{
    const auto* name = reinterpret_cast<const char*>(static_cast<uint64_t>(a));
    GLSimpleElement* element = findElement(name);
    if (!element)
        return DBL_MAX;
    if (actionId == static_cast<int>(KIsElementVisible))
        return element->getVisibility() != 0 ? 1.0 : 0.0;
    const GLVec2 v = actionId == static_cast<int>(KGetElementPosition) ? element->getScreenPosition() : element->getScaledSize();
    // A non-zero b is the address of two floats that take x and y. DBL_MAX is then returned just
    // as for an unknown name, so the caller has to tell the two apart by other means.
    if (b != 0.0) {
        auto* out = reinterpret_cast<float*>(static_cast<int64_t>(b));
        out[0] = v.x;
        out[1] = v.y;
        return DBL_MAX;
    }
    // Without an output address the two floats travel as the raw eight bytes of the double, x
    // first. The caller must copy the bytes back out, as the value means nothing as a number.
    const float pair[2] = {v.x, v.y};
    double packed = 0;
    std::memcpy(&packed, pair, sizeof packed);
    return packed;
}

double GLElementsDelegate::performAction(int actionId, double a, double b)
{
    switch (static_cast<PhotoEditorActionId>(actionId)) {
    case KSetRotationInProgress:
        if (a != 0.0)
            hideAllControls();
        else
            showAllControls();
        return DBL_MAX;
    case KHideControls: {
        // Started afresh, so hiding twice does not list an element twice.
        m_dimmedElements.clear();
        GLMenu* menu = getRootMenu();
        if (!menu)
            return DBL_MAX;
        for (int i = 0; i < menu->getElementCount(); ++i) {
            GLSimpleElement* element = menu->getElement(i);
            const std::string name = element->getName();
            if (name == "Main Menu" || name == "Open Save")
                continue;
            element->addKeyframe(alphaKeyframe(GLElementKeyframeKind::KDim, 0.0f), kKeyframeCancelOpposite);
            if (GLMenu* sub = element->getSubMenu())
                sub->dim();
            m_dimmedElements.push_back(element);
        }
        return DBL_MAX;
    }
    case KShowControls: {
        GLMenu* menu = getRootMenu();
        // When the show is refused, m_dimmedElements stays as it is and a later KShowControls can
        // still bring the controls back.
        if (!menu || keepsControlsHidden())
            return DBL_MAX;
        for (GLSimpleElement* element : m_dimmedElements) {
            // Elements that have left the root menu since they were dimmed are passed over.
            if (menu->indexOf(element) < 0)
                continue;
            element->addKeyframe(alphaKeyframe(GLElementKeyframeKind::KUndim, 1.0f), kKeyframeCancelOpposite);
            if (GLMenu* sub = element->getSubMenu())
                sub->undim();
        }
        return DBL_MAX;
    }
    case KDisplayChanged: {
        // Makes sure m_root exists before it is used below. A root built here has just read the
        // viewport, so neither comparison finds a change.
        getRootElement();
        int left = 0, top = 0, width = 0, height = 0;
        readViewport(left, top, width, height);
        if (width != m_viewportWidth || height != m_viewportHeight)
            m_root->setSize(true, static_cast<float>(width), static_cast<float>(height));
        if (top != m_viewportTop || left != m_viewportLeft)
            m_root->setPosition(true, static_cast<float>(left), static_cast<float>(top));
        m_viewportLeft = left;
        m_viewportTop = top;
        m_viewportWidth = width;
        m_viewportHeight = height;
        return DBL_MAX;
    }
    case KCloseDropDownLists:
        for (GLSimpleElement* element : treeElements(false)) {
            if (auto* box = dynamic_cast<GLComboBox*>(element))
                box->closeList();
        }
        return DBL_MAX;
    case KGetElementPosition:
    case KGetElementSize:
    case KIsElementVisible:
        return answerElementQuery(actionId, a, b);
    default:
        return DBL_MAX;
    }
}
