/*
 * Turns the Filters menu into the frames menu by putting three listeners of its own in place of
 * the inherited ones: for the group strip, for the fan, and for the controls in the fan. A changed
 * control is first written into the tool's own item list by storeControlValue, then announced to
 * the tool by its key, and applied when the gesture ends. The listeners keep almost no state: they
 * ask the menu for the current item index each time, and a negative index means no group is
 * chosen. While m_updating is set, value changes and releases from the controls are not passed on.
 */
#include "menus/borders_photo_editor_gl_menu.h"

#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_color_combo_box.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "resources/resource_manager.h"

using A = PhotoEditorActionId;

namespace {

// Compared with an element's name, while the parameter key of the same slider is its text; the two
// may differ.
constexpr const char* kMovingScaling = "Moving/Scaling2";
constexpr const char* kShadow = "Shadow";
constexpr const char* kStyleCaption = "Style";
/// What the menu reports to the host: the fan, and the Moving/Scaling button.
constexpr int kFanKind = 1;
constexpr int kTabKind = 3;
constexpr int kHideSubTool = 16;
constexpr int kItemClicked = 28;
constexpr int kMovingClicked = 27;

/// The parameter key a control stands for.
std::string keyOf(GLSimpleElement* element)
{
    // A slider is keyed by its text, any other element by its name. The element must not be null,
    // since the second branch reads from it.
    auto* slider = dynamic_cast<GLSliderButton*>(element);
    return slider ? slider->getText() : element->getName();
}

} // namespace

/// The group buttons of the strip.
class BordersPhotoEditorGLMenu::CategoryListener final : public ElementEventListener {
public:
    explicit CategoryListener(BordersPhotoEditorGLMenu* menu) : m_menu(menu) {}
    void onElementEvent(GLSimpleElement* element, GLElementEvent event, double, double) override
    {
        PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
        switch (event) {
        case GLElementEvent::KTouchDown:
            m_pressed = m_menu->getCurrentItemIndex();
            // m_pressed remembers the group to bring back on release. With group 3 chosen,
            // pressing group 3 stores 3 and previews item 0; pressing group 5 stores -1, so its
            // release restores nothing.
            if (m_pressed >= 0 && m_menu->itemIndexByName(element->getName()) == m_pressed) {
                // Holding the chosen group shows the photo without its frame.
                toolkitHostAction(A::KShowFilterInfo, 0, 0);
                if (tool)
                    tool->previewItem(0);
            } else {
                m_pressed = -1;
            }
            break;
        case GLElementEvent::KTouchUp:
            if (m_pressed != -1) {
                if (tool)
                    tool->previewItem(m_pressed);
                toolkitHostAction(A::KShowFilterInfo, m_pressed, 0);
            }
            // Forget the group once it is restored, so that another release without a new press
            // does not preview it again.
            m_pressed = -1;
            break;
        case GLElementEvent::KClick: {
            if (!element->getParent())
                break;
            // The index is read after showItem, so the tool and the host hear of the group that
            // showItem left chosen, not of the one before the tap.
            m_menu->showItem(element->getName(), false, true);
            const int c = m_menu->getCurrentItemIndex();
            if (c >= 0) {
                if (tool)
                    tool->selectItem(c);
                toolkitHostAction(A::KShowFilterInfo, c, 0);
                toolkitHostAction(A::KGLElementClicked, kItemClicked, c);
            }
            break;
        }
        default:
            break;
        }
    }

private:
    BordersPhotoEditorGLMenu* m_menu;
    int m_pressed = 0;
};

/// The fan of the frame's parameters.
class BordersPhotoEditorGLMenu::PreferencesListener final : public TabbedMenuEventListener {
public:
    explicit PreferencesListener(BordersPhotoEditorGLMenu* menu) : m_menu(menu) {}
    // The cases leave the switch with break rather than return, because the inherited listener
    // must still get the event after the host has been told.
    void onMenuEvent(GLMenu* menu, GLMenuEvent event, double a, double b) override
    {
        switch (event) {
        case GLMenuEvent::KOpened:
            m_menu->closeCategories();
            toolkitHostAction(A::KShowHideHistory, kFanKind, 1);
            toolkitEditorAction(A::KShowHideHistory, kFanKind, 1);
            if (const int c = m_menu->getCurrentItemIndex(); c >= 0)
                toolkitHostAction(A::KShowFilterInfo, c, 0);
            break;
        case GLMenuEvent::KOpenFinished:
            toolkitHostAction(A::KGLMenuVisibilityChanged, kFanKind, 1);
            break;
        case GLMenuEvent::KClosed:
            toolkitHostAction(A::KSetActiveTool, kHideSubTool, 0);
            toolkitHostAction(A::KShowHideHistory, kFanKind, 0);
            toolkitEditorAction(A::KShowHideHistory, kFanKind, 0);
            break;
        case GLMenuEvent::KCloseFinished:
            toolkitHostAction(A::KGLMenuVisibilityChanged, kFanKind, 0);
            break;
        case GLMenuEvent::KTabSwitchStarted:
            // The flag is the reverse of a: switching with a = 0 reports 1, any other a reports 0.
            // The finished event below uses the same rule.
            toolkitHostAction(A::KShowHideHistory, kTabKind, a != 0 ? 0 : 1);
            break;
        case GLMenuEvent::KTabSwitchFinished:
            toolkitHostAction(A::KGLMenuVisibilityChanged, kTabKind, a != 0 ? 0 : 1);
            break;
        default:
            break;
        }
        TabbedMenuEventListener::onMenuEvent(menu, event, a, b);
    }

private:
    BordersPhotoEditorGLMenu* m_menu;
};

/// The controls of the fan.
class BordersPhotoEditorGLMenu::ParameterListener final : public ElementEventListener {
public:
    explicit ParameterListener(BordersPhotoEditorGLMenu* menu) : m_menu(menu) {}
    void onElementEvent(GLSimpleElement* element, GLElementEvent event, double, double) override
    {
        PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
        switch (event) {
        case GLElementEvent::KClick: {
            // Any other control ends moving the photo.
            if (element->getName() != kMovingScaling)
                if (GLMenu* parent = element->getParent())
                    if (auto* moving = dynamic_cast<GLSliderButton*>(parent->findElement(kMovingScaling)))
                        moving->setState(0);
            // The check state is stored as a number, so state 1 becomes 1.0. This stands before
            // the m_updating test, so the parameter follows the box even when the tool is not
            // told.
            if (element->getName() == kShadow)
                if (auto* box = dynamic_cast<GLCheckButtonWithValue*>(element)) {
                    bool isDefault = true;
                    m_menu->setParameterValue(keyOf(box), isDefault, static_cast<float>(box->getState()));
                }
            if (m_menu->m_updating || !tool)
                break;
            // A slider announces its own key. Any other element is taken as an entry of a list:
            // the key then comes from the combo box that owns the list, not from the entry, and
            // without such an owner nothing is sent.
            if (auto* slider = dynamic_cast<GLSliderButton*>(element)) {
                tool->setItemValue(keyOf(slider));
                if (element->getName() == kMovingScaling)
                    toolkitHostAction(A::KGLElementClicked, kMovingClicked, 0);
            } else if (GLMenu* list = element->getParent()) {
                if (auto* box = dynamic_cast<GLComboBox*>(list->getOwner()))
                    tool->setItemValue(keyOf(box));
            }
            break;
        }
        case GLElementEvent::KDoubleClick:
            if (auto* slider = dynamic_cast<GLSliderButton*>(element)) {
                // A slider whose text is no parameter of the group has no default to return to, so
                // the double click leaves it alone.
                if (!m_menu->hasParameter(keyOf(slider)))
                    break;
                slider->setValue(m_menu->parameterDefault(keyOf(slider)));
                slider->setChangedIndicatorShown(false);
                if (tool)
                    tool->applyItem();
                if (GLMenu* parent = slider->getParent())
                    parent->showTooltip(slider);
            }
            break;
        case GLElementEvent::KValueChanged:
            if (m_menu->getCurrentItemIndex() < 0 || m_menu->m_updating)
                break;
            // Store first: setItemValue is given a key and no value, so the new value has to be in
            // the item list before the tool is called.
            m_menu->storeControlValue(element);
            if (tool)
                tool->setItemValue(keyOf(element));
            if (auto* slider = dynamic_cast<GLSliderButton*>(element)) {
                // Starting from true means that a slider counts as unchanged unless parameterValue
                // says otherwise.
                bool isDefault = true;
                std::array<float, 5> values{};
                m_menu->parameterValue(keyOf(slider), isDefault, &values);
                slider->setChangedIndicatorShown(!isDefault);
            }
            break;
        case GLElementEvent::KGestureEnded:
            // Applying needs a chosen group and a tool, and is held back during the menu's own
            // updates just as value changes are.
            if (m_menu->getCurrentItemIndex() >= 0 && !m_menu->m_updating && tool)
                tool->applyItem();
            break;
        default:
            break;
        }
    }

private:
    BordersPhotoEditorGLMenu* m_menu;
};

BordersPhotoEditorGLMenu::BordersPhotoEditorGLMenu()
{
    BrelvoResourceManager* resources = ResourceManagerImpl::instance();
    m_preferencesImage = resources->indexOf("frames.png");
    m_preferencesHighlightedImage = resources->indexOf("frames_highlighted.png");
    m_partialApplyTabAllowed = false;
    m_categoryMenuType = static_cast<int>(PhotoEditorMenuType::KFrames);
}

BordersPhotoEditorGLMenu::~BordersPhotoEditorGLMenu() = default;

void BordersPhotoEditorGLMenu::createListeners()
{
    // The inherited call comes first so that the three assignments below have the last word; in
    // the other order it could put the Filters listeners back.
    FiltersPhotoEditorGLMenu::createListeners();
    m_parameterListener = std::make_unique<ParameterListener>(this);
    m_categoryListener = std::make_unique<CategoryListener>(this);
    m_preferencesListener = std::make_unique<PreferencesListener>(this);
}

void BordersPhotoEditorGLMenu::showItem(const std::string& itemName, bool ignored, bool openModePanel)
{
    // The inherited method runs first because the index tested next must belong to the new item.
    // Item 0 gets no caption; for a group named "Wood" the fan is searched for "Wood_borders", and
    // a missing chooser is simply passed over.
    FiltersPhotoEditorGLMenu::showItem(itemName, ignored, openModePanel);
    if (getCurrentItemIndex() == 0)
        return;
    if (GLTabbedRadialSubMenu* fan = preferencesMenu())
        if (GLSimpleElement* chooser = fan->findElementRecursive(itemName + "_borders"))
            chooser->setCaption(kStyleCaption);
}

void BordersPhotoEditorGLMenu::storeControlValue(GLSimpleElement* control)
{
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    const std::vector<ToolItemDescription>* items = tool ? tool->getItemDescriptions() : nullptr;
    const int c = getCurrentItemIndex();
    // Without a fan, a list or a valid index nothing is written. With 4 items, indices 0 to 3 pass
    // and 4 returns here, before the list is accessed.
    if (!preferencesMenu() || !items || c < 0 || c >= static_cast<int>(items->size()))
        return;
    // The list is the tool's live store of values.
    auto& item = const_cast<ToolItemDescription&>((*items)[static_cast<std::size_t>(c)]);
    const std::string key = keyOf(control);
    // Not every control stands for a parameter of the current group; the lookup is tested before
    // get is called, and an unknown key changes nothing.
    if (!item.parameters.find(key))
        return;
    ToolParameterDescription& p = item.parameters.get(key);
    // The colour lands one place further on: component 0 goes to value[1] and component 3 to
    // value[4], so value[0] keeps what it held. A control that is neither a colour chooser nor a
    // slider leaves the parameter as it was.
    if (auto* colours = dynamic_cast<GLColorComboBox*>(control)) {
        const auto rgba = colours->getCurrentColor();
        for (int i = 0; i < 4; ++i)
            p.value[static_cast<std::size_t>(i + 1)] = rgba[static_cast<std::size_t>(i)];
    } else if (auto* slider = dynamic_cast<GLSliderButton*>(control)) {
        p.value[0] = static_cast<float>(slider->getValue());
    }
}
