#include "app/gl_menu_notifications.h"

#include "app/tool_switching.h"
#include "platform/localization.h"
#include "settings/settings.h"

namespace app {

namespace {

using settings::HintFlag;
using Tool = HelpToolNumber;
constexpr int kNoTag = 2016;

enum Hint : int {
    KRetouchLeftMenuHint,
    KMagicCropLeftMenuHint,
    KCloneLeftMenuHint,
    KMoveMeOptimizeHint,
    KMoveMeMergeHint,
    KFiltersAdjustMenuHint,
    KTexturesAdjustMenuHint,
    KFramesLeftMenuHint,
    KToneAndColorPickerHint,
    KFiltersPickerHint,
    KCircleHint,  // three in a row: Tone & Color, Filters, Textures
    KLinearHint = KCircleHint + 3,
    KBrushMaskHint = KLinearHint + 3,
    KToneAndColorAdjustmentsHint = KBrushMaskHint + 3,
    KModesTabHint,  // three in a row as above
    KTexturesPositioningHint = KModesTabHint + 3,
    KFramesPositioningHint,
};

const FirstLaunchHint& hintSpec(int hint)
{
    static const FirstLaunchHint specs[] = {
        {HintFlag::KRetouchLeftMenu, {}, 6, kNoTag, {6}, {6}},
        {HintFlag::KMagicCropLeftMenu, {}, 23, kNoTag, {31}, {32, 31, 33}},
        {HintFlag::KCloneLeftMenu, {}, 18, 2000, {19, 17}, {19, 17, 2000}},
        {HintFlag::KMoveMeOptimizeRightPanel, {}, 5, 2003, {2003}, {2003}},
        {HintFlag::KMoveMeObjectLeftMenu, {}, 20, 2006, {39}, {39, 22}},
        {HintFlag::KFiltersAdjustLeftMenu, {HintFlag::KFramesLeftMenu, HintFlag::KTexturesAdjustLeftMenu}, 24, kNoTag,
         {28}, {28}},
        {HintFlag::KTexturesAdjustLeftMenu, {HintFlag::KFiltersAdjustLeftMenu, HintFlag::KFramesLeftMenu}, 42, kNoTag,
         {43}, {43}},
        {HintFlag::KFramesLeftMenu, {HintFlag::KFiltersAdjustLeftMenu, HintFlag::KTexturesAdjustLeftMenu}, 36, kNoTag,
         {45}, {45}},
        {HintFlag::KToneAndColorPicker, {}, 51, 52, {52}, {52}},
        {HintFlag::KFiltersPicker, {}, 51, 52, {52}, {52}},
        {HintFlag::KToneAndColorCircleRightPanel,
         {HintFlag::KFiltersCircleRightPanel, HintFlag::KTexturesCircleRightPanel}, 1, 2008, {2008}, {2008}},
        {HintFlag::KFiltersCircleRightPanel,
         {HintFlag::KToneAndColorCircleRightPanel, HintFlag::KTexturesCircleRightPanel}, 2, 2008, {2008}, {2008}},
        {HintFlag::KTexturesCircleRightPanel,
         {HintFlag::KToneAndColorCircleRightPanel, HintFlag::KFiltersCircleRightPanel}, 3, 2008, {2008}, {2008}},
        {HintFlag::KToneAndColorLinearRightPanel,
         {HintFlag::KFiltersLinearRightPanel, HintFlag::KTexturesLinearRightPanel}, 1, 2009, {2009}, {2009}},
        {HintFlag::KFiltersLinearRightPanel,
         {HintFlag::KToneAndColorLinearRightPanel, HintFlag::KTexturesLinearRightPanel}, 2, 2009, {2009}, {2009}},
        {HintFlag::KTexturesLinearRightPanel,
         {HintFlag::KToneAndColorLinearRightPanel, HintFlag::KFiltersLinearRightPanel}, 3, 2009, {2009}, {2009}},
        {HintFlag::KToneAndColorMaskingeRightPanel,
         {HintFlag::KFiltersMaskingeRightPanel, HintFlag::KTexturesMaskingeRightPanel}, 1, 2011, {2011}, {2011}},
        {HintFlag::KFiltersMaskingeRightPanel,
         {HintFlag::KToneAndColorMaskingeRightPanel, HintFlag::KTexturesMaskingeRightPanel}, 2, 2011, {2011}, {2011}},
        {HintFlag::KTexturesMaskingeRightPanel,
         {HintFlag::KToneAndColorMaskingeRightPanel, HintFlag::KFiltersMaskingeRightPanel}, 3, 2011, {2011}, {2011}},
        {HintFlag::KToneAndColorAdjustLeftMenu, {}, 9, kNoTag, {7}, {7, 11}},
        {HintFlag::KToneAndColorPALeftMenu, {HintFlag::KTexturesPALeftMenu, HintFlag::KFiltersPALeftMenu}, 9, kNoTag,
         {13}, {13}},
        {HintFlag::KFiltersPALeftMenu, {HintFlag::KTexturesPALeftMenu, HintFlag::KToneAndColorPALeftMenu}, 24, kNoTag,
         {29}, {29}},
        {HintFlag::KTexturesPALeftMenu, {HintFlag::KFiltersPALeftMenu, HintFlag::KToneAndColorPALeftMenu}, 42, kNoTag,
         {44}, {44}},
        {HintFlag::KTexturesPositionButton, {}, 42, kNoTag, {50}, {50}},
        {HintFlag::KFramesPositionButton, {}, 36, kNoTag, {50}, {50}},
    };
    return specs[hint];
}

/// The list hints: they clear a second flag with their own, and their tips
/// depend on whether an item was chosen.
struct ListHint {
    Tool tool;
    HintFlag flag;
    HintFlag alsoCleared;
    HintFlag partners[2];
    int type;
    std::vector<int> phoneChosen, tabletChosen, phoneNone, tabletNone;
};

const ListHint& listHint(Tool tool)
{
    static const ListHint hints[] = {
        {Tool::KFilters, HintFlag::KFiltersRightMenu, HintFlag::KFiltersAdjustLeftMenu,
         {HintFlag::KTexturesRightMenu, HintFlag::KFramesRightMenu}, 24, {27}, {27, 26}, {}, {26}},
        {Tool::KTextures, HintFlag::KTexturesRightMenu, HintFlag::KTexturesAdjustLeftMenu,
         {HintFlag::KFiltersRightMenu, HintFlag::KFramesRightMenu}, 42, {41}, {41, 40}, {40}, {40}},
        {Tool::KFrames, HintFlag::KFramesRightMenu, HintFlag::KFramesLeftMenu,
         {HintFlag::KFiltersRightMenu, HintFlag::KTexturesRightMenu}, 36, {35}, {34, 35}, {34}, {34}},
    };
    for (const ListHint& h : hints)
        if (h.tool == tool)
            return h;
    return hints[0];
}

/// The offset of a tool in the rows of three (Tone & Color, Filters,
/// Textures), or -1.
int partialApplyIndex(Tool tool)
{
    switch (tool) {
    case Tool::KToneAndColor: return 0;
    case Tool::KFilters: return 1;
    case Tool::KTextures: return 2;
    default: return -1;
    }
}

}  // namespace

GLMenuNotifications::GLMenuNotifications(Hooks hooks, help::HelpToolStates& states, GLElementRecord& record,
                                         ToolSwitching& tools)
    : m_hooks(std::move(hooks)), m_states(states), m_record(record), m_tools(tools)
{
}

HelpToolNumber GLMenuNotifications::tool() const { return m_tools.helpTool(); }

void GLMenuNotifications::shown(int id)
{
    m_tools.setLastShowHelpTip(id);
    m_record.isLastShownGLElementVisible = true;
    m_record.lastHidedGLElement = GLElementRecord::kNoElement;
}

void GLMenuNotifications::hidden(int id)
{
    m_record.lastHidedGLElement = id;
    m_tools.setLastShowHelpTip(GLElementRecord::kNoElement);
}

void GLMenuNotifications::show(int hint)
{
    if (const std::optional<HintRequest> request = takeFirstLaunchHint(hintSpec(hint), tablet(), tool()))
        if (m_hooks.showHint)
            m_hooks.showHint(*request);
}

void GLMenuNotifications::showListHint(int)
{
    const ListHint& h = listHint(tool());
    Settings& settings = Settings::sharedSettings();
    if (!settings.hintFlag(h.flag))
        return;
    const bool partnerShown = !settings.hintFlag(h.partners[0]) || !settings.hintFlag(h.partners[1]);
    settings.setHintFlag(h.flag, false);
    settings.setHintFlag(h.alsoCleared, false);
    if (partnerShown)
        return;
    const bool chosen = m_record.currentItemNumber >= 1;
    const std::vector<int>& tips =
        chosen ? (tablet() ? h.tabletChosen : h.phoneChosen) : (tablet() ? h.tabletNone : h.phoneNone);
    if (!tips.empty() && m_hooks.showHint)
        m_hooks.showHint({h.type, tool(), kNoTag, tips});
}

void GLMenuNotifications::onGLMenuVisibilityChanged(bool v, unsigned id)
{
    if (id == KMainMenu) {
        m_states.mainMenu = v;
        if (v) {
            m_tools.setLastShowHelpTip(0);
            m_record.isLastShownGLElementVisible = true;
        } else {
            m_tools.setLastShowHelpTip(GLElementRecord::kNoElement);
            m_record.lastHidedGLElement = 0;
        }
    }
    const auto shownOrHidden = [&](int element) { v ? shown(element) : hidden(element); };
    const auto shownOrHiddenShort = [&](int element) { v ? shown(element) : hiddenShort(element); };
    const int i = static_cast<int>(id);
    switch (tool()) {
    case Tool::KRetouch:
        if (id == KLeftMenu) {
            m_states.leftAdjustMenu = v;
            if (!v) {
                hidden(i);
            } else {
                m_states.setCurrentButton(help::HelpToolStates::KLassoButton);
                if (!m_hooks.welcomeHelpHidden || m_hooks.welcomeHelpHidden()) {
                    shown(i);
                    show(KRetouchLeftMenuHint);
                }
            }
        } else if (id == KBrushRadiusPanel) {
            m_states.brushRadius = v;
            shownOrHidden(i);
        } else if (id == KEraserRadiusPanel || id == KEraserRadiusPanel2) {
            m_states.eraserRadius = v;
            shownOrHidden(i);
        }
        break;
    case Tool::KToneAndColor:
        if (id == KLeftMenu || id == KLeftAdjustMenu) {
            m_states.leftAdjustMenu = v;
            shownOrHiddenShort(i);
        } else if (id == KBrushGradientPanel || id == KBrushGradientPanel2) {
            m_states.brushGradientPanel = v;
            shownOrHiddenShort(i);
        } else if (id == KCircleGradientPanel) {
            m_states.circleGradientPanel = v;
            shownOrHiddenShort(i);
        } else if (id == KLinearGradientPanel) {
            m_states.linearGradientPanel = v;
            shownOrHiddenShort(i);
        }
        break;
    case Tool::KMagicCrop:
        if (id == KLeftMenu) {
            m_states.leftAdjustMenu = v;
            if (v) {
                shown(i);
                show(KMagicCropLeftMenuHint);
            } else {
                hidden(i);
            }
        }
        break;
    case Tool::KClonestamp:
        if (id == KLeftMenu) {
            m_states.leftAdjustMenu = v;
            if (v) {
                shown(i);
                show(KCloneLeftMenuHint);
            } else {
                hidden(i);
                m_states.setCurrentButton(help::HelpToolStates::KNoRadius);
            }
        } else if (id == KCloneBrushRadiusPanel) {
            m_states.brushRadius = v;
            shownOrHidden(i);
        } else if (id == KCloneEraserRadiusPanel) {
            m_states.eraserRadius = v;
            shownOrHidden(i);
        }
        break;
    case Tool::KMoveMe:
        if (id == KBrushRadiusPanel) {
            m_states.brushRadius = v;
            shownOrHidden(i);
        } else if (id == KEraserRadiusPanel) {
            m_states.eraserRadius = v;
            shownOrHidden(i);
        } else if (id == KOptimizePanel) {
            m_states.optimizePanel = v;
            shownOrHiddenShort(i);
            show(KMoveMeOptimizeHint);
        } else if (id == KMergePanel) {
            m_states.mergePanel = v;
            shownOrHiddenShort(i);
            show(KMoveMeMergeHint);
        } else if (id == KMoveMeLeftAdjustMenu) {
            m_states.leftAdjustMenu = v;
            shownOrHidden(i);
        } else if (id == KMoveMeLeftLayerMenu) {
            m_states.leftLayerMenu = v;
            shownOrHidden(i);
        }
        break;
    case Tool::KFilters:
    case Tool::KTextures:
        adjustPanels(v, id, tool() == Tool::KTextures ? KTexturesAdjustMenuHint : KFiltersAdjustMenuHint);
        break;
    case Tool::KFrames:
        if (id == KRightPanel) {
            m_states.rightPanel = v;
            if (v) {
                m_tools.setLastShowHelpTip(i);
                m_record.isLastShownGLElementVisible = true;
            } else {
                hidden(i);
            }
        } else if (id == KLeftMenu) {
            m_states.leftAdjustMenu = v;
            m_states.rightPanel = v;
            if (v) {
                shown(i);
                show(KFramesLeftMenuHint);
                m_tools.setLastShowHelpTip(i);
                m_record.isLastShownGLElementVisible = true;
            } else {
                hidden(i);
            }
        }
        break;
    case Tool::KNone: break;
    }
}

void GLMenuNotifications::checkTextureMenusVisibility(bool v, unsigned id)
{
    adjustPanels(v, id, KTexturesAdjustMenuHint);
}

void GLMenuNotifications::adjustPanels(bool v, unsigned id, int adjustMenuHint)
{
    const int i = static_cast<int>(id);
    switch (id) {
    case KLeftMenu:
        m_states.leftAdjustMenu = v;
        if (v) {
            shown(i);
            show(adjustMenuHint);
        } else {
            hidden(i);
        }
        break;
    case KRightPanel:
        m_states.rightPanel = v;
        if (v) {
            m_tools.setLastShowHelpTip(i);
            m_record.isLastShownGLElementVisible = true;
        } else {
            hidden(i);
        }
        break;
    case KLeftAdjustMenu: m_states.leftAdjustMenu = v; break;
    case KBrushGradientPanel:
    case KBrushGradientPanel2:
        m_states.brushGradientPanel = v;
        if (!v)
            hiddenShort(i);
        break;
    case KCircleGradientPanel:
        m_states.circleGradientPanel = v;
        if (!v)
            hiddenShort(i);
        break;
    case KLinearGradientPanel:
        m_states.linearGradientPanel = v;
        if (!v)
            hiddenShort(i);
        break;
    default: break;
    }
}

void GLMenuNotifications::maskModeClicked(unsigned id)
{
    const int index = partialApplyIndex(tool());
    const int i = static_cast<int>(id);
    int mode = 0;
    int hint = 0;
    switch (id) {
    case KCircleGradientMode: mode = help::HelpToolStates::KCircle; hint = KCircleHint; break;
    case KLinearGradientMode: mode = help::HelpToolStates::KLinear; hint = KLinearHint; break;
    case KBrushMaskMode: mode = help::HelpToolStates::KBrush; hint = KBrushMaskHint; break;
    default: return;
    }
    m_states.setCurrentApplicationMode(mode);
    m_tools.setLastShowHelpTip(i);
    if (tool() == Tool::KTextures)
        m_record.lastBtnSelected = i;
    show(hint + index);
}

void GLMenuNotifications::onGLElementClicked(unsigned id, int item)
{
    const Tool t = tool();
    const bool partialApply = partialApplyIndex(t) >= 0;
    if (!partialApply && t != Tool::KFrames)
        return;
    const int i = static_cast<int>(id);
    Settings& settings = Settings::sharedSettings();
    switch (id) {
    case KColorPicker:
        if (!partialApply)
            return;
        m_states.colorPickerButton = true;
        m_tools.setLastShowHelpTip(i);
        show(t == Tool::KFilters ? KFiltersPickerHint : KToneAndColorPickerHint);
        break;
    case KWholeImageMode:
        if (!partialApply)
            return;
        m_states.setCurrentApplicationMode(help::HelpToolStates::KEntire);
        if (t == Tool::KToneAndColor) {
            m_tools.setLastShowHelpTip(i);
        } else if (t == Tool::KFilters) {
            const bool partnersDue = settings.hintFlag(settings::HintFlag::KTexturesPALeftMenu) &&
                                     settings.hintFlag(settings::HintFlag::KToneAndColorPALeftMenu);
            if (!partnersDue || m_tools.lastShownGLElement() == GLElementRecord::kNoElement)
                show(KModesTabHint + 1);
            m_record.lastBtnSelected = i;
            m_tools.setLastShowHelpTip(i);
        } else {
            m_record.lastBtnSelected = i;
            m_tools.setLastShowHelpTip(i);
            const bool partnersDue = settings.hintFlag(settings::HintFlag::KFiltersPALeftMenu) &&
                                     settings.hintFlag(settings::HintFlag::KToneAndColorPALeftMenu);
            if (!partnersDue || m_states.leftAdjustMenu || m_states.leftModeMenu)
                show(KModesTabHint + 2);
        }
        break;
    case KCircleGradientMode:
    case KLinearGradientMode:
    case KBrushMaskMode:
        if (partialApply)
            maskModeClicked(id);
        break;
    case KPhotoPositioning:
        if (t != Tool::KTextures && t != Tool::KFrames)
            return;
        m_states.photoPositioningButton = true;
        m_record.lastBtnSelected = i;
        m_tools.setLastShowHelpTip(i);
        show(t == Tool::KTextures ? KTexturesPositioningHint : KFramesPositioningHint);
        break;
    case KCategoryItem:
        if (t == Tool::KToneAndColor)
            return;
        m_states.rightPanelElement = true;
        m_record.currentItemNumber = item;
        if (t == Tool::KFilters)
            m_record.lastBtnSelected = i;
        m_tools.setLastShowHelpTip(i);
        showListHint(0);
        break;
    default: break;
    }
}

void GLMenuNotifications::onLeftTabChanged(int tab)
{
    m_states.setCurrentTab(tab != 0 ? help::HelpToolStates::KAdjustTab : help::HelpToolStates::KModeTab);
    constexpr int kAdjustments = 1;
    constexpr int kModes = 3;
    switch (tool()) {
    case Tool::KToneAndColor:
        if (tab != 0) {
            m_tools.setLastShowHelpTip(kAdjustments);
            m_tools.setLastSelectedTab(kAdjustments);
            show(KToneAndColorAdjustmentsHint);
        } else {
            m_tools.setLastShowHelpTip(kModes);
            m_tools.setLastSelectedTab(kModes);
            show(KModesTabHint);
        }
        break;
    case Tool::KFilters:
    case Tool::KTextures: {
        if (tab != 0) {
            m_tools.setLastShowHelpTip(kAdjustments);
            break;
        }
        const bool filters = tool() == Tool::KFilters;
        const bool due = filters ? m_tools.lastShownGLElement() == kAdjustments
                                 : m_tools.lastShownGLElement() != kModes && m_states.leftAdjustMenu;
        if (due)
            show(KModesTabHint + (filters ? 1 : 2));
        m_tools.setLastShowHelpTip(kModes);
        m_tools.setLastSelectedTab(kModes);
        break;
    }
    default: break;
    }
}

void GLMenuNotifications::showSwitchTabHint(int tab)
{
    const char* key = tab == 1 ? "Adjustments" : tab == 0 ? "Application modes" : nullptr;
    if (key && m_hooks.showTooltip)
        m_hooks.showTooltip(platform::Localization::shared().localizedString(key));
}

void GLMenuNotifications::onApplyButtonVisibilityChanged(bool v)
{
    const Tool t = tool();
    if (!v && (t == Tool::KFilters || t == Tool::KTextures || t == Tool::KFrames))
        m_states.rightPanelElement = false;
}

}  // namespace app
