#include "app/start_menu_roads.h"

#include "app/image_opening.h"
#include "app/main_menu_item_id.h"
#include "app/main_view_controller.h"
#include "app/welcome_screen.h"

namespace app {

bool StartMenuRoads::shouldShowContinueButton()
{
    WelcomeScreen* welcome = m_controller.welcomeScreen();
    return welcome && welcome->shouldShowContinueButton_2();
}

void StartMenuRoads::onMainMenuPress(std::uint16_t item)
{
    if (static_cast<MainMenuItemId>(item) == MainMenuItemId::KPaste) {
        m_controller.opening().pasteImage();
        return;
    }
    if (WelcomeScreen* welcome = m_controller.welcomeScreen())
        welcome->onMainMenuPress_2(item);
}

}  // namespace app
