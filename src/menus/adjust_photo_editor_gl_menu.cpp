/*
 * Builds a corner button with a ring menu of two tabs, mask modes and adjustment sliders, and
 * keeps the controls and the tool's values in step. The tool's item list is the store:
 * refreshPanels copies it into the controls, storeValues copies the controls back, and the
 * listeners turn clicks, drags and double clicks into select, store and apply calls. A slider's
 * position in its tab is also the index of its item in that list, which ties the two sides
 * together. build has to run first, as the lookups find nothing until the button and the tab
 * exist.
 */
#include "menus/adjust_photo_editor_gl_menu.h"
#include "menus/menu_buttons.h"

#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "resources/resource_manager.h"

namespace {

using A = PhotoEditorActionId;

constexpr float kArcStart = 200.0f;
constexpr float kSweep = 340.0f;
/// Where the ring's centre lies, in shares of the button's width: across
/// from the screen's left edge, and up from its bottom.
constexpr float kCentreAcross = 57.0f / 62.0f;
constexpr float kCentreUp = 54.0f / 62.0f;
constexpr double kCompactRadiusFactor = 1.46;
constexpr double kRegularRadiusFactor = 1.79;
constexpr float kCompactTabFactor = 0.635f;
constexpr float kInnerTabRadiusShare = 1.0f / 3.0f;
/// The sub-tool the shell goes back to when the sub-menu closes: moving the photo.
constexpr int kPanTool = 16;
/// The editor's request to put every control back to its default.
constexpr int kResetControlsAction = 84;

constexpr const char* kPreferences = "Adjust preferences";


}  // namespace

AdjustPhotoEditorGLMenu::~AdjustPhotoEditorGLMenu()
{
    // The group lets go of the panels before they are deleted, so it is not left holding dead
    // pointers.
    getPanelGroup().removeAllPanels();
    deletePanels();
    delete m_preferencesButton;
}

GLTabbedRadialSubMenu* AdjustPhotoEditorGLMenu::getSubMenu() const
{
    return m_preferencesButton ? dynamic_cast<GLTabbedRadialSubMenu*>(m_preferencesButton->getSubMenu()) : nullptr;
}

std::vector<ToolItemDescription>* AdjustPhotoEditorGLMenu::items() const
{
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    const std::vector<ToolItemDescription>* list = tool ? tool->getItemDescriptions() : nullptr;
    // The tool's list is its live store of the values, which the menu writes.
    return const_cast<std::vector<ToolItemDescription>*>(list);
}

std::vector<GLSliderButton*> AdjustPhotoEditorGLMenu::controls() const
{
    std::vector<GLSliderButton*> sliders;
    if (!m_generalTab)
        return sliders;
    // Elements that are not sliders stay as null entries, since dropping them would shift the
    // later sliders away from their items. Code that uses an entry therefore tests it for null.
    for (int i = 0; i < m_generalTab->getElementCount(); ++i)
        sliders.push_back(dynamic_cast<GLSliderButton*>(m_generalTab->getElement(i)));
    return sliders;
}

int AdjustPhotoEditorGLMenu::selectedControl() const
{
    // The selection is held by the manager of each control's parent, not here, and selectControl
    // writes to the same place. The first control its manager names is the answer; −1 means none.
    const std::vector<GLSliderButton*> sliders = controls();
    for (size_t i = 0; i < sliders.size(); ++i) {
        GLSliderButton* control = sliders[i];
        GLElementsManagerIface* manager = control && control->getParent() ? control->getParent()->getManager() : nullptr;
        if (manager && manager->getSelectedElement() == control)
            return static_cast<int>(i);
    }
    return -1;
}

void AdjustPhotoEditorGLMenu::selectControl(int index)
{
    const std::vector<GLSliderButton*> sliders = controls();
    // Out-of-range numbers and entries that are not sliders leave the selection as it was.
    if (index < 0 || static_cast<size_t>(index) >= sliders.size() || !sliders[static_cast<size_t>(index)])
        return;
    GLSliderButton* control = sliders[static_cast<size_t>(index)];
    if (GLElementsManagerIface* manager = control->getParent() ? control->getParent()->getManager() : nullptr)
        manager->setSelectedElement(control);
}

ToolParameterDescription* AdjustPhotoEditorGLMenu::parameterOf(int index, const GLSliderButton& control) const
{
    std::vector<ToolItemDescription>* list = items();
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return nullptr;
    ToolParameterList& parameters = (*list)[static_cast<size_t>(index)].parameters;
    // The parameter is looked up by the control's text, so that text has to match its name in the
    // item. A miss gives null, which callers take as a control to skip.
    if (!parameters.find(control.getText()))
        return nullptr;
    return &parameters.get(control.getText());
}

int AdjustPhotoEditorGLMenu::indexOf(const GLSimpleElement* element) const
{
    // Callers rule out a null element first, because an entry that is no slider is null as well
    // and would match.
    const std::vector<GLSliderButton*> sliders = controls();
    for (size_t i = 0; i < sliders.size(); ++i)
        if (sliders[i] == element)
            return static_cast<int>(i);
    return -1;
}

// Building.

void AdjustPhotoEditorGLMenu::build()
{
    GLSimpleElement* rootElement = getRootElement();
    GLSimpleMenu* root = getRootMenu();
    const bool compact = isCompactScreen();

    // The button comes first: the ring hangs on it, and its position and size set the ring's
    // centre below.
    m_preferencesButton = makeCornerButton(kPreferences, "tone_color", rootElement);
    root->addElement(m_preferencesButton);

    auto* sub = new GLTabbedRadialSubMenu(m_preferencesButton, this, GLRadialAngle(kArcStart, 360.0f), kSweep,
                                          static_cast<float>(compact ? kCompactRadiusFactor : kRegularRadiusFactor));
    sub->setBackgroundTexture(menuPicture("submenu_background"));
    sub->setSeparatorTexture(menuPicture("submenu_separator"));
    GLVec2 offset = cornerRingOffset(compact);
    if (!compact && rootElement) {
        const GLVec2 at = m_preferencesButton->getPosition();
        const GLVec2 size = m_preferencesButton->getSize();
        // Distance from the button's own centre to the ring's centre. A 62 × 62 button at (0, 706)
        // in a root 768 high gives (57 − 31, 768 − 54 − 737) = (26, −23).
        offset = {size.x * kCentreAcross - (size.x / 2 + at.x),
                  rootElement->getSize().y - size.x * kCentreUp - (size.y / 2 + at.y)};
    }
    sub->setCentreOffset(offset.x, offset.y);
    sub->setBackgroundOffset(offset.x, offset.y);
    sub->setInnerTabRadius(sub->getInnerTabRadius() * kInnerTabRadiusShare);
    if (compact)
        sub->setRingRatio(kCompactTabFactor);
    sub->addListener(&m_menuListener);

    // Tab 0: the partial-apply modes; tab 1: the adjustments.
    buildModeItems(sub, nullptr, &m_partialApplyListener, &m_modeIcons);
    m_modeIcons.tab = modeTab();
    m_modeIcons.icons = partialApplyTabIcons();
    setModeIconListener(&m_modeIcons);
    // Has to follow the mode items so that the adjustments become tab 1, which selectTab below and
    // the tab listener count on. Without a tool the list is empty and no sliders are added.
    addItemButtons(sub, items() ? *items() : std::vector<ToolItemDescription>{}, &m_adjustListener, true);
    // Taken right after the adjustments are added, while theirs is the last tab.
    m_generalTab = sub->getTab(sub->getTabCount() - 1);
    const float buttonHeight = m_preferencesButton->getSize().y;
    buildPanels(this, rootElement, &getPanelGroup(), &m_partialApplyListener,
                isTooSmallFor(static_cast<int>(buttonHeight)));
    for (int index = 0; index < static_cast<int>(kOptionCount); ++index)
        if (GLSimpleAditionalPanel* p = panel(index))
            p->addMenuListener(&m_panelsListener);
    arrangeTabbedSubMenuArc(m_generalTab, compact ? 1 : 0, true);
    arrangeTabbedSubMenuArc(modeTab(), compact ? 1 : 0, true);
    arrangeSubMenuArc(sub, compact ? 1 : 0, false);
    sub->setTabsVisible(true);
    sub->selectTab(1, false);
    sub->open();
    // Comes last, since it fills sliders and panels that must exist by now.
    refreshPanels();
}

// Values.

bool AdjustPhotoEditorGLMenu::refreshPartialApply()
{
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    m_partialApplyListener.setGuard(true);
    loadPanelValues(tool ? tool->getPartialApplyOptions() : nullptr, -1, false);
    m_partialApplyListener.setGuard(false);
    return true;
}

void AdjustPhotoEditorGLMenu::rebuildPartialApply()
{
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    const auto* options = tool ? tool->getPartialApplyOptions() : nullptr;
    // The tool's options are its live store of the mask settings.
    resetPanelValues(const_cast<std::vector<ToolItemDescription>*>(options), -1);
}

void AdjustPhotoEditorGLMenu::refreshPanels()
{
    // Loading moves controls, and a moved control reports a change. Without this flag the first
    // report would run storeValues and write controls not loaded yet over the tool's values.
    m_updating = true;
    const std::vector<GLSliderButton*> sliders = controls();
    for (size_t i = 0; i < sliders.size(); ++i) {
        GLSliderButton* control = sliders[i];
        if (!control)
            continue;
        if (ToolParameterDescription* p = parameterOf(static_cast<int>(i), *control)) {
            control->setValue(p->value[0]);
            control->setChangedIndicatorShown(p->value[0] != p->defaultValue[0]);
            // A combo box has a state number besides its value, so it gets the value cut to an int
            // as well.
            if (auto* box = dynamic_cast<GLComboBox*>(control))
                box->setState(static_cast<int>(p->value[0]));
        }
    }
    if (PhotoEditorToolGLMenuInterface* tool = getToolInterface()) {
        m_partialApplyListener.setGuard(true);
        loadPanelValues(tool->getPartialApplyOptions(), -1, true);
        m_partialApplyListener.setGuard(false);
    }
    m_updating = false;
}

void AdjustPhotoEditorGLMenu::storeValues()
{
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    storeMenuValues(tool ? const_cast<std::vector<ToolItemDescription>*>(tool->getPartialApplyOptions()) : nullptr);
}

void AdjustPhotoEditorGLMenu::storeMenuValues(std::vector<ToolItemDescription>* options)
{
    // Does nothing while values are being loaded or before build, so half-loaded controls never
    // reach the tool.
    if (m_updating || !m_generalTab)
        return;
    const std::vector<GLSliderButton*> sliders = controls();
    for (size_t i = 0; i < sliders.size(); ++i) {
        GLSliderButton* control = sliders[i];
        if (!control)
            continue;
        if (ToolParameterDescription* p = parameterOf(static_cast<int>(i), *control)) {
            p->value[0] = static_cast<float>(control->getValue());
            control->setChangedIndicatorShown(p->value[0] != p->defaultValue[0]);
        }
    }
    if (options)
        storePanelValues(options, -1);
}

bool AdjustPhotoEditorGLMenu::isAtDefaultValues()
{
    const std::vector<GLSliderButton*> sliders = controls();
    // Values are narrowed to float as in storeMenuValues: 0.1 held as a double would not equal a
    // default of 0.1f. Controls without a parameter are passed over, and the mask settings do not
    // count.
    for (size_t i = 0; i < sliders.size(); ++i)
        if (sliders[i])
            if (const ToolParameterDescription* p = parameterOf(static_cast<int>(i), *sliders[i]))
                if (static_cast<float>(sliders[i]->getValue()) != p->defaultValue[0])
                    return false;
    return true;
}

void AdjustPhotoEditorGLMenu::resetToDefaults()
{
    // Not marked as updating: each control that really moves reports it,
    // which stores the values and selects that adjustment.
    const std::vector<GLSliderButton*> sliders = controls();
    for (size_t i = 0; i < sliders.size(); ++i) {
        GLSliderButton* control = sliders[i];
        if (!control)
            continue;
        if (const ToolParameterDescription* p = parameterOf(static_cast<int>(i), *control)) {
            // Each report stores all sliders, so those not reached yet are stored with their old
            // values until their own turn.
            control->setValue(p->defaultValue[0]);
            // A control already at its default reports nothing, so its mark is cleared here in
            // either case.
            control->setChangedIndicatorShown(false);
        }
    }
}

double AdjustPhotoEditorGLMenu::performAction(int actionId, double a, double b)
{
    // After an apply the mask is the whole image again, and its tab says so.
    if (static_cast<A>(actionId) == A::KApplyFinished)
        if (GLMenuTab* modes = modeTab()) {
            modes->setIcons(menuPicture("tab_icon_entire_image"), menuPicture("tab_icon_entire_image_highlighted"));
            m_modeIcons.lastClicked = nullptr;
        }
    if (actionId == kResetControlsAction)
        resetToDefaults();
    // The actions handled above still go on to the base class, whose answer is returned.
    return PhotoEditorGLMenu::performAction(actionId, a, b);
}

// Listeners.

void AdjustPhotoEditorGLMenu::PartialApplyListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                    double a, double b)
{
    // A brush switched off is not news: the one switched on tells the tool.
    if (element && (event == GLElementEvent::KValueChanged || event == GLElementEvent::KGestureEnded)) {
        // The eraser is matched as PA_Eraser on a value change but as PA_Eraser_active at the end
        // of a gesture. A listed brush at 0 is dropped here; other elements are passed on even at
        // 0.
        const std::string& name = element->getName();
        const bool brush = name == "PA_Brush" || name == "PA_Smart_Brush" ||
                           name == (event == GLElementEvent::KValueChanged ? "PA_Eraser" : "PA_Eraser_active");
        auto* slider = dynamic_cast<GLSliderButton*>(element);
        if (brush && slider && slider->getValue() == 0.0)
            return;
    }
    PartialApplyMenuContract::onElementEvent(element, event, a, b);
}

void AdjustPhotoEditorGLMenu::AdjustPartialApplyPanelsEventListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double,
                                                                                 double)
{
    // Opening the last panel chooses the mode of the element selected in it.
    if (event != GLMenuEvent::KOpened || !menu)
        return;
    // Each panel has this listener, so the highest-numbered panel that exists is found first, and
    // events from the others are dropped below.
    GLSimpleAditionalPanel* last = nullptr;
    for (int index = 0; index < static_cast<int>(kOptionCount); ++index)
        if (GLSimpleAditionalPanel* p = m_menu->panel(index))
            last = p;
    PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
    if (!last || last->getMenu() != menu || !tool)
        return;
    GLSimpleElement* selected = nullptr;
    for (int i = 0; i < menu->getElementCount() && !selected; ++i)
        if (GLSimpleElement* e = menu->getElement(i); e && e->isSelected())
            selected = e;
    const std::vector<ToolItemDescription>* options = tool->getPartialApplyOptions();
    if (!selected || !options)
        return;
    // The mode number is the position of the option whose name equals the selected element's; with
    // no match the mode stays.
    for (std::size_t i = 0; i < options->size(); ++i)
        if ((*options)[i].name == selected->getName()) {
            tool->setPartialApplyMode(static_cast<int>(i));
            return;
        }
}

void AdjustPhotoEditorGLMenu::AdjustEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                   double, double)
{
    PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
    if (!tool || !element)
        return;
    switch (event) {
    case GLElementEvent::KClick: {
        const int index = m_menu->indexOf(element);
        if (index >= 0)
            tool->selectItem(index);
        break;
    }
    case GLElementEvent::KDoubleClick: {
        auto* control = dynamic_cast<GLSliderButton*>(element);
        const int index = m_menu->indexOf(element);
        // An index of −1 also ends here, since parameterOf answers null for it.
        const ToolParameterDescription* p = control ? m_menu->parameterOf(index, *control) : nullptr;
        if (!p)
            break;
        // If this moves the control, the KValueChanged it reports stores the default before
        // applyItem is called.
        control->setValue(p->defaultValue[0]);
        control->setChangedIndicatorShown(false);
        tool->applyItem();
        if (GLMenu* parent = control->getParent())
            parent->showTooltip(control);
        break;
    }
    case GLElementEvent::KValueChanged:
        // Reports raised while refreshPanels loads are the tool's own values coming back, so they
        // are ignored.
        if (m_menu->m_updating)
            break;
        // Stored before selecting, so the tool's list already holds the new value when selectItem
        // runs.
        m_menu->storeValues();
        if (element->getParent()) {
            const int index = m_menu->indexOf(element);
            if (index >= 0)
                tool->selectItem(index);
        }
        break;
    case GLElementEvent::KGestureEnded:
        if (m_menu->m_updating)
            break;
        // The final value is stored first, then applied; changes during the gesture only store and
        // select.
        m_menu->storeValues();
        tool->applyItem();
        break;
    default:
        break;
    }
}

void AdjustPhotoEditorGLMenu::AdjustMenuEventListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double a,
                                                                   double b)
{
    // Back on the adjustments of a small screen, the mask panel gives way.
    if (event == GLMenuEvent::KTabSwitchStarted && m_menu->isCompactScreen())
        if (auto* sub = m_menu->getSubMenu(); sub && sub->getCurrentTab() == 1)
            m_menu->closePanels();
    // Closing the ring switches the editor to the pan tool through the host, on any screen size.
    if (event == GLMenuEvent::KClosed)
        toolkitHostAction(A::KSetActiveTool, kPanTool, 0);
    // The base listener gets the events handled above as well.
    TabbedMenuEventListener::onMenuEvent(menu, event, a, b);
}
