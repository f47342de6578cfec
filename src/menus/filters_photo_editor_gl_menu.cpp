/*
 * Builds and runs the filter menu: a strip of item buttons, and a corner button whose fan holds
 * the chosen item's sliders beside the partial-apply modes and their panels. Choosing an item
 * leads through showItem, which swaps the fan's parameter controls. Edits travel the other way:
 * the listeners copy control values into the tool's own item list and then call the tool to select
 * or apply the item. The current item index decides which entry those copies reach, and m_updating
 * marks values set by the menu itself so that they are not taken for edits. build() has to run
 * first, since the menu lookups give null until the two buttons exist.
 */
#include "menus/filters_photo_editor_gl_menu.h"

#include "base/geometry.h"
#include "base/log.h"
#include "menus/menu_buttons.h"
#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_caption.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_color_combo_box.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "opengl/toolsutil/effects/effects_preprocessed_data.h"

#include <algorithm>
#include <cmath>

using A = PhotoEditorActionId;

namespace {

enum FiltersMenuResource : int {
    KTabEntireImageResource = 3772,
    KTabEntireImageHighlightedResource = 3773,
    KBlueButtonResource = 3781,
    KBlueButtonHighlightedResource = 3782,
    KStripBackgroundResource = 3801,
    KStripSeparatorResource = 3802,
    KSubmenuBackground = 3812,
    KSubmenuSeparator = 3813,
    KMaximizeResource = 3908,
    KMaximizeHighlightedResource = 3909,
    KMinimizeResource = 3910,
    KMinimizeHighlightedResource = 3911,
};

constexpr const char* kPreferences = "Filters preferences";
constexpr const char* kCategory = "Filters category";

constexpr int kAlignCategory = GLSimpleElement::KFollowHeight | GLSimpleElement::KFollowWidth;

/// The fan of the parameters.
constexpr float kFanArcStart = 350.0f;
constexpr float kFanSweep = 110.0f;
constexpr float kFanCompactFactor = 1.46f;
constexpr float kFanRegularFactor = 1.79f;
constexpr float kCompactTabSize = 0.635f;

/// The strip of items.
constexpr float kStripArcStart = 90.0f;
constexpr float kStripSweep = 90.0f;
constexpr float kStripCompactFactor = 2.17f;
constexpr float kStripRegularFactor = 2.8f;
// A strip sweep of 90 holds three of these steps on a compact screen and about 3.7 of the regular
// ones (90 / 24.57).
constexpr float kStripCompactStep = 30.0f;
constexpr float kStripRegularStep = 24.57f;

/// The menu kind of the strip in visibility notices.
constexpr int kStripMenuKind = 2;
/// A panel opening and the strip folding within this time belong together.
constexpr double kFoldWindow = 0.1;

/// The share of an item button its picture covers.
constexpr float kItemPictureShare = 0.875f;
/// The least side of an item picture, which the 1× buttons show shrunk.
constexpr int kLeastItemPictureSide = 128;

/// The partial-apply tab's icon for each of its modes, in the tab's order:
/// masking brush, elliptical, linear, entire image.
constexpr std::array<std::array<int, 2>, 4> kModeTabIcons = {{
    {3776, 3777},
    {3770, 3771},
    {3774, 3775},
    {KTabEntireImageResource, KTabEntireImageHighlightedResource},
}};

/// The preference fan's tabs.
constexpr int kPartialApplyTab = 0;
// showItem removes the tab at this index and then selects the last tab after adding the new
// controls, so the parameter tab has to stay behind the partial-apply tab.
constexpr int kParameterTab = 1;

// Fades an element by queueing a keyframe towards visibility 0 or 255. 255 is also the value that
// the strip's rotation handler requires before it reports an item. A null element is ignored, so
// this can be called before build().
void hideWithKeyframe(GLSimpleElement* element, bool hide)
{
    if (!element)
        return;
    auto key = GLElementKeyframe::of(hide ? GLElementKeyframeKind::KHide : GLElementKeyframeKind::KShow);
    key.visibilityTarget = hide ? 0 : 255;
    element->addKeyframe(key, 0);
}

// The comparison is strict: a square viewport, or no editor at all, counts as not landscape.
bool isLandscapeViewport()
{
    GLToolkitEditor* editor = toolkitEditor();
    return editor && editor->viewportWidth() > editor->viewportHeight();
}

}  // namespace

// The partial-apply listener gets a callback instead of a tool pointer, so the tool is looked up
// when the listener asks and may be set after construction. The second callback lets it open a
// panel only while the strip is closed.
FiltersPhotoEditorGLMenu::FiltersPhotoEditorGLMenu()
    : m_partialApplyListener(*this, [this] { return getToolInterface(); })
{
    m_partialApplyListener.setMayOpenPanel([this] { return !isCategoryOpen(); });
}

// build() calls this once, before it hands the raw listener pointers to the menus and buttons. The
// unique pointers keep the ownership here.
void FiltersPhotoEditorGLMenu::createListeners()
{
    m_categoryListener = std::make_unique<CategoryEventListener>(this);
    m_categoryMenuListener = std::make_unique<CategoryMenuEventListener>(this);
    m_parameterListener = std::make_unique<ParameterEventListener>(this);
    m_preferencesListener = std::make_unique<PreferencesMenuEventListener>(this);
}

// The listeners are members, so they are destroyed after this body has run and outlive the
// elements that point to them. The panel group lets go of its panels before they are deleted.
FiltersPhotoEditorGLMenu::~FiltersPhotoEditorGLMenu()
{
    // The panels and the buttons hold the elements that call the listeners.
    getPanelGroup().removeAllPanels();
    deletePanels();
    delete m_preferencesButton;
    delete m_categoryButton;
}

// Null before build(), and also when the button's submenu is of another type, so callers have to
// check the result.
GLTabbedRadialSubMenu* FiltersPhotoEditorGLMenu::preferencesMenu() const
{
    return m_preferencesButton ? dynamic_cast<GLTabbedRadialSubMenu*>(m_preferencesButton->getSubMenu()) : nullptr;
}

GLCategoryMenu* FiltersPhotoEditorGLMenu::categoryMenu() const
{
    return m_categoryButton ? dynamic_cast<GLCategoryMenu*>(m_categoryButton->getSubMenu()) : nullptr;
}

std::vector<ToolItemDescription>* FiltersPhotoEditorGLMenu::partialApplyOptions() const
{
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    // The options are the tool's live store, which the panels write into.
    return tool ? const_cast<std::vector<ToolItemDescription>*>(tool->getPartialApplyOptions()) : nullptr;
}

// Loads the tool's mask settings into the panels. Both guards are up meanwhile, so that the values
// set here do not come back as edits and get stored again. The guards are cleared at the end, not
// put back to their former state, so a caller with a guarded section of its own ends that section
// before calling this, as refreshParameterControls and rebuildPartialApply do.
void FiltersPhotoEditorGLMenu::loadPartialApply(bool openModePanel)
{
    std::vector<ToolItemDescription>* options = partialApplyOptions();
    if (!options)
        return;
    m_updating = true;
    m_partialApplyListener.setGuard(true);
    loadPanelValues(options, -1, openModePanel);
    m_partialApplyListener.setGuard(false);
    m_updating = false;
}

const std::vector<ToolItemDescription>* FiltersPhotoEditorGLMenu::items() const
{
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    return tool ? tool->getItemDescriptions() : nullptr;
}

// Gives a pointer into the tool's list, or null when there is no list or the index is outside it,
// for example the -1 that forgetItem sets. The pointer holds only as long as the tool leaves the
// list in place, so it is fetched anew for each access and not kept.
ToolItemDescription* FiltersPhotoEditorGLMenu::currentItem() const
{
    const auto* list = items();
    const int index = getCurrentItemIndex();
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        return nullptr;
    // The list is the tool's live store of values; the menu writes into it.
    return const_cast<ToolItemDescription*>(&(*list)[static_cast<std::size_t>(index)]);
}

bool FiltersPhotoEditorGLMenu::isCategoryOpen() const
{
    GLCategoryMenu* strip = categoryMenu();
    return strip && strip->isOpened();
}

// Building.

void FiltersPhotoEditorGLMenu::build()
{
    // The listeners have to exist before the fan and the strip are given their addresses below.
    if (!m_parameterListener)
        createListeners();
    const int h1 = toolkitHostMetric(1);
    const int h2 = toolkitHostMetric(2);
    const bool compact = isCompactScreen();
    GLSimpleElement* root = getRootElement();
    GLSimpleMenu* rootMenu = getRootMenu();
    if (!root || !rootMenu)
        return;
    const GLVec2 screen = root->getSize();

    // The button starts invisible. showItem fades it in once an item with parameters is chosen,
    // and fades it out for an item without any.
    m_preferencesButton = makeCornerButton(kPreferences, m_preferencesImage, m_preferencesHighlightedImage, root);
    m_preferencesButton->setVisibility(0);
    const GLVec2 prefSize = m_preferencesButton->getSize();
    rootMenu->addElement(m_preferencesButton);

    auto* fan = new GLTabbedRadialSubMenu(m_preferencesButton, this, GLRadialAngle(kFanArcStart, 360.0f), kFanSweep,
                                          compact ? kFanCompactFactor : kFanRegularFactor);
    fan->setBackgroundTexture(KSubmenuBackground);
    fan->setSeparatorTexture(KSubmenuSeparator);
    if (compact) {
        fan->setCentreOffset(-6.0f, 6.0f);
        fan->setBackgroundOffset(-6.0f, 6.0f);
    } else {
        // The centre sits at (57/62 w, H - 54/62 w) of the screen.
        const float w = prefSize.x;
        // The offsets are measured from the button's own centre, which is therefore subtracted
        // from the wanted point. With w = 62 and the button at x = 10, the wanted x is 57, the
        // button's centre is 41 and dx is 16.
        const GLVec2 at = m_preferencesButton->getPosition();
        const float dx = 57.0f / 62.0f * w - (at.x + prefSize.x / 2);
        const float dy = (screen.y - 54.0f / 62.0f * w) - (at.y + prefSize.y / 2);
        fan->setCentreOffset(dx, dy);
        fan->setBackgroundOffset(dx, dy);
    }
    fan->addListener(m_preferencesListener.get());
    if (compact)
        fan->setRingRatio(kCompactTabSize);
    // The icon listener is passed on here while still empty. It gets its tab and icons below,
    // after the mode tab can be looked up.
    buildModeItems(fan, nullptr, &m_partialApplyListener, &m_tabIconListener);
    buildPanels(this, root, &getPanelGroup(), &m_partialApplyListener, isTooSmallFor(static_cast<int>(prefSize.y)));
    if (GLMenuTab* partialTab = modeTab()) {
        arrangeTabbedSubMenuArc(partialTab, compact ? 1 : 0, true);
        // The tab shows the mode chosen in it.
        m_tabIconListener.tab = partialTab;
        m_tabIconListener.icons = {kModeTabIcons.begin(), kModeTabIcons.end()};
        setModeIconListener(&m_tabIconListener);
    }
    fan->setTabsVisible(false);
    // These arcs replace the start of 350 and the sweep of 110 given to the constructor.
    // KAlignChainToEnd follows, so that the items are aligned to the final arc.
    if (compact)
        fan->setArc(GLRadialAngle(7.0f, 360.0f), 80.0f);
    else
        fan->setArc(GLRadialAngle(354.0f, 360.0f), 78.0f);
    fan->onMenuEvent(GLMenuEvent::KAlignChainToEnd, 0, 0);

    m_categoryButton = new GLCheckButton(kCategory, kAlignCategory, 0, 0, 0, 0);
    // The order of these calls fixes the texture numbers used below: 0 and 1 maximise, 2 and 3
    // minimise, 4 and 5 the round backgrounds. Even numbers are plain and odd ones highlighted,
    // hence 0 and 2 lie on 4, and 1 and 3 on 5.
    m_categoryButton->addTexture(KMaximizeResource, false);
    m_categoryButton->addTexture(KMaximizeHighlightedResource, false);
    m_categoryButton->addTexture(KMinimizeResource, false);
    m_categoryButton->addTexture(KMinimizeHighlightedResource, false);
    m_categoryButton->addTexture(KBlueButtonResource, true);
    m_categoryButton->addTexture(KBlueButtonHighlightedResource, false);
    m_categoryButton->setTextureBackground(0, 4);
    m_categoryButton->setTextureBackground(2, 4);
    m_categoryButton->setTextureBackground(1, 5);
    m_categoryButton->setTextureBackground(3, 5);
    m_categoryButton->setTooltipEnabled(false);
    const GLVec2 catSize = m_categoryButton->getSize();
    // The compact correction scales with the button and is rounded down to whole pixels: a width
    // of 99 gives 5, a width of 66 gives 3 (330 / 99 = 3.33). It is added to x and taken off y.
    const float c = compact ? std::floor(5.0f * catSize.x / 99.0f) : 0.0f;
    const float d = compact ? std::floor(5.0f * catSize.y / 99.0f) : 0.0f;
    m_categoryButton->setPosition(true, screen.x - catSize.x - static_cast<float>(h1) + c,
                                  screen.y - catSize.y - static_cast<float>(h2) - d);
    rootMenu->addElement(m_categoryButton);

    const auto* list = items();
    const int count = list ? static_cast<int>(list->size()) : 0;
    const float step = compact ? kStripCompactStep : kStripRegularStep;
    // The period is the angle after which the chain of items repeats. Twelve items at a step of 30
    // take up 360, and twenty at 24.57 take up 491.4, more than a full turn. An empty list would
    // give 0, so 360 stands in for it.
    const float period = step * static_cast<float>(count);
    auto* strip = new GLCategoryMenu(m_categoryButton, this, GLRadialAngle(kStripArcStart, 360.0f), kStripSweep,
                                     compact ? kStripCompactFactor : kStripRegularFactor, period > 0 ? period : 360.0f);
    strip->computeRadius(compact ? kStripCompactFactor : kStripRegularFactor);
    strip->setBackgroundTexture(KStripBackgroundResource);
    strip->setSeparatorTexture(KStripSeparatorResource);
    strip->setAngleStep(step);
    if (compact) {
        // The same scaling as for the button's position: for a button 66 pixels wide and high, 18
        // gives 12 and 19 gives 12.67, rounded down to 12.
        const float ox = std::floor(18.0f * catSize.x / 99.0f);
        const float oy = std::floor(19.0f * catSize.y / 99.0f);
        strip->setCentreOffset(ox, oy);
        strip->setBackgroundOffset(ox, oy);
    }
    strip->addListener(m_categoryMenuListener.get());
    if (list) {
        addItemButtons(strip, *list, m_categoryListener.get(), false);
        // A short window has no room for the whole arc under the main button.
        strip->keepBelow(topRowBottom());
        strip->setSelectableCount(count);
        strip->fitBackgroundToItems();
        std::vector<std::string> names;
        for (const ToolItemDescription& item : *list)
            names.push_back(item.name);
        strip->addItemNames(names);
    }
    strip->findEndItems();
    // The host's answer is a double and may be no usable index. It is tested for being finite and
    // in range before the cast, because casting NaN or a huge value to int is undefined. With 12
    // items, 5 is kept, while -1, 12 and NaN all fall back to the first item.
    const double last = toolkitHostAction(A::KGetSelectedCategory, m_categoryMenuType, 0);
    const int selected = std::isfinite(last) && last >= 0 && last < count ? static_cast<int>(last) : 0;
    strip->onMenuEvent(GLMenuEvent::KElementClicked, 0, selected);
    strip->open();
}

// Items.

void FiltersPhotoEditorGLMenu::setItemPicture(int index, GLuint texture, int side)
{
    GLCategoryMenu* strip = categoryMenu();
    const auto* list = items();
    // Nothing is changed for an unknown index or for texture 0, which in OpenGL names no texture,
    // so the button keeps the picture it has.
    if (!strip || !list || index < 0 || index >= static_cast<int>(list->size()) || !texture)
        return;
    auto* button = dynamic_cast<GLDrawableElement*>(strip->findElement((*list)[static_cast<std::size_t>(index)].name));
    if (!button)
        return;
    const float shown = button->getSize().x * kItemPictureShare;
    // Entries 0 to 3 are replaced; 4 and 5 are the backgrounds and have to stay. Each old texture
    // is released before its entry is overwritten, since afterwards its name would be lost.
    for (int i = 0; i < 4 && i < button->getTextureCount(); ++i) {
        button->releaseTexture(i);
        GLElementTexture* entry = button->getTextureEntry(i);
        // Not held: the tool gives the texture back itself.
        entry->loaded = false;
        entry->resourceIndex = -1;
        entry->m_tex = texture;
        // The order matters here: computeExtent runs while the draw size still equals the
        // texture's full size, and only then is the draw size reduced. A picture of side 256 on a
        // button 160 wide is drawn 140 wide (160 × 0.875).
        entry->textureSize = entry->drawSize = {static_cast<float>(side), static_cast<float>(side)};
        entry->computeExtent();
        entry->drawSize = {shown, shown};
        // Centred on the round background again, at its new size.
        button->setTextureBackground(i, i % 2 == 0 ? 4 : 5);
    }
}

int FiltersPhotoEditorGLMenu::itemPictureSide() const
{
    // Finds the side at which a picture needs no enlarging on the widest button. A button 160 wide
    // shows 140 pixels, which is rounded up to 256. One 100 wide shows 87.5, counted as 88, so the
    // minimum of 128 holds. Before build(), or without a list, the answer is the minimum.
    int side = kLeastItemPictureSide;
    GLCategoryMenu* strip = categoryMenu();
    const auto* list = items();
    if (!strip || !list)
        return side;
    for (const auto& item : *list)
        if (const auto* button = dynamic_cast<GLDrawableElement*>(strip->findElement(item.name)))
            side = std::max(side, static_cast<int>(std::ceil(button->getSize().x * kItemPictureShare)));
    // The buttons draw textures whose sides are powers of two.
    return base::powerOfTwoAtLeast(side, kLeastItemPictureSide);
}

// The comparison is exact. If two items share a name, the first one is found, so names have to be
// unique for the later ones to be reachable.
int FiltersPhotoEditorGLMenu::itemIndexByName(const std::string& name) const
{
    const auto* list = items();
    if (!list)
        return -1;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Brings the fan in line with an item. An item without parameters closes the fan and hides its
// button, a different item gets newly built controls, and the item already shown keeps its
// controls. The tool is not told of the choice here; the callers do that. An unknown name changes
// nothing.
void FiltersPhotoEditorGLMenu::showItem(const std::string& itemName, bool, bool openModePanel)
{
    GLTabbedRadialSubMenu* fan = preferencesMenu();
    if (!fan)
        return;
    const int c = itemIndexByName(itemName);
    if (c < 0)
        return;
    // An index of 0 or more proves that the list exists, so items() is dereferenced without
    // another check.
    const ToolItemDescription& item = (*items())[static_cast<std::size_t>(c)];
    if (item.parameters.empty()) {
        setCurrentItemIndex(c);
        fan->close();
        hideWithKeyframe(m_preferencesButton, true);
        getPanelGroup().closeActivePanel();
    } else if (c != getCurrentItemIndex()) {
        // With a single tab there is no parameter tab to remove yet. Otherwise the remembered mode
        // button has its tooltip switched off while the tab goes, so that the change of tab cannot
        // bring it up, and then gets its former setting back.
        if (fan->getTabCount() > 1) {
            GLMenuTab* tab0 = fan->getTab(kPartialApplyTab);
            GLSimpleElement* mode = tab0 ? tab0->getRememberedElement() : nullptr;
            const bool tooltip = mode && mode->isTooltipEnabled();
            if (mode)
                mode->setTooltipEnabled(false);
            fan->removeTab(kParameterTab);
            if (mode)
                mode->setTooltipEnabled(tooltip);
        }
        fan->close();
        addParameterControls(fan, item, m_parameterListener.get());
        fan->selectTab(fan->getTabCount() - 1, false);
        // The tab heads are shown only when there is something to switch to: partial apply is
        // allowed, this item supports it, and the mode tab exists and has elements.
        const bool partial = m_partialApplyTabAllowed && supportsPartialApply(c) && fan->getTab(kPartialApplyTab)
                             && fan->getTab(kPartialApplyTab)->getElementCount() > 0;
        fan->setTabsVisible(partial);
        if (!supportsPartialApply(c))
            closePanels();
        hideWithKeyframe(m_preferencesButton, false);
        setCurrentItemIndex(c);
        fan->onMenuEvent(GLMenuEvent::KAlignChainToEnd, 0, 0);
    }
    // On all three paths the current index equals c by now, so an item that was already shown and
    // one without parameters also get their mask settings loaded.
    if (supportsPartialApply(getCurrentItemIndex()))
        loadPartialApply(openModePanel);
}

// Selects an item from code. Unlike a click on the strip, this does not call the tool's
// selectItem. An index outside the list still reaches the strip, but shows nothing in the fan. A
// mode panel may open only when the strip is closed, because an opening strip closes the active
// panel.
void FiltersPhotoEditorGLMenu::selectItemByIndex(int index, bool show, bool keepSelection)
{
    GLCategoryMenu* strip = categoryMenu();
    if (!strip)
        return;
    strip->onMenuEvent(GLMenuEvent::KElementClicked, 0, index);
    if (!keepSelection) {
        if (GLSimpleElement* element = strip->getElement(index)) {
            element->setSelected(false);
            element->setHighlighted(false);
        }
    }
    const auto* list = items();
    if (show && list && index >= 0 && index < static_cast<int>(list->size()))
        showItem((*list)[static_cast<std::size_t>(index)].name, true, !isCategoryOpen());
}

// Calls f for the slider buttons of the parameter tab, including types derived from them, and
// passes over other elements. Without a fan or a parameter tab f is not called at all, so
// isAtDefaultValues then answers true.
template <class F>
void FiltersPhotoEditorGLMenu::forEachParameterSlider(F&& f)
{
    GLTabbedRadialSubMenu* fan = preferencesMenu();
    if (!fan)
        return;
    GLMenuTab* tab = fan->getTab(kParameterTab);
    if (!tab)
        return;
    for (int i = 0; i < tab->getElementCount(); ++i)
        if (auto* slider = dynamic_cast<GLSliderButton*>(tab->getElement(i)))
            f(*slider);
}

void FiltersPhotoEditorGLMenu::refreshParameterControls(bool openModePanel)
{
    if (!preferencesMenu())
        return;
    // Keeps the value notices caused by setValue below from being stored as edits.
    m_updating = true;
    forEachParameterSlider([this](GLSliderButton& slider) {
        bool isDefault = true;
        std::array<float, 5> values{};
        float v = parameterValue(slider.getText(), isDefault, &values);
        // A colour box whose value[0] is negative has no list entry yet, only the colour in values
        // 1 to 4. The box takes that colour, and the entry number it then reports is written back
        // to the store: {-1, 0.2, 0.4, 0.6, 1} may become entry 3, and from then on value[0] is 3.
        // For a missing parameter all five values are -1, so the inner test fails and nothing is
        // written.
        if (v < 0) {
            if (auto* colours = dynamic_cast<GLColorComboBox*>(&slider)) {
                if (values[1] >= 0 && values[2] >= 0 && values[3] >= 0 && values[4] >= 0) {
                    colours->setCurrentColor(&values[1]);
                    v = static_cast<float>(colours->getValue());
                    setParameterValue(slider.getText(), isDefault, v);
                }
            }
        }
        slider.setValue(v);
        // For a control without a parameter both sides are -1, so its indicator stays off.
        slider.setChangedIndicatorShown(v != parameterDefault(slider.getText()));
        if (auto* check = dynamic_cast<GLCheckButton*>(&slider))
            check->setState(static_cast<int>(v));
    });
    m_updating = false;
    loadPartialApply(openModePanel);
}

void FiltersPhotoEditorGLMenu::storeParameterValues()
{
    if (!preferencesMenu() || getCurrentItemIndex() < 0)
        return;
    storeMenuValues(partialApplyOptions());
}

// Unlike storeParameterValues, this still saves the panel values when no item is chosen, and it
// writes them into the options the caller passes. Null options leave the panels unsaved.
void FiltersPhotoEditorGLMenu::storeMenuValues(std::vector<ToolItemDescription>* options)
{
    if (preferencesMenu() && getCurrentItemIndex() >= 0)
        forEachParameterSlider([this](GLSliderButton& slider) {
            // A control whose name is not among the item's parameters is refused by
            // setParameterValue, and its indicator stays as it was.
            bool isDefault = true;
            if (setParameterValue(slider.getText(), isDefault, static_cast<float>(slider.getValue())))
                slider.setChangedIndicatorShown(!isDefault);
        });
    if (options)
        storePanelValues(options, -1);
}

// Answers -1 for a missing parameter and fills `values` with -1 as well. isDefault depends on
// value[0] alone, so a difference in the other four does not count. With no current item,
// isDefault keeps what the caller put in it, so callers set it beforehand.
float FiltersPhotoEditorGLMenu::parameterValue(const std::string& name, bool& isDefault,
                                               std::array<float, 5>* values) const
{
    const ToolItemDescription* item = currentItem();
    const ToolParameterDescription* p = item ? item->parameters.find(name) : nullptr;
    if (!p) {
        if (item)
            isDefault = true;
        if (values)
            values->fill(-1.0f);
        return -1.0f;
    }
    isDefault = p->value[0] == p->defaultValue[0];
    if (values)
        *values = p->value;
    return p->value[0];
}

// Writes value[0] straight into the tool's list and leaves the other four values alone. False
// means that there is no current item or no such parameter, and then isDefault is not touched.
bool FiltersPhotoEditorGLMenu::setParameterValue(const std::string& name, bool& isDefault, float value)
{
    ToolItemDescription* item = currentItem();
    if (!item || !item->parameters.find(name))
        return false;
    ToolParameterDescription& p = item->parameters.get(name);
    p.value[0] = value;
    isDefault = p.defaultValue[0] == value;
    return true;
}

bool FiltersPhotoEditorGLMenu::hasParameter(const std::string& name) const
{
    const ToolItemDescription* item = currentItem();
    return item && item->parameters.find(name);
}

float FiltersPhotoEditorGLMenu::parameterDefault(const std::string& name) const
{
    const ToolItemDescription* item = currentItem();
    const ToolParameterDescription* p = item ? item->parameters.find(name) : nullptr;
    return p ? p->defaultValue[0] : -1.0f;
}

// Judges by what the controls show, not by the stored values, and ignores controls without a
// parameter. Slider values are cast to float first, because the double 0.1 would not equal a float
// default of 0.1.
bool FiltersPhotoEditorGLMenu::isAtDefaultValues()
{
    bool atDefaults = true;
    forEachParameterSlider([this, &atDefaults](GLSliderButton& slider) {
        if (hasParameter(slider.getText())
            && static_cast<float>(slider.getValue()) != parameterDefault(slider.getText()))
            atDefaults = false;
    });
    return atDefaults;
}

// Resets value[0] of the parameters of all items, not just the current one. The controls do not
// follow by themselves; updateParameterControls moves those.
void FiltersPhotoEditorGLMenu::resetToDefaults()
{
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    const auto* list = tool ? tool->getItemDescriptions() : nullptr;
    if (!list)
        return;
    for (const ToolItemDescription& item : *list)
        for (const auto& entry : item.parameters)
            const_cast<ToolParameterDescription&>(entry.second).value[0] = entry.second.defaultValue[0];
}

// m_updating is not raised here, so a value change that a slider reports is stored and passed to
// the tool like an edit by hand.
void FiltersPhotoEditorGLMenu::updateParameterControls()
{
    forEachParameterSlider([this](GLSliderButton& slider) {
        if (hasParameter(slider.getText()))
            slider.setValue(parameterDefault(slider.getText()));
    });
    if (getCurrentItemIndex() >= 0)
        loadPartialApply(false);
}

bool FiltersPhotoEditorGLMenu::refreshPartialApply()
{
    loadPartialApply(!isCategoryOpen());
    return true;
}

void FiltersPhotoEditorGLMenu::rebuildPartialApply()
{
    // The next filter starts from the default mask settings.
    if (std::vector<ToolItemDescription>* options = partialApplyOptions()) {
        // The reset changes panel controls, so the same two guards are needed as in
        // loadPartialApply, which then runs with them down and raises them itself.
        m_updating = true;
        m_partialApplyListener.setGuard(true);
        resetPanelValues(options, -1);
        m_partialApplyListener.setGuard(false);
        m_updating = false;
    }
    loadPartialApply(false);
}

void FiltersPhotoEditorGLMenu::refreshPanels() { refreshParameterControls(!isCategoryOpen()); }

void FiltersPhotoEditorGLMenu::closePreferences()
{
    if (GLTabbedRadialSubMenu* fan = preferencesMenu(); fan && fan->isOpened())
        fan->close();
}

void FiltersPhotoEditorGLMenu::closeCategories()
{
    if (GLCategoryMenu* strip = categoryMenu(); strip && strip->isOpened())
        strip->close();
}

// Goes back to having no item. With the index at -1, storeParameterValues does nothing, and
// choosing the same item again counts as a change, so showItem builds its controls anew.
void FiltersPhotoEditorGLMenu::forgetItem()
{
    if (GLCategoryMenu* strip = categoryMenu())
        strip->clearChosenElement();
    setCurrentItemIndex(-1);
    closePreferences();
    hideWithKeyframe(m_preferencesButton, true);
    getPanelGroup().closeActivePanel();
}

// Without animation the strip is put into its final state at once; otherwise the transition is
// queued.
void FiltersPhotoEditorGLMenu::foldStrip(bool fold, bool animated)
{
    GLCategoryMenu* strip = categoryMenu();
    if (!strip)
        return;
    if (!animated) {
        strip->finishTransition(fold ? GLMenuTransition::KFold : GLMenuTransition::KUnfold);
        return;
    }
    strip->queueTransition(fold ? GLMenuTransition::KFold : GLMenuTransition::KUnfold);
}

// Actions.

double FiltersPhotoEditorGLMenu::performAction(int actionId, double a, double b)
{
    // Cases that end in break go on to the delegate's handling at the bottom; those that return
    // kActionNotTaken skip it.
    const bool landscapeCompact = isCompactScreen() && isLandscapeViewport();
    switch (static_cast<A>(actionId)) {
    case A::KApplyFinished: {
        if (GLCategoryMenu* strip = categoryMenu())
            if (GLSimpleElement* chosen = strip->getChosenElement()) {
                chosen->setSelected(false);
                chosen->setHighlighted(false);
            }
        setCurrentItemIndex(0);
        if (const auto* list = items(); list && !list->empty())
            showItem(list->front().name, true, true);
        if (GLTabbedRadialSubMenu* fan = preferencesMenu())
            if (GLMenuTab* tab = fan->getTab(kPartialApplyTab))
                tab->setIcons(KTabEntireImageResource, KTabEntireImageHighlightedResource);
        m_tabIconListener.lastClicked = nullptr;
        return kActionNotTaken;
    }
    case A::KSetRotationInProgress:
        // While the device turns, the strip folds only if a panel is open in a landscape viewport.
        // In all other cases it unfolds, so turning back to portrait restores it.
        if (isCompactScreen())
            foldStrip(getPanelGroup().activePanel() && getPanelGroup().activePanel()->isOpened() && isLandscapeViewport(), true);
        break;
    case A::KHideControls:
    case A::KShowControls: {
        const bool out = static_cast<A>(actionId) == A::KHideControls;
        fadeMenuButton(m_categoryButton, out, false);
        fadeMenuButton(m_preferencesButton, out, false);
        for (const int index : {kCirclePanel, kLinearPanel, kMaskPanel})
            if (GLSimpleAditionalPanel* p = panel(index); p && p->getMenu()) {
                if (out)
                    p->getMenu()->dim();
                else
                    p->getMenu()->undim();
            }
        return kActionNotTaken;
    }
    case A::KShowHideHistory:
        // On a small landscape screen the strip gives way to an open panel. Here `a` is the kind
        // of menu and `b` tells whether it opened; kinds 5 to 7 fold the strip.
        if (landscapeCompact) {
            const int kind = static_cast<int>(a);
            const double now = toolkitCanvasTime();
            if (kind >= 5 && kind <= 7) {
                if (b != 0) {
                    m_panelOpenedTime = now;
                    foldStrip(true, true);
                } else if (now - m_panelOpenedTime > kFoldWindow) {
                    // Reached when a panel closes more than 0.1 after the last one opened. If one
                    // panel opens at 10.00 and another closes at 10.05, that is a switch between
                    // panels and the strip stays folded; a close at 12.00 unfolds it.
                    m_stripUnfoldedTime = now;
                    foldStrip(false, true);
                }
            } else if (kind == kStripMenuKind && b != 0 && now - m_stripUnfoldedTime < kFoldWindow) {
                // A strip that reports itself open within 0.1 of being unfolded above is folded
                // again; a later notice leaves it alone.
                foldStrip(true, true);
            }
        }
        return kActionNotTaken;
    case A::KGLMenuVisibilityChanged:
        if (landscapeCompact && static_cast<int>(a) == kStripMenuKind && b != 0)
            foldStrip(false, false);
        return kActionNotTaken;
    default:
        break;
    }
    return GLElementsDelegate::performAction(actionId, a, b);
}

void FiltersPhotoEditorGLMenu::onCanvasDoubleTap(int, int)
{
    if (PhotoEditorToolGLMenuInterface* tool = getToolInterface())
        tool->onCanvasDoubleTap();
}

// Listeners.

void FiltersPhotoEditorGLMenu::CategoryEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                      double, double)
{
    PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
    switch (event) {
    case GLElementEvent::KTouchDown: {
        const int current = m_menu->getCurrentItemIndex();
        // A press counts as one on the current item when the names match. The current index has to
        // lie within the tool's list here, because at() throws otherwise.
        if (current >= 0 && element->getName() == m_menu->items()->at(static_cast<std::size_t>(current)).name) {
            m_remembered = current;
            toolkitHostAction(A::KShowFilterInfo, 0, 0);
            if (tool)
                tool->selectCategory(false);
        } else {
            m_remembered = -1;
        }
        break;
    }
    case GLElementEvent::KTouchUp:
        if (m_remembered >= 0) {
            if (tool)
                tool->selectCategory(true);
            toolkitHostAction(A::KShowFilterInfo, m_remembered, 0);
            // Cleared so that a further release without a new press on the current item does
            // nothing.
            m_remembered = -1;
        }
        break;
    case GLElementEvent::KClick:
        if (!element->getParent())
            break;
        // showItem comes first because it sets the index that is read next. No panel may open, as
        // the click comes from the strip itself.
        m_menu->showItem(element->getName(), true, false);
        if (const int current = m_menu->getCurrentItemIndex(); current >= 0) {
            if (tool)
                tool->selectItem(current);
            toolkitHostAction(A::KShowFilterInfo, current, 0);
            toolkitHostAction(A::KGLElementClicked, 28, current);
        }
        break;
    default:
        break;
    }
}

void FiltersPhotoEditorGLMenu::CategoryMenuEventListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double, double)
{
    switch (event) {
    // The strip and the fan exclude each other: opening the strip closes the fan and the active
    // panel here, and opening the fan closes the strip in PreferencesMenuEventListener.
    case GLMenuEvent::KOpened:
        m_menu->closePreferences();
        m_menu->getPanelGroup().closeActivePanel();
        if (m_menu->getCurrentItemIndex() >= 0)
            toolkitHostAction(A::KShowFilterInfo, m_menu->getCurrentItemIndex(), 0);
        reportPanelVisibilityToHostAndTool(event, kStripMenuKind);
        break;
    case GLMenuEvent::KOpenFinished:
    case GLMenuEvent::KClosed:
    case GLMenuEvent::KCloseFinished:
        reportPanelVisibilityToHostAndTool(event, kStripMenuKind);
        break;
    case GLMenuEvent::KRotated:
    case GLMenuEvent::KRotationStep: {
        // A host that does not handle the query answers kActionNotTaken, which counts as zero; any
        // other non-zero answer suppresses the item notice.
        const double busy = toolkitHostAction(A::KGetDeviceMetric, 7, 0);
        if (busy != 0 && busy != kActionNotTaken)
            break;
        auto* strip = dynamic_cast<GLRadialChainMenu*>(menu);
        const int index = strip ? strip->nearestItemIndex() : -1;
        const auto* list = m_menu->items();
        // The nearest item is reported only if it is fully visible, so one that is still fading is
        // passed over.
        if (index >= 0 && list && index < static_cast<int>(list->size()) && strip->getElement(index)
            && strip->getElement(index)->getVisibility() == 255)
            toolkitHostAction(A::KShowFilterInfo, index, 0);
        break;
    }
    default:
        break;
    }
}

void FiltersPhotoEditorGLMenu::ParameterEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                       double, double)
{
    PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
    const std::string name = element->getName();
    switch (event) {
    case GLElementEvent::KClick: {
        if (name == "Panel top")
            m_menu->getPanelGroup().closeActivePanel();
        if (name == "None" || name == "None Texture") {
            m_menu->getPanelGroup().closeActivePanel();
            toolkitEditorAction(A::KSetActiveTool, 16, 0);
        }
        if (m_menu->getCurrentItemIndex() < 0)
            break;
        // "Moving/Scaling1" acts as a switch that a click on any other control of the same menu
        // turns off. A click on the switch itself only drops its selection, and only if its state
        // is now 0.
        if (name != "Moving/Scaling1") {
            if (GLMenu* parent = element->getParent())
                if (auto* moving = dynamic_cast<GLSliderButton*>(parent->findElement("Moving/Scaling1")))
                    moving->setState(0);
        } else if (auto* moving = dynamic_cast<GLSliderButton*>(element); moving && moving->getState() == 0) {
            moving->setSelected(false);
        }
        // Storing reads getValue(), so a check button has to copy its new state into its value
        // before the store below. Combo boxes are left out and keep the value they have.
        if (element->getTouchMode() == GLSimpleElement::KTouchModeRelease) {
            auto* box = dynamic_cast<GLCheckButtonWithValue*>(element);
            if (box && !dynamic_cast<GLComboBox*>(element))
                box->setValue(box->getState());
        }
        // The store comes before the calls to the tool, since the tool's list is where the new
        // values are put for it.
        m_menu->storeParameterValues();
        if (tool) {
            tool->selectItem(m_menu->getCurrentItemIndex());
            tool->applyItem();
        }
        break;
    }
    case GLElementEvent::KDoubleClick:
        if (auto* slider = dynamic_cast<GLSliderButton*>(element)) {
            if (m_menu->hasParameter(slider->getText()))
                slider->setValue(m_menu->parameterDefault(slider->getText()));
            slider->setChangedIndicatorShown(false);
            if (tool)
                tool->applyItem();
            if (GLMenu* parent = slider->getParent())
                parent->showTooltip(slider);
        }
        break;
    // While a value is changing, the tool only gets selectItem; applyItem waits for KGestureEnded.
    // Both events are ignored while the menu itself sets the values.
    case GLElementEvent::KValueChanged:
        if (m_menu->m_updating)
            break;
        m_menu->storeParameterValues();
        if (element->getParent() && m_menu->getCurrentItemIndex() >= 0 && tool) {
            m_menu->storeParameterValues();
            tool->selectItem(m_menu->getCurrentItemIndex());
        }
        break;
    case GLElementEvent::KGestureEnded:
        if (m_menu->m_updating)
            break;
        m_menu->storeParameterValues();
        if (tool)
            tool->applyItem();
        break;
    default:
        break;
    }
}

void FiltersPhotoEditorGLMenu::PreferencesMenuEventListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double a,
                                                                         double b)
{
    switch (event) {
    case GLMenuEvent::KOpened:
        m_menu->closeCategories();
        // The panel is found through the mask options: value[0] of "PA_Id" in the entry
        // "UndoSelection" is the panel's index, so 2.0 opens panel(2). If the entry, the parameter
        // or the panel is absent, none is opened.
        if (const int c = m_menu->getCurrentItemIndex(); c >= 0) {
            // The panel of the chosen mode opens again with the fan.
            if (supportsPartialApply(c))
                if (const auto* options = m_menu->partialApplyOptions())
                    for (const ToolItemDescription& option : *options)
                        if (option.name == "UndoSelection")
                            if (const ToolParameterDescription* id = option.parameters.find("PA_Id"))
                                if (GLSimpleAditionalPanel* p = m_menu->panel(static_cast<int>(id->value[0])))
                                    p->open();
            toolkitHostAction(A::KShowFilterInfo, c, 0);
        }
        break;
    case GLMenuEvent::KTabSwitchStarted: {
        auto* fan = dynamic_cast<GLTabbedRadialSubMenu*>(menu);
        if (fan && fan->getCurrentTab() == kParameterTab && m_menu->isCompactScreen())
            m_menu->getPanelGroup().closeActivePanel();
        break;
    }
    case GLMenuEvent::KClosed:
        toolkitHostAction(A::KSetActiveTool, 16, 0);
        break;
    default:
        break;
    }
    // The cases above leave the switch with break and do not return, so the base class handles
    // each event too, after the menu's own work.
    TabbedMenuEventListener::onMenuEvent(menu, event, a, b);
}
