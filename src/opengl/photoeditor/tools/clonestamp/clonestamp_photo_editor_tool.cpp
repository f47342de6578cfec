/*
 * Copies one part of a photo over another with a round brush, and in eraser mode paints back tiles
 * from the revert layer. A touch runs through beginGesture, processPinch and endGesture: the first
 * decides whether the finger has taken hold of the source marker, the second turns moves into
 * strokes, the third records the step. A stroke is cut into pieces that fit the draw buffer, each
 * piece into closely spaced dabs, and the finished buffer is copied back to the picture's tiles.
 * Modes, gestures and dabs share m_state: source travels with the stroke, while start_position
 * stays where the source was last set. The tool must be attached before strokes or actions reach
 * it.
 */
#include "opengl/photoeditor/tools/clonestamp/clonestamp_photo_editor_tool.h"

#include "algorithms/c_image.h"
#include "base/log.h"
#include "menus/clonestamp_photo_editor_gl_menu.h"
#include "menus/gl_menu_factory.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/tools/tool_state_object.h"
#include "opengl/toolsutil/masks/brush_circle_mask.h"
#include "resources/resource_manager.h"
#include "resources/resource_names.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>

using enum PhotoEditorActionId;

// Shared by all instances. Strokes do not look at it: stampSegment chooses the kind of dab by
// m_patternTexture. After a change, setMode or setSource has to run so that the pattern agrees
// with the flag.
bool g_cloneClassicMode = true;

namespace {

using IPoint = std::pair<int, int>;

// The mask is stretched over each dab, whatever the brush size, so changing the size needs no new
// mask.
constexpr int kMaskSide = 256;
constexpr int kPatchSide = 9;
// Both limits are in the units of touchTime and are measured from the last recorded stamp
// selection; setMode uses them to tell a repeated pick from an echo of the same one.
constexpr double kStampReselectGuard = 0.1;
constexpr double kStampRecentreWindow = 1.0;
constexpr float kTransitionAlpha = 250.0f;
// One in 16.16 fixed point. Pixel values multiplied by it as int have to stay below 32768, or the
// product overflows.
constexpr int32_t kOne = 65536;

// Multiplies in 64 bits before dividing, so the fraction survives: 1 of 4 gives 16384, a quarter
// of kOne. The divisor must not be zero.
int32_t fixedRatio(long long value, long long divisor) { return static_cast<int32_t>(value * kOne / divisor); }

double distance(IPoint a, IPoint b) { return std::hypot(double(a.first - b.first), double(a.second - b.second)); }

}  // namespace

// Compares the widest stamp as seen on screen (two thirds of the draw buffer, times the zoom) with
// 0.6 of the preview's side, and caps the result at 1. With a buffer of 512 and a side of 400,
// zoom 1 gives 1.42, so 1; zoom 0.5 gives about 0.71. Without an editor or a positive side the
// answer is 1.
double cloneBrushZoomFactor(const PhotoEditor* editor, int brushRectSide)
{
    if (!editor || brushRectSide <= 0)
        return 1.0;
    return std::min(1.0, (editor->getImageScale() / 65536.0) * 2.0 * editor->getDrawBufferSize() / 3.0 /
                             brushRectSide / 0.6);
}

// Life.

ClonestampPhotoEditorTool::ClonestampPhotoEditorTool()
{
    // The factory may return no menu; attach, serialize and processPinch allow for a tool without
    // one.
    if (auto menu = GLMenuFactory().createMenu(static_cast<int>(PhotoEditorMenuType::KClonestamp))) {
        menu->setToolInterface(this);
        menu->build();
        m_glMenu = std::move(menu);
    }
    onGLContextCreated();
}

// The cursor goes back to the resource manager it came from. The pattern and mask textures were
// created by the editor, so they can be released only if one was attached.
ClonestampPhotoEditorTool::~ClonestampPhotoEditorTool()
{
    if (m_cursorTexture)
        ResourceManagerImpl::instance()->release(m_cursorTexture);
    m_pattern.reset();
    if (m_editor) {
        m_editor->releaseTexture(m_patternTexture);
        m_editor->releaseTexture(m_maskTexture);
    }
    m_revertLayer.releaseAll();
}

const std::string& ClonestampPhotoEditorTool::staticTypeName()
{
    static const std::string name = "ClonestampPhotoEditorTool";
    return name;
}

// Refuses before anything has changed. The base class attaches first because the later steps use
// the editor and the image. The revert layer then takes the picture's files as they are now, which
// is what the eraser will paint back.
bool ClonestampPhotoEditorTool::attach(PhotoEditor* editor)
{
    if (!canActivate(editor))
        return false;
    PhotoEditorToolCommon::attach(editor);
    m_revertLayer.assignFilesFrom(*m_imageSplit);
    resetTool();
    // The menu sends its size only when a stamp mode is picked: until then
    // the tool stamps with the size its stamp button gives.
    const auto* menu = dynamic_cast<const ClonestampPhotoEditorGLMenu*>(m_glMenu.get());
    // Replaces the pan mode that resetTool has just set, and has the brush mask drawn through
    // updateSmoothness.
    setMode(KClonestampStamp, menu ? menu->stampBrushSize() : 0);
    return true;
}

// The snapshot comes last, once mirroring, mode and source have their starting values; detach goes
// back to the initial state when changes are not kept.
void ClonestampPhotoEditorTool::resetTool()
{
    m_state.apply_visible = false;
    setNeedsRedraw();
    m_mirrorX = m_mirrorY = 1;
    m_activeTool = KClonestampPan;
    recentreSource();
    m_undoQueue.takeSnapshot();
}

// Turns the middle of the viewport into a layer point. setSource clamps it, so the source lands on
// the picture even if the view is centred beside it. Clearing destination_selected makes the next
// stroke pair source and finger anew.
void ClonestampPhotoEditorTool::recentreSource()
{
    const float cx = (m_editor->getViewportLeft() + m_editor->getViewportRight()) / 2.0f;
    const float cy = (m_editor->getViewportTop() + m_editor->getViewportBottom()) / 2.0f;
    const ViewPoint p = m_editor->screenToLayer(m_currentLayer, cx, cy);
    m_state.source_selected = false;
    m_state.destination_selected = false;
    setSource(static_cast<int>(p.x), static_cast<int>(p.y));
}

// Pattern, revert files and undo are dealt with before the base class detaches, while the editor
// and image are still in place.
void ClonestampPhotoEditorTool::detach(bool keepChanges)
{
    dropPattern();
    m_revertLayer.releaseAll();
    m_revertLayer.clearIds();
    if (!keepChanges)
        m_undoQueue.revertToInitialState();
    PhotoEditorToolCommon::detach(keepChanges);
}

void ClonestampPhotoEditorTool::onGLContextCreated()
{
    if (!m_cursorTexture)
        m_cursorTexture = ResourceManagerImpl::instance()->getTexture(KCloneCursorResource, &m_cursorWidth,
                                                                      &m_cursorHeight, true);
    // A texture id that is not zero here belongs to the lost context. It is cleared and not
    // released, and this must come before setSource, which releases m_patternTexture and would
    // otherwise pass on a dead id. In pattern mode setSource then captures the pattern again from
    // start_position.
    if (m_patternTexture != 0 || m_maskTexture != 0) {
        // Both died with the old context.
        m_patternTexture = 0;
        m_maskTexture = 0;
        if (m_imageSplit)
            setSource(m_state.start_position.first, m_state.start_position.second);
    }
    PhotoEditorToolCommon::onGLContextCreated();
}

// Both halves go together: the pixels that snapSourceToPattern searches and the texture that
// pattern dabs are drawn from.
void ClonestampPhotoEditorTool::dropPattern()
{
    m_pattern.reset();
    if (m_editor)
        m_editor->releaseTexture(m_patternTexture);
}

// One routine for both directions: the same calls write when saving and read when loading.
// Everything after the isLoading test repairs or rebuilds state and runs only on loading.
void ClonestampPhotoEditorTool::serialize(SessionStorage* storage)
{
    serializeValue(storage, "CloneMirrorX", m_mirrorX);
    serializeValue(storage, "CloneMirrorY", m_mirrorY);
    storage->serializeObject3("RevertLayer", &m_revertLayer, true);
    auto* menu = dynamic_cast<ClonestampPhotoEditorGLMenu*>(m_glMenu.get());
    // Stored as the opposite of the classic flag. When loading, the value starts as false and is
    // handed on only if there is a menu.
    bool textureMode = !storage->isLoading() && menu && !g_cloneClassicMode;
    serializeValue(storage, "isCloneTextureMode", textureMode);
    if (storage->isLoading() && menu)
        ClonestampPhotoEditorGLMenu::setCloneTextureMode(textureMode);
    ToolStateObject<TClonestampState> record(m_state);
    storage->serializeObject3("state", &record, true);
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    if (!storage->isLoading())
        return;
    // Source offsets and dab widths are multiplied by these factors, so a stored 0 would give dabs
    // without width. Whatever is not -1 becomes 1.
    if (m_mirrorX != -1)
        m_mirrorX = 1;
    if (m_mirrorY != -1)
        m_mirrorY = 1;
    // Strokes read back from the session wait for Apply as they did.
    if (m_state.apply_visible)
        setApplyButton(true);
    prepareUsageEvent();
}

// Geometry.

IPoint ClonestampPhotoEditorTool::clamp(IPoint p) const
{
    // Without an image the size counts as 1 and the result is (0, 0). The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp does not allow. In a picture
    // 100 wide, x = 250 becomes 99.
    const int w = m_imageSplit ? m_imageSplit->m_image_width : 1;
    const int h = m_imageSplit ? m_imageSplit->m_image_height : 1;
    return {std::clamp(p.first, 0, std::max(w - 1, 0)), std::clamp(p.second, 0, std::max(h - 1, 0))};
}

// Converts the brush radius from screen to image pixels, so the brush keeps its size on screen at
// any zoom. The cap at a third of the draw buffer leaves room for movement beside a dab 2r wide.
// With a brush of 60 and a buffer of 512, zoom 2 gives 30, while zoom 0.25 gives 240, cut to 170.
// A result of 0 makes stampStroke draw nothing.
int ClonestampPhotoEditorTool::brushSizeInImage() const
{
    const double scale = m_editor->getImageScale() / 65536.0;
    if (scale <= 0)
        return 0;
    const auto inImage = static_cast<unsigned>(m_brushSize / scale);
    return static_cast<int>(std::min<unsigned>(static_cast<unsigned>(m_editor->getDrawBufferSize() / 3), inImage));
}

// The source.

void ClonestampPhotoEditorTool::setSource(int x, int y)
{
    // The clamped point is stored twice: source will move with the stroke, start_position remains
    // as the centre of the pattern.
    const IPoint p = clamp({x, y});
    m_state.source_selected = true;
    m_state.source = m_state.start_position = p;
    // Classic dabs read the image tiles directly and need no captured square.
    if (g_cloneClassicMode) {
        m_editor->releaseTexture(m_patternTexture);
        return;
    }
    // Captures a B × B square with the source at pixel (B/2, B/2), the relation that
    // snapSourceToPattern and drawPatternDab count on. For B = 512 and a source at (300, 200) it
    // starts at (44, -56), before the image's own offset is added. Being a copy, the pattern does
    // not change when strokes later paint over that area.
    const int B = m_editor->getDrawBufferSize();
    m_pattern = std::make_unique<CImage>(B, B);
    m_imageSplit->readRect(m_pattern->pixels(), p.first - B / 2 + m_imageSplit->m_image_startx,
                           p.second - B / 2 + m_imageSplit->m_image_starty, B, B, 4 * B, false);
    m_editor->releaseTexture(m_patternTexture);
    m_patternTexture = m_editor->createSquareTexture(B, m_pattern->pixels());
}

// Keeps a long stroke supplied from the area around start_position. Once the point leaves a square
// around the start, the 9 × 9 patch at the point is compared with patches near the pattern's
// centre, and the point jumps to the best match, so that the texture carries on with little
// visible break.
void ClonestampPhotoEditorTool::snapSourceToPattern(IPoint& point) const
{
    if (!m_pattern)
        return;
    // Seven tenths of the radius, in whole pixels. For a radius of 30 the limit is 21: a point 21
    // away on either axis stays as it is, one 22 away starts the search. A radius of 1 gives 0.
    const int e = 7 * brushSizeInImage() / 10;
    const auto [sx, sy] = m_state.start_position;
    if (std::abs(point.first - sx) <= e && std::abs(point.second - sy) <= e)
        return;
    // A brush too small for a search window keeps the source at its start.
    if (e <= 0) {
        point = m_state.start_position;
        return;
    }
    const int W = m_pattern->width();
    const int H = m_pattern->height();
    const int cx = W / 2;
    const int cy = H / 2;
    const std::uint8_t* px = m_pattern->pixels();
    // From image to pattern coordinates, then to the patch's top left corner. The clamp keeps all
    // nine rows and columns inside the pixels read below.
    const int rx = std::clamp(point.first - sx + cx - kPatchSide / 2, 0, W - kPatchSide);
    const int ry = std::clamp(point.second - sy + cy - kPatchSide / 2, 0, H - kPatchSide);
    double best = DBL_MAX;
    int bestU = 0;
    int bestV = 0;
    // u and v are top left corners, hence the 4, half a patch. With W = 512 and e = 21, u runs
    // from 231 to 272. The outer bounds keep each candidate patch inside the pattern.
    for (int v = std::max(cy - e - 4, 0); v < std::min(cy + e - 4, H - kPatchSide + 1); ++v)
        for (int u = std::max(cx - e - 4, 0); u < std::min(cx + e - 4, W - kPatchSide + 1); ++u) {
            long long sum = 0;
            for (int j = 0; j < kPatchSide; ++j) {
                const std::uint8_t* a = px + (static_cast<size_t>(ry + j) * W + rx) * 4;
                const std::uint8_t* b = px + (static_cast<size_t>(v + j) * W + u) * 4;
                // Pixels are four bytes wide; only the first three channels count and the fourth
                // is ignored.
                for (int i = 0; i < kPatchSide; ++i, a += 4, b += 4)
                    for (int c = 0; c < 3; ++c) {
                        const int d = a[c] - b[c];
                        sum += d * d;
                    }
            }
            // Weights the colour difference by the distance from the centre. With e = 21 the
            // factor is 42 at the centre and 63 at 21 pixels away, so a patch that far out wins
            // only with less than two thirds of the difference. A perfect match costs 0 wherever
            // it lies, and the first one found is kept.
            const double cost = double(sum) * (std::abs(v - cy) + std::abs(u - cx) + 2 * e);
            if (cost < best) {
                best = cost;
                bestU = u;
                bestV = v;
            }
        }
    // No candidate was scored, so the point stays as given.
    if (best == DBL_MAX)
        return;
    point = {sx + bestU - cx, sy + bestV - cy};
}

// Modes.

void ClonestampPhotoEditorTool::setMode(int mode, int size)
{
    // Has to be set before updateSmoothness, which draws a different mask for the eraser. The
    // smoothness of 0 gives each newly picked mode a hard brush until a KSetBrushSmoothness action
    // arrives.
    m_activeTool = mode;
    updateBrushRadius(size);
    updateSmoothness(0);
    if (mode == KClonestampEraser) {
        // The eraser reads from the revert layer, which only classic dabs can do, so the pattern
        // has to go.
        dropPattern();
        // Picks the revert tiles whose file differs from the picture's, that have a file, and that
        // have no texture yet. A tile with the same file has nothing to give back, and
        // drawClassicDab passes over tiles without a texture.
        for (int i = 0; i < m_imageSplit->tileCount() && i < m_revertLayer.tileCount(); ++i)
            if (m_revertLayer.m_texture_presave_index[i] != m_imageSplit->m_texture_presave_index[i] &&
                m_revertLayer.m_texture_arr[i] == 0 && m_revertLayer.m_texture_presave_index[i] != 0)
                m_revertLayer.replaceTileFile(i, m_revertLayer.m_texture_presave_index[i]);
    } else if (mode == KClonestampStamp) {
        // With the last selection at 10.0, one at 10.05 is ignored and leaves the record alone;
        // one at 10.5 is recorded and recentres the source; one at 12.0 instead would only be
        // recorded.
        const double t = touchTime();
        const double last = m_lastStampSelectionTime;
        bool recentred = false;
        if (t > last + kStampReselectGuard) {
            m_lastStampSelectionTime = t;
            if (t < last + kStampRecentreWindow) {
                recentreSource();
                recentred = true;
            }
        }
        // After a recentring, setSource has already captured a fresh pattern, so it is not
        // captured twice.
        if (g_cloneClassicMode)
            dropPattern();
        else if (!recentred)
            setSource(m_state.start_position.first, m_state.start_position.second);
    }
    m_userInterface->performUIAction(KActiveToolChanged, mode, 0);
    setNeedsRedraw();
}

void ClonestampPhotoEditorTool::updateSmoothness(double smoothness)
{
    // Created on first use, and again after a lost context has cleared the id.
    if (m_maskTexture == 0)
        m_maskTexture = m_editor->createSquareTexture(kMaskSide, nullptr);
    // The 0 that setMode passes is a reset, not a choice by the user, and so is not noted in the
    // usage data.
    if (smoothness >= 0.1 && smoothness != 0.75) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2lf", smoothness);
        m_usageParameters["CloneStamp_Smoothness"] = std::string(text);
    }
    m_editor->bindSquareRenderTarget(m_maskTexture, kMaskSide);
    // The eraser's disc is solid to its rim: a soft rim would give back only
    // part of what a stamp of its size changed there.
    const double edge = m_activeTool == KClonestampEraser ? 0.0 : smoothness;
    // The floor keeps the squared value above zero: smoothness 0 passes about 0.0001, smoothness
    // 0.5 passes 0.25.
    const float s = static_cast<float>(std::max(edge, 0.01));
    brushCircleMask(kMaskSide, kMaskSide / 2.0f, s * s, 1.0f);
    // Without this, later drawing would still go into the mask texture.
    m_editor->restoreFramebuffer();
}

// The inverse of the kFactors table in onAction; the two must be changed together.
double ClonestampPhotoEditorTool::mirrorMode() const
{
    if (m_mirrorX == -1)
        return m_mirrorY == 1 ? 1 : 3;
    if (m_mirrorX == 1)
        return m_mirrorY == 1 ? 0 : 2;
    return -1;
}

// Actions.

double ClonestampPhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    switch (id) {
    case KApplyChanges:
        applyChanges();
        return 0;
    case KSetActiveTool:
        setMode(static_cast<int>(static_cast<unsigned>(a)), static_cast<int>(static_cast<unsigned>(b)));
        // Also returned by cases that did their work, so this answer does not tell the caller that
        // nothing happened.
        return kActionNotTaken;
    case KSetBrushSize:
        updateBrushRadius(static_cast<int>(a));
        setNeedsRedraw();
        return kActionNotTaken;
    case KSetBrushSmoothness:
        updateSmoothness(a);
        setNeedsRedraw();
        return kActionNotTaken;
    case KGetBrushSize:
        return m_brushSize;
    case KGetMirrorMode:
        return mirrorMode();
    case KSetMirrorMode: {
        // Indexed by mode: bit 0 mirrors x and bit 1 mirrors y, so mode 3 mirrors both. A mode
        // outside 0 to 3 leaves the factors as they were.
        static constexpr int kFactors[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        const auto mode = static_cast<long long>(a);
        if (mode >= 0 && mode < 4) {
            m_mirrorX = kFactors[mode][0];
            m_mirrorY = kFactors[mode][1];
        }
        return kActionNotTaken;
    }
    case KHasSelection:
        return 0;
    case KIsPatternMode:
        return g_cloneClassicMode ? 0 : 1;
    case KToolWantsTouch: {
        // The parameters are a screen position. The touch is wanted when it falls within one brush
        // radius of the source marker, the same reach that beginGesture uses for grabbing it.
        const ViewPoint p = m_editor->screenToImageInt(static_cast<int>(a), static_cast<int>(b));
        const IPoint s = clampedSource();
        return std::hypot(s.first - p.x, s.second - p.y) < brushSizeInImage() ? 1 : 0;
    }
    default:
        return kActionNotTaken;
    }
}

// Changes only the button; callers keep m_state.apply_visible themselves.
void ClonestampPhotoEditorTool::setApplyButton(bool shown)
{
    if (PhotoEditorGLMenu* mainMenu = m_editor->getMainMenu())
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), shown ? 1 : 0, 1);
}

void ClonestampPhotoEditorTool::applyChanges()
{
    // Refused, the revert layer still holds the last apply.
    if (!recordChangeKeptOnRefusal("Clone Stamp"))
        return;
    // Cleared before saveActiveState below, so the saved state no longer shows strokes waiting for
    // Apply.
    m_state.apply_visible = m_state.classic_used = m_state.pattern_used = m_state.eraser_used = false;
    m_undoQueue.start(this);
    m_userInterface->setUndoRedoEnabled(false, false);
    setApplyButton(false);
    m_userInterface->applyChangesFinished();
    // From here on the eraser goes back to the picture just applied, not to the one the tool was
    // attached with.
    m_revertLayer.assignFilesFrom(*m_imageSplit);
    saveActiveState();
    ++m_usageParameters["Apply_Count"];
}

void ClonestampPhotoEditorTool::restoreFromState()
{
    setApplyButton(m_state.apply_visible);
    // Captures the pattern again around the restored start_position. setSource also puts the
    // source back on that point.
    if (!g_cloneClassicMode && m_activeTool == KClonestampStamp)
        setSource(m_state.start_position.first, m_state.start_position.second);
}

void ClonestampPhotoEditorTool::updateUndoRedoState()
{
    sendUndoState();
    m_editor->performAction(KSetResetButtonVisibility, 0, 1);
    setApplyButton(m_state.apply_visible);
}

void ClonestampPhotoEditorTool::prepareUsageEvent()
{
    m_usageEventName = "CloneStamp";
    m_usageParameters.clear();
    // Defaults that mean "not used"; endGesture replaces the first three with YES when a stroke
    // ends. Apply_Count has to begin as a number because applyChanges increments it.
    for (const char* key : {"Classic_CloneStamp_Used", "Pattern_CloneStamp_Used", "Eraser_Used"})
        m_usageParameters[key] = false;
    for (const char* key : {"CloneStamp_Size", "CloneStamp_Smoothness", "Eraser_Size"})
        m_usageParameters[key] = "NOT_USED";
    m_usageParameters["Apply_Count"] = 0;
    m_usageParametersReady = true;
}

// Touches.

void ClonestampPhotoEditorTool::beginGesture(int touchId)
{
    // True until both touch slots are taken, so a second finger switches from drawing to zooming.
    const bool oneFinger = m_firstTouch.id == -1 || m_secondTouch.id == -1;
    setDrawing(oneFinger && m_activeTool != KClonestampPan);
    if (touchId == m_firstTouch.id && m_secondTouch.id == -1)
        m_strokeDrawn = false;
    if (m_activeTool == KClonestampStamp && m_firstTouch.id != -1) {
        const IPoint t{static_cast<int>(m_firstTouch.image.x), static_cast<int>(m_firstTouch.image.y)};
        // Without a chosen source, or with the finger inside the marker's radius, the touch moves
        // the marker and paints nothing. source_selected stays false for the whole drag, which is
        // how processPinch and endGesture recognise it.
        if (!m_state.source_selected || distance(clampedSource(), t) < brushSizeInImage()) {
            // The user grabs the marker.
            m_state.source_selected = false;
            m_state.destination_selected = false;
            m_state.source = clamp(t);
        }
    }
    PhotoEditorToolCommon::beginGesture(touchId);
}

void ClonestampPhotoEditorTool::processPinch(int touchId)
{
    if (touchId == m_firstTouch.id && touchId != -1 && m_secondTouch.id == -1) {
        m_strokeDrawn = true;
        const IPoint cur{static_cast<int>(m_firstTouch.image.x), static_cast<int>(m_firstTouch.image.y)};
        const IPoint prev{static_cast<int>(m_firstTouch.previousImage.x),
                          static_cast<int>(m_firstTouch.previousImage.y)};
        if (m_activeTool != KClonestampPan) {
            if (m_activeTool == KClonestampStamp && !m_state.source_selected)
                m_state.source = clamp(cur);
            // A refusal ends the move here, before the base class handles it.
            if (!checkFreeSpaceForDrawing())
                return;
            if (m_activeTool == KClonestampEraser) {
                stampStroke(cur, prev, m_revertLayer, cur, brushSizeInImage());
            } else if (m_activeTool == KClonestampStamp && m_state.source_selected) {
                // The first move sets the destination under the finger, so the shift below is zero
                // and copying begins exactly at the marker. The pairing outlives the stroke: later
                // strokes keep the same offset until the source is set again.
                if (!m_state.destination_selected) {
                    m_state.destination = cur;
                    m_state.destination_selected = true;
                }
                // The source moves as far as the finger, reversed on mirrored axes. With the
                // source at (100, 100) and the finger going from (300, 200) to (310, 205), it
                // becomes (110, 105), or (90, 105) when x is mirrored.
                m_state.source.first += m_mirrorX * (cur.first - m_state.destination.first);
                m_state.source.second += m_mirrorY * (cur.second - m_state.destination.second);
                stampStroke(cur, prev, *m_imageSplit, m_state.source, brushSizeInImage());
                m_state.destination = cur;
            }
        }
    }
    const int scale = m_editor->getImageScale();
    PhotoEditorToolCommon::processPinch(touchId);
    // The brush's size in image pixels depends on the zoom, so the menu is told when a pinch has
    // changed it.
    if (scale != m_editor->getImageScale() && m_glMenu)
        m_glMenu->performAction(static_cast<int>(KScaleChanged), 0, 0);
}

void ClonestampPhotoEditorTool::endGesture(int touchId)
{
    // A disk that cannot take the stroke's step leaves the stroke drawn:
    // the gesture still ends, and the failure reaches the touch's caller.
    std::exception_ptr unrecorded;
    if (m_activeTool != KClonestampPan) {
        if (m_strokeDrawn) {
            if (m_activeTool == KClonestampStamp && m_state.source_selected) {
                if (g_cloneClassicMode) {
                    m_state.classic_used = true;
                    m_usageParameters["Classic_CloneStamp_Used"] = "YES";
                } else {
                    m_state.pattern_used = true;
                    m_usageParameters["Pattern_CloneStamp_Used"] = "YES";
                }
                setApplyButton(true);
            } else if (m_activeTool == KClonestampEraser) {
                m_state.eraser_used = true;
                m_usageParameters["Eraser_Used"] = "YES";
            }
            try {
                commitChanges(0, 0);
            } catch (...) {
                unrecorded = std::current_exception();
            }
            cancelRedrawHold();
        }
        // Ends a drag of the marker. Setting the source only now means that pattern mode reads its
        // pixels once per drag and not on each move.
        if (m_activeTool == KClonestampStamp && !m_state.source_selected)
            setSource(static_cast<int>(m_firstTouch.image.x), static_cast<int>(m_firstTouch.image.y));
    }
    setDrawing(false);
    m_strokeDrawn = false;
    PhotoEditorToolCommon::endGesture(touchId);
    if (unrecorded)
        std::rethrow_exception(unrecorded);
}

// A tap sets the source without painting and is recorded as a step of its own. Dropping the
// destination makes the next stroke start copying from the new point.
void ClonestampPhotoEditorTool::onSingleTap()
{
    if (m_activeTool != KClonestampStamp)
        return;
    setSource(static_cast<int>(m_firstTouch.image.x), static_cast<int>(m_firstTouch.image.y));
    m_state.destination_selected = false;
    commitChanges(0, 0);
    setNeedsRedraw();
}

// Stamping.

void ClonestampPhotoEditorTool::stampStroke(IPoint end, IPoint start, const ImageSplit& sourceImage, IPoint source,
                                            int radius)
{
    const int B = m_editor->getDrawBufferSize();
    const int r = std::min(B / 3, radius);
    if (r < 1)
        return;
    // The longest move whose bounding box, with r added on each side, still fits the buffer. As r
    // is at most B/3, it is at least a third of the buffer and cannot be zero. With B = 512 and r
    // = 100 it is 312, so a move of 700 is cut into 3 pieces.
    const int piece = B - 2 * r;
    const int dx = end.first - start.first;
    const int dy = end.second - start.second;
    const int n = static_cast<int>(std::hypot(double(dx), double(dy))) / piece + 1;
    for (int i = 0; i < n; ++i) {
        // Each piece starts where the one before ended, and the last ends exactly on the stroke's
        // end, since the same integer formula gives both.
        const IPoint from{start.first + i * dx / n, start.second + i * dy / n};
        const IPoint to{start.first + (i + 1) * dx / n, start.second + (i + 1) * dy / n};
        // The given source belongs to the end of the stroke, so earlier pieces count back from it.
        // With dx = 300, three pieces and source x = 500, the pieces end at sources 300, 400 and
        // 500; mirrored in x, at 700, 600 and 500.
        const IPoint pieceSource{source.first - m_mirrorX * (dx - (i + 1) * dx / n),
                                 source.second - m_mirrorY * (dy - (i + 1) * dy / n)};
        stampSegment(to, from, sourceImage, pieceSource, r);
    }
}

void ClonestampPhotoEditorTool::stampSegment(IPoint end, IPoint start, const ImageSplit& sourceImage, IPoint source,
                                             int radius)
{
    const int B = m_editor->getDrawBufferSize();
    const int r = std::min(B / 3, radius);
    if (r < 1)
        return;
    m_state.apply_visible = true;
    const int dx = end.first - start.first;
    const int dy = end.second - start.second;
    // Loads the part of the picture that the dabs will cover. If the whole box is refused, the
    // square around the end point is tried alone; if that fails too, nothing is drawn.
    if (!m_editor->renderToDrawBuffer(std::min(end.first, start.first) - r, std::min(end.second, start.second) - r,
                                      std::abs(dx) + 2 * r, std::abs(dy) + 2 * r, m_imageSplit) &&
        !m_editor->renderToDrawBuffer(end.first - r, end.second - r, 2 * r, 2 * r, m_imageSplit))
        return;
    // Puts dabs at most about half a radius apart: a length of 100 with r = 30 gives 7. Counting
    // from 1 leaves out the start, where the previous move ended, and a move of no length still
    // gets one dab.
    const int steps = (static_cast<int>(std::hypot(double(dx), double(dy))) * 2) / r + 1;
    // The source that belongs to the segment's end. It is worked out again after each dab, so a
    // jump made by snapping carries over to the rest. With source 500, dx = 60 and 6 steps, dab 2
    // reads at 460; if that snaps to 410, base becomes 450 and dab 3 reads at 420.
    IPoint base = source;
    for (int k = 1; k <= steps; ++k) {
        const IPoint offset{m_mirrorX * (dx - k * dx / steps), m_mirrorY * (dy - k * dy / steps)};
        IPoint p{base.first - offset.first, base.second - offset.second};
        const IPoint q{start.first + k * dx / steps, start.second + k * dy / steps};
        if (m_patternTexture != 0)
            snapSourceToPattern(p);
        // Moves the marker along with the copy; the eraser leaves it where it is.
        if (m_activeTool == KClonestampStamp)
            m_state.source = p;
        base = {p.first + offset.first, p.second + offset.second};
        if (m_patternTexture != 0)
            drawPatternDab(q, p, r);
        else
            drawClassicDab(q, p, r, sourceImage);
    }
    glFlush();
    // Until this copy the dabs exist only in the draw buffer, so it comes before the framebuffer
    // is restored.
    m_editor->copyDrawBufferToImageSplit(m_imageSplit);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_editor->restoreFramebuffer();
}

void ClonestampPhotoEditorTool::drawPatternDab(IPoint q, IPoint p, int r)
{
    const TDrawBufferRegion g = m_editor->getDrawBufferRegion();
    const int B = m_editor->getDrawBufferSize();
    const int W = m_pattern ? m_pattern->width() : B;
    // Left edge of the source square in pattern pixels, start_position being at B/2. With the
    // start at 300, p at 310, r = 20 and B = 512, it runs from 246 to 286. The pattern is square,
    // so W serves both axes.
    const long long u0 = p.first - r - m_state.start_position.first + B / 2;
    const long long v0 = p.second - r - m_state.start_position.second + B / 2;
    MyGL::drawCloneStampRect((q.first - r - g.x) * kOne, (q.second - r - g.y) * kOne, 2 * r * kOne, 2 * r * kOne, 0,
                             m_maskTexture, 0, 0, kOne, kOne, m_patternTexture, fixedRatio(u0, W), fixedRatio(v0, W),
                             fixedRatio(u0 + 2 * r, W), fixedRatio(v0 + 2 * r, W), MyGL::KCloneNormal);
}

void ClonestampPhotoEditorTool::drawClassicDab(IPoint q, IPoint p, int r, const ImageSplit& source)
{
    const TDrawBufferRegion g = m_editor->getDrawBufferRegion();
    // The source square, cut to the picture.
    const int x0 = std::max(p.first - r, 0);
    const int y0 = std::max(p.second - r, 0);
    const int x1 = std::min(p.first + r, source.m_image_width);
    const int y1 = std::min(p.second + r, source.m_image_height);
    // A tile size below 2 would make step zero, and the divisions below would fail.
    if (x0 >= x1 || y0 >= y1 || source.m_tex_size < 2)
        return;
    const int T = source.m_tex_size;
    const int step = T - 1;
    const int ox = source.m_image_startx;
    const int oy = source.m_image_starty;
    const long long side = 2LL * r;
    // Tiles overlap by a pixel: each piece takes the tile whose origin is
    // the last one at or before it, so pieces meet without a gap.
    for (int gy = y0 + oy; gy < y1 + oy;) {
        const int row = gy / step;
        const int ty = row * step;
        const int h = std::min(y1 + oy, ty + step) - gy;
        for (int gx = x0 + ox; gx < x1 + ox;) {
            // With tiles of 256 the origins are 255 apart: gx = 260 falls in column 1, whose
            // origin is 255, and is read at pixel 5.
            const int col = gx / step;
            const int tx = col * step;
            const int w = std::min(x1 + ox, tx + step) - gx;
            const int index = row * source.m_num_w + col;
            // A missing tile is passed over but the loops still move on, so the picture under it
            // stays as it was.
            if (row < source.m_num_h && col < source.m_num_w && source.m_texture_arr[index] != 0) {
                const int x = gx - ox;
                const int y = gy - oy;
                // Place of the piece within the uncut square, so that it gets its own part of the
                // mask and the disc stays round at the picture's edge. With p.x = 10 and r = 20,
                // the cut square starts at 0, mu is 10, and the mask begins at a quarter.
                const long long mu = x - (p.first - r);
                const long long mv = y - (p.second - r);
                // On a mirrored axis the rectangle gets a negative size and runs backwards, which
                // flips the copy while the texture coordinates stay the same. With q = 300, p =
                // 100, x = 80 and w = 40, it goes from 320 to 280.
                MyGL::drawCloneStampRect((q.first + m_mirrorX * (x - p.first) - g.x) * kOne,
                                         (q.second + m_mirrorY * (y - p.second) - g.y) * kOne, m_mirrorX * w * kOne,
                                         m_mirrorY * h * kOne, 0, m_maskTexture, fixedRatio(mu, side),
                                         fixedRatio(mv, side), fixedRatio(mu + w, side), fixedRatio(mv + h, side),
                                         source.m_texture_arr[index], fixedRatio(gx - tx, T), fixedRatio(gy - ty, T),
                                         fixedRatio(gx - tx + w, T), fixedRatio(gy - ty + h, T), MyGL::KCloneNormal);
            }
            gx += w;
        }
        gy += h;
    }
}

// Drawing.

void ClonestampPhotoEditorTool::drawImage(bool forLoupe)
{
    if (!m_imageSplit || m_imageSplit->tileCount() == 0 || m_imageSplit->m_texture_arr[0] == 0)
        return;
    m_editor->applyImageTransform();
    m_currentLayer->applyTransform();
    const bool stamping = m_activeTool == KClonestampStamp && m_firstTouch.id != -1;
    const bool transition = isTransitionActive();
    const ImageSplit* split = m_imageSplit;
    const float w = static_cast<float>(split->m_image_width);
    const float h = static_cast<float>(split->m_image_height);
    // Fills the picture's area with the mark colour first, so it shows through wherever the photo
    // is transparent. During a stamp touch blending is off and there is nothing to show through.
    if (!transition && !stamping) {
        const std::uint32_t mark = m_userInterface->getMarkColor();
        MyGL::color4ub((mark >> 16) & 0xFF, (mark >> 8) & 0xFF, mark & 0xFF, 255);
        MyGL::drawRectf(0, 0, w, h, 0);
    }
    if (stamping) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // A running transition fades the photo in with its progress: halfway gives alpha 125.
    MyGL::color4ub(255, 255, 255, transition ? static_cast<int>(getTransitionProgress() * kTransitionAlpha) : 255);
    TexturesRenderer::drawImage(split);
    MyGL::color4ub(255, 255, 255, 255);
    glDisable(GL_BLEND);

    const int r = brushSizeInImage();
    const double scale = m_editor->getImageScale();
    if (m_activeTool == KClonestampStamp && m_cursorTexture != 0) {
        // In the loupe, with a finger down and no destination yet, the cursor follows the finger
        // in screen pixels; otherwise it marks the source in image pixels.
        const bool atFinger = forLoupe && !m_state.destination_selected && m_firstTouch.id != -1;
        const IPoint s = m_state.destination_selected ? clampedSource() : m_state.source;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        MyGL::bindTexture(GL_TEXTURE_2D, m_cursorTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (!atFinger)
            MyGL::drawTexRectx((s.first - r) * kOne, (s.second - r) * kOne, 2 * r * kOne, 2 * r * kOne, 0, 0, 0, kOne,
                               kOne, KSingleTextureProgram, 0);
        const ViewPoint sp = m_editor->imageToScreenInt(s.first, s.second);
        // Removes the two transforms applied at the top. What follows is drawn in screen pixels,
        // so the cross keeps its line width at any zoom.
        MyGL::popMatrix();
        MyGL::popMatrix();
        if (atFinger) {
            const int half = static_cast<int>(r * scale / 65536.0);
            const int fx = static_cast<int>(m_firstTouch.screen.x);
            const int fy = static_cast<int>(m_firstTouch.screen.y);
            MyGL::drawTexRectx((fx - half) * kOne, (fy - half) * kOne, 2 * half * kOne, 2 * half * kOne, 0, 0, 0,
                               kOne, kOne, KSingleTextureProgram, 0);
        } else {
            MyGL::bindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_BLEND);
            // Half the length of the cross, a third of the brush radius on screen. With r = 30 at
            // zoom 2 it is 20: black bars of 40 by 3 with white lines of 38 by 1 inside, visible
            // on dark and light pictures alike.
            const int o = static_cast<int>(r * scale / (3 * 65536.0));
            const int sx = static_cast<int>(sp.x);
            const int sy = static_cast<int>(sp.y);
            MyGL::color4ub(0, 0, 0, 255);
            MyGL::drawRectx((sx - o) * kOne, (sy - 1) * kOne, 2 * o * kOne, 3 * kOne, 0);
            MyGL::drawRectx((sx - 1) * kOne, (sy - o) * kOne, 3 * kOne, 2 * o * kOne, 0);
            MyGL::color4ub(255, 255, 255, 255);
            MyGL::drawRectx((sx - o + 1) * kOne, sy * kOne, (2 * o - 2) * kOne, kOne, 0);
            MyGL::drawRectx(sx * kOne, (sy - o + 1) * kOne, kOne, (2 * o - 2) * kOne, 0);
        }
        MyGL::bindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_BLEND);
        // The matrices are already popped on this path; going on would pop them a second time.
        return;
    }
    MyGL::popMatrix();
    MyGL::popMatrix();
}

bool ClonestampPhotoEditorTool::isLoupeVisible()
{
    if (!PhotoEditorToolCommon::isLoupeVisible() || m_firstTouch.id == -1)
        return false;
    const double metric = m_userInterface->performUIAction(KGetDeviceMetric, 3, 0);
    // If nobody answers the metric request, the square around the finger shrinks to the touch
    // point itself.
    const int half = metric == kActionNotTaken ? 0 : static_cast<int>(metric) / 2;
    const int fx = static_cast<int>(m_firstTouch.screen.x);
    const int fy = static_cast<int>(m_firstTouch.screen.y);
    const ViewPoint topLeft = m_editor->screenToImageInt(fx - half, fy - half);
    const ViewPoint bottomRight = m_editor->screenToImageInt(fx + half, fy + half);
    // Shows the loupe only if the square around the finger overlaps the picture.
    return topLeft.x < m_imageSplit->m_image_width && topLeft.y < m_imageSplit->m_image_height &&
           bottomRight.x >= 0 && bottomRight.y >= 0;
}

// Registration.

void registerClonestampTool()
{
    static std::once_flag once;
    // Repeated calls, even from several threads, register once: with the tool factory to open the
    // tool from its menu type, and with the serialize factory.
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KClonestamp,
                                                   [] { return std::make_unique<ClonestampPhotoEditorTool>(); });
        SerializeFactoryImpl::instance()->registerFactory(
            std::make_unique<PhotoEditorToolCreator<ClonestampPhotoEditorTool>>());
    });
}
