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

constexpr float kArcStart = 359.0f;
constexpr float kSweep = 95.0f;
constexpr double kCompactRadiusFactor = 1.46;
constexpr double kRegularRadiusFactor = 1.79;
constexpr float kCompactTabFactor = 0.635f;
constexpr float kInnerTabRadiusShare = 1.0f / 3.0f;
/// The sub-tool the shell goes back to when the sub-menu closes: moving the photo.
constexpr int kPanTool = 16;
/// The editor's request to put every control back to its default.
constexpr int kResetControlsAction = 84;

constexpr const char* kPreferences = "Adjust preferences";
constexpr const char* kGeneralTab = "GeneralTab";


}  // namespace

AdjustPhotoEditorGLMenu::~AdjustPhotoEditorGLMenu()
{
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
    for (int i = 0; i < m_generalTab->getElementCount(); ++i)
        sliders.push_back(dynamic_cast<GLSliderButton*>(m_generalTab->getElement(i)));
    return sliders;
}

ToolParameterDescription* AdjustPhotoEditorGLMenu::parameterOf(int index, const GLSliderButton& control) const
{
    std::vector<ToolItemDescription>* list = items();
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size())
        return nullptr;
    ToolParameterList& parameters = (*list)[static_cast<size_t>(index)].parameters;
    if (!parameters.find(control.getText()))
        return nullptr;
    return &parameters.get(control.getText());
}

int AdjustPhotoEditorGLMenu::indexOf(const GLSimpleElement* element) const
{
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

    m_preferencesButton = makeCornerButton(kPreferences, "tone_color", rootElement);
    root->addElement(m_preferencesButton);

    auto* sub = new GLTabbedRadialSubMenu(m_preferencesButton, this, GLRadialAngle(kArcStart, 360.0f), kSweep,
                                          static_cast<float>(compact ? kCompactRadiusFactor : kRegularRadiusFactor));
    sub->setBackgroundTexture(menuPicture("submenu_background"));
    sub->setSeparatorTexture(menuPicture("submenu_separator"));
    const GLVec2 offset = cornerRingOffset(compact);
    sub->setCentreOffset(offset.x, offset.y);
    sub->setBackgroundOffset(offset.x, offset.y);
    sub->setInnerTabRadius(sub->getInnerTabRadius() * kInnerTabRadiusShare);
    if (compact)
        sub->setRingRatio(kCompactTabFactor);
    sub->addListener(&m_menuListener);

    // Tab 0: the partial-apply modes; tab 1: the adjustments.
    buildModeItems(sub, nullptr, &m_partialApplyListener, nullptr);
    m_generalTab = sub->createTab();
    m_generalTab->setTabName(kGeneralTab);
    m_generalTab->setIcons(menuPicture("tab_icon_adjustments"), menuPicture("tab_icon_adjustments_highlighted"));
    if (std::vector<ToolItemDescription>* list = items())
        for (const ToolItemDescription& item : *list) {
            if (item.parameters.empty())
                continue;
            if (GLSimpleElement* control = createParameterControl(item.parameters[0], &m_adjustListener)) {
                control->setTooltipEnabled(true);
                m_generalTab->addElement(control);
            }
        }
    const float buttonHeight = m_preferencesButton->getSize().y;
    buildPanels(this, rootElement, &getPanelGroup(), &m_partialApplyListener,
                rootElement && rootElement->getSize().y < 4 * buttonHeight);
    arrangeTabbedSubMenuArc(m_generalTab, compact ? 1 : 0, true);
    arrangeTabbedSubMenuArc(modeTab(), compact ? 1 : 0, true);
    arrangeSubMenuArc(sub, compact ? 1 : 0, false);
    sub->setTabsVisible(true);
    sub->selectTab(1, false);
    sub->open();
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
    m_partialApplyListener.setGuard(true);
    closePanels();
    loadPanelValues(tool ? tool->getPartialApplyOptions() : nullptr, -1, false);
    m_partialApplyListener.setGuard(false);
}

void AdjustPhotoEditorGLMenu::refreshPanels()
{
    m_updating = true;
    const std::vector<GLSliderButton*> sliders = controls();
    for (size_t i = 0; i < sliders.size(); ++i) {
        GLSliderButton* control = sliders[i];
        if (!control)
            continue;
        if (ToolParameterDescription* p = parameterOf(static_cast<int>(i), *control)) {
            control->setValue(p->value[0]);
            control->setChangedIndicatorShown(p->value[0] != p->defaultValue[0]);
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
    if (m_updating)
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
}

bool AdjustPhotoEditorGLMenu::isAtDefaultValues()
{
    const std::vector<GLSliderButton*> sliders = controls();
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
            control->setValue(p->defaultValue[0]);
            control->setChangedIndicatorShown(false);
        }
    }
}

double AdjustPhotoEditorGLMenu::performAction(int actionId, double a, double b)
{
    if (static_cast<A>(actionId) == A::KApplyFinished && m_generalTab)
        m_generalTab->setIcons(menuPicture("tab_icon_adjustments"), menuPicture("tab_icon_adjustments_highlighted"));
    if (actionId == kResetControlsAction)
        resetToDefaults();
    return PhotoEditorGLMenu::performAction(actionId, a, b);
}

// Listeners.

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
        const ToolParameterDescription* p = control ? m_menu->parameterOf(index, *control) : nullptr;
        if (!p)
            break;
        control->setValue(p->defaultValue[0]);
        control->setChangedIndicatorShown(false);
        tool->applyItem();
        if (GLMenu* parent = control->getParent())
            parent->showTooltip(control);
        break;
    }
    case GLElementEvent::KValueChanged:
        if (m_menu->m_updating)
            break;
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
    if (event == GLMenuEvent::KClosed)
        toolkitHostAction(A::KSetActiveTool, kPanTool, 0);
    TabbedMenuEventListener::onMenuEvent(menu, event, a, b);
}
