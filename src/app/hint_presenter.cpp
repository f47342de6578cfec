/*
 * Puts tip overlays over the host view, either as first-launch hints or in answer to the help
 * button. A first-launch request is held as the single pending hint until the controls stand
 * still, and is spent once an overlay is up. The help button enters at onHelp_2, where a helper
 * for the current tool reads the shared menu states and picks the tips for phone and tablet. Both
 * ways end in showHelpTipsForGlobalHelp, and m_blackView tracks the latest overlay until it
 * closes.
 */
#include "app/hint_presenter.h"

#include "help/help_tips_view_simple.h"
#include "settings/settings.h"

#include <utility>

namespace app {

namespace {

using help::GlobalHelpType;
constexpr int kNoTag = static_cast<int>(help::PanelElement::KNone);
constexpr int kT(GlobalHelpType type) { return static_cast<int>(type); }

/// Hiding the left adjust menu, reported with this identifier, leaves the
/// modes tab without a hint.
constexpr int kLeftAdjustMenuIdentifier = 3;

/// A first-launch hint looks at the controls this often until they stand
/// where they stood at the last look, and waits no longer than this.
constexpr double kRestLook = 0.1;
constexpr double kLongestRestWait = 1.5;

/// The partial-apply scheme of one tool: its start hint type, the tips of
/// its adjustments and modes tabs, its right-panel hint type, and the tips
/// of its item list.
struct PartialApplyTool {
    HelpToolNumber tool;
    GlobalHelpType start;
    int adjustTip;
    int modesTip;
    GlobalHelpType panel;
    // Tone and color leaves both lists empty, since helpForPartialApply returns for that tool
    // before it reads them.
    std::vector<int> phoneListTips;
    std::vector<int> tabletListTips;
};

const PartialApplyTool& partialApply(HelpToolNumber tool)
{
    static const PartialApplyTool tools[] = {
        {HelpToolNumber::KToneAndColor, GlobalHelpType::KToneAndColorStart, 7, 13, GlobalHelpType::KToneAndColorPanel,
         {}, {}},
        {HelpToolNumber::KFilters, GlobalHelpType::KFiltersStart, 28, 29, GlobalHelpType::KFiltersPanel, {27},
         {26, 27}},
        {HelpToolNumber::KTextures, GlobalHelpType::KTexturesStart, 43, 44, GlobalHelpType::KTexturesPanel, {41},
         {40, 41}},
    };
    for (const PartialApplyTool& t : tools)
        if (t.tool == tool)
            return t;
    return tools[0];
}

/// The three mask modes, in the order the help button tries them: the tip
/// and the panel element of each.
struct MaskMode {
    int tip;
    int element;
};
constexpr MaskMode kLinearMode{53, 2009};
constexpr MaskMode kCircleMode{54, 2008};
constexpr MaskMode kBrushMode{48, 2011};

}  // namespace

HintPresenter::HintPresenter(Hooks hooks, const help::HelpToolStates& states, const GLElementRecord& record,
                             std::function<HelpToolNumber()> helpTool)
    : m_hooks(std::move(hooks)), m_states(states), m_helpTool(std::move(helpTool)), m_record(record)
{
}

// The timer's callback holds a bare this, so a look still scheduled must not outlive the object.
HintPresenter::~HintPresenter() { m_restTimer.cancel(); }

void HintPresenter::showHelpTipsForGlobalHelp(std::uint16_t type, std::uint16_t tool, std::uint16_t tag,
                                              const std::vector<int>& tips, bool offerDisable)
{
    ui::View* host = m_hooks.hostView ? m_hooks.hostView() : nullptr;
    if (!host)
        return;
    auto overlay = ui::make<help::HelpTipsViewSimple>(ui::Rect{{0, 0}, host->bounds().size()});
    overlay->retouchViewDelegate = [this](help::HelpTipsViewSimple* closed) { blackViewClosed(closed); };
    overlay->setControlLocator(m_hooks.locateControl);
    overlay->setShownControls(m_hooks.shownControls);
    host->addSubview(overlay);
    m_blackView = overlay;
    overlay->initHelpTipForGlobalHelpWithType(type, tool, tag, tips);
    overlay->showHelpTipsForGlobalHelp();
    if (offerDisable)
        overlay->showHideHintButton();
}

void HintPresenter::showFirstLaunch(const HintRequest& request)
{
    // A hint still waiting gives way; its flag is untouched, so it stays due.
    m_pending = request;
    // Emptied so that the first look has nothing to match. An empty optional differs from any
    // list, even an empty one, so the first look leads to a wait.
    m_controlsBefore.reset();
    m_waited = 0;
    m_restTimer.cancel();
    showWhenControlsRest();
}

// Looks at the controls, then either schedules itself again or goes on to the pending hint.
// Controls at rest pass at the second look, 0.1 s after the first; controls that keep moving are
// no longer compared once m_waited reaches the limit, after about 1.5 s.
void HintPresenter::showWhenControlsRest()
{
    if (!m_pending)
        return;
    // The request stays pending but no timer is set, so questionAnswered has to start the looks
    // again.
    if (m_hooks.questionPending && m_hooks.questionPending())
        return;
    if (m_hooks.shownControls && m_waited < kLongestRestWait) {
        std::vector<ui::Rect> now = m_hooks.shownControls();
        if (m_controlsBefore != now) {
            m_controlsBefore = std::move(now);
            m_waited += kRestLook;
            m_restTimer = platform::RunLoop::main().after(kRestLook, [this] { showWhenControlsRest(); });
            return;
        }
    }
    const HintRequest request = *std::exchange(m_pending, std::nullopt);
    // A tool that was left meanwhile took its controls with it: the hint
    // waits for the next time.
    if (m_waited > 0 && request.tool != m_helpTool())
        return;
    showHelpTipsForGlobalHelp(static_cast<std::uint16_t>(request.type), static_cast<std::uint16_t>(request.tool),
                              static_cast<std::uint16_t>(request.tag), request.tips, true);
    // Only a hint on screen is spent.
    if (currentOverlay())
        spendHint(request);
}

void HintPresenter::questionAnswered()
{
    if (!m_pending)
        return;
    m_controlsBefore.reset();
    m_waited = 0;
    m_restTimer.cancel();
    showWhenControlsRest();
}

void HintPresenter::blackViewClosed(help::HelpTipsViewSimple* overlay)
{
    // A close reported by an overlay that a newer one has replaced must not make the presenter
    // forget the newer one.
    if (currentOverlay() == overlay)
        m_blackView.reset();
}

help::HelpTipsViewSimple* HintPresenter::currentOverlay() const
{
    return static_cast<help::HelpTipsViewSimple*>(m_blackView.lock().get());
}

void HintPresenter::onPhotoOpened()
{
    Settings& settings = Settings::sharedSettings();
    if (!settings.hintFlag(settings::HintFlag::KPhoto))
        return;
    showFirstLaunch({kT(GlobalHelpType::KOnScreenGestures), m_helpTool(), kNoTag, {0}, settings::HintFlag::KPhoto});
}

void HintPresenter::onFirstRetouchSelection()
{
    Settings& settings = Settings::sharedSettings();
    if (!settings.isRetouchSingleTapFirstLaunch())
        return;
    showFirstLaunch({kT(GlobalHelpType::KRetouchStart), HelpToolNumber::KRetouch, 2000, {16},
                     settings::HintFlag::KRetouchSingleTap, settings::HintFlag::KRetouch});
}

// Shows help at once, with no wait for the controls, no flag to spend and no hide-hint button.
// Given {16} and {48, 16}, a phone gets tip 16 and a tablet gets 48 and 16.
void HintPresenter::showHelp(int type, int tag, const std::vector<int>& phone, const std::vector<int>& tabletTips)
{
    showHelpTipsForGlobalHelp(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(m_helpTool()),
                              static_cast<std::uint16_t>(tag), tablet() ? tabletTips : phone, false);
}

void HintPresenter::showRetouchBrushActive() { showHelp(kT(GlobalHelpType::KRetouchStart), 2000, {16}, {48, 16}); }
void HintPresenter::showRetouchBrushWithoughtRadius()
{
    showHelp(kT(GlobalHelpType::KRetouchStart), 2000, {6}, {48, 6});
}
void HintPresenter::showRetouchEraserActive() { showHelp(kT(GlobalHelpType::KRetouchStart), 2001, {49}, {47, 49}); }
void HintPresenter::showRetouchEraserNotActive() { showHelp(kT(GlobalHelpType::KRetouchStart), 2001, {49}); }
void HintPresenter::showRetouchLassoActive() { showHelp(kT(GlobalHelpType::KRetouchStart), kNoTag, {6}); }
void HintPresenter::showRetouchLassoAndAreaActive()
{
    showHelp(kT(GlobalHelpType::KRetouchStart), kNoTag, {16}, {6, 16});
}
void HintPresenter::showDoubleTap() { showHelp(kT(GlobalHelpType::KOnScreenGestures), kNoTag, {15}); }
void HintPresenter::showMoveMeLeftMenu() { showHelp(kT(GlobalHelpType::KMoveMeStart), kNoTag, {21}); }
void HintPresenter::showMoveMeBrushPanelHelp() { showHelp(kT(GlobalHelpType::KMoveMePanel), 2000, {2000}); }
void HintPresenter::showMoveMeEraserPanelHelp() { showHelp(kT(GlobalHelpType::KMoveMeStart), 2001, {49}, {47, 49}); }
void HintPresenter::showMoveMeEraserPanelWithoughtLeftMenuHelp()
{
    showHelp(kT(GlobalHelpType::KMoveMeStart), 2001, {49});
}
void HintPresenter::showMoveMeOptimizePanelHelp() { showHelp(kT(GlobalHelpType::KMoveMePanel), 2003, {2003}); }
void HintPresenter::showMoveMeMergeRightPanelHelp()
{
    showHelp(kT(GlobalHelpType::KMoveMeStart), 2006, {39}, {39, 22});
}
void HintPresenter::showMoveMeMergeRightPanelOnlyHelp() { showHelp(kT(GlobalHelpType::KMoveMeStart), 2006, {39}); }
void HintPresenter::showMoveMeLayerLeftMenu() { showHelp(kT(GlobalHelpType::KMoveMeStart), 2006, {22}); }

void HintPresenter::onHelp_2()
{
    if (m_hooks.collapseHistory)
        m_hooks.collapseHistory();
    if (m_states.mainMenu)
        return;
    const HelpToolNumber tool = m_helpTool();
    switch (tool) {
    case HelpToolNumber::KRetouch: helpForRetouch(); break;
    case HelpToolNumber::KMagicCrop:
        if (!m_states.leftAdjustMenu)
            showHelp(kT(GlobalHelpType::KMagicCropStart), kNoTag, {31});
        else
            showHelp(kT(GlobalHelpType::KMagicCropStart), kNoTag, {31}, {32, 31, 33});
        break;
    case HelpToolNumber::KClonestamp: helpForCloneStamp(); break;
    case HelpToolNumber::KMoveMe: helpForMoveMe(); break;
    case HelpToolNumber::KFrames: helpForFrames(); break;
    case HelpToolNumber::KNone: showHelp(kT(GlobalHelpType::KOnScreenGestures), kNoTag, {0}); break;
    case HelpToolNumber::KToneAndColor:
    case HelpToolNumber::KFilters:
    case HelpToolNumber::KTextures: helpForPartialApply(tool); break;
    }
}

// The buttons are tried in the order brush, eraser, lasso, and the first one set decides; with the
// menu open and none set, nothing is shown. On a phone the brush gives tip 16 only with its radius
// panel shown and an area marked, otherwise tip 6.
void HintPresenter::helpForRetouch()
{
    const help::HelpToolStates& s = m_states;
    if (!s.leftAdjustMenu)
        showDoubleTap();
    else if (s.brushButton) {
        if (!s.brushRadius)
            showRetouchLassoActive();
        else if (s.someAreaIsMarked)
            showRetouchBrushActive();
        else
            showRetouchBrushWithoughtRadius();
    } else if (s.eraserButton) {
        if (s.eraserRadius)
            showRetouchEraserActive();
        else
            showRetouchEraserNotActive();
    } else if (s.lassoButton) {
        if (s.someAreaIsMarked)
            showRetouchLassoAndAreaActive();
        else
            showRetouchLassoActive();
    }
}

void HintPresenter::helpForCloneStamp()
{
    const help::HelpToolStates& s = m_states;
    const int type = kT(GlobalHelpType::KCloneSelectedBrush);
    if (!s.leftAdjustMenu) {
        showHelp(kT(GlobalHelpType::KOnScreenGestures), kNoTag, {15});
        return;
    }
    if (!s.brushRadius && !s.eraserRadius) {
        showHelp(type, kNoTag, {17, 19});
        return;
    }
    // The tablet list grows by the tip of the radius panel in use. The brush panel with the eraser
    // button off gives 19, 17, 2000; the eraser panel alone with the brush button off gives 19,
    // 17, 2002. Where panel and button disagree, the list stays at 19, 17.
    std::vector<int> tabletTips{19, 17};
    if (s.brushRadius && s.eraserButton) {
        if (s.eraserRadius)
            tabletTips.push_back(2002);
    } else if (s.brushRadius) {
        tabletTips.push_back(2000);
    } else if (!s.brushButton) {
        tabletTips.push_back(2002);
    }
    showHelp(type, 2000, {19, 17}, tabletTips);
}

void HintPresenter::helpForMoveMe()
{
    const help::HelpToolStates& s = m_states;
    if (!s.leftAdjustMenu) {
        // The layer menu and the merge panel decide together here. Both on screen give a tablet
        // tips 39 and 22, one alone gives its own tip, and neither gives the double-tap tip.
        if (s.leftLayerMenu && s.mergePanel)
            showMoveMeMergeRightPanelHelp();
        else if (s.leftLayerMenu)
            showMoveMeLayerLeftMenu();
        else if (s.mergePanel)
            showMoveMeMergeRightPanelOnlyHelp();
        else
            showDoubleTap();
        return;
    }
    // With both radius flags set the eraser button decides: set, it brings the eraser help,
    // otherwise the brush help. A single radius panel that disagrees with the other tool's button
    // falls back to the left-menu tip 21.
    if (!s.brushRadius && !s.eraserRadius && !s.optimizePanel)
        showMoveMeLeftMenu();
    else if (s.brushRadius) {
        if (!s.eraserButton)
            showMoveMeBrushPanelHelp();
        else if (s.eraserRadius)
            showMoveMeEraserPanelHelp();
        else
            showMoveMeLeftMenu();
    } else if (s.eraserRadius) {
        if (!s.brushButton)
            showMoveMeEraserPanelHelp();
        else
            showMoveMeLeftMenu();
    } else {
        // Reached only with optimizePanel set, since the first test took the case where all three
        // flags are off.
        showMoveMeOptimizePanelHelp();
    }
}

// The left adjust menu outranks the right panel. The panel's own tips need an item number of 1 or
// higher; item 0 gets the double-tap tip, as does a closed panel.
void HintPresenter::helpForFrames()
{
    const help::HelpToolStates& s = m_states;
    const int type = kT(GlobalHelpType::KFramesStart);
    if (s.leftAdjustMenu)
        showHelp(type, kNoTag, {45});
    else if (s.rightPanel && s.rightPanelElement && m_record.currentItemNumber >= 1)
        showHelp(type, kNoTag, {35}, {34, 35});
    else
        showDoubleTap();
}

// Tries the most specific situation first: a mask mode with its panel shown, then whole-image
// mode, then the plain menus. The first two blocks fall through when neither tab flag is set, so
// their order matters.
void HintPresenter::helpForPartialApply(HelpToolNumber tool)
{
    const help::HelpToolStates& s = m_states;
    const PartialApplyTool& t = partialApply(tool);
    const int L = kT(t.start);
    const bool toneAndColor = tool == HelpToolNumber::KToneAndColor;

    // The active mask mode and whether its panel is shown.
    const MaskMode* mode = nullptr;
    bool panelShown = false;
    // Each mode counts only with its own panel: with the circle button set and just the linear
    // panel shown, panelShown stays false. If several buttons are set, linear wins over circle and
    // circle over brush.
    if (s.linearModeButton) {
        mode = &kLinearMode;
        panelShown = s.linearGradientPanel;
    } else if (s.circleModeButton) {
        mode = &kCircleMode;
        panelShown = s.circleGradientPanel;
    } else if (s.brushModeButton) {
        mode = &kBrushMode;
        panelShown = s.brushGradientPanel;
    }
    if (mode && panelShown) {
        if (!s.leftAdjustMenu) {
            // The element number serves as both tag and tip: circle mode in filters gives type
            // KFiltersPanel, tag 2008 and tip 2008.
            showHelp(kT(t.panel), mode->element, {mode->element});
            return;
        }
        if (s.leftAdjustMenuTab) {
            showHelp(L, kNoTag, {t.adjustTip}, {t.adjustTip, mode->tip});
            return;
        }
        if (s.leftModeMenuTab) {
            if (m_record.lastHidedGLElement != kLeftAdjustMenuIdentifier)
                showHelp(L, kNoTag, {mode->tip}, {t.modesTip, mode->tip});
            // Leaves even when nothing was shown, so the blocks below cannot put up another tip
            // instead.
            return;
        }
    }
    // A mask button that is set without its panel still fills mode and so rules this block out.
    // Here the modes tab shows tip 13 even if the left adjust menu was the last thing hidden.
    if (toneAndColor && !mode && s.entireModeButton && s.leftAdjustMenu) {
        if (s.leftAdjustMenuTab) {
            showHelp(L, kNoTag, {7}, {7, 11});
            return;
        }
        if (s.leftModeMenuTab) {
            showHelp(L, kNoTag, {13});
            return;
        }
    }
    // Tone and color ends here on every path, so the right-panel rules below serve only filters
    // and textures.
    if (toneAndColor) {
        if (!s.leftAdjustMenu)
            showDoubleTap();
        else if (s.leftModeMenuTab) {
            if (m_record.lastHidedGLElement != kLeftAdjustMenuIdentifier)
                showHelp(L, kNoTag, {13});
        } else {
            showHelp(L, kNoTag, {7}, {7, 11});
        }
        return;
    }
    // An open right panel settles the tip before the left menu's tabs are looked at. With
    // rightPanelElement set and the left menu closed, item 3 in filters gives a phone tip 27 and a
    // tablet 26 and 27, while item 0 gives the double-tap tip. An open left menu then gives none.
    if (s.rightPanel) {
        if (!s.rightPanelElement)
            showDoubleTap();
        else if (s.leftAdjustMenu)
            return;
        else if (m_record.currentItemNumber < 1)
            showDoubleTap();
        else
            showHelp(L, kNoTag, t.phoneListTips, t.tabletListTips);
        return;
    }
    if (!s.leftAdjustMenu)
        showDoubleTap();
    else if (s.leftModeMenuTab) {
        if (m_record.lastHidedGLElement != kLeftAdjustMenuIdentifier)
            showHelp(L, kNoTag, {t.modesTip});
    } else {
        // Also taken when neither tab flag is set, so the adjustments tip is the default: 28 for
        // filters, 43 for textures.
        showHelp(L, kNoTag, {t.adjustTip});
    }
}

}  // namespace app
