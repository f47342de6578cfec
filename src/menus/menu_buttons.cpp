/*
 * Makes the buttons, corner fans and side-panel rows that the tool menus share, and turns menu
 * events into notices for the shell. Pictures are found by name, and the lit form of a picture is
 * that name with "_highlighted" added unless the caller gives another. The makers return raw
 * pointers and keep no state, so a widget belongs to the caller until it joins a menu, ring or
 * panel. The notices depend on the event and on the identifier of the panel it came from.
 */
#include "menus/menu_buttons.h"

#include "opengl/glmenucontrols/gl_brush_panel.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_elements_delegate.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "resources/resource_manager.h"

int menuPicture(const std::string& name) { return ResourceManagerImpl::instance()->indexOf(name + ".png"); }

MenuButtonPictures iconButtonPictures(const std::string& icon, const std::string& background,
                                      const std::string& litBackground)
{
    const std::string lit = icon + "_highlighted";
    // For icon "brush" and background "empty_btn" the states are "brush" and three times
    // "brush_highlighted", over "empty_btn" and "empty_btn_highlighted". A slider passes
    // "empty_slider_highlighted" to replace that last one.
    return {{icon, lit, lit, lit}, background, litBackground.empty() ? background + "_highlighted" : litBackground};
}

namespace {

// The shell's identifiers of the brush and eraser panels.
constexpr int kBrushPanelId = 8;
constexpr int kEraserPanelId = 9;

// The toolkit's metrics for the corner buttons.
constexpr int kLeftMarginMetric = 1;
constexpr int kBottomMarginMetric = 2;
constexpr int kDisplayScaleMetric = 6;

}  // namespace

GLCheckButton* makeCornerButton(const std::string& name, int picture, int litPicture, const GLSimpleElement* root)
{
    auto* button = new GLCheckButton(name, kCornerButtonAlignment, 0, 0, 0, 0);
    // The `true` marks the picture that gives the button its size. The position below reads that
    // size, so the picture has to be added first.
    button->addTexture(picture, true);
    for (int state = 1; state <= 3; ++state)
        button->addTexture(litPicture, false);
    button->setTooltipEnabled(false);
    const float height = root ? root->getSize().y : 0.0f;
    // With a root 800 high, a button 60 high and a bottom margin of 10, the top edge lands at 800
    // - 60 - 10 = 730. The height is read once, at this call.
    button->setPosition(true, static_cast<float>(toolkitHostMetric(kLeftMarginMetric)),
                        height - button->getSize().y - static_cast<float>(toolkitHostMetric(kBottomMarginMetric)));
    return button;
}

GLCheckButton* makeCornerButton(const std::string& name, const std::string& icon, const GLSimpleElement* root)
{
    return makeCornerButton(name, menuPicture(icon), menuPicture(icon + "_highlighted"), root);
}

GLVec2 cornerRingOffset(bool compact)
{
    if (compact)
        return {-6.0f, 6.0f};
    const int scale = toolkitHostMetric(kDisplayScaleMetric);
    // A scale of zero or less counts as 1, so the ring never collapses onto the button's centre. A
    // scale of 2 gives (-24, 34).
    const float k = scale > 0 ? static_cast<float>(scale) : 1.0f;
    return {-12.0f * k, 17.0f * k};
}

namespace {

void reportPanel(GLMenuEvent event, int id, bool toTool)
{
    using A = PhotoEditorActionId;
    // The host is told before the tool, and both get the same action, identifier and value.
    const auto report = [&](A action, double visible) {
        toolkitHostAction(action, id, visible);
        if (toTool)
            toolkitEditorAction(action, id, visible);
    };
    // One full opening sends two notices: the history action with 1 when it starts and the
    // visibility action with 1 when it ends. Closing sends the same pair with 0, and other events
    // send nothing.
    switch (event) {
    case GLMenuEvent::KOpened:
    case GLMenuEvent::KClosed:
        report(A::KShowHideHistory, event == GLMenuEvent::KOpened ? 1 : 0);
        break;
    case GLMenuEvent::KOpenFinished:
    case GLMenuEvent::KCloseFinished:
        report(A::KGLMenuVisibilityChanged, event == GLMenuEvent::KOpenFinished ? 1 : 0);
        break;
    default:
        break;
    }
}

}  // namespace

GLRadialSubMenu* makeCornerFan(GLCheckButton* button, GLElementsManagerIface* manager, const CornerFanShape& shape,
                               bool compact)
{
    auto* fan = new GLRadialSubMenu(button, manager, GLRadialAngle(shape.arcStart, 360.0f), shape.sweep, -1.0f);
    fan->setBackgroundTexture(menuPicture("submenu_background"));
    fan->setSeparatorTexture(menuPicture("submenu_separator"));
    fan->computeRadius(shape.radiusFactor);
    fan->setAngleStep(shape.angleStep);
    // Background and items take the same offset; with different ones the items would no longer be
    // concentric with the disc behind them.
    const GLVec2 offset = cornerRingOffset(compact);
    fan->setBackgroundOffset(offset.x, offset.y);
    fan->setCentreOffset(offset.x, offset.y);
    fan->setInertia(false);
    return fan;
}

void reportPanelVisibility(GLMenuEvent event, int id) { reportPanel(event, id, false); }

void reportPanelVisibilityToHostAndTool(GLMenuEvent event, int id) { reportPanel(event, id, true); }

GLCheckButton* makePanelHeader(const std::string& picture, ElementEventListener* listener)
{
    auto* header = new GLCheckButton(kPanelHeaderName, kMenuItemAlignment, 0, 0, 0, 0);
    header->addTexture(menuPicture(picture), true);
    header->addTexture(menuPicture(picture), false);
    header->setEnabled(false);
    header->setTooltipEnabled(false);
    header->addListener(listener, false);
    return header;
}

void addRingItems(GLRadialSubMenu* ring, std::span<GLSimpleElement* const> items, ElementEventListener* listener)
{
    // Each item is set up before it joins the ring. The ring's end items are not worked out here,
    // so the caller does that once its last item is in.
    for (GLSimpleElement* item : items) {
        item->setTooltipEnabled(true);
        item->addListener(listener, false);
        ring->addElement(item);
    }
}

GLBrushPanel* addBrushPanel(GLElementsDelegate& menu, MenuEventListener* listener)
{
    auto* panel = new GLBrushPanel(&menu, menu.getRootElement(), KPanelRight);
    panel->addMenuListener(listener);
    menu.getPanelGroup().addPanel(panel);
    return panel;
}

void showBrushPanelFor(GLBrushPanel* panel, GLSimpleElement* item, bool eraser)
{
    // The cast yields null both for a null item and for one that is no slider, so a single test
    // covers the two.
    if (auto* slider = dynamic_cast<GLSliderButton*>(item); slider && panel)
        panel->showFor(eraser ? GLBrushPanel::KEraser : GLBrushPanel::KBrush, GLBrushHint::KSize, slider);
}

int brushItemRadius(const GLSimpleElement* item, int brushImageSide)
{
    const auto* slider = dynamic_cast<const GLSliderButton*>(item);
    const double v = slider ? slider->getValueAt(0) : 0.0;
    // A value of 0.3 with a picture side of 50 gives 7.5, which the cast cuts to 7.
    return static_cast<int>(v * brushImageSide * 0.5);
}

void reportBrushPanelVisibility(GLMenuEvent event, const GLBrushPanel* panel)
{
    if (!panel)
        return;
    // The kind is read when the event arrives, so a panel that changed from brush to eraser while
    // open reports its closing as the eraser panel.
    const int type = panel->getPanelType();
    if (type == GLBrushPanel::KEraser)
        reportPanelVisibility(event, kEraserPanelId);
    else if (type == GLBrushPanel::KBrush)
        reportPanelVisibility(event, kBrushPanelId);
}

void fadeMenuButton(GLSimpleElement* button, bool out, bool closedSubMenuToo)
{
    if (!button)
        return;
    auto key = GLElementKeyframe::of(out ? GLElementKeyframeKind::KDim : GLElementKeyframeKind::KUndim);
    key.alphaTarget = out ? 0.0f : 1.0f;
    button->addKeyframe(key, kKeyframeCancelOpposite);
    // The open state is read at each call: a sub-menu dimmed while open and closed since is passed
    // over by a later fade-in unless `closedSubMenuToo` is set.
    if (GLMenu* sub = button->getSubMenu(); sub && (closedSubMenuToo || sub->isOpened())) {
        if (out)
            sub->dim();
        else
            sub->undim();
    }
}
