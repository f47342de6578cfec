/*
 * Lets the user pick an item from a category arc, shows that item's parameters as controls in a
 * preferences ring, and copies values between those controls and the tool's own item list. build
 * creates the ring, the panels and the arc; selectItemByName then swaps the ring's controls tab
 * for the chosen item and loads its values. storeControlValues writes the controls back, and
 * showAndCommit has the tool select and apply the item, except while m_updating says that the menu
 * itself is writing. On compact screens the menu also hides and shows the arc's preview picture as
 * panels open and close.
 */
#include "menus/textures_photo_editor_gl_menu.h"
#include "menus/menu_buttons.h"

#include "menus/gl_textures_panel.h"
#include "menus/textures_photo_editor_gl_menu_names.h"
#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_caption.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <cmath>
#include <utility>

namespace {

using namespace textures_menu;
using A = PhotoEditorActionId;

constexpr int kAlignBottomRight = 12;
constexpr int kAlignItem = 3;

// The preferences ring over the bottom-left button.
constexpr float kPreferencesArcStart = 350.0f;
// The arc crosses zero: 350 + 110 = 460, which is 100 on a circle of 360. It holds only while the
// ring is being built, since build replaces it with one of the narrower arcs below.
constexpr float kPreferencesSweep = 110.0f;
constexpr double kCompactPreferencesRadius = 1.46;
constexpr double kRegularPreferencesRadius = 1.79;
constexpr float kCompactRingRatio = 0.635f;
/// The arc the ring keeps once its tabs are laid out. Its chain is aligned
/// to the arc's end, so the end is where the modes' tab ends (its last mode
/// at the top): an arc ending lower turns the first mode below the screen.
constexpr float kPreferencesArc = 16.0f;
// The regular arc ends at 16 + 78 = 94 and the compact one at 7 + 80 = 87; when changing a start,
// adjust the sweep with it to keep that end.
constexpr float kPreferencesArcSweep = 78.0f;
constexpr float kCompactPreferencesArc = 7.0f;
constexpr float kCompactPreferencesArcSweep = 80.0f;

// The categories' arc over the bottom-right button.
constexpr float kCategoriesArcStart = 90.0f;
constexpr float kCategoriesSweep = 90.0f;
constexpr float kCompactCategoryStep = 30.0f;
// The step is the angle given to one category; build multiplies it by the number of items to get
// the length of the whole chain.
constexpr float kRegularCategoryStep = 24.57f;
constexpr float kCompactCategoriesRadius = 2.17f;
constexpr float kRegularCategoriesRadius = 2.8f;
constexpr double kCompactCategoriesItemRadius = 2.75;
constexpr double kRegularCategoriesItemRadius = 3.75;
constexpr float kSeparatorScale = 0.86f;
constexpr float kCategoriesTurn = 45.0f;
/// Within this time of a panel's opening, a closing does not bring the
/// picture back, and the arc's closing does not hide it again.
constexpr double kPreviewWindow = 0.1;
/// The panels' menu kinds that hide the picture on a small landscape screen.
constexpr int kPanelKinds[] = {4, 5, 6, 7, 14};
/// The partial-apply tab's icon for the entire image.
constexpr int kTabEntireImageResource = 3772;
constexpr int kTabEntireImageHighlightedResource = 3773;
/// The preferences ring's identifier for the shell's hints.
constexpr double kPreferencesId = 10;

// A square viewport does not count as landscape, and neither does a missing editor.
bool isLandscapeViewport()
{
    GLToolkitEditor* editor = toolkitEditor();
    return editor && editor->viewportWidth() > editor->viewportHeight();
}

}  // namespace

TexturesPhotoEditorGLMenu::TexturesPhotoEditorGLMenu() = default;

TexturesPhotoEditorGLMenu::~TexturesPhotoEditorGLMenu()
{
    // The boxes go with the preferences below.
    m_comboGroup.clear();
    // The panels leave the group before they are deleted, and both go before the buttons that
    // carry the ring and the arc.
    getPanelGroup().removeAllPanels();
    delete m_colorPanel;
    delete m_texturesPanel;
    delete m_preferencesButton;
    delete m_categoryButton;
}

// Null before build has made the button, and also if the button carries a submenu of another type,
// so callers test the result.
GLTabbedRadialSubMenu* TexturesPhotoEditorGLMenu::getPreferences() const
{
    return m_preferencesButton ? dynamic_cast<GLTabbedRadialSubMenu*>(m_preferencesButton->getSubMenu()) : nullptr;
}

GLCategoryMenu* TexturesPhotoEditorGLMenu::getCategories() const
{
    return m_categoryButton ? dynamic_cast<GLCategoryMenu*>(m_categoryButton->getSubMenu()) : nullptr;
}

// Asked anew from the tool on each call instead of being kept, so the menu holds no pointer to a
// list whose tool is gone. Null while there is no tool.
const std::vector<ToolItemDescription>* TexturesPhotoEditorGLMenu::items() const
{
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    return tool ? tool->getItemDescriptions() : nullptr;
}

ToolItemDescription* TexturesPhotoEditorGLMenu::selectedItem() const
{
    const auto* list = items();
    const int index = getSelectedItemIndex();
    // The index is -1 after an apply has finished, and the list can be absent; both give null,
    // which the parameter methods below treat as having no parameters.
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return nullptr;
    // The list is the tool's live store of its parameters' values.
    return const_cast<ToolItemDescription*>(&(*list)[static_cast<size_t>(index)]);
}

GLMenuTab* TexturesPhotoEditorGLMenu::controlsTab() const
{
    GLTabbedRadialSubMenu* preferences = getPreferences();
    return preferences ? preferences->getTab(kControlsTab) : nullptr;
}

// Finds a control of the current item by name. The tab is rebuilt for each newly selected item, so
// a pointer obtained here must not be kept across a selection.
GLSimpleElement* TexturesPhotoEditorGLMenu::control(const std::string& name) const
{
    GLMenuTab* tab = controlsTab();
    return tab ? tab->findElement(name) : nullptr;
}

std::vector<ToolItemDescription>* TexturesPhotoEditorGLMenu::partialApplyOptions() const
{
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    const auto* options = tool ? tool->getPartialApplyOptions() : nullptr;
    // The options are the tool's live store of the mask settings.
    return const_cast<std::vector<ToolItemDescription>*>(options);
}

// Answers whether the mask options stand at their defaults. They are kept apart from the item's
// parameters, which isAtDefaultValues covers.
bool TexturesPhotoEditorGLMenu::refreshPartialApply()
{
    return panelsAtDefaults(partialApplyOptions(), -1);
}

// Counterpart of resetToDefaults for the mask options, which that method leaves alone.
void TexturesPhotoEditorGLMenu::rebuildPartialApply()
{
    if (auto* options = partialApplyOptions())
        resetPanelValues(options, -1);
}

bool TexturesPhotoEditorGLMenu::isPreferencesOpen() const
{
    GLTabbedRadialSubMenu* preferences = getPreferences();
    // A ring that does not exist yet counts as open.
    return !preferences || preferences->isOpened();
}

float TexturesPhotoEditorGLMenu::getParameterValue(const std::string& key) const
{
    const ToolItemDescription* item = selectedItem();
    const ToolParameterDescription* p = item ? item->parameters.find(key) : nullptr;
    // -1 stands for a missing item or key and cannot be told from a stored -1, so ask hasParameter
    // first where the difference matters. Only the first component of the value is read.
    return p ? p->value[0] : -1.0f;
}

float TexturesPhotoEditorGLMenu::getParameterDefault(const std::string& key) const
{
    const ToolItemDescription* item = selectedItem();
    const ToolParameterDescription* p = item ? item->parameters.find(key) : nullptr;
    return p ? p->defaultValue[0] : -1.0f;
}

bool TexturesPhotoEditorGLMenu::hasParameter(const std::string& key) const
{
    const ToolItemDescription* item = selectedItem();
    return item && item->parameters.find(key);
}

// Writes the first component straight into the tool's list, without telling the tool to redraw;
// that takes showAndCommit. Returns false and changes nothing if no item is selected or the item
// lacks the key.
bool TexturesPhotoEditorGLMenu::setParameterValue(const std::string& key, float value)
{
    ToolItemDescription* item = selectedItem();
    if (!item || !item->parameters.find(key))
        return false;
    item->parameters.get(key).value[0] = value;
    return true;
}

void TexturesPhotoEditorGLMenu::reopenModePanel()
{
    // The ring brings back the mode's panel when that was the last panel
    // shown, and also when none was shown yet: a session brought back by
    // Continue, or a step undone before any panel opened, holds its mode
    // in the options alone.
    const GLAditionalPanel* active = getPanelGroup().activePanel();
    const auto* options = partialApplyOptions();
    if ((active && (active == m_texturesPanel || active == m_colorPanel)) || !options)
        return;
    for (const ToolItemDescription& option : *options) {
        if (option.name != "UndoSelection")
            continue;
        // The option's PA_Id holds the number of the mode's panel as a float: 5.0 becomes 5 and
        // opens panel(5), and a number without a panel opens none.
        if (const ToolParameterDescription* id = option.parameters.find("PA_Id"))
            if (GLSimpleAditionalPanel* p = panel(static_cast<int>(id->value[0])))
                p->open();
    }
}

// Building.

void TexturesPhotoEditorGLMenu::build()
{
    // The two metrics become the gaps between the category button and the right and bottom edges
    // of the screen.
    const int mx = toolkitHostMetric(1);
    const int my = toolkitHostMetric(2);
    GLSimpleElement* rootElement = getRootElement();
    GLSimpleMenu* root = getRootMenu();
    const GLVec2 screen = rootElement ? rootElement->getSize() : GLVec2{};
    const bool compact = isCompactScreen();

    m_preferencesButton = makeCornerButton("Textures preferences", "textures", rootElement);
    // Starts invisible, because no item is selected yet. selectItemByName fades it in for an item
    // with parameters, and selectCategoryItem reads this visibility to decide whether a selection
    // is needed.
    m_preferencesButton->setVisibility(0);
    root->addElement(m_preferencesButton);

    auto* preferences = new GLTabbedRadialSubMenu(m_preferencesButton, this,
                                                  GLRadialAngle(kPreferencesArcStart, 360.0f), kPreferencesSweep,
                                                  static_cast<float>(compact ? kCompactPreferencesRadius
                                                                             : kRegularPreferencesRadius));
    preferences->setBackgroundTexture(menuPicture("submenu_background"));
    preferences->setSeparatorTexture(menuPicture("submenu_separator"));
    GLVec2 offset = cornerRingOffset(compact);
    if (!compact && rootElement) {
        // The centre sits at (57/62 w, H - 54/62 w) of the screen, as the
        // other tools' preferences rings have it.
        const GLVec2 at = m_preferencesButton->getPosition();
        const GLVec2 size = m_preferencesButton->getSize();
        // The offset is the wanted centre minus the button's own centre. With a button of 62 by 62
        // at (10, 700) on a screen 800 high, x is 57 - (31 + 10) = 16 and y is 800 - 54 - (31 +
        // 700) = 15.
        offset = {size.x * 57.0f / 62.0f - (size.x / 2 + at.x), screen.y - size.x * 54.0f / 62.0f - (size.y / 2 + at.y)};
    }
    preferences->setBackgroundOffset(offset.x, offset.y);
    preferences->setCentreOffset(offset.x, offset.y);
    preferences->setInertia(true);
    preferences->addListener(&m_preferencesListener);
    if (compact)
        preferences->setRingRatio(kCompactRingRatio);
    // A mode's panel opens only while the category arc is folded.
    m_partialApplyListener.setMayOpenPanel([this] {
        GLCategoryMenu* categories = getCategories();
        return !categories || !categories->isOpened();
    });
    buildModeItems(preferences, nullptr, &m_partialApplyListener, &elementListener());
    buildPanels(this, rootElement, &getPanelGroup(), &m_partialApplyListener,
                isTooSmallFor(static_cast<int>(m_preferencesButton->getSize().y)));
    arrangeTabbedSubMenuArc(preferences->getTab(kModesTab), compact ? 1 : 0, true);
    preferences->setTabsVisible(false);
    // The tab's icon follows the chosen mode.
    m_modeIcons.tab = modeTab();
    m_modeIcons.icons = partialApplyTabIcons();
    setModeIconListener(&m_modeIcons);
    if (GLMenuTab* modes = modeTab())
        for (int i = 0; i < modes->getElementCount(); ++i)
            modes->getElement(i)->addListener(&m_modeIcons, false);
    // The modes are shown first: showing a tab lays it out on the tab's own
    // arc, and the ring's arc is the one below.
    preferences->selectTab(kModesTab, false);
    if (compact)
        preferences->setArc(GLRadialAngle(kCompactPreferencesArc, 360.0f), kCompactPreferencesArcSweep);
    else
        preferences->setArc(GLRadialAngle(kPreferencesArc, 360.0f), kPreferencesArcSweep);
    preferences->findEndItems();
    // Comes after the final arc is set, because the chain is aligned to that arc's end.
    preferences->onMenuEvent(GLMenuEvent::KAlignChainToEnd, 0, 0);

    m_categoryButton = new GLCheckButton("Textures category", kAlignBottomRight, 0, 0, 0, 0);
    // The order of the pictures counts: the four icons take the indexes 0 to 3 and the two circles
    // added after the loop 4 and 5. The loop over the states then puts circle 4 behind the even
    // icons and circle 5 behind the odd, highlighted ones.
    for (const char* icon : {"maximize_effect_menu", "maximize_effect_menu_highlighted", "minimize_effect_menu",
                             "minimize_effect_menu_highlighted"})
        m_categoryButton->addTexture(menuPicture(icon), false);
    m_categoryButton->addTexture(menuPicture("blue_button_circled"), true);
    m_categoryButton->addTexture(menuPicture("blue_button_circled_highlighted"), false);
    for (int state = 0; state < 4; ++state)
        m_categoryButton->setTextureBackground(state, state % 2 == 0 ? 4 : 5);
    m_categoryButton->setTooltipEnabled(false);
    m_categoryButton->setPosition(true, screen.x - m_categoryButton->getSize().x - static_cast<float>(mx),
                                  screen.y - m_categoryButton->getSize().y - static_cast<float>(my));
    root->addElement(m_categoryButton);

    const auto* list = items();
    // Without a list n is 0: the arc is still built, but with a chain of length 0 and no buttons.
    // With six items on a compact screen the chain is 30 * 6 = 180 degrees long.
    const int n = list ? static_cast<int>(list->size()) : 0;
    const float step = compact ? kCompactCategoryStep : kRegularCategoryStep;
    auto* categories = new GLCategoryMenu(m_categoryButton, this, GLRadialAngle(kCategoriesArcStart, 360.0f),
                                          kCategoriesSweep,
                                          compact ? kCompactCategoriesRadius : kRegularCategoriesRadius,
                                          step * static_cast<float>(n));
    categories->setBackgroundTexture(menuPicture("filters_menu_background"));
    categories->setSeparatorTexture(menuPicture("filters_menu_separator"));
    categories->setAngleStep(step);
    categories->addListener(&m_categoriesListener);
    if (compact) {
        const GLVec2 size = m_categoryButton->getSize();
        // Whole-number arithmetic keeps the shift on full pixels: a button 100 wide and high gives
        // 1800 / 99 = 18 and 1900 / 99 = 19. The background and the centre take the same shift so
        // that they stay concentric.
        const GLVec2 shift{static_cast<float>(static_cast<int>(size.x) * 18 / 99),
                           static_cast<float>(static_cast<int>(size.y) * 19 / 99)};
        categories->setBackgroundOffset(shift.x, shift.y);
        categories->setCentreOffset(shift.x, shift.y);
    }
    if (list)
        addItemButtons(categories, *list, &m_categoryListener, false);
    // A short window has no room for the whole arc under the main button.
    categories->keepBelow(topRowBottom());
    // From here on the calls work on the item buttons and the separators between them, so they
    // must follow addItemButtons.
    categories->setSelectableCount(n);
    categories->fitBackgroundToItems();
    if (GLMenuSeparator* first = categories->getSeparatorBefore(0))
        first->setAngularOffset(0.0f);
    for (int i = 0; i < n; ++i)
        if (GLMenuSeparator* after = categories->getSeparatorAfter(i))
            after->setScale(kSeparatorScale);
    categories->computeRadius(compact ? kCompactCategoriesItemRadius : kRegularCategoriesItemRadius);

    if (list) {
        std::vector<std::string> names;
        for (const ToolItemDescription& item : *list)
            names.push_back(item.name);
        categories->addItemNames(names);
    }

    // Both panels are created here so that the first selection can already load the saturation and
    // set the textures panel's index.
    createColorPanel();
    createTexturesPanel();

    categories->rotateBy(GLRadialAngle(kCategoriesTurn, 360.0f));
    const double centre = toolkitHostAction(A::KGetSelectedCategory, 10, 0);
    // DBL_MAX is itself a finite number, so it needs its own test beside isfinite, which rejects
    // NaN and the infinities. In either case the arc stays where rotateBy has turned it.
    if (centre != DBL_MAX && std::isfinite(centre))
        categories->centreOnItem(static_cast<int>(centre));
    categories->open();
}

void TexturesPhotoEditorGLMenu::createColorPanel()
{
    // A second call keeps the existing panel and with it the slider pointer that the load and
    // store methods use.
    if (m_colorPanel)
        return;
    m_colorPanel = new GLSimpleAditionalPanel(this, getRootElement(), KPanelRight);
    getPanelGroup().addPanel(m_colorPanel);
    auto* top = new GLCheckButton(kPanelTop, kAlignItem, 0, 0, 0, 0);
    top->addTexture(menuPicture("color_settings"), true);
    top->addTexture(menuPicture("color_settings"), false);
    top->addListener(&m_panelsListener, false);
    top->setTooltipEnabled(false);
    m_colorPanel->addElement(top);

    m_saturationSlider = new GLSliderButton(kSaturation, kAlignItem, 0, 0, 0, 0);
    m_saturationSlider->addTexture(menuPicture("saturation2"), false);
    m_saturationSlider->addTexture(menuPicture("saturation2_highlighted"), false);
    m_saturationSlider->addTexture(menuPicture("empty_btn"), true);
    m_saturationSlider->addTexture(menuPicture("empty_slider_highlighted"), false);
    // Picture 2 goes behind the normal slider icon and picture 3 behind the highlighted one, in
    // the order in which they were added above.
    m_saturationSlider->setTextureBackground(0, 2);
    m_saturationSlider->setTextureBackground(1, 3);
    m_saturationSlider->setText(kSaturationKey);
    m_saturationSlider->setDisplayRange(0, 100);
    m_saturationSlider->setUnit("%");
    m_saturationSlider->addListener(&m_panelsListener, false);
    m_colorPanel->addElement(m_saturationSlider);
}

// Called by build and again by toggleTexturesPanel, which relies on the panel existing afterwards;
// the test makes the repeated call harmless.
void TexturesPhotoEditorGLMenu::createTexturesPanel()
{
    if (m_texturesPanel)
        return;
    m_texturesPanel = new GLTexturesPanel(this, getRootElement());
    getPanelGroup().addPanel(m_texturesPanel);
}

// Rebuilds the ring's controls for one item but loads no values: the caller sets the selected
// index afterwards and then calls loadControlValues. The controls of the previous item are gone
// when this returns.
void TexturesPhotoEditorGLMenu::fillPreferences(const ToolItemDescription& item)
{
    GLTabbedRadialSubMenu* preferences = getPreferences();
    if (!preferences)
        return;
    preferences->close();
    // Taking the controls' tab away shows the modes' tab again, whose
    // remembered mode gets a tap: that must not put up its tooltip.
    GLMenuTab* modes = preferences->getTab(kModesTab);
    GLSimpleElement* remembered = modes ? modes->getRememberedElement() : nullptr;
    const bool tooltip = remembered && remembered->isTooltipEnabled();
    if (tooltip)
        remembered->setTooltipEnabled(false);
    // Removes at the same index until only the tabs before the controls are left, so it also works
    // on the first call, when there is no controls tab yet.
    while (preferences->getTabCount() > kControlsTab)
        preferences->removeTab(kControlsTab);
    // Turned on again only if it was on before, so a tooltip that was disabled stays disabled.
    if (tooltip)
        remembered->setTooltipEnabled(true);
    addParameterControls(preferences, item, &m_controlsListener);
    preferences->selectTab(kControlsTab, false);
    preferences->setTabsVisible(true);
}

// Choosing a category.

void TexturesPhotoEditorGLMenu::selectItemByName(const std::string& name, bool animated)
{
    const auto* list = items();
    if (!list || !getPreferences())
        return;
    int index = -1;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].name == name) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0)
        return;
    m_comboGroup.clear();
    const ToolItemDescription& item = (*list)[static_cast<size_t>(index)];
    // Fades the button by a keyframe instead of setting its visibility at once: 0 is the target
    // for hiding and 255 for showing.
    auto fade = [](GLSimpleElement* element, GLElementKeyframeKind kind, int visibility) {
        GLElementKeyframe step = GLElementKeyframe::of(kind);
        step.visibilityTarget = visibility;
        element->addKeyframe(step, kKeyframeCancelOpposite);
    };
    // An item without parameters has nothing to adjust, so the ring and the textures panel close
    // and the preferences button fades out. The controls tab is not rebuilt for it.
    if (item.parameters.empty()) {
        setSelectedItemIndex(index);
        getPreferences()->close();
        fade(m_preferencesButton, GLElementKeyframeKind::KHide, 0);
        if (m_texturesPanel)
            m_texturesPanel->close();
        return;
    }
    if (index != getSelectedItemIndex()) {
        fillPreferences(item);
        if (GLMenuTab* tab = controlsTab())
            for (int i = 0; i < tab->getElementCount(); ++i)
                if (auto* box = dynamic_cast<GLComboBox*>(tab->getElement(i)))
                    m_comboGroup.addElement(box);
        fade(m_preferencesButton, GLElementKeyframeKind::KShow, 255);
        // Set after the controls are built and before loadControlValues, which looks up its values
        // through the selected index; loading earlier would read the previous item's values.
        setSelectedItemIndex(index);
        if (m_texturesPanel)
            m_texturesPanel->setSelectedIndex(index);
        loadControlValues(animated);
        // The new tab has its own number of controls, so the chain is aligned to the arc's end
        // again.
        if (GLTabbedRadialSubMenu* preferences = getPreferences())
            preferences->onMenuEvent(GLMenuEvent::KAlignChainToEnd, 0, 0);
    }
}

// Selects by index, as if the arc had been clicked. An index outside the list is ignored, and
// without an arc the selection still takes place.
void TexturesPhotoEditorGLMenu::selectCategoryItem(int index, bool force, bool keepHighlight)
{
    GLCategoryMenu* categories = getCategories();
    const auto* list = items();
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return;
    if (categories) {
        // The hook takes the item's index second, as the chain's own clicks give it.
        categories->onMenuEvent(GLMenuEvent::KElementClicked, 0, index);
        // The simulated click can leave the button marked; the marks are taken off unless the
        // caller wants to keep them.
        if (!keepHighlight)
            if (GLSimpleElement* button = categories->getElement(index)) {
                button->setSelected(false);
                button->setHighlighted(false);
            }
    }
    const bool visible = m_preferencesButton && m_preferencesButton->getVisibility() > 0;
    // Selects only when the preferences button does not suit the item, unless forced. Index 0 with
    // the button visible gives true == true and selects; index 3 with it hidden gives false ==
    // false and selects; index 3 with it visible does not. The values move with animation only
    // while the arc is not open.
    if (force || (index == 0) == visible)
        selectItemByName((*list)[static_cast<size_t>(index)].name, !(categories && categories->isOpened()));
    // The textures panel follows the index even when the test above has skipped the selection.
    if (index >= 1 && m_texturesPanel)
        m_texturesPanel->setSelectedIndex(index);
}

// The controls' values.

void TexturesPhotoEditorGLMenu::storeControlValues()
{
    const ToolItemDescription* item = selectedItem();
    GLMenuTab* tab = controlsTab();
    if (!item || !tab)
        return;
    for (int i = 0; i < tab->getElementCount(); ++i) {
        GLSliderButton* slider = asSlider(tab->getElement(i));
        // A slider's text doubles as the key of its parameter, so changing the text of a control
        // cuts it off from its value.
        const ToolParameterDescription* p = slider ? item->parameters.find(slider->getText()) : nullptr;
        // Check boxes stand for commands here; the click writes their parameters.
        if (p && p->type == KSlider)
            setParameterValue(slider->getText(), static_cast<float>(slider->getValueAt(0)));
    }
    if (m_saturationSlider)
        setParameterValue(kSaturationKey, static_cast<float>(m_saturationSlider->getValueAt(0)));
    if (auto* options = partialApplyOptions())
        storePanelValues(options, -1);
}

// The reverse of storeControlValues. Setting a control can raise the same events as a user's
// change, so m_updating stays true meanwhile and showAndCommit returns at once. Both flags are
// simply cleared at the end, so this must not be nested in another guarded stretch.
void TexturesPhotoEditorGLMenu::loadControlValues(bool animated)
{
    m_updating = true;
    if (GLMenuTab* tab = controlsTab()) {
        for (int i = 0; i < tab->getElementCount(); ++i)
            if (GLSliderButton* slider = asSlider(tab->getElement(i)); slider && hasParameter(slider->getText())) {
                const float value = getParameterValue(slider->getText());
                slider->setValue(value);
                // Adding 0.5 rounds to the nearest state and the remainder keeps it in range. With
                // two states 0.7 gives 1, and 2.0 wraps to 0.
                if (auto* box = dynamic_cast<GLCheckButton*>(slider); box && box->getStateCount() > 1)
                    box->setState(static_cast<int>(value + 0.5f) % box->getStateCount());
            }
    }
    // The shell's own list of textures has to move to the stored row as well, as it is not one of
    // the menu's controls.
    if (hasParameter(kTextureNumberKey))
        toolkitHostAction(A::KSetSelectedTextureRow, static_cast<int>(getParameterValue(kTextureNumberKey)), 0);
    if (m_saturationSlider && hasParameter(kSaturationKey))
        m_saturationSlider->setValueAt(0, false, getParameterValue(kSaturationKey));
    // The mode item that this clicks is the tool's already.
    m_partialApplyListener.setGuard(true);
    if (const auto* options = partialApplyOptions())
        loadPanelValues(options, -1, animated);
    m_partialApplyListener.setGuard(false);
    m_updating = false;
}

// Compares what the controls show, not what is stored, with the defaults. The comparison is exact,
// so the smallest move of a slider counts as a change. Without a controls tab there is nothing to
// differ and the answer is true.
bool TexturesPhotoEditorGLMenu::isAtDefaultValues()
{
    GLMenuTab* tab = controlsTab();
    if (!tab)
        return true;
    for (int i = 0; i < tab->getElementCount(); ++i)
        if (GLSliderButton* slider = asSlider(tab->getElement(i)); slider && hasParameter(slider->getText()) &&
                                                                   slider->getValueAt(0) !=
                                                                       static_cast<double>(getParameterDefault(slider->getText())))
            return false;
    return !m_saturationSlider ||
           m_saturationSlider->getValueAt(0) == static_cast<double>(getParameterDefault(kSaturationKey));
}

void TexturesPhotoEditorGLMenu::resetToDefaults()
{
    const auto* list = items();
    if (!list || !getPreferences())
        return;
    // Resets all the items of the list, not just the selected one, and copies the whole value
    // instead of its first component. The entries are bound by reference; a copy would leave the
    // tool's store as it was.
    for (const ToolItemDescription& item : *list)
        for (auto& [key, p] : const_cast<ToolItemDescription&>(item).parameters)
            p.value = p.defaultValue;
    if (hasParameter(kTextureNumberKey))
        toolkitHostAction(A::KSetSelectedTextureRow, static_cast<int>(getParameterValue(kTextureNumberKey)), 0);
    if (m_saturationSlider && hasParameter(kSaturationKey))
        m_saturationSlider->setValue(getParameterDefault(kSaturationKey));
    // Runs after the store has been reset, since it fills the controls from there.
    loadControlValues(false);
}

// The tool is told the item first and applies it second. Nothing happens while the menu loads its
// own values, which would otherwise cause one apply for each control.
void TexturesPhotoEditorGLMenu::showAndCommit()
{
    if (m_updating)
        return;
    if (PhotoEditorToolGLMenuInterface* tool = getToolInterface()) {
        tool->selectItem(getSelectedItemIndex());
        tool->applyItem();
    }
}

void TexturesPhotoEditorGLMenu::toggleTexturesPanel(GLSimpleElement* control)
{
    auto* button = dynamic_cast<GLCheckButton*>(control);
    GLTabbedRadialSubMenu* preferences = getPreferences();
    // While the ring is switching tabs the click is dropped: the panel is not touched, and only
    // the button's state moves on by one.
    if (preferences && preferences->isSwitching()) {
        if (button)
            button->setState(button->getState() + 1);
        return;
    }
    createTexturesPanel();
    if (m_texturesPanel->isOpened()) {
        m_texturesPanel->close();
        if (button) {
            button->setState(0);
            button->setSelected(false);
            button->setHighlighted(false);
        }
        // The closed panel's button must not remain the menu's selected element.
        setSelectedElement(nullptr);
        return;
    }
    // The panel gets the item's index before it opens, so that it does not come up with another
    // item's textures. It opens only for an index above 0, hence neither for the first item nor
    // without a selection.
    m_texturesPanel->setSelectedIndex(getSelectedItemIndex());
    if (getSelectedItemIndex() > 0)
        m_texturesPanel->open();
    if (button)
        button->setState(1);
    if (isCompactScreen() && isLandscapeViewport() && m_categoryButton)
        hidePreview();
}

// The flag is set even without an arc. It records what was last asked for, and
// updatePreviewForRotation reads it to avoid repeating a hide or a show.
void TexturesPhotoEditorGLMenu::hidePreview()
{
    if (GLCategoryMenu* categories = getCategories())
        categories->hidePreview(true);
    m_previewHidden = true;
}

void TexturesPhotoEditorGLMenu::showPreview(bool animated)
{
    if (GLCategoryMenu* categories = getCategories())
        categories->showPreview(animated);
    m_previewHidden = false;
}

void TexturesPhotoEditorGLMenu::updatePreviewForRotation(bool portrait)
{
    if (!isCompactScreen())
        return;
    const GLAditionalPanel* active = getPanelGroup().activePanel();
    // In portrait an open panel hides the picture, except the colour panel. In landscape, or with
    // no such panel open, a hidden picture comes back.
    if (portrait && active && active != m_colorPanel && active->isOpened()) {
        if (!m_previewHidden)
            hidePreview();
    } else if (m_previewHidden) {
        showPreview(true);
    }
}

void TexturesPhotoEditorGLMenu::onMenuShown(int kind, bool opened)
{
    if (!isCompactScreen() || !isLandscapeViewport())
        return;
    const double now = toolkitCanvasTime();
    if (std::find(std::begin(kPanelKinds), std::end(kPanelKinds), kind) != std::end(kPanelKinds)) {
        if (opened) {
            m_lastOpenTime = now;
            // The time is noted because a closing can follow an opening at once when one panel
            // replaces another. Opened at 10.00, a closing at 10.05 is ignored, while one at 12.00
            // brings the picture back and is noted as the time of its return.
            hidePreview();
        } else if (now - m_lastOpenTime > kPreviewWindow) {
            m_lastPreviewTime = now;
            showPreview(true);
        }
    } else if (kind == static_cast<int>(kCategoriesId) && opened && now - m_lastPreviewTime < kPreviewWindow) {
        hidePreview();
    }
}

double TexturesPhotoEditorGLMenu::performAction(int actionId, double a, double b)
{
    switch (static_cast<A>(actionId)) {
    case A::KApplyFinished:
        if (GLCategoryMenu* categories = getCategories())
            if (GLSimpleElement* chosen = categories->getChosenElement()) {
                chosen->setHighlighted(false);
                chosen->setSelected(false);
            }
        // Clearing the index makes the first item count as new. Otherwise, if it were already
        // current, selectItemByName would not rebuild its controls.
        setSelectedItemIndex(-1);
        if (const auto* list = items(); list && !list->empty())
            selectItemByName(list->front().name, true);
        if (GLTabbedRadialSubMenu* preferences = getPreferences())
            if (GLMenuTab* modes = preferences->getTab(kModesTab))
            {
                modes->setIcons(kTabEntireImageResource, kTabEntireImageHighlightedResource);
                // The icon returns to the entire image, so the mode clicked last is forgotten
                // along with it.
                m_modeIcons.lastClicked = nullptr;
            }
        break;
    case A::KSetRotationInProgress:
        if (a != 0)
            if (GLToolkitEditor* editor = toolkitEditor())
                updatePreviewForRotation(editor->viewportHeight() >= editor->viewportWidth());
        break;
    case A::KHideControls:
    case A::KShowControls: {
        // The menu's own controls only, whatever the history panel does: a
        // closed ring stays as it is while they fade out, and is ready
        // undimmed whenever they come back.
        const bool out = static_cast<A>(actionId) == A::KHideControls;
        if (GLAditionalPanel* active = getPanelGroup().activePanel())
            if (GLMenu* menu = active->getMenu()) {
                if (out)
                    menu->dim();
                else
                    menu->undim();
            }
        fadeMenuButton(m_categoryButton, out, true);
        fadeMenuButton(m_preferencesButton, out, !out);
        // The one case that does not reach the base class: the menu fades its own controls itself
        // and returns DBL_MAX.
        return DBL_MAX;
    }
    case A::KShowHideHistory:
        onMenuShown(static_cast<int>(a), b != 0);
        break;
    case A::KGLMenuVisibilityChanged:
        if (isCompactScreen() && static_cast<int>(a) == static_cast<int>(kCategoriesId) && b != 0
            && isLandscapeViewport() && m_categoryButton)
            showPreview(false);
        // Once the arc has been reported visible on a small landscape screen, the picture appears
        // without animation. The action then goes on to the base class.
        break;
    case A::KSelectTexture:
        if (getSelectedItemIndex() >= 0) {
            // The shell's list chose it: the tool shows and commits it even
            // while the menu writes its own values.
            const bool updating = std::exchange(m_updating, false);
            chooseTexture(static_cast<int>(a), true);
            m_updating = updating;
        }
        break;
    default:
        break;
    }
    (void)kPreferencesId;
    return PhotoEditorGLMenu::performAction(actionId, a, b);
}
