// The enlarged canvas: its margin, the background fill, the write-back of
// the filled pixels and applying the crop.

#include "opengl/photoeditor/tools/magiccrop/magic_crop_photo_editor_tool.h"

#include "base/log.h"
#include "imageio/working_size.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/postponed_gl_action.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/undo_data_store.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

using enum PhotoEditorActionId;

namespace {

constexpr int kTexSize = ImageSplit::kTileSide;
constexpr int kRevealMaxCell = 128;
/// The largest margin tried, and the step between candidates.
constexpr int kFirstMargin = 100;
constexpr int kMarginStep = 8;
constexpr int kSettingUncropping = 6;
constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr auto kUploadPause = std::chrono::milliseconds(5);
constexpr const char* kUndoDataNotSaved = "The undo data could not be saved. Check your disk.";
constexpr const char* kCropWithoutPicture = "The crop could not be applied: the photo is not open in Magic Crop.";
constexpr const char* kEmptyCrop = "The crop could not be applied: its frame holds no pixels.";

std::mutex g_progressMutex;
double g_highestProgress = 0;

}  // namespace

double raiseMagicCropProgress(double value)
{
    const std::lock_guard lock(g_progressMutex);
    g_highestProgress = std::max(g_highestProgress, value);
    return g_highestProgress;
}

void resetMagicCropProgress()
{
    const std::lock_guard lock(g_progressMutex);
    g_highestProgress = 0;
}

// Setting up.

void MagicCropPhotoEditorTool::beginCropCycle()
{
    setCropMovedFromCentre(false);
    TCropState& s = m_stateLive;
    s.crop_minx = m_ext->m_image_startx;
    s.crop_miny = m_ext->m_image_starty;
    s.crop_maxx = m_ext->m_image_startx + m_ext->m_image_width - 1;
    s.crop_maxy = m_ext->m_image_starty + m_ext->m_image_height - 1;
    s.crop_free_proportion = true;
    s.crop_org_proportion = false;
    s.crop_prop_dil = m_ext->m_image_width;
    s.crop_prop_dnk = m_ext->m_image_height;
    storeMatrix(s.crop_layer_transform, layerMatrix());
    m_state = s;
    m_stateStart = s;
    m_undoQueue.start(this);
    m_userInterface->setUndoRedoEnabled(false, false);
}

void MagicCropPhotoEditorTool::framePhotoWhole()
{
    if (!m_ext)
        return;
    m_imageMinX = m_ext->m_image_startx;
    m_imageMinY = m_ext->m_image_starty;
    m_imageMaxX = m_imageCropMaxX = m_ext->m_image_startx + m_ext->m_image_width - 1;
    m_imageMaxY = m_imageCropMaxY = m_ext->m_image_starty + m_ext->m_image_height - 1;
    TCropState& s = m_stateLive;
    s.crop_minx = m_imageMinX;
    s.crop_miny = m_imageMinY;
    s.crop_maxx = m_imageMaxX;
    s.crop_maxy = m_imageMaxY;
    s.flip_coefs = {1.0f, 1.0f};
    storeMatrix(s.crop_layer_transform, layerMatrix());
    m_state = m_stateStart = s;
    fitCanvasInView();
    setNeedsRedraw();
}

void MagicCropPhotoEditorTool::setUpCanvas(bool save)
{
    if (!m_ext)
        return;
    // The check below may ask the user about the disk, over whatever the
    // view shows: after an Apply that is the cropped photo, its frame
    // cleared and the view still where the render moved it. Until the
    // answer the photo as it now is stands framed whole.
    framePhotoWhole();
    const double budget = m_userInterface->performUIAction(KGetPixelBudget, 0, 0);
    const long long P = budget == kActionNotTaken ? 0 : static_cast<long long>(budget);
    const long long W = m_ext->m_image_width;
    const long long H = m_ext->m_image_height;
    const long long k = W / 36 + H / 36;
    // A grid grown by an earlier cycle that did not apply (a refused or
    // failed Apply) grows only by what is still missing.
    const int grown = m_ext->m_image_startx / (kTexSize - 1);
    const int photoAcross = m_ext->m_num_w - 2 * grown;
    const int photoDown = m_ext->m_num_h - 2 * grown;
    // The cropped picture is a working-size picture like any opened one, and
    // the grown grid must stay where the canvas can draw it: past either,
    // the margin tiles would be drawn in the wrong place and the apply would
    // leave them black.
    const int tileRoom =
        ((ImageSplit::kMaxDrawnSide - 1) / (kTexSize - 1) - std::max(photoAcross, photoDown)) / 2;
    const long long widest = std::min<long long>(
        (imageio::kMaxWorkingSide - std::max(W, H)) / 2, static_cast<long long>(std::max(tileRoom, 0)) * (kTexSize - 1));
    int e = 0;
    for (long long m = std::min(2 * k, static_cast<long long>(kFirstMargin));
         m <= 2 * k && m <= widest && (W + 2 * m) * (H + 2 * m) <= P; m += kMarginStep)
        e = static_cast<int>(m);
    const int t = (e - 1 + kTexSize) / kTexSize;
    const int tiles = (photoAcross + 2 * t) * (photoDown + 2 * t);
    const bool enlarge = e >= 1 && programSetting(kSettingUncropping) && tiles <= ImageSplit::kMaxTiles &&
                         m_userInterface->checkForFreeSpace(
                             static_cast<std::uint32_t>(std::min<long long>(
                                 static_cast<long long>(kTexSize) * kTexSize * tiles * 4, 0xFFFFFFFFll)),
                             false);
    m_fillFailed = false;
    m_fillFailedOnDisk = false;
    if (!enlarge) {
        m_isMagicCropDone = true;
        framePhotoWhole();
        beginCropCycle();
        fitCanvasInView();
        if (save)
            saveActiveState();
        return;
    }
    m_starting = true;
    // A fill starts: the margin is not filled, whatever an earlier cycle did.
    m_isMagicCropDone = false;
    if (t != grown) {
        const GLLock::Scope gl;
        const int more = t - grown;
        const int u = (kTexSize - 1) * more;
        if (m_ext->extendGrid(more, more, more, more) && m_revealGrid)
            m_revealGrid->reshape(u, u, u, u);
    }
    m_imageMinX = m_ext->m_image_startx - e;
    m_imageMinY = m_ext->m_image_starty - e;
    m_imageMaxX = m_ext->m_image_startx + m_ext->m_image_width - 1 + e;
    m_imageMaxY = m_ext->m_image_starty + m_ext->m_image_height - 1 + e;
    m_imageCropMaxX = m_imageMaxX - 2;
    m_imageCropMaxY = m_imageMaxY - 2;
    setCropMovedFromCentre(false);
    fitCanvasInView();
    beginCropCycle();
    m_userInterface->createBackgroundThread(KMagicCropStart, 0, 0);
}

void MagicCropPhotoEditorTool::setUpCanvasAfterRefusal()
{
    // The frame, its steps and their history stay, with or without a
    // margin: a new cycle would drop them, and a new check of the disk
    // would only ask the user again what the refusal told.
    if (!m_ext)
        return;
    if (!m_isMagicCropDone.load()) {
        // The margin's fill died or was stopped by the Apply: it is made
        // again on the grid that it has, under the same frame.
        m_fillFailed = false;
        m_fillFailedOnDisk = false;
        m_starting = true;
        m_userInterface->createBackgroundThread(KMagicCropStart, 0, 0);
    }
    // The Apply drew the cropped photo into the view: the canvas is framed
    // whole again, as the cycle showed it.
    fitCanvasInView();
    updateUndoRedoState();
    saveActiveState();
}

// The fill.

bool MagicCropPhotoEditorTool::anyWorkerRunning() const
{
    return std::any_of(m_workerFlags.begin(), m_workerFlags.end(), [](const auto& f) { return f.load(); });
}

bool MagicCropPhotoEditorTool::isFillBusy() const
{
    return m_starting || m_preparing || m_writingBack || anyWorkerRunning();
}

void MagicCropPhotoEditorTool::startUncrop()
{
    if (!m_ext)
        return;
    const int W = m_ext->m_image_width;
    const int H = m_ext->m_image_height;
    const int sx = m_ext->m_image_startx;
    const int sy = m_ext->m_image_starty;
    const int cw = canvasWidth();
    const int ch = canvasHeight();
    auto grid = std::make_unique<MagicCropRevealGrid>(m_imageMinX, m_imageMinY, sx, sy, W, H, cw, ch, kRevealMaxCell);
    // The photo from the tiles' files: no GL on this thread.
    const float rect[4] = {static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sx + W - 1),
                           static_cast<float>(sy + H - 1)};
    int rw = 0, rh = 0;
    const std::vector<std::uint32_t> photo = m_ext->readRectFromFiles(rect, &rw, &rh, false, -1);
    const int ox = sx - m_imageMinX;
    const int oy = sy - m_imageMinY;
    std::unique_ptr<CImage> canvas =
        CImage::around(reinterpret_cast<const std::uint8_t*>(photo.data()), static_cast<std::size_t>(rw) * 4,
                       std::min(rw, W), std::min(rh, H), ox, oy, cw, ch);
    std::unique_ptr<CMagicCropInterface> engine;
    if (!fillCancelled()) {
        algorithms::Job job;
        job.cancel = &m_cancel;
        job.progress = base::ProgressRange([](double v) { raiseMagicCropProgress(v); });
        engine = createMagicCrop(canvas.get(), ox, oy, W, H, job);
    }
    {
        // The main thread draws the grid: it changes hands under the lock.
        const GLLock::Scope gl;
        m_revealGrid = std::move(grid);
        m_fillEngine = std::move(engine);
        m_canvas = std::move(canvas);
        // The frame may have grown while the grid was being made (a resumed
        // session's frame always has): what it covers is asked for now, or
        // its margin would stay covered after the fill.
        markCropArea(false);
    }
    if (fillCancelled() || !m_fillEngine)
        return;
    // Busy from the moment the work is asked for, so that a cancel waits for it.
    m_preparing = true;
    m_workerFlags[0] = true;
    m_workerFlags[1] = true;
    m_userInterface->performUIAction(KStartMagicCropThreads, 0, 0);
}

void MagicCropPhotoEditorTool::runFillWorker(int firstStep, int stride)
{
    const int flag = std::clamp(firstStep, 0, static_cast<int>(m_workerFlags.size()) - 1);
    m_workerFlags[flag] = true;
    const LoweredOnExit lowered(m_workerFlags[flag]);
    // The preparation has returned when the shell starts the workers.
    m_preparing = false;
    int step = firstStep;
    try {
        while (!fillCancelled() && m_fillEngine && stride > 0) {
            bool finished = false;
            bool stop = false;
            if (!m_fillEngine->runStep(step, finished, stop))
                break;
            if (stop) {
                if (!fillCancelled())
                    writeBackTellingFailure();
                break;
            }
            step += stride;
        }
    } catch (const std::exception& error) {
        BRELVO_ERROR("The Magic Crop fill failed: %s", error.what());
        m_fillFailed = true;
    }
}

void MagicCropPhotoEditorTool::writeBackTellingFailure()
{
    // A full disk is told once for its run of failed files: here, unless a
    // road before this fill told it (an earlier cycle's fill, a step that
    // could not be recorded), and never again by the store as well.
    UndoDataManager& store = UndoDataManager::instance();
    const bool toldAlready = store.isDiskFailureTold();
    const UndoDataManager::HeldFailureReports held(store);
    m_writingBack = true;
    try {
        writeBackFill();
    } catch (const PhotoEditorError& error) {
        // The margin stays unfilled and Apply refuses it rather than drawing it empty.
        BRELVO_ERROR("The Magic Crop write-back failed: %s", error.what());
        m_fillFailed = true;
        if (error.code() != PhotoEditorErrorCode::KDiskSpace)
            return;
        m_fillFailedOnDisk = true;
        (void)store.takeDiskFailureToTell();
        if (!toldAlready)
            m_userInterface->displayModalMessage(kUndoDataNotSaved);
    } catch (const std::exception& error) {
        BRELVO_ERROR("The Magic Crop write-back failed: %s", error.what());
        m_fillFailed = true;
    }
}

void MagicCropPhotoEditorTool::writeBackFill()
{
    const LoweredOnExit lowered(m_writingBack);
    if (!m_canvas || !m_fillEngine || !m_ext || fillCancelled())
        return;
    const int p = m_fillEngine->patchSize();
    const int sx = m_ext->m_image_startx;
    const int sy = m_ext->m_image_starty;
    OutOfRectIntersectionTest test(sx + p, sy + p, sx + m_ext->m_image_width - p, sy + m_ext->m_image_height - p);
    auto temp = std::make_unique<ImageSplit>();
    {
        const GLLock::Scope gl;
        temp->assign(*m_ext);
    }
    const auto abandon = [&] {
        m_scheduler->clear();
        const GLLock::Scope gl;
        temp->releaseAll();
    };
    const int cw = m_canvas->width();
    const int ch = m_canvas->height();
    try {
        // Tiles wholly inside the photo keep their textures and files.
        temp->writeRectFromFiles(m_canvas->pixels(), m_imageMinX, m_imageMinY, cw, ch, cw * 4, true, 0, 0, false,
                                 &test, true);
        // The margin's tiles are written behind: the fill is done only once they are on disk.
        m_userInterface->confirmUndoDataWritten();
    } catch (...) {
        abandon();
        throw;
    }
    if (fillCancelled()) {
        abandon();
        return;
    }
    const int n = temp->tileCount();
    for (int i = 0; i < n; ++i) {
        if (temp->m_texture_arr[i] == 0 && temp->m_texture_presave_index[i] != 0) {
            std::optional<std::vector<std::uint8_t>> data = m_userInterface->loadUndoData(temp->m_texture_presave_index[i]);
            if (!data || data->size() != static_cast<size_t>(kTexSize) * kTexSize * 4) {
                // A tile of the margin without its pixels: the fill is not
                // done, and the extended image keeps what it had.
                BRELVO_ERROR("Bad undo file size!!!");
                m_fillFailed = true;
                abandon();
                return;
            }
            if (fillCancelled())
                break;
            m_scheduler->schedule(std::make_unique<GLActionCreateTextureWithData>(
                &temp->m_texture_arr[i], std::move(*data), kTexSize, temp->m_texture_presave_index[i]));
            std::this_thread::sleep_for(kUploadPause);
        }
        m_writeBackProgress = static_cast<float>(i + 1) / n;
    }
    if (fillCancelled()) {
        abandon();
        return;
    }
    // The extended image takes the new tiles on the main thread, between
    // frames, so that no frame draws a tile being released.
    ImageSplit* written = temp.get();
    {
        const GLLock::Scope gl;
        m_writtenBack = std::move(temp);
    }
    m_scheduler->schedule(std::make_unique<CallPostponedGLAction>([this, written] {
        if (m_writtenBack.get() != written || !m_ext)
            return;
        m_ext->assign(*m_writtenBack);
        m_writtenBack->releaseAll();
        m_writtenBack.reset();
        // The filled tiles open only now that the extended image draws them;
        // opened any earlier, they would show the margin still empty.
        if (m_revealGrid)
            m_revealGrid->revealFilledCells(m_canvas.get(), now());
        m_canvas.reset();
        m_isMagicCropDone = true;
        setNeedsRedraw();
        saveActiveState();
    }));
    // Until the main thread has run it, or a cancel (which waits for this
    // worker on the main thread) has dropped it.
    GLLock::waitReleasingLock([this] {
        while (!m_scheduler->isEmpty() && !fillCancelled())
            std::this_thread::sleep_for(kUploadPause);
    });
}

void MagicCropPhotoEditorTool::waitUntil(const std::function<bool()>& done) const
{
    GLLock::waitReleasingLock([&done] {
        while (!done())
            std::this_thread::sleep_for(kPollInterval);
    });
}

void MagicCropPhotoEditorTool::cancelFill()
{
    m_cancel = true;
    m_scheduler->clear();
    // A resumed fill whose start was never sent has nothing to wait for.
    if (m_resumePending.exchange(false))
        m_starting = false;
    const auto threeIdle = [this] { return !m_starting && !m_preparing && !m_writingBack; };
    waitUntil(threeIdle);
    for (auto& worker : m_workerFlags)
        waitUntil([&worker] { return !worker.load(); });
    waitUntil(threeIdle);
    m_cancel = false;
    const GLLock::Scope gl;
    m_fillEngine.reset();
    m_canvas.reset();
    if (m_writtenBack) {
        m_writtenBack->releaseAll();
        m_writtenBack.reset();
    }
}

// Applying.

void MagicCropPhotoEditorTool::waitForFill()
{
    if (isCropInsideImage())
        return;
    m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
    // The wait ends when the fill is done, or when nothing works on it any more.
    while (!m_isMagicCropDone.load() && isFillBusy()) {
        {
            const GLLock::Scope gl;
            m_editor->onIdle();
        }
        reportProgress(0.2 * raiseMagicCropProgress(0) + 0.2 * m_writeBackProgress.load());
        std::this_thread::sleep_for(kPollInterval);
    }
    const GLLock::Scope gl;
    m_editor->onIdle();
}

bool MagicCropPhotoEditorTool::renderCroppedImage()
{
    // Each refusal is told once the apply has ended, like the render's own:
    // a save that waited for the crop says that the photo was not saved, and why.
    if (!m_ext || !m_imageSplit || !m_currentLayer) {
        BRELVO_ERROR("The crop could not be applied: the tool holds no picture to crop");
        m_applyRefusal = kCropWithoutPicture;
        return false;
    }
    const TCropState& s = m_state;
    const int width = s.crop_maxx - s.crop_minx + 1;
    const int height = s.crop_maxy - s.crop_miny + 1;
    if (width < 1 || height < 1) {
        // A frame turned inside out, as an editing session read back may hold.
        BRELVO_ERROR("The crop could not be applied: its frame is %d x %d", width, height);
        m_applyRefusal = kEmptyCrop;
        return false;
    }
    const float scale = m_editor->getImageScale() / 65536.0f;
    m_editor->zoomAndPan(m_ext->m_image_startx * scale, m_ext->m_image_starty * scale, 0, 0, 1.0f);

    m_result = std::make_unique<ImageSplit>(width, height, kTexSize);
    const bool inside = isCropInsideImage();
    const ImageSplit* source = inside ? m_imageSplit : m_ext.get();
    const int offsetX = inside ? m_ext->m_image_startx - m_imageSplit->m_image_startx : 0;
    const int offsetY = inside ? m_ext->m_image_starty - m_imageSplit->m_image_starty : 0;
    const int x0 = inside ? m_imageSplit->m_image_startx : m_imageMinX;
    const int y0 = inside ? m_imageSplit->m_image_starty : m_imageMinY;
    const int x1 = inside ? m_imageSplit->m_image_startx + m_imageSplit->m_image_width : m_imageMaxX + 1;
    const int y1 = inside ? m_imageSplit->m_image_starty + m_imageSplit->m_image_height : m_imageMaxY + 1;

    const long long need = 4LL * m_result->m_num_w *
                           (static_cast<long long>(kTexSize) * kTexSize * m_imageSplit->m_num_h +
                            static_cast<long long>(kTexSize) * kTexSize * m_result->m_num_h);
    const bool shortOfMemory = static_cast<long long>(m_userInterface->getAvailableMemory()) < need;

    const Matrix4 savedProjection = MyGL::getProjectionMatrix();
    const Matrix4 savedModelView = MyGL::getModelViewMatrix();
    const Matrix4 savedTexture = MyGL::getTextureMatrix();
    const Matrix4 layer = flippedMatrix(s.flip_coefs, (m_imageMinX + m_imageCropMaxX) * 0.5f,
                                        (m_imageMinY + m_imageCropMaxY) * 0.5f);
    // Without a turn the pixels map one to one; nearest sampling keeps them
    // exact where rounding in the vertex transform would blend neighbours.
    const auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-4f; };
    const bool oneToOne = layer.matr[0] == 1 && layer.matr[5] == 1 && layer.matr[1] == 0 && layer.matr[4] == 0 &&
                          whole(layer.matr[12]) && whole(layer.matr[13]);
    const GLint filter = oneToOne ? GL_NEAREST : GL_LINEAR;
    const int n = m_result->tileCount();
    bool complete = true;
    MyGL::bindFramebuffer(m_framebuffer);
    glDisable(GL_BLEND);
    const auto restoreTarget = [&] {
        MyGL::bindTexture(GL_TEXTURE_2D, 0);
        m_editor->restoreFramebuffer();
        MyGL::loadProjectionMatrix(savedProjection);
        MyGL::loadModelViewMatrix(savedModelView);
        MyGL::loadTextureMatrix(savedTexture);
    };
    try {
        for (int row = 0; row < m_result->m_num_h && complete; ++row) {
            for (int col = 0; col < m_result->m_num_w; ++col) {
                const int index = col + row * m_result->m_num_w;
                m_result->prepareTileForWriting(index, false);
                MyGL::framebufferTexture2D(GL_TEXTURE_2D, m_result->m_texture_arr[index], 0);
                if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                    complete = false;
                    break;
                }
                glViewport(0, 0, kTexSize, kTexSize);
                MyGL::loadIdentity(MyGL::KProjection);
                MyGL::orthox(0, kTexSize << 16, 0, kTexSize << 16, -200 << 16, 200 << 16);
                MyGL::loadIdentity(MyGL::KTexture);
                const auto drawAt = [&](float extraX, float extraY) {
                    MyGL::loadModelViewMatrix(matrixIdentity());
                    MyGL::translatef(-s.crop_minx - col * (kTexSize - 1.0f) + extraX,
                                     -s.crop_miny - row * (kTexSize - 1.0f) + extraY, 0);
                    MyGL::multMatrix(MyGL::KModelView, layer);
                    MyGL::color4ub(255, 255, 255, 255);
                    TexturesRenderer::drawImageSplit(source, x0, y0, x1, y1, offsetX, offsetY, KSingleTextureProgram,
                                                     filter);
                };
                // The pixel beyond the frame's last column and row repeats its edge.
                const bool lastColumn = col == m_result->m_num_w - 1;
                const bool lastRow = row == m_result->m_num_h - 1;
                if (lastColumn || lastRow)
                    drawAt(lastColumn ? 1.0f : 0.0f, lastRow ? 1.0f : 0.0f);
                drawAt(0, 0);
                if (shortOfMemory) {
                    m_result->saveTileToFile(index);
                    m_result->releaseTile(index);
                }
                reportProgress(0.4 + 0.6 * (index + 1) / n);
            }
        }
    } catch (...) {
        // A tile that could not be made or swapped out: nothing partly
        // rendered is kept, and the caller reports the failure.
        restoreTarget();
        m_result->releaseAll();
        m_result.reset();
        setLayerMatrix(loadMatrix(m_stateStart.crop_layer_transform));
        throw;
    }
    restoreTarget();
    if (!complete) {
        // Nothing partly rendered is committed: the photo stays as it was.
        BRELVO_ERROR("The cropped picture could not be rendered: incomplete framebuffer");
        m_result->releaseAll();
        m_result.reset();
        setLayerMatrix(loadMatrix(m_stateStart.crop_layer_transform));
        // Told once the apply has ended, with the waiting message down and
        // the view the cycle's again.
        m_applyRefusal = "The crop could not be applied.";
        return false;
    }
    if (shortOfMemory)
        m_result->loadMissingTextures(0, 0);
    return true;
}

void MagicCropPhotoEditorTool::finishApply()
{
    const int width = m_state.crop_maxx - m_state.crop_minx + 1;
    const int height = m_state.crop_maxy - m_state.crop_miny + 1;
    // The new tiles get their files first: a disk that refuses them stops
    // the apply before the document changes.
    m_result->saveAllTilesToFiles(0, 0);
    m_userInterface->confirmUndoDataWritten();
    m_imageSplit->assign(*m_result);
    m_ext->assign(*m_imageSplit);
    m_result->releaseAll();
    m_result.reset();
    createCanvasRenderer();
    setLayerMatrix(matrixIdentity());
    m_editor->getLayerArray()->setCanvasSize(width, height);

    m_stateLive.crop_minx = m_imageSplit->m_image_startx;
    m_stateLive.crop_miny = m_imageSplit->m_image_starty;
    m_stateLive.crop_maxx = m_imageSplit->m_image_startx + width - 1;
    m_stateLive.crop_maxy = m_imageSplit->m_image_starty + height - 1;
    m_stateLive.flip_coefs = {1.0f, 1.0f};
    storeMatrix(m_stateLive.crop_layer_transform, matrixIdentity());
    m_state = m_stateLive;
    // The tool's step is taken without saving the session: the history
    // point saves it once, with the cropped photo and its row together. A
    // save in between would hold the crop with no step to undo it.
    m_undoQueue.commit(0, 0);
    sendUndoState();
    m_editor->addHistoryPoint("Magic Crop", 0.5, 1.0);

    m_canvas.reset();
    m_isMagicCropDone = false;
    resetMagicCropProgress();
    m_writeBackProgress = 0;
    m_cancel = false;
    for (auto& worker : m_workerFlags)
        worker = false;
    m_revealGrid.reset();
    m_pendingCells = false;
    m_fillEngine.reset();
    clearCrop(m_state);
    m_stateLive = m_stateStart = m_state;
    m_layerCopy.reset(m_editor->getLayerArray()->clone());
    setNeedsRedraw();
}

// The frame's area for the reveal grid.

std::vector<std::array<int, 4>> MagicCropPhotoEditorTool::cropAreaRectangles(int, int, int, int) const
{
    std::vector<std::array<int, 4>> out;
    const TCropState& s = m_stateLive;
    const Matrix4 M = flippedMatrix(s.flip_coefs, (m_imageMinX + m_imageCropMaxX) * 0.5f,
                                    (m_imageMinY + m_imageCropMaxY) * 0.5f);
    bool singular = false;
    const Matrix4 inverse = matrixInverse(M, &singular);
    if (singular)
        return out;
    std::array<ViewPoint, 4> p;
    const std::array<std::pair<int, int>, 4> corners = {std::pair{s.crop_minx, s.crop_miny},
                                                        std::pair{s.crop_maxx, s.crop_miny},
                                                        std::pair{s.crop_maxx, s.crop_maxy},
                                                        std::pair{s.crop_minx, s.crop_maxy}};
    for (int i = 0; i < 4; ++i) {
        const Vector4 v = matrixTransformVector(
            {static_cast<float>(corners[i].first), static_cast<float>(corners[i].second), 0, 1}, inverse);
        p[i] = {v.x, v.y};
    }
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = p[i].x;
        ys[i] = p[i].y;
    }
    std::sort(xs, xs + 4);
    std::sort(ys, ys + 4);
    const float x0 = xs[0], x1 = xs[3], y0 = ys[0], y1 = ys[3];
    const auto same = [](float a, float b) { return std::fabs(a - b) < 0.5f; };
    if (same(p[0].y, p[1].y) && same(p[1].x, p[2].x)) {
        out.push_back({static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)});
        return out;
    }
    if (same(p[0].x, p[1].x) && same(p[1].y, p[2].y)) {
        out.push_back({static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)});
        return out;
    }
    // Before the first edge that touches the top or bottom, the inside lies below.
    int side = 1;
    for (int i = 0; i < 4; ++i) {
        ViewPoint a = p[i], b = p[(i + 1) % 4];
        if (b.x < a.x)
            std::swap(a, b);
        if (same(a.y, y0) || same(b.y, y0))
            side = 1;
        else if (same(a.y, y1) || same(b.y, y1))
            side = 0;
        const float bx0 = a.x, bx1 = b.x;
        const float by0 = std::min(a.y, b.y), by1 = std::max(a.y, b.y);
        const float cwid = (bx1 - bx0) / 3, chei = (by1 - by0) / 3;
        const bool rising = b.y >= a.y;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                const int diagonal = rising ? col : 2 - col;
                const bool listed = row == diagonal || (side == 0 ? row < diagonal : row > diagonal);
                if (!listed)
                    continue;
                out.push_back({static_cast<int>(bx0 + col * cwid), static_cast<int>(by0 + row * chei),
                               static_cast<int>(bx0 + (col + 1) * cwid), static_cast<int>(by0 + (row + 1) * chei)});
            }
    }
    out.push_back({static_cast<int>(xs[1]), static_cast<int>(ys[1]), static_cast<int>(xs[2]), static_cast<int>(ys[2])});
    return out;
}
