#pragma once

#include "help/help_page_view.h"

#include <span>

namespace help {

/// Every illustrated help page.
enum class HelpPageId : int {
    KMainHelpPage1,
    KAdjustHelpPage1,
    KRetouchHelpPage0,
    KRetouchHelpPage1,
    KCloneStampHelpPage0,
    KCloneStampHelpPage1,
    KCloneStampHelpPage2,
    KMagicCropHelpPage0,
    KMagicCropHelpPage1,
    KMagicCropHelpPage2,
    KMoveMeHelpPage0,
    KMoveMeHelpPage1,
    KMoveMeHelpPage2,
    KMoveMeHelpPage3,
    KMoveMeHelpPage4,
    KFilterHelpPage1,
    KFilterHelpPage2,
    KFilterHelpPage3,
    KFilterHelpPage4,
    KFramesHelpPage1,
    KFramesHelpPage2,
    KTextureHelpPage1,
    KTextureHelpPage2,
    KTextureHelpPage3,
    KTextureHelpPage4,
};

/// The pages that are built but that no chapter shows: the Tiny Planet
/// page of Filters.
inline constexpr HelpPageId kPagesOutsideChapters[] = {HelpPageId::KFilterHelpPage2};

/// The rows of a page, in drawing order.
[[nodiscard]] std::span<const HelpRow> helpPageRows(HelpPageId page);

// The tables, one file per group of tools.
std::span<const HelpRow> mainAndToneHelpRows(HelpPageId page);
std::span<const HelpRow> retouchAndCloneHelpRows(HelpPageId page);
std::span<const HelpRow> cropAndMoveHelpRows(HelpPageId page);
std::span<const HelpRow> effectsHelpRows(HelpPageId page);

}  // namespace help
