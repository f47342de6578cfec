#pragma once

#include "opengl/photoeditor/covered_areas.h"
#include "opengl/photoeditor/photo_editor_action_id.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/session/session_host.h"
#include "opengl/photoeditor/session/session_object.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PreLocalizedString;

/// The kinds of usage event the engine logs.
enum class UsageEventKind : int {
    KPlain = 0,
    KTimedStart = 1,
    KTimedEnd = 2,
};

/// Pixels the host decoded from a bundle picture.
struct ResourceBitmap {
    std::vector<std::uint8_t> pixels;  ///< rows of width × pixelSize bytes, top row first
    int width = 0;
    int height = 0;
    int pixelSize = 4;  ///< 1 for grey pictures, 4 for RGBA
};

/// A texture the host made, with the size of what it shows.
struct HostTexture {
    GLuint texture = 0;  ///< 0 when nothing could be made; owned by the caller
    float width = 0.0f;
    float height = 0.0f;
};

/// A texture of text laid along a circle.
struct HostCircularText {
    GLuint texture = 0;  ///< owned by the caller
    float centreX = 0.0f;
    float centreY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// The latest camera frame as a texture the host keeps.
struct CaptureFrame {
    GLuint texture = 0;  ///< owned by the host; valid until the next frame
    int textureWidth = 0;
    int textureHeight = 0;
    int imageWidth = 0;
    int imageHeight = 0;
};

/// How the engine reaches the platform: notices for the shell, the command
/// channel towards it, undo data and session files, bundle files and
/// pictures, text textures, the camera, memory and disk checks, background
/// threads, expansion downloads and usage statistics. The shell implements
/// it once and installs it with `PhotoEditor::setUserInterface` before any
/// tool exists; it outlives the editor.
///
/// Promises every implementation keeps:
/// - Any thread may call, with or without `GLLock`; nothing here waits for
///   another thread while the caller may hold the lock. Notices that need the
///   main thread (`activeMenuChanged`, `applyChangesFinished`, progress) are
///   posted there and return at once when called elsewhere.
/// - Dialogs (`canSwitchToMenu`, `displayModalMessage`, `checkForFreeSpace`)
///   are asked on the main thread only.
/// - Buffers passed in stay the caller's; results are the caller's to keep.
/// - Failures answer the neutral value each operation names; none throws.
///
/// The defaults below are the harmless answers of a host without that
/// service. The host is also the session store: its `SessionHost` side
/// serves the session manager, and as a `SessionObject` it is saved with the
/// editor ("user_interface") with whatever the shell keeps there.
class PhotoEditorUserInterface : public SessionObject, public SessionHost {
public:
    ~PhotoEditorUserInterface() override = default;

    // Notices for the shell's controls.
    virtual void hideToolbars() {}
    virtual void showSettings() {}
    /// A single tap in Retouch; true when the shell handled it.
    virtual bool onRetouchSingleTap(bool /*alreadyHandled*/) { return false; }
    /// The information panel with 256 counts.
    virtual void displayExifInfoWithHistogram(std::span<const int> /*histogram*/) {}
    virtual void setUndoRedoEnabled(bool /*undo*/, bool /*redo*/) {}

    /// The command channel towards the shell. Answers `kActionNotTaken` for
    /// ids the shell does not take or that have no value.
    virtual double performUIAction(PhotoEditorActionId /*id*/, double /*a*/ = 0.0, double /*b*/ = 0.0)
    {
        return kActionNotTaken;
    }

    // Undo data files ("unodata<N>" of the active session).
    /// Stores a copy of `data` as a new file and answers its number. When it
    /// cannot be stored it answers 0 or throws `PEDiskSpaceError`.
    [[nodiscard]] virtual int saveUndoData(std::span<const std::uint8_t> data) = 0;
    /// The file's bytes; nothing when it cannot be read.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> loadUndoData(int fileNumber) = 0;
    /// Deletes the file once the session documents no longer name it.
    virtual void deleteUndoData(int fileNumber) = 0;
    /// Whether the file is there to be read.
    [[nodiscard]] virtual bool hasUndoData(int fileNumber) { return loadUndoData(fileNumber).has_value(); }
    /// Waits until the undo data files asked for so far are written, and
    /// throws `PEDiskSpaceError` when one of them could not be: work is
    /// counted done only once its files are on disk. The caller tells the user.
    virtual void confirmUndoDataWritten() {}
    /// Sets the counter behind new file numbers (after a session was read).
    virtual void setLastUndoFileNumber(int /*number*/) {}
    virtual void reportClearedUndoBuffer() {}

    virtual int getTopMargin() { return 0; }
    virtual int getBottomMargin() { return 0; }
    /// The shell shows another sub-tool.
    virtual void changeActiveTool(int /*toolCode*/) {}

    /// Whether the editor may switch to `menuType` now. Main thread; may ask
    /// the user.
    [[nodiscard]] virtual bool canSwitchToMenu(PhotoEditorMenuType /*menuType*/) { return true; }
    /// The editor's active menu changed; the shell reads `PhotoEditor::getActiveMenu`.
    virtual void activeMenuChanged() {}
    /// Applying a change has finished.
    virtual void applyChangesFinished() {}
    /// Applying a change ended without it: the change stays unapplied in
    /// its tool. `reason` is a sentence for the user, empty when the user
    /// has been told already. Posted like `applyChangesFinished`.
    virtual void applyChangesFailed(const std::string& /*reason*/) {}
    /// The tool refused to apply its change, for `reason`, a sentence for
    /// the user that already names the cause (a full disk among them): the
    /// shell tells it as it stands, as the one message of the road that
    /// waited for the apply. Ends the apply as `applyChangesFailed` does.
    virtual void applyChangesRefused(const std::string& reason)
    {
        displayModalMessage(reason);
        applyChangesFailed({});
    }
    /// What the user reads when an apply ended without its change.
    static constexpr const char* kChangesNotApplied = "The changes could not be applied.";
    /// A tool left without its changes could not take them back.
    static constexpr const char* kChangesNotUndone = "The changes could not be undone.";
    /// A tool could not be started; the editor went back to the desktop.
    static constexpr const char* kToolNotOpened = "The tool could not be opened.";
    /// An animated transition has ended.
    virtual void onFinishAnimation() {}
    /// Whether tools show the saved screen snapshot with a transition.
    virtual bool shouldRestoreSnapshot() { return true; }
    /// The finger-move hint preset; 3 means no loupe.
    virtual int getFingerMoveHint() { return 0; }

    /// The mark colour as 0xRRGGBB.
    virtual std::uint32_t getMarkColor() { return 0xFF0000u; }
    /// The canvas clear colour as 0xRRGGBBAA.
    virtual std::uint32_t getBackgroundColor() { return 0x161F3EFFu; }
    virtual bool isNewAlgorithm() { return false; }

    /// The view scale changed.
    virtual void onScaleChanged() {}
    /// Briefly shows the current scale.
    virtual void zoomIn() {}
    /// The areas that the shell's own controls over the canvas take now, in
    /// the GL view's pixels.
    [[nodiscard]] virtual std::vector<CoveredArea> shellControlAreas() { return {}; }
    /// The editor removed layer `index`.
    virtual void onLayerRemoved(int /*index*/) {}
    /// The current layer changed, or a new picture was loaded.
    virtual void onLayersChanged() {}

    // Bundle files and pictures.
    /// The whole bundle file; nothing when it does not exist.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& /*name*/)
    {
        return std::nullopt;
    }
    /// A new texture of the bundle picture (pixel size 0: 1 for grey, else 4),
    /// sizes set to the picture's own; a texture without content and sizes 0
    /// when the picture does not exist. The texture is the caller's.
    [[nodiscard]] virtual GLuint loadTexture(const std::string& /*name*/, int& width, int& height, int /*pixelSize*/,
                                             bool /*powerOfTwo*/)
    {
        width = height = 0;
        return 0;
    }
    /// `loadTexture` with pixel size 4, power-of-two padding, no alpha fix.
    [[nodiscard]] virtual GLuint loadTextureRGBA(const std::string& name, int& width, int& height)
    {
        return loadTexture(name, width, height, 4, true);
    }
    [[nodiscard]] virtual std::optional<ResourceBitmap> readResourceBitmap(const std::string& /*name*/)
    {
        return std::nullopt;
    }
    /// The path of a bundle resource (the device variant first); nothing when neither exists.
    [[nodiscard]] virtual std::optional<std::string> getResourcePath(const std::string& /*name*/)
    {
        return std::nullopt;
    }

    // Text textures; the calling thread must hold the GL context.
    /// The localised key, upper-cased, in a texture within width × height.
    [[nodiscard]] virtual HostTexture getGLText(const std::string& /*key*/, int /*width*/, int /*height*/)
    {
        return {};
    }
    [[nodiscard]] virtual HostTexture getGLText(const PreLocalizedString& /*text*/, int /*width*/, int /*height*/)
    {
        return {};
    }
    /// The localised key along a circle of `radius`.
    [[nodiscard]] virtual HostCircularText getGLCircularText(const std::string& /*key*/, int /*maxWidth*/,
                                                             bool /*clockwise*/, bool /*uppercase*/, float /*radius*/)
    {
        return {};
    }
    [[nodiscard]] virtual HostCircularText getGLCircularText(const PreLocalizedString& /*text*/, int /*maxWidth*/,
                                                             bool /*clockwise*/, bool /*uppercase*/, float /*radius*/)
    {
        return {};
    }
    virtual void showTooltip(const std::string& /*text*/, int /*icon*/) {}
    virtual void showTooltip(const PreLocalizedString& /*text*/, int /*icon*/) {}

    // Camera.
    virtual void startCapturingFrame() {}
    virtual void stopCapturingFrame() {}
    /// False when there is no frame.
    virtual bool getCaptureTexFrame(CaptureFrame& /*frame*/) { return false; }

    /// Writes RGBA pixels (rows of width × 4 bytes) to the saved-photos album.
    virtual void savePixelsToPhotoAlbum(std::span<const std::uint8_t> /*rgba*/, int /*width*/, int /*height*/) {}
    /// Free memory in bytes, saturated; 0xFFFFFFFF when unknown.
    virtual std::uint32_t getAvailableMemory() { return 0xFFFFFFFFu; }
    /// Shows a message and returns when the user has dismissed it. Main thread.
    virtual void displayModalMessage(const std::string& /*text*/) {}
    /// 0 portrait, 1 upside down, 2 landscape right, 3 landscape left.
    virtual int getInterfaceOrientation() { return 0; }
    /// Whether the disk has room for `bytes`; the host warns the user itself when not.
    virtual bool checkForFreeSpace(std::uint32_t /*bytes*/, bool /*isDrawing*/) { return true; }
    /// A stroke starts or ends.
    virtual void onStartDrawing() {}
    virtual void onFinishDrawing() {}

    // The active session's directory.
    /// A new empty file with a unique name there; nothing when none could be made.
    [[nodiscard]] virtual std::optional<std::string> createUniqueSessionFile() { return std::nullopt; }
    [[nodiscard]] virtual std::optional<std::string> getSessionDirectory() { return std::nullopt; }
    /// Replaces one named file of the session, as documents are published.
    virtual void writeSessionData(const std::string& /*name*/, std::string_view /*data*/) {}

    // Background work. Both return at once; the work runs later.
    /// On a new thread: `PhotoEditor::performAction(task, a, b)`.
    virtual void createBackgroundThread(PhotoEditorActionId /*task*/, double /*a*/, double /*b*/) {}
    /// On a new thread that may take the GL context (its GL steps lock
    /// `GLLock`): `performAction(task, a, b)`; then on the main thread
    /// `performAction(done, c, d)`.
    virtual void createBackgroundThreadWithGLContext(PhotoEditorActionId /*task*/, PhotoEditorActionId /*done*/,
                                                     double /*a*/, double /*b*/, double /*c*/, double /*d*/)
    {
    }

    // Expansion files.
    /// The downloader's folder, UTF-8.
    [[nodiscard]] virtual std::string rootPath() { return {}; }
    /// Asks for a download and returns at once.
    virtual void queueFile(const std::string& /*name*/) {}
    virtual void onExpansionFilesAvailable() {}
    virtual void onExpansionFilesMissing() {}

    /// The device class of the shell's metrics row; −1 for an unknown device.
    virtual int getDeviceClass() { return -1; }
    /// Action 10 arrived: the shell briefly shows "Reset".
    virtual void onResetParameters() {}
    /// A usage event; `params` may be null. Dropped while statistics are off.
    virtual void logUsageEvent(UsageEventKind /*kind*/, const std::string& /*name*/,
                               const std::map<std::string, std::string>* /*params*/)
    {
    }
};
