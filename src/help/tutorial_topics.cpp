/*
 * Holds the fixed texts, pictures and usage keys of the ten tutorials and hands them out as
 * read-only spans. kTopics is the shared source of the phone and tablet lists, copied into kPhone
 * and kTablet at compile time; kTable carries the table screen's own texts and order.
 * pagedTutorials joins kTable's texts with kTablet's pictures on its first call. The data has
 * static storage, so the spans and their string views stay valid until the program ends. A new
 * topic needs an entry in each table, order list and guideFileOf's file list.
 */
#include "help/tutorial_topics.h"

#include <algorithm>

namespace help {

namespace {

using T = TutorialTopic;

// These texts serve the phone and tablet lists alike and double as lookup keys for the
// translations, so a changed letter here needs the same change in the localisation table.
constexpr std::string_view kGeneralTitle = "General overview";
constexpr std::string_view kGeneralText =
    "Acquaint yourself with the app and start creating with its photo-editing tools.";
constexpr std::string_view kToneTitle = "Making tonal and color adjustments selectively with the Tone&Color tool";
constexpr std::string_view kToneText = "Use the selective editing options to make your photos look vivid and vibrant.";
// kTable spells this title out again, as it does the general, straightening and Move Me ones.
// Change both places together, or two screens name the same tutorial differently.
constexpr std::string_view kUncropTitle = "Uncropping images with Magic Crop";
constexpr std::string_view kUncropText = "Crop and uniquely expand images with the Brelvo’s Magic Crop tool.";
constexpr std::string_view kStraightenTitle = "Straightening uneven horizons with Magic Crop";
constexpr std::string_view kStraightenText = "Straighten crooked horizon lines in photos while keeping their size.";
constexpr std::string_view kRetouchTitle = "Removing unwanted content with the Retouch tool";
constexpr std::string_view kRetouchText =
    "Make your photos perfectly clear by removing unwanted content from them fast and easily.";
constexpr std::string_view kCloneTitle = "Using the Brelvo’s Clone Stamp tool";
constexpr std::string_view kCloneText =
    "Clone content in your photos to repair the background in them or to duplicate objects.";
constexpr std::string_view kMoveTitle = "Moving objects with the Move Me tool";
constexpr std::string_view kMoveText = "Make your photos’ motionless objects come alive and arrange them all as desired.";
constexpr std::string_view kFiltersTitle = "Applying the Brelvo’s filters partially";
constexpr std::string_view kFiltersText =
    "Combine the app’s filters within your images to create truly artistic effects in them.";
constexpr std::string_view kTexturesTitle = "Applying the Brelvo’s textures partially";
constexpr std::string_view kTexturesText =
    "Give your photos or its parts a tactile look by using the tool’s partial application modes.";
constexpr std::string_view kFramesTitle = "Applying the Brelvo’s frames";
constexpr std::string_view kFramesText =
    "Make your photos look complete and more personal with the Brelvo’s pack of frames of different categories.";

/// A tutorial as both paged screens show it: its texts and usage key once,
/// with the pictures of each screen. The phone's pictures are their own
/// highlight; only the phone shows the tool's icon.
struct Topic {
    // Row i of kTopics holds the topic whose enum value is i. kTabletOrder picks rows by position
    // and relies on that.
    TutorialTopic topic;
    std::string_view title;
    std::string_view description;
    std::string_view usageKey;
    std::string_view phonePicture;
    std::string_view tabletPicture;
    std::string_view tabletHighlightedPicture;
    std::string_view toolIcon;
    std::string_view toolIconWhileOpening;
};

// Each picture shows its own topic: the uncropping entry the uncropped
// photo, the straightening entry the straightened one.
constexpr Topic kTopics[kTutorialTopicCount] = {
    {T::KGeneral, kGeneralTitle, kGeneralText, "General_Overview_Tutorial_Clicked", "tut_general_v_2.png",
     "tut_general_v_2.png", "tut_general_v_2_highlighted.png", "", ""},
    {T::KToneColor, kToneTitle, kToneText, "Partial_Tone_and_Color_Tutorial_Clicked", "tut_adjust_v_2.png",
     "tut_adjust_v_2.png", "tut_adjust_v_2_highlighted.png", "tool_adjust.png", "tool_adjust_highlighted.png"},
    {T::KUncropping, kUncropTitle, kUncropText, "Uncropping_Tutorial_Clicked", "tut_crop_1_v_2.png",
     "tut_crop_1_v_2.png", "tut_crop_1_v_2_highlighted.png", "tool_magic_crop.png", "tool_magic_crop_highlighted.png"},
    {T::KStraightening, kStraightenTitle, kStraightenText, "Straightening_Tutorial_Clicked", "tut_crop_2_v_2.png",
     "tut_crop_2_v_2.png", "tut_crop_2_v_2_highlighted.png", "tool_magic_crop.png", "tool_magic_crop_highlighted.png"},
    {T::KRetouch, kRetouchTitle, kRetouchText, "Retouch_Tutorial_Clicked", "tut_retouch_v_2.png",
     "tut_retouch_v_2.png", "tut_retouch_v_2_highlighted.png", "tool_retouch.png", "tool_retouch_highlighted.png"},
    {T::KCloneStamp, kCloneTitle, kCloneText, "Clone_Stamp_Tutorial_Clicked", "tut_clone_v_2.png", "tut_clone_v_2.png",
     "tut_clone_v_2_highlighted.png", "tool_clone.png", "tool_clone_highlighted.png"},
    {T::KMoveMe, kMoveTitle, kMoveText, "Move_Me_Tutorial_Clicked", "tut_move_me_v_2.png", "tut_move_v_2.png",
     "tut_move_v_2_highlighted.png", "tool_move_me.png", "tool_move_me_highlighted.png"},
    {T::KFilters, kFiltersTitle, kFiltersText, "Partial_Filters_Tutorial_Clicked", "tut_filters_v_2.png",
     "tut_filters_v_2.png", "tut_filters_v_2_highlighted.png", "tool_filters.png", "tool_filters_highlighted.png"},
    {T::KTextures, kTexturesTitle, kTexturesText, "Partial_Textures_Tutorial_Clicked", "tut_textures_v_2.png",
     "tut_textures_v_2.png", "tut_textures_v_2_highlighted.png", "tool_textures.png", "tool_textures_highlighted.png"},
    {T::KFrames, kFramesTitle, kFramesText, "Frames_Tutorial_Clicked", "tut_frames_v_2.png", "tut_frames_v_2.png",
     "tut_frames_v_2_highlighted.png", "tool_frames.png", "tool_frames_highlighted.png"},
};

/// The phone's screen lists the topics in their order; the tablet's puts
/// Filters before Move Me.
constexpr int kTabletOrder[kTutorialTopicCount] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 9};

constexpr std::array<TutorialEntry, kTutorialTopicCount> kPhone = [] {
    std::array<TutorialEntry, kTutorialTopicCount> entries{};
    for (int i = 0; i < kTutorialTopicCount; ++i) {
        const Topic& t = kTopics[i];
        // Filled by position in TutorialEntry's member order, where usageKey comes last although
        // Topic has it fourth. All members but the topic are string views, so two swapped values
        // would still compile.
        entries[i] = {t.topic, t.title, t.description, t.phonePicture, t.phonePicture, t.toolIcon,
                      t.toolIconWhileOpening, t.usageKey};
    }
    return entries;
}();

constexpr std::array<TutorialEntry, kTutorialTopicCount> kTablet = [] {
    std::array<TutorialEntry, kTutorialTopicCount> entries{};
    for (int i = 0; i < kTutorialTopicCount; ++i) {
        // Entry 6 reads kTopics[7], Filters, and entry 7 reads kTopics[6], Move Me; the other
        // entries keep their own index.
        const Topic& t = kTopics[kTabletOrder[i]];
        entries[i] = {t.topic, t.title, t.description, t.tabletPicture, t.tabletHighlightedPicture, "", "", t.usageKey};
    }
    return entries;
}();

// The table screen uses its row number as the index here, so this order is the one shown. It is
// not the enum's: uncropping is row 1 but has the value 2.
constexpr TutorialRow kTable[kTutorialTopicCount] = {
    {T::KGeneral, "General overview",
     "Acquaint yourself with the app to start creating with its complete set of powerful photo editing tools.",
     "tut_general.png"},
    {T::KUncropping, "Uncropping images with Magic Crop",
     "Feel like a photo magician able to uniquely uncrop images.", "tut_crop_1.png"},
    {T::KStraightening, "Straightening uneven horizons with Magic Crop",
     "Straighten a crooked horizon in your photo while keeping its size.", "tut_crop_2.png"},
    {T::KToneColor, "Color correcting photos with Tone&Color",
     "Make your photos look more vivid with the Brelvo Tone&Color tool.", "tut_adjust.png"},
    {T::KRetouch, "Removing unwanted content from photos",
     "Make your photos crystal clear by removing unwanted content from them fast and easily.", "tut_retouch.png"},
    {T::KCloneStamp, "Using the Brelvo Clone Stamp tool",
     "Clone content in two different ways – lock the Source pointer in one place or let it move more freely when "
     "cloning.",
     "tut_clone.png"},
    {T::KFilters, "Applying filters to images in Brelvo",
     "Set the mood of your photos by using the Brelvo’s vast collection of high quality filters.", "tut_filters.png"},
    {T::KMoveMe, "Moving objects with the Move Me tool",
     "Make the motionless objects in your photos come alive to arrange them as desired and feel like the master of "
     "your photos.",
     "tut_moveme.png"},
    {T::KTextures, "Applying textures to images in Brelvo",
     "Determine the atmosphere of your photos with the Brelvo’s wide collection of textures.", "tut_tex.png"},
    {T::KFrames, "Adding frames to images in Brelvo",
     "Make your photos look complete and more personal with the Brelvo’s pack of frames of different types.",
     "tut_border.png"},
};

// Searches by topic because a topic's value is not its row. The result is dereferenced without a
// test for the end, so kTable must keep a row for each topic. The reference points into kTable
// itself.
const TutorialRow& tableRow(TutorialTopic topic)
{
    return *std::find_if(std::begin(kTable), std::end(kTable), [topic](const TutorialRow& row) { return row.topic == topic; });
}

}  // namespace

std::string_view guideFileOf(TutorialTopic topic)
{
    // Listed in enum order, since the enum value is the index: KRetouch is 4 and gives
    // "guide/retouch.txt".
    static constexpr std::string_view kFiles[kTutorialTopicCount] = {
        "guide/general.txt",  "guide/tone_color.txt", "guide/uncropping.txt", "guide/straightening.txt",
        "guide/retouch.txt",  "guide/clone_stamp.txt", "guide/move_me.txt",   "guide/filters.txt",
        "guide/textures.txt", "guide/frames.txt",
    };
    const int index = static_cast<int>(topic);
    // An int cast to the enum can lie outside the list; such a topic gets an empty view rather
    // than a read past the array.
    return index >= 0 && index < kTutorialTopicCount ? kFiles[index] : std::string_view{};
}

// The spans carry their length in the type, so a table of another size would not compile here, and
// callers can index 0 to 9 without asking for the size.
std::span<const TutorialEntry, kTutorialTopicCount> phoneTutorials() { return kPhone; }
std::span<const TutorialEntry, kTutorialTopicCount> tabletTutorials() { return kTablet; }
std::span<const TutorialRow, kTutorialTopicCount> tableTutorials() { return kTable; }

std::span<const TutorialRow, kTutorialTopicCount> pagedTutorials()
{
    // Built once, on the first call, and kept for the program's life, because the returned span
    // only points at the rows. A plain local array would be gone when the function returns.
    static const std::array<TutorialRow, kTutorialTopicCount> rows = [] {
        // Each topic has to stand here exactly once; a repeated one would push another out of the
        // list.
        constexpr T kOrder[kTutorialTopicCount] = {T::KGeneral, T::KToneColor, T::KRetouch,     T::KCloneStamp,
                                                   T::KMoveMe,  T::KFilters,   T::KTextures,    T::KUncropping,
                                                   T::KStraightening, T::KFrames};
        std::array<TutorialRow, kTutorialTopicCount> result{};
        for (int i = 0; i < kTutorialTopicCount; ++i) {
            // A copy, so that the new thumbnail set below leaves the table screen's row as it is.
            result[i] = tableRow(kOrder[i]);
            // The pages show the larger pictures of the tablet's screen.
            result[i].thumbnail = std::find_if(kTablet.begin(), kTablet.end(), [&](const TutorialEntry& e) {
                                      // Matched by topic since the two lists differ in order:
                                      // Retouch is entry 2 here and 4 in kTablet, and its
                                      // "tut_retouch.png" becomes "tut_retouch_v_2.png". A match
                                      // is always found, as kTablet covers each topic.
                                      return e.topic == kOrder[i];
                                  })->picture;
        }
        return result;
    }();
    return std::span<const TutorialRow, kTutorialTopicCount>(rows);
}

// Brings a tag into the range of the ten entries: -3 gives 0, 4 stays 4, 12 gives 9. Callers index
// fixed-size spans with the result unchecked, so the upper bound must stay the last entry's index.
int entryForTag(int tag) { return std::clamp(tag, 0, 9); }

}  // namespace help
