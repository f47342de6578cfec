#pragma once

#include <cfloat>

/// The numbers of the action channel. An action is an id with two doubles and
/// answers a double. The same numbering runs in both directions: the shell
/// sends actions to the editor with `PhotoEditor::performAction`, and the
/// engine sends actions to the shell with
/// `PhotoEditorUserInterface::performUIAction`; each direction handles only its
/// own subset. An id means one thing wherever it is used.
///
/// The ids are fixed: they are stored nowhere, but every tool, menu and the
/// shell agree on them. Values not listed are unused.
enum class PhotoEditorActionId : int {
    KSelectToolButton = 1,           ///< a: menu type of the tool whose button was pressed
    KOpenPhoto = 2,                  ///< the open button was pressed
    KSaveShare = 3,                  ///< the save and share button was pressed
    KShowAbout = 5,                  ///< the about screen was asked for
    KGetDeviceMetric = 6,            ///< a: metric number; answers the shell's device metric
    KShowMainMenu = 7,               ///< (1, 1): a photo arrived, the main menu shows itself
    KGetRingOuterRadius = 8,         ///< answers the outer radius of the main tool ring
    KApplyChanges = 9,               ///< the current tool applies its pending change
    KResetParameters = 10,           ///< the current tool resets its parameters
    KApplyFinished = 11,             ///< applying has finished
    KSetApplyButtonVisibility = 12,  ///< a ≠ 0 shows the apply button; b ≠ 0 fades
    KSetResetButtonVisibility = 13,  ///< a ≠ 0 shows the reset button; b ≠ 0 fades
    KSetActiveTool = 14,             ///< a: sub-tool code, b: brush size
    KSetBrushSize = 15,              ///< a: brush size
    KSetBrushSmoothness = 16,        ///< a: brush smoothness
    KGetBrushSize = 17,              ///< answers the brush size
    KGetMirrorMode = 18,             ///< answers the clone stamp's mirror mode
    KSetMirrorMode = 21,             ///< a: the clone stamp's mirror mode
    KClearSelection = 22,            ///< the current tool clears its marked area
    KHasSelection = 23,              ///< answers 0 when no area is marked
    KActiveToolChanged = 25,         ///< a: sub-tool code, b: size, for the shell to show
    KSetRetouchMode = 26,            ///< a: 0, 1 or 2
    KGetRetouchMode = 27,            ///< answers the retouch mode
    KRunRetouch = 28,                ///< on a worker: remove the marked object
    KFinishProcessing = 29,          ///< main-thread completion of 28 and 43
    KMagicCropPrepare = 30,          ///< on a worker: prepare the fill
    KMagicCropRunSteps = 31,         ///< on a worker: a fill worker (a: index, b: count)
    KMagicCropWriteBack = 32,        ///< write the filled area back
    KMagicCropCancel = 33,           ///< the user cancelled the fill
    KRestoreImage = 34,              ///< the current tool restores the image
    KShowWaitingMessage = 35,        ///< a = 0 removes the waiting cursor, else shows the render message
    KReportProgress = 36,            ///< a: progress from 0 to 1
    KShowCropSize = 37,              ///< the shell shows the crop frame's size
    KShowCropAngle = 38,             ///< the shell shows the crop frame's angle
    KStartMagicCropThreads = 39,     ///< the shell starts the fill workers
    KChangeImageProportion = 40,     ///< a: proportion, b ≠ 0: vertical
    KSetExtractionMode = 41,         ///< a: extraction mode
    KGetExtractionMode = 42,         ///< answers the extraction mode
    KOptimizeSelection = 43,         ///< on a worker: refine the marked selection
    KPickImageToAdd = 44,            ///< the shell lets the user pick a picture to add
    KSaveObjectAsPicture = 45,       ///< Move Me saves its object as a picture
    KRenderObjectPicture = 46,       ///< a: layer, b: packed width and height
    KGetObjectWidth = 47,            ///< answers the moved object's width
    KGetObjectHeight = 48,           ///< answers the moved object's height
    KAddImage = 49,                  ///< a: address of an `ImageSplit`, b: 0 (Move Me takes no background)
    KRefreshHistory = 50,            ///< the shell refreshes its history panel
    KShowOriginal = 51,              ///< a ≠ 0 shows the original picture
    KPositioningDone = 52,           ///< the image has settled in the view
    KPrepareAutomaticRemoval = 53,   ///< the Retouch menu hears that a removal starts
    KShowSettingInfo = 54,           ///< a: setting name text, b = 1: effect state
    KShowSettingValue = 55,          ///< a: setting name text, b: value
    KShowFilterInfo = 56,            ///< a: filter number
    KIgnored57 = 57,                ///< the shell takes it and does nothing
    KIgnored58 = 58,                ///< the shell takes it and does nothing
    KStartEffectsPreprocess = 61,    ///< the shell starts the effects preprocessing
    KRunEffectsPreprocess = 62,      ///< on a worker: effects preprocessing
    KEffectsPreprocessPortionDone = 63,  ///< a, b: the finished portion
    KStartHdrThread = 64,            ///< the shell starts the HDR preparation
    KRunHdrPreparation = 65,         ///< on a worker: HDR preparation
    KEffectsPreprocessEnded = 66,    ///< preprocessing has ended
    KRunApply = 67,                  ///< on a worker: apply the tool's change to every tile
    KApplyCompleted = 68,            ///< main-thread completion of 67
    KCancelTouches = 69,             ///< live touches are cancelled
    KMagicCropStart = 70,            ///< on a worker: start the fill
    KMagicCropApply = 71,            ///< after the fill: write the result
    KGetCropFrameWidth = 72,         ///< answers the crop frame's width
    KGetCropFrameHeight = 73,        ///< answers the crop frame's height
    KGetCropAngle = 74,              ///< answers the crop frame's angle in degrees
    KIsCropEnlarged = 75,            ///< answers 1 when the crop frame reaches beyond the photo
    KRebuildMainMenu = 76,           ///< the main on-canvas menu builds its layout again
    KCropFrameChanged = 77,          ///< the crop frame changed; the menu refreshes
    KLikeOnFacebook = 78,
    KLikeOnTwitter = 79,
    KTellAFriend = 80,
    KIsApplyButtonVisible = 81,      ///< to the editor: answers 1 when visible; to the shell: a ≠ 0 it became visible
    KResetButtonVisibilityChanged = 82,  ///< a ≠ 0: the reset button became visible
    KFitCanvasInView = 83,           ///< fit the canvas into the view
    KGetPackedCropFrame = 85,        ///< answers the crop frame's four 16-bit bounds in one integer
    KPrepareForSaving = 86,          ///< a save is about to read the picture
    KSavingFinished = 87,            ///< the save is over
    KIsTablet = 89,                  ///< answers 1 on a tablet
    KIsPhone = 90,                   ///< answers 1 on a phone
    KGetScreenWidth = 91,            ///< answers the screen width in points
    KGetScreenHeight = 92,           ///< answers the screen height in points
    KUpdateLoupe = 93,
    KSetRotationInProgress = 94,     ///< a ≠ 0 at the start of an interface rotation, 0 at its end
    KShowPanel = 95,                 ///< a: which menu panel opens
    KClosePanel = 96,                ///< a: which menu panel closes
    KShowSelectionMenu = 97,
    KShowMoveMenu = 98,
    KTransformObject = 99,           ///< a: the transformation of the moved object
    KObjectLayerOperation = 100,     ///< a = 0 merge, else duplicate
    KCloseObjectPreferences = 101,
    KHideControls = 102,             ///< fade the controls out
    KShowControls = 103,             ///< fade the controls in
    KOpenBrushPanel = 104,           ///< the brush panel of a mask opens
    KRunActionWithWaitCursor = 105,  ///< a: editor action to run after a waiting cursor
    KGetObjectParameter = 106,       ///< a: parameter number of the moved object
    KGetAdjustmentDefault = 107,     ///< a: adjustment; answers its default
    KIsPatternMode = 108,            ///< answers 1 in pattern clone mode
    KDisplayChanged = 109,           ///< the display size or insets changed
    KCreateTextureList = 110,        ///< a: category; created hidden
    KShowTextureList = 111,          ///< a: category
    KHideTextureList = 112,
    KRemoveTextureList = 113,
    KSelectTexture = 114,            ///< a: texture index
    KSetSelectedTextureRow = 115,    ///< a: row
    KLockTexturePanel = 116,
    KUnlockTexturePanel = 117,
    KGetProgramSetting = 118,        ///< a: setting number; non-zero means on
    KIsSystemVersionAbove5 = 119,
    KStoreLoupeOffset = 120,         ///< a, b: the loupe offset
    KGetPixelBudget = 121,           ///< answers the device's pixel budget
    KGetTextureListCentre = 122,     ///< answers the centre x of the textures list
    KLoupeHintMoved = 123,           ///< a: packed position, b: packed size; (0, 0) hides it
    KIsLargeDevice = 124,            ///< answers 1 for device types above 10
    KGetSmallOriginalSideLimit = 125,  ///< answers the side limit of the small original image
    KGetSmallOriginalUnloadFlag = 126,  ///< answers the flag that unloads small originals
    KGetCropFramePosition = 127,     ///< answers the screen x of the crop frame from the drawing rectangle's left
    KCloseDropDownLists = 128,       ///< every open combo box list closes
    KCollapseHistory = 129,          ///< the history panel collapses
    KHideTooltip = 130,              ///< the visible tooltip hides
    KToolWantsTouch = 131,           ///< a, b: screen point; answers 1 when the tool claims it
    KIsTouchOnCanvasObject = 131,    ///< Move Me's name for 131
    KGetUndoDataSize = 132,          ///< answers the undo data size of the document in bytes
    KIsHistoryExpanded = 133,        ///< answers 1 while the history panel is expanded
    KExpansionFileDownloaded = 134,  ///< a downloaded archive is ready
    KHasTextureArchives = 136,       ///< answers non-zero when the texture archives are present
    KGetLanguageCode = 138,          ///< answers the two letters of the language
    KCanvasTapped = 139,             ///< a tap on the canvas outside the controls
    KGetSelectedCategory = 140,      ///< a: menu; answers its selected category
    KGetElementPosition = 141,       ///< a: address of an element name; answers two floats
    KGetElementSize = 142,           ///< a: address of an element name; answers two floats
    KIsElementVisible = 143,         ///< a: address of an element name
    KShowHideHistory = 147,          ///< (0, 0) shows, (0, 1) hides the history
    KGLMenuVisibilityChanged = 148,  ///< a: menu identifier, b ≠ 0: visible
    KGLElementClicked = 149,         ///< a: element identifier
    KShowSwitchTabHint = 152,        ///< a: tab
    KLeftTabChanged = 153,           ///< a: tab
    KScheduledCommit = 154,          ///< a tool's commit on a worker, and its completion
    KCreateMoveObject = 155,         ///< a ≠ 0 on a worker, 0 on the main thread
    KSetAnimationRunning = 156,      ///< a ≠ 0 starts the frame timer, 0 stops it
    KScaleChanged = 159,             ///< the view scale changed
};

/// What an action answers when no receiver took it.
inline constexpr double kActionNotTaken = DBL_MAX;

/// The id as the int that travels on the channel.
constexpr int toInt(PhotoEditorActionId id) { return static_cast<int>(id); }

/// Actions that arrive on workers and run long: they take `GLLock` only
/// around their own GL steps, so that the window keeps drawing meanwhile.
constexpr bool isLongWorkerAction(PhotoEditorActionId id)
{
    switch (id) {
    case PhotoEditorActionId::KRunRetouch:
    case PhotoEditorActionId::KMagicCropPrepare:
    case PhotoEditorActionId::KMagicCropRunSteps:
    case PhotoEditorActionId::KOptimizeSelection:
    case PhotoEditorActionId::KRunEffectsPreprocess:
    case PhotoEditorActionId::KRunApply:
    case PhotoEditorActionId::KMagicCropStart:
    case PhotoEditorActionId::KMagicCropApply:
    case PhotoEditorActionId::KPrepareForSaving:
        return true;
    default:
        return false;
    }
}
