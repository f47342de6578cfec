#include "menus/first_screen_photo_editor_gl_menu.h"

#include "opengl/glmenucontrols/gl_check_button.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <cmath>
#include <string>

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
};

constexpr int kCornerAlignment = GLSimpleElement::KFollowHeight | GLSimpleElement::KCentreHorizontally;

// Host metrics: the corner buttons' offsets from the left and bottom edges.
constexpr double kLeftOffsetMetric = 1;
constexpr double kBottomOffsetMetric = 2;

double askHost(PhotoEditorActionId id, double a, double b)
{
    PhotoEditorUserInterface* host = toolkitUserInterface();
    return host ? host->performUIAction(id, a, b) : kActionNotTaken;
}

/// A host metric as a whole number; 0 when the host has none.
int hostMetric(double metric)
{
    const double value = askHost(PhotoEditorActionId::KGetDeviceMetric, metric, 0);
    return value == kActionNotTaken || !std::isfinite(value) ? 0 : static_cast<int>(value);
}

}  // namespace

FirstScreenPhotoEditorGLMenu::~FirstScreenPhotoEditorGLMenu()
{
    // The button holds this menu's listeners: it goes before they do.
    delete m_socialButton;
}

void FirstScreenPhotoEditorGLMenu::build()
{
    const int left = hostMetric(kLeftOffsetMetric);
    const int bottom = hostMetric(kBottomOffsetMetric);
    GLSimpleElement* root = getRootElement();
    GLSimpleMenu* rootMenu = getRootMenu();
    if (isCompactScreen() || !root || !rootMenu)
        return;

    auto* button = new GLCheckButton("Social preferences", kCornerAlignment, 0, 0, 0, 0);
    button->addTexture(KTellResource, true);
    for (int i = 0; i < 3; ++i)
        button->addTexture(KTellHighlightedResource, false);
    const float x = static_cast<float>(left);
    const float y = root->getSize().y - button->getSize().y - static_cast<float>(bottom);
    button->setPosition(true, x, y);
    button->setHomePosition(x, y);
    rootMenu->addElement(button);
    m_socialButton = button;
}

void FirstScreenPhotoEditorGLMenu::SocialEventListener::onElementEvent(GLSimpleElement* element, GLElementEvent event,
                                                                       double, double)
{
    if (event != GLElementEvent::KClick || !element)
        return;
    const std::string name = element->getName();
    if (name == "Facebook")
        askHost(PhotoEditorActionId::KLikeOnFacebook, 0, 0);
    else if (name == "Twitter")
        askHost(PhotoEditorActionId::KLikeOnTwitter, 0, 0);
    else if (name == "Email")
        askHost(PhotoEditorActionId::KTellAFriend, 0, 0);
}

void FirstScreenPhotoEditorGLMenu::SocialMenuEventListener::onMenuEvent(GLMenu*, GLMenuEvent event, double, double)
{
    // Opening hides the history panel, closing shows it again; both
    // transitions' ends report the menu's visibility.
    switch (event) {
    case GLMenuEvent::KOpened:
        askHost(PhotoEditorActionId::KShowHideHistory, 0, 1);
        break;
    case GLMenuEvent::KOpenFinished:
        askHost(PhotoEditorActionId::KGLMenuVisibilityChanged, 0, 1);
        break;
    case GLMenuEvent::KClosed:
        askHost(PhotoEditorActionId::KShowHideHistory, 0, 0);
        break;
    case GLMenuEvent::KCloseFinished:
        askHost(PhotoEditorActionId::KGLMenuVisibilityChanged, 0, 0);
        break;
    default:
        break;
    }
}
