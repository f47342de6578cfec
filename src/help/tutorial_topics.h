#pragma once

#include <array>
#include <span>
#include <string_view>

namespace help {

/// What a tutorial teaches. Each topic is a guide page that ships with the
/// program (a file of the bundle's "guide" folder); every tutorial screen
/// opens the page of the entry's topic.
enum class TutorialTopic : int {
    KGeneral = 0,
    KToneColor,
    KUncropping,
    KStraightening,
    KRetouch,
    KCloneStamp,
    KMoveMe,
    KFilters,
    KTextures,
    KFrames,
};
inline constexpr int kTutorialTopicCount = 10;

/// The bundle file of a topic's guide page ("guide/retouch.txt").
[[nodiscard]] std::string_view guideFileOf(TutorialTopic topic);

/// One entry of the paged tutorial screens: the texts (English keys of the
/// localisation table), the picture of its button, the tool icon above it
/// and the usage key that records whether it was opened.
struct TutorialEntry {
    TutorialTopic topic;
    std::string_view title;
    std::string_view description;
    std::string_view picture;
    std::string_view highlightedPicture;
    /// Empty for an entry without a tool.
    std::string_view toolIcon;
    std::string_view toolIconWhileOpening;
    std::string_view usageKey;
};

/// One row of the tutorial table screen.
struct TutorialRow {
    TutorialTopic topic;
    std::string_view title;
    std::string_view description;
    std::string_view thumbnail;
};

/// The phone's tutorials screen, in its order.
[[nodiscard]] std::span<const TutorialEntry, kTutorialTopicCount> phoneTutorials();
/// The tablet's tutorials screen: the same entries, Filters before Move Me,
/// with pictures of its own.
[[nodiscard]] std::span<const TutorialEntry, kTutorialTopicCount> tabletTutorials();
/// The tutorial table screen's rows, with their older texts.
[[nodiscard]] std::span<const TutorialRow, kTutorialTopicCount> tableTutorials();
/// The tutorial pages screen: the table's texts in an order of its own.
[[nodiscard]] std::span<const TutorialRow, kTutorialTopicCount> pagedTutorials();
/// A picture button's tag as an entry index: tags above 8 count as 9.
[[nodiscard]] int entryForTag(int tag);

/// The timed usage event of the tutorials screens ("%s_Tutorials").
inline constexpr std::string_view kTutorialsEvent = "%s_Tutorials";

}  // namespace help
