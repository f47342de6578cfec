#pragma once

#include "app/texture_menu_view.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

class MainViewController;

/// The main screen's side of the Textures tool's list of textures: it builds
/// the icon names of a category, makes the strip once, places it by device
/// and orientation, fades it in and out, and hands the chosen row to the
/// editor. While the tool applies a texture the list is frozen. Main thread.
class TexturesList final : public TextureMenuViewDelegate {
public:
    explicit TexturesList(MainViewController& controller) : m_controller(controller) {}
    ~TexturesList() override;

    /// Makes the list (faded in when `visible`); an existing one is shown for
    /// the category when `visible`, else left as it is.
    void createTextureListForCategory(int category, bool visible);
    void showTextureListForCategory(int category);
    void hideTexturesList();
    void removeTexturesList();
    void setSelectedRow(int row);
    void rotateToPortrait(bool portrait);
    void setLocked(bool locked) { m_locked = locked; }
    [[nodiscard]] bool isLocked() const { return m_locked; }
    void setExpansionFilesExist(bool exist);

    [[nodiscard]] TextureMenuView* view() const { return m_view.get(); }
    /// The icon names of a category, in the catalogue's order.
    [[nodiscard]] static std::vector<std::string> itemsOf(int category);

    void didSelectRowWithMenu(TextureMenuView& menu) override;

private:
    void refreshArchivesFlag();
    /// The heights, in the main view's points, between the main button and
    /// the Apply row that the list may fill; nullopt before the main menu is
    /// built.
    [[nodiscard]] std::optional<std::pair<double, double>> freeBand() const;
    /// `frame` with its top and height set for the window as it is now.
    [[nodiscard]] ui::Rect fitted(ui::Rect frame) const;

    MainViewController& m_controller;
    std::shared_ptr<TextureMenuView> m_view;
    bool m_locked = false;
    /// Counts the shows, so that a fade-out's end knows whether one came since.
    std::shared_ptr<unsigned> m_shows = std::make_shared<unsigned>(0);
};

}  // namespace app
