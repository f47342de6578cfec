/*
 * Turns reports about menus, panels, tabs and buttons into updates of the help record, the help
 * button's current element and the first-launch hints. Each report is read in the light of the
 * active tool: menus and panels are mostly looked up in kMenuNotices, while clicks and tabs go
 * through switches. Hints are named by an index into hintSpec, or by tool for the item lists, and
 * a due one goes out through the showHint hook. Several steps read the current element or item, so
 * the order of reading and setting these matters.
 */
#include "app/gl_menu_notifications.h"

#include "app/tool_switching.h"
#include "platform/localization.h"
#include "settings/settings.h"

namespace app {

namespace {

using settings::HintFlag;
using Tool = HelpToolNumber;
constexpr int kNoTag = 2016;

// Each value is an index into the specs of hintSpec, so the two orders must match. A row of three
// takes three indexes: circle 10 to 12, linear 13 to 15, mask 16 to 18, modes tab 20 to 22. A new
// hint has to be added at the same place in both.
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

/// A hint that Tone & Color, Filters and Textures each have, with `flags`
/// in that order: the hint of the tool at `index` is its type, clears the
/// other two's flags, and points at the panel `tag`.
FirstLaunchHint oneOfThree(const HintFlag (&flags)[3], int index, int tag)
{
    std::vector<HintFlag> partners;
    for (int i = 0; i < 3; ++i)
        if (i != index)
            partners.push_back(flags[i]);
    // For index 1 this gives flags[1] as the own flag, flags[0] and flags[2] as partners, and type
    // 2. The panel's tag is also its only tip, on phones and tablets alike.
    return {flags[index], partners, index + 1, tag, {tag}, {tag}};
}

constexpr HintFlag kCircleFlags[3] = {HintFlag::KToneAndColorCircleRightPanel, HintFlag::KFiltersCircleRightPanel,
                                      HintFlag::KTexturesCircleRightPanel};
constexpr HintFlag kLinearFlags[3] = {HintFlag::KToneAndColorLinearRightPanel, HintFlag::KFiltersLinearRightPanel,
                                      HintFlag::KTexturesLinearRightPanel};
constexpr HintFlag kMaskFlags[3] = {HintFlag::KToneAndColorMaskingeRightPanel, HintFlag::KFiltersMaskingeRightPanel,
                                    HintFlag::KTexturesMaskingeRightPanel};
constexpr int kCirclePanelTag = 2008;
constexpr int kLinearPanelTag = 2009;
constexpr int kMaskPanelTag = 2011;

// The table is built on the first call and kept. The index is not checked, so hint must be one of
// the Hint values, 0 to 24, with a row's offset of 0 to 2 already added.
const FirstLaunchHint& hintSpec(int hint)
{
    // Partners name each other, for example the left menus of Filters, Textures and Frames: once
    // one of them has shown, the next of the others to come up only clears its own flag.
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
        oneOfThree(kCircleFlags, 0, kCirclePanelTag),
        oneOfThree(kCircleFlags, 1, kCirclePanelTag),
        oneOfThree(kCircleFlags, 2, kCirclePanelTag),
        oneOfThree(kLinearFlags, 0, kLinearPanelTag),
        oneOfThree(kLinearFlags, 1, kLinearPanelTag),
        oneOfThree(kLinearFlags, 2, kLinearPanelTag),
        oneOfThree(kMaskFlags, 0, kMaskPanelTag),
        oneOfThree(kMaskFlags, 1, kMaskPanelTag),
        oneOfThree(kMaskFlags, 2, kMaskPanelTag),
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
    // Tips for the two devices, with and without a chosen item. An empty list means that
    // showListHint clears the flags without showing anything.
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
    // Fallback for a tool without an entry; onGLElementClicked asks for list hints only in
    // Filters, Textures and Frames.
    return hints[0];
}

/// What the showing or hiding of a menu or panel records.
enum class Notice {
    KPanel,        ///< shown, it is the help button's last element; hidden, the last one hidden
    KPanelShort,   ///< the same, but its hiding leaves the help button's element as it was
    KHiddenShort,  ///< only its hiding is recorded, as above
    KStateOnly,    ///< the help record alone
    KRightPanel,   ///< shown, the help button's last element; hidden as a panel
    KMenu,         ///< a tool's left menu, which brings its first-launch hint as it shows
};

using States = help::HelpToolStates;

/// One menu or panel of a tool (or two tools that share their menus): the
/// flag of the help record it sets, what else it records, and the hint it
/// brings, if any.
struct MenuNotice {
    Tool tool;
    Tool alsoFor;
    unsigned identifier;
    bool States::*state;
    Notice notice;
    // The value -1 stands for none. Entries of kind KMenu must have a hint, since noticed passes
    // it on unchecked.
    int hint = -1;
};

using N = GLMenuNotifications;
// An entry is found by tool and id together, so the same id can be recorded differently:
// KLeftAdjustMenu is a KPanelShort in Tone & Color but KStateOnly in Filters and Textures. The
// left menus of Retouch and Frames are left out because onGLMenuVisibilityChanged handles them
// before it looks here.
constexpr MenuNotice kMenuNotices[] = {
    {Tool::KRetouch, Tool::KRetouch, N::KBrushRadiusPanel, &States::brushRadius, Notice::KPanel},
    {Tool::KRetouch, Tool::KRetouch, N::KEraserRadiusPanel, &States::eraserRadius, Notice::KPanel},
    {Tool::KRetouch, Tool::KRetouch, N::KEraserRadiusPanel2, &States::eraserRadius, Notice::KPanel},
    {Tool::KToneAndColor, Tool::KToneAndColor, N::KLeftMenu, &States::leftAdjustMenu, Notice::KPanelShort},
    {Tool::KToneAndColor, Tool::KToneAndColor, N::KLeftAdjustMenu, &States::leftAdjustMenu, Notice::KPanelShort},
    {Tool::KToneAndColor, Tool::KToneAndColor, N::KBrushGradientPanel, &States::brushGradientPanel, Notice::KPanelShort},
    {Tool::KToneAndColor, Tool::KToneAndColor, N::KBrushGradientPanel2, &States::brushGradientPanel, Notice::KPanelShort},
    {Tool::KToneAndColor, Tool::KToneAndColor, N::KCircleGradientPanel, &States::circleGradientPanel, Notice::KPanelShort},
    {Tool::KToneAndColor, Tool::KToneAndColor, N::KLinearGradientPanel, &States::linearGradientPanel, Notice::KPanelShort},
    {Tool::KMagicCrop, Tool::KMagicCrop, N::KLeftMenu, &States::leftAdjustMenu, Notice::KMenu, KMagicCropLeftMenuHint},
    {Tool::KClonestamp, Tool::KClonestamp, N::KLeftMenu, &States::leftAdjustMenu, Notice::KMenu, KCloneLeftMenuHint},
    {Tool::KClonestamp, Tool::KClonestamp, N::KCloneBrushRadiusPanel, &States::brushRadius, Notice::KPanel},
    {Tool::KClonestamp, Tool::KClonestamp, N::KCloneEraserRadiusPanel, &States::eraserRadius, Notice::KPanel},
    {Tool::KMoveMe, Tool::KMoveMe, N::KBrushRadiusPanel, &States::brushRadius, Notice::KPanel},
    {Tool::KMoveMe, Tool::KMoveMe, N::KEraserRadiusPanel, &States::eraserRadius, Notice::KPanel},
    {Tool::KMoveMe, Tool::KMoveMe, N::KOptimizePanel, &States::optimizePanel, Notice::KPanelShort, KMoveMeOptimizeHint},
    {Tool::KMoveMe, Tool::KMoveMe, N::KMergePanel, &States::mergePanel, Notice::KPanelShort, KMoveMeMergeHint},
    {Tool::KMoveMe, Tool::KMoveMe, N::KMoveMeLeftAdjustMenu, &States::leftAdjustMenu, Notice::KPanel},
    {Tool::KMoveMe, Tool::KMoveMe, N::KMoveMeLeftLayerMenu, &States::leftLayerMenu, Notice::KPanel},
    {Tool::KFilters, Tool::KFilters, N::KLeftMenu, &States::leftAdjustMenu, Notice::KMenu, KFiltersAdjustMenuHint},
    {Tool::KTextures, Tool::KTextures, N::KLeftMenu, &States::leftAdjustMenu, Notice::KMenu, KTexturesAdjustMenuHint},
    {Tool::KFilters, Tool::KTextures, N::KRightPanel, &States::rightPanel, Notice::KRightPanel},
    {Tool::KFilters, Tool::KTextures, N::KLeftAdjustMenu, &States::leftAdjustMenu, Notice::KStateOnly},
    {Tool::KFilters, Tool::KTextures, N::KBrushGradientPanel, &States::brushGradientPanel, Notice::KHiddenShort},
    {Tool::KFilters, Tool::KTextures, N::KBrushGradientPanel2, &States::brushGradientPanel, Notice::KHiddenShort},
    {Tool::KFilters, Tool::KTextures, N::KCircleGradientPanel, &States::circleGradientPanel, Notice::KHiddenShort},
    {Tool::KFilters, Tool::KTextures, N::KLinearGradientPanel, &States::linearGradientPanel, Notice::KHiddenShort},
    {Tool::KFrames, Tool::KFrames, N::KRightPanel, &States::rightPanel, Notice::KRightPanel},
};

const MenuNotice* menuNotice(Tool tool, unsigned identifier)
{
    for (const MenuNotice& n : kMenuNotices)
        if ((n.tool == tool || n.alsoFor == tool) && n.identifier == identifier)
            return &n;
    return nullptr;
}

/// The offset of a tool in the rows of three (Tone & Color, Filters,
/// Textures), or -1.
int partialApplyIndex(Tool tool)
{
    // Serves as the offset into each row of three: the linear hint of Filters is 13 + 1 = 14.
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

// Makes the element current and drops the last hidden one, the reverse of hidden, which sets that
// one and leaves no current element.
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

// The first-launch rule is applied before the hook is looked at, so a flag can be cleared here
// with no hook set. A due hint without a hook is dropped but stays due, because
// takeFirstLaunchHint leaves its flag set.
void GLMenuNotifications::show(int hint)
{
    if (const std::optional<HintRequest> request = takeFirstLaunchHint(hintSpec(hint), tablet(), tool()))
        if (m_hooks.showHint)
            m_hooks.showHint(*request);
}

// Applies the same rule as takeFirstLaunchHint, but to a pair of flags, the list's and the tool's
// left menu's, so that retiring the list hint also retires the menu hint.
void GLMenuNotifications::showListHint(int)
{
    const ListHint& h = listHint(tool());
    Settings& settings = Settings::sharedSettings();
    if (!settings.hintFlag(h.flag))
        return;
    const bool partnerShown = !settings.hintFlag(h.partners[0]) || !settings.hintFlag(h.partners[1]);
    if (partnerShown) {
        settings.setHintFlag(h.flag, false);
        settings.setHintFlag(h.alsoCleared, false);
        return;
    }
    // Item numbers from 1 up count as chosen; 0 or less picks the other tips. In Filters on a
    // phone, item 2 gives tip 27, while item 0 gives an empty list and only clears the flags.
    const bool chosen = m_record.currentItemNumber >= 1;
    const std::vector<int>& tips =
        chosen ? (tablet() ? h.tabletChosen : h.phoneChosen) : (tablet() ? h.tabletNone : h.phoneNone);
    if (tips.empty() || !m_hooks.showHint) {
        settings.setHintFlag(h.flag, false);
        settings.setHintFlag(h.alsoCleared, false);
        return;
    }
    m_hooks.showHint({h.type, tool(), kNoTag, tips, h.flag, h.alsoCleared});
}

void GLMenuNotifications::onGLMenuVisibilityChanged(bool v, unsigned id)
{
    // The main menu is element 0 and is recorded whatever the tool. There is no return, so the
    // lookups for the active tool below still run.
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
    const int i = static_cast<int>(id);
    const Tool t = tool();
    if (t == Tool::KRetouch && id == KLeftMenu) {
        // Its hint waits while the welcome screen's help button shows.
        m_states.leftAdjustMenu = v;
        if (!v) {
            hidden(i);
        } else {
            m_states.setCurrentButton(help::HelpToolStates::KLassoButton);
            // While the welcome help is visible only the help record changes: no element is set
            // and no hint comes. With no hook it counts as hidden.
            if (!m_hooks.welcomeHelpHidden || m_hooks.welcomeHelpHidden()) {
                shown(i);
                show(KRetouchLeftMenuHint);
            }
        }
        return;
    }
    if (t == Tool::KFrames && id == KLeftMenu) {
        // The Frames menu stands for its right panel too.
        m_states.leftAdjustMenu = v;
        m_states.rightPanel = v;
        if (v) {
            shown(i);
            show(KFramesLeftMenuHint);
        }
        noticed(static_cast<int>(Notice::KRightPanel), v, i);
        return;
    }
    if (const MenuNotice* notice = menuNotice(t, id)) {
        // The arrow binds tighter than .*, so this sets the field of m_states that the entry
        // points at.
        m_states.*notice->state = v;
        noticed(static_cast<int>(notice->notice), v, i, notice->hint);
        // Comes after the table entry, which records the menu as hidden; with the menu gone, no
        // radius button is current any more.
        if (t == Tool::KClonestamp && id == KLeftMenu && !v)
            m_states.setCurrentButton(help::HelpToolStates::KNoRadius);
    }
}

// Records the showing or hiding according to its kind. The kind comes as an int because Notice
// exists only in this file.
void GLMenuNotifications::noticed(int kind, bool v, int i, int hint)
{
    switch (static_cast<Notice>(kind)) {
    case Notice::KPanel:
        v ? shown(i) : hidden(i);
        break;
    case Notice::KPanelShort:
        v ? shown(i) : hiddenShort(i);
        // Entries of this kind may have no hint, and hintSpec would read out of range with -1.
        if (hint >= 0)
            show(hint);
        break;
    case Notice::KHiddenShort:
        if (!v)
            hiddenShort(i);
        break;
    case Notice::KStateOnly:
        break;
    case Notice::KRightPanel:
        if (v) {
            m_tools.setLastShowHelpTip(i);
            m_record.isLastShownGLElementVisible = true;
        } else {
            hidden(i);
        }
        break;
    case Notice::KMenu:
        if (v) {
            shown(i);
            show(hint);
        } else {
            hidden(i);
        }
        break;
    }
}

// The same path as for other menus, but with Textures fixed instead of the active tool. A hint
// that comes of it still carries the active tool, which show asks for itself.
void GLMenuNotifications::checkTextureMenusVisibility(bool v, unsigned id)
{
    if (const MenuNotice* notice = menuNotice(Tool::KTextures, id)) {
        m_states.*notice->state = v;
        noticed(static_cast<int>(notice->notice), v, static_cast<int>(id), notice->hint);
    }
}

void GLMenuNotifications::maskModeClicked(unsigned id)
{
    // For a tool outside the three this is -1, which would pick the hint before the row, so
    // callers must check first, as onGLElementClicked does.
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
    // Other tools record nothing here. Frames gets through for photo positioning and category
    // items; the other cases turn it away.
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
        // Textures shares the hint of Tone & Color, so its picker brings nothing once that has
        // shown.
        show(t == Tool::KFilters ? KFiltersPickerHint : KToneAndColorPickerHint);
        break;
    case KWholeImageMode:
        if (!partialApply)
            return;
        m_states.setCurrentApplicationMode(help::HelpToolStates::KEntire);
        if (t == Tool::KToneAndColor) {
            m_tools.setLastShowHelpTip(i);
        } else if (t == Tool::KFilters) {
            // With a partner already shown, the call to show only clears the own flag. With both
            // partners still due, the hint can come only if no element is current, so this has to
            // be tested before setLastShowHelpTip records the click.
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
            // The same test as in Filters, except that with both partners still due it is an open
            // left menu that lets the hint through.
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
    // The ids that the help tip and the last selected tab are given for the two tabs; they differ
    // from the tab numbers.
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
        // Filters shows the hint only on coming from the adjustments tab; Textures asks that the
        // modes tab is not already current and that its left menu is open. The answer must be
        // taken before the lines below make kModes current, since both conditions read the current
        // element.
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
    // Here only 1 and 0 are known; any other tab brings no tooltip. The text is a localization
    // key.
    const char* key = tab == 1 ? "Adjustments" : tab == 0 ? "Application modes" : nullptr;
    if (key && m_hooks.showTooltip)
        m_hooks.showTooltip(platform::Localization::shared().localizedString(key));
}

void GLMenuNotifications::onApplyButtonVisibilityChanged(bool v)
{
    const Tool t = tool();
    // A click on a category item sets this flag; a hidden apply button clears it in the three
    // tools with an item list. Showing the button changes nothing.
    if (!v && (t == Tool::KFilters || t == Tool::KTextures || t == Tool::KFrames))
        m_states.rightPanelElement = false;
}

}  // namespace app
