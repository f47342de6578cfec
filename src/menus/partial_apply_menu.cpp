/*
 * Builds the controls with which a tool's effect is applied to part of an image, and keeps them in
 * step with the tool's option list. buildModeItems() makes the items that pick a mode and
 * buildPanels() the side panels with each mode's settings; both tie a control to the options by
 * its element name. Values are copied from the controls to the options by storePanelValues() and
 * back by loadPanelValues() and resetPanelValues(), which set them without notifying. User input
 * takes the other way: the element listener keeps switches and brushes consistent and reports
 * clicks to the host, while PartialApplyMenuContract hands modes and values to the tool. The
 * panels belong to this menu and are freed before a rebuild.
 */
#include "menus/partial_apply_menu.h"
#include "menus/menu_buttons.h"

#include "base/log.h"
#include "menus/photo_editor_gl_menu.h"
#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_tabbed_radial_sub_menu.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <string>

namespace {

using A = PhotoEditorActionId;

constexpr int kAlignItem = 3;
constexpr float kCompactGap = 7.0f;
// The option entry whose kId parameter holds the mode to restore; loadPanelValues() reads it.
constexpr int kIdEntry = 10;

// The names of the mode items double as lookup keys: PartialApplyMenuContract picks the option
// entry with the same name, so they must match the tool's options exactly.
constexpr const char* kBrushEraser = "Brush/Eraser";
constexpr const char* kCircle = "Histogram circle gradient";
constexpr const char* kLinear = "Single linear gradient";
constexpr const char* kSolid = "Solid";
// The "PA_" prefix marks a panel control. PartialApplyMenuContract takes a click on an element
// without it as a choice of mode, so a new panel control needs the prefix too.
constexpr const char* kHeader = "PA_Header";
constexpr const char* kWidth = "PA_Gradient_Width";
constexpr const char* kInverse = "PA_Inverse";
constexpr const char* kCircleType = "PA_Circle_Gradient_type";
constexpr const char* kHistogram = "PA_Histogram";
constexpr const char* kBrush = "PA_Brush";
constexpr const char* kSmartBrush = "PA_Smart_Brush";
constexpr const char* kEraser = "PA_Eraser";
constexpr const char* kColorMask = "PA_Color_Mask";
constexpr const char* kBrushSelector = "PA_Brush_Selector";
constexpr const char* kId = "PA_Id";


std::string highlighted(const std::string& image) { return image + "_highlighted"; }

// Sets up the given button and returns the same pointer, so that its creation can be nested in the
// call. Each label goes with its own value, not with its place in the list: {"Off", 1}, {"On", 0}
// makes a switch that is on at 0.
GLCheckButtonWithValue* makeTwoState(const std::string& name, const std::string& caption, GLCheckButtonWithValue* b,
                                     std::initializer_list<std::pair<const char*, double>> values, bool nameShown)
{
    b->setCaption(caption);
    for (const auto& [label, value] : values)
        b->addValue(label, value);
    b->setStateCount(2);
    b->setMax(1.0);
    if (nameShown)
        b->setNameShown(true);
    (void)name;
    return b;
}

// One mode: tabCaption is used in a tabbed ring, plainCaption in a plain menu. A null plainCaption
// means the mode must not be built for a plain menu.
struct ModeItem {
    const char* name;
    const char* image;
    const char* tabCaption;
    const char* plainCaption;
};

// The order is the order of the items in the tab, and loadPanelValues() addresses them by
// position: 0 masking brush, 1 circle, 2 linear, 3 entire image. Reordering the rows needs the
// same change there and in partialApplyTabIcons().
constexpr ModeItem kModeItems[] = {
    {kBrushEraser, "partial_apply_masking", "Masking brush", nullptr},
    {kCircle, "partial_apply_circle", "Elliptical gradient mask", "Circle gradient"},
    {kLinear, "partial_apply_linear", "Linear gradient mask", "Single linear gradient"},
    {kSolid, "partial_apply_solid", "Entire image", "Solid gradient"},
};

const ModeItem& modeItem(const char* name)
{
    for (const ModeItem& item : kModeItems)
        if (std::string(item.name) == name)
            return item;
    // An unknown name falls back to the masking brush, which has no plain caption; callers that
    // build plain items must pass a name from the table.
    return kModeItems[0];
}

GLCheckButtonWithValue* makeModeItem(const ModeItem& item, bool inTab)
{
    // The circle's plain item sits on the smaller round button.
    const bool smallBackground = !inTab && std::string(item.name) == kCircle;
    auto* button = makeIconButton<GLCheckButtonWithValue>(item.name, item.image,
                                                      smallBackground ? "combo_box_empty_button" : "empty_btn");
    button->setCaption(inTab ? item.tabCaption : item.plainCaption);
    button->setTooltipEnabled(true);
    return button;
}

GLCheckButtonWithValue* makeSecondMenuItem(const char* name, const char* image)
{
    auto* button = makeIconButton<GLCheckButtonWithValue>(name, image);
    button->setCaption(name);
    button->setTooltipEnabled(true);
    // Of the second menu's items only the mask is a switch with values; the others are plain
    // buttons.
    if (std::string(name) == "Mask") {
        button->addValue("Off", 0);
        button->addValue("On", 1);
        button->setStateCount(2);
        button->setMax(1.0);
        button->setNameShown(true);
    }
    return button;
}

// Registers the listeners in argument order and skips null ones, so a caller can leave out either.
void addListeners(GLSimpleElement* element, ElementEventListener* a, ElementEventListener* b)
{
    if (a)
        element->addListener(a, false);
    if (b)
        element->addListener(b, false);
}

bool isBrushButton(const std::string& name) { return name == kBrush || name == kSmartBrush || name == kEraser; }

/// The parameter of an option entry, or null.
ToolParameterDescription* parameter(std::vector<ToolItemDescription>& options, int index, const std::string& name)
{
    if (index < 0 || index >= static_cast<int>(options.size()))
        return nullptr;
    // Looks the name up with find() first, so that get() is asked only for a parameter the entry
    // has.
    ToolParameterList& list = options[static_cast<std::size_t>(index)].parameters;
    if (!list.find(name))
        return nullptr;
    return &list.get(name);
}

const ToolParameterDescription* parameter(const std::vector<ToolItemDescription>& options, int index,
                                          const std::string& name)
{
    if (index < 0 || index >= static_cast<int>(options.size()))
        return nullptr;
    return options[static_cast<std::size_t>(index)].parameters.find(name);
}

}  // namespace

std::vector<std::array<int, 2>> partialApplyTabIcons()
{
    std::vector<std::array<int, 2>> icons;
    // Each pair is the plain picture and its highlighted one, in the order of kModeItems.
    for (const char* icon : {"tab_icon_masking", "tab_icon_elliptical", "tab_icon_linear", "tab_icon_entire_image"})
        icons.push_back({menuPicture(icon), menuPicture(std::string(icon) + "_highlighted")});
    return icons;
}

PartialApplyMenu::PartialApplyMenu() = default;

PartialApplyMenu::~PartialApplyMenu() { deletePanels(); }

void PartialApplyMenu::deletePanels()
{
    // The brush selector goes with its panel.
    m_groupBox.clear();
    // A panel may stand in more than one slot; the set makes sure each is deleted once. Empty
    // slots add a null, which delete ignores.
    std::set<GLSimpleAditionalPanel*> distinct(m_panels.begin(), m_panels.end());
    for (GLSimpleAditionalPanel* p : distinct)
        delete p;
    m_panels.clear();
}

// Gives null for an index out of range and for an option that has no panel, so callers can pass
// any option index but must test the result.
GLSimpleAditionalPanel* PartialApplyMenu::panel(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_panels.size()))
        return nullptr;
    return m_panels[static_cast<std::size_t>(index)];
}

void PartialApplyMenu::closePanels()
{
    for (GLSimpleAditionalPanel* p : m_panels)
        if (p && p->isOpened())
            p->close();
}

// Fills either kind of menu. A tabbed ring gets one tab with every mode of the table; another menu
// gets the three modes without the masking brush, and the optional second menu gets the eraser,
// brush and mask items. Without a menu nothing is built, not even the second one.
void PartialApplyMenu::buildModeItems(GLMenu* menu, GLMenu* secondMenu, ElementEventListener* listenerA,
                                      ElementEventListener* listenerB)
{
    if (!menu)
        return;
    if (auto* ring = dynamic_cast<GLTabbedRadialSubMenu*>(menu)) {
        GLMenuTab* tab = ring->createTab();
        tab->setIcons(menuPicture("tab_icon_entire_image"), menuPicture("tab_icon_entire_image_highlighted"));
        tab->setTabName("PATab");
        for (const ModeItem& item : kModeItems) {
            GLCheckButtonWithValue* button = makeModeItem(item, true);
            addListeners(button, listenerA, listenerB);
            // The menu's own listener comes on top of the caller's: it reports the chosen mode to
            // the host and closes the panels for the entire image. The items of a plain menu do
            // not get it.
            button->addListener(&m_elementListener, false);
            tab->addElement(button);
        }
        // Kept for loadPanelValues(), which restores the mode through this tab. A plain menu does
        // not set it.
        m_modeTab = tab;
    } else {
        if (secondMenu) {
            for (const auto& [name, image] : {std::pair{"Eraser", "eraser"}, std::pair{"Brush", "brush"},
                                              std::pair{"Mask", "partial_apply_solid"}}) {
                GLCheckButtonWithValue* button = makeSecondMenuItem(name, image);
                addListeners(button, listenerA, listenerB);
                secondMenu->addElement(button);
            }
        }
        for (const char* name : {kSolid, kLinear, kCircle}) {
            GLCheckButtonWithValue* button = makeModeItem(modeItem(name), false);
            addListeners(button, listenerA, listenerB);
            menu->addElement(button);
        }
    }
    menu->addListener(&m_menuListener);
    if (secondMenu)
        secondMenu->addListener(&m_menuListener);
}

// Builds the panel of one option: the circle or linear gradient's settings, or for any other index
// the mask's brushes. The header has to be the first element, since panelControls() starts
// collecting behind it. The compact form has a live header and folds the brushes into one
// selector.
GLSimpleAditionalPanel* PartialApplyMenu::makePanel(int index, PhotoEditorGLMenu* manager, GLSimpleElement* owner,
                                                    GLAditionalPanelGroup* group, ElementEventListener* listener,
                                                    bool compact)
{
    const char* headerImage = index == kCirclePanel   ? "partial_apply_circle_header"
                              : index == kLinearPanel ? "partial_apply_gradient_header"
                                                      : "mask_panel_header_highlighted";
    auto* panel = new GLSimpleAditionalPanel(manager, owner, KPanelRight);
    auto* header = new GLCheckButtonWithValue(kHeader, kAlignItem, 0, 0, 0, 0);
    header->addTexture(menuPicture(headerImage), true);
    for (int i = 0; i < 3; ++i)
        header->addTexture(menuPicture(headerImage), false);
    header->setEnabled(compact);
    header->setTooltipEnabled(false);
    panel->addElement(header);

    // Only the mask panel's switch is also heard by m_elementListener, which sets the state from
    // each changed value; on the gradient panels the caller's listener is alone.
    auto inverse = [&](bool maskPanel) {
        auto* b = makeTwoState(kInverse, "Inversion", makeIconButton<GLCheckButtonWithValue>(kInverse, "invert"),
                               {{"Off", 0}, {"On", 1}}, true);
        addListeners(b, listener, maskPanel ? &m_elementListener : nullptr);
        return b;
    };

    if (index == kCirclePanel || index == kLinearPanel) {
        auto* width = makeIconButton<GLSliderButton>(kWidth, "pa_gradient_width", "empty_btn", "empty_slider_highlighted");
        width->setCaption("Gradient Width");
        addListeners(width, listener, nullptr);
        panel->addElement(width);
        panel->addElement(inverse(false));
        if (index == kCirclePanel) {
            // The labels are crossed on purpose of the option's meaning: value 0 reads "On" and
            // value 1 "Off", so the initial state 0 shows the switch as on.
            auto* type = makeTwoState(
                kCircleType, "Smart application",
                makeMenuButton<GLCheckButtonWithValue>(
                    kCircleType, {{"edge_aware_mode_highlighted", "edge_aware_mode_highlighted", "edge_aware_mode",
                                   "edge_aware_mode_highlighted"},
                                  "empty_btn", "empty_btn_highlighted"}),
                {{"Off", 1}, {"On", 0}}, true);
            // Its On is state 0: the lit ring goes with it, as with every
            // other switch of the panels, and Off has the plain one.
            type->setTextureBackground(0, 5);
            // Textures 0 to 3 are the state pictures, 4 is the plain ring and 5 the lit one;
            // picture 2 belongs to state 1, which is Off here.
            type->setTextureBackground(2, 4);
            type->setState(0);
            addListeners(type, listener, nullptr);
            panel->addElement(type);
        } else {
            auto* histogram =
                makeTwoState(kHistogram, "Color picking",
                             makeIconButton<GLCheckButtonWithValue>(kHistogram, "partial_apply_color_selection"),
                             {{"Off", 0}, {"On", 1}}, true);
            // m_elementListener is needed here for two things: it reports a click on the switch to
            // the host and it makes the state follow the value.
            addListeners(histogram, &m_elementListener, listener);
            panel->addElement(histogram);
        }
    } else {
        struct BrushButton {
            const char* name;
            const char* caption;
            const char* image;
            int state;
        };
        const BrushButton brushes[] = {{kBrush, "Solid brush", "pa_solid_brush", 1},
                                       {kSmartBrush, "Edge-aware brush", "pa_edge_aware_brush", 1},
                                       {kEraser, "Eraser", "eraser", 0}};
        auto makeBrush = [&](const BrushButton& b) {
            auto* button = compact ? makeIconButton<GLCheckButtonWithValue>(b.name, std::string(b.image) + "90",
                                                                        "combo_box_empty_button")
                                   : makeIconButton<GLCheckButtonWithValue>(b.name, b.image);
            button->setCaption(b.caption);
            // Both values carry the brush's caption, so the label stays the same whether the brush
            // is on or off.
            button->addValue(b.caption, 0);
            button->addValue(b.caption, 1);
            button->setStateCount(2);
            button->setMax(1.0);
            button->setState(b.state);
            // m_elementListener makes the three brushes exclusive; without it, several could be
            // lit at once.
            addListeners(button, listener, &m_elementListener);
            return button;
        };
        if (compact) {
            auto* selector = new GLComboBoxWithCheckButton(kBrushSelector, kAlignItem, 0, 0, 0, 0);
            // The brushes name themselves; the selector has no caption.
            selector->setCaption("");
            // Two pictures for each brush, plain and highlighted, fill textures 0 to 5. The two
            // rings added after them are therefore 6 and 7, the numbers the background loop uses.
            for (const char* image : {"pa_solid_brush", "pa_edge_aware_brush", "eraser"}) {
                selector->addTexture(menuPicture(image), false);
                selector->addTexture(menuPicture(highlighted(image)), false);
            }
            selector->addTexture(menuPicture("empty_btn"), true);
            selector->addTexture(menuPicture("empty_btn_highlighted"), false);
            // Each brush's picture on the round button, as on every other
            // control of the panel.
            for (int picture = 0; picture < 6; ++picture)
                selector->setTextureBackground(picture, picture % 2 == 0 ? 6 : 7);
            // The values follow the order of the brushes array. showLoadedBrush() and the element
            // listener set the selector's state by the same numbers, so the order must agree in
            // all of them.
            selector->addValue("Solid brush", 0);
            selector->addValue("Edge-aware brush", 1);
            selector->addValue("Eraser", 2);
            selector->setStateCount(3);
            selector->setMax(2.0);
            for (const BrushButton& b : brushes)
                selector->addItem(makeBrush(b));
            selector->setListAngle(static_cast<float>(M_PI / 2));
            // The gap is a tenth of the header's width, rounded to whole units: a header 64 wide
            // gives 6.4, so 6.
            selector->setItemGap(std::round(0.1f * header->getSize().x));
            // The selector is entered in the group box and in the panel, but it is freed with the
            // panel. That is why deletePanels() empties the group box first.
            m_groupBox.addElement(selector);
            panel->addElement(selector);
        } else {
            for (const BrushButton& b : brushes)
                panel->addElement(makeBrush(b));
        }
        panel->addElement(inverse(true));
        auto* show = makeTwoState(kColorMask, "Show mask",
                                  makeMenuButton<GLCheckButtonWithValue>(
                                      kColorMask, {{"partial_apply_show_mask_off", "partial_apply_show_mask_off",
                                                    "partial_apply_show_mask_on", "partial_apply_show_mask_on"},
                                                   "empty_btn", "empty_btn_highlighted"}),
                                  {{"Off", 0}, {"On", 1}}, true);
        addListeners(show, listener, &m_elementListener);
        panel->addElement(show);
    }

    // The first element is the header, so in the compact form it is the header that closes the
    // panel.
    panel->setClosesOnFirstElement(compact);
    if (compact)
        panel->setGap(kCompactGap);
    // The panel listener serves all panels and tells them apart by comparing their menus with the
    // one that sent the event.
    panel->addMenuListener(&m_panelsListener);
    if (group)
        group->addPanel(panel);
    return panel;
}

// Replaces all panels, so pointers obtained from panel() or panelControls() before the call are no
// longer valid. The group passed should be the one holding the earlier panels, as it is the one
// told to drop them.
void PartialApplyMenu::buildPanels(PhotoEditorGLMenu* manager, GLSimpleElement* owner, GLAditionalPanelGroup* group,
                                   ElementEventListener* listener, bool compact)
{
    // The group must let go of the old panels before they are deleted, or it would be left with
    // dangling pointers.
    if (group)
        for (GLSimpleAditionalPanel* p : m_panels)
            if (p)
                group->removePanel(p);
    deletePanels();
    // There is one slot for each option, so that an option index is also a panel index; options
    // without a panel keep a null.
    m_panels.assign(kOptionCount, nullptr);
    for (int index : {kCirclePanel, kLinearPanel, kMaskPanel})
        m_panels[static_cast<std::size_t>(index)] = makePanel(index, manager, owner, group, listener, compact);
}

// Lists a panel's controls without the header. With withSubMenus it goes on breadth first into
// combo boxes and sub menus: the compact mask panel gives selector, inversion and mask switch,
// then the three brushes. Without it the brushes inside the selector are left out. A missing panel
// gives an empty list.
std::vector<GLSimpleElement*> PartialApplyMenu::panelControls(int index, bool withSubMenus) const
{
    std::vector<GLSimpleElement*> controls;
    GLSimpleAditionalPanel* p = panel(index);
    if (!p || !p->getMenu())
        return controls;
    GLMenu* menu = p->getMenu();
    std::deque<GLSimpleElement*> queue;
    bool headerSeen = false;
    for (int i = 0; i < menu->getElementCount(); ++i) {
        GLSimpleElement* e = menu->getElement(i);
        // Everything up to and including the header is passed over; a menu without a header
        // therefore gives no controls.
        if (!headerSeen) {
            headerSeen = e && e->getName() == kHeader;
            if (headerSeen)
                continue;
        }
        if (e && e->getName() != kHeader && headerSeen)
            queue.push_back(e);
    }
    while (!queue.empty()) {
        GLSimpleElement* e = queue.front();
        queue.pop_front();
        controls.push_back(e);
        if (!withSubMenus)
            continue;
        if (auto* box = dynamic_cast<GLComboBox*>(e))
            for (int i = 0; i < box->getItemCount(); ++i)
                queue.push_back(box->getItem(i));
        if (GLMenu* sub = e->getSubMenu())
            for (int i = 0; i < sub->getElementCount(); ++i)
                queue.push_back(sub->getElement(i));
    }
    return controls;
}

namespace {

// Calls fn for one index, or for all when the index is negative. An index is used only if both the
// options and the panels have it: with 11 options and 9 slots, -1 visits 0 to 8 and 9 visits none.
// Null options visit nothing.
template <class Fn>
void forPanels(const std::vector<ToolItemDescription>* options, int index, int panelCount, Fn fn)
{
    if (!options)
        return;
    const int size = static_cast<int>(options->size());
    if (index >= 0) {
        if (index < size && index < panelCount)
            fn(index);
        return;
    }
    for (int i = 0; i < std::min(size, panelCount); ++i)
        fn(i);
}

/// The compact selector on the brush whose option is on, that brush lit in
/// its list and the other two dark.
void showLoadedBrush(GLComboBox& selector, const std::vector<ToolItemDescription>& options, int index)
{
    const char* brushes[] = {kBrush, kSmartBrush, kEraser};
    // With no brush on, the solid brush is shown; with several on, the last in the list wins. If
    // only the edge-aware brush holds 1, the selector goes to state 1 and the buttons get 0, 1, 0.
    int shown = 0;
    for (int b = 0; b < 3; ++b)
        if (const ToolParameterDescription* p = parameter(options, index, brushes[b]); p && p->value[0] >= 0.5f)
            shown = b;
    selector.setState(shown);
    for (int b = 0; b < 3; ++b)
        if (auto* button = dynamic_cast<GLCheckButtonWithValue*>(selector.findItem(brushes[b]))) {
            // The false keeps this silent: a notified change would come back as user input and be
            // stored in the options again.
            button->setValueAt(0, false, b == shown ? 1.0 : 0.0);
            button->setState(b == shown ? 1 : 0);
        }
}

}  // namespace

// Copies the controls' values into the options of the same name. The sub menus are included
// because the compact panel keeps its brushes inside the selector; the selector itself is skipped,
// as it has no value to store.
void PartialApplyMenu::storePanelValues(std::vector<ToolItemDescription>* options, int index)
{
    forPanels(options, index, static_cast<int>(m_panels.size()), [&](int i) {
        for (GLSimpleElement* e : panelControls(i, true)) {
            auto* slider = dynamic_cast<GLSliderButton*>(e);
            if (!slider || dynamic_cast<GLComboBox*>(e))
                continue;
            if (ToolParameterDescription* p = parameter(*options, i, e->getName()))
                p->value[0] = static_cast<float>(slider->getValue());
        }
    });
}

// Copies the options into the controls without notifying. With a negative index it then also
// restores the mode itself from the stored id, picking the matching item of the tab; openPanel
// takes effect only in that second part.
void PartialApplyMenu::loadPanelValues(const std::vector<ToolItemDescription>* options, int index, bool openPanel)
{
    forPanels(options, index, static_cast<int>(m_panels.size()), [&](int i) {
        for (GLSimpleElement* e : panelControls(i, false)) {
            auto* slider = dynamic_cast<GLSliderButton*>(e);
            if (!slider)
                continue;
            if (auto* box = dynamic_cast<GLComboBox*>(e)) {
                // The compact brush selector keeps no value of its own: it
                // shows the brush the options hold, and lights it in its list.
                if (e->getName() == kBrushSelector)
                    showLoadedBrush(*box, *options, i);
                continue;
            }
            const ToolParameterDescription* p = parameter(*options, i, e->getName());
            if (!p)
                continue;
            slider->setValueAt(0, false, p->value[0]);
            if (auto* check = dynamic_cast<GLCheckButtonWithValue*>(e))
                check->setState(static_cast<int>(p->value[0]));
        }
    });
    // Loading a single panel leaves the chosen mode alone.
    if (!options || index >= 0)
        return;
    const ToolParameterDescription* idParam = parameter(*options, kIdEntry, kId);
    if (!idParam)
        return;
    const int id = static_cast<int>(idParam->value[0]);
    // The linear gradient with colour picking is the linear item with its
    // switch on, colour selection the entire image with it, and the eraser's
    // mask the masking brush: left without an item, the tab would stay on
    // the mode before and bring that back at its next tap.
    int item = -1;
    if (id >= 1 && id <= 3)
        item = 1;
    else if (id == 4 || id == 5 || id == 8)
        item = 2;
    else if (id == 6 || id == 9 || id == 10)
        item = 0;
    else if (id == 7 || id == 0)
        item = 3;
    // An id outside 0 to 10 leaves the item at -1, and a plain menu has no tab; in both cases the
    // values are loaded but no mode is chosen.
    if (item < 0 || !m_modeTab || m_modeTab->getElementCount() <= item)
        return;
    GLSimpleElement* element = m_modeTab->getElement(item);
    // An item that sits in a menu is tapped as the user would tap it, and its listeners do the
    // rest, such as opening the panel. An item without a parent is not tapped, so the steps below
    // set its look and panel directly.
    if (element->getParent()) {
        element->notify(GLElementEvent::KClick, 0, 0);
        // A later switch back to the tab taps the item it remembers: the
        // restored mode, not the one the menu was built with.
        m_modeTab->setRememberedElement(element);
        return;
    }
    // The comparison has to come before the new item is remembered. Loading the same mode again
    // leaves an open panel open.
    if (m_modeTab->getRememberedElement() != element)
        closePanels();
    m_modeTab->setRememberedElement(element);
    element->setSelected(true);
    // The tab shows the mode's icon whichever tab of the ring is open.
    if (m_modeIconListener)
        m_modeIconListener->onElementEvent(element, GLElementEvent::KClick, 0, 0);
    // The panel is found by the id, not by the item's position, since several ids share one item.
    if (openPanel)
        if (GLSimpleAditionalPanel* p = panel(id))
            p->open();
}

// Sets controls and options to the defaults together, so that the two agree afterwards. The
// controls change silently: no listener hears of it, and telling the tool is left to the caller.
void PartialApplyMenu::resetPanelValues(std::vector<ToolItemDescription>* options, int index)
{
    forPanels(options, index, static_cast<int>(m_panels.size()), [&](int i) {
        for (GLSimpleElement* e : panelControls(i, true)) {
            auto* slider = dynamic_cast<GLSliderButton*>(e);
            if (!slider || dynamic_cast<GLComboBox*>(e))
                continue;
            // A control whose name the option entry does not list has no default and is left as it
            // is.
            ToolParameterDescription* p = parameter(*options, i, e->getName());
            if (!p)
                continue;
            slider->setValueAt(0, false, p->defaultValue[0]);
            if (auto* check = dynamic_cast<GLCheckButtonWithValue*>(e))
                check->setState(static_cast<int>(p->defaultValue[0]));
            p->value[0] = p->defaultValue[0];
        }
    });
}

// Reads the controls, not the stored options, so changes not stored yet count too. The brushes
// inside the compact selector are not looked at, and null options give true.
bool PartialApplyMenu::panelsAtDefaults(const std::vector<ToolItemDescription>* options, int index)
{
    bool atDefaults = true;
    forPanels(options, index, static_cast<int>(m_panels.size()), [&](int i) {
        for (GLSimpleElement* e : panelControls(i, false)) {
            auto* slider = dynamic_cast<GLSliderButton*>(e);
            const ToolParameterDescription* p = slider ? parameter(*options, i, e->getName()) : nullptr;
            // The control's double is narrowed to float before the exact comparison: a slider at
            // 0.1 would otherwise differ from a default stored as 0.1f.
            if (p && static_cast<float>(slider->getValue()) != p->defaultValue[0])
                atDefaults = false;
        }
    });
    return atDefaults;
}

// Reports the opening and closing of a panel to the host and to the toolkit editor, once at the
// start and once at the end of the movement. For the linear panel, closing sends KShowHideHistory
// with 6 and 0, then KGLMenuVisibilityChanged with 6 and 0. Menus that are not a panel's are
// ignored.
void PartialApplyMenu::PartialApplyPanelsEventListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double, double)
{
    int index = -1;
    for (std::size_t i = 0; i < m_menu.m_panels.size(); ++i)
        if (m_menu.m_panels[i] && m_menu.m_panels[i]->getMenu() == menu)
            index = static_cast<int>(i);
    const int id = index == kCirclePanel ? 5 : index == kLinearPanel ? 6 : index == kMaskPanel ? 7 : -1;
    if (id < 0)
        return;
    A action;
    double shown;
    switch (event) {
    case GLMenuEvent::KOpened: action = A::KShowHideHistory; shown = 1; break;
    case GLMenuEvent::KOpenFinished: action = A::KGLMenuVisibilityChanged; shown = 1; break;
    case GLMenuEvent::KClosed: action = A::KShowHideHistory; shown = 0; break;
    case GLMenuEvent::KCloseFinished: action = A::KGLMenuVisibilityChanged; shown = 0; break;
    default: return;
    }
    toolkitHostAction(action, id, shown);
    toolkitEditorAction(action, id, shown);
}

// Keeps the panel controls consistent among themselves and reports clicks to the host. The brushes
// work as a chain: a click sets the value to 1, the value change sets the state, and the state
// change switches the other brushes off.
void PartialApplyMenu::PartialApplyElementEventListener::onElementEvent(GLSimpleElement* element,
                                                                        GLElementEvent event, double, double)
{
    if (!element)
        return;
    const std::string name = element->getName();
    switch (event) {
    case GLElementEvent::KStateChanged: {
        auto* check = dynamic_cast<GLCheckButton*>(element);
        // Only a brush that turns on goes further. This also ends the chain: the others, set to 0
        // below, come back here with state 0 and stop.
        if (!check || check->getState() == 0 || !isBrushButton(name))
            return;
        GLMenu* menu = element->getParent();
        for (const char* other : {kBrush, kSmartBrush, kEraser}) {
            if (name == other || !menu)
                continue;
            // Through the notifying path: each turns dark and the embedding
            // menu hears it switched off.
            if (auto* b = dynamic_cast<GLSliderButton*>(menu->findElementRecursive(other)))
                b->setValueAt(0, true, 0.0);
        }
        // Only in the compact panel does the brushes' menu belong to a combo box; its state then
        // follows the chosen brush.
        if (auto* box = menu ? dynamic_cast<GLComboBox*>(menu->getOwner()) : nullptr)
            box->setState(name == kBrush ? 0 : name == kSmartBrush ? 1 : 2);
        break;
    }
    case GLElementEvent::KValueChanged:
        // The state follows the value, cut to a whole number, so a switch set through its value
        // also looks right.
        if (auto* slider = dynamic_cast<GLCheckButtonWithValue*>(element))
            slider->setState(static_cast<int>(slider->getValue()));
        break;
    case GLElementEvent::KClick:
        if (isBrushButton(name)) {
            // A click on a brush ends with it on, even if it was on before, so it goes off only
            // when another is chosen.
            auto* b = dynamic_cast<GLCheckButtonWithValue*>(element);
            if (!b)
                return;
            // Reported as a value change, which is how the tool hears it.
            b->setValueAt(0, true, 1.0);
            if (b->getState() == 0)
                b->setState(1);
        } else if (name == kHistogram) {
            toolkitHostAction(A::KGLElementClicked, 21, 0);
        } else if (name == kSolid) {
            // The entire image has no panel of its own, so whatever another mode left open is
            // closed.
            m_menu.closePanels();
            toolkitHostAction(A::KGLElementClicked, 23, 0);
        } else if (name == kBrushEraser) {
            toolkitHostAction(A::KGLElementClicked, 26, 0);
        } else if (name == kCircle) {
            toolkitHostAction(A::KGLElementClicked, 24, 0);
        } else if (name == kLinear) {
            toolkitHostAction(A::KGLElementClicked, 25, 0);
        }
        break;
    default:
        break;
    }
}

// Passes the user's input on to the tool: a click on a mode item sets the mode and opens its
// panel, a changed panel control is stored in the tool's options and then announced. The tool is
// asked for at each event and may be absent, in which case nothing happens.
void PartialApplyMenuContract::onElementEvent(GLSimpleElement* element, GLElementEvent event, double, double)
{
    if (!element)
        return;
    PhotoEditorToolGLMenuInterface* tool = m_tool ? m_tool() : nullptr;
    if (!tool)
        return;
    const std::string name = element->getName();
    // Clicks on panel controls fall through to the second half, which ignores clicks; their effect
    // arrives there as a value change.
    if (event == GLElementEvent::KClick && element->getName().rfind("PA_", 0) != 0) {
        const std::vector<ToolItemDescription>* options = tool->getPartialApplyOptions();
        if (!options) {
            BRELVO_LOG("No tool partial apply interfece presented.");
            return;
        }
        // At least nine entries are required before any mode is looked up.
        if (options->size() <= 8) {
            BRELVO_LOG("Broken tool partial apply interface.");
            return;
        }
        for (std::size_t i = 0; i < options->size(); ++i) {
            if ((*options)[i].name != name)
                continue;
            const int index = static_cast<int>(i);
            // The guard keeps the tool out while the menu shows the tool's
            // own mode; the panel and the combo box still follow the click.
            if (!m_guard)
                tool->setPartialApplyMode(index);
            // The panel opens after the mode is set. Without an m_mayOpen callback opening is
            // allowed.
            if (GLSimpleAditionalPanel* p = m_menu.panel(index); p && (!m_mayOpen || m_mayOpen()))
                p->open();
            break;
        }
        // A mode item may sit in a combo box's list, which closes after the choice, even if no
        // option had the item's name.
        if (GLMenu* parent = element->getParent())
            if (auto* box = dynamic_cast<GLComboBox*>(parent->getOwner()))
                box->closeList();
        return;
    }
    // While the guard is set, changed values are neither stored nor announced, so showing the
    // tool's own settings does not feed them back to it.
    if (m_guard || (event != GLElementEvent::KValueChanged && event != GLElementEvent::KGestureEnded))
        return;
    // The tool hands its options out as const, but the menu writes the new values into that same
    // list. This comes before the calls below, so that the tool finds the new values when it is
    // told.
    auto* options = const_cast<std::vector<ToolItemDescription>*>(tool->getPartialApplyOptions());
    m_menu.storeMenuValues(options);
    // A value change names the control that moved, while the end of a gesture carries no name.
    if (event == GLElementEvent::KValueChanged)
        tool->onPartialApplyControlPressed(name);
    else
        tool->onPartialApplyControlReleased();
}
