/*
 * Turns clicks and size changes on a ring of marking modes into host actions that carry a mode and
 * a size, and marks the ring from what the tool reports back. The listeners send; performAction
 * receives, keeps the reported pair in m_mode and m_size, and closes one of the two panels when
 * the other is announced. A second, remembered pair is shared by the whole file and outlives a
 * menu: closing the ring saves it and asks for pan, opening the ring sends it again. build has to
 * run first, since it measures the brush picture and creates the ring.
 */
#include "menus/retouch_photo_editor_gl_menu.h"
#include "menus/menu_buttons.h"

#include "opengl/glmenucontrols/gl_aditional_panel.h"
#include "opengl/glmenucontrols/gl_brush_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"
#include "resources/resource_manager.h"

#include <cmath>
#include <string>

namespace {

using A = PhotoEditorActionId;

/// The panel that the tool shows and hides with actions 95 and 96.
constexpr int kSelectionPanel = 4;
// The lasso item is a plain check button with no value to derive a size from, so this fixed size
// travels with its mode.
constexpr int kLassoSize = 7;

// Identifiers of the shell's hints for this menu's parts.
constexpr int kRingId = 1;
constexpr int kChoseBrushId = 15;
constexpr int kChoseEraserId = 16;
constexpr int kChoseLassoId = 17;
constexpr int kOptimizePanelId = 20;

// The ring: a fan of three over the button's upper right.
constexpr float kRingArcStart = 10.5f;
constexpr float kRingSweep = 70.0f;
// Three items leave two gaps, and 2 * 35 = 70 fills the sweep exactly.
constexpr float kRingAngleStep = 35.0f;
constexpr double kCompactRadiusFactor = 1.46;
constexpr double kRegularRadiusFactor = 1.79;
constexpr float kOptimizePanelCompactGap = 7.0f;

constexpr const char* kEraser = "Eraser";
constexpr const char* kBrush = "Brush";
constexpr const char* kLasso = "Lasso";
constexpr const char* kOptimize = "Optimize Selection";

// Kept across menus and tools: what the ring gives the tool when it opens.
int g_rememberedMode = KRetouchPan;
int g_rememberedSize = 0;
// The side of "brush_rect.png", the unit of the stroke sizes; every build
// sets it.
int g_brushImageSize = -1;


} // namespace

int RetouchPhotoEditorGLMenu::rememberedMode() { return g_rememberedMode; }
int RetouchPhotoEditorGLMenu::rememberedSize() { return g_rememberedSize; }

// A living menu keeps its own m_mode and m_size, so closing its ring afterwards fills the
// remembered pair again.
void RetouchPhotoEditorGLMenu::forgetRememberedMode()
{
    g_rememberedMode = KRetouchPan;
    g_rememberedSize = 0;
}

RetouchPhotoEditorGLMenu::~RetouchPhotoEditorGLMenu()
{
    // All go before the tree does. The brush panel listens to a ring item
    // (its external slider), so the panels go before the button and its ring.
    getPanelGroup().removeAllPanels();
    // The optimize panel may never have been created; deleting a null pointer does nothing.
    delete m_brushPanel;
    delete m_optimizePanel;
    delete m_preferencesButton;
}

GLRadialSubMenu* RetouchPhotoEditorGLMenu::getRing() const
{
    return m_preferencesButton ? dynamic_cast<GLRadialSubMenu*>(m_preferencesButton->getSubMenu()) : nullptr;
}

// Building.

void RetouchPhotoEditorGLMenu::build()
{
    g_brushImageSize = brushRectImageSide();
    GLSimpleElement* rootElement = getRootElement();
    GLSimpleMenu* root = getRootMenu();
    const bool compact = isCompactScreen();

    if (!m_brushPanel)
        m_brushPanel = addBrushPanel(*this, &m_brushPanelListener);

    m_preferencesButton = makeCornerButton("Retouch preferences", "retouch", rootElement);
    root->addElement(m_preferencesButton);

    const CornerFanShape shape{kRingArcStart, kRingSweep, compact ? kCompactRadiusFactor : kRegularRadiusFactor,
                               kRingAngleStep};
    GLRadialSubMenu* ring = makeCornerFan(m_preferencesButton, this, shape, compact);
    // Added before open() at the end, so that the first opening already reaches the listener,
    // which restores the remembered mode.
    ring->addListener(&m_ringListener);

    GLSimpleElement* items[] = {
        makeIconButton<GLCheckButtonWithValue>(kEraser, "eraser"),
        makeIconButton<GLCheckButtonWithValue>(kBrush, "brush"),
        makeIconButton<GLCheckButton>(kLasso, "lasso"),
    };
    addRingItems(ring, items, &m_elementListener);
    // This mark is provisional: the first mode the tool reports makes markRingItems set all three
    // marks anew.
    items[2]->setSelected(true);
    ring->findEndItems();
    ring->open();
}

// Runs on the first request to show the panel; performAction tests the pointer, so later requests
// reuse it. Header and button share the ring items' listener, which tells them apart by name.
void RetouchPhotoEditorGLMenu::createOptimizePanel()
{
    m_optimizePanel = new GLSimpleAditionalPanel(this, getRootElement(), KPanelRight);
    m_optimizePanel->addMenuListener(&m_optimizePanelListener);

    m_optimizePanel->addElement(makePanelHeader("mm_selection_header_highlighted", &m_elementListener));

    auto* optimize = makeIconButton<GLCheckButton>(kOptimize, "mm_optimize");
    optimize->setTooltipEnabled(false);
    optimize->addListener(&m_elementListener, false);
    m_optimizePanel->addElement(optimize);

    if (isCompactScreen())
        m_optimizePanel->setGap(kOptimizePanelCompactGap);
    getPanelGroup().addPanel(m_optimizePanel);
}

// Following the tool.

double RetouchPhotoEditorGLMenu::performAction(int actionId, double a, double b)
{
    switch (static_cast<A>(actionId)) {
    case A::KActiveToolChanged: {
        const int mode = static_cast<int>(a);
        // The mode is stored for any report, the size only for the three marking modes. After
        // brush with size 12, a report of pan with 0 leaves pan and 12, so the ring's closing can
        // still save the 12.
        m_mode = mode;
        if (mode == KRetouchLasso || mode == KRetouchBrush || mode == KRetouchEraser)
            m_size = static_cast<int>(b);
        markRingItems();
        break;
    }
    case A::KShowPanel:
        if (static_cast<int>(a) == kSelectionPanel) {
            closeBrushPanel();
            if (!m_optimizePanel)
                createOptimizePanel();
            m_optimizePanel->open();
        }
        break;
    case A::KClosePanel:
        // The panel number matters only for the selection panel; the brush panel is closed
        // whatever number arrives.
        if (static_cast<int>(a) == kSelectionPanel)
            closeOptimizePanel();
        closeBrushPanel();
        break;
    case A::KOpenBrushPanel:
        closeOptimizePanel();
        break;
    default:
        break;
    }
    // The base class gets the action too, also when a case above has handled it.
    return GLElementsDelegate::performAction(actionId, a, b);
}

void RetouchPhotoEditorGLMenu::markRingItems()
{
    GLRadialSubMenu* ring = getRing();
    if (!ring)
        return;
    GLSimpleElement* eraser = ring->findElement(kEraser);
    GLSimpleElement* brush = ring->findElement(kBrush);
    GLSimpleElement* lasso = ring->findElement(kLasso);
    if (!eraser || !brush || !lasso)
        return;
    // In pan mode none of the three comparisons holds, so the whole ring is left without a mark.
    brush->setSelected(m_mode == KRetouchBrush);
    lasso->setSelected(m_mode == KRetouchLasso);
    eraser->setSelected(m_mode == KRetouchEraser);
}

void RetouchPhotoEditorGLMenu::closeBrushPanel()
{
    if (m_brushPanel)
        m_brushPanel->close();
}

void RetouchPhotoEditorGLMenu::closeOptimizePanel()
{
    if (m_optimizePanel)
        m_optimizePanel->close();
}

// The item's value is turned into a radius in units of the brush picture's side. That side is -1
// until build has measured it, so no item may send before then.
void RetouchPhotoEditorGLMenu::sendBrushMode(GLSimpleElement* item, int mode)
{
    toolkitHostAction(A::KSetActiveTool, mode, brushItemRadius(item, g_brushImageSize));
}

// Listeners.

void RetouchPhotoEditorGLMenu::RetouchEventListener::onElementEvent(
    GLSimpleElement* element, GLElementEvent event, double, double)
{
    if (event != GLElementEvent::KClick && event != GLElementEvent::KValueChanged)
        return;
    const std::string name = element->getName();
    const bool click = event == GLElementEvent::KClick;
    if (name == kEraser || name == kBrush) {
        const bool eraser = name == kEraser;
        // A mere value change resends the mode with the new radius; it neither brings up the panel
        // nor reports a hint.
        if (click) {
            showBrushPanelFor(m_menu->m_brushPanel, element, eraser);
            toolkitHostAction(A::KGLMenuVisibilityChanged, eraser ? kChoseEraserId : kChoseBrushId, 1);
        }
        m_menu->sendBrushMode(element, eraser ? KRetouchEraser : KRetouchBrush);
        return;
    }
    if (!click)
        return;
    if (name == kLasso) {
        toolkitHostAction(A::KSetActiveTool, KRetouchLasso, kLassoSize);
        toolkitHostAction(A::KGLMenuVisibilityChanged, kChoseLassoId, 1);
        m_menu->closeBrushPanel();
    } else if (name == kPanelHeaderName) {
        // Closing the parent keeps this branch independent of which panel the header belongs to.
        if (GLMenu* holder = element->getParent())
            holder->close();
    } else if (name == kOptimize) {
        toolkitHostAction(A::KOptimizeSelection, 0, 0);
    }
}

void RetouchPhotoEditorGLMenu::RetouchMenuEventListener::onMenuEvent(GLMenu*, GLMenuEvent event, double, double)
{
    switch (event) {
    case GLMenuEvent::KOpened:
        // Equal modes need no action: in a fresh process both are pan, so the first opening sends
        // none. After a close in brush mode with size 12 and the tool's report of pan, the modes
        // differ and brush with 12 is sent.
        if (m_menu->m_mode != g_rememberedMode)
            toolkitEditorAction(A::KSetActiveTool, g_rememberedMode, g_rememberedSize);
        toolkitHostAction(A::KShowHideHistory, kRingId, 1);
        break;
    case GLMenuEvent::KOpenFinished:
        toolkitHostAction(A::KGLMenuVisibilityChanged, kRingId, 1);
        break;
    case GLMenuEvent::KClosed:
        // Saved before pan is requested below, because the tool's report of pan overwrites m_mode
        // through performAction. In the other order pan could be remembered in place of the
        // marking mode.
        g_rememberedMode = m_menu->m_mode;
        g_rememberedSize = m_menu->m_size;
        m_menu->closeBrushPanel();
        toolkitHostAction(A::KSetActiveTool, KRetouchPan, 0);
        toolkitHostAction(A::KShowHideHistory, kRingId, 0);
        break;
    case GLMenuEvent::KCloseFinished:
        toolkitHostAction(A::KGLMenuVisibilityChanged, kRingId, 0);
        break;
    default:
        break;
    }
}

void RetouchPhotoEditorGLMenu::BrushPanelEventListener::onMenuEvent(GLMenu*, GLMenuEvent event, double, double)
{
    reportBrushPanelVisibility(event, m_menu->m_brushPanel);
}

void RetouchPhotoEditorGLMenu::PanelEventListener::onMenuEvent(GLMenu*, GLMenuEvent event, double, double)
{
    reportPanelVisibility(event, kOptimizePanelId);
}
