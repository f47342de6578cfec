/*
 * Builds the clone stamp's corner button, its fan of three mode buttons and a mirror list, and the
 * brush panel, and converts between a button's size fraction and the brush size the tool works
 * with. A tap on a mode goes through onModeClicked, which sets up the panel and the active tool,
 * and on to onModeValueChanged, which sends size and smoothness. In the other direction, a scale
 * change runs followBrushSize, which fits the chosen stamp's fraction to the tool's size.
 * g_cloneClassicMode remembers which stamp was used last, and build() must run first, as it
 * measures the side that all the sizes rest on.
 */
#include "menus/clonestamp_photo_editor_gl_menu.h"
#include "menus/menu_buttons.h"

#include "opengl/glmenucontrols/gl_brush_hint.h"
#include "opengl/glmenucontrols/gl_brush_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_combo_box.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"
#include "resources/resource_manager.h"
#include "resources/resource_names.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

using enum PhotoEditorActionId;

namespace {

enum ClonestampMenuResource : int {
    KCloneStampResource = 3700,
    KCloneStampHighlightedResource = 3701,
    KEmptyButtonResource = 3792,
    KEmptyButtonHighlightedResource = 3793,
    KSubmenuSeparatorResource = 3813,
    KClassicResource = 3937,
    KClassicHighlightedResource = 3938,
    KPatternResource = 3940,
    KPatternHighlightedResource = 3941,
    KEraserResource = 4194,
    KEraserHighlightedResource = 4197,
};

// The listeners tell the buttons apart by these strings, so build() and the comparisons must go on
// sharing the same constants.
constexpr const char* kPreferences = "CloneStump preferences";
constexpr const char* kEraser = "Eraser";
constexpr const char* kPattern = "Pattern Clone Stamp";
constexpr const char* kClassic = "Classic Clone Stamp";
constexpr const char* kMirror = "Mirror";
// Positions in the fan, which must match the order in which build() adds the mode buttons, because
// clickMode finds a button by its index.
constexpr int kEraserIndex = 0;
constexpr int kPatternIndex = 1;
constexpr int kClassicIndex = 2;

/// The stamp's kind of brush panel, and the panel modes of the buttons.
constexpr int kStampPanelKind = 4;
constexpr int kEraserPanelMode = 1;
constexpr int kStampPanelMode = 2;

/// A mode button's size fraction and its smoothness.
constexpr double kDefaultValues[2] = {0.5, 0.75};

// The fan: arc start, sweep and step in degrees, distance factors, and the
// offset of its centre (compact, or regular in display-scale units).
constexpr float kFanStart = 10.5f;
constexpr float kFanSweep = 70.0f;
constexpr float kFanStep = 35.0f;
constexpr float kCompactDistance = 1.46f;
constexpr float kRegularDistance = 1.79f;
constexpr float kCompactOffsetX = -6.0f;
constexpr float kCompactOffsetY = 6.0f;
constexpr float kRegularOffsetX = -12.0f;
constexpr float kRegularOffsetY = 17.0f;

/// The mirror list's items, in the order of the tool's mirror modes.
struct MirrorChoice {
    // Both the label of the entry and what chooseMirror compares with the clicked element's name,
    // so names must be unique and differ from the box's own.
    const char* name;
    const char* icon;
};
// The position in this table is itself the number sent to the tool and the state of the list:
// "Mirror Vertically" is 2 in both. Reordering the rows alone would pair names with the wrong
// modes.
constexpr MirrorChoice kMirrorChoices[] = {
    {"No Mirror", "clone_mirror_none"},
    {"Mirror Horizontally", "clone_mirror_horizontal"},
    {"Mirror Vertically", "clone_mirror_vertical"},
    {"Mirror Both Ways", "clone_mirror_both"},
};


constexpr int kCornerAlignment = GLSimpleElement::KFollowHeight | GLSimpleElement::KCentreHorizontally;
constexpr int kModeAlignment = GLSimpleElement::KCentreHorizontally | GLSimpleElement::KCentreVertically;

constexpr int kLeftOffsetMetric = 1;
constexpr int kBottomOffsetMetric = 2;
constexpr int kDisplayScaleMetric = 6;

// What the host's hints know the panels and the fan as.
constexpr double kCloneMenuId = 1;
constexpr double kBrushPanelId = 8;
constexpr double kEraserPanelId = 9;
constexpr double kEraserSmoothPanelId = 11;
constexpr double kStampPanelId = 10;

}  // namespace

// Texture mode is the opposite of classic mode. No button is clicked here; the flag is read when
// the stamp next becomes the active tool.
void ClonestampPhotoEditorGLMenu::setCloneTextureMode(bool textureMode) { g_cloneClassicMode = !textureMode; }

ClonestampPhotoEditorGLMenu::~ClonestampPhotoEditorGLMenu()
{
    // The panel listens to a mode button, and the button holds the fan and
    // the mode buttons, which hold this menu's listeners.
    delete m_panel;
    delete m_button;
}

double ClonestampPhotoEditorGLMenu::zoomFactor() const
{
    return cloneBrushZoomFactor(PhotoEditorImpl::sharedInstance(), m_brushRectSide);
}

// Until a stamp has been chosen the default fraction stands in. With a side of 200, a fraction of
// 0.5 and a zoom factor of 1 the result is 200 * 0.5 * 1 * 0.5 = 50, rounded down where needed.
int ClonestampPhotoEditorGLMenu::stampBrushSize() const
{
    const double fraction = m_current ? m_current->getValueAt(0) : kDefaultValues[0];
    return static_cast<int>(std::floor(m_brushRectSide * fraction * zoomFactor() * 0.5));
}

void ClonestampPhotoEditorGLMenu::build()
{
    m_brushRectSide = brushRectImageSide();
    const int left = toolkitHostMetric(kLeftOffsetMetric);
    const int bottom = toolkitHostMetric(kBottomOffsetMetric);
    const bool compact = isCompactScreen();
    GLSimpleElement* root = getRootElement();
    GLSimpleMenu* rootMenu = getRootMenu();
    if (!root || !rootMenu)
        return;
    // The panel is made once and kept when the menu is built again, so its listener is added here
    // and not on each build.
    if (!m_panel) {
        m_panel = new GLBrushPanel(this, root, kStampPanelKind);
        m_panel->addMenuListener(&m_panelListener);
    }
    m_panel->setSmoothnessVisible(true);

    if (m_button) {
        // The panel may still hold a mode button as its slider, and that button goes with the old
        // corner button, so the link is cut before the delete.
        m_panel->setExternalSlider(nullptr);
        delete m_button;
    }
    // Both point into the tree of the old button and must not outlive it; m_modes is replaced
    // further down.
    m_current = nullptr;
    m_mirror = nullptr;
    auto* button = new GLCheckButton(kPreferences, kCornerAlignment, 0, 0, 0, 0);
    button->addTexture(KCloneStampResource, true);
    for (int i = 0; i < 3; ++i)
        button->addTexture(KCloneStampHighlightedResource, false);
    const float x = static_cast<float>(left);
    // y counts from the top of the root: with a root height of 800, a button height of 100 and a
    // bottom offset of 20 it is 680.
    const float y = root->getSize().y - button->getSize().y - static_cast<float>(bottom);
    button->setPosition(true, x, y);
    button->setHomePosition(x, y);
    rootMenu->addElement(button);
    m_button = button;

    // A metric below 1 is raised to 1, so the regular offsets never shrink to zero. At a scale of
    // 2 they become -24 and 34; the compact offsets are used unscaled.
    const float scale = static_cast<float>(std::max(1, toolkitHostMetric(kDisplayScaleMetric)));
    auto* fan = new GLRadialSubMenu(button, this, GLRadialAngle(kFanStart, 360.0f), kFanSweep,
                                    compact ? kCompactDistance : kRegularDistance);
    fan->setBackgroundTexture(KSubmenuBackgroundResource);
    fan->setSeparatorTexture(KSubmenuSeparatorResource);
    fan->setAngleStep(kFanStep);
    if (compact)
        fan->setCentreOffset(kCompactOffsetX, kCompactOffsetY);
    else
        fan->setCentreOffset(kRegularOffsetX * scale, kRegularOffsetY * scale);
    // Attached before open() at the end of this method, so that the first opening is reported to
    // the host as well.
    fan->addListener(&m_cloneMenuListener);
    m_modes = fan;

    struct Mode {
        const char* name;
        int icon;
        int highlighted;
    };
    for (const Mode& mode : {Mode{kEraser, KEraserResource, KEraserHighlightedResource},
                             Mode{kPattern, KPatternResource, KPatternHighlightedResource},
                             Mode{kClassic, KClassicResource, KClassicHighlightedResource}}) {
        auto* modeButton = new GLCheckButtonWithValue(mode.name, kModeAlignment, 0, 0, 0, 0);
        modeButton->addTexture(mode.icon, false);
        for (int i = 0; i < 3; ++i)
            modeButton->addTexture(mode.highlighted, false);
        modeButton->addTexture(KEmptyButtonResource, true);
        modeButton->addTexture(KEmptyButtonHighlightedResource, false);
        // Textures are numbered in the order they were added: 0 is the plain icon, 1 to 3 the
        // highlighted one, 4 and 5 the empty button and its highlighted form. A changed order
        // above needs new numbers here.
        modeButton->setTextureBackground(0, 4);
        for (int i : {1, 2, 3})
            modeButton->setTextureBackground(i, 5);
        modeButton->setValues(kDefaultValues, 2);
        modeButton->setTooltipEnabled(true);
        modeButton->addListener(&m_cloneListener, false);
        fan->addElement(modeButton);
    }
    // The mirror list comes after the modes so that they keep indices 0 to 2, and before
    // arrangeItems so that it is laid out with them.
    addMirrorBox(*fan);
    fan->arrangeItems();
    fan->open();
}

void ClonestampPhotoEditorGLMenu::addMirrorBox(GLRadialSubMenu& fan)
{
    auto* box = new GLComboBox(kMirror, kModeAlignment, 0, 0, 0, 0);
    for (const MirrorChoice& choice : kMirrorChoices) {
        box->addTexture(menuPicture(choice.icon), false);
        box->addTexture(menuPicture(std::string(choice.icon) + "_highlighted"), false);
    }
    const int backgrounds = 2 * static_cast<int>(std::size(kMirrorChoices));
    box->addTexture(KEmptyButtonResource, true);
    box->addTexture(KEmptyButtonHighlightedResource, false);
    // Four choices give eight icons, 0 to 7, with the two backgrounds behind them at 8 and 9. Even
    // icons are plain and take 8, odd ones are highlighted and take 9; icon 5, for instance, gets
    // 8 + 1 = 9.
    for (int i = 0; i < backgrounds; ++i)
        box->setTextureBackground(i, backgrounds + (i % 2));
    box->setStateCount(static_cast<int>(std::size(kMirrorChoices)));
    for (const MirrorChoice& choice : kMirrorChoices) {
        auto* item = new GLCheckButton(choice.name, kModeAlignment, 0, 0, 0, 0);
        item->addTexture(menuPicture(choice.icon), false);
        item->addTexture(menuPicture(std::string(choice.icon) + "_highlighted"), false);
        item->addTexture(menuPicture("combo_box_empty_button"), true);
        item->addTexture(menuPicture("combo_box_empty_button_highlighted"), false);
        item->setTextureBackground(0, 2);
        item->setTextureBackground(1, 3);
        item->setTooltipEnabled(true);
        item->addListener(&m_mirrorListener, false);
        box->addItem(item);
    }
    box->setTooltipEnabled(true);
    // The box shares its entries' listener; chooseMirror separates the two cases by name.
    box->addListener(&m_mirrorListener, false);
    // The list keeps a state of its own: in the modes' radio group it would
    // take the highlight from the chosen mode.
    fan.setRadioGroup(false);
    fan.addElement(box);
    fan.setRadioGroup(true);
    // showMirror does nothing while m_mirror is null, so the member is set before the call.
    m_mirror = box;
    showMirror();
}

void ClonestampPhotoEditorGLMenu::showMirror()
{
    if (!m_mirror)
        return;
    // The mode is asked of the tool each time instead of being kept here. An answer outside 0 to 3
    // leaves the list as it stands.
    const double mode = toolkitEditorAction(KGetMirrorMode, 0, 0);
    if (mode >= 0 && mode < static_cast<double>(std::size(kMirrorChoices)))
        m_mirror->setState(static_cast<int>(mode));
}

void ClonestampPhotoEditorGLMenu::chooseMirror(const std::string& name)
{
    for (size_t mode = 0; mode < std::size(kMirrorChoices); ++mode)
        if (name == kMirrorChoices[mode].name) {
            // The tool is set first and the list then shows what the tool reports back, so the
            // picture follows the mode really in force.
            toolkitEditorAction(KSetMirrorMode, static_cast<double>(mode), 0);
            m_mirror->closeList();
            showMirror();
            return;
        }
    // A tap on the box itself chooses no mode; its state is merely set again from the tool.
    if (name == kMirror)
        showMirror();
}

void ClonestampPhotoEditorGLMenu::MirrorEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                      double, double)
{
    if (event == GLElementEvent::KClick && element)
        m_menu->chooseMirror(element->getName());
}

void ClonestampPhotoEditorGLMenu::clickMode(int index)
{
    if (!m_modes || index >= m_modes->getElementCount())
        return;
    // Sends the click a finger would cause, so the listeners run the same path as for a real tap,
    // including the panel and the active tool.
    if (GLSimpleElement* element = m_modes->getElement(index))
        element->notify(GLElementEvent::KClick, 0, 0);
}

double ClonestampPhotoEditorGLMenu::performAction(int actionId, double a, double b)
{
    switch (static_cast<PhotoEditorActionId>(actionId)) {
    case KActiveToolChanged:
        // The mirror state is refreshed for whichever tool became active, but a button is clicked
        // just for the eraser and the stamp; for the stamp the remembered mode decides which one.
        showMirror();
        if (static_cast<int>(a) == KClonestampEraser)
            clickMode(kEraserIndex);
        else if (static_cast<int>(a) == KClonestampStamp)
            clickMode(g_cloneClassicMode ? kClassicIndex : kPatternIndex);
        break;
    case KScaleChanged:
        followBrushSize();
        break;
    case KGLMenuVisibilityChanged:
        if (a == 0 && b == 0 && m_selectClassicOnFirstClose) {
            // Cleared before the click, so that a further report of this kind, even one caused by
            // the click itself, does not choose the classic stamp again.
            m_selectClassicOnFirstClose = false;
            clickMode(kClassicIndex);
        }
        break;
    default:
        break;
    }
    return GLElementsDelegate::performAction(actionId, a, b);
}

void ClonestampPhotoEditorGLMenu::followBrushSize()
{
    // m_current is the stamp used last and never the eraser, so the eraser's fraction is not
    // adjusted here.
    if (!m_current)
        return;
    const double size = toolkitEditorAction(KGetBrushSize, 0, 0);
    const double k = zoomFactor();
    if (m_panel)
        m_panel->setHintSizeRange(0, static_cast<float>(k));
    // The brush size that a fraction of 1 stands for. With a side of 200 and a zoom factor of 2 it
    // is 200, so a brush of 50 gives the fraction 0.25.
    const double unit = m_brushRectSide * k * 0.5;
    const double lo = m_current->getMin();
    const double hi = m_current->getMax();
    // Makes onModeValueChanged return at once, so that moving the slider here does not send a
    // recomputed size back to the tool.
    m_updating = true;
    // Outside the button's range both sides are changed: with lo = 0.1 and a unit of 200, a size
    // of 10 sets the fraction to 0.1 and the tool to 20. Inside the range the tool keeps its size
    // and just the fraction moves.
    if (size < lo * unit) {
        m_current->setValueAt(0, false, lo);
        toolkitEditorAction(KSetBrushSize, std::floor(lo * unit), 0);
    } else if (size > hi * unit) {
        m_current->setValueAt(0, false, hi);
        toolkitEditorAction(KSetBrushSize, std::floor(hi * unit), 0);
    } else if (unit > 0) {
        m_current->setValueAt(0, false, size / unit);
    }
    m_updating = false;
}

void ClonestampPhotoEditorGLMenu::onModeClicked(GLSliderButton& button)
{
    const std::string name = button.getName();
    const bool eraser = name == kEraser;
    // The eraser leaves the flag untouched, so that coming back to the stamp picks the kind used
    // before erasing.
    if (!eraser)
        g_cloneClassicMode = name == kClassic;
    if (m_panel) {
        // The eraser gives the photo back whole under its disc: it has a
        // size and no smoothness.
        m_panel->setSmoothnessVisible(!eraser);
        m_panel->showFor(eraser ? kEraserPanelMode : kStampPanelMode, GLBrushHint::KSize, &button);
        m_panel->setHintSizeRange(0, static_cast<float>(zoomFactor()));
    }
    // The tool is switched before the values go out, so that size and smoothness are sent with the
    // clicked mode already requested.
    toolkitHostAction(KSetActiveTool, eraser ? KClonestampEraser : KClonestampStamp, 0);
    onModeValueChanged(button);
}

void ClonestampPhotoEditorGLMenu::onModeValueChanged(GLSliderButton& button)
{
    if (m_updating)
        return;
    const std::string name = button.getName();
    const double k = zoomFactor();
    if (name == kEraser) {
        if (m_panel)
            m_panel->setHintSizeRange(0, static_cast<float>(k));
    } else {
        g_cloneClassicMode = name == kClassic;
        // Remembered for stamps alone: stampBrushSize and followBrushSize go on working with the
        // last stamp while the eraser is in use.
        m_current = &button;
    }
    // The inverse of the division in followBrushSize: with a side of 200, a fraction of 0.75 and a
    // zoom factor of 1 the tool gets 75. The two formulas must change together, or the brush would
    // jump when the scale changes.
    toolkitEditorAction(KSetBrushSize, std::floor(m_brushRectSide * button.getValueAt(0) * k * 0.5), 0);
    toolkitEditorAction(KSetBrushSmoothness, button.getValueAt(1), 0);
}

void ClonestampPhotoEditorGLMenu::CloneEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                     double, double)
{
    auto* button = dynamic_cast<GLSliderButton*>(element);
    if (!button)
        return;
    if (event == GLElementEvent::KClick)
        m_menu->onModeClicked(*button);
    else if (event == GLElementEvent::KValueChanged)
        m_menu->onModeValueChanged(*button);
}

void ClonestampPhotoEditorGLMenu::CloneMenuEventListener::onMenuEvent(GLMenu*, GLMenuEvent event, double, double)
{
    switch (event) {
    case GLMenuEvent::KOpened:
        toolkitHostAction(KShowHideHistory, kCloneMenuId, 1);
        break;
    case GLMenuEvent::KOpenFinished:
        toolkitHostAction(KGLMenuVisibilityChanged, kCloneMenuId, 1);
        break;
    case GLMenuEvent::KClosed:
        // Closing the fan also ends painting: the panel goes with it and the host is asked for the
        // pan tool, before the history notice is sent.
        if (m_menu->m_panel)
            m_menu->m_panel->close();
        toolkitHostAction(KSetActiveTool, KClonestampPan, 0);
        toolkitHostAction(KShowHideHistory, kCloneMenuId, 0);
        break;
    case GLMenuEvent::KCloseFinished:
        toolkitHostAction(KGLMenuVisibilityChanged, kCloneMenuId, 0);
        break;
    default:
        break;
    }
}

void ClonestampPhotoEditorGLMenu::BrushPanelEventListener::onMenuEvent(GLMenu*, GLMenuEvent event, double, double)
{
    const GLBrushPanel* panel = m_menu->m_panel;
    if (!panel)
        return;
    double id = 0;
    switch (panel->getPanelType()) {
    case GLBrushPanel::KBrush:
        id = kBrushPanelId;
        break;
    case GLBrushPanel::KStamp:
        id = kStampPanelId;
        break;
    case GLBrushPanel::KEraser:
        // The eraser panel has two ids, 11 with the smoothness control and 9 without.
        // onModeClicked hides that control for the eraser, which gives 9.
        id = panel->isSmoothnessVisible() ? kEraserSmoothPanelId : kEraserPanelId;
        break;
    default:
        // A panel type without an id is not reported at all, rather than under the initial 0.
        return;
    }
    reportPanelVisibility(event, id);
}
