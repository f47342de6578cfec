/*
 * Holds the elements of one tab of a tabbed sub-menu, reacts to clicks and menu events there, and
 * picks the arc a tab is laid out on. A tab owns the elements and separators put into it and
 * deletes them when it is destroyed. A click on one of its elements can change the tab's pair of
 * icons. Opening, closing and tab switching are looked up in a table and passed on as actions to
 * the host's user interface and to the toolkit editor, in the order the table row asks for.
 */
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"

#include "opengl/glmenucontrols/gl_elements_manager_iface.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <utility>

// Tabs.

GLMenuTabImpl::GLMenuTabImpl(GLTabbedRadialSubMenu* owner)
    : m_owner(owner)
{
}

// The loop runs over a copy of the list, so it stays valid even if deleting an element changes
// m_elements. Without an owner there is no manager to ask, and the selection is left as it is.
GLMenuTabImpl::~GLMenuTabImpl()
{
    GLElementsManagerIface* manager = m_owner ? m_owner->getManager() : nullptr;
    for (GLSimpleElement* element : std::vector<GLSimpleElement*>(m_elements)) {
        // An element of a tab that is not shown has no parent to clear the
        // selection for it.
        if (manager && manager->getSelectedElement() == element)
            manager->setSelectedElement(nullptr);
        delete element;
    }
    m_elements.clear();
    for (GLMenuSeparatorImpl* separator : m_separators)
        delete separator;
    m_separators.clear();
    m_normalIcon.releaseResource();
    m_activeIcon.releaseResource();
}

GLSimpleElement* GLMenuTabImpl::getElement(int index) const
{
    return index >= 0 && index < getElementCount() ? m_elements[static_cast<std::size_t>(index)] : nullptr;
}

GLSimpleElement* GLMenuTabImpl::findElement(const std::string& name) const
{
    const auto it = std::find_if(
        m_elements.begin(), m_elements.end(), [&](const GLSimpleElement* e) { return e->getName() == name; });
    return it == m_elements.end() ? nullptr : *it;
}

// Null and repeated elements are dropped; a second entry for the same element would make the
// destructor delete it twice.
void GLMenuTabImpl::addElement(GLSimpleElement* element)
{
    if (!element || std::find(m_elements.begin(), m_elements.end(), element) != m_elements.end())
        return;
    m_elements.push_back(element);
}

// Takes the element out of its parent menu as well as out of the tab, but does not delete it. The
// iterator found at the start is used again by the final erase, so nothing in between may add to
// or remove from m_elements.
void GLMenuTabImpl::removeElement(GLSimpleElement* element)
{
    const auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (it == m_elements.end())
        return;
    if (GLMenu* parent = element->getParent())
        parent->removeElement(element);
    element->setParent(nullptr);
    if (m_rememberedElement == element)
        m_rememberedElement = nullptr;
    m_elements.erase(it);
}

void GLMenuTabImpl::setIcons(int normalResource, int activeResource)
{
    for (auto [icon, index] : {std::pair{&m_normalIcon, normalResource}, std::pair{&m_activeIcon, activeResource}}) {
        // An icon that already shows the wanted resource is kept, which spares a reload when only
        // one of the two changes.
        if (icon->loaded && icon->resourceIndex == index)
            continue;
        icon->loadResource(index);
    }
}

// Listeners.

void TabbedEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event, double, double)
{
    // A repeated click on the element that last set the icons is ignored, so it loads nothing
    // again.
    if (event != GLElementEvent::KClick || !tab || icons.empty() || element == lastClicked)
        return;
    for (int i = 0; i < tab->getElementCount(); ++i) {
        if (tab->getElement(i) != element)
            continue;
        // Entries of icons match the tab's elements by index: a click on element 2 loads
        // icons[2][0] and icons[2][1]. An element beyond the end of icons changes neither the
        // icons nor lastClicked.
        if (static_cast<std::size_t>(i) < icons.size()) {
            lastClicked = element;
            tab->setIcons(icons[static_cast<std::size_t>(i)][0], icons[static_cast<std::size_t>(i)][1]);
        }
        return;
    }
}

namespace {

// What each menu event tells: the action, the second number, and whether the
// host hears it before the editor.
struct TabbedReport {
    GLMenuEvent event;
    PhotoEditorActionId action;
    double b;
    bool hostFirst;
    bool carriesTab;  ///< the first number is the tab index, not the tab's kind
    bool hostOnlyWhenTouched;  ///< the host hears it only for a tab the user tapped
};

constexpr TabbedReport kTabbedReports[] = {
    {GLMenuEvent::KOpened, PhotoEditorActionId::KShowHideHistory, 1.0, true, false, false},
    {GLMenuEvent::KOpenFinished, PhotoEditorActionId::KGLMenuVisibilityChanged, 1.0, true, false, false},
    {GLMenuEvent::KClosed, PhotoEditorActionId::KShowHideHistory, 0.0, true, false, false},
    {GLMenuEvent::KCloseFinished, PhotoEditorActionId::KGLMenuVisibilityChanged, 0.0, true, false, false},
    // The host shows the tab's name for it: only a tab the user chose is named.
    {GLMenuEvent::KTabSwitchStarted, PhotoEditorActionId::KShowSwitchTabHint, 0.0, false, true, true},
    {GLMenuEvent::KTabSwitchFinished, PhotoEditorActionId::KLeftTabChanged, 0.0, false, true, false},
};

// The first number of the opening and closing reports: which kind of tab is shown.
constexpr double kFirstTabKind = 3.0;
constexpr double kOtherTabKind = 1.0;

} // namespace

// Events without a row in the table are dropped. When tab 0 opens, host and then editor get
// KShowHideHistory with 3 and 1; for another tab the numbers are 1 and 1. A menu that is not a
// tabbed one reports -1 where a tab index is due.
void TabbedMenuEventListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double, double)
{
    const auto* report = std::find_if(std::begin(kTabbedReports), std::end(kTabbedReports),
        [event](const TabbedReport& r) { return r.event == event; });
    if (report == std::end(kTabbedReports))
        return;
    const auto* tabbed = dynamic_cast<const GLTabbedRadialSubMenu*>(menu);
    const double a = report->carriesTab ? (tabbed ? tabbed->getCurrentTab() : -1.0)
                                        : (tabbed && tabbed->getCurrentTab() == 0 ? kFirstTabKind : kOtherTabKind);
    PhotoEditorUserInterface* ui = toolkitUserInterface();
    // Only the host is skipped for a switch the user did not make by touch; the editor still gets
    // the action.
    if (report->hostOnlyWhenTouched && !(tabbed && tabbed->isSwitchChosenByTouch()))
        ui = nullptr;
    GLToolkitEditor* editor = toolkitEditor();
    if (report->hostFirst && ui)
        ui->performUIAction(report->action, a, report->b);
    if (editor)
        editor->performAction(report->action, a, report->b);
    if (!report->hostFirst && ui)
        ui->performUIAction(report->action, a, report->b);
}

// Chooses the arc by the number of elements, with separate figures for side 0. Three elements on
// side 1 start at 10.5 and sweep 70 with a step of 35, which is the sweep shared by two gaps. A
// tab with one element or none gets start 45 and no sweep.
void arrangeTabbedSubMenuArc(GLMenuTab* tab, int side, bool setStep)
{
    if (!tab)
        return;
    const int n = tab->getElementCount();
    const bool first = side == 0;
    float start = 45.0f;
    float sweep = 0.0f;
    float step = 0.0f;
    if (n >= 4) {
        start = first ? 359.0f : 3.0f;
        sweep = first ? 95.0f : 87.0f;
        // Odd sides use 29 whatever the count; even sides, 0 included, get 25.5 from six elements
        // on and 0 for four or five.
        step = (side & 1) != 0 ? 29.0f : (n >= 6 ? 25.5f : 0.0f);
    } else if (n == 3) {
        start = first ? 5.0f : 10.5f;
        sweep = first ? 79.0f : 70.0f;
        step = first ? 0.0f : 35.0f;
    } else if (n == 2) {
        start = first ? 24.0f : 21.0f;
        sweep = first ? 50.0f : 54.0f;
        step = first ? 0.0f : 54.0f;
    }
    tab->setArcStart(GLRadialAngle(start, 360.0f));
    tab->setSweep(sweep);
    if (setStep)
        tab->setAngleStep(step);
}
