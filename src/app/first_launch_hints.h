#pragma once

#include "settings/settings.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace app {

/// The help number of the active tool, which the help record and the hints
/// use. Brushes has none of its own.
enum class HelpToolNumber : std::uint16_t {
    KRetouch = 0,
    KToneAndColor = 1,
    KMagicCrop = 2,
    KClonestamp = 3,
    KMoveMe = 4,
    KFilters = 5,
    KTextures = 6,
    KFrames = 7,
    KNone = 8,
};

/// A hint to put up: the overlay's hint type, tag and tip numbers, and the
/// first-launch flags that showing it clears. The flags stay set until the
/// hint is really on screen, so a hint that is dropped before it shows, or
/// a program that ends while it waits, leaves it due.
struct HintRequest {
    int type = 0;
    HelpToolNumber tool = HelpToolNumber::KNone;
    int tag = 0;
    std::vector<int> tips;
    std::optional<settings::HintFlag> flag;
    std::optional<settings::HintFlag> alsoCleared;
};

/// A first-launch hint: shown once for whichever of its tools comes first.
/// Its own flag, the flags of the same hint in other tools, and the tips on
/// a phone and on a tablet (no phone tips: on a phone the flag is only
/// cleared).
struct FirstLaunchHint {
    settings::HintFlag flag;
    std::vector<settings::HintFlag> partners;
    int type;
    int tag;
    std::vector<int> phoneTips;
    std::vector<int> tabletTips;
};

/// A hint has come on screen: clears the flags of `request`.
void spendHint(const HintRequest& request);

/// The first-launch rule: a partner already shown clears the own flag and
/// shows nothing; a cleared own flag shows nothing; a hint with no tips on
/// this device only clears its flag; otherwise the hint is due, and its
/// flag is cleared when it shows. Returns the hint to show, if any.
[[nodiscard]] std::optional<HintRequest> takeFirstLaunchHint(const FirstLaunchHint& hint, bool tablet,
                                                            HelpToolNumber tool);

}  // namespace app
