// The control builders of the elements manager: item buttons, one control
// per parameter kind, combo boxes from item lists and colour combo boxes,
// with their icons from the parameter-icon map.
#include "opengl/glmenucontrols/gl_color_combo_box.h"
#include "opengl/glmenucontrols/gl_color_slider_button.h"
#include "opengl/glmenucontrols/gl_elements_delegate.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "menus/parameter_icon_map.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "resources/resource_manager.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Button backgrounds and the dials of the parameter controls.
constexpr const char* kButtonImage = "empty_btn.png";
constexpr const char* kButtonHighlightedImage = "empty_btn_highlighted.png";
constexpr const char* kSliderHighlightedImage = "empty_slider_highlighted.png";
constexpr const char* kFilterImage = "empty_filter.png";
constexpr const char* kFilterHighlightedImage = "empty_filter_highlighted.png";
constexpr const char* kComboItemImage = "combo_box_empty_button.png";
constexpr const char* kComboItemHighlightedImage = "combo_box_empty_button_highlighted.png";
constexpr const char* kColorSliderImage = "empty_color_slider.png";
constexpr const char* kColorSliderHighlightedImage = "empty_color_slider_highlighted.png";
constexpr const char* kArrowImage = "color_slider_arrow.png";
constexpr const char* kArrowHighlightedImage = "color_slider_arrow_highlighted.png";
constexpr const char* kColorMaskImage = "crossprocess_color_mask.png";

// Controls are centred on the point they are placed at.
constexpr int kCentred = GLSimpleElement::KCentreHorizontally | GLSimpleElement::KCentreVertically;
constexpr double kAngleDialDiameter = 0.9;
// The gap between the items of a list, as a share of the box's width.
constexpr float kItemGapShare = 0.1f;

// Null until a host has handed over the file, then kept and shared by all managers.
std::unique_ptr<ParameterIconMap> g_parameterIcons;

BrelvoResourceManager& resources() { return *ResourceManagerImpl::instance(); }
int resource(const std::string& name) { return resources().indexOf(name); }

struct Icons {
    int normal = -1;
    int highlighted = -1;
};

// The caption leads to a file name, and that name to its highlighted variant. A negative index
// means there is no such image, which the KColor case and createComboBox test for.
Icons iconsFor(const std::string& caption, bool preceding)
{
    const std::string& name = GLElementsDelegate::loadParameterIcons().lookup(caption, preceding);
    return {resource(name), resource(buttonStateImageName(name, 2))};
}

// In a pair the first number is a texture and the second the texture drawn behind it. Both count
// the element's own textures in the order they were added, so {0, 4} puts the first picture on the
// fifth, and reordering addTexture calls means changing the pairs.
void setBackgrounds(GLDrawableElement& element, std::initializer_list<std::pair<int, int>> pairs)
{
    for (const auto& [index, background] : pairs)
        element.setTextureBackground(index, background);
}

// The tab of a tool's parameters in a tabbed sub-menu, and its icons
// ("tab_icon_adjustments.png" and its highlighted state).
constexpr const char* kGeneralTabName = "GeneralTab";
constexpr int kGeneralTabIcon = 3768;
constexpr int kGeneralTabIconHighlighted = 3769;

/// Where the controls of a parameter tab lie on its arc, by how many there are.
struct TabArc {
    float start;
    float sweep;
    float step;  ///< kKeepStep: the tab keeps its own angle step
};
// Marks a step that is not to be set. It is compared exactly, which works because the table holds
// this same constant; a step of 0 is an ordinary value and is passed on.
constexpr float kKeepStep = -1.0f;
struct TabArcRow {
    int fewest;  ///< the row holds for this many controls and more
    TabArc compact;
    TabArc regular;
};
// Rows must run from the highest count down, as the first that fits is taken; the last, from 0,
// catches the rest. Five controls pass the row for 6 and take the row for 4. On compact screens
// the rows for 2, 3 and 4 have the sweep divided by one less than the count as their step: 54 / 1,
// 70 / 2 and 87 / 3.
constexpr TabArcRow kParameterTabArcs[] = {
    {6, {3.0f, 87.0f, 29.0f}, {359.0f, 95.0f, 25.5f}},
    {4, {3.0f, 87.0f, 29.0f}, {359.0f, 95.0f, kKeepStep}},
    {3, {10.5f, 70.0f, 35.0f}, {5.0f, 79.0f, 0.0f}},
    {2, {21.0f, 54.0f, 54.0f}, {24.0f, 50.0f, 0.0f}},
    {0, {45.0f, 0.0f, kKeepStep}, {45.0f, 0.0f, kKeepStep}},
};

// Goes by the number of controls in the tab, so it must run after the last one has been added.
void layOutParameterTab(GLMenuTab& tab, bool compact)
{
    const int n = tab.getElementCount();
    for (const TabArcRow& row : kParameterTabArcs) {
        if (n < row.fewest)
            continue;
        const TabArc& arc = compact ? row.compact : row.regular;
        tab.setArcStart(GLRadialAngle(arc.start, 360.0f));
        tab.setSweep(arc.sweep);
        if (arc.step != kKeepStep)
            tab.setAngleStep(arc.step);
        return;
    }
}

/// A new parameter tab of `menu` when it is a tabbed sub-menu, else null.
GLMenuTab* createGeneralTab(GLMenu* menu)
{
    // The cast gives null for a null menu or one of another type, and callers then add their
    // controls to the menu itself.
    auto* tabbed = dynamic_cast<GLTabbedRadialSubMenu*>(menu);
    GLMenuTab* tab = tabbed ? tabbed->createTab() : nullptr;
    if (tab) {
        tab->setIcons(kGeneralTabIcon, kGeneralTabIconHighlighted);
        tab->setTabName(kGeneralTabName);
    }
    return tab;
}

/// Items per column of a list of `n` items.
int itemsPerColumn(int n, bool compact)
{
    // On a compact screen 6 items make three columns of 2 and 8 items use columns of 3. On others
    // 6 items make two columns of 3, while 7 items use columns of 4.
    if (compact)
        return n >= 4 && n <= 7 ? 2 : 3;
    return n == 5 || n == 6 ? 3 : 4;
}

// To be called after the last item has been added, since the maximum and the column length are
// taken from the item count. The gap is rounded to a whole number.
void finishList(GLComboBox& box, bool compact)
{
    box.setItemGap(std::round(kItemGapShare * box.getSize().x));
    box.setMax(box.getItemCount());
    box.setItemsPerColumn(itemsPerColumn(box.getItemCount(), compact));
}

/// Up to four numbers separated by ';'; missing ones keep `previous`.
GLRgba parseColour(const std::string& text, GLRgba previous)
{
    // The text "255;128" over a previous 0, 0, 0, 255 gives 255, 128, 0, 255. Numbers after the
    // fourth are ignored, and atof turns text that is no number into 0 without an error.
    std::size_t start = 0;
    for (std::size_t i = 0; i < 4 && start <= text.size(); ++i) {
        const std::size_t end = text.find(';', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        previous[i] = static_cast<float>(std::atof(part.c_str()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return previous;
}

} // namespace

// Callers should look up through a fresh call and not keep the reference: one taken before the
// host was ready names the empty map, which is not filled later.
const ParameterIconMap& GLElementsDelegate::loadParameterIcons()
{
    if (g_parameterIcons)
        return *g_parameterIcons;
    // Until a host gives the file, every control takes the default icon
    // and a later call tries again.
    static const ParameterIconMap empty;
    PhotoEditorUserInterface* host = toolkitUserInterface();
    const auto bytes = host ? host->loadBundleFile("ParameterIcons.txt") : std::nullopt;
    if (!bytes)
        return empty;
    g_parameterIcons
        = std::make_unique<ParameterIconMap>(reinterpret_cast<const char*>(bytes->data()), static_cast<int>(bytes->size()));
    return *g_parameterIcons;
}

// Works in one of two ways: as parameter controls, where the first parameter of an item becomes
// its control and the others are left out, or as plain filter buttons, one for each item.
void GLElementsDelegate::addItemButtons(
    GLMenu* menu, const std::vector<ToolItemDescription>& items, ElementEventListener* listener, bool asParameterControls)
{
    if (!menu)
        return;
    // Controls of a tabbed sub-menu go into a tab of their own.
    GLMenuTab* tab = asParameterControls ? createGeneralTab(menu) : nullptr;
    for (const ToolItemDescription& item : items) {
        if (asParameterControls) {
            // Guards the access to the first parameter below.
            if (item.parameters.empty())
                continue;
            // Null for a parameter that is not visible or of a kind without a control; such an
            // item simply gets none.
            if (GLSimpleElement* control = createParameterControl(item.parameters[0], listener)) {
                control->setTooltipEnabled(true);
                if (tab)
                    tab->addElement(control);
                else
                    menu->addElement(control);
            }
            continue;
        }
        auto* button = new FilterButton(item.name, kCentred, 0, 0, 0, 0);
        // All four pictures are the same icon. What tells the states apart is the background,
        // textures 4 and 5, which are the two filter images added next.
        for (int i = 0; i < 4; ++i)
            button->addTexture(item.iconIndex, false);
        button->addTexture(resource(kFilterImage), true);
        button->addTexture(resource(kFilterHighlightedImage), false);
        setBackgrounds(*button, {{0, 4}, {1, 5}, {2, 4}, {3, 5}});
        if (listener)
            button->addListener(listener, false);
        menu->addElement(button);
        button->setTooltipEnabled(false);
    }
}

// Unlike addItemButtons, this makes a control for each visible parameter of a single item. In a
// tabbed sub-menu the tab is created first, so it is there even if no parameter turns out to be
// visible.
void GLElementsDelegate::addParameterControls(GLMenu* menu, const ToolItemDescription& item, ElementEventListener* listener)
{
    if (!menu)
        return;
    GLMenuTab* tab = createGeneralTab(menu);
    for (const ToolParameterList::Entry& entry : item.parameters) {
        if (!entry.second.visible)
            continue;
        if (GLSimpleElement* control = createParameterControl(entry, listener)) {
            // Overrides the parameter's own tooltipEnabled, which createParameterControl has
            // applied just before.
            control->setTooltipEnabled(true);
            if (tab)
                tab->addElement(control);
            else
                menu->addElement(control);
        }
    }
    // Comes after the loop, because the arc depends on how many controls were really added.
    if (tab)
        layOutParameterTab(*tab, isCompactScreen());
}

// Builds a control that is in no menu yet; the caller has to add it. The cases create the control
// and its pictures, and the code after the switch sets what they share: value, listeners, touch
// mode, range and labels. The combo box cases return on their own and skip that part. The result
// is null for an invisible parameter or an unlisted kind.
GLSimpleElement* GLElementsDelegate::createParameterControl(const ToolParameterList::Entry& entry, ElementEventListener* listener)
{
    const auto& [key, p] = entry;
    if (!p.visible)
        return nullptr;
    const Icons icon = iconsFor(p.caption, false);
    const int button = resource(kButtonImage);
    const int buttonHighlighted = resource(kButtonHighlightedImage);
    const int arrow = resource(kArrowImage);
    const int arrowHighlighted = resource(kArrowHighlightedImage);

    GLSliderButton* control = nullptr;
    switch (p.type) {
    case KSlider: {
        auto* slider = new GLSliderButton(p.caption, kCentred, 0, 0, 0, 0);
        slider->addTexture(icon.normal, false);
        slider->addTexture(icon.highlighted, false);
        slider->addTexture(button, true);
        slider->addTexture(resource(kSliderHighlightedImage), false);
        // The icon lies on the plain button and its highlighted form on the highlighted dial.
        setBackgrounds(*slider, {{0, 2}, {1, 3}});
        control = slider;
        break;
    }
    case KAngleSlider: {
        auto* slider = new GLArrowsSliderButton(p.caption, kCentred, 0, 0, 0, 0);
        slider->addTexture(icon.normal, false);
        slider->addTexture(icon.highlighted, false);
        // The same pair again, so that textures 0 to 3 are icons and the button images land on 4
        // and 5, where the backgrounds below expect them.
        slider->addTexture(icon.normal, false);
        slider->addTexture(icon.highlighted, false);
        slider->addTexture(button, true);
        slider->addTexture(buttonHighlighted, false);
        setBackgrounds(*slider, {{0, 4}, {1, 5}, {2, 4}, {3, 5}});
        slider->setArrowTextures(arrow, arrowHighlighted, 4);
        slider->setDialDiameter(kAngleDialDiameter);
        slider->setStateCount(1);
        // Rotation must be set here, as the code after the switch gives sticky mode to a control
        // that needs no touches, unless it finds this mode.
        slider->setTouchMode(GLSimpleElement::KTouchModeRotation);
        control = slider;
        break;
    }
    case KCheckbox: {
        const Icons preceding = iconsFor(p.caption, true);
        auto* box = new GLCheckButtonWithValue(p.caption, kCentred, 0, 0, 0, 0);
        box->addTexture(preceding.normal, false);
        box->addTexture(preceding.highlighted, false);
        box->addTexture(icon.normal, false);
        box->addTexture(icon.highlighted, false);
        box->addTexture(button, true);
        box->addTexture(buttonHighlighted, false);
        // Textures 0 and 1 are the preceding icon, 2 and 3 the parameter's own. With
        // leaveHighlighted the own icon keeps the highlighted background even in its normal
        // picture.
        setBackgrounds(*box, {{0, 4}, {1, 5}, {2, p.leaveHighlighted ? 5 : 4}, {3, 5}});
        box->setStateCount(2);
        // Labels get their position as value: of two states the first stands for 0 and the second
        // for 1.
        for (std::size_t i = 0; i < p.states.size(); ++i)
            box->addValue(p.states[i], static_cast<double>(i));
        if (p.checkboxHints)
            box->setNameShown(true);
        control = box;
        break;
    }
    case KColor: {
        auto* slider = new GLColorSliderButton(p.caption, kCentred, 0, 0, 0, 0);
        // A colour parameter without an icon in the resources falls back to the general colour
        // dial.
        if (icon.normal >= 0) {
            slider->addTexture(icon.normal, true);
            slider->addTexture(icon.highlighted, false);
        } else {
            slider->addTexture(resource(kColorSliderImage), true);
            slider->addTexture(resource(kColorSliderHighlightedImage), false);
        }
        slider->setArrowTextures(arrow, arrowHighlighted, 0);
        const auto& d = p.defaultValue;
        // The functor takes elements 1 to 4 of the default. Element 0 is left out, as that place
        // holds the control's own number, read from p.value[0] below.
        slider->setColorFunctor(new NormH2SVChanelFunctor(d[1], d[2], d[3], d[4]));
        control = slider;
        break;
    }
    case KSliderRGB: {
        auto* slider = new GLSimpleColorSliderButton(p.caption, kCentred, 0, 0, 0, 0);
        slider->addTexture(icon.normal, true);
        // Fills textures 1 to 3 with the highlighted icon, so only texture 0 shows the normal one.
        for (int i = 0; i < 3; ++i)
            slider->addTexture(icon.highlighted, false);
        slider->setArrowTextures(arrow, arrowHighlighted, 2);
        slider->setColorFunctor(new RGBChanelFunctor);
        control = slider;
        break;
    }
    case KShapeSlider: {
        auto* slider = new GLShapeSliderButton(p.caption, kCentred, 0, 0, 0, 0);
        slider->addTexture(icon.normal, true);
        slider->addTexture(icon.highlighted, false);
        control = slider;
        break;
    }
    case KCrossProcessColor: {
        auto* slider = new GLColorSliderButtonWithTexMask(p.caption, kCentred, 0, 0, 0, 0);
        slider->addTexture(icon.normal, true);
        slider->addTexture(icon.highlighted, false);
        slider->setArrowTextures(arrow, arrowHighlighted, 0);
        int size[2] = {0, 0};
        // The call also fills in the size of the mask, which setTexMask needs, so the two cannot
        // be swapped.
        const GLuint mask = resources().getTexture(resource(kColorMaskImage), &size[0], &size[1], true);
        slider->setTexMask(mask, size);
        slider->setMaskAxis(false, 0.5f);
        control = slider;
        break;
    }
    // These kinds share a plain check button with just the icon pair and no background; a kind
    // that is not listed ends in the default case and gets no control at all.
    case 5:
    case 6:
    case 12:
    case KUnknownParameter:
    case 14: {
        auto* box = new GLCheckButtonWithValue(p.caption, kCentred, 0, 0, 0, 0);
        box->addTexture(icon.normal, true);
        box->addTexture(icon.highlighted, false);
        control = box;
        break;
    }
    case KRichCheckbox:
    case KCombobox: {
        const bool withCheck = p.type == KCombobox;
        // For this kind the icon map's entry is not one file name but the whole item list, in the
        // form createComboBox takes apart.
        GLComboBox* box = createComboBox(p.caption, loadParameterIcons().lookup(p.caption, false), listener, withCheck ? 1 : 0);
        box->setText(key);
        box->setStateCount(withCheck ? box->getItemCount() : static_cast<int>(p.value[0]));
        box->setState(static_cast<int>(p.value[0]));
        box->setValue(p.value[0]);
        box->setAutoClose(p.autoclose);
        box->setAutoHint(p.autohint);
        box->addListener(&m_elementListener, false);
        // The same listener was already put on the items by createComboBox, so it hears both from
        // the items and from the box.
        if (listener)
            box->addListener(listener, false);
        box->setAutoHint(p.autohint);
        return box;
    }
    case 17: {
        GLColorComboBox* box = createColorComboBox(p.caption, p.states, listener);
        box->setText(key);
        box->setStateCount(box->getItemCount());
        // The colour starts at element 1 of the value, as it does in the default of the KColor
        // case.
        box->setCurrentColor(&p.value[1]);
        box->setAutoClose(p.autoclose);
        box->setAutoHint(p.autohint);
        box->addListener(&m_elementListener, false);
        if (listener)
            box->addListener(listener, false);
        return box;
    }
    default:
        return nullptr;
    }

    // The text is the parameter's key, not its caption. MenuElementEventListener stores it as the
    // item's lastSelectedControl, so a different text here would break that record.
    control->setText(key);
    control->setValue(p.value[0]);
    control->setValueOnlyWhenHighlighted(true);
    // The listener is a member of this manager, so the control must not outlive it.
    control->addListener(&m_elementListener, false);
    if (listener)
        control->addListener(listener, false);
    if (!p.needsTouches && control->getTouchMode() != GLSimpleElement::KTouchModeRotation)
        control->setTouchMode(GLSimpleElement::KTouchModeSticky);
    if (!p.measure.empty())
        control->setUnit(p.measure);
    control->setDisplayRange(p.min, p.max);
    control->setShowValue(p.showValueInHint);
    // The pairs hold the value first, while addValue takes the label first.
    for (const auto& [value, label] : p.uniqueValues)
        control->addValue(label, value);
    control->setTooltipEnabled(p.tooltipEnabled);
    control->setClickOnReselect(p.allowRefocus);
    return control;
}

// The item list is separated by commas, and an item is an image name with an optional label in
// angle brackets, as in "star.png<Star>,moon.png". The new box is in no menu yet; the caller adds
// it.
GLComboBox* GLElementsDelegate::createComboBox(
    const std::string& name, std::string itemSpec, ElementEventListener* listener, int withCheckButton)
{
    const Icons own = iconsFor(name + " main", false);
    GLComboBox* box = withCheckButton != 0 ? new GLComboBoxWithCheckButton(name, kCentred, 0, 0, 0, 0)
                                           : new GLComboBox(name, kCentred, 0, 0, 0, 0);
    // A box with a check button gets no picture of its own here; it takes a pair from each item in
    // the loop below.
    if (withCheckButton == 0) {
        box->addTexture(own.normal, true);
        box->addTexture(own.highlighted, false);
    }
    const int itemImage = resource(kComboItemImage);
    const int itemHighlighted = resource(kComboItemHighlightedImage);
    std::size_t start = 0;
    // The last item moves start to one past the size, which ends the loop: with "a,b" it goes 0,
    // 2, 4. Because of the <=, a list ending in a comma yields one more item, without a name.
    while (start <= itemSpec.size()) {
        const std::size_t comma = itemSpec.find(',', start);
        std::string item = itemSpec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? itemSpec.size() + 1 : comma + 1;
        std::string label;
        const std::size_t open = item.find('<');
        const std::size_t close = item.find('>');
        // In "star.png<Star>" the brackets are at 8 and 13, so the label is the 4 characters from
        // 9. Without both brackets in this order the label stays empty.
        if (open != std::string::npos && close != std::string::npos && close > open)
            label = item.substr(open + 1, close - open - 1);
        // Cut at the opening bracket even when no closing one follows, as the rest would spoil the
        // image name for the lookup.
        if (open != std::string::npos)
            item.resize(open);
        const int u = resource(item);
        // A picture without a highlighted state of its own shows as it is
        // when chosen or touched, rather than as nothing.
        const int highlighted = resource(buttonStateImageName(item, 2));
        const int v = highlighted >= 0 ? highlighted : u;
        auto* button = new GLCheckButton(label, kCentred, 0, 0, 0, 0);
        button->addTexture(u, false);
        button->addTexture(v, false);
        if (withCheckButton != 0) {
            button->addTexture(v, false);
            button->addTexture(v, false);
            // Two textures for each item, so item i has 2i and 2i + 1 on the box, in the order of
            // the list.
            box->addTexture(u, false);
            box->addTexture(v, false);
            button->setStateCount(2);
        }
        button->addTexture(itemImage, true);
        button->addTexture(itemHighlighted, false);
        // The item images come last, so their numbers depend on how many pictures were added
        // before: 4 and 5 with a check button, 2 and 3 without. With one, textures 2 and 3 both
        // lie on the highlighted image.
        if (withCheckButton != 0)
            setBackgrounds(*button, {{0, 4}, {1, 5}, {2, 5}, {3, 5}});
        else
            setBackgrounds(*button, {{0, 2}, {1, 3}});
        button->setTooltipEnabled(true);
        button->addListener(&m_comboListener, false);
        if (listener)
            button->addListener(listener, false);
        box->addItem(button);
    }
    // Taken before the two button images are added, so they get the numbers count and count + 1.
    // With 6 pictures these are 6 and 7, and the loop puts even pictures on 6 and odd, highlighted
    // ones on 7.
    const int count = box->getTextureCount();
    box->addTexture(resource(kButtonImage), true);
    box->addTexture(resource(kButtonHighlightedImage), false);
    for (int i = 0; i < count; ++i)
        box->setTextureBackground(i, count + i % 2);
    finishList(*box, isCompactScreen());
    return box;
}

GLColorComboBox* GLElementsDelegate::createColorComboBox(
    const std::string& name, const std::vector<std::string>& colours, ElementEventListener* listener)
{
    auto* box = new GLColorComboBox(name, kCentred, 0, 0, 0, 0);
    GLRgba colour{255, 255, 255, 255};
    for (const std::string& text : colours) {
        // The colour is carried from one entry to the next, so numbers left off at the end repeat
        // the entry before: "10;20;30;128" followed by "40" gives 40, 20, 30, 128. The first entry
        // starts from 255 in all four places.
        colour = parseColour(text, colour);
        box->addColor(colour.data());
        // Relies on addColor putting its item at the end of the list.
        GLSimpleElement* item = box->getItem(box->getItemCount() - 1);
        item->addListener(&m_comboListener, false);
        if (listener)
            item->addListener(listener, false);
    }
    finishList(*box, isCompactScreen());
    return box;
}

// Finds the box from the clicked item by way of the list that holds it. The local owner is the
// element the list belongs to and hides the member of that name, which is the manager.
void GLElementsDelegate::ComboBoxEventListener::onElementEvent(GLSimpleElement* item, GLElementEvent event, double, double)
{
    if (event != GLElementEvent::KClick || !item->getParent())
        return;
    GLMenu* list = item->getParent();
    GLSimpleElement* owner = list->getOwner();
    // The item's place in the list becomes both state and value, so the third item gives 2;
    // changing the order of a list changes what its values mean.
    if (auto* slider = dynamic_cast<GLSliderButton*>(owner)) {
        const int index = list->indexOf(item);
        slider->setState(index);
        slider->setValue(index);
    }
    // Closes the list only after the choice has been stored. With no owner both casts give null
    // and nothing happens.
    if (auto* box = dynamic_cast<GLComboBox*>(owner); box && box->isAutoClose())
        box->closeSubMenu();
}

void GLElementsDelegate::MenuElementEventListener::onElementEvent(
    GLSimpleElement* element, GLElementEvent event, double, double)
{
    if (event == GLElementEvent::KSelected) {
        auto* slider = dynamic_cast<GLSliderButton*>(element);
        PhotoEditorToolGLMenuInterface* tool = owner ? owner->getToolInterface() : nullptr;
        // The tool is null until setToolInterface has been called, and it may have no items; in
        // either case the selection is not recorded.
        const std::vector<ToolItemDescription>* items = tool ? tool->getItemDescriptions() : nullptr;
        const int index = owner ? owner->getSelectedItemIndex() : -1;
        // The index is -1 while no item is selected, and it may be past the end of the tool's
        // present list, so both ends are checked. The write goes straight into the tool's own
        // descriptions.
        if (slider && items && index >= 0 && index < static_cast<int>(items->size()))
            (*items)[static_cast<std::size_t>(index)].lastSelectedControl = slider->getText();
    } else if (event == GLElementEvent::KOtherClicked) {
        if (auto* box = dynamic_cast<GLComboBox*>(element))
            box->closeList();
    }
}
