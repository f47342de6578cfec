#pragma once

#include "app/first_screen_view.h"
#include "platform/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"

#include <functional>
#include <memory>

class PhotoEditorUserInterface;

namespace app {

/// The welcome screen as the main screen shows it while no photo is being
/// edited: the box of item buttons, and around it the mark and the product
/// name at the top left, the about button at the top right, the rate button
/// at the bottom right and, on phones, the social panel at the bottom left.
/// It appears once the start has settled and whenever the editor returns to
/// the first screen, and hides when a photo opens.
///
/// The operations the controls lead to belong to the main view controller;
/// it hands them in as roads. A control whose road is not given is never
/// shown, and an item without one is not listed. Main thread.
class WelcomeScreen final : public FirstScreenViewDelegate {
public:
    struct Roads {
        std::function<void()> gallery;
        std::function<void()> camera;
        std::function<void()> tutorials;
        std::function<void()> continueEditing;
        /// Whether Continue is listed.
        std::function<bool()> canContinue;
        /// Whether a camera is there to take a picture with.
        std::function<bool()> cameraAvailable;
        std::function<void()> about;
        std::function<void()> rate;
        std::function<void()> facebook;
        std::function<void()> twitter;
        /// Answers whether a file handed over by another program is being
        /// opened, and forgets it.
        std::function<bool()> takeHandedOverFile;
    };

    /// The social panel's distances from the left and the bottom edge, as
    /// the host's device metrics 1 and 2 give them (halved on retina screens).
    struct Margins {
        double left = 0;
        double bottom = 0;
        static Margins from(PhotoEditorUserInterface& host);
    };

    /// Builds the screen and its controls on `mainView`, above what it holds
    /// already; everything but the box starts transparent.
    WelcomeScreen(ui::View& mainView, Margins margins, Roads roads,
                  const WelcomeDevice& device = WelcomeDevice::current());
    ~WelcomeScreen() override;
    WelcomeScreen(const WelcomeScreen&) = delete;
    WelcomeScreen& operator=(const WelcomeScreen&) = delete;

    /// Fades `splash` out (when there is one) and shows the controls half a
    /// second later.
    void RemoveSplashAnimated(ui::View* splash);
    void FirstShowFirstScreenButtons();
    /// Fades the controls in and shows the box with its items listed afresh.
    void ShowFirstScreenButtons();
    /// Hides the box and every control at once.
    void HideFirstScreenButtons();
    /// The interface turned to `orientation` (1 portrait, 3 or 4 landscape):
    /// on phones the box lays itself out again and the product name shows
    /// only in portrait; on a tablet the box only stays centred.
    void rotateFirstScreenView(int orientation);
    /// A file handed over by another program is being opened: the first
    /// showing leaves the controls transparent.
    void setWasHandledOuterImage(bool handled) { m_wasHandledOuterImage = handled; }

    /// The orientation of a screen of `size`: 3 when wider than high, else 1.
    static int orientationFor(ui::Size size);

    FirstScreenView& firstScreenMenuView() const { return *m_firstScreenMenuView; }
    const ui::ImageView& logo() const { return *m_logoImgView; }
    const ui::ImageView& productName() const { return *m_logoTextImgView; }
    const ui::Button& aboutButton() const { return *m_helpBtn; }
    const ui::Button& rateButton() const { return *m_rateBtn; }
    const ui::ImageView& socialPanel() const { return *m_doublePanelSocialView; }
    const ui::Button& facebookButton() const { return *m_facebookBtn; }
    const ui::Button& twitterButton() const { return *m_twitterBtn; }

    // FirstScreenViewDelegate
    bool shouldShowContinueButton_2() override;
    void onMainMenuPress_2(std::uint16_t item) override;
    bool canOpenFrom(MainMenuItemId item) override;

private:
    void initFirstScreenControls(ui::View& mainView, Margins margins);
    void placeTabletControls(ui::Size view);
    void placePhoneControls(ui::Size view, double leftMargin, double bottomMargin);
    /// The controls that show around the box on this device, with a road.
    std::vector<ui::View*> shownControls() const;
    ui::Image picture(const char* name) const;
    std::shared_ptr<ui::ImageView> pictureView(const char* name, unsigned mask) const;
    std::shared_ptr<ui::Button> pictureButton(const char* normal, const char* highlighted, unsigned mask,
                                              const std::function<void()>& road) const;

    Roads m_roads;
    WelcomeDevice m_device;
    bool m_tablet = true;
    bool m_wasHandledOuterImage = false;
    int m_orientation = FirstScreenView::kPortrait;
    std::shared_ptr<FirstScreenView> m_firstScreenMenuView;
    std::shared_ptr<ui::ImageView> m_logoImgView;
    std::shared_ptr<ui::ImageView> m_logoTextImgView;
    std::shared_ptr<ui::Button> m_helpBtn;
    std::shared_ptr<ui::Button> m_rateBtn;
    std::shared_ptr<ui::ImageView> m_doublePanelSocialView;
    std::shared_ptr<ui::Button> m_facebookBtn;
    std::shared_ptr<ui::Button> m_twitterBtn;
    platform::DelayedCalls m_delayed;
};

}  // namespace app
