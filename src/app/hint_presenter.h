#pragma once

#include "app/first_launch_hints.h"
#include "help/help_tool_states.h"
#include "help/hint_catalogue.h"
#include "platform/run_loop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class View;
}

namespace help {
class HelpTipsViewSimple;
}

namespace app {

/// What the on-canvas menus reported last, besides the help record: the
/// menu or panel hidden last (`kNoElement` for none), whether a shown one is
/// recorded, the mode or positioning button clicked last in Filters,
/// Textures and Frames, and the number of the item chosen last in their
/// lists (below 1: none).
struct GLElementRecord {
    static constexpr int kNoElement = 1000;
    int lastHidedGLElement = kNoElement;
    bool isLastShownGLElementVisible = false;
    int lastBtnSelected = 0;
    int currentItemNumber = 0;
};

/// Puts the hint overlay over the main screen: the first-launch hints that
/// the tools' events make due, and the hints of the help button, chosen
/// from the help record of what the current tool shows. Main thread.
class HintPresenter {
public:
    struct Hooks {
        /// The view the overlay covers.
        std::function<ui::View*()> hostView;
        /// Where the screen's controls are, in the host view's points.
        help::ControlLocator locateControl;
        /// The on-canvas controls shown now, in the host view's points.
        help::ShownControls shownControls;
        std::function<void()> collapseHistory;
        std::function<bool()> isTablet;
        /// True while the usage-statistics question waits for its answer:
        /// first-launch hints are held until then.
        std::function<bool()> questionPending;
    };

    HintPresenter(Hooks hooks, const help::HelpToolStates& states, const GLElementRecord& record,
                  std::function<HelpToolNumber()> helpTool);
    /// A hint still waiting stays due for the next start.
    ~HintPresenter();
    HintPresenter(const HintPresenter&) = delete;
    HintPresenter& operator=(const HintPresenter&) = delete;

    /// Lays a new overlay over the host view with the bubbles of hint `type`
    /// for `tips`, offering "Disable hints" when asked.
    void showHelpTipsForGlobalHelp(std::uint16_t type, std::uint16_t tool, std::uint16_t tag,
                                   const std::vector<int>& tips, bool offerDisable);
    /// A first-launch hint: with "Disable hints". A tool's hint is due as
    /// its menus open: it shows once the on-canvas controls have come to
    /// rest, so that its arrows find them where they stay. A hint whose tool
    /// was left meanwhile, or that a newer one replaces while it waits, does
    /// not show. While the usage-statistics question is open, the hint is
    /// held and shows once `questionAnswered` is called. The request's flags
    /// are cleared only as the hint shows, so one that never did (also after
    /// a crash or a kill) comes the next time.
    void showFirstLaunch(const HintRequest& request);
    /// The usage-statistics question has gone: a held hint may show.
    void questionAnswered();
    /// The overlay has closed.
    void blackViewClosed(help::HelpTipsViewSimple* overlay);
    /// The overlay shown last, while it is open.
    help::HelpTipsViewSimple* currentOverlay() const;

    /// The first photo of the installation is in: the main menu button's tip.
    void onPhotoOpened();
    /// An area was marked in Retouch for the first time: the tap tip, once.
    void onFirstRetouchSelection();
    /// The help button: the hints for the controls the tool shows now.
    void onHelp_2();

    // The help button's fixed hints.
    void showRetouchBrushActive();
    void showRetouchBrushWithoughtRadius();
    void showRetouchEraserActive();
    void showRetouchEraserNotActive();
    void showRetouchLassoActive();
    void showRetouchLassoAndAreaActive();
    void showDoubleTap();
    void showMoveMeLeftMenu();
    void showMoveMeBrushPanelHelp();
    void showMoveMeEraserPanelHelp();
    void showMoveMeEraserPanelWithoughtLeftMenuHelp();
    void showMoveMeOptimizePanelHelp();
    void showMoveMeObjectLeftMenuHelp() { showMoveMeOptimizePanelHelp(); }
    void showSelectionPanelHelp() { showMoveMeOptimizePanelHelp(); }
    void showMoveMeMergeRightPanelHelp();
    void showMoveMeMergeRightPanelOnlyHelp();
    void showMoveMeLayerLeftMenu();

private:
    bool tablet() const { return m_hooks.isTablet && m_hooks.isTablet(); }
    /// A help-button hint: `phone` tips, or `tabletTips` on a tablet.
    void showHelp(int type, int tag, const std::vector<int>& phone, const std::vector<int>& tabletTips);
    void showHelp(int type, int tag, const std::vector<int>& tips) { showHelp(type, tag, tips, tips); }
    void helpForRetouch();
    void helpForCloneStamp();
    void helpForMoveMe();
    void helpForFrames();
    void helpForPartialApply(HelpToolNumber tool);
    void showWhenControlsRest();

    Hooks m_hooks;
    const help::HelpToolStates& m_states;
    std::function<HelpToolNumber()> m_helpTool;
    std::weak_ptr<ui::View> m_blackView;
    const GLElementRecord& m_record;
    /// The first-launch hint waiting for the controls to rest, and where
    /// they stood at the last look.
    std::optional<HintRequest> m_pending;
    std::optional<std::vector<ui::Rect>> m_controlsBefore;
    double m_waited = 0;
    platform::TimerHandle m_restTimer;
};

}  // namespace app
