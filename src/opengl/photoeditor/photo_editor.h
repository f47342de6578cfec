#pragma once

#include "base/geometry.h"
#include "opengl/photoeditor/draw_buffer_region.h"
#include "opengl/photoeditor/gl_canvas.h"
#include "opengl/photoeditor/history_provider.h"
#include "opengl/photoeditor/photo_editor_action_id.h"
#include "opengl/photoeditor/photo_editor_menu_type.h"
#include "opengl/photoeditor/session/session_object.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class BoundWorkerAction;
class ImageSplit;
class PhotoEditorGLMenu;
class PhotoEditorLayer;
class PhotoEditorLayerArray;
class PhotoEditorTool;
class PhotoEditorUserInterface;

/// A point of the view transform's maps, in single precision as GL gets it.
using ViewPoint = base::BasicPoint<float>;

/// The editor: the one object through which the shell drives the engine and
/// through which every tool reaches the document, the view transform, the
/// GL resources and the history. `PhotoEditorImpl::instance` makes it.
///
/// Threads: the shell calls from the main thread; workers that the engine
/// asked the host for call the long actions (28, 30, 31, 43, 62, 67, 70, 71,
/// 86) and `readImageRegion` from their own thread. Entry points take
/// `GLLock` themselves (the frame tick's `draw` runs under the lock the tick
/// obtained); tool code already holds it. The texture store may be used from
/// any thread that holds the lock.
///
/// Failures: broken preconditions (no host interface, a bad layer index) log
/// and stop the process; resource failures pass through as
/// `PhotoEditorError`s (`PEMemoryError`, `PEDiskSpaceError`).
class PhotoEditor : public GLCanvas, public SessionObject {
public:
    ~PhotoEditor() override = default;

    // Host interface and the action channel.
    /// Not owned; must outlive the editor. Set before any tool or photo.
    virtual void setUserInterface(PhotoEditorUserInterface* ui) = 0;
    /// Stops the process when none was set.
    virtual PhotoEditorUserInterface* getUserInterface() = 0;
    /// Offered to the main-menu tool, then (132) the desktop tool or the
    /// overlay or current tool. `kActionNotTaken` when nobody took it.
    virtual double performAction(PhotoEditorActionId id, double a = 0.0, double b = 0.0) = 0;
    /// `id` bound now, under the lock, to the overlay or current tool, which
    /// counts it as running until the result goes; a worker runs it later
    /// without asking which tool is in front by then. Null without a tool.
    [[nodiscard]] virtual std::shared_ptr<BoundWorkerAction> bindWorkerAction(PhotoEditorActionId id) = 0;

    // Tools.
    virtual void showOriginal(bool show) = 0;
    /// A decoded photo: its tiles become the document's one layer (the split
    /// keeps its ids; call `ImageSplit::clearIds` on it afterwards), and the
    /// desktop tool starts a new history. The caller holds the GL context.
    /// Throws a `PhotoEditorError` when the tiles cannot be taken (a full
    /// disk, a tile file that cannot be read); the open document, its tools
    /// and the split's ids are then as they were.
    virtual void onNewImageLoaded(ImageSplit* image) = 0;
    virtual void onIdle() = 0;
    /// Cancels the front tools' work on workers and waits for it to end; the
    /// window calls it before it closes.
    virtual void stopBackgroundWork() = 0;
    /// False when the host refused, the tool could not be made, or it refused
    /// to attach. A tool whose start fails throws `PEToolNotOpenedError`;
    /// either way a tool that did not attach is let go and the editor is
    /// left on the desktop, with what the tool before it applied kept.
    virtual bool switchToMenu(PhotoEditorMenuType menuType, bool keepChanges) = 0;
    virtual PhotoEditorMenuType getActiveMenu() const = 0;
    virtual PhotoEditorMenuType getPreviousMenu() const = 0;
    virtual bool hasUnappliedChanges() = 0;
    virtual bool isImageModified() const = 0;
    virtual void setImageSaved() = 0;
    /// Canvas size of the alternate layer array while there is one, else of the document.
    virtual int getImageWidth() = 0;
    virtual int getImageHeight() = 0;
    virtual void onMemoryWarning() = 0;
    /// The GL context goes away: textures are dropped, swap files kept.
    virtual void releaseGLResources() = 0;
    /// A GL context is current (again): after every framebuffer rebuild.
    virtual void createGLResources() = 0;
    virtual void unloadLayerTextures() = 0;
    virtual void reloadLayerTextures() = 0;
    /// Passed to the overlay and the current tool.
    virtual void setInterfaceOrientation(int orientation) = 0;
    virtual PhotoEditorTool* getDesktopTool() = 0;
    /// The main-menu tool's on-canvas menu; null without one.
    virtual PhotoEditorGLMenu* getMainMenu() = 0;

    // Undo, redo and the global history.
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual int getHistoryCount() = 0;
    /// Stops the process for an index that names no step.
    virtual void getHistoryItem(int index, HistoryItem& item) = 0;
    virtual bool revertToHistoryItem(int index) = 0;
    virtual int getCurrentHistoryIndex() = 0;
    virtual void clearHistory() = 0;
    /// Puts the photo back as its last history step left it, after an apply
    /// that wrote into the tiles and failed before its step was made.
    /// `addHistoryPoint` does this itself when the step's undo data fail.
    virtual void restoreLastHistoryStep() = 0;
    virtual void addHistoryPoint(const std::string& caption, double from, double to) = 0;
    /// Records the step as `addHistoryPoint` does, for a tool whose change is
    /// drawn into the photo itself (a removal, a stamp) and held by its own
    /// undo queue: when the step's undo data fail, the photo keeps the change,
    /// still unapplied, and the error is passed on.
    virtual void addHistoryPointKeepingChange(const std::string& caption, double from, double to) = 0;
    /// Writes the editing session, except while the first screen is open.
    virtual void saveSession() = 0;
    virtual void saveMainObject() = 0;

    // The document.
    virtual int generateLayerId() = 0;
    virtual int generateHistoryId() = 0;
    virtual PhotoEditorLayer* getLayer(int index) = 0;
    /// Null while the document is empty.
    virtual PhotoEditorLayer* getCurrentLayer() = 0;
    virtual PhotoEditorLayerArray* getLayerArray() = 0;
    /// Exchanges the document with `array`; the tools hear of it.
    virtual void swapLayerArray(PhotoEditorLayerArray*& array, bool notifyDesktop) = 0;
    virtual PhotoEditorLayerArray* getAlternateLayerArray() = 0;
    virtual void swapAlternateLayerArray(PhotoEditorLayerArray*& array) = 0;
    virtual bool isValidLayerIndex(int index) = 0;
    virtual bool setCurrentLayer(int index) = 0;
    virtual bool removeLayer(int index) = 0;
    /// R, G, B, A from 0 to 1.
    virtual const float* getBackgroundColor() const = 0;
    /// The bundle file through the host; nothing without a host or file.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> loadBundleFile(const std::string& name) = 0;
    /// A bundle picture as a texture owned by the caller.
    [[nodiscard]] virtual GLuint loadTexture(const std::string& name, int& width, int& height) = 0;

    // View transform: screen = shift + image × scale / 65536 (scale 16.16).
    virtual void zoomStep(bool zoomIn) = 0;
    virtual float getScale() const = 0;
    virtual void setViewportInsets(int left, int top, int right, int bottom) = 0;
    virtual int getViewportLeft() const = 0;
    virtual int getViewportRight() const = 0;
    virtual int getViewportTop() const = 0;
    virtual int getViewportBottom() const = 0;
    virtual int getViewportWidth() const = 0;
    virtual int getViewportHeight() const = 0;
    virtual ViewPoint imageToScreen(float x, float y) const = 0;
    virtual ViewPoint imageToScreenInt(int x, int y) const = 0;
    virtual ViewPoint screenToImageInt(int x, int y) const = 0;
    virtual ViewPoint screenToImage(float x, float y) const = 0;
    virtual ViewPoint layerToScreen(const PhotoEditorLayer* layer, float x, float y) const = 0;
    virtual ViewPoint screenToLayer(const PhotoEditorLayer* layer, float x, float y) const = 0;
    virtual int getImageShiftX() const = 0;
    virtual int getImageShiftY() const = 0;
    virtual int getImageScale() const = 0;
    /// Pushes the model-view matrix and applies the view transform; the caller pops.
    virtual void applyImageTransform() = 0;
    virtual void setImageShiftX(int x) = 0;
    virtual void setImageShiftY(int y) = 0;
    virtual void setImageScale(int scale) = 0;
    virtual void zoomAndPanInt(int dx, int dy, int cx, int cy, float factor) = 0;
    virtual void zoomAndPan(float dx, float dy, float cx, float cy, float factor) = 0;
    /// Shows the canvas, or one layer's footprint, with a 10 % margin.
    virtual void fitImage(const PhotoEditorLayer* layer) = 0;
    /// True when the view is what `fitImage` with `layer` gives.
    virtual bool isImageFitted(const PhotoEditorLayer* layer) const = 0;
    /// One settling step; true while the image still moves.
    virtual bool settleImagePosition(int margin) = 0;

    // Texture store: counted textures and swap files with copy on write. Ids
    // 0 mean none. A caller given an id holds one reference and gives it back
    // with releaseTexture or releaseFile, which also clear its variable.
    virtual void retainFile(int file) = 0;
    virtual void releaseFile(int& file) = 0;
    [[nodiscard]] virtual int saveSquareTextureToFile(GLuint tex, int side, const std::uint8_t* rgba) = 0;
    /// A swap file holding the texture's content (reused while it is unchanged).
    [[nodiscard]] virtual int saveTextureToFile(GLuint tex, int width, int height, const std::uint8_t* rgba) = 0;
    /// A new swap file of `data`; throws `PEDiskSpaceError` when it cannot be stored.
    [[nodiscard]] virtual int storeData(std::span<const std::uint8_t> data) = 0;
    [[nodiscard]] virtual GLuint loadSquareTextureFromFile(int file, int side) = 0;
    [[nodiscard]] virtual GLuint loadTextureFromFile(int file, int width, int height) = 0;
    virtual void reloadTextureFromFile(GLuint& tex, int file, int side) = 0;
    /// The texture that holds the file's content now, retained; 0 when none.
    [[nodiscard]] virtual GLuint getTextureForFile(int file) = 0;
    [[nodiscard]] virtual GLuint createSquareTexture(int side, const std::uint8_t* rgba) = 0;
    [[nodiscard]] virtual GLuint createTexture(int width, int height, const std::uint8_t* rgba) = 0;
    virtual GLuint retainTexture(GLuint tex) = 0;
    virtual void releaseTexture(GLuint& tex) = 0;
    /// Makes `tex` a texture that the caller alone may write.
    virtual void prepareTextureForWriting(GLuint& tex, int side, bool zeroFill) = 0;
    /// As prepareTextureForWriting, then binds it as colour target of
    /// `framebuffer` (0: the scratch framebuffer) with a side × side projection.
    virtual void bindTextureAsTarget(GLuint& tex, int side, GLuint framebuffer) = 0;
    virtual void mapFileToTexture(int file, GLuint tex) = 0;
    virtual int getFileForTexture(GLuint tex) = 0;
    virtual int getTextureRefCount(GLuint tex) = 0;
    virtual int getTextureCount() = 0;

    // Render targets, the draw buffer and read-back.
    virtual void bindSquareRenderTarget(GLuint tex, int side) = 0;
    virtual void bindRenderTarget(GLuint tex, int viewportW, int viewportH, int orthoW, int orthoH) = 0;
    /// Binds the framebuffer that was bound when drawing began.
    virtual void restoreFramebuffer() = 0;
    virtual int getDrawBufferSize() const = 0;
    virtual TDrawBufferRegion getDrawBufferRegion() const = 0;
    virtual bool renderToDrawBuffer(int x, int y, int w, int h, const ImageSplit* image) = 0;
    virtual void copyDrawBufferToImageSplit(ImageSplit* image) = 0;
    virtual bool renderLayersToImageSplit(int x, int y, int w, int h, ImageSplit* dst) = 0;
    /// The composed picture scaled to dstW × dstH (negative: unscaled),
    /// region (x, y, w, h) of it into rgba rows `strideBytes` apart (0: w × 4).
    virtual bool renderRegionToBuffer(int x, int y, int w, int h, std::uint8_t* rgba, int dstW, int dstH,
                                      int strideBytes) = 0;
    /// Takes `GLLock`. A negative layer index reads the composed picture
    /// through renderRegionToBuffer, a valid one that layer's own tiles
    /// unscaled, an invalid one nothing (false).
    virtual bool readImageRegion(std::uint8_t* rgba, int x, int y, int w, int h, int dstW, int dstH,
                                 int strideBytes, int layerIndex) = 0;
};
