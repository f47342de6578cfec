#pragma once

#include "app/main_menu_view.h"

namespace app {

class MainViewController;

/// The main screen's answers to the start menu: the same roads as the
/// welcome screen's items (Gallery, Camera, Tutorials, Continue) and the
/// clipboard, which only the start menu offers. Main thread.
class StartMenuRoads final : public MainMenuViewDelegate {
public:
    explicit StartMenuRoads(MainViewController& controller) : m_controller(controller) {}

    bool shouldShowContinueButton() override;
    void onMainMenuPress(std::uint16_t item) override;

private:
    MainViewController& m_controller;
};

}  // namespace app
