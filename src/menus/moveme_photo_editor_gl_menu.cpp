/*
 * Runs two rings that share one screen corner, one for marking a selection and one for adjusting a
 * moved object, together with the brush, selection and layer panels on the right. Actions arrive
 * in `performAction`, which records the sub-tool and its size and decides which ring or panel
 * shows; the listeners send clicks and slider values back to the host and the tool. Rings and side
 * panels are built when first shown and then reused, so code that reaches for them has to allow
 * for null. Closing a ring also resets the active sub-tool, which makes the order of steps matter
 * when the rings change places.
 */
#include "menus/moveme_photo_editor_gl_menu.h"
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/menu_buttons.h"

#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_brush_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_drawable_element.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

using A = PhotoEditorActionId;

// Sent as the size whenever the lasso item is clicked, since that item has no value of its own to
// derive one from.
constexpr int kLassoSize = 7;

// Sub-tools as the tool numbers them.
constexpr int kNoTool = 16;
constexpr int kObjectTool = 17;
constexpr int kLasso = 32;
constexpr int kBrush = 64;
constexpr int kEraser = 65;

// The panels as actions 95 and 96 name them.
constexpr int kSelectionPanelBit = 1;
constexpr int kLayerPanelBit = 2;
constexpr int kBothPanels = 65535;

// Identifiers of the shell's visibility notices.
constexpr int kSelectionRingId = 18;
constexpr int kMoveRingId = 19;
constexpr int kLayerPanelId = 13;
constexpr int kSelectionPanelId = 12;

// The rings: a fan over the corner button's upper right.
constexpr float kRingArcStart = 4.0f;
constexpr float kCompactRingArcStart = 4.5f;
constexpr float kRingSweep = 81.0f;
// Four items stand three steps apart from first to last, and 3 * 27 = 81 is the whole sweep. A
// fifth item in either ring would need a smaller step or a wider sweep.
constexpr float kRingAngleStep = 27.0f;
constexpr double kCompactRadiusFactor = 1.46;
constexpr double kRegularRadiusFactor = 1.79;
constexpr float kCompactPanelGap = 7.0f;

constexpr const char* kSelectionName = "MoveMe preferences";
constexpr const char* kMoveName = "Move object preferences";
constexpr const char* kImportLayer = "Import Layer";
constexpr const char* kEraserName = "Eraser";
constexpr const char* kBrushName = "Brush";
constexpr const char* kLassoName = "Lasso";
constexpr const char* kEdgeSmoothness = "Edge Smoothness";
constexpr const char* kSaturation = "Saturation";
constexpr const char* kOpacity = "Opacity";
constexpr const char* kEdgeSize = "Edge size";
constexpr const char* kTransformations = "Transformations";
constexpr const char* kPanelTop = "Panel top";

// `name` is the button's name and also the key by which `MoveListener` finds the transformation,
// so it must differ from the names of the other items that listener hears.
struct TransformItem {
    const char* name;
    const char* icon;
    int transform;  ///< the value of editor action 99
};
constexpr TransformItem kTransformItems[] = {
    {"Rotate Right", "mm_rotate_right", 3},
    {"Rotate Left", "mm_rotate_left", 2},
    {"Flip Horizontally", "mm_flip_horizontaly", 1},
    {"Flip Vertically", "mm_flip_verticaly", 0},
};

// `name` labels the item and `parameter` is the tool's own key, and the two need not agree:
// "Opacity" reads and writes "transparency".
struct SliderItem {
    const char* name;
    const char* icon;
    const char* parameter;
};
constexpr SliderItem kSliders[] = {
    {kEdgeSmoothness, "edge_smoothness", "smoothness"},
    {kSaturation, "saturation2", "saturation"},
    {kOpacity, "transparency", "transparency"},
};

// Side of the brush picture, which turns an item's value into a stroke radius. It stays -1 until
// `build` sets it, before the brush and eraser items exist.
int g_brushImageSize = -1;

/// Opens a side panel with its column below the top row.
void openBelowTheTopRow(GLSimpleAditionalPanel& panel)
{
    GLPanelMenu* menu = panel.panelMenu();
    const GLSimpleElement* owner = menu->getOwner();
    // The row's bottom is a screen position while the clearance counts from the owner's top: a row
    // ending at 90 over an owner at 20 leaves 70. It is worked out at each opening, so a moved
    // owner is followed.
    menu->setClearance(topRowBottom() - (owner ? owner->getScreenPosition().y : 0.0f));
    panel.open();
}

/// The "Transformations" box. Its list unfolds upwards from the ring; on a
/// window too short for one column between the box and the top row, the
/// transformations fold, before the list unfolds, into columns as many
/// items high as fit, with the list's head topping the first column.
class TransformationsBox final : public GLComboBox {
public:
    using GLComboBox::GLComboBox;

    void addTransformation(GLSimpleElement* item)
    {
        // The box keeps its own list because `arrange` detaches the items and adds them again in
        // another order; the order kept here is the order of the columns.
        m_transformations.push_back(item);
        addItem(item);
    }
    void addHead(GLSimpleElement* head)
    {
        // The head is kept apart from the transformations so that `arrange` can put it at the end
        // of the first column, wherever that column ends.
        m_head = head;
        addItem(head);
    }

    void onEvent(GLElementEvent event, double a, double b) override
    {
        // Fitting has to come before the base class handles the click and unfolds the list. A
        // click on an open list leaves its columns as they are.
        if (event == GLElementEvent::KClick && !isOpen())
            fitList();
        GLComboBox::onEvent(event, a, b);
    }

private:
    void fitList()
    {
        // Screen positions grow downwards, so this is the height between the top row and the box,
        // the space into which the list unfolds.
        const float room = getScreenPosition().y - topRowBottom();
        const int count = static_cast<int>(m_transformations.size());
        // Tries the tallest column first, so the first fit is also the one with the fewest
        // columns. With four transformations it tries 5, 4, 3 and 2 items a column, where 5 is the
        // four and the head.
        for (int perColumn = count + 1; perColumn > 1; --perColumn) {
            arrange(perColumn);
            // The height belongs to the arrangement just made, which is why each candidate is laid
            // out before it is measured.
            if (getListHeight() <= room)
                return;
        }
        // The last resort is taken without measuring: the head stands alone in the first column
        // and each transformation has a column to itself.
        arrange(1);
    }

    /// `perColumn` items a column, the head after the first column's
    /// transformations; one column holds them all and then the head.
    void arrange(int perColumn)
    {
        const int count = static_cast<int>(m_transformations.size());
        // One place in the first column is set aside for the head. With four transformations and
        // three items a column, `first` is 2: two transformations and the head, then the other two
        // in the second column.
        const int first = std::min(count, perColumn - 1);
        detachAllItems();
        for (int i = 0; i < first; ++i)
            GLComboBox::addItem(m_transformations[static_cast<std::size_t>(i)]);
        if (m_head)
            GLComboBox::addItem(m_head);
        for (int i = first; i < count; ++i)
            GLComboBox::addItem(m_transformations[static_cast<std::size_t>(i)]);
        // 0 stands for a single unbroken column. It applies when `perColumn` exceeds the number of
        // transformations, because the head then still fits in the same column.
        setItemsPerColumn(perColumn > count ? 0 : perColumn);
    }

    std::vector<GLSimpleElement*> m_transformations;
    GLSimpleElement* m_head = nullptr;
};

/// How many of a slider's values its parameter keeps: the edge's softness
/// all five, the others their first.
int valuesOf(std::string_view slider) { return slider == kEdgeSmoothness ? 5 : 1; }


}  // namespace

MoveMePhotoEditorGLMenu::~MoveMePhotoEditorGLMenu()
{
    // The group must let go of the panels before they are deleted, or it would be left holding
    // dangling pointers. Panels and buttons that were never built are null, and deleting them does
    // nothing.
    getPanelGroup().removeAllPanels();
    delete m_brushPanel;
    delete m_selectionPanel;
    delete m_layerPanel;
    delete m_selectionButton;
    delete m_moveButton;
}

GLRadialSubMenu* MoveMePhotoEditorGLMenu::getSelectionRing() const
{
    // Null before the selection button is built, and also if its sub-menu is of another type, so
    // callers test the result.
    return m_selectionButton ? dynamic_cast<GLRadialSubMenu*>(m_selectionButton->getSubMenu()) : nullptr;
}

GLRadialSubMenu* MoveMePhotoEditorGLMenu::getMoveRing() const
{
    return m_moveButton ? dynamic_cast<GLRadialSubMenu*>(m_moveButton->getSubMenu()) : nullptr;
}

// Building.

GLCheckButton* MoveMePhotoEditorGLMenu::makeCornerButton(const char* name)
{
    // The leading `::` picks the shared function; without it this member's own name would hide
    // that one. Both buttons get the same picture and the same place, so showing one means hiding
    // the other.
    GLCheckButton* button = ::makeCornerButton(name, "move_me", getRootElement());
    getRootMenu()->addElement(button);
    return button;
}

GLRadialSubMenu* MoveMePhotoEditorGLMenu::makeRing(GLCheckButton* button)
{
    const bool compact = isCompactScreen();
    const CornerFanShape shape{compact ? kCompactRingArcStart : kRingArcStart, kRingSweep,
                               compact ? kCompactRadiusFactor : kRegularRadiusFactor, kRingAngleStep};
    GLRadialSubMenu* ring = makeCornerFan(button, this, shape, compact);
    // Both rings share this listener, which tells them apart by comparing the menu with the move
    // ring.
    ring->addListener(&m_ringListener);
    return ring;
}

void MoveMePhotoEditorGLMenu::build()
{
    g_brushImageSize = brushRectImageSide();
    // The brush panel is made once, while the button below is made anew at each call.
    // `showSelectionMenu` therefore calls this only when there is no selection button yet.
    if (!m_brushPanel)
        m_brushPanel = addBrushPanel(*this, &m_panelListener);
    m_selectionButton = makeCornerButton(kSelectionName);
    m_selectionButton->addListener(&m_selectionListener, false);
    GLRadialSubMenu* ring = makeRing(m_selectionButton);
    GLSimpleElement* items[] = {
        makeIconButton<GLCheckButtonWithValue>(kImportLayer, "mm_import_layer"),
        makeIconButton<GLCheckButtonWithValue>(kEraserName, "eraser"),
        makeIconButton<GLCheckButtonWithValue>(kBrushName, "brush"),
        makeIconButton<GLCheckButton>(kLassoName, "lasso"),
    };
    addRingItems(ring, items, &m_selectionListener);
    // Index 3 is the lasso, so this has to follow the order of the array above. The mark holds
    // until the tool reports its sub-tool and `updateSelectionButtons` sets the marks again.
    items[3]->setSelected(true);
    // The end items can be found only once the ring is complete, so this comes after the last item
    // and before the ring opens.
    ring->findEndItems();
    ring->open();
}

void MoveMePhotoEditorGLMenu::buildMoveObjectMenu()
{
    m_moveButton = makeCornerButton(kMoveName);
    m_moveButton->addListener(&m_moveListener, false);
    GLRadialSubMenu* ring = makeRing(m_moveButton);
    // The sliders start without the tool's values; `showMoveObjectMenu` fills them in through
    // `updateLayerSliders` before it opens the ring.
    for (const SliderItem& s : kSliders) {
        auto* slider = makeIconButton<GLSliderButton>(s.name, s.icon, "empty_btn", "empty_slider_highlighted");
        slider->setTooltipEnabled(true);
        slider->setTouchMode(GLSimpleElement::KTouchModeSticky);
        slider->addListener(&m_moveListener, false);
        ring->addElement(slider);
    }
    auto* box = makeIconButton<TransformationsBox>(kTransformations, "mm_transform");
    box->setTooltipEnabled(true);
    for (const TransformItem& t : kTransformItems) {
        auto* item =
            makeIconButton<GLCheckButton>(t.name, t.icon, "combo_box_empty_button", "combo_box_empty_button_highlighted");
        // The items report to `m_moveListener` themselves, so a transformation is recognised by
        // the item's name and not by a value of the box.
        item->setTooltipEnabled(true);
        item->addListener(&m_moveListener, false);
        box->addTransformation(item);
    }
    // The list's head: a cap over the column of transformations, which
    // closes the list when touched.
    auto* top = new GLDrawableElement(kPanelTop, kMenuItemAlignment, 0, 0, 0, 0);
    top->addTexture(menuPicture("additional_panel_top"), true);
    top->addListener(&m_moveListener, false);
    box->addHead(top);
    // The list is backed like a side panel, below its head and behind every
    // column it folds into.
    box->setListBackground(menuPicture("additional_panel_tile"));
    box->addListener(&m_moveListener, false);
    ring->addElement(box);
    ring->findEndItems();
    ring->open();
}

void MoveMePhotoEditorGLMenu::buildSelectionPanel()
{
    m_selectionPanel = new GLSimpleAditionalPanel(this, getRootElement(), KPanelRight);
    m_selectionPanel->addMenuListener(&m_panelListener);
    // The header goes in first because it heads the panel. A click on it reaches `PopUpListener`,
    // which closes the menu that holds it.
    m_selectionPanel->addElement(makePanelHeader("mm_selection_header_highlighted", &m_popUpListener));
    for (const auto& [name, icon] : {std::pair{"Optimize Selection", "mm_optimize"},
                                     std::pair{"Move to New Layer", "mm_move"},
                                     std::pair{"Copy to New Layer", "mm_copy"}}) {
        auto* button = makeIconButton<GLCheckButton>(name, icon);
        button->setTooltipEnabled(true);
        button->addListener(&m_popUpListener, false);
        m_selectionPanel->addElement(button);
    }
    if (isCompactScreen())
        m_selectionPanel->setGap(kCompactPanelGap);
    getPanelGroup().addPanel(m_selectionPanel);
}

void MoveMePhotoEditorGLMenu::buildLayerPanel()
{
    m_layerPanel = new GLSimpleAditionalPanel(this, getRootElement(), KPanelRight);
    m_layerPanel->addMenuListener(&m_panelListener);
    m_layerPanel->addElement(makePanelHeader("mm_layer_highlighted", &m_popUpListener));
    const bool compact = isCompactScreen();
    // A compact screen folds Duplicate and Merge into one box, which leaves three rows below the
    // header in place of four.
    if (compact) {
        auto* box = makeIconButton<GLComboBoxWithCheckButton>("MM_Layer_Operation", "mm_layer_copy90");
        for (const auto& [name, icon] :
             {std::pair{"Duplicate", "mm_layer_copy90"}, std::pair{"Merge", "mm_merge90"}}) {
            auto* item =
                makeIconButton<GLCheckButton>(name, icon, "combo_box_empty_button", "combo_box_empty_button_highlighted");
            // The items carry the same names as the separate buttons of the larger layout, so
            // `PopUpListener` handles both layouts with the same branches.
            item->addListener(&m_popUpListener, false);
            box->addItem(item);
        }
        // These values serve the box alone. The layer action numbers the two the other way round,
        // 1 for Duplicate and 0 for Merge, and `PopUpListener` picks its number by name.
        box->addValue("Duplicate", 0);
        box->addValue("Merge", 1);
        box->setValue(0);
        box->setState(0);
        m_layerPanel->addElement(box);
    } else {
        for (const auto& [name, icon] : {std::pair{"Duplicate", "mm_layer_copy"}, std::pair{"Merge", "mm_merge"}}) {
            auto* button = makeIconButton<GLCheckButton>(name, icon);
            button->setTooltipEnabled(true);
            button->addListener(&m_popUpListener, false);
            m_layerPanel->addElement(button);
        }
    }
    for (const auto& [name, icon] :
         {std::pair{"Move to Another Image", "mm_moveto"}, std::pair{"Save Layer", "mm_save_layer_to_file"}}) {
        auto* button = makeIconButton<GLCheckButton>(name, icon);
        button->setTooltipEnabled(true);
        button->addListener(&m_popUpListener, false);
        m_layerPanel->addElement(button);
    }
    if (compact)
        m_layerPanel->setGap(kCompactPanelGap);
    getPanelGroup().addPanel(m_layerPanel);
}

// Following the tool.

double MoveMePhotoEditorGLMenu::performAction(int actionId, double a, double b)
{
    switch (static_cast<A>(actionId)) {
    case A::KActiveToolChanged: {
        m_subTool = static_cast<int>(a);
        // Only the lasso, brush and eraser bring a size in `b`. For another sub-tool the last size
        // is kept, so that it does not get overwritten by an unrelated value.
        if (m_subTool == kLasso || m_subTool == kBrush || m_subTool == kEraser)
            m_size = static_cast<int>(b);
        updateSelectionButtons();
        break;
    }
    case A::KShowPanel: {
        const int flags = static_cast<int>(a);
        // The flags are tested as bits and the layer panel comes first: a value of 3 opens the
        // layer panel alone. The other panels are closed beforehand because they share the right
        // side of the screen.
        if (flags & kLayerPanelBit) {
            hideBrushPanel();
            hidePanel(m_selectionPanel);
            if (!m_layerPanel)
                buildLayerPanel();
            openBelowTheTopRow(*m_layerPanel);
        } else if (flags & kSelectionPanelBit) {
            hidePanel(m_layerPanel);
            hideBrushPanel();
            if (!m_selectionPanel)
                buildSelectionPanel();
            openBelowTheTopRow(*m_selectionPanel);
        }
        break;
    }
    case A::KClosePanel: {
        const int which = static_cast<int>(a);
        // Here the value is compared whole and not bit by bit: 2 closes the layer panel, 1 the
        // selection panel and 65535 both. The brush panel closes whatever the value is.
        if (which == kLayerPanelBit || which == kBothPanels)
            hidePanel(m_layerPanel);
        if (which == kSelectionPanelBit || which == kBothPanels)
            hidePanel(m_selectionPanel);
        hideBrushPanel();
        break;
    }
    case A::KShowSelectionMenu:
        // While the controls are hidden the request is only noted, and `KShowControls` carries it
        // out. Several requests in that time lead to one showing.
        if (m_menusAllowed)
            showSelectionMenu();
        else
            m_pending = true;
        break;
    case A::KShowMoveMenu:
        showMoveObjectMenu();
        break;
    case A::KCloseObjectPreferences:
        // The ring exists only after the move menu has been shown once; before that there is
        // nothing to close.
        if (GLRadialSubMenu* ring = getMoveRing())
            ring->close();
        break;
    case A::KHideControls:
        m_menusAllowed = false;
        break;
    case A::KShowControls:
        m_menusAllowed = true;
        if (m_pending) {
            // The note is cleared before the menu is shown, so that a later `KShowControls` does
            // not show the menu a second time.
            m_pending = false;
            showSelectionMenu();
        }
        break;
    case A::KOpenBrushPanel:
        hidePanel(m_layerPanel);
        hidePanel(m_selectionPanel);
        break;
    default:
        break;
    }
    // The base class gets each action too, after the work done here, and its result is what the
    // caller receives.
    return GLElementsDelegate::performAction(actionId, a, b);
}

void MoveMePhotoEditorGLMenu::updateSelectionButtons()
{
    GLRadialSubMenu* ring = getSelectionRing();
    if (!ring)
        return;
    // Import Layer is an action and not a sub-tool: its -1 matches none of the sub-tool numbers
    // above, so an update takes its mark away. With sub-tool 64 the Brush item alone is marked.
    const std::array<std::pair<const char*, int>, 4> items{
        {{kLassoName, kLasso}, {kBrushName, kBrush}, {kEraserName, kEraser}, {kImportLayer, -1}}};
    for (const auto& [name, tool] : items)
        if (GLSimpleElement* e = ring->findElement(name))
            e->setSelected(tool == m_subTool);
}

void MoveMePhotoEditorGLMenu::updateLayerSliders()
{
    GLRadialSubMenu* ring = getMoveRing();
    PhotoEditorToolGLMenuInterface* tool = getToolInterface();
    const std::vector<ToolItemDescription>* items = tool ? tool->getItemDescriptions() : nullptr;
    // The first description is read below, so an empty list must leave here along with a missing
    // ring or tool.
    if (!ring || !items || items->empty())
        return;
    const std::array<std::pair<const char*, const char*>, 4> sliders{{{kOpacity, "transparency"},
                                                                      {kEdgeSmoothness, "smoothness"},
                                                                      {kSaturation, "saturation"},
                                                                      {kEdgeSize, "edge_size"}}};
    for (const auto& [name, parameter] : sliders) {
        auto* slider = dynamic_cast<GLSliderButton*>(ring->findElement(name));
        const ToolParameterDescription* p = items->front().parameters.find(parameter);
        // A name without a slider in the ring, or a parameter the item does not have, is skipped
        // and the others are still updated.
        if (!slider || !p)
            continue;
        // Quietly: the slider shows what the tool holds and writes nothing back.
        const std::array<float, 5> values = p->value;
        // Edge Smoothness sets its values 0 to 4, while the other sliders set value 0 and leave
        // the rest alone.
        for (int i = 0; i < valuesOf(name); ++i)
            slider->setValueAt(i, false, values[static_cast<std::size_t>(i)]);
    }
}

void MoveMePhotoEditorGLMenu::showSelectionMenu()
{
    if (m_moveButton) {
        // Closing the ring leaves the tool without a sub-tool, and the tool
        // reports that back here: what goes back to the tool is the sub-tool
        // it had before the ring closed.
        const int subTool = m_subTool;
        const int size = m_size;
        if (GLRadialSubMenu* ring = getMoveRing())
            ring->close();
        // The object tool is not sent back, since it belongs to the menu being left. A brush (64)
        // of size 20 goes back as 64 and 20; with no sub-tool, 16 goes back with size 0.
        if (subTool != kObjectTool) {
            const bool marking = subTool == kLasso || subTool == kBrush || subTool == kEraser;
            toolkitHostAction(A::KSetActiveTool, subTool, marking ? size : 0);
        }
    }
    hidePanel(m_layerPanel);
    hideBrushPanel();
    hidePanel(m_selectionPanel);
    // After the first showing the button is kept and only hidden, so its ring keeps its items and
    // their values.
    if (!m_selectionButton)
        build();
    if (GLRadialSubMenu* ring = getSelectionRing())
        ring->open();
    m_selectionButton->setEnabled(true);
    m_selectionButton->setVisibility(255);
    if (m_moveButton)
        m_moveButton->setVisibility(0);
}

void MoveMePhotoEditorGLMenu::showMoveObjectMenu()
{
    if (GLRadialSubMenu* ring = getSelectionRing())
        ring->close();
    hideBrushPanel();
    hidePanel(m_selectionPanel);
    if (!m_moveButton)
        buildMoveObjectMenu();
    // The values are filled in after the ring exists, because the update does nothing without one,
    // and before it opens, so that it opens with what the tool holds.
    updateLayerSliders();
    if (GLRadialSubMenu* ring = getMoveRing())
        ring->open();
    m_moveButton->setEnabled(true);
    m_moveButton->setVisibility(255);
    if (m_selectionButton) {
        // The hidden button is disabled as well, since it lies in the same place as the move
        // button now shown.
        m_selectionButton->setEnabled(false);
        m_selectionButton->setVisibility(0);
    }
}

void MoveMePhotoEditorGLMenu::hideBrushPanel()
{
    if (m_brushPanel)
        m_brushPanel->close();
}

void MoveMePhotoEditorGLMenu::hidePanel(GLSimpleAditionalPanel* panel)
{
    if (panel)
        panel->close();
}

void MoveMePhotoEditorGLMenu::sendBrushTool(GLSimpleElement* item, int subTool)
{
    // The tool receives a radius in picture points and not the item's raw value: 0.5 on a picture
    // 64 wide is sent as 16.
    toolkitHostAction(A::KSetActiveTool, subTool, brushItemRadius(item, g_brushImageSize));
}

// Listeners.

void MoveMePhotoEditorGLMenu::SelectionListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                double, double)
{
    if (event != GLElementEvent::KClick && event != GLElementEvent::KValueChanged)
        return;
    const std::string name = element->getName();
    const bool click = event == GLElementEvent::KClick;
    // A click and a value change both send the sub-tool again with the new radius, so that the
    // tool follows the slider as it moves. Only the click opens the panel.
    if (name == kEraserName || name == kBrushName) {
        const bool eraser = name == kEraserName;
        if (click) {
            showBrushPanelFor(m_menu->m_brushPanel, element, eraser);
            toolkitEditorAction(A::KOpenBrushPanel, 0, 0);
        }
        m_menu->sendBrushTool(element, eraser ? kEraser : kBrush);
        return;
    }
    if (!click)
        return;
    if (name == kSelectionName) {
        toolkitEditorAction(A::KCloseObjectPreferences, 0, 0);
    } else if (name == kLassoName) {
        toolkitHostAction(A::KSetActiveTool, kLasso, kLassoSize);
        m_menu->hideBrushPanel();
    } else if (name == kImportLayer) {
        // Import does not change the sub-tool, so the marks are set back to the one still in use
        // before the host asks for a picture.
        m_menu->updateSelectionButtons();
        m_menu->hideBrushPanel();
        // "Move to Another Image" sends this same action with 0 and 0, so the two values are what
        // tells the host which of the two was meant.
        toolkitHostAction(A::KPickImageToAdd, 1, 1);
    }
}

void MoveMePhotoEditorGLMenu::MoveListener::onElementEvent(GLSimpleElement* element, GLElementEvent event, double,
                                                           double)
{
    const std::string name = element->getName();
    if (event == GLElementEvent::KClick) {
        // The transformations are looked up first and return at once, which leaves the list open
        // for another one.
        for (const TransformItem& t : kTransformItems)
            if (name == t.name) {
                toolkitEditorAction(A::KTransformObject, t.transform, 0);
                return;
            }
        // A click elsewhere in this menu, such as on a slider, the corner button or the list's
        // head, closes the list. The box's own click is left to the box, which opens and closes
        // the list itself.
        if (name != kTransformations)
            if (GLRadialSubMenu* ring = m_menu->getMoveRing())
                if (auto* box = dynamic_cast<GLComboBox*>(ring->findElement(kTransformations)))
                    box->closeList();
        return;
    }
    PhotoEditorToolGLMenuInterface* tool = m_menu->getToolInterface();
    auto* slider = dynamic_cast<GLSliderButton*>(element);
    if (!tool || !slider)
        return;
    if (event == GLElementEvent::KValueChanged) {
        for (const SliderItem& s : kSliders)
            if (name == s.name) {
                // The span covers just the values that the parameter keeps: five for Edge
                // Smoothness, one for Saturation or Opacity. The zeros after them are not passed
                // on.
                std::array<float, 5> values{};
                const int count = valuesOf(name);
                for (int i = 0; i < count; ++i)
                    values[i] = static_cast<float>(slider->getValueAt(i));
                tool->setItemParameterValue(0, s.parameter, std::span<const float>(values.data(), count));
                // Item 0 is also the one that `updateLayerSliders` reads through `front()`, so the
                // sliders show and change the same item.
                tool->selectItem(0);
                return;
            }
        if (name == kEdgeSize) {
            const float value = static_cast<float>(slider->getValueAt(0));
            tool->setItemParameterValue(0, "edge_size", std::span<const float>(&value, 1));
            tool->selectItem(0);
        }
    } else if (event == GLElementEvent::KGestureEnded) {
        // A slider's value moves only by a canvas gesture or the wheel, and
        // both end with this event: a finger lifted off the slider itself
        // has changed nothing to record.
        if (name == kEdgeSmoothness || name == kSaturation || name == kOpacity)
            tool->applyItem();
    }
}

void MoveMePhotoEditorGLMenu::PopUpListener::onElementEvent(GLSimpleElement* element, GLElementEvent event, double,
                                                            double)
{
    if (event != GLElementEvent::KClick)
        return;
    const std::string name = element->getName();
    if (name == "Optimize Selection") {
        toolkitHostAction(A::KOptimizeSelection, 0, 0);
    } else if (name == "Move to New Layer" || name == "Copy to New Layer") {
        // The mode, 1 to move and 0 to copy, is set before the switch to the object tool, so it is
        // already in place when that tool starts.
        toolkitHostAction(A::KSetExtractionMode, name == "Move to New Layer" ? 1 : 0, 0);
        // The size comes from the tool's own answer to `KGetBrushSize`, not from `m_size`.
        toolkitHostAction(A::KSetActiveTool, kObjectTool, toolkitEditorAction(A::KGetBrushSize, 0, 0));
    } else if (name == "Duplicate") {
        toolkitEditorAction(A::KObjectLayerOperation, 1, 0);
    } else if (name == "Merge") {
        toolkitEditorAction(A::KObjectLayerOperation, 0, 0);
    } else if (name == kPanelHeaderName) {
        // The header closes whichever menu holds it, so one branch serves the selection panel and
        // the layer panel.
        if (GLMenu* holder = element->getParent())
            holder->close();
    } else if (name == "Move to Another Image") {
        toolkitHostAction(A::KPickImageToAdd, 0, 0);
    } else if (name == "Save Layer") {
        toolkitEditorAction(A::KSaveObjectAsPicture, 0, 0);
    }
}

void MoveMePhotoEditorGLMenu::RingListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double, double)
{
    // Before the move ring exists `getMoveRing` gives null, which no reporting menu equals, so the
    // event counts as the selection ring's.
    const int id = m_menu->getMoveRing() == menu ? kMoveRingId : kSelectionRingId;
    // Closing either ring leaves the tool without a sub-tool. `showSelectionMenu` relies on
    // knowing this: it saves sub-tool and size before closing the move ring and sends them again
    // afterwards.
    if (event == GLMenuEvent::KClosed) {
        m_menu->hideBrushPanel();
        toolkitHostAction(A::KSetActiveTool, kNoTool, 0);
    }
    reportPanelVisibility(event, id);
}

void MoveMePhotoEditorGLMenu::PanelListener::onMenuEvent(GLMenu* menu, GLMenuEvent event, double, double)
{
    // The three panels share this listener and are told apart by their menus. A side panel not yet
    // built is skipped, and what matches neither is taken for the brush panel, whose current kind
    // then selects the identifier.
    if (m_menu->m_layerPanel && menu == m_menu->m_layerPanel->getMenu()) {
        reportPanelVisibility(event, kLayerPanelId);
    } else if (m_menu->m_selectionPanel && menu == m_menu->m_selectionPanel->getMenu()) {
        reportPanelVisibility(event, kSelectionPanelId);
    } else {
        reportBrushPanelVisibility(event, m_menu->m_brushPanel);
    }
}
