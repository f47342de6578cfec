/*
 * Decides whether a first-launch hint is due and, once it has come up, marks it as spent. A flag
 * still set in the shared settings means that its hint is yet to be shown.
 */
#include "app/first_launch_hints.h"

namespace app {

void spendHint(const HintRequest& request)
{
    Settings& settings = Settings::sharedSettings();
    for (const std::optional<settings::HintFlag>& flag : {request.flag, request.alsoCleared})
        if (flag)
            settings.setHintFlag(*flag, false);
}

std::optional<HintRequest> takeFirstLaunchHint(const FirstLaunchHint& hint, bool tablet, HelpToolNumber tool)
{
    Settings& settings = Settings::sharedSettings();
    for (settings::HintFlag partner : hint.partners)
        if (!settings.hintFlag(partner)) {
            settings.setHintFlag(hint.flag, false);
            return std::nullopt;
        }
    if (!settings.hintFlag(hint.flag))
        return std::nullopt;
    const std::vector<int>& tips = tablet ? hint.tabletTips : hint.phoneTips;
    if (tips.empty()) {
        settings.setHintFlag(hint.flag, false);
        return std::nullopt;
    }
    // The flag stays set, so asking again before spendHint has run gives the same hint.
    return HintRequest{hint.type, tool, hint.tag, tips, hint.flag};
}

}  // namespace app
