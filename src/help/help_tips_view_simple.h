#pragma once

#include "help/help_tip_container.h"
#include "help/hint_catalogue.h"
#include "platform/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace help {

/// The hint overlay: it dims the window, shows the bubbles of one hint over
/// the controls they explain, may offer "Disable hints", and closes on the
/// first touch. While it is open it takes every touch, wheel turn and key,
/// so nothing reaches the photo or the menus under it.
///
/// The main view controller makes a new one for every hint and adds it over
/// its view; the overlay removes itself and then tells `retouchViewDelegate`.
/// Main thread.
class HelpTipsViewSimple : public ui::View {
public:
    explicit HelpTipsViewSimple(const ui::Rect& frame);
    ~HelpTipsViewSimple() override;

    /// Told once the overlay has faded out and left its superview.
    std::function<void(HelpTipsViewSimple*)> retouchViewDelegate;
    /// Where the owner's controls really are, for the bubbles that point at
    /// them; set before building.
    void setControlLocator(ControlLocator locate) { m_locate = std::move(locate); }
    /// The on-canvas controls the arrows end at and the bubbles keep clear
    /// of; set before building.
    void setShownControls(ShownControls shown) { m_shown = std::move(shown); }

    /// Builds the bubbles of hint `type` for `tips` (panel hints for
    /// `element`). The tool number is not used.
    void initHelpTipForGlobalHelpWithType(std::uint16_t type, std::uint16_t tool, std::uint16_t element,
                                          const std::vector<int>& tips);
    /// Dims the window and fades in the bubbles that the hint type shows.
    void showHelpTipsForGlobalHelp();
    /// Offers "Disable hints" at the bottom right.
    void showHideHintButton();
    void hideHideHintButton();
    void onHideHintsBtnPressed();
    /// Turns every panel hint off: the 43 flags of the panels, buttons and
    /// gestures. The tools' own first hints stay.
    static void disableFirstLaunchHints();
    /// Fades out, leaves the superview and tells the delegate.
    void hideThisView();

    // The older entry points, one tip type each: builds, shows and hides the
    // tips of `type` (the second value is not used).
    void initHelpTip(std::uint16_t type, std::uint16_t unused, int element);
    void showHelpTipByType();
    void hideHelpTipByType();
    void showFirstViewAnimation() { showHelpTipByType(); }
    void hideFirstViewAnimation() { hideHelpTipByType(); }
    void showSeconViewAnimation() {}
    void initHelpTipsWithArray(std::vector<int> types) { m_tipsTypeArray = std::move(types); }
    const std::vector<int>& tipsTypeArray() const { return m_tipsTypeArray; }

    /// A key while the overlay is open: Escape closes it; every key is taken.
    bool handleKey(bool escape);
    /// The overlay shown last and still open, or null.
    static HelpTipsViewSimple* topmost();

    std::uint16_t helpTip() const { return m_helpTip; }
    int deviceOrientation() const { return m_deviceOrientation; }
    HelpTipContainer* helpMainMenu() const { return m_helpMainMenu; }
    HelpTipContainer* helpHistory() const { return m_helpHistory; }
    ui::Button* hideHintsBtn() const { return m_hideHintsBtn.get(); }
    bool isClosing() const { return m_closing; }

    void touchesBegan(const std::vector<ui::Touch>& touches) override;
    void touchesMoved(const std::vector<ui::Touch>&) override {}
    void touchesEnded(const std::vector<ui::Touch>&) override {}
    void touchesCancelled(const std::vector<ui::Touch>&) override {}
    bool wheel(const ui::WheelEvent&) override { return true; }
    bool pan(const ui::PanEvent&) override { return true; }

    /// What the tests and pictures ask: the device the bubbles are built for.
    static HintDevice deviceFor(ui::Size window);

protected:
    /// A new window size is a turn of the device: on a phone some bubbles
    /// leave or move.
    void boundsSizeChanged(ui::Size oldSize) override;
    void layoutSubviews() override;

private:
    /// Moves every bubble off the controls, and a margin off the main
    /// button and "Disable hints".
    void keepBubblesClear();
    /// Moves each bubble the hint shows off `keepOff` and off the others it
    /// shows, or at least off their texts and icons.
    void keepBubblesApart(const std::vector<ui::Rect>& keepOff);
    /// Moves `tip`'s bubble off `keepOff` and off the bubbles of `others`;
    /// where no place near is clear of those, to one where neither covers
    /// the other's text or icon. Says whether it found such a place.
    static bool keepClear(HelpTipContainer& tip, std::vector<ui::Rect> keepOff,
                          std::span<const HelpTipContainer* const> others);
    /// Whether the hint shown fades in the bubbles tagged `tag`.
    [[nodiscard]] bool showsWithThisHint(int tag) const;
    /// What the bubbles keep off: the controls shown on the canvas and the
    /// buttons of the views under the overlay, and the main button and
    /// "Disable hints" with the button's margin round each. The buttons are
    /// plain plates drawn to their edges, where a ring item's picture keeps
    /// a margin of its own.
    [[nodiscard]] std::vector<ui::Rect> placesToKeepOff(const HintDevice& device) const;
    /// Where "Disable hints", `size` large, lies: on the window's foot at its
    /// right, or, where a control shown there would be covered, as far right
    /// as covers none; on a foot with no such place, the highest place below
    /// the top row that covers no control, button or text; at the foot's
    /// right still when every place covers one.
    [[nodiscard]] ui::Rect hideHintsButtonPlace(ui::Size size) const;
    /// The device for the overlay's size, with the controls shown now.
    HintDevice currentDevice() const;
    void addBubble(const HintBubble& bubble, const HintDevice& device);
    /// Fades in the bubbles that the hint type shows.
    void showGlobalBubbles();
    /// Gives "Disable hints", `size` large, its place and the edges it keeps to.
    void placeHideHintsButton(ui::Button& button, ui::Size size) const;
    void deviceOrientationDidChange(int orientation);
    /// Lays the hint out again once the controls shown keep their places.
    void relayOutWhenControlsRest();
    /// Places "Disable hints" again and, on a tablet, builds the bubbles
    /// again for the overlay's size and the controls shown now.
    void relayOut();
    /// Shows or hides, for the single-type mode, the first bubble (0), the
    /// history bubble (1), the bubbles tagged `tag` (3) or the first of them (4).
    void applySingle(int which, int tag, int mode, bool show);

    std::uint16_t m_helpTip = 0;
    int m_deviceOrientation = 0;
    HelpTipContainer* m_helpMainMenu = nullptr;
    HelpTipContainer* m_helpHistory = nullptr;
    std::shared_ptr<ui::Button> m_hideHintsBtn;
    ControlLocator m_locate;
    ShownControls m_shown;
    bool m_closing = false;
    int m_pendingOrientation = 0;
    std::vector<int> m_tipsTypeArray;
    /// What a hint type's bubbles were built for, to build them again.
    struct Built {
        PanelElement element;
        std::vector<int> tips;
    };
    std::optional<Built> m_built;
    platform::TimerHandle m_relayTimer;
    std::optional<std::vector<ui::Rect>> m_controlsBefore;
    double m_relayWaited = 0;
};

}  // namespace help
