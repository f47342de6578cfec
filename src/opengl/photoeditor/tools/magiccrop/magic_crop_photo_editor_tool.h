#pragma once

#include "algorithms/c_image.h"
#include "algorithms/magic_crop.h"
#include "opengl/glutils/matrix4.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/tools/magiccrop/magic_crop_reveal_grid.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/photoeditor/tools/tool_state_records.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

class PhotoEditorLayerArray;

/// Answers whether a tile rectangle reaches outside an inner rectangle
/// (left, top)–(right, bottom): the tiles the Magic Crop fill has to write.
class OutOfRectIntersectionTest final : public AreaTestInterface {
public:
    OutOfRectIntersectionTest(int left, int top, int right, int bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {
    }
    bool test(int x0, int y0, int x1, int y1) override { return intersects(x0, y0, x1, y1); }
    bool intersects(int x0, int y0, int x1, int y1) const
    {
        return x0 < m_left || m_right < x1 || y0 < m_top || m_bottom < y1;
    }

private:
    int m_left, m_top, m_right, m_bottom;
};

/// Lowers a busy flag however the work that raised it ends, so that no wait
/// for the flag outlives a worker that threw.
class LoweredOnExit {
public:
    explicit LoweredOnExit(std::atomic<bool>& flag) : m_flag(flag) {}
    ~LoweredOnExit() { m_flag = false; }
    LoweredOnExit(const LoweredOnExit&) = delete;
    LoweredOnExit& operator=(const LoweredOnExit&) = delete;

private:
    std::atomic<bool>& m_flag;
};

/// Keeps the highest Magic Crop fill progress reported so far (one value for
/// the process) and answers max(previous, value), so progress from several
/// workers never goes back. Thread-safe.
double raiseMagicCropProgress(double value);
/// Back to 0, for a new tool or a new crop cycle.
void resetMagicCropProgress();

/// Crops, turns, straightens and flips the photo, and fills what a frame
/// larger than the photo adds beyond its edges. The crop frame is an
/// axis-aligned rectangle of document pixels; the photo is the current layer,
/// whose pixels lie in an extended copy of its tiles (`imsplit_ext`, grown by
/// whole margin tiles on every side) that the layer matrix maps into the
/// document, so turning and flipping change the layer matrix. The margin is
/// filled by the completion engine on the shell's workers while the user keeps
/// cropping; the filled tiles fade in cell by cell. Apply renders the framed
/// content into a new picture of the frame's size, one history step.
///
/// Threads: touches, drawing and most actions on the main thread under
/// `GLLock`; actions 30, 31 and 70 on plain workers (no GL: texture work goes
/// to the tool's main-thread scheduler), 71 on a worker that takes `GLLock`
/// for its GL steps. Busy, cancel and worker flags are atomics; the waits of
/// `cancelFill` and `waitForFill` give up the GL lock.
class MagicCropPhotoEditorTool final : public TPhotoEditorToolWithState<TCropState> {
public:
    MagicCropPhotoEditorTool();
    ~MagicCropPhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }
    void serialize(SessionStorage* storage) override;

    bool canActivate(PhotoEditor* editor) override { return hasImageToEdit(editor); }
    bool attach(PhotoEditor* editor) override;
    /// Never keeps changes: callers apply first (a request to keep stops the process).
    void detach(bool keepChanges) override;
    /// Cancels the fill before the common wait for the workers: a write-back
    /// waiting for its upload queue to drain would otherwise wait for a main
    /// thread that waits for it.
    void stopBackgroundWork() override;
    void showOriginal(bool show) override;
    bool needsRedraw() override;
    bool hasUnappliedChanges() override;
    void updateUndoRedoState() override;
    void prepareUsageEvent() override;

    // What the menu asks.
    void setCropOption(bool free, bool original, int width, int height) override;
    void getCropProportion(bool* free, bool* original, int* width, int* height) override;
    double performCropCommand(int command) override;
    void onCanvasDoubleTap() override { toggleZoomFit(); }

    // Geometry (image pixels of the document, inclusive bounds).
    int hitTest(float x, float y) const;
    int countVisibleCorners() const;
    bool resizeCrop(float dx, float dy);
    bool moveCrop(float dx, float dy);
    bool rotateByTouch(float x, float y, float dx, float dy);
    bool rotateBy(float angle);
    bool isCropOutsideArea(int x0, int y0, int x1, int y1) const;
    bool isCropCentreOutside() const;
    bool fitCropToArea(const TCropState& fallback);
    void shrinkCropToArea();
    void fitFreeCropToArea();
    void applyQuarterTurn(float angle);
    void fitCanvasInView();
    /// Whether the view shows the canvas as `fitCanvasInView` fits it into
    /// the view's present size.
    bool isCanvasFittedInView() const;
    bool isCropInsideImage() const;

    // Fill and apply.
    void setUpCanvas(bool save);
    /// After a refused Apply: the cycle keeps its frame, its steps and their
    /// history, and asks nothing about the disk; a margin whose fill did not
    /// end is filled again.
    void setUpCanvasAfterRefusal();
    /// Whether a cycle brought back from a session belongs to the photo the
    /// document holds: its start frame is that photo, and its canvas area
    /// holds it.
    bool savedCycleFitsPhoto() const;
    void startUncrop();
    void runFillWorker(int firstStep, int stride);
    void writeBackFill();
    /// The write-back of a worker, its failure kept for Apply and told once.
    void writeBackTellingFailure();
    void cancelFill();
    void waitForFill();
    /// False when the result could not be rendered (the photo stays).
    bool renderCroppedImage();
    void finishApply();
    /// The frame's area as rectangles of layer pixels, as the reveal grid marks them.
    std::vector<std::array<int, 4>> cropAreaRectangles(int x0, int y0, int x1, int y1) const;

    /// For tests and the shell's captions.
    const TCropState& liveState() const { return m_stateLive; }
    const TCropState& committedState() const { return m_state; }
    const TCropState& startState() const { return m_stateStart; }
    bool isMagicCropDone() const { return m_isMagicCropDone.load(); }
    bool isFillBusy() const;
    bool hasFillFailed() const { return m_fillFailed.load(); }
    int margin() const { return m_imageMinX >= 0 && m_ext ? m_ext->m_image_startx - m_imageMinX : 0; }
    /// The canvas area in layer pixels: left, top, right, bottom, inclusive.
    std::array<int, 4> canvasArea() const { return {m_imageMinX, m_imageMinY, m_imageMaxX, m_imageMaxY}; }
    const ImageSplit* extendedImage() const { return m_ext.get(); }
    const MagicCropRevealGrid* revealGrid() const { return m_revealGrid.get(); }
    bool isAnimating() const { return m_animationRunning; }

    /// Screen angle in [0, 360) of (dx, dy), y pointing down.
    static float screenAngle(float dx, float dy);
    /// The largest view scale a pinch or a fit reaches (8.0 in 16.16).
    static constexpr int kMaximumViewScale = 0x80000;
    /// How far from the canvas, in screen pixels, a fit keeps controls
    /// away: half a handle's touch radius.
    static constexpr float kHandleReach = 22.0f;

protected:
    void drawImage(bool forLoupe) override;
    void coverOutsideImage() override;
    void drawImageFrame() override;
    void showHistogramInfo() override;
    double onAction(PhotoEditorActionId id, double a, double b) override;
    void beginGesture(int touchId) override;
    void processPinch(int touchId) override;
    void endGesture(int touchId) override;
    void toggleZoomFit() override;
    void restoreFromState() override;

private:
    enum GestureMode { KNoGesture = 0, KResize = 1, KMove = 2, KTurn = 3, KPan = 4 };
    struct CanvasView {
        int scale = 0;
        int shiftX = 0;
        int shiftY = 0;
    };
    /// The scale and shift that show the whole canvas in the view, with room
    /// round it.
    CanvasView canvasFit() const;
    /// Moves and shrinks `view` so that no control lies over the canvas's
    /// bounding box (x0, y0, bw, bh), nor within a handle's reach of it.
    void placeClearOfControls(CanvasView& view, float x0, float y0, float bw, float bh) const;

    void commitLiveChanges();
    void markCropArea(bool commit);
    void updateApplyResetButtons();
    void applyChanges();
    void resetToStart();
    bool sameCropAndTransform(const TCropState& a, const TCropState& b) const;
    Matrix4 layerMatrix() const;
    void setLayerMatrix(const Matrix4& m);
    static void storeMatrix(std::array<float, 16>& to, const Matrix4& m);
    static Matrix4 loadMatrix(const std::array<float, 16>& from);
    /// The layer matrix followed by the flip of `flips` about `centre`, when a factor is below 1.
    Matrix4 flippedMatrix(const std::array<float, 2>& flips, float cx, float cy) const;
    /// The allowed area's corners mapped through the layer matrix.
    std::array<ViewPoint, 4> areaQuad(int x0, int y0, int x1, int y1) const;
    int canvasWidth() const { return m_imageMaxX - m_imageMinX + 1; }
    int canvasHeight() const { return m_imageMaxY - m_imageMinY + 1; }
    bool sizeAcceptable(const TCropState& s) const;
    void clearCrop(TCropState& s) const;
    void beginCropCycle();
    /// The canvas area and the frame made the photo's own, fitted in the
    /// view: how the photo is drawn while no cycle is set up, as while the
    /// disk is asked about.
    void framePhotoWhole();
    void createCanvasRenderer();
    void dropMarginTiles();
    /// Action 71: waits for the fill, renders and commits; whatever happens,
    /// sends action 35 (0) and `applyChangesFinished`.
    void applyOnWorker();
    bool fillCancelled() const { return m_cancel.load(); }
    bool anyWorkerRunning() const;
    void waitUntil(const std::function<bool()>& done) const;

    // Drawing (magic_crop_drawing.cpp).
    void drawCropFrame();
    void drawFlipAnimation();
    void drawRotateAnimation();
    void drawClippedToCrop(float a);
    void drawSource(const ImageSplit* source, int offsetX, int offsetY, int x0, int y0, int x1, int y1, GLint filter);
    bool needsFillRedraw();
    std::vector<int> renderCropPreview();
    void loadFrameTextures();
    void releaseFrameTextures();
    double lastDrawAge() const;

    std::unique_ptr<MagicCropRevealGrid> m_revealGrid;
    std::array<std::atomic<bool>, 16> m_workerFlags{};
    std::atomic<bool> m_starting{false};
    std::atomic<bool> m_preparing{false};
    std::atomic<bool> m_writingBack{false};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_suspended{false};
    std::atomic<bool> m_isMagicCropDone{false};
    /// The fill of this cycle ended without its pixels in the extended image
    /// (a disk error, a tile file it could not read): Apply refuses a frame
    /// reaching into the margin, and the next cycle fills again.
    std::atomic<bool> m_fillFailed{false};
    /// ... because the disk refused the margin's tiles.
    std::atomic<bool> m_fillFailedOnDisk{false};
    /// The last Apply did not crop, and why (empty when the user was told
    /// already): its main-thread completion tells the shell and starts the
    /// next cycle, as the shell's action 11 does after a crop.
    std::atomic<bool> m_applyFailed{false};
    std::string m_applyFailure;
    /// A refusal the tool tells itself, in its own words (the frame reaches
    /// a margin that was not filled).
    std::string m_applyRefusal;
    std::unique_ptr<CMagicCropInterface> m_fillEngine;
    std::unique_ptr<CImage> m_canvas;
    bool m_pendingCells = false;
    std::atomic<float> m_writeBackProgress{0};
    double m_lastDrawTime = 0;
    int m_gestureMode = KNoGesture;
    int m_hitCode = 0;
    int m_imageMinX = 0;
    int m_imageMinY = 0;
    int m_imageMaxX = 0;
    int m_imageMaxY = 0;
    int m_imageCropMaxX = 0;
    int m_imageCropMaxY = 0;
    TCropState m_stateLive;
    bool m_isHistoryInited = false;
    std::array<float, 2> m_rotationCentreImage{};
    std::array<float, 2> m_rotationCentreScreen{};
    std::array<float, 2> m_moveStart{};
    int m_twoFingerKind = 0;
    float m_fingerTravel = 0;
    float m_decisionThreshold = 0;
    float m_startDistance = 0;
    float m_startAngle = 0;
    int m_minimumScale = 0;
    /// The canvas was shown whole when the window began to turn or resize:
    /// it is fitted again to the new size.
    bool m_canvasFittedBeforeRotation = false;
    /// The view that the last fit set.
    CanvasView m_lastFit;
    bool m_isTransformStarted = false;
    Matrix4 m_freeTransform{};
    Matrix4 m_startTransform{};
    TCropState m_stateStart;
    GLuint m_framebuffer = 0;
    std::unique_ptr<ImsplitRenderer> m_canvasRenderer;
    std::unique_ptr<PhotoEditorLayerArray> m_layerCopy;
    std::unique_ptr<ImageSplit> m_ext;
    std::unique_ptr<ImageSplit> m_result;
    /// The fill's write-back, finished on the main thread: the tiles the
    /// extended image takes once their textures exist.
    std::unique_ptr<ImageSplit> m_writtenBack;
    /// A loaded session's fill waits to be started from the first idle step.
    std::atomic<bool> m_resumePending{false};

    double m_animationDuration = 0.3;
    double m_animationStart = 0;
    bool m_animationRunning = false;
    int m_animationKind = 0;
    float m_quarterTurnAngle = 0;
    std::array<float, 2> m_targetFlip{1.0f, 1.0f};
    Matrix4 m_animationMatrix{};
    float m_appliedTurn = 0;
    int m_minimumTurnSide = 0;

    GLuint m_cornerTexture = 0;
    int m_cornerWidth = 0;
    int m_cornerHeight = 0;
    GLuint m_tileTexture = 0;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
};

/// Whether the user dragged or moved the crop frame since the crop cycle
/// began (one flag for the process, kept in the session).
bool isCropMovedFromCentre();
void setCropMovedFromCentre(bool moved);

/// Registers the Magic Crop tool (menu type 5) and its session classes.
void registerMagicCropTool();
