#pragma once

#include "help/help_tip_container.h"
#include "platform/ui/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace help {

/// The hint types that choose a builder and the bubbles shown.
enum class GlobalHelpType : std::uint16_t {
    KToneAndColorPanel = 1,
    KFiltersPanel = 2,
    KTexturesPanel = 3,
    KRetouchAndMoveMeStart = 4,
    KMoveMePanel = 5,
    KRetouchStart = 6,
    KToneAndColorStart = 9,
    KCloneLeftMenu = 17,
    KCloneSelectedBrush = 18,
    KMoveMeStart = 20,
    KMagicCropStart = 23,
    KFiltersStart = 24,
    KFiltersApplyReset = 25,
    KFramesStart = 36,
    KTexturesStart = 42,
    KOnScreenGestures = 51,
};

/// Panel elements: the panel a panel hint is about, and the tag of its
/// bubbles. `KNone` goes with every other hint.
enum class PanelElement : int {
    KBrush = 2000,
    KEraser = 2001,
    KCloneEraser = 2002,
    KMoveMeObject = 2003,
    KMoveMeObjectFirst = 2004,
    KMoveMeObjectSecond = 2005,
    KMoveMeMerge = 2006,
    KEllipticalGradient = 2008,
    KLinearGradient = 2009,
    KColorAdjustment = 2010,
    KMaskingBrush = 2011,
    KColorMarking = 2012,
    KNone = 2016,
};

/// On-screen controls a hint may point at. Where the owner can say where
/// the control really is, the bubble points there; otherwise at the place
/// the hint's own table gives, reckoned from the window and the size of the
/// main tools button (or at the shown control nearest that place).
enum class HintControl : int {
    KNone = 0,
    KMainMenuButton,
    KHistoryButton,
    KShowOriginalButton,
    /// The item chosen on the tool's strip (the filter, texture or frame
    /// tapped last), which a second tap shows the photo without.
    KChosenItem,
};

/// Where the owner's controls are now, in the overlay's points; nullopt
/// where it cannot tell.
using ControlLocator = std::function<std::optional<ui::Rect>(HintControl)>;
/// The on-canvas controls the owner shows now, in the overlay's points.
using ShownControls = std::function<std::vector<ui::Rect>()>;

/// The device and window a hint is built for.
struct HintDevice {
    bool tablet = true;
    /// The first of the user's languages is German.
    bool german = false;
    ui::Size window;
    /// The size of the main tools button, the unit of every position.
    ui::Size unit;
    /// The on-canvas controls shown now, as large as ring items and panel
    /// buttons (not their discs and plates), in the overlay's points. An arrow is drawn to the one nearest the place its
    /// table gives, and bubbles keep clear of them all; empty: the tables'
    /// places stand.
    std::vector<ui::Rect> controls;
};

/// One bubble to build: everything `HelpTipContainer::initHelpTip` takes,
/// its tag and the autoresizing mask set after building (0 keeps the
/// container's own).
struct HintBubble {
    int tag = 0;
    HelpTipIconKind icon = HelpTipIconKind::KTap;
    int iconIndex = 0;
    HelpTipBubbleType bubble = HelpTipBubbleType::KBlueMedium;
    std::string text;
    HelpTipPlacement placement = HelpTipPlacement::KPlain;
    ui::Rect target;
    unsigned mask = 0;
    /// The orientation the bubble was laid out for, when it records one
    /// (1 portrait, 3 landscape).
    int recordsOrientation = 0;
    /// The bubble is kept as the overlay's second one (the history tip).
    bool keptAsHistory = false;
};

/// The bubbles of hint `type` for the caller's tip identifiers in order
/// (panel hints use `element` instead). Identifiers a builder does not know
/// build nothing; one named twice builds two bubbles.
[[nodiscard]] std::vector<HintBubble> buildHint(GlobalHelpType type, PanelElement element, std::span<const int> tips,
                                                const HintDevice& device, const ControlLocator& locate = {});

/// The bubbles of a panel of `kind` (0 Retouch, 1 Tone & Color, 3 Clone
/// Stamp, 4 Move Me, 5 Filters, 6 Textures) for `element`.
[[nodiscard]] std::vector<HintBubble> buildPanelTips(int kind, PanelElement element, const HintDevice& device);

/// The bubbles of the overlay's single-type mode for tip type `type`
/// (panel tips take `element`). The first bubble not kept as the history
/// one is the overlay's first.
[[nodiscard]] std::vector<HintBubble> buildSingleType(int type, PanelElement element, const HintDevice& device);

/// The tags a hint type shows, each with its show mode and tool number.
struct ShownTag {
    int tag;
    int mode;
    int tool;
};
[[nodiscard]] std::span<const ShownTag> shownTags(GlobalHelpType type);

/// Every text key of the catalogue, phone variants included, for the
/// localisation table's check.
[[nodiscard]] std::vector<std::string> hintTextKeys();

}  // namespace help
