#pragma once

#include "opengl/photoeditor/tools/retouch/retouch_photo_editor_tool.h"

/// What the two sides of the Retouch tool share: its marking, the strokes,
/// the refinement and clearing the mark (retouch_marking.cpp), and its
/// removal (retouch_photo_editor_tool.cpp). Both are members of
/// `RetouchPhotoEditorTool`; this header is theirs alone.
namespace retouchmarking {

/// The optimize panel of the menu.
constexpr int kSelectionPanel = 4;

const char* const kNotEnoughMemory = "Not enough free memory to optimize selection.";
const char* const kUnreadable = "The marked area could not be read from the photo.";

/// A run that left no pixels to write and named no reason of its own ran
/// out of memory.
inline RetouchOutcome failureOf(RetouchOutcome outcome)
{
    return outcome == RetouchOutcome::KDone ? RetouchOutcome::KOutOfMemory : outcome;
}

}  // namespace retouchmarking
