#pragma once

#include "app/main_menu_item_id.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

namespace settings {
class CircleView;
}

namespace app {

/// The facts of the device that the welcome screen's layout depends on.
struct WelcomeDevice {
    bool tablet = true;
    bool retina = false;
    /// The screen's larger side, in points, and its pixels per point.
    double largerSide = 1280;
    double scale = 1;
    /// The base language of the user's first preferred language ("de").
    std::string language;

    /// A phone whose larger side is longer than 480 points.
    bool tallPhone() const { return !tablet && largerSide > 480; }
    /// The device the program plays.
    static WelcomeDevice current();
};

/// What the welcome screen asks of its owner.
class FirstScreenViewDelegate {
public:
    virtual ~FirstScreenViewDelegate() = default;
    /// Whether Continue is listed: a photo is open, or the remembered
    /// editing session is still on disk.
    virtual bool shouldShowContinueButton_2() = 0;
    /// An item button was tapped.
    virtual void onMainMenuPress_2(std::uint16_t item) = 0;
    /// Whether this program can take the road of `item` (the camera only
    /// when there is one). Items without a road are not listed.
    virtual bool canOpenFrom(MainMenuItemId item) = 0;
};

/// The welcome screen's box: the item buttons (Continue, Gallery, Camera,
/// Tutorials) in a row or, on a phone in portrait, a grid, the title above
/// them and the description below, over a thin ring. It sizes itself from
/// the item button's picture; its owner centres it. Each showing lists the
/// items afresh: a new item fades in, the others slide to their new places.
/// Main thread.
class FirstScreenView final : public ui::View {
public:
    /// Interface orientations: 1 portrait, 3 landscape right, 4 landscape left.
    static constexpr int kPortrait = 1;
    static constexpr int kLandscapeRight = 3;
    static constexpr int kLandscapeLeft = 4;

    /// The whole screen for `orientation`, at `frame`'s origin (its size is
    /// the view's own). The delegate is not owned and may be null: then no
    /// tap has an effect and Continue is not listed.
    FirstScreenView(const ui::Rect& frame, int orientation, FirstScreenViewDelegate* delegate,
                    const WelcomeDevice& device = WelcomeDevice::current());
    ~FirstScreenView() override;

    void setDelegate(FirstScreenViewDelegate* delegate) { m_delegate = delegate; }

    /// Lists the items to show, in screen order.
    void updateItems();
    /// Showing first lists the items and lays the screen out again.
    void setHidden(bool hidden) override;
    /// Lays the screen out for an orientation on phones; nothing on a tablet.
    void updateTextBlocksPosWithOrientation(int orientation);
    /// The action of every item button.
    void onButtonPressed(const ui::Button& button);

    const std::vector<MainMenuItemId>& items() const { return m_firstScreenBtnsArray; }
    /// The item buttons in list order; a button's tag is its item id.
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return m_buttonsArray; }
    const ui::Label& titleLabel() const { return *m_labelWelcome; }
    const ui::Label& descriptionLabel() const { return *m_textLabelDesc; }
    const settings::CircleView& circleView() const { return *m_circleView; }
    int currentOrientation() const { return m_currentOrientation; }

    /// The title and the description keys.
    static constexpr const char* kTitle = "Welcome to\nBrelvo";
    static constexpr const char* kDescription = "Select a photo from your Gallery\nor take a one with your Camera to begin.";
    /// The description while no camera can be used.
    static constexpr const char* kDescriptionWithoutCamera = "Select a photo from your Gallery to begin.";

private:
    enum class Pass { KConstruction, KRowRelayout, KGridRelayout };

    /// The description for the items shown now.
    [[nodiscard]] std::string descriptionText() const;
    void layoutRow(Pass pass);
    void layoutGrid(Pass pass);
    /// The slot of item `index` of `count` items.
    ui::Point rowSlot(int index, int count) const;
    ui::Point gridSlot(int index, int count, Pass pass) const;
    /// Places the buttons of the current list at `slot(i)`: existing ones
    /// slide there, new ones fade in.
    void placeButtons(Pass pass, bool rowLayout);
    ui::Image picture(const char* name) const;
    std::shared_ptr<ui::Button> makeItemButton(MainMenuItemId item, Pass pass) const;
    void makeTitle(ui::Point firstButton);
    void makeDescription(ui::Point lastButton);
    void placeTextBlocks();

    FirstScreenViewDelegate* m_delegate = nullptr;
    std::vector<MainMenuItemId> m_firstScreenBtnsArray;
    std::vector<std::shared_ptr<ui::Button>> m_buttonsArray;
    int m_countOfBtns = 0;
    int m_currentOrientation = kPortrait;
    int m_createdOrientation = kPortrait;
    std::shared_ptr<settings::CircleView> m_circleView;
    std::shared_ptr<ui::Label> m_labelWelcome;
    std::shared_ptr<ui::Label> m_textLabelDesc;
    WelcomeDevice m_device;
    bool m_tablet = true;
    bool m_tallPhone = false;
    std::string m_language;
    ui::Size m_buttonSize;
};

}  // namespace app
