/*
 * Builds the main button with its ring of tools, the small ring beside it and the Apply and Reset
 * buttons, and keeps them in step with the active tool. buildMainMenu() makes them; later the
 * program speaks to them through performAction() and the user through the two listeners. A click
 * on a tool only asks the host for a menu type, and followActiveTool() picks the current item when
 * a type arrives as an action. Opening and closing the tool ring passes through onRingOpened(),
 * which moves the small ring along and marks m_currentItem.
 */
#include "menus/main_photo_editor_gl_menu.h"
#include "menus/menu_buttons.h"

#include "opengl/glmenucontrols/gl_caption.h"
#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using A = PhotoEditorActionId;

// Alignments of the corner buttons, the ring items and the zero-sized owner
// of the small ring.
constexpr int kAlignCorner = 12;
constexpr int kAlignTopRight = 6;
constexpr int kAlignItem = 3;

// Menu types the tools switch to.
constexpr int kMenuMain = 1;
constexpr int kMenuFirstScreen = 2;

// One tool of the ring. A click is matched by the name and answered with the menu type, and
// kItemOfMenuType must spell the name the same way for the tool to be marked. The row's place sets
// its place in the ring, which the separate table of regular captions has to follow.
struct ToolItem {
    const char* name;
    const char* image;
    const char* captionName;
    const char* captionText;  ///< also the compact caption's name
    int menuType;
};

// The tools in ring order.
constexpr ToolItem kTools[] = {
    {"Tone & Color", "adjust_main", "Adjust Caption", "Tone &\nColor", 8},
    {"Retouch", "retouch_main", "Retouch Caption", "Retouch", 3},
    {"Clone Stamp", "clone_main", "Clone Stump Caption", "Clone\nStamp", 4},
    {"MoveMe", "move_me_main", "MoveMe Caption", "Move Me", 7},
    {"Filters", "filters_main", "Filters Caption", "Filters", 6},
    {"Textures", "textures_main", "Textures Caption", "Textures", 10},
    {"Magic Crop", "magic_crop_main", "Magic Crop Caption", "Magic\nCrop", 5},
    {"Frames", "frames_main", "Frames Caption", "Frames", 11},
};

// The ring item that marks each tool, by menu type 3 to 11.
constexpr const char* kItemOfMenuType[] = {
    "Retouch", "Clone Stamp", "Magic Crop", "Filters", "MoveMe", "Tone & Color", "Brushes", "Textures", "Frames",
};

// Ring layout.
struct RingLayout {
    float arcStart;
    // Degrees from one tool to the next: the compact ones stand at 180.5, 209.9, 239.3 and so on.
    float angleStep;
    // Degrees of arc the ring gets at most; fitRingToWindow() may give it less on a short window.
    float sweep;
    float constructorRadiusFactor;
    // Degrees after which the ring's angles repeat. With 360 the "Frames" caption at 364.1 would
    // fall to 4.1.
    float period;
    // Goes to computeRadius() once the tools are in; the constructor takes the other factor.
    float radiusFactor;
    float endSeparatorFactor;
};
constexpr RingLayout kCompactRing{180.5f, 29.4f, 88.0f, 2.38f, 820.0f, 3.0f, 0.8f};
constexpr RingLayout kRegularRing{187.0f, 25.3f, 76.0f, 3.75f, 820.0f, 2.87f, 0.9f};
constexpr float kCompactTrailingSeparatorScale = 1.007f;
constexpr float kCompactCaptionSweep = 29.4f;
constexpr float kCaptionMaxSide = 512.0f;

// The regular captions, in the order they are made, at whole steps of the ring.
struct CaptionPlace {
    const char* name;
    const char* text;
    float angle;
};
// Each angle is 187.0 plus whole steps of 25.3: "Retouch" is one step on at 212.3 and "Frames"
// seven at 364.1. A change to kRegularRing's start or step must be carried over here, or the
// captions leave their tools.
constexpr CaptionPlace kRegularCaptions[] = {
    {"Retouch Caption", "Retouch", 212.3f},
    {"Clone Stump Caption", "Clone\nStamp", 237.6f},
    {"MoveMe Caption", "Move Me", 262.9f},
    {"Filters Caption", "Filters", 288.2f},
    {"Textures Caption", "Textures", 313.5f},
    {"Magic Crop Caption", "Magic\nCrop", 338.8f},
    {"Frames Caption", "Frames", 364.1f},
    {"Adjust Caption", "Tone &\nColor", 187.0f},
};

// The small ring of Home, Open, Save and Settings.
struct OpenSavePlace {
    const char* name;
    const char* icon;
    float regularAngle;
    float regularRadius;  ///< times the width of "Open"
    // It has no radius beside it because on a compact screen all four buttons share one, made from
    // kCompactOpenSaveRadius.
    float compactAngle;
};
// "Open" must stay second: buildOpenSaveMenu() takes the button at index 1 as its measure. The
// names are also the keys by which clicks are told apart.
constexpr OpenSavePlace kOpenSave[] = {
    {"Home", "home", 194.7f, 2.94f, 172.3f},
    {"Open", "open", 215.41f, 3.0f, 206.0f},
    {"Save", "save", 236.41f, 2.93f, 239.7f},
    {"Settings", "settings", 257.41f, 2.88f, 273.4f},
};
constexpr float kOpenSaveArcStart = 190.0f;
constexpr float kOpenSaveSweep = 70.0f;
constexpr float kCompactOpenSaveRadius = 1.31f;

// Apply moves left in the tools with controls along the right edge.
constexpr float kApplyShiftedWidths = 2.1f;
// Times the width of Reset, from Apply's left edge to Reset's, which leaves a tenth of that width
// free between them.
constexpr float kResetGap = 1.1f;
constexpr double kRepeatWindow = 1.0;


// Kind and target are set together so that they agree; 255 and 0 are the same ends that
// setVisibility() is given.
GLElementKeyframe visibilityStep(bool show)
{
    GLElementKeyframe k = GLElementKeyframe::of(show ? GLElementKeyframeKind::KShow : GLElementKeyframeKind::KHide);
    k.visibilityTarget = show ? 255 : 0;
    return k;
}

void deselectAll(GLMenu* menu)
{
    for (int i = 0; i < menu->getElementCount(); ++i)
        menu->getElement(i)->setSelected(false);
}

} // namespace

MainPhotoEditorGLMenu::MainPhotoEditorGLMenu() = default;

MainPhotoEditorGLMenu::~MainPhotoEditorGLMenu()
{
    // Each takes itself out of the root menu as it goes.
    delete m_mainButton;
    delete m_applyButton;
    delete m_resetButton;
}

MainMenu* MainPhotoEditorGLMenu::getToolRing() const
{
    // The ring has no member of its own: it is found as the main button's sub-menu. The result is
    // null before the menu is built, so callers test it.
    return m_mainButton ? dynamic_cast<MainMenu*>(m_mainButton->getSubMenu()) : nullptr;
}

// Callers pass 1 for the distance from the side and 2 for the distance from the top or bottom.
int MainPhotoEditorGLMenu::margin(int axis) const
{
    return toolkitHostMetric(axis);
}

GLVec2 MainPhotoEditorGLMenu::screenSize()
{
    GLSimpleElement* root = getRootElement();
    return root ? root->getSize() : GLVec2{};
}

// The icon's two forms become pictures 0 and 1 and the circles 2 and 3, and the pairing below goes
// by those numbers. The button comes back without a place, listener or menu; the caller gives it
// these.
GLCheckButton* MainPhotoEditorGLMenu::makeRoundButton(
    const std::string& name, int alignment, const std::string& icon, const std::string& highlighted)
{
    auto* button = new GLCheckButton(name, alignment, 0, 0, 0, 0);
    button->addTexture(menuPicture(icon), false);
    button->addTexture(menuPicture(highlighted), false);
    button->addTexture(menuPicture("blue_button_circled"), true);
    button->addTexture(menuPicture("blue_button_circled_highlighted"), false);
    button->setTextureBackground(0, 2);
    button->setTextureBackground(1, 3);
    button->setTooltipEnabled(false);
    return button;
}

double MainPhotoEditorGLMenu::performAction(int actionId, double a, double b)
{
    // A case that returns has answered the action here. One that breaks goes on to the base class
    // as well, whose result is then returned.
    switch (static_cast<A>(actionId)) {
    case A::KSelectToolButton:
        followActiveTool(static_cast<int>(a));
        break;
    case A::KGetRingOuterRadius: {
        const MainMenu* ring = getToolRing();
        return ring ? ring->outerRadius() : 0;
    }
    case A::KSetApplyButtonVisibility:
        setApplyVisible(a != 0, b != 0);
        return 1;
    case A::KSetResetButtonVisibility:
        setResetEnabled(a != 0, b != 0);
        return 1;
    case A::KRebuildMainMenu:
        buildMainMenu();
        break;
    case A::KIsApplyButtonVisible:
        // Goes by the present visibility and not by the last request, so a button being hidden
        // counts as visible until it reaches 0.
        return m_applyButton && m_applyButton->getVisibility() != 0 ? 1 : 0;
    case A::KGetTextureListCentre: {
        GLToolkitEditor* editor = toolkitEditor();
        const int width = editor ? editor->viewportWidth() : 0;
        if (!m_mainButton)
            return width;
        // The middle of the main button, found from the right edge: a viewport 1000 wide, a margin
        // of 20 and a button 100 wide give 930. Before the button exists the whole width is
        // returned.
        return static_cast<float>(width - margin(1)) - 0.5 * m_mainButton->getSize().x;
    }
    default:
        break;
    }
    return GLElementsDelegate::performAction(actionId, a, b);
}

// Building.

void MainPhotoEditorGLMenu::buildMainMenu()
{
    // Once the ring stands, further calls change nothing, so KRebuildMainMenu builds only where
    // there is no ring.
    if (m_mainButton && m_mainButton->getSubMenu())
        return;
    const int mx = margin(1);
    const int my = margin(2);
    getRootElement();
    GLSimpleMenu* root = getRootMenu();
    const GLVec2 screen = screenSize();
    const bool compact = isCompactScreen();

    m_applyButton = makeRoundButton("Apply", kAlignCorner, "apply", "apply_highlighted");
    const GLVec2 applySize = m_applyButton->getSize();
    m_applyButton->setPosition(true, screen.x - applySize.x - mx, screen.y - applySize.y - my);
    m_applyButton->addListener(&m_elementListener, false);
    // Both corner buttons start unseen; setApplyVisible() brings them up and places them again.
    m_applyButton->setVisibility(0);
    root->addElement(m_applyButton);

    m_resetButton = makeRoundButton("Reset", kAlignCorner, "reset", "reset");
    const GLVec2 applyAt = m_applyButton->getPosition();
    m_resetButton->setPosition(true, applyAt.x - kResetGap * m_resetButton->getSize().x, applyAt.y);
    m_resetButton->addListener(&m_elementListener, false);
    m_resetButton->setVisibility(0);
    root->addElement(m_resetButton);

    // Comes after Apply, whose scaled size places and measures the small ring on a compact screen.
    buildOpenSaveMenu();

    m_mainButton = new GLMainButton("Main Menu", kAlignTopRight, 0, 0, 0, 0);
    m_mainButton->addTexture(menuPicture("main_brelvo"), true);
    m_mainButton->addTexture(menuPicture("main_brelvo_highlighted"), false);
    m_mainButton->setTooltipEnabled(false);
    m_mainButton->setPosition(true, screen.x - m_mainButton->getSize().x - mx, static_cast<float>(my));
    root->addElement(m_mainButton);

    const RingLayout& layout = compact ? kCompactRing : kRegularRing;
    auto* ring = new MainMenu(m_mainButton, this, GLRadialAngle(layout.arcStart, 360.0f), compact, layout.sweep,
        layout.constructorRadiusFactor, layout.period);
    ring->setBackgroundTexture(menuPicture("mainmenu_solid"));
    ring->setSeparatorTexture(menuPicture("mainmenu_separator"));
    const GLVec2 w = m_mainButton->getScaledSize();
    // The compact offset is worked out in whole numbers, rounding towards zero: a scaled button
    // 150 wide and high gives -19 and 45. The regular one uses the width for both axes, so a width
    // of 124 gives -6 and -6.
    const GLVec2 offset = compact
        ? GLVec2{static_cast<float>(static_cast<int>(-w.x) * 13 / 99), static_cast<float>(static_cast<int>(w.y) * 30 / 99)}
        : GLVec2{-3 * w.x / 62, -3 * w.x / 62};
    ring->setBackgroundOffset(offset.x, offset.y);
    ring->setCentreOffset(offset.x, offset.y);
    ring->setAngleStep(layout.angleStep);
    ring->addListener(&m_menuListener);

    for (const ToolItem& tool : kTools) {
        auto* item = new GLCheckButtonWithValue(tool.name, kAlignItem, 0, 0, 0, 0);
        const std::string image = tool.image;
        item->addTexture(menuPicture(image), true);
        for (int i = 0; i < 3; ++i)
            item->addTexture(menuPicture(image + "_highlighted"), false);
        item->addListener(&m_elementListener, false);
        item->setTooltipEnabled(false);
        ring->addElement(item);
    }

    // Taken before the captions go in, so this is the index of the last tool.
    const int last = ring->getElementCount() - 1;
    const GLVec2 unscaled = m_mainButton->getSize();
    for (GLMenuSeparator* end : {ring->getSeparatorBefore(0), ring->getSeparatorAfter(last)}) {
        if (!end)
            continue;
        // Only the chain's two outer separators are changed: an angular offset of 10 becomes 8 on
        // the compact ring and 9 on the regular one.
        end->setAngularOffset(end->getAngularOffset() * layout.endSeparatorFactor);
        if (compact) {
            if (end == ring->getSeparatorBefore(0))
                end->setTargetOffset(2 * unscaled.x / 3, -2 * unscaled.y / 3);
            else
                end->setTargetOffset(unscaled.x / 2, -2 * unscaled.y / 3);
        } else {
            end->setTargetOffset(unscaled.x / 2, -unscaled.y / 2);
        }
    }
    if (compact) {
        for (int i = 0; i <= last; ++i) {
            if (GLMenuSeparator* after = ring->getSeparatorAfter(i))
                after->setScale(kCompactTrailingSeparatorScale);
        }
    }

    // Has to come after the tools and before the captions, which are placed at the radius read
    // next.
    ring->computeRadius(layout.radiusFactor);
    const int r = ring->getRadius();
    const float period = ring->getArcStart().period;
    if (!compact) {
        for (const CaptionPlace& place : kRegularCaptions) {
            auto* caption = new GLCaption(place.name, kAlignItem, 0, 0, 0, 0);
            caption->addText(place.text, true, kCaptionMaxSide, kCaptionMaxSide);
            caption->setTooltipEnabled(false);
            // Paired with the ring's own period: by 360 the last caption would
            // wrap to the other end of the chain.
            ring->addElementAtAngleAndRadius(caption, GLRadialAngle(place.angle, period), static_cast<float>(r));
        }
        // Kept in ring order: Adjust first.
        m_captions.push_back(ring->findElement("Adjust Caption"));
        // Stops one short of the end, because the table's last row is the Adjust caption already
        // put in front. The captions then stand in the order of kTools.
        for (std::size_t i = 0; i + 1 < std::size(kRegularCaptions); ++i)
            m_captions.push_back(ring->findElement(kRegularCaptions[i].name));
    } else {
        int index = 0;
        for (const ToolItem& tool : kTools) {
            auto* caption = new GLRoundedCaption(tool.captionText, kAlignItem, 0, 0, 0, 0);
            m_captions.push_back(caption);
            caption->setClockwise(false);
            // The sweep equals the compact angle step, so each caption has one step of the ring to
            // itself.
            caption->addCircularText(tool.captionText, true, true, static_cast<float>(r), kCompactCaptionSweep);
            caption->setTooltipEnabled(false);
            caption->followsRadialMenu = true;
            // The same start and step as the tools, so each caption stays with its own. The last,
            // at index 7, comes to 386.3 degrees, which again needs the ring's longer period.
            ring->addElementAtAngleAndRadius(caption,
                GLRadialAngle(layout.arcStart + layout.angleStep * static_cast<float>(index), period),
                static_cast<float>(r));
            ++index;
        }
    }
    ring->findEndItems();
}

// The small ring hangs on an element without size that serves as its centre. Its place is fixed by
// the screen's corner and margins and not by the main button, which is made later.
void MainPhotoEditorGLMenu::buildOpenSaveMenu()
{
    const int mx = margin(1);
    const int my = margin(2);
    getRootElement();
    GLSimpleMenu* root = getRootMenu();
    GLToolkitEditor* editor = toolkitEditor();
    const float v = editor ? static_cast<float>(editor->viewportWidth()) : screenSize().x;
    const bool compact = isCompactScreen();

    std::vector<GLCheckButton*> buttons;
    for (const OpenSavePlace& place : kOpenSave) {
        const std::string icon = place.icon;
        GLCheckButton* button = makeRoundButton(place.name, kAlignItem, icon, icon + "_highlighted");
        button->addListener(&m_elementListener, false);
        button->setVisibility(0);
        buttons.push_back(button);
    }

    GLSimpleElement* owner = nullptr;
    if (!compact) {
        owner = new GLSimpleElement("Open Save", kAlignTopRight, v - mx, static_cast<float>(my), 0, 0);
    } else {
        // Without Apply the scaled size of "Open" stands in, so that the centre can still be
        // worked out.
        const GLVec2 a = m_applyButton ? m_applyButton->getScaledSize() : buttons[1]->getScaledSize();
        const int aw = static_cast<int>(a.x);
        const int ah = static_cast<int>(a.y);
        // Half a button in from the margins, then shifted by the same 13/99 and 30/99 as the tool
        // ring's centre, so the two centres agree when the buttons are of one size. With a width
        // of 1000, margins of 20 and 10 and a size of 99 by 99, the centre is 918 and 89.
        owner = new GLSimpleElement("Open Save", kAlignTopRight,
            (v - mx - aw / 2) + static_cast<float>(-aw * 13 / 99), static_cast<float>((my + ah / 2) + ah * 30 / 99),
            0, 0);
    }
    root->addElement(owner);
    auto* ring = new GLRadialMenu(owner, this, GLRadialAngle(kOpenSaveArcStart, 360.0f), kOpenSaveSweep, -1.0f);
    ring->setRotatable(false);
    ring->setBackgroundVisible(false);
    if (!compact)
        ring->setSeparators(false);
    const float s = buttons[1]->getSize().x;
    float compactRadius = 0.0f;
    if (compact && m_applyButton) {
        const GLVec2 a = m_applyButton->getScaledSize();
        // The measure is Apply's diagonal: 60 by 80 has a diagonal of 100 and gives a radius of
        // 131.
        compactRadius = kCompactOpenSaveRadius * std::hypot(a.x, a.y);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const OpenSavePlace& place = kOpenSave[i];
        if (compact)
            ring->addElementAtAngleAndRadius(buttons[i], GLRadialAngle(place.compactAngle, 360.0f), compactRadius);
        else
            ring->addElementAtAngleAndRadius(buttons[i], GLRadialAngle(place.regularAngle, 360.0f),
                place.regularRadius * s);
    }
    m_openSaveRing = ring;
}

// Apply and Reset.

void MainPhotoEditorGLMenu::showCornerButton(
    GLCheckButton* button, bool show, bool animated, ButtonState& state, double& time, bool flushWhenSkipped)
{
    // The state and time passed in belong to the one button, so Apply and Reset are followed
    // separately. The state records what was last asked for, not what is seen at the moment.
    const double now = toolkitCanvasTime();
    const ButtonState wanted = show ? ButtonState::KShown : ButtonState::KHidden;
    if (!animated) {
        // Waiting steps are brought to their end first, so that none is left to change the
        // visibility set next.
        button->completeAnimationSteps();
        button->setVisibility(show ? 255 : 0);
    } else {
        const bool repeated = state == wanted && time <= now + kRepeatWindow;
        if (!repeated) {
            button->completeAnimationSteps();
            button->addKeyframe(visibilityStep(show), kKeyframeCancelOpposite);
            time = now;
        } else if (flushWhenSkipped) {
            // Unlike the branch above, this adds the step without completing the waiting ones.
            button->addKeyframe(visibilityStep(show), kKeyframeCancelOpposite);
            time = now;
        }
    }
    // Recorded on every path, also without animation, since the next animated call compares with
    // it.
    state = wanted;
}

// Reset follows Apply: while it is enabled, it is shown and hidden together with it. The host
// hears of a button only when its visibility is about to change, not at each repeated request.
void MainPhotoEditorGLMenu::setApplyVisible(bool show, bool animated)
{
    if (!m_applyButton)
        return;
    // setResetEnabled() reads this to decide whether Reset may appear at once.
    m_applyShown = show;
    // Must be read before showCornerButton(), which without animation changes the visibility on
    // the spot.
    const bool wasShown = m_applyButton->getVisibility() != 0;
    if (!show) {
        if (wasShown)
            toolkitHostAction(A::KIsApplyButtonVisible, 0, 0);
        showCornerButton(m_applyButton, false, animated, m_applyState, m_applyTime, false);
        if (m_resetEnabled && m_resetButton) {
            if (m_resetButton->getVisibility() != 0)
                toolkitHostAction(A::KResetButtonVisibilityChanged, 0, 0);
            showCornerButton(m_resetButton, false, animated, m_resetState, m_resetTime, true);
        }
        // Hidden buttons keep their place; what follows is needed only for showing.
        return;
    }
    if (!wasShown)
        toolkitHostAction(A::KIsApplyButtonVisible, 1, 0);
    showCornerButton(m_applyButton, true, animated, m_applyState, m_applyTime, false);
    if (m_resetEnabled && m_resetButton) {
        if (m_resetButton->getVisibility() == 0)
            toolkitHostAction(A::KResetButtonVisibilityChanged, 1, 0);
        showCornerButton(m_resetButton, true, animated, m_resetState, m_resetTime, false);
    }
    const GLVec2 screen = screenSize();
    const int mx = margin(1);
    const int my = margin(2);
    GLToolkitEditor* editor = toolkitEditor();
    const int tool = editor ? editor->activeMenuType() : 0;
    // Types 6, 10 and 11 are Filters, Textures and Frames, and 9 is Brushes. On a screen 1000 wide
    // with a margin of 20, an Apply button 80 wide stands at 900, or at 812 in these tools.
    const float k = tool == 6 || tool == 9 || tool == 10 || tool == 11 ? kApplyShiftedWidths : 1.0f;
    const GLVec2 size = m_applyButton->getSize();
    const float x = screen.x - k * size.x - mx;
    const float y = screen.y - size.y - my;
    // Placed anew at each showing, because the active tool, and with it the shift, may have
    // changed. Reset keeps its distance from wherever Apply lands.
    m_applyButton->setPosition(false, x, y);
    if (m_resetButton)
        m_resetButton->setPosition(false, x - kResetGap * m_resetButton->getSize().x, y);
}

void MainPhotoEditorGLMenu::setResetEnabled(bool enabled, bool animated)
{
    // Leaves when nothing changes, before Reset is made, and on compact screens, where the flag
    // keeps its value.
    if (enabled == m_resetEnabled || !m_resetButton || isCompactScreen())
        return;
    m_resetEnabled = enabled;
    if (animated) {
        m_resetButton->completeAnimationSteps();
        if (!enabled) {
            m_resetButton->addKeyframe(visibilityStep(false), kKeyframeCancelOpposite);
            m_resetState = ButtonState::KHidden;
            m_resetTime = toolkitCanvasTime();
        } else if (m_applyShown) {
            m_resetButton->addKeyframe(visibilityStep(true), kKeyframeCancelOpposite);
            m_resetState = ButtonState::KShown;
            m_resetTime = toolkitCanvasTime();
        }
    } else if (!enabled) {
        m_resetButton->setVisibility(0);
        m_resetState = ButtonState::KHidden;
    } else if (m_applyShown) {
        m_resetButton->setVisibility(255);
        m_resetState = ButtonState::KShown;
    }
}

// Following the editor.

void MainPhotoEditorGLMenu::closeRing()
{
    if (m_mainButton)
        m_mainButton->closeSubMenu();
}

// Type 0 is ignored, and the first screen closes the ring and hides the main button. A tool's type
// picks its item and closes the ring, while other types, such as the main menu's, clear the mark
// and leave the ring as it is. In these last two cases the main button is shown.
void MainPhotoEditorGLMenu::followActiveTool(int menuType)
{
    MainMenu* ring = getToolRing();
    if (!ring || menuType == 0)
        return;
    if (menuType == kMenuFirstScreen) {
        ring->close();
        m_mainButton->addKeyframe(visibilityStep(false), kKeyframeCancelOpposite);
        return;
    }
    if (menuType >= 3 && menuType <= 11) {
        // The bounds above fit the table's nine entries: type 3 gives index 0, 5 gives 2, which is
        // "Magic Crop", and 11 gives 8.
        m_currentItem = ring->findElement(kItemOfMenuType[menuType - 3]);
    } else {
        if (m_currentItem)
            m_currentItem->setSelected(false);
        m_currentItem = nullptr;
    }
    // For a tool, a running animation of the main button is finished before the showing step is
    // added; the main menu lets it run on.
    if (menuType != kMenuMain)
        m_mainButton->finishAnimation();
    m_mainButton->addKeyframe(visibilityStep(true), 0);
    // Closing comes after m_currentItem is set, since the ring's closing event makes
    // onRingOpened() select that item.
    if (m_currentItem)
        ring->close();
}

void MainPhotoEditorGLMenu::fitRingToWindow(MainMenu& ring)
{
    // The chain turns, so an item may stand half out of the window at the
    // arc's ends; but the last tool is turned no further than the arc's end,
    // and on a short window that end lies under the window's foot. The arc
    // then ends where a tool turned to it still shows whole, margin kept.
    const RingLayout& layout = isCompactScreen() ? kCompactRing : kRegularRing;
    const GLSimpleElement* owner = ring.getOwner();
    const GLSimpleElement* item = ring.getElementCount() > 0 ? ring.getElement(0) : nullptr;
    // Without an owner there is no centre, and without an item no height to keep clear, so the arc
    // stays as it is.
    if (!owner || !item)
        return;
    const float centreY = owner->getPosition().y + owner->getSize().y / 2 + ring.getCentreOffset().y;
    const float radius = ring.getItemRadius(0);
    // The lowest height at which an item's centre may stand with its lower half still above the
    // bottom margin.
    const float lowest = screenSize().y - static_cast<float>(margin(2)) - item->getSize().y / 2;
    // Starts from the layout's full sweep and not from the ring's present one, so a window that
    // has grown since gets the whole arc back.
    float sweep = layout.sweep;
    // Only a chain longer than the arc turns its last tool to the arc's end.
    const float span = layout.angleStep * static_cast<float>(std::size(kTools) - 1);
    // Seven steps span 205.8 degrees on the compact ring and 177.1 on the regular one, both longer
    // than their arcs. The radius is divided by below, so 0 is kept out.
    if (radius > 0 && span > layout.sweep) {
        // Down from the arc's start, an item lies r sin(angle - 180°) below the centre.
        const float reach = (lowest - centreY) / radius;
        // From 1 upwards even the ring's lowest point, at 270 degrees, fits. Otherwise, on the
        // regular ring, a centre at 100, a radius of 400 and a lowest place of 400 give 0.75, so
        // the arc ends near 228.6 degrees and its sweep shrinks from 76 to about 41.6.
        if (reach < 1) {
            const float end =
                180.0f + static_cast<float>(std::asin(std::clamp(reach, 0.0f, 1.0f)) * 180.0 / std::numbers::pi);
            // A reach of 0 ends the arc at 180 degrees, before either layout's start; the lower
            // bound turns that into an empty arc instead of a negative one.
            sweep = std::clamp(end - layout.arcStart, 0.0f, layout.sweep);
        }
    }
    if (sweep != ring.getArcSweep())
        ring.setArc(ring.getArcStart(), sweep);
}

void MainPhotoEditorGLMenu::onRingOpened(bool opened)
{
    MainMenu* ring = getToolRing();
    // Fitted at each opening, as the window may have changed its size since the last.
    if (ring && opened)
        fitRingToWindow(*ring);
    if (m_openSaveRing) {
        // The owner is shown and hidden along with the ring that hangs from it.
        if (GLSimpleElement* owner = m_openSaveRing->getOwner())
            owner->addKeyframe(visibilityStep(opened), kKeyframeCancelOpposite);
        if (opened)
            m_openSaveRing->open();
        else
            m_openSaveRing->close();
    }
    toolkitHostAction(A::KShowHideHistory, 0, opened ? 1 : 0);
    toolkitEditorAction(opened ? A::KHideControls : A::KShowControls, 0, 0);
    if (ring) {
        // Clears whatever was selected before, so that the active tool alone is marked, or none
        // when there is no current item.
        deselectAll(ring);
        if (m_currentItem)
            m_currentItem->setSelected(true);
    }
    if (!opened) {
        // Choosing a tool also leads to a closing, and then the tooltip is left alone. The flag is
        // used up here, so a later closing without a choice hides the tooltip again.
        if (!m_toolChosen)
            toolkitHostAction(A::KHideTooltip, 0, 0);
        m_toolChosen = false;
    }
}

void MainPhotoEditorGLMenu::MainMenuEventListener::onMenuEvent(GLMenu*, GLMenuEvent event, double, double)
{
    // The first event of each pair changes the menus and controls at once. The finished ones only
    // report the new visibility, to both the host and the editor.
    switch (event) {
    case GLMenuEvent::KOpened:
    case GLMenuEvent::KClosed:
        m_menu->onRingOpened(event == GLMenuEvent::KOpened);
        break;
    case GLMenuEvent::KOpenFinished:
    case GLMenuEvent::KCloseFinished: {
        const double shown = event == GLMenuEvent::KOpenFinished ? 1 : 0;
        toolkitHostAction(A::KGLMenuVisibilityChanged, 0, shown);
        toolkitEditorAction(A::KGLMenuVisibilityChanged, 0, shown);
        break;
    }
    default:
        break;
    }
}

// Serves the corner buttons and both rings. Elements are told apart by name alone, so a name must
// not occur twice among them and must match the tables.
void MainPhotoEditorGLMenu::MainMEventListener::onElementEvent(
    GLSimpleElement* element, GLElementEvent event, double, double)
{
    if (event != GLElementEvent::KClick)
        return;
    const std::string name = element->getName();
    if (name == "Apply") {
        toolkitEditorAction(A::KApplyChanges, 1, 1);
    } else if (name == "Reset") {
        toolkitEditorAction(A::KResetParameters, 0, 0);
    } else if (name == "Open") {
        toolkitHostAction(A::KOpenPhoto, 0, 0);
        m_menu->closeRing();
    } else if (name == "Save") {
        toolkitHostAction(A::KSaveShare, 0, 0);
        m_menu->closeRing();
    } else if (name == "Settings") {
        if (PhotoEditorUserInterface* ui = toolkitUserInterface())
            ui->showSettings();
        m_menu->closeRing();
    } else if (name == "Home") {
        // The ring is not closed here as it is for the other three; followActiveTool() closes it
        // when this menu type reaches it.
        toolkitHostAction(A::KSelectToolButton, kMenuFirstScreen, 0);
    } else {
        // The fixed names are tested first, so a tool given one of them would never be reached. A
        // name found nowhere does nothing.
        for (const ToolItem& tool : kTools) {
            if (name == tool.name) {
                toolkitHostAction(A::KSelectToolButton, tool.menuType, 0);
                m_menu->m_toolChosen = true;
                return;
            }
        }
    }
}
