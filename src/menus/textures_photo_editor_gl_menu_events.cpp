// The Textures menu's events: what a click on a category or on a control
// of the preferences ring does, the colour panel's controls, and the
// reports of the ring and of the categories' arc.

#include "menus/menu_buttons.h"
#include "menus/textures_photo_editor_gl_menu.h"

#include "menus/gl_textures_panel.h"
#include "menus/textures_photo_editor_gl_menu_names.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"

namespace {

using namespace textures_menu;
using A = PhotoEditorActionId;

/// The first saturation of a colour that was off.
constexpr double kFirstSaturation = 0.25;

}  // namespace

// Clicks on the ring come in through onControlClicked with `fromList` false. The order matters:
// the number is written into the selected item before showAndCommit, which works from the item's
// current values.
void TexturesPhotoEditorGLMenu::chooseTexture(int number, bool fromList)
{
    // With no category selected there is no item to take the number, so neither the shell nor the
    // tool hears of the choice.
    if (getSelectedItemIndex() < 0)
        return;
    // No control of the ring holds a texture number: "Textures" is the
    // texture's strength and every slider keeps a share of its range. The
    // shell's list shows the number, and is told when it did not choose it.
    setParameterValue(kTextureNumberKey, static_cast<float>(number));
    if (!fromList)
        toolkitHostAction(A::KSetSelectedTextureRow, number, 0);
    showAndCommit();
}

// Clears the slider's value, its button state and the item's parameter together, so that the three
// agree. It does not call showAndCommit; a caller that wants the change shown at once does so
// itself.
void TexturesPhotoEditorGLMenu::releaseMovingSwitch(GLSliderButton* control)
{
    control->setValue(0.0);
    control->setState(0);
    // The switch is a command here: its parameter follows the click.
    setParameterValue(control->getText(), 0.0f);
}

// Dispatches on the element's name, after two clean-up steps that depend on which control was
// clicked. A name that no branch matches gets only those steps; value changes of sliders arrive
// separately, through ControlsListener.
void TexturesPhotoEditorGLMenu::onControlClicked(GLSimpleElement* element)
{
    const std::string name = element->getName();
    // The switch itself must be exempt: released here first, it would read 0 in its own branch
    // below and be turned on again, so a click could never turn it off. Opening the texture list
    // leaves the switch as it is too.
    if (name != kTexturesControl && name != kMovingScaling)
        if (GLMenu* parent = element->getParent())
            if (GLSliderButton* moving = asSlider(parent->findElement(kMovingScaling)))
                releaseMovingSwitch(moving);
    if (name != kColorControl && m_colorPanel && m_colorPanel->isOpened())
        m_colorPanel->close();
    if (name == kTexturesControl) {
        toggleTexturesPanel(element);
    } else if (name == kColorControl) {
        createColorPanel();
        m_colorPanel->open();
        // Only a saturation of exactly 0 is raised, to 0.25; a value chosen earlier survives
        // reopening the panel. While m_updating is set the slider still moves, but nothing is
        // stored or applied.
        if (m_saturationSlider && m_saturationSlider->getValueAt(0) == 0.0) {
            m_saturationSlider->setValue(kFirstSaturation);
            if (!m_updating) {
                storeControlValues();
                if (PhotoEditorToolGLMenuInterface* tool = getToolInterface())
                    tool->applyItem();
            }
        }
    } else if (name == kFlipHorizontally || name == kFlipVertically) {
        const char* key = name == kFlipHorizontally ? kFlipHorizontalKey : kFlipVerticalKey;
        // Any non-zero value counts as flipped, so 1 becomes 0 and 0 becomes 1.
        setParameterValue(key, getParameterValue(key) != 0.0f ? 0.0f : 1.0f);
        showAndCommit();
        // The flip went straight into the item's parameter, so the ring's controls are read back
        // from the item to match it.
        loadControlValues(false);
    } else if (name == kPanelTop) {
        if (GLMenu* parent = element->getParent())
            parent->close();
    } else if (name == kTextureNumber) {
        GLMenu* parent = element->getParent();
        // The texture's number is the button's position in its parent menu, so reordering the
        // ring's elements changes which texture a click picks.
        if (parent && getSelectedItemIndex() >= 0)
            chooseTexture(parent->indexOf(element), false);
    } else if (name == kMovingScaling) {
        if (GLSliderButton* moving = asSlider(element)) {
            if (moving->getValueAt(0) == 1.0) {
                releaseMovingSwitch(moving);
            } else {
                moving->setValue(1.0);
                moving->setState(1);
                setParameterValue(moving->getText(), 1.0f);
            }
            // Either way the switch lets go of the touches: left selected,
            // the next drag on the photo would slide its value instead of
            // moving the texture.
            moving->setSelected(false);
            moving->setHighlighted(false);
            setSelectedElement(nullptr);
            moving->notify(GLElementEvent::KTouchUp, 0, 0);
            showAndCommit();
        }
        // Sent for a click in either direction, after the new state has been shown and committed.
        toolkitHostAction(A::KGLElementClicked, kMovingScalingClicked, 0);
    } else if (name == kRotateLeft || name == kRotateRight) {
        // The parameter is a float, so adding 0.5 before the cast rounds it to the nearest whole
        // turn. A missing parameter reads as −1, which gives −0.5 and is cut to 0.
        const int turns = static_cast<int>(getParameterValue(kTurnsKey) + 0.5f);
        // Left adds one quarter turn; right adds three, which equals taking one away modulo 4
        // without going negative. From 0, right gives 3; from 3, left gives 4 % 4 = 0.
        setParameterValue(kTurnsKey, static_cast<float>((turns + (name == kRotateLeft ? 1 : 3)) % 4));
        showAndCommit();
        // The buttons are commands: they keep no state of their own.
        if (auto* slider = asSlider(element)) {
            setParameterValue(slider->getText(), 0.0f);
            slider->setValue(0.0);
            if (auto* box = dynamic_cast<GLCheckButton*>(slider))
                box->setState(0);
        }
    }
}

// Events.

void TexturesPhotoEditorGLMenu::CategoryListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                 double, double)
{
    PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
    GLMenu* parent = element->getParent();
    const int index = parent ? parent->indexOf(element) : -1;
    switch (event) {
    case GLElementEvent::KTouchDown:
        // Only a press on the category already selected starts a hold: selectCategory(false) now,
        // selectCategory(true) on release. Its index stays in `pressed` until then, and −1 means
        // no hold.
        if (index >= 0 && index == m_menu->getSelectedItemIndex()) {
            pressed = index;
            toolkitHostAction(A::KShowFilterInfo, 0, 0);
            if (tool)
                tool->selectCategory(false);
        } else {
            pressed = -1;
        }
        break;
    case GLElementEvent::KTouchUp:
        // A release without a remembered press is ignored, so selectCategory(true) is sent only
        // after a matching press. Resetting `pressed` keeps a second release from repeating it.
        if (pressed != -1) {
            if (tool)
                tool->selectCategory(true);
            toolkitHostAction(A::KShowFilterInfo, pressed, 0);
            pressed = -1;
        }
        break;
    case GLElementEvent::KClick:
        if (!parent)
            break;
        m_menu->selectItemByName(element->getName(), false);
        // The index is read again because selectItemByName may have changed it; the tool and the
        // shell must get the new selection, not the one from before the click.
        if (m_menu->getSelectedItemIndex() >= 0) {
            if (tool)
                tool->selectItem(m_menu->getSelectedItemIndex());
            toolkitHostAction(A::KShowFilterInfo, m_menu->getSelectedItemIndex(), 0);
            toolkitHostAction(A::KGLElementClicked, kCategoryClicked, m_menu->getSelectedItemIndex());
        }
        break;
    default:
        break;
    }
}

void TexturesPhotoEditorGLMenu::ControlsListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                 double, double)
{
    const bool selected = m_menu->getSelectedItemIndex() >= 0;
    switch (event) {
    case GLElementEvent::KClick:
        m_menu->onControlClicked(element);
        break;
    case GLElementEvent::KDoubleClick:
        // The hasParameter test matters because getParameterDefault answers −1 for a missing key,
        // and that would end up as the slider's value.
        if (GLSliderButton* slider = asSlider(element); slider && m_menu->hasParameter(slider->getText())) {
            slider->setValue(m_menu->getParameterDefault(slider->getText()));
            slider->setChangedIndicatorShown(false);
            m_menu->storeControlValues();
            m_menu->showAndCommit();
            if (GLMenu* parent = slider->getParent())
                parent->showTooltip(slider);
        }
        break;
    case GLElementEvent::KValueChanged:
        // While m_updating is set the values come from the menu itself, and storing them could
        // overwrite the item with half-loaded controls. A drag calls selectItem at each change and
        // leaves applyItem to the end of the gesture.
        if (selected && !m_menu->m_updating) {
            m_menu->storeControlValues();
            if (PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface())
                tool->selectItem(m_menu->getSelectedItemIndex());
        }
        break;
    case GLElementEvent::KGestureEnded:
        if (selected && !m_menu->m_updating)
            if (PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface())
                tool->applyItem();
        break;
    default:
        break;
    }
}

void TexturesPhotoEditorGLMenu::PanelsListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                               double, double)
{
    PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
    switch (event) {
    case GLElementEvent::KClick:
        if (element->getName() == kPanelTop && m_menu->m_colorPanel)
            m_menu->m_colorPanel->close();
        break;
    case GLElementEvent::KValueChanged:
        // The colour panel's controls follow the same split as the ring's: store and selectItem on
        // a change, applyItem once the gesture ends.
        if (m_menu->m_updating)
            break;
        m_menu->storeControlValues();
        if (tool)
            tool->selectItem(m_menu->getSelectedItemIndex());
        break;
    case GLElementEvent::KGestureEnded:
        if (tool && m_menu->getSelectedItemIndex() >= 0)
            tool->applyItem();
        break;
    default:
        break;
    }
}

void TexturesPhotoEditorGLMenu::PreferencesListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double a,
                                                                 double b)
{
    switch (event) {
    case GLMenuEvent::KTabSwitchStarted:
        // A Textures button in state 1 marks the list as wanted, so the list's panel is opened
        // again when the controls tab is the current one.
        if (auto* tabbed = dynamic_cast<GLTabbedRadialSubMenu*>(menu); tabbed && tabbed->getCurrentTab() == kControlsTab)
            if (auto* textures = dynamic_cast<GLCheckButton*>(m_menu->control(kTexturesControl));
                textures && textures->getState() == 1 && m_menu->m_texturesPanel)
                m_menu->m_texturesPanel->open();
        break;
    case GLMenuEvent::KOpened: {
        // The ring and the categories' arc exclude each other: each closes the other when it
        // opens.
        if (GLCategoryMenu* categories = m_menu->getCategories())
            categories->close();
        m_menu->getPanelGroup().openActivePanel();
        // The list's button says whether the list is open, which may have
        // changed while the ring was closed.
        if (auto* textures = dynamic_cast<GLCheckButton*>(m_menu->control(kTexturesControl))) {
            // Read after openActivePanel, so that the button reflects the panels as they stand
            // once the group has reopened its own.
            const bool open = m_menu->m_texturesPanel && m_menu->m_texturesPanel->isOpened();
            textures->setSelected(open);
            textures->setState(open ? 1 : 0);
        }
        if (m_menu->getSelectedItemIndex() >= 0) {
            m_menu->reopenModePanel();
            toolkitHostAction(A::KShowFilterInfo, m_menu->getSelectedItemIndex(), 0);
        }
        break;
    }
    case GLMenuEvent::KClosed:
        toolkitHostAction(A::KSetActiveTool, 16, 0);
        m_menu->getPanelGroup().closeActivePanel();
        break;
    default:
        break;
    }
    // Every event is passed on to the base class, handled above or not. The cases therefore leave
    // the switch with `break`; a `return` would keep the event from the base handler.
    TabbedMenuEventListener::onMenuEvent(menu, event, a, b);
}

void TexturesPhotoEditorGLMenu::CategoriesListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double, double)
{
    // Sends one action with the same arguments to the shell first and then to the editor, so both
    // follow the arc's state.
    auto both = [](A action, double a, double b) {
        toolkitHostAction(action, a, b);
        toolkitEditorAction(action, a, b);
    };
    switch (event) {
    case GLMenuEvent::KOpened:
        if (GLTabbedRadialSubMenu* preferences = m_menu->getPreferences())
            preferences->close();
        // Needed besides closing the ring, since getPreferences may return null and a panel could
        // then stay open over the arc.
        m_menu->getPanelGroup().closeActivePanel();
        if (m_menu->getSelectedItemIndex() >= 0)
            toolkitHostAction(A::KShowFilterInfo, m_menu->getSelectedItemIndex(), 0);
        // The history action goes out as soon as the arc opens or closes, with 1 or 0; the
        // visibility action waits for the matching finished event.
        both(A::KShowHideHistory, kCategoriesId, 1);
        break;
    case GLMenuEvent::KOpenFinished:
        both(A::KGLMenuVisibilityChanged, kCategoriesId, 1);
        break;
    case GLMenuEvent::KClosed:
        both(A::KShowHideHistory, kCategoriesId, 0);
        break;
    case GLMenuEvent::KCloseFinished:
        both(A::KGLMenuVisibilityChanged, kCategoriesId, 0);
        break;
    case GLMenuEvent::KRotated:
    case GLMenuEvent::KRotationStep: {
        // Turning the arc names the category nearest its centre.
        if (toolkitHostAction(A::KGetDeviceMetric, 7, 0) != 0)
            break;
        auto* chain = dynamic_cast<GLRadialChainMenu*>(menu);
        const int nearest = chain ? chain->nearestItemIndex() : -1;
        // `nearest` is −1 whenever the cast failed, so `chain` is not null where it is used here.
        GLSimpleElement* button = nearest >= 0 ? chain->getElement(nearest) : nullptr;
        // The hint needs a filter button at full visibility, 255; one that is partly faded, or
        // another kind of element, gives none. Turning the arc only names the category and leaves
        // the selection unchanged.
        if (button && button->getVisibility() == 255 && dynamic_cast<FilterButton*>(button))
            toolkitHostAction(A::KShowFilterInfo, nearest, 0);
        break;
    }
    default:
        break;
    }
}
