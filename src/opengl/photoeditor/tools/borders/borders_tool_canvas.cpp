// The Frames tool on the canvas: moving and scaling the photo inside the
// frame, the live preview, and rendering the frame into the photo.

#include "opengl/photoeditor/tools/borders/borders_photo_editor_tool.h"

#include "base/log.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/textures_renderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <exception>

using enum PhotoEditorActionId;

namespace {

constexpr const char* kHistoryCaption = "Frames";
constexpr const char* kApplyFailed = "The frame could not be rendered into the photo.";

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(float v) { return static_cast<int>(std::lround(v)); }

} // namespace

// Moving and scaling the photo inside the frame.

void BordersPhotoEditorTool::beginGesture(int touchId)
{
    if (m_contentCorrection) {
        const ViewPoint a = m_editor->imageToScreenInt(0, 0);
        const ViewPoint b = m_editor->imageToScreenInt(m_editor->getImageWidth() - 1, m_editor->getImageHeight() - 1);
        // A photo that is wider or higher on screen than the viewport leaves the gesture to the
        // common code. This is decided at touch down and not on each move, so processPinch reads
        // one steady answer while the fingers travel.
        m_defaultMoveAction
            = b.x - a.x > m_editor->getViewportWidth() || b.y - a.y > m_editor->getViewportHeight();
        const bool both = m_firstTouch.id != -1 && m_secondTouch.id != -1;
        // Dropped on each touch down, so when a second real finger lands the pinch runs on the two
        // fingers and no longer on the mirrored point.
        m_mirror.on = false;
        if (!both && touchId == m_firstTouch.id && m_editor->m_mirrorTouches && m_currentLayer) {
            // Ctrl with the pointer: a pinch about the photo's centre.
            const ViewPoint c = m_currentLayer->layerToImage(static_cast<float>(m_currentLayer->getWidth()) / 2,
                                                             static_cast<float>(m_currentLayer->getHeight()) / 2);
            const ViewPoint s = m_editor->imageToScreen(c.x, c.y);
            m_mirror = {true, {s.x, s.y}};
        }
        if (both || m_mirror.on) {
            const Point2 a = m_firstTouch.screen;
            const Point2 b = both ? m_secondTouch.screen : m_mirror.of(a);
            // Distance and centre are in screen units. They are the reference from which the first
            // pinch move takes its ratio and its shift.
            m_pinchStartDistance = std::hypot(a.x - b.x, a.y - b.y);
            m_pinchStartCentre = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        }
    }
    PhotoEditorToolCommon::beginGesture(touchId);
}

// Takes one of three roads: the common code outside content correction, a drag with the first
// finger alone, or a pinch with two fingers or one mirrored finger. The last two change the
// layer's matrix directly and keep the photo's edges at or beyond the visible area, which is held
// in image coordinates.
void BordersPhotoEditorTool::processPinch(int touchId)
{
    if (!m_contentCorrection || m_defaultMoveAction || !m_currentLayer) {
        PhotoEditorToolCommon::processPinch(touchId);
        return;
    }
    const TouchTrack* moving = trackOf(touchId);
    if (!moving)
        return;
    const float w = static_cast<float>(m_currentLayer->getWidth()), h = static_cast<float>(m_currentLayer->getHeight());
    const float minX = m_visibleMin[0], minY = m_visibleMin[1], maxX = m_visibleMax[0], maxY = m_visibleMax[1];
    const bool both = m_firstTouch.id != -1 && m_secondTouch.id != -1;
    const bool pinching = both || (m_mirror.on && moving == &m_firstTouch);
    if (!pinching && moving == &m_firstTouch) {
        const ViewPoint c0 = m_currentLayer->layerToImage(0, 0);
        // The photo's last column and last row must both stay on the visible
        // area's far edges; measuring the row past the photo would leave its
        // bottom row of the opening empty.
        const ViewPoint c1 = m_currentLayer->layerToImage(w - 1, h - 1);
        const float dx = moving->image.x - moving->previousImage.x;
        const float dy = moving->image.y - moving->previousImage.y;
        // The shift is cut so that neither edge comes inside the visible area. With the area at
        // 10..90 and the photo at 0..100, a drag of 15 is cut to 10 and the left edge stops at 10;
        // a drag of -30 is cut to -10 and the right edge stops at 90.
        const float mx = std::max(maxX - c1.x, std::min(dx, minX - c0.x));
        const float my = std::max(maxY - c1.y, std::min(dy, minY - c0.y));
        m_currentLayer->transformBy(0, 0, mx, my, 0, 1);
        setNeedsRedraw();
        return;
    }
    if (!pinching)
        return;
    const Point2 a = m_firstTouch.screen;
    const Point2 b = both ? m_secondTouch.screen : m_mirror.of(a);
    const float distance = std::hypot(a.x - b.x, a.y - b.y);
    const Point2 centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // Without a usable reference this move only sets one, which also keeps the division below from
    // dividing by zero.
    if (m_pinchStartDistance <= 0) {
        m_pinchStartDistance = distance;
        m_pinchStartCentre = centre;
        return;
    }
    // Kept so that a move which breaks the limits below can be taken back whole.
    const Matrix4 saved = layerMatrix();
    // The finger centres are turned into image coordinates because the layer is shifted in those,
    // whatever the zoom of the view.
    const ViewPoint oldCentre = m_editor->screenToImage(m_pinchStartCentre.x, m_pinchStartCentre.y);
    const ViewPoint newCentre = m_editor->screenToImage(centre.x, centre.y);
    const float scale = distance / m_pinchStartDistance;
    // The reference moves on with each event, so the scale is a step and not a total: 200 to 220
    // gives 1.1, and 220 to 242 gives 1.1 again. It moves on even if the step is refused below, so
    // a refused step is not added to the next one.
    m_pinchStartDistance = distance;
    m_pinchStartCentre = centre;
    m_currentLayer->transformBy(newCentre.x, newCentre.y, newCentre.x - oldCentre.x, newCentre.y - oldCentre.y, 0,
                                scale);
    ViewPoint c0 = m_currentLayer->layerToImage(0, 0);
    ViewPoint c1 = m_currentLayer->layerToImage(w - 1, h - 1);
    // How far the photo reaches past each edge of the visible area. A negative value means a strip
    // along that edge is left uncovered.
    const float gL = minX - c0.x, gT = minY - c0.y, gR = c1.x - maxX, gB = c1.y - maxY;
    if (gL >= 0 && gT >= 0 && gR >= 0 && gB >= 0) {
        if ((c1.x - c0.x) / w > 2)
            setLayerMatrix(saved); // at most twice the photo's size
    } else if (c1.x - c0.x >= maxX - minX && c1.y - c0.y >= maxY - minY) {
        // The photo is large enough here, so at most one of two opposite gaps is negative and a
        // shift alone closes it. With the area at 10..90 and the photo at 20..110, gL is -10 and
        // the photo moves left to 10..100.
        const float mx = gL < 0 ? gL : (gR < 0 ? -gR : 0);
        const float my = gT < 0 ? gT : (gB < 0 ? -gB : 0);
        m_currentLayer->transformBy(0, 0, mx, my, 0, 1);
    } else {
        setLayerMatrix(saved); // the photo must cover the visible area
    }
    // Read again, because the branches above may have shifted the layer or put its old matrix
    // back; the tooltip must show the size that was kept.
    c0 = m_currentLayer->layerToImage(0, 0);
    c1 = m_currentLayer->layerToImage(w - 1, h - 1);
    char tip[16];
    // The corners are the first and last pixel, so a photo 1000 wide at its own size measures 999
    // / 1000, which rounds to 100%.
    std::snprintf(tip, sizeof tip, "%d%%", roundHalfAway(100 * (c1.x - c0.x) / w));
    m_userInterface->showTooltip(std::string(tip), 1);
    setNeedsRedraw();
}

void BordersPhotoEditorTool::endGesture(int touchId)
{
    // processPinch commits nothing itself; the moved photo is committed here, when a finger goes
    // up, and not once for each move.
    if (m_contentCorrection)
        commitChoice();
    // Zero tells processPinch to take a new reference, so a finger that stays down is not measured
    // against the old pair.
    m_pinchStartDistance = 0;
    m_mirror.on = false;
    PhotoEditorToolCommon::endGesture(touchId);
}

// Drawing.

void BordersPhotoEditorTool::drawImage(bool)
{
    // While the original is shown, the layers come from the alternate array and the frame is left
    // out further down.
    PhotoEditorLayerArray* layers = m_showingOriginal ? m_editor->getAlternateLayerArray() : m_editor->getLayerArray();
    if (!layers)
        return;
    const ViewPoint p0 = m_editor->imageToScreen(0, 0);
    const ViewPoint p1 = m_editor->imageToScreen(static_cast<float>(m_editor->getImageWidth() - 1),
                                                 static_cast<float>(m_editor->getImageHeight() - 1));
    const int displayHeight = m_editor->m_display ? m_editor->m_display->getHeight() : 0;
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom of the display, so the photo's bottom edge gives the
    // start. On a display 800 high, a photo from 100.4 to 500.6 gives row 299 and height 401. Both
    // edges are rounded before subtracting, so the box ends on the rounded edges.
    glScissor(roundHalfAway(p0.x), displayHeight - roundHalfAway(p1.y), roundHalfAway(p1.x) - roundHalfAway(p0.x),
              roundHalfAway(p1.y) - roundHalfAway(p0.y));
    m_editor->applyImageTransform();
    MyGL::color4ub(255, 255, 255, 255);
    for (int i = 0; i < layers->getCount(); ++i) {
        PhotoEditorLayer* layer = layers->getLayer(i);
        const ImageSplit* split = layer ? layer->getImageSplit() : nullptr;
        if (!split)
            continue;
        // Layers without tiles are skipped before this call, so each applyTransform is matched by
        // the popMatrix below.
        layer->applyTransform();
        TexturesRenderer::drawImage(split);
        MyGL::popMatrix();
    }
    if (m_drawBorder && m_border && !m_showingOriginal) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        m_border->drawPreview();
        glDisable(GL_BLEND);
    }
    // The scissor test is lasting GL state: left on, it would clip whatever is drawn after the
    // photo.
    glDisable(GL_SCISSOR_TEST);
    // Takes back the matrix of applyImageTransform.
    MyGL::popMatrix();
    MyGL::color4ub(255, 255, 255, 255);
}

// Actions and applying.

double BordersPhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    // Apply passes through three of these actions: KApplyChanges starts it, KRunApply renders on
    // the worker, and KApplyCompleted ends it. DBL_MAX is the answer for actions the tool does not
    // know, and also for two it reacts to without claiming them.
    switch (id) {
    case KApplyChanges:
        startApply();
        return 0;
    case KRunApply: {
        try {
            const GLLock::Scope gl;
            renderFrameIntoImage();
        } catch (const std::exception& error) {
            // A full disk or a tile that cannot be read: no step is recorded
            // for tiles that were never written.
            BRELVO_ERROR("the frame could not be rendered into the photo: %s", error.what());
            m_applyFailed = true;
        }
        // Reached after success and after a caught failure alike, once the GL lock's scope has
        // ended. It pairs with the enable call in startApply.
        GLLock::instance().disableDrawingTryLock();
        return 0;
    }
    case KApplyCompleted:
        finishApply();
        return 0;
    case KToolWantsTouch: {
        // While the photo is being moved inside its frame, a touch on it
        // moves or scales the photo rather than swiping the control.
        if (!m_contentCorrection)
            return 0;
        const ViewPoint p0 = m_editor->imageToScreenInt(0, 0);
        const ViewPoint p1 = m_editor->imageToScreenInt(m_editor->getImageWidth() - 1, m_editor->getImageHeight() - 1);
        // The photo's edges count as inside, and the position is compared in screen coordinates.
        return a >= p0.x && a <= p1.x && b >= p0.y && b <= p1.y ? 1 : 0;
    }
    case KExpansionFileDownloaded:
        if (largeArchivesPresent())
            openLargeArchive();
        return DBL_MAX;
    case KShowHideHistory:
        if (a == 1 && b == 0)
            m_contentCorrection = false;
        return DBL_MAX;
    default:
        return DBL_MAX;
    }
}

void BordersPhotoEditorTool::startApply()
{
    // Without a frame there is nothing to render and nothing to record.
    if (m_currentFrame <= 0 || !m_border) {
        setApplyButton(false);
        return;
    }
    if (!checkFreeSpaceForImage()) {
        // The user was told about the disk; what waited for the apply goes.
        m_userInterface->applyChangesFailed({});
        return;
    }
    // Cleared before the worker starts, so a failure of an earlier apply does not make finishApply
    // reject this one.
    m_applyFailed = false;
    // Switched on after the last early return, because only the end of KRunApply switches it off
    // again.
    GLLock::instance().enableDrawingTryLock();
    m_userInterface->performUIAction(KShowWaitingMessage, 1, 0);
    m_userInterface->createBackgroundThreadWithGLContext(KRunApply, KApplyCompleted, 0, 0, 0, 0);
}

// Draws the photo through its layer matrix into a second set of tiles with the same geometry, then
// hands that set to the existing ImageSplit. The old tiles must last until the whole loop is done,
// since a moved photo can bring any of them into any new tile. On return, `share` is the part of
// the progress bar given to the drawing.
bool BordersPhotoEditorTool::bakeLayerTransform(int t, double& share)
{
    ImageSplit* split = m_imageSplit;
    const int across = split->tilesAcross(), down = split->tilesDown();
    // Four bytes for each pixel: 3 by 2 tiles of side 1024 need 25,165,824 bytes. The first factor
    // is a double, so the product does not overflow an int.
    const double need = static_cast<double>(t) * t * across * down * 4;
    const bool lowMemory = m_userInterface->getAvailableMemory() < need;
    share = lowMemory ? 0.5 : 0.6;
    auto baked = std::make_unique<ImageSplit>();
    baked->assignGeometryFrom(*split);
    MyGL::color4ub(255, 255, 255, 255);
    const int count = across * down;
    for (int r = 0; r < down; ++r) {
        for (int c = 0; c < across; ++c) {
            const int i = r * across + c;
            baked->m_texture_arr[i] = m_editor->createSquareTexture(t, nullptr);
            MyGL::bindFramebuffer(m_framebuffer);
            MyGL::framebufferTexture2D(GL_TEXTURE_2D, baked->m_texture_arr[i], 0);
            if (!MyGL::isFramebufferComplete()) {
                BRELVO_ERROR("Error: checkFramebufferStatus is fail");
                MyGL::bindFramebuffer(0);
                return false;
            }
            // Opaque black is what remains wherever the photo does not reach.
            MYGL_CHECK(glClearColor(0, 0, 0, 1));
            MYGL_CHECK(glClear(GL_COLOR_BUFFER_BIT));
            MyGL::pushMatrix();
            // Neighbouring tiles share one row or column of pixels, so the step is t - 1: with t =
            // 1024, column 2 is shifted by -2046.
            MyGL::translatef(static_cast<float>(c * (1 - t)), static_cast<float>(r * (1 - t)), 0);
            m_currentLayer->applyTransform();
            TexturesRenderer::drawImage(split);
            // Two matrices come off: the one from applyTransform and the one pushed for the tile's
            // shift.
            MyGL::popMatrix();
            MyGL::popMatrix();
            MyGL::framebufferTexture2D(GL_TEXTURE_2D, 0, 0);
            // When memory is short, each finished tile goes to its file and is released before the
            // next one is made; loadMissingTextures brings them back after the loop.
            if (lowMemory) {
                baked->saveTileToFile(i);
                baked->releaseTile(i);
            }
            reportProgress(share * i / count);
        }
    }
    // The old tiles go before the new ones are loaded, so two full sets need not fit in memory.
    // The failure return above comes earlier and leaves the photo's own tiles as they were.
    split->releaseAll();
    baked->loadMissingTextures(0, 0);
    split->assign(*baked);
    reportProgress(share + 0.1);
    return true;
}

void BordersPhotoEditorTool::renderFrameIntoImage()
{
    // Counted as a failure, so that finishApply records no step for a render that did not happen.
    if (!m_border || !m_imageSplit || !m_currentLayer) {
        m_applyFailed = true;
        return;
    }
    PEDataMap parameters;
    if (m_currentGroup >= 0 && m_currentGroup < static_cast<int>(getGroups().size()))
        parameters["Apply_Frame_Category"] = getGroups()[static_cast<std::size_t>(m_currentGroup)].name;
    logUsageEvent(UsageEventKind::KPlain, "Frames_Apply", &parameters);

    const int t = m_imageSplit->tileSide();
    MyGL::bindFramebuffer(m_framebuffer);
    MyGL::pushMatrix();
    MyGL::loadIdentity(MyGL::KProjection);
    // One unit is one pixel of a tile. The arguments are 16.16 fixed point, where 65536 stands for
    // 1, so t has to stay below 32768 for the product to fit an int.
    MyGL::orthox(0, t * 65536, 0, t * 65536, -200 * 65536, 200 * 65536);
    MyGL::loadIdentity(MyGL::KTexture);
    MyGL::loadIdentity(MyGL::KModelView);
    MYGL_CHECK(glViewport(0, 0, t, t));
    double share = 0;
    // An unmoved photo skips the baking and `share` stays 0, which leaves nearly the whole
    // progress bar to the saving below.
    if (!isIdentity(layerMatrix()) && !bakeLayerTransform(t, share)) {
        MyGL::popMatrix();
        m_applyFailed = true;
        return;
    }
    // The move is in the pixels now; keeping the matrix would apply it a second time when the
    // layer is drawn.
    setLayerMatrix(matrixIdentity());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_border->renderIntoLayer(m_currentLayer);
    MyGL::popMatrix();
    reportProgress(share + 0.01);
    // Writes the tiles after the frame is drawn into them and before finishApply records the step.
    // After a bake with a share of 0.6, this part runs from 0.61 to 1.
    m_imageSplit->saveAllTilesToFiles(share + 0.01, 1.0);
}

void BordersPhotoEditorTool::finishApply()
{
    m_userInterface->performUIAction(KShowWaitingMessage, 0, 0);
    if (!m_applyFailed) {
        try {
            // Recording can fail too, and then takes the same road back as a failed render.
            m_editor->addHistoryPoint(kHistoryCaption, 0.5, 1.0);
        } catch (const std::exception& error) {
            BRELVO_ERROR("the framed photo could not be recorded: %s", error.what());
            m_applyFailed = true;
        }
    }
    if (m_applyFailed) {
        // Nothing is recorded and the photo shows no frame, whatever tiles
        // it had taken; the frame stays chosen, and the shell drops what
        // waited for the apply.
        m_editor->restoreLastHistoryStep();
        m_userInterface->applyChangesFailed(kApplyFailed);
        setNeedsRedraw();
        return;
    }
    if (m_glMenu) {
        m_glMenu->resetToDefaults();
        m_glMenu->refreshPanels();
    }
    // The frame is in the photo now: the tool starts again without one.
    if (m_border)
        m_border->releaseCurrentVariant();
    m_border = nullptr;
    // These three get the values a newly built tool starts with.
    m_currentFrame = -1;
    m_previousFrame = INT_MIN;
    m_currentGroup = -1;
    m_state.border_index = 0;
    m_state.has_changed = false;
    m_sizeInitialised.clear();
    selectGroup(0);
    // The tool's own steps led up to the applied frame: they start again.
    m_undoQueue.start(this);
    m_userInterface->setUndoRedoEnabled(false, false);
    setApplyButton(false);
    m_userInterface->applyChangesFinished();
    // Saved after the state and the undo queue have been reset, so the session does not keep the
    // applied frame as a pending change.
    saveActiveState();
    setNeedsRedraw();
}
