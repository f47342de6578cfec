#pragma once

#include "opengl/photoeditor/photo_editor_texture_manager.h"

#include <memory>

class PhotoEditorToolFactory;
class SessionManager;

/// The one editor. It owns the document (a layer array), an alternate layer
/// array that tools use while they preview, and four tool slots: the
/// main-menu tool (offered every touch and action first and drawn on top),
/// the desktop tool (the document's images and global history, kept for the
/// document's life), the first-screen overlay (menu type 2, shown over
/// everything) and the current tool (the tool of the active menu type; the
/// desktop tool itself while the desktop is active).
///
/// Made on first use on the thread that holds the GL context, which it
/// checks; its constructor ends with createGLResources. Before the first tool
/// switch the shell installs the host interface (setUserInterface), the tool
/// factory (setToolFactory) and the session manager (setSessionManager), and
/// registers the document's session creators (registerDocumentCreators).
class PhotoEditorImpl final : public PhotoEditorTextureMaganer {
public:
    /// The editor, made on the first call.
    static PhotoEditor* instance();
    static PhotoEditorImpl* sharedInstance();
    /// Deletes the editor; the next instance() makes a new one.
    static void destroyInstance();
    /// The display of the editor (made first when there is none yet).
    static GLDisplay* getDisplay();

    ~PhotoEditorImpl() override;
    PhotoEditorImpl(const PhotoEditorImpl&) = delete;
    PhotoEditorImpl& operator=(const PhotoEditorImpl&) = delete;

    /// Where tools come from; installed once before the first switch. Not
    /// owned: it lives as long as the process.
    void setToolFactory(PhotoEditorToolFactory* factory) { m_toolFactory = factory; }
    /// Where the editing session is written; without one nothing is saved.
    /// Not owned.
    void setSessionManager(SessionManager* manager) { m_sessionManager = manager; }
    /// Null while none was set.
    SessionManager* getSessionManager() const { return m_sessionManager; }

    // GLCanvas.
    void draw() override;
    void touch(int x, int y, TouchPhase phase, int touchId) override;
    /// Offered to the main menu first, then to the front tool's menu.
    bool wheel(int x, int y, float notches, bool precise) override;
    bool isTransitionActive() override;
    void onDisplayChanged() override;
    bool needsRedraw() override;

    // SessionObject.
    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;

    void setUserInterface(PhotoEditorUserInterface* ui) override { m_userInterface = ui; }
    PhotoEditorUserInterface* getUserInterface() override;
    double performAction(PhotoEditorActionId id, double a = 0.0, double b = 0.0) override;
    std::shared_ptr<BoundWorkerAction> bindWorkerAction(PhotoEditorActionId id) override;

    void showOriginal(bool show) override;
    void onNewImageLoaded(ImageSplit* image) override;
    void onIdle() override;
    void stopBackgroundWork() override;
    bool switchToMenu(PhotoEditorMenuType menuType, bool keepChanges) override;
    PhotoEditorMenuType getActiveMenu() const override { return m_activeMenu; }
    PhotoEditorMenuType getPreviousMenu() const override { return m_previousMenu; }
    bool hasUnappliedChanges() override;
    bool isImageModified() const override { return !m_imageSaved; }
    void setImageSaved() override { m_imageSaved = true; }
    int getImageWidth() override;
    int getImageHeight() override;
    void onMemoryWarning() override;
    void releaseGLResources() override;
    void createGLResources() override;
    void unloadLayerTextures() override;
    void reloadLayerTextures() override;
    void setInterfaceOrientation(int orientation) override;
    PhotoEditorTool* getDesktopTool() override { return m_desktopTool.get(); }
    /// The tool that takes touches now: the desktop tool or the editing tool.
    PhotoEditorTool* getCurrentTool() const { return m_currentTool; }
    /// The tool that takes touches, draws and idles: the overlay, else the current tool.
    PhotoEditorTool* frontTool() const;
    PhotoEditorGLMenu* getMainMenu() override;

    void undo() override;
    void redo() override;
    int getHistoryCount() override;
    void getHistoryItem(int index, HistoryItem& item) override;
    bool revertToHistoryItem(int index) override;
    int getCurrentHistoryIndex() override;
    void clearHistory() override;
    void restoreLastHistoryStep() override;
    void addHistoryPoint(const std::string& caption, double from, double to) override;
    void addHistoryPointKeepingChange(const std::string& caption, double from, double to) override;
    void saveSession() override;
    void saveMainObject() override;

    int generateLayerId() override { return ++m_layerIdSequence; }
    int generateHistoryId() override { return ++m_historyIdSequence; }
    PhotoEditorLayer* getLayer(int index) override;
    PhotoEditorLayer* getCurrentLayer() override;
    PhotoEditorLayerArray* getLayerArray() override { return m_layerArray.get(); }
    void swapLayerArray(PhotoEditorLayerArray*& array, bool notifyDesktop) override;
    PhotoEditorLayerArray* getAlternateLayerArray() override { return m_alternateLayerArray.get(); }
    void swapAlternateLayerArray(PhotoEditorLayerArray*& array) override;
    bool isValidLayerIndex(int index) override;
    bool setCurrentLayer(int index) override;
    bool removeLayer(int index) override;
    const float* getBackgroundColor() const override { return m_backgroundColor; }
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) override;
    [[nodiscard]] GLuint loadTexture(const std::string& name, int& width, int& height) override;

    void zoomStep(bool zoomIn) override;
    float getScale() const override { return static_cast<float>(m_imageScale) / 65536.0f; }
    void setViewportInsets(int left, int top, int right, int bottom) override;
    int getViewportLeft() const override { return m_viewportLeft; }
    int getViewportRight() const override { return m_viewportRight; }
    int getViewportTop() const override { return m_viewportTop; }
    int getViewportBottom() const override { return m_viewportBottom; }
    int getViewportWidth() const override { return m_viewportRight - m_viewportLeft; }
    int getViewportHeight() const override { return m_viewportBottom - m_viewportTop; }
    ViewPoint imageToScreen(float x, float y) const override;
    ViewPoint imageToScreenInt(int x, int y) const override;
    ViewPoint screenToImageInt(int x, int y) const override;
    ViewPoint screenToImage(float x, float y) const override;
    ViewPoint layerToScreen(const PhotoEditorLayer* layer, float x, float y) const override;
    ViewPoint screenToLayer(const PhotoEditorLayer* layer, float x, float y) const override;
    int getImageShiftX() const override { return m_imageShiftX; }
    int getImageShiftY() const override { return m_imageShiftY; }
    int getImageScale() const override { return m_imageScale; }
    void applyImageTransform() override;
    void setImageShiftX(int x) override;
    void setImageShiftY(int y) override;
    void setImageScale(int scale) override;
    void zoomAndPan(float dx, float dy, float cx, float cy, float factor) override;
    void fitImage(const PhotoEditorLayer* layer) override;
    bool isImageFitted(const PhotoEditorLayer* layer) const override;
    bool settleImagePosition(int margin) override;

    void bindSquareRenderTarget(GLuint tex, int side) override;
    void bindRenderTarget(GLuint tex, int viewportW, int viewportH, int orthoW, int orthoH) override;
    void restoreFramebuffer() override;
    int getDrawBufferSize() const override { return m_drawBufferSide; }
    TDrawBufferRegion getDrawBufferRegion() const override { return m_drawBufferRegion; }
    bool renderToDrawBuffer(int x, int y, int w, int h, const ImageSplit* image) override;
    void copyDrawBufferToImageSplit(ImageSplit* image) override;
    bool renderLayersToImageSplit(int x, int y, int w, int h, ImageSplit* dst) override;
    bool renderRegionToBuffer(int x, int y, int w, int h, std::uint8_t* rgba, int dstW, int dstH,
                              int strideBytes) override;
    bool readImageRegion(std::uint8_t* rgba, int x, int y, int w, int h, int dstW, int dstH, int strideBytes,
                         int layerIndex) override;

    /// The framebuffer the frame began with (restoreFramebuffer binds it).
    GLuint getSavedFramebuffer() const { return m_savedFramebuffer; }
    /// The draw buffer's texture; tools draw into it after renderToDrawBuffer.
    GLuint getDrawBufferTexture() const { return m_drawBufferTexture; }
    /// Whether the last settling run has finished.
    bool isPositioningDone() const { return m_positioningDone; }

protected:
    GLuint scratchFramebuffer() const override { return m_scratchFramebuffer; }

private:
    /// Records a history step; when its undo data fail, the photo goes back
    /// to the last step only with `restoreOnFailure`.
    void recordHistoryPoint(const std::string& caption, double from, double to, bool restoreOnFailure);
    PhotoEditorImpl();

    HistoryProvider* historyProvider() const;
    void ensureMainMenuTool();
    bool closeOverlay(PhotoEditorMenuType menuType);
    void dropCurrentTool(bool keepChanges);
    /// After `tool` failed to attach: lets it go (`begun` when its attach
    /// threw midway) and leaves no current tool.
    void releaseUnopenedTool(PhotoEditorTool* tool, bool begun);
    /// Makes the desktop current after another tool could not be opened.
    void openDesktopAfterFailure();
    void deleteEditingTools();
    /// After a restore that failed midway: an empty editor with no tools.
    /// Lets go of what a refused session gave the editor; its files stay on disk.
    void resetAfterFailedLoad();
    /// Throws `PEDamagedSessionError` when the session just read names a
    /// step, tile, state or undo file that cannot be.
    void checkLoadedSession();
    /// Carries a view restored from a display of `stored` size over to the
    /// display of `current` size.
    void fitViewToDisplay(base::IntSize stored, base::IntSize current);
    void loadToolsFromSession(SessionStorage* storage, PhotoEditorMenuType oldActive);
    void reportLoadProgress(SessionStorage* storage, double progress);
    /// Reads the tiles the layers noted while a session was read, with
    /// progress from `from` to `to`.
    void readLayerTiles(PhotoEditorLayerArray& layers, SessionStorage* storage, double from, double to);
    /// Every layer of the document at the current matrices, scaled by (sx, sy) overall.
    void drawLayers(float sx, float sy);
    void setActiveMenu(PhotoEditorMenuType menuType);
    void notifyScaleChanged();
    void scaleLimits(int margin, int& fit, double& minimum) const;
    struct ViewTransform {
        int scale = 0;
        int shiftX = 0;
        int shiftY = 0;
    };
    /// The transform `fitImage` gives for `layer` (null: the canvas).
    ViewTransform fittedView(const PhotoEditorLayer* layer) const;

    PhotoEditorToolFactory* m_toolFactory = nullptr;
    SessionManager* m_sessionManager = nullptr;
    std::unique_ptr<PhotoEditorLayerArray> m_layerArray;
    std::unique_ptr<PhotoEditorLayerArray> m_alternateLayerArray;
    /// The current tool: the desktop tool or m_editingTool (or null).
    PhotoEditorTool* m_currentTool = nullptr;
    std::unique_ptr<PhotoEditorTool> m_editingTool;
    std::unique_ptr<PhotoEditorTool> m_desktopTool;
    std::unique_ptr<PhotoEditorTool> m_mainMenuTool;
    std::unique_ptr<PhotoEditorTool> m_overlayTool;
    PhotoEditorMenuType m_activeMenu = PhotoEditorMenuType::KNone;
    PhotoEditorMenuType m_previousMenu = PhotoEditorMenuType::KNone;
    int m_layerIdSequence = 0;
    int m_historyIdSequence = 0;
    bool m_globalHistory = false;
    PhotoEditorUserInterface* m_userInterface = nullptr;

    int m_imageShiftX = 0;
    int m_imageShiftY = 0;
    int m_imageScale = 0x10000;
    int m_viewportLeft = 0;
    int m_viewportTop = 0;
    int m_viewportRight = 0;
    int m_viewportBottom = 0;
    bool m_positioningDone = true;
    bool m_viewChanged = false;
    bool m_lastSettledScaleSet = false;
    int m_lastSettledScale = 0;

    GLuint m_scratchFramebuffer = 0;
    GLuint m_drawBufferFramebuffer = 0;
    GLuint m_savedFramebuffer = 0;
    int m_drawBufferSide = 512;
    GLuint m_drawBufferTexture = 0;
    TDrawBufferRegion m_drawBufferRegion;

    bool m_imageSaved = true;
    float m_backgroundColor[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    bool m_backgroundColorFetched = false;
    bool m_applyButtonForOriginal = false;
    bool m_installingNewImage = false;
    /// A tool is being made: what its menu sends while it builds reaches no
    /// tool, since the one in front is about to leave and the new one is not
    /// attached yet.
    bool m_makingTool = false;
};
