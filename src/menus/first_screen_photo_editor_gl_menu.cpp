/*
 * Builds the welcome screen's corner button and the radial fan of share buttons that unfolds from
 * it. The build step places the button and hands it to buildSocialFan, which asks the host whether
 * a Twitter button belongs in the fan and lays out three buttons or two to match. Clicks and fan
 * transitions come back through two listener members, which turn them into host actions; the
 * sharing itself is left to the host. The button and the fan hold pointers to those members, so
 * neither may outlive the menu.
 */
#include "menus/first_screen_photo_editor_gl_menu.h"

#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_radial_chain_menu.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "resources/resource_names.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Image resources of the menu.
enum FirstScreenResource : int {
    KEmailResource = 3721,
    KEmailHighlightedResource = 3722,
    KFacebookResource = 3723,
    KFacebookHighlightedResource = 3724,
    KTellResource = 3725,
    KTellHighlightedResource = 3726,
    KTwitterResource = 3727,
    KTwitterHighlightedResource = 3728,
    KEmptyButtonResource = 3792,
    KEmptyButtonHighlightedResource = 3793,
    KSubmenuSeparatorResource = 3813,
};

/// A social button: its icon and highlighted icon (twice, for the pressed
/// and selected states) over the round background.
struct SocialButton {
    // Doubles as the key that SocialEventListener compares on a click, so a name changed here
    // needs the same change there, or the click does nothing.
    const char* name;
    int icon;
    int highlighted;
};

constexpr SocialButton kFacebookButton = {"Facebook", KFacebookResource, KFacebookHighlightedResource};
constexpr SocialButton kTwitterButton = {"Twitter", KTwitterResource, KTwitterHighlightedResource};
constexpr SocialButton kEmailButton = {"Email", KEmailResource, KEmailHighlightedResource};

// The sharing fan: its arc start and sweep, angle step, and distance from the
// button as a multiple of the button's diagonal.
constexpr float kFanStartWithTwitter = 10.5f;
// Three buttons leave two gaps, and two steps of 35 make up this sweep of 70; change the sweep and
// the step together.
constexpr float kFanSweepWithTwitter = 70.0f;
constexpr float kFanStepWithTwitter = 35.0f;
constexpr float kFanStart = 24.0f;
constexpr float kFanSweep = 50.0f;
constexpr float kFanDistanceFactor = 1.79f;
constexpr float kFanOffsetX = -12.0f;
constexpr float kFanOffsetY = 17.0f;

constexpr int kCornerAlignment = GLSimpleElement::KFollowHeight | GLSimpleElement::KCentreHorizontally;
constexpr int kFanButtonAlignment = GLSimpleElement::KCentreHorizontally | GLSimpleElement::KCentreVertically;

// Host metrics: the corner buttons' offsets from the left and bottom edges.
constexpr int kLeftOffsetMetric = 1;
constexpr int kBottomOffsetMetric = 2;
constexpr int kDisplayScaleMetric = 6;

}  // namespace

FirstScreenPhotoEditorGLMenu::~FirstScreenPhotoEditorGLMenu()
{
    // The button holds this menu's listeners: it goes before they do.
    delete m_socialButton;
}

void FirstScreenPhotoEditorGLMenu::build()
{
    const int left = toolkitHostMetric(kLeftOffsetMetric);
    const int bottom = toolkitHostMetric(kBottomOffsetMetric);
    GLSimpleElement* root = getRootElement();
    GLSimpleMenu* rootMenu = getRootMenu();
    // On these early exits m_socialButton stays null, which the destructor's delete accepts.
    if (isCompactScreen() || !root || !rootMenu)
        return;

    auto* button = new GLCheckButton("Social preferences", kCornerAlignment, 0, 0, 0, 0);
    button->addTexture(KTellResource, true);
    for (int i = 0; i < 3; ++i)
        button->addTexture(KTellHighlightedResource, false);
    const float x = static_cast<float>(left);
    // The button is created with zero width and height, so its textures go in before getSize is
    // read here. The position is that of its top edge: with a root height of 800, a button height
    // of 60 and a bottom offset of 10, y is 730.
    const float y = root->getSize().y - button->getSize().y - static_cast<float>(bottom);
    button->setPosition(true, x, y);
    button->setHomePosition(x, y);
    rootMenu->addElement(button);
    m_socialButton = button;
    buildSocialFan(*button);
}

void FirstScreenPhotoEditorGLMenu::buildSocialFan(GLCheckButton& owner)
{
    const double twitterAnswer = toolkitHostAction(PhotoEditorActionId::KIsSystemVersionAbove5, 0, 0);
    // A host that does not handle the question answers kActionNotTaken, which must not count as a
    // yes; the fan then has no Twitter button.
    const bool twitter = twitterAnswer != 0 && twitterAnswer != kActionNotTaken;
    // A metric of 0 or less counts as 1, so the centre offset below cannot collapse to zero or
    // change sign. A metric of 2 gives an offset of (-24, 34).
    const float scale = static_cast<float>(std::max(1, toolkitHostMetric(kDisplayScaleMetric)));

    // Owned by the button, whose sub-menu it becomes.
    auto* fan = new GLRadialSubMenu(&owner, this, GLRadialAngle(twitter ? kFanStartWithTwitter : kFanStart, 360.0f),
                                    twitter ? kFanSweepWithTwitter : kFanSweep, kFanDistanceFactor);
    fan->setBackgroundTexture(KSubmenuBackgroundResource);
    fan->setSeparatorTexture(KSubmenuSeparatorResource);
    fan->setAngleStep(twitter ? kFanStepWithTwitter : 0.0f);
    fan->setCentreOffset(kFanOffsetX * scale, kFanOffsetY * scale);
    fan->addListener(&m_socialMenuListener);

    std::vector<SocialButton> buttons = {kFacebookButton};
    if (twitter)
        buttons.push_back(kTwitterButton);
    buttons.push_back(kEmailButton);
    for (const SocialButton& spec : buttons) {
        auto* button = new GLCheckButton(spec.name, kFanButtonAlignment, 0, 0, 0, 0);
        // The order of these calls fixes the indices used below: 0 and 2 are the plain icon, 1 and
        // 3 the highlighted one, 4 and 5 their backgrounds. A texture inserted before the others
        // would shift every pairing.
        button->addTexture(spec.icon, false);
        button->addTexture(spec.highlighted, false);
        button->addTexture(spec.icon, false);
        button->addTexture(spec.highlighted, false);
        button->addTexture(KEmptyButtonResource, true);
        button->addTexture(KEmptyButtonHighlightedResource, false);
        for (int i : {0, 2})
            button->setTextureBackground(i, 4);
        for (int i : {1, 3})
            button->setTextureBackground(i, 5);
        button->setTooltipEnabled(false);
        button->addListener(&m_socialListener, false);
        fan->addElement(button);
    }
    // Two buttons means Twitter was left out. The fan then gives up its automatic arc for a fixed
    // one starting at 24 with a sweep of 50, set before arrangeItems so that the layout can use
    // it.
    if (buttons.size() == 2) {
        fan->setAutoArc(false);
        fan->setArc(GLRadialAngle(kFanStart, 360.0f), kFanSweep);
    }
    fan->arrangeItems();
}

void FirstScreenPhotoEditorGLMenu::SocialEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                       double, double)
{
    if (event != GLElementEvent::KClick || !element)
        return;
    // The name is the only link between a button and its action; one that matches none of the
    // three makes no host call.
    const std::string name = element->getName();
    if (name == "Facebook")
        toolkitHostAction(PhotoEditorActionId::KLikeOnFacebook, 0, 0);
    else if (name == "Twitter")
        toolkitHostAction(PhotoEditorActionId::KLikeOnTwitter, 0, 0);
    else if (name == "Email")
        toolkitHostAction(PhotoEditorActionId::KTellAFriend, 0, 0);
}

// The last argument is 1 for both opening events and 0 for both closing ones.
void FirstScreenPhotoEditorGLMenu::SocialMenuEventListener::onMenuEvent(GLMenu*, GLMenuEvent event, double, double)
{
    // Opening hides the history panel, closing shows it again; both
    // transitions' ends report the menu's visibility.
    switch (event) {
    case GLMenuEvent::KOpened:
        toolkitHostAction(PhotoEditorActionId::KShowHideHistory, 0, 1);
        break;
    case GLMenuEvent::KOpenFinished:
        toolkitHostAction(PhotoEditorActionId::KGLMenuVisibilityChanged, 0, 1);
        break;
    case GLMenuEvent::KClosed:
        toolkitHostAction(PhotoEditorActionId::KShowHideHistory, 0, 0);
        break;
    case GLMenuEvent::KCloseFinished:
        toolkitHostAction(PhotoEditorActionId::KGLMenuVisibilityChanged, 0, 0);
        break;
    default:
        break;
    }
}
