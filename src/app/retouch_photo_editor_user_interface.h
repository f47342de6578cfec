#pragma once

#include "app/camera_frame_feed.h"
#include "app/device_tables.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "resources/resource_manager.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class ImageProvider;
class ImageProvideSerializer;

namespace app {

class MainViewController;

/// The engine's host: a thin adapter from the editor's calls to the main
/// view controller, the undo and session store, the bundle and its
/// pictures, the settings, the device facts and the usage statistics. It
/// keeps its per-device metrics row, and the open photo's provider read back
/// from an editing session until the main thread takes it.
///
/// Any thread may call. Calls that touch views are posted to the main thread
/// and return at once; a dialog asked from elsewhere is posted the same way.
class RetouchPhotoEditorUserInterface final : public PhotoEditorUserInterface, public ResourceTextureHost {
public:
    /// Reaches the controller through `controller` at every call, so that
    /// it may be made before the controller's view has loaded.
    explicit RetouchPhotoEditorUserInterface(std::function<MainViewController*()> controller);
    ~RetouchPhotoEditorUserInterface() override;

    // SessionObject.
    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;

    // SessionHost.
    std::vector<int> getAvailableSessionIds() override;
    int getLastSessionId() override;
    bool setActiveSession(int id, SessionActivation how) override;
    bool canCreateAnotherSession() override;
    std::optional<std::string> readSessionData(const std::string& name) override;
    void writeSessionDocuments(std::vector<SessionFile> files) override;
    bool removeSessionDirectory(int id) override;
    void forgetLastSession(int id) override;

    // Notices.
    /// Hides the additional toolbar (the brush's size square and its countdown).
    void hideToolbars() override;
    void showSettings() override;
    void displayExifInfoWithHistogram(std::span<const int> histogram) override;
    /// The first area marked in Retouch: recorded for the help button, and
    /// the first time its hint.
    bool onRetouchSingleTap(bool alreadyHandled) override;
    void setUndoRedoEnabled(bool undo, bool redo) override;
    void zoomIn() override;
    /// On the main thread the shell's controls as they stand now, kept for
    /// the workers; on a worker what was kept.
    std::vector<CoveredArea> shellControlAreas() override;
    /// Takes the shell's controls as they stand now (main thread).
    void refreshShellControlAreas();
    void showTooltip(const std::string& text, int icon) override;
    // The live camera picture.
    void startCapturingFrame() override { m_camera.startCapturingFrame(); }
    void stopCapturingFrame() override { m_camera.stopCapturingFrame(); }
    bool getCaptureTexFrame(CaptureFrame& frame) override { return m_camera.getCaptureTexFrame(frame); }
    const CameraFrameFeed& cameraFeed() const { return m_camera; }
    void showTooltip(const PreLocalizedString& text, int icon) override;
    void onResetParameters() override;
    void onStartDrawing() override;
    void onFinishDrawing() override;
    double performUIAction(PhotoEditorActionId id, double a, double b) override;

    // Undo data.
    int saveUndoData(std::span<const std::uint8_t> data) override;
    std::optional<std::vector<std::uint8_t>> loadUndoData(int fileNumber) override;
    void deleteUndoData(int fileNumber) override;
    bool hasUndoData(int fileNumber) override;
    void confirmUndoDataWritten() override;
    void setLastUndoFileNumber(int number) override;

    void changeActiveTool(int toolCode) override;
    bool canSwitchToMenu(PhotoEditorMenuType menuType) override;
    void activeMenuChanged() override;
    void applyChangesFinished() override;
    void applyChangesFailed(const std::string& reason) override;
    void applyChangesRefused(const std::string& reason) override;
    int getFingerMoveHint() override;
    bool isNewAlgorithm() override;

    // Bundle files and pictures.
    std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override;
    GLuint loadTexture(const std::string& name, int& width, int& height, int pixelSize, bool powerOfTwo) override;
    GLuint loadTextureRGBA(const std::string& name, int& width, int& height) override;
    std::optional<ResourceBitmap> readResourceBitmap(const std::string& name) override;
    std::optional<std::string> getResourcePath(const std::string& name) override;

    // Expansion files.
    std::string rootPath() override;
    void queueFile(const std::string& name) override;

    // Text textures.
    HostTexture getGLText(const std::string& key, int width, int height) override;
    HostTexture getGLText(const PreLocalizedString& text, int width, int height) override;
    HostCircularText getGLCircularText(const std::string& key, int maxWidth, bool clockwise, bool uppercase,
                                       float radius) override;
    HostCircularText getGLCircularText(const PreLocalizedString& text, int maxWidth, bool clockwise,
                                       bool uppercase, float radius) override;

    std::uint32_t getAvailableMemory() override;
    void displayModalMessage(const std::string& text) override;
    /// From a worker: true when there is room; else the question is posted
    /// to the main thread and the answer is false, never waited for.
    bool checkForFreeSpace(std::uint32_t bytes, bool isDrawing) override;
    /// Posted to the main thread: the warning that the undo steps are gone.
    void reportClearedUndoBuffer() override;
    /// Writes the pixels (premultiplied RGBA) as a new PNG of the saved-photos
    /// album; nothing is reported back.
    void savePixelsToPhotoAlbum(std::span<const std::uint8_t> rgba, int width, int height) override;
    int getInterfaceOrientation() override;

    // The active session's directory.
    std::optional<std::string> createUniqueSessionFile() override;
    std::optional<std::string> getSessionDirectory() override;
    void writeSessionData(const std::string& name, std::string_view data) override;

    // Background work.
    void createBackgroundThread(PhotoEditorActionId task, double a, double b) override;
    void createBackgroundThreadWithGLContext(PhotoEditorActionId task, PhotoEditorActionId done, double a, double b,
                                             double c, double d) override;

    int getDeviceClass() override { return m_metrics.deviceClass; }
    /// The textures list learns whether the open category's archives are there.
    void onExpansionFilesAvailable() override;
    void onExpansionFilesMissing() override;
    void logUsageEvent(UsageEventKind kind, const std::string& name,
                       const std::map<std::string, std::string>* params) override;

    // ResourceTextureHost.
    GLuint loadTexture(const std::string& name, int* width, int* height, int pixelSize, bool twoMultiple) override;
    GLuint getGLText(const std::string& key, int width, int height, float* outSize) override;

    const DeviceMetrics& metrics() const { return m_metrics; }
    /// The provider the last restored session held, once; null when it held
    /// none.
    std::shared_ptr<ImageProvider> takeRestoredImageProvider();
    /// The answer to action 6 for `query` 0 to 7; DBL_MAX above.
    double deviceQuery(unsigned query) const;

private:
    CameraFrameFeed m_camera;
    /// Runs `call` with the controller on the main thread, not waiting.
    void onMain(std::function<void(MainViewController&)> call);
    HostTexture textTexture(const std::string& text, int width, int height);
    HostCircularText circularTextTexture(const std::string& text, int maxWidth, bool clockwise, float radius);

    void loadImageProvider(SessionStorage* storage);

    std::function<MainViewController*()> m_controller;
    DeviceMetrics m_metrics;
    /// The provider's session form of the last save, kept alive until the
    /// next one so that no other object of that save takes its address.
    std::unique_ptr<ImageProvideSerializer> m_savedProviderForm;
    std::mutex m_restoredMutex;
    std::mutex m_shellAreasMutex;
    std::vector<CoveredArea> m_shellAreas;
    std::shared_ptr<ImageProvider> m_restoredProvider;
};

}  // namespace app
