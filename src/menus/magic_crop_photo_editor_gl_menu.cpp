/*
 * Offers the crop tool's commands on a fan menu and keeps that fan in step with the crop frame.
 * build() makes the controls; after that a click travels through the element listener to
 * onClick(), which commands the tool, while a frame change enters at performAction() and runs
 * refreshOrientation(). The frame's orientation decides which ratio buttons are lent to the list,
 * and m_listedOrientation remembers the last filling so that it is not repeated. Element names are
 * the keys throughout: clicks are matched by them and ratios are parsed out of them.
 */
#include "menus/magic_crop_photo_editor_gl_menu.h"
#include "menus/menu_buttons.h"

#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_slider_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"
#include "resources/resource_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using A = PhotoEditorActionId;

namespace {

constexpr const char* kPreferences = "Magic Crop preferences";
constexpr const char* kMode = "Mode";
constexpr const char* kAspectRatio = "Aspect Ratio";
constexpr const char* kTransformations = "Transformations";
// These four are item names as well as keys: onClick() picks the command by them, and
// swapFlipIcons() finds the two flips by them.
constexpr const char* kRotateRight = "Rotate Right";
constexpr const char* kRotateLeft = "Rotate Left";
constexpr const char* kFlipHorizontally = "Flip Horizontally";
constexpr const char* kFlipVertically = "Flip Vertically";
// Both also stand in kProportions and must be spelled the same there. parseRatio() refuses them,
// so they are handled by name wherever ratios are read.
constexpr const char* kFree = "free";
constexpr const char* kOriginal = "org";

/// The proportions in the order of the list.
constexpr const char* kProportions[] = {"p1x1", "p2x3", "p3x4", "p4x5", "p5x7", "p9x16", "p3x2",
                                        "p4x3", "p5x4", "p7x5", "p16x9", "org",  "free"};

// The fan: its arc and sweep in degrees and its distance factors.
constexpr float kFanStart = 10.5f;
constexpr float kFanSweep = 70.0f;
constexpr float kCompactDistance = 1.46f;
constexpr float kRegularDistance = 1.79f;
constexpr int kAlignCorner = 9;
constexpr int kCentred = GLSimpleElement::KCentreHorizontally | GLSimpleElement::KCentreVertically;
constexpr int kLeftOffsetMetric = 1;
constexpr int kBottomOffsetMetric = 2;
/// The sub-tool the shell shows while the fan is closed.
constexpr double kPanTool = 16;


/// The two numbers of a "p%dx%d" name.
bool parseRatio(const std::string& name, int& w, int& h)
{
    // The extra %c catches trailing text: "p16x9" fills two fields and passes, "p16x9b" fills
    // three and is refused, "org" fills none. The sides may have been written even when the result
    // is false, as with "p0x5", so callers must test the result first.
    char tail = 0;
    return std::sscanf(name.c_str(), "p%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0;
}

/// An icon with its highlighted state over a background pair.
void addIcon(GLCheckButton& button, const std::string& icon, const std::string& background)
{
    // Pictures are numbered in the order they are added: 0 and 1 are the icon's two forms, 2 and 3
    // the background's. The pairing below therefore holds only for a button that has no pictures
    // yet.
    button.addTexture(menuPicture(icon), false);
    button.addTexture(menuPicture(icon + "_highlighted"), false);
    button.addTexture(menuPicture(background), true);
    button.addTexture(menuPicture(background + "_highlighted"), false);
    button.setTextureBackground(0, 2);
    button.setTextureBackground(1, 3);
}

}  // namespace

MagicCropPhotoEditorGLMenu::~MagicCropPhotoEditorGLMenu()
{
    // The group holds the two lists, so it is emptied while they still stand.
    m_group.clear();
    // The list lends its items: the buttons not in it are the menu's own.
    if (m_aspectRatio)
        m_aspectRatio->detachAllItems();
    // With the list emptied, the vector alone holds the buttons, listed and unlisted alike, and
    // each is deleted once.
    for (GLCheckButton* button : m_proportionButtons)
        delete button;
    delete m_preferences;
}

// Makes one button for each entry of kProportions, in that order, and keeps them as long as the
// menu lives; listProportions() lends a fitting part of them to the list. A second call finds the
// vector filled and leaves.
void MagicCropPhotoEditorGLMenu::createProportionButtons()
{
    if (!m_proportionButtons.empty())
        return;
    for (const char* name : kProportions) {
        // The ratio pictures have no lit forms: the chosen one keeps its
        // picture over the lit background.
        const std::string icon = std::string("mc_") + name;
        auto* button = makeMenuButton<GLCheckButton>(
            name, {{icon, icon, icon, icon}, "combo_box_empty_button", "combo_box_empty_button_highlighted"}, kCentred);
        // State 1 means chosen: markProportion() sets it and markedProportion() looks for it.
        button->setStateCount(2);
        button->setTooltipEnabled(false);
        button->addListener(&m_elementListener, false);
        m_proportionButtons.push_back(button);
    }
}

// The order matters: the fan needs its button, the controls must be in the fan before it is
// arranged, and the proportion buttons must exist before the list is filled and one of them
// marked. Without a root it leaves before making anything, which is why other methods test the
// controls for null.
void MagicCropPhotoEditorGLMenu::build()
{
    GLSimpleElement* root = getRootElement();
    GLSimpleMenu* rootMenu = getRootMenu();
    if (!root || !rootMenu)
        return;
    const bool compact = isCompactScreen();
    m_preferences = new GLCheckButton(kPreferences, kAlignCorner, 0, 0, 0, 0);
    m_preferences->addTexture(menuPicture("magic_crop"), true);
    for (int i = 0; i < 3; ++i)
        m_preferences->addTexture(menuPicture("magic_crop_highlighted"), false);
    m_preferences->setTooltipEnabled(false);
    const float x = static_cast<float>(toolkitHostMetric(kLeftOffsetMetric));
    // Measured up from the bottom: a root 800 high, a button 90 high and a bottom metric of 10
    // give 700.
    const float y = root->getSize().y - m_preferences->getSize().y - static_cast<float>(toolkitHostMetric(kBottomOffsetMetric));
    m_preferences->setPosition(true, x, y);
    m_preferences->setHomePosition(x, y);
    rootMenu->addElement(m_preferences);

    m_fan = new GLRadialSubMenu(m_preferences, this, GLRadialAngle(kFanStart, 360.0f), kFanSweep,
                                compact ? kCompactDistance : kRegularDistance);
    m_fan->setBackgroundTexture(menuPicture("submenu_background"));
    m_fan->setSeparatorTexture(menuPicture("submenu_separator"));
    m_fan->addListener(&m_menuListener);
    // The switch and the two lists keep states of their own (orientation,
    // chosen proportion): a radio group would clear one whenever another changed.
    m_fan->setRadioGroup(false);

    // The pictures land as 0 and 1 for portrait, 2 and 3 for landscape, and the backgrounds as 4
    // and 5. Plain pictures 0 and 2 are paired with 4, highlighted 1 and 3 with 5, so a picture
    // added in between would shift the pairing.
    m_mode = new GLCheckButton(kMode, kCentred, 0, 0, 0, 0);
    for (const char* icon : {"portrait_orient", "landscape_orient"}) {
        m_mode->addTexture(menuPicture(icon), false);
        m_mode->addTexture(menuPicture(std::string(icon) + "_highlighted"), false);
    }
    m_mode->addTexture(menuPicture("empty_btn"), true);
    m_mode->addTexture(menuPicture("empty_btn_highlighted"), false);
    for (int i : {0, 2})
        m_mode->setTextureBackground(i, 4);
    for (int i : {1, 3})
        m_mode->setTextureBackground(i, 5);
    m_mode->setStateCount(2);
    m_mode->setTooltipEnabled(true);
    m_mode->addListener(&m_elementListener, false);
    m_fan->addElement(m_mode);

    m_aspectRatio = new GLComboBox(kAspectRatio, kCentred, 0, 0, 0, 0);
    for (const char* name : kProportions) {
        const std::string icon = std::string("mc_") + name;
        // Each ratio picture goes in twice, to fill both the plain and the highlighted place of
        // its state.
        m_aspectRatio->addTexture(menuPicture(icon), false);
        m_aspectRatio->addTexture(menuPicture(icon), false);
    }
    // Thirteen proportions take pictures 0 to 25, so the two backgrounds land at 26 and 27; even
    // pictures are paired with 26 and odd ones with 27.
    const int backgrounds = 2 * static_cast<int>(std::size(kProportions));
    m_aspectRatio->addTexture(menuPicture("empty_btn"), true);
    m_aspectRatio->addTexture(menuPicture("empty_btn_highlighted"), false);
    for (int i = 0; i < backgrounds; ++i)
        m_aspectRatio->setTextureBackground(i, backgrounds + (i % 2));
    m_aspectRatio->setStateCount(static_cast<int>(std::size(kProportions)));
    // Entry i is stored as -1 - i: "p1x1" is -1, "org" is -12 and "free" is -13.
    // selectProportion() turns the value back with the same formula, so the two must change
    // together.
    for (size_t i = 0; i < std::size(kProportions); ++i)
        m_aspectRatio->addValue(kProportions[i], -1.0 - static_cast<double>(i));
    m_aspectRatio->setTooltipEnabled(true);
    m_aspectRatio->addListener(&m_elementListener, false);
    m_fan->addElement(m_aspectRatio);

    m_transformations = new GLComboBox(kTransformations, kCentred, 0, 0, 0, 0);
    addIcon(*m_transformations, "mm_transform", "empty_btn");
    for (const auto& [name, icon] : {std::pair{kRotateRight, "mm_rotate_right"}, std::pair{kRotateLeft, "mm_rotate_left"},
                                     std::pair{kFlipHorizontally, "mm_flip_horizontaly"},
                                     std::pair{kFlipVertically, "mm_flip_verticaly"}}) {
        auto* item = new GLCheckButton(name, kCentred, 0, 0, 0, 0);
        addIcon(*item, icon, "combo_box_empty_button");
        item->setTooltipEnabled(true);
        item->addListener(&m_elementListener, false);
        m_transformations->addItem(item);
    }
    m_transformations->setTooltipEnabled(true);
    m_transformations->addListener(&m_elementListener, false);
    m_fan->addElement(m_transformations);
    m_group.addElement(m_aspectRatio);
    m_group.addElement(m_transformations);
    m_fan->arrangeItems();

    PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
    // A first setting from the photo, used until the crop frame's own sizes are read: 4000 by 3000
    // starts as landscape, while a square photo or no editor starts as portrait.
    const bool wide = editor && editor->getImageWidth() > editor->getImageHeight();
    m_orientation = wide ? KLandscape : KPortrait;
    // The enumeration counts landscape as 0 but the switch shows it in state 1, so the orientation
    // cannot be passed on as it is.
    m_mode->setState(m_orientation == KLandscape ? 1 : 0);
    createProportionButtons();
    listProportions();
    selectProportion(kOriginal);
    // The call above sets only the list's picture. This one, if a tool is set, takes the tool's
    // own proportion instead and also marks its button.
    selectProportion("");
    m_fan->open();
}

double MagicCropPhotoEditorGLMenu::performAction(int actionId, double a, double b)
{
    if (static_cast<A>(actionId) == A::KCropFrameChanged)
        refreshOrientation();
    return PhotoEditorGLMenu::performAction(actionId, a, b);
}

// Following the tool.

void MagicCropPhotoEditorGLMenu::swapFlipIcons(bool exchanged)
{
    // Only the pictures change places. The items keep their names, so "Flip Horizontally" sends
    // the same command whichever picture it shows.
    if (!m_transformations)
        return;
    const auto set = [this](const char* item, const char* icon) {
        auto* button = dynamic_cast<GLCheckButton*>(m_transformations->findItem(item));
        if (!button)
            return;
        button->setTexture(0, menuPicture(icon), false);
        button->setTexture(1, menuPicture(std::string(icon) + "_highlighted"), false);
        button->setTextureBackground(0, 2);
        button->setTextureBackground(1, 3);
    };
    set(kFlipHorizontally, exchanged ? "mm_flip_verticaly" : "mm_flip_horizontaly");
    set(kFlipVertically, exchanged ? "mm_flip_horizontaly" : "mm_flip_verticaly");
}

// Reads the frame and angle from the editor, then updates the flip pictures, the switch, the list
// and the chosen proportion. An open list is closed before it may be refilled, and the proportion
// comes last because the buttons it marks belong to the list just filled.
void MagicCropPhotoEditorGLMenu::refreshOrientation()
{
    const double width = toolkitEditorAction(A::KGetCropFrameWidth, 0, 0);
    const double height = toolkitEditorAction(A::KGetCropFrameHeight, 0, 0);
    const double angle = toolkitEditorAction(A::KGetCropAngle, 0, 0);
    if (width == kActionNotTaken || height == kActionNotTaken) {
        // While a session loads the editor does not answer for the tool
        // yet; the proportion comes from the tool itself.
        selectProportion("");
        // Orientation and last angle stay untouched, so the next answered call still compares with
        // the last known angle.
        return;
    }
    m_frameWidth = static_cast<int>(width);
    m_frameHeight = static_cast<int>(height);
    // An unanswered angle counts as upright. The sign is dropped, so -90 and 90 are treated alike.
    const double a = angle == kActionNotTaken ? 0 : std::fabs(angle);
    m_orientation = m_frameWidth == m_frameHeight ? KSquare : m_frameWidth > m_frameHeight ? KLandscape : KPortrait;
    // The pictures are touched only when the angle has crossed 45, 135, 225 or 315 since the last
    // call. Going from 30 to 90 crosses 45 and exchanges them, 90 to 100 crosses nothing, and 100
    // to 140 crosses 135 and puts them back.
    const double p = m_lastRotation;
    if ((a > 45 && p <= 45) || (a <= 135 && p > 135) || (a > 225 && p <= 225) || (a <= 315 && p > 315))
        swapFlipIcons(true);
    else if ((a <= 45 && p > 45) || (a > 135 && p <= 135) || (a <= 225 && p > 225) || (a > 315 && p <= 315))
        swapFlipIcons(false);
    // State 0 stands for whatever is not landscape, so a square frame shows the portrait picture.
    if (m_mode)
        m_mode->setState(m_orientation == KLandscape ? 1 : 0);
    if (m_aspectRatio)
        m_aspectRatio->closeList();
    m_lastRotation = a;
    listProportions();
    selectProportion("");
}

void MagicCropPhotoEditorGLMenu::listProportions()
{
    // A square frame suits either set, so it keeps the one already listed; only before the first
    // filling does it go on, and landscape is then taken.
    if ((m_orientation == m_listedOrientation || m_orientation == KSquare) && m_listedOrientation != KNeverListed)
        return;
    if (!m_aspectRatio)
        return;
    // Detached and not deleted, because the same buttons are lent again at the next filling.
    m_aspectRatio->detachAllItems();
    m_listedOrientation = m_orientation == KSquare || m_orientation == KNeverListed ? KLandscape : m_orientation;
    for (GLCheckButton* button : m_proportionButtons) {
        const std::string& name = button->getName();
        int w = 0, h = 0;
        const bool ratio = parseRatio(name, w, h);
        // "p1x1" would fail both comparisons below, so it has to be named here. Portrait then
        // lists "p2x3", "p3x4", "p4x5", "p5x7" and "p9x16" beside these three, and landscape their
        // turned forms.
        const bool always = name == kFree || name == kOriginal || name == "p1x1";
        const bool fits = ratio && (m_listedOrientation == KPortrait ? w < h : h < w);
        if (!always && !fits)
            continue;
        // A list closing as it is refilled still slides its old items home;
        // the slide would carry them off their new places.
        button->finishAnimation();
        button->setPosition(true, 0, 0);
        m_aspectRatio->addItem(button);
    }
}

// A given name changes only the list's picture; the buttons are marked only when the tool was
// asked. The tool itself is never changed from here.
void MagicCropPhotoEditorGLMenu::selectProportion(const std::string& wanted)
{
    std::string name = wanted;
    if (name.empty() && m_tool) {
        bool free = false, original = false;
        int w = 0, h = 0;
        m_tool->getCropProportion(&free, &original, &w, &h);
        if (free) {
            name = kFree;
        } else if (original) {
            name = kOriginal;
        } else if (h != 0) {
            // Equal fractions divide to the same float while the sides are small enough to be held
            // exactly, so 8 by 12 matches "p2x3" without a tolerance. A ratio that no button has
            // leaves the name empty, and marking an empty name clears all the buttons.
            const float ratio = static_cast<float>(w) / static_cast<float>(h);
            for (GLCheckButton* button : m_proportionButtons) {
                int pw = 0, ph = 0;
                if (parseRatio(button->getName(), pw, ph) &&
                    static_cast<float>(pw) / static_cast<float>(ph) == ratio) {
                    name = button->getName();
                    break;
                }
            }
        }
        markProportion(name);
    }
    // Turns the stored value back into a state: "p2x3" was added with -2, which gives state 1.
    if (m_aspectRatio)
        m_aspectRatio->setState(static_cast<int>(-1 - m_aspectRatio->valueForLabel(name)));
}

// Goes over the unlisted buttons too, so a mark is already right when its button is listed again.
// The names differ, so at most one button ends in state 1.
void MagicCropPhotoEditorGLMenu::markProportion(const std::string& name)
{
    for (GLCheckButton* button : m_proportionButtons)
        button->setState(button->getName() == name ? 1 : 0);
}

std::vector<std::string> MagicCropPhotoEditorGLMenu::listedProportions() const
{
    std::vector<std::string> names;
    if (!m_aspectRatio)
        return names;
    for (int i = 0; i < m_aspectRatio->getItemCount(); ++i)
        names.push_back(m_aspectRatio->getItem(i)->getName());
    return names;
}

// Empty when no button is marked, as happens when the tool's ratio is not among the fixed ones.
std::string MagicCropPhotoEditorGLMenu::markedProportion() const
{
    for (GLCheckButton* button : m_proportionButtons)
        if (button->getState() == 1)
            return button->getName();
    return {};
}

// Clicks.

void MagicCropPhotoEditorGLMenu::clickElement(const std::string& name)
{
    for (GLCheckButton* button : m_proportionButtons)
        if (button->getName() == name) {
            onClick(name);
            return;
        }
    onClick(name);
}

void MagicCropPhotoEditorGLMenu::MagicCropEventListener::onElementEvent(GLSimpleElement* element,
                                                                        GLElementEvent event, double, double)
{
    if (event == GLElementEvent::KClick && element)
        m_menu->onClick(element->getName());
}

// Needs m_tool, which onClick() has checked. The tool gets the new option first and command 3
// last, when the marks are set and the list is closed.
void MagicCropPhotoEditorGLMenu::chooseProportion(bool free, bool original, int width, int height,
                                                  const std::string& name)
{
    m_tool->setCropOption(free, original, width, height);
    markProportion(name);
    selectProportion(name);
    if (m_aspectRatio)
        m_aspectRatio->closeList();
    m_tool->performCropCommand(3);
}

void MagicCropPhotoEditorGLMenu::onClick(const std::string& name)
{
    if (!m_tool)
        return;
    // Shared by the turns and flips. It leaves the orientation and the marks alone; those follow
    // when action 77 brings the changed frame.
    const auto transform = [this](int command) {
        if (m_aspectRatio)
            m_aspectRatio->closeList();
        m_tool->performCropCommand(command);
        m_tool->performCropCommand(3);
    };
    if (name == kRotateRight) {
        transform(1);
    } else if (name == kRotateLeft) {
        transform(0);
    } else if (name == kFlipVertically) {
        transform(4);
    } else if (name == kFlipHorizontally) {
        transform(5);
    } else if (name == kMode) {
        if (m_aspectRatio)
            m_aspectRatio->closeList();
        bool free = false, original = false;
        int w = 0, h = 0;
        m_tool->getCropProportion(&free, &original, &w, &h);
        // Handing the sides back exchanged turns the ratio, 4 by 3 becoming 3 by 4, while both
        // flags stay as read. The refresh has to follow, as it asks the tool which proportion it
        // has now.
        m_tool->setCropOption(free, original, h, w);
        refreshOrientation();
        m_tool->performCropCommand(3);
    } else if (name == kFree) {
        bool free = false, original = false;
        int w = 0, h = 0;
        m_tool->getCropProportion(&free, &original, &w, &h);
        // The original flag and the sides are passed on as the tool gave them; selectProportion()
        // tests free first, so free wins over original.
        chooseProportion(true, original, w, h, kFree);
    } else if (name == kOriginal) {
        PhotoEditorImpl* editor = PhotoEditorImpl::sharedInstance();
        // This choice needs the photo's sizes, so without a shared editor the click changes
        // nothing.
        if (editor)
            chooseProportion(false, true, editor->getImageWidth(), editor->getImageHeight(), kOriginal);
    } else {
        int w = 0, h = 0;
        // The two lists report their own clicks here as well; their names are no ratios, so
        // nothing is sent to the tool.
        if (parseRatio(name, w, h))
            chooseProportion(false, false, w, h, name);
    }
}

void MagicCropPhotoEditorGLMenu::MagicCropMenuEventListener::onMenuEvent(GLMenu*, GLMenuEvent event, double, double)
{
    // The history follows the first event of each pair and the visibility report waits for the
    // finished one. The first argument is 1 where the main menu passes 0 to the same actions.
    switch (event) {
    case GLMenuEvent::KOpened:
        toolkitHostAction(A::KShowHideHistory, 1, 1);
        break;
    case GLMenuEvent::KOpenFinished:
        toolkitHostAction(A::KGLMenuVisibilityChanged, 1, 1);
        break;
    case GLMenuEvent::KClosed:
        toolkitHostAction(A::KSetActiveTool, kPanTool, 0);
        toolkitHostAction(A::KShowHideHistory, 1, 0);
        break;
    case GLMenuEvent::KCloseFinished:
        toolkitHostAction(A::KGLMenuVisibilityChanged, 1, 0);
        break;
    default:
        break;
    }
}
