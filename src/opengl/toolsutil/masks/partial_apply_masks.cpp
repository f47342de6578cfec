/*
 * Keeps the parts of a partial-apply mask in step: gradient proxy, painted brush, handles, hit
 * test and fade animation. setUp() has to come first; setMode() then moves the parts to a mask
 * type, and parameterChanged() either refreshes that type or calls setMode() when a switch names
 * its sister. Touches go to colour picking, the gradient or the brush, and draw() branches on the
 * same mask type. The options are the shared source of settings, which are pushed into the parts
 * after a change. state() and restoreState() serve undo, serialize() the session.
 */
#include "opengl/toolsutil/masks/partial_apply_masks.h"

#include "base/log.h"
#include "menus/tool_description_list.h"
#include "opengl/glmenucontrols/gl_toolkit_editor.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/gl_display.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_impl.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/toolsutil/masks/color_histogram_3d.h"
#include "opengl/toolsutil/masks/mask_apply_renderers.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr const char* kBrush = "PA_Brush";
constexpr const char* kSmartBrush = "PA_Smart_Brush";
constexpr const char* kEraser = "PA_Eraser";
constexpr const char* kInverse = "PA_Inverse";
constexpr const char* kHistogram = "PA_Histogram";
constexpr const char* kColorMask = "PA_Color_Mask";

/// The colour-picking stroke's radius against the brush picture's half side.
constexpr float kColourStrokeScale = 0.3f;

PhotoEditor* editor() { return PhotoEditorImpl::instance(); }

bool isBrushName(const std::string& name) { return name == kBrush || name == kSmartBrush || name == kEraser; }

/// Device metric 4 (the size of a touch handle), given in 16.16.
int handleMargin()
{
    // The checks come before the cast because converting a NaN, a negative or a too large double
    // to unsigned is undefined. A metric of 2097152 gives 2097152 >> 16 = 32 pixels; an unusable
    // one gives 0.
    const double metric = toolkitHostAction(PhotoEditorActionId::KGetDeviceMetric, 4.0);
    if (!std::isfinite(metric) || metric <= 0 || metric > 1e9)
        return 0;
    return static_cast<int>(static_cast<unsigned>(metric) >> 16);
}

/// The view transform for the painted mask's touches: picture pixels to screen.
class ViewTransform {
public:
    ViewTransform()
    {
        // Each of the two pushes the model-view first.
        if (PhotoEditor* e = editor()) {
            e->applyImageTransform();
            ++m_pushed;
            if (PhotoEditorLayer* layer = e->getCurrentLayer()) {
                layer->applyTransform();
                ++m_pushed;
            }
        }
    }
    ~ViewTransform()
    {
        // Pops as many matrices as the constructor pushed: none without an editor, one without a
        // current layer, otherwise two.
        for (int i = 0; i < m_pushed; ++i)
            MyGL::popMatrix();
    }
    // A copy would pop the same matrices a second time.
    ViewTransform(const ViewTransform&) = delete;
    ViewTransform& operator=(const ViewTransform&) = delete;

private:
    int m_pushed = 0;
};

// The brush follows one point: the first finger's, or the second's when the first is up. Both ids
// go along, so the brush can still tell a two-finger touch. The points are screen points, which is
// why the callers keep a ViewTransform alive around the brush call.
BrushVerticesManager::Touch brushTouch(const TouchSnapshot& t)
{
    BrushVerticesManager::Touch b;
    b.firstId = t.firstId;
    b.secondId = t.secondId;
    const TouchSnapshot::Finger& f = t.hasFirst() ? t.first : t.second;
    b.x = f.screen.x;
    b.y = f.screen.y;
    b.previousX = f.previousScreen.x;
    b.previousY = f.previousScreen.y;
    return b;
}

}  // namespace

PartialApplyMasks::PartialApplyMasks(GradientsTouchManager& touches, PartialApplyOptions& options,
                                     PartialApplyMasksHost& host)
    : m_touches(touches), m_options(options), m_host(host)
{
    m_animation.addListener(this);
    m_proxy.addListener(this);
    m_brush.setGradientMask(&m_proxy);
    // Zero stands for the plain brush; setMode() writes 1 for the edge-aware one and compares with
    // this value.
    m_brush.setColorAwareStrength(0.0f);
    m_proxy.setHistograms(std::make_unique<ColorHistogram3D>(), std::make_unique<ColorHistogram3D>(),
                          std::make_unique<ColorHistogram3D>());
}

PartialApplyMasks::~PartialApplyMasks() = default;

// Hands the handles, the hit test and the proxy the same split and the same two geometries, so
// that what is drawn, touched and rendered agrees. The split and the framebuffer are kept, as
// resetAfterApply() attaches the brush to them again.
void PartialApplyMasks::setUp(ImageSplit* split, GLuint framebuffer, GradientGeometry* linear,
                              GradientGeometry* ellipse)
{
    m_split = split;
    m_framebuffer = framebuffer;
    // One margin serves as handle radius, hit-test margin and the brush's sample offset.
    const int margin = handleMargin();
    m_controls.setLineMode(2);
    m_controls.setGeometrySources(linear, ellipse);
    m_controls.setImageSplit(split);
    takeDisplaySize();
    m_controls.setHitRadius(static_cast<float>(margin));
    m_hitTest.setGeometrySources(linear, ellipse);
    m_hitTest.setImageSplit(split);
    m_hitTest.setMargin(margin);
    m_proxy.setImageSplit(split);
    m_proxy.setGeometrySources(linear, ellipse);
    m_proxy.setFramebuffer(framebuffer);
    const float range[2] = {0.4f, 0.8f};
    m_proxy.setColorSelectionRange(range, 15.0f);
    // The colour-picking stroke is a third of the brush picture wide.
    m_proxy.setBrushScale(kColourStrokeScale);
    m_brush.setSampleOffset(margin);
    m_brush.attachImageSplit(split, framebuffer);
    m_brush.openStrokeFiles();
    applyBrushSettings();
}

// Pushes the brush options into the brush manager. It has to follow whatever rewrites those
// options, which is why mode changes, resets and restores end up here.
void PartialApplyMasks::applyBrushSettings()
{
    const GradientMaskParamsGetter params(&m_options);
    m_brush.setBrushSize(params.brushRadius());
    m_brush.setBrushSoftness(params.brushSmoothness());
    // One setting drives two edges: the brush's own and the lasso's.
    m_brush.setLassoEdgeSoftness(params.brushSmoothness());
    m_brush.setBrushAlpha(params.brushOpacity());
    m_brush.setInverted(params.isBrushInverse());
    // The mask shows in red while it is asked for, or while nothing of the
    // tool's own is set to show through it.
    if (params.isColorMaskShown())
        m_brush.setOverlayMode();
    else
        m_brush.clearOverlayMode();
}

// The mode and its settings.

void PartialApplyMasks::setMode(int index)
{
    const GradientMaskParamsGetter params(&m_options);
    int type = partialApplyIndexToMaskType(index);
    // An index without a mask type leaves the current mode untouched.
    if (type < 0)
        return;
    // The painted types are told apart by the eraser switch, not by the index, so the options have
    // to be up to date before this call.
    if (isBrushMask(type))
        type = params.isEraser() ? KEraserMask : KBrushMask;
    const float smart = params.isSmartBrush() ? 1.0f : 0.0f;
    // All three have to match. Going from the plain to the edge-aware brush keeps KBrushMask and
    // the index, and only the strength, 0 against 1, shows the change.
    if (type == m_maskType && smart == m_brush.getColorAwareStrength() && index == m_optionIndex)
        return;
    const int old = m_maskType;
    m_controls.setMaskType(type);
    m_hitTest.setMaskType(type);
    // The proxy takes only types up to this one; under a painted mask it keeps the type it had.
    if (type <= KHistogramCircleGradientMask)
        m_proxy.setMaskType(type);
    if (isBrushMask(old) != isBrushMask(type))
        m_brush.requestTileUpdate();
    if (isBrushMask(type)) {
        // With KBrushMask and neither brush switched on, the draw mode and strength stay as they
        // were; state() relies on that kept strength too.
        if (type != KBrushMask || params.isBrush() || params.isSmartBrush()) {
            m_brush.setDrawMode(type == KBrushMask ? 0 : type == KEraserMask ? 1 : 2);
            m_brush.setColorAwareStrength(smart);
        }
        applyBrushSettings();
    }
    // Only a change between two painted types does without a full redraw.
    if (!(isBrushMask(old) && isBrushMask(type)))
        m_brush.requestFullRedraw();
    // Both fields change before the calls below: parameterChanged() reads the type and may call
    // setMode() again for a sister type. That inner call finds the type it wants already current,
    // so the recursion ends there.
    m_maskType = type;
    m_optionIndex = index;
    m_touches.applyGeometry(type, true);
    GradientMaskParamsSetter(&m_options).setUndoSelectionId(index);
    // The empty name says that no single parameter changed: the preview is rebuilt, but no brush
    // is selected.
    parameterChanged({});
    parameterCommitted();
    // Passing false brings the handles into view; singleTap() passes true to fade them out.
    m_animation.start(false);
    m_host.requestMaskRedraw();
}

// Handles one changed parameter, or a mode change when `name` is empty. Brush names first settle
// which painter is on. A switch that names a sister type then hands over to setMode(), which calls
// back here with the new type current. What is left refreshes the mask in hand.
void PartialApplyMasks::parameterChanged(const std::string& name)
{
    const GradientMaskParamsGetter params(&m_options);
    GradientMaskParamsSetter setter(&m_options);
    // Choosing one brush switches the other two off; only the one switched
    // on says which brush paints.
    if (isBrushName(name) && !(name == kBrush ? params.isBrush()
                               : name == kSmartBrush ? params.isSmartBrush()
                                                     : params.isEraser()))
        return;
    if (name == kBrush)
        setter.selectBrush();
    else if (name == kSmartBrush)
        setter.selectSmartBrush();
    else if (name == kEraser)
        setter.selectEraser();

    // Sister modes follow their switches.
    if (m_maskType == KSolidMask || m_maskType == KColorSelectionMask) {
        // Example: while the solid mask is current, switching the histogram on makes
        // KColorSelectionMask wanted, and the mode changes.
        const int wanted = params.isSolidHistogram() ? KColorSelectionMask : KSolidMask;
        if (wanted != m_maskType) {
            // A drag under way survives only a change to the colour-picking type; back on the
            // plain type it is dropped.
            m_dragging = m_dragging && wanted == KColorSelectionMask;
            setMode(maskTypeToPartialApplyIndex(wanted));
            // setMode() has already refreshed and committed, so going on would do both twice.
            return;
        }
    } else if (m_maskType == KSingleLinearGradientMask || m_maskType == KLinearHistogramGradientMask) {
        const int wanted = params.isLinearHistogram() ? KLinearHistogramGradientMask : KSingleLinearGradientMask;
        if (wanted != m_maskType) {
            m_dragging = m_dragging && wanted == KLinearHistogramGradientMask;
            setMode(maskTypeToPartialApplyIndex(wanted));
            return;
        }
    }
    if (isBrushMask(m_maskType)) {
        if (isBrushName(name)) {
            // Goes through setMode() because the draw mode and the colour-aware strength are set
            // there.
            setMode(maskTypeToPartialApplyIndex(params.isEraser() ? KEraserMask : KBrushMask));
            return;
        }
        applyBrushSettings();
        // The rfind() call is a prefix test: it accepts every name that starts with "Brush".
        if (name == kInverse || name == kColorMask || name.rfind("Brush", 0) == 0)
            m_brush.requestFullRedraw();
        // Inverting what was painted is a step of its own to undo.
        if (name == kInverse)
            parameterCommitted();
        m_host.requestMaskRedraw();
        return;
    }
    // An empty name follows a mode change: the circle still takes the kind
    // its switch names, and the preview is built for the new mask.
    const bool histogramMode =
        m_maskType == KLinearHistogramGradientMask || m_maskType == KHistogramCircleGradientMask;
    if (histogramMode) {
        m_proxy.beginTouch();
        if (name == kInverse)
            m_proxy.continueTouch();
    }
    if (isCircleGradient(m_maskType)) {
        const int wanted = params.isHistogramCircle() ? KHistogramCircleGradientMask : KSingleCircleGradientMask;
        // A point circle already counts as plain, so wanting the single circle does not move it to
        // another type.
        if (wanted != m_maskType && !(wanted == KSingleCircleGradientMask && m_maskType == KPointCircleGradientMask)) {
            if (wanted == KSingleCircleGradientMask)
                m_dragging = false;
            setMode(maskTypeToPartialApplyIndex(wanted));
            return;
        }
    }
    // These two are committed at once; for other names the commit is left to a separate call of
    // parameterCommitted().
    if (name == kInverse || name == kHistogram)
        parameterCommitted();
    m_proxy.invalidateAll();
    m_host.rebuildMaskedPreview();
    m_animation.start(false);
    m_host.requestMaskRedraw();
}

// Ends a change and lets the host commit it. restoreState() holds the host call back, since
// putting an old state in place would otherwise commit a new change.
void PartialApplyMasks::parameterCommitted()
{
    if (m_maskType == KLinearHistogramGradientMask || m_maskType == KHistogramCircleGradientMask)
        m_proxy.continueTouch();
    if (!m_restoring)
        m_host.commitMaskChange();
}

// Touches.

TouchSnapshot PartialApplyMasks::snapshotOf(int eventId, int firstId, int secondId, const TouchSnapshot::Finger& first,
                                            const TouchSnapshot::Finger& second) const
{
    TouchSnapshot t;
    t.eventId = eventId;
    t.firstId = firstId;
    t.secondId = secondId;
    t.first = first;
    t.second = second;
    // Without a split the image size stays 0.
    if (m_split) {
        t.imageWidth = static_cast<float>(m_split->m_image_width);
        t.imageHeight = static_cast<float>(m_split->m_image_height);
    }
    return t;
}

// Maps the far corner and the origin to the screen and subtracts them, so the zoom counts and the
// pan cancels out: a corner at x = 900 and an origin at x = 100 give 800. Without an editor or a
// split it is 0.
float PartialApplyMasks::screenImageWidth() const
{
    PhotoEditor* e = editor();
    if (!e || !m_split)
        return 0.0f;
    return e->imageToScreenInt(m_split->m_image_width, m_split->m_image_height).x - e->imageToScreenInt(0, 0).x;
}

// The same difference for y, again 0 without an editor or a split.
float PartialApplyMasks::screenImageHeight() const
{
    PhotoEditor* e = editor();
    if (!e || !m_split)
        return 0.0f;
    return e->imageToScreenInt(m_split->m_image_width, m_split->m_image_height).y - e->imageToScreenInt(0, 0).y;
}

// `phase` is 1 when a touch goes down and 0 while it moves. Only the first has to land on the
// gradient; later moves count wherever the finger is. The result tells whether the geometry was
// edited, and `touch` may gain a mirrored finger on the way.
bool PartialApplyMasks::gradientTouch(TouchSnapshot& touch, int phase)
{
    // Ctrl with the pointer pinches the gradient wherever it goes down, its
    // controls faded or not: the pointer and its mirror image about the
    // gradient's centre.
    const bool reachable =
        m_animation.opacity() > 0.0f || m_centreDrag || !m_animation.isFinished() || m_hitTest.mirrors();
    const bool onGradient = phase != 1 || m_hitTest.hitTest(touch) || m_hitTest.mirrors();
    if (phase == 2 || !reachable || !onGradient) {
        // A refused touch still applies the stored geometry again, by force.
        m_touches.applyGeometry(m_maskType, true);
        return false;
    }
    // Dragging the centre handle is a one-finger move; a mirrored second finger would turn it into
    // a pinch.
    if (!m_centreDrag)
        m_hitTest.mirrorTouches(touch);
    // Measured anew for each event, because the zoom may have changed since the last one and
    // processTouches() works with these sizes.
    m_touches.screenImageWidth = screenImageWidth();
    m_touches.screenImageHeight = screenImageHeight();
    m_touches.setActiveMaskType(m_maskType);
    return m_touches.processTouches(touch);
}

// Decides who gets the gesture: the gradient under a gradient mask, the brush under a painted one.
// The mirror state is set first, since both the centre-handle test and gradientTouch() depend on
// it.
bool PartialApplyMasks::touchBegan(TouchSnapshot& touch)
{
    // Ctrl with the mouse: the pointer and its mirror image pinch the gradient.
    PhotoEditor* e = editor();
    m_hitTest.setMirror(e && e->m_mirrorTouches);
    // True when exactly one finger is down. With two, m_centreDrag keeps its value.
    const bool one = touch.hasFirst() != touch.hasSecond();
    if (one) {
        // Pinched, the centre handle is no handle: the pair turns and stretches.
        const TouchSnapshot::Finger& f = touch.hasFirst() ? touch.first : touch.second;
        m_centreDrag = isGradientMask(m_maskType) && !m_hitTest.mirrors() &&
                       m_controls.hitCenter(f.screen.x, f.screen.y);
    }
    m_dragging = isGradientMask(m_maskType) && gradientTouch(touch, 1);
    m_brushTook = false;
    if (!m_dragging && isBrushMask(m_maskType)) {
        // The scope keeps the view matrices on the stack just while the brush handles the touch.
        const ViewTransform view;
        m_brush.touchBegan(brushTouch(touch));
        m_brushTook = true;
    }
    // A pinch brings faded controls back.
    if (m_dragging && (m_controlsVisible || m_hitTest.mirrors()))
        m_animation.start(false);
    m_host.requestMaskRedraw();
    // The brush sees a two-finger touch as well but claims only a single finger, so a pinch is
    // reported as not taken under a painted mask.
    return m_dragging || (m_brushTook && one);
}

// Tries three receivers in order: colour picking, the drag in progress, the brush. The result says
// whether one of them took the move; if none did, the proxy is invalidated.
bool PartialApplyMasks::touchMoved(TouchSnapshot& touch)
{
    PhotoEditor* e = editor();
    GradientsMaskProxyRender::TouchPoints points;
    points.firstId = touch.firstId;
    points.secondId = touch.secondId;
    const TouchSnapshot::Finger& f = touch.hasFirst() ? touch.first : touch.second;
    points.screenNow[0] = f.screen.x;
    points.screenNow[1] = f.screen.y;
    points.screenBefore[0] = f.previousScreen.x;
    points.screenBefore[1] = f.previousScreen.y;
    points.imageNow[0] = f.image.x;
    points.imageNow[1] = f.image.y;
    points.imageBefore[0] = f.previousImage.x;
    points.imageBefore[1] = f.previousImage.y;
    (void)e;
    // Moving the centre handle passes over the picture like a picking stroke would; the lock keeps
    // it from sampling colours and is lifted right after the call.
    if (m_centreDrag)
        m_proxy.lockColorPicking();
    const bool sampled = !isBrushMask(m_maskType) && m_proxy.sampleColorTouch(points);
    if (m_centreDrag)
        m_proxy.unlockColorPicking();
    bool took = false;
    if ((usesColorHistogram(m_maskType) || isGradientMask(m_maskType)) && !m_centreDrag && sampled) {
        // Picking counts as dragging, so a later move that samples nothing still belongs to this
        // gesture.
        m_dragging = true;
        took = true;
    } else if (m_dragging) {
        if (m_centreDrag)
            m_proxy.beginGesture();
        // The call is made for its effect on the geometry; a drag under way claims the move even
        // when nothing was edited.
        took = gradientTouch(touch, 0) || true;
        if (m_controlsVisible)
            m_animation.start(false);
    } else if (isBrushMask(m_maskType)) {
        const ViewTransform view;
        took = m_brush.touchMoved(brushTouch(touch));
        if (!took)
            m_proxy.invalidate();
    } else {
        m_proxy.invalidate();
    }
    // Here the handles stay in view even if a tap had hidden them, because one of them is being
    // held.
    if (m_centreDrag)
        m_animation.start(false);
    m_host.requestMaskRedraw();
    return took;
}

void PartialApplyMasks::touchEnded(TouchSnapshot& touch)
{
    // Usage is counted once per ended touch, whatever the touch did.
    noteUsage();
    m_centreDrag = false;
    m_proxy.endTouch();
    if (isBrushMask(m_maskType)) {
        const ViewTransform view;
        m_brush.touchEnded(brushTouch(touch));
    }
    // The drag goes on only while the snapshot still holds both fingers; with one or none it is
    // over.
    if (!touch.hasFirst() || !touch.hasSecond())
        m_dragging = false;
    m_host.requestMaskRedraw();
}

void PartialApplyMasks::noteUsage()
{
    // Counts by option index, not by mask type: 4, 5 and 8 are linear, 6 and 9 painted, 7 the
    // whole image, 1 to 3 circles. A painted mask adds a second entry for its tool, so index 6
    // with the eraser notes both KMaskUsed and KEraserUsed.
    const int i = m_optionIndex;
    if (i == 4 || i == 5 || i == 8) {
        m_usage.noteUsed(PartialApplyUsageStats::KLinearGradientUsed, "YES");
    } else if (i == 6 || i == 9) {
        m_usage.noteUsed(PartialApplyUsageStats::KMaskUsed, "YES");
        if (m_maskType == KEraserMask)
            m_usage.noteUsed(PartialApplyUsageStats::KEraserUsed, "YES");
        else if (m_maskType == KBrushMask)
            m_usage.noteUsed(GradientMaskParamsGetter(&m_options).isSmartBrush() ? PartialApplyUsageStats::KSmartBrushUsed
                                                                                  : PartialApplyUsageStats::KBrushUsed,
                             "YES");
    } else if (i == 7) {
        m_usage.noteUsed(PartialApplyUsageStats::KSolidUsed, "YES");
    } else if (i >= 1 && i <= 3) {
        m_usage.noteUsed(PartialApplyUsageStats::KCircleGradientUsed, "YES");
    }
}

// Toggles the handles. The animation gets the state before the tap: visible handles pass true and
// fade out, hidden ones pass false and come back.
void PartialApplyMasks::singleTap()
{
    const bool wasVisible = m_controlsVisible;
    m_controlsVisible = !m_controlsVisible;
    m_animation.start(wasVisible);
    m_host.requestMaskRedraw();
}

void PartialApplyMasks::doubleTap()
{
    // A gradient or picking drag in progress keeps its picture; the brush is redrawn either way.
    if (!m_dragging)
        m_proxy.invalidate();
    m_brush.requestFullRedraw();
}

// While the view moves, the brush's image capture is only requested; viewChanged() makes it once
// the movement is over.
void PartialApplyMasks::viewChanging()
{
    m_brush.requestImageCapture();
    m_proxy.invalidate();
}

void PartialApplyMasks::viewChanged()
{
    m_brush.captureImage();
    m_brush.requestFullRedraw();
}

// A new viewport is handled like the end of a movement, and the handles then get the new size for
// their projection.
void PartialApplyMasks::viewportChanged()
{
    firstStillFrame();
    m_brush.requestFullRedraw();
    takeDisplaySize();
}

// Prepares a frame of a moving view. The display size is taken each time, so the handles stay
// under the finger even when the display changes on the way.
void PartialApplyMasks::liveFrame(bool gesture)
{
    m_brush.requestImageCapture();
    m_proxy.invalidate();
    if (gesture)
        m_proxy.beginGesture();
    m_brush.requestFullRedraw();
    takeDisplaySize();
}

// Follows the live frames, and serves viewportChanged() too: the proxy is invalidated as a whole
// and the brush captures the image at rest.
void PartialApplyMasks::firstStillFrame()
{
    m_proxy.invalidate();
    m_proxy.continueTouch();
    m_proxy.invalidateAll();
    m_brush.captureImage();
}

void PartialApplyMasks::takeDisplaySize()
{
    // The controls map screen points through a projection of this size.
    if (const GLDisplay* display = PhotoEditorImpl::getDisplay())
        m_controls.setViewportSize(static_cast<float>(display->getWidth()), static_cast<float>(display->getHeight()));
}

void PartialApplyMasks::setMaskOpacity(float opacity)
{
    // Starts from the default colour each time, so repeated calls do not add up: 0.5 given twice
    // still leaves half the default alpha.
    std::array<float, 4> colour = GradientMaskRenderer::defaultColor();
    colour[3] *= opacity;
    m_controls.setColor(colour);
    // Exactly 0 counts as hidden, so the next single tap shows the handles again.
    m_controlsVisible = opacity != 0.0f;
    m_host.requestMaskRedraw();
}

void PartialApplyMasks::onHistogram(MaskColorHistogram& histogram)
{
    m_host.setMaskHistogram(histogram.texture(), 256, 128);
}

// Drawing.

void PartialApplyMasks::draw(TexRenderer& effect, bool withControls)
{
    // The animation moves on first, so that this frame shows its present step.
    if (m_animation.isRunning())
        m_animation.update();
    // Painted masks return before the handles, which belong to the gradients.
    if (isBrushMask(m_maskType)) {
        m_brush.draw(&effect, false, false);
        return;
    }
    // The solid mask covers everything, so the effect is drawn without the proxy.
    if (m_maskType == KSolidMask) {
        effect.render();
        return;
    }
    // Sent before each render, so a changed inversion reaches the proxy without a call of its own.
    applyGradientStrengths();
    m_proxy.render(effect, false);
    if (withControls)
        drawControls(m_maskType);
}

bool PartialApplyMasks::isSettled() const
{
    // Update state 1 is the reduced picture of a change under way.
    return !m_dragging && m_proxy.updateState() != 1;
}

// The loupe gets the picture without handles, which would cover what it magnifies.
void PartialApplyMasks::drawForLoupe(TexRenderer& effect)
{
    if (isBrushMask(m_maskType))
        m_brush.drawForLoupe(&effect);
    else
        draw(effect, false);
}

// Draws the handles of any given type without a mask, moving the fade on as draw() does.
void PartialApplyMasks::drawShapeControls(int type)
{
    if (m_animation.isRunning())
        m_animation.update();
    drawControls(type);
}

void PartialApplyMasks::drawControls(int type)
{
    // The type is only borrowed for this draw. It has to come back, because touchBegan() tests the
    // centre handle against the type the controls hold.
    const int kept = m_controls.maskType();
    m_controls.setMaskType(type);
    MyGL::pushMatrix();
    // The handles are placed in screen points, so the view's model-view matrix must not apply to
    // them.
    MyGL::loadIdentity(MyGL::KModelView);
    m_controls.draw();
    MyGL::popMatrix();
    m_controls.setMaskType(kept);
}

// Gives the proxy the inverse factor and flag of the current type's option; the factor is 1 while
// the mask is not inverted. Types that take no strengths leave the proxy as it is.
void PartialApplyMasks::applyGradientStrengths()
{
    if (!takesMaskStrengths(m_maskType))
        return;
    const GradientMaskParamsGetter params(&m_options);
    const int option = maskTypeToPartialApplyIndex(m_maskType);
    m_proxy.setMaskStrengths(params.inverseFactor(option), params.inverse(option));
}

// The mask itself is unchanged, so the brush needs just an incremental redraw, while the proxy has
// to render the new effect.
void PartialApplyMasks::effectChanged()
{
    m_brush.requestIncrementalRedraw();
    m_proxy.invalidate();
}

bool PartialApplyMasks::needsFrame() const
{
    // The brush has a say only while a painted mask is current, as draw() does not show it
    // otherwise.
    return m_animation.isRunning() || (isBrushMask(m_maskType) && m_brush.wantsFrame());
}

// Refreshes the brush and the proxy alike, whichever is current, since a restored state or session
// can change both.
void PartialApplyMasks::invalidate()
{
    m_brush.requestFullRedraw();
    m_brush.requestTileUpdate();
    m_proxy.invalidateAll();
}

// Reset and apply.

bool PartialApplyMasks::isModified() const
{
    const GradientMaskParamsGetter params(&m_options);
    // For a painted mask, strokes or a changed setting are each enough; a gradient is compared
    // with its defaults.
    if (isBrushMask(m_maskType))
        return !m_brush.isMaskEmpty() || !params.isBrushAtDefaults();
    return isMaskModified(params, m_maskType, m_touches);
}

bool PartialApplyMasks::canApply() const
{
    // An empty painted mask applies nothing, unless it is inverted: then it
    // covers the whole photo.
    return !isBrushMask(m_maskType) || !m_brush.isMaskEmpty() || GradientMaskParamsGetter(&m_options).isBrushInverse();
}

void PartialApplyMasks::resetMask()
{
    GradientMaskParamsSetter setter(&m_options);
    if (isBrushMask(m_maskType)) {
        m_brush.clearAll();
        setter.resetBrush();
        // Has to follow resetBrush(), as it reads the options that the reset has just written.
        applyBrushSettings();
    } else {
        resetGradientMask(setter, m_maskType, m_touches);
        if (m_maskType == KLinearHistogramGradientMask)
            m_proxy.saveHistogram();
    }
    m_proxy.invalidateAll();
    m_host.requestMaskRedraw();
}

bool PartialApplyMasks::drawsMaskItself() const
{
    return m_maskType == KSolidMask || m_maskType == KSingleLinearGradientMask ||
           m_maskType == KDoubleLinearGradientMask || m_maskType == KSingleCircleGradientMask ||
           m_maskType == KPointCircleGradientMask || isBrushMask(m_maskType) || usesColorHistogram(m_maskType);
}

namespace {

/// Applies the effect through the painted mask.
class ApplyBrushVericesRenderer : public ApplyRenderer {
public:
    using ApplyRenderer::ApplyRenderer;
    void setBrush(BrushVerticesManager* brush) { m_brush = brush; }
    void setEffectRenderer(TexRenderer* effect) { m_effect = effect; }
    bool apply() override
    {
        // Without a brush there is nothing to apply, and the caller is told that the apply failed.
        if (!m_brush) {
            BRELVO_LOG("Brush vertices manager ptr = NULL");
            return false;
        }
        return m_brush->applyToImageSplit(m_effect);
    }

private:
    BrushVerticesManager* m_brush = nullptr;
    TexRenderer* m_effect = nullptr;
};

}  // namespace

// Picks the renderer that fits the mask type and moves `drawer` into it. The renderer holds plain
// pointers to this object's brush or proxy, and the first two kinds also to `preview`, so it must
// not outlive any of them.
std::unique_ptr<ApplyRenderer> PartialApplyMasks::applyRenderer(std::unique_ptr<Drawer> drawer, ImageSplit* split,
                                                                TexRenderer* preview)
{
    std::unique_ptr<ApplyRenderer> renderer;
    // The options may have changed since the last frame, and the apply has to use the same
    // inversion as the preview.
    applyGradientStrengths();
    if (isBrushMask(m_maskType)) {
        auto brush = std::make_unique<ApplyBrushVericesRenderer>(std::move(drawer), split);
        brush->setBrush(&m_brush);
        brush->setEffectRenderer(preview);
        renderer = std::move(brush);
    } else if (usesColorHistogram(m_maskType)) {
        auto histogram = std::make_unique<ApplyHistogramMaskRenderer>(std::move(drawer), split);
        histogram->setMaskProxy(&m_proxy);
        histogram->setEffectRenderer(preview);
        renderer = std::move(histogram);
    } else {
        // Takes the remaining types; this renderer has a case of its own for KSolidMask and draws
        // the effect through its drawer instead of `preview`.
        auto gradient = std::make_unique<ApplyGradientMaskRenderer>(std::move(drawer), split);
        gradient->setMaskProxy(&m_proxy);
        renderer = std::move(gradient);
    }
    renderer->setFramebuffer(m_framebuffer);
    return renderer;
}

// Starts over after an apply: the strokes and geometries belonged to the picture as it was, so the
// brush is attached anew and the mode goes back to the whole image.
void PartialApplyMasks::resetAfterApply()
{
    m_brush.reset();
    m_brush.attachImageSplit(m_split, m_framebuffer);
    m_dragging = false;
    m_touches.resetAll();
    m_controls.setMaskType(KSolidMask);
    // No mode has this type, so setMode() cannot return early even if the solid mask was already
    // current.
    m_maskType = -1;
    setMode(maskTypeToPartialApplyIndex(KSolidMask));
}

// State.

namespace {
/// The session's key of every mode's settings, in the options' order.
constexpr char kOptionsKey[] = "partial_apply_options";
/// The session's key of the colours every colour-picking mode picked: its
/// mask type and the undo id of its histogram.
constexpr char kHistogramsKey[] = "partial_apply_histograms";
// serializeHistograms() writes the histograms of just these types, so a type not listed here is
// left out of the session.
constexpr int kPickingTypes[] = {KColorSelectionMask, KLinearHistogramGradientMask};
}  // namespace

// Collects what an undo step needs. Strokes and picked colours are kept as positions and ids, not
// as pixels, so a state is of use only while the brush history and the histograms still hold those
// entries.
PartialApplyMasks::State PartialApplyMasks::state() const
{
    State s;
    s.optionIndex = m_optionIndex;
    s.maskType = m_maskType;
    s.brushHistory = m_brush.getHistoryPosition();
    s.brushClearIndex = m_brush.getClearIndex();
    s.histogramVersion = m_proxy.histogramUndoId();
    const GradientMaskParamsGetter params(&m_options);
    // The mask type takes the first place, so the settings start at 1: width, inverse factor and
    // inverse flag for a gradient, the inverse flag for a painted mask. writeSettings() reads them
    // by these positions.
    s.settings = {static_cast<float>(m_maskType)};
    if (isGradientMask(m_maskType)) {
        const int option = maskTypeToPartialApplyIndex(m_maskType);
        s.settings.push_back(params.gradientWidth(option));
        s.settings.push_back(params.inverseFactor(option));
        s.settings.push_back(params.inverse(option));
    } else if (isBrushMask(m_maskType)) {
        s.settings.push_back(params.isBrushInverse() ? 1.0f : 0.0f);
    }
    s.colourAwareStrength = colourAwareStrength(m_brush.getColorAwareStrength());
    return s;
}

// Plain brush or eraser gives 0, the edge-aware brush 1. With all three switched off, the strength
// the brush last had is kept.
float PartialApplyMasks::colourAwareStrength(float kept) const
{
    const GradientMaskParamsGetter params(&m_options);
    if (params.isBrush() || params.isEraser())
        return 0.0f;
    return params.isSmartBrush() ? 1.0f : kept;
}

void PartialApplyMasks::writeSettings(const State& s)
{
    // A state without settings changes no option, not even the selected one.
    if (s.settings.empty())
        return;
    GradientMaskParamsSetter setter(&m_options);
    setter.setUndoSelectionId(s.optionIndex);
    const int type = s.maskType;
    const std::vector<float>& p = s.settings;
    // A damaged session may hold fewer values than its mask needs: the
    // missing ones keep what the options have.
    if (isGradientMask(type) && p.size() >= 4) {
        const int option = maskTypeToPartialApplyIndex(type);
        setter.setGradientWidth(option, p[1]);
        // The factor decides: 0 means inverted, anything else not. The flag stored behind it is
        // not read back.
        setter.setInverse(option, p[2] == 0.0f);
    } else if (isBrushMask(type) && p.size() >= 2) {
        if (p[1] != 0.0f)
            setter.setBrushInverse();
        else
            setter.clearBrushInverse();
    }
    // Sets the switches that parameterChanged() checks. Left at their old values, they would send
    // the restored mode straight to its sister type.
    switch (type) {
    case KSolidMask:
        setter.clearHistogramLinearFlag();
        break;
    case KColorSelectionMask:
        setter.setHistogramLinearFlag();
        break;
    case KSingleLinearGradientMask:
        setter.clearLinearHistogram();
        break;
    case KLinearHistogramGradientMask:
        setter.setLinearHistogram();
        break;
    case KSingleCircleGradientMask:
    case KPointCircleGradientMask:
        setter.setPlainCircle();
        break;
    case KHistogramCircleGradientMask:
        setter.setHistogramCircle();
        break;
    case KBrushMask:
        if (s.colourAwareStrength < 0.5f)
            setter.selectBrush();
        else
            setter.selectSmartBrush();
        break;
    default:
        // The plain and edge-aware brushes have their own case, so a painted type that gets here
        // is the eraser; other types change no switch.
        if (isBrushMask(type))
            setter.selectEraser();
        break;
    }
}

void PartialApplyMasks::restoreState(const State& s)
{
    // Holds back the commits that setMode() would make on its way.
    m_restoring = true;
    // The options go first, because setMode() takes the eraser and edge-aware switches from them.
    writeSettings(s);
    if (s.optionIndex != m_optionIndex || s.maskType != m_maskType) {
        // Makes sure that setMode() runs in full and cannot take the restored mode for the current
        // one.
        m_maskType = -1;
        setMode(s.optionIndex);
    }
    if (!s.settings.empty() && isBrushMask(m_maskType)) {
        // The same mode may come back with another inversion or brush kind.
        applyBrushSettings();
        if (m_maskType == KBrushMask)
            m_brush.setColorAwareStrength(s.colourAwareStrength >= 0.5f ? 1.0f : 0.0f);
    }
    m_restoring = false;
    // The brush and the histogram go back to their places before the redraw is asked for, so that
    // it shows the restored mask.
    m_brush.setHistoryPosition(s.brushHistory);
    m_brush.setClearIndex(s.brushClearIndex);
    m_proxy.restoreHistogram(s.histogramVersion);
    invalidate();
    m_host.requestMaskRedraw();
}

// Saves or loads, depending on the storage, in one fixed order. Only loading changes what is
// shown, so only then is everything refreshed.
void PartialApplyMasks::serialize(SessionStorage* storage)
{
    m_brush.serialize(storage);
    serializeOptions(storage);
    serializeHistograms(storage);
    if (storage && storage->isLoading())
        invalidate();
}

void PartialApplyMasks::serializeHistograms(SessionStorage* storage)
{
    // The tool's state keeps the colours picked by the mode in hand; the
    // session keeps those of every mode that picks, so that colours picked
    // with a mode left earlier are there after Continue. The tool's state is
    // put back over them.
    if (!storage)
        return;
    // Mask type to undo id. Modes without a histogram are left out when saving and skipped when
    // loading.
    std::map<int, int> picked;
    if (!storage->isLoading()) {
        for (const int type : kPickingTypes)
            if (const MaskColorHistogram* histogram = m_proxy.histogramOf(type))
                picked[type] = histogram->undoId();
        serializeValue(storage, kHistogramsKey, picked);
        return;
    }
    // A session written before the colours were kept has none: nothing was picked.
    serializeOptionalValue(storage, kHistogramsKey, picked);
    for (const auto& [type, undoId] : picked)
        if (MaskColorHistogram* histogram = m_proxy.histogramOf(type))
            histogram->restoreFromUndo(undoId);
}

void PartialApplyMasks::serializeOptions(SessionStorage* storage)
{
    // The tool's state keeps the settings of the mode in hand only; the
    // session keeps those of every mode, so that the ones set earlier are
    // there after Continue. The tool's state is put back over them.
    if (!storage)
        return;
    // One float per parameter, without names: the position alone says whose value it is. Saving
    // and loading therefore have to walk items and parameters in the same order.
    std::vector<float> values;
    if (!storage->isLoading()) {
        for (const ToolItemDescription& item : m_options.items)
            for (const auto& [name, parameter] : item.parameters)
                values.push_back(parameter.value[0]);
        serializeValue(storage, kOptionsKey, values);
        return;
    }
    // A session written before the options were kept has none: the options
    // stay at what the tool made them.
    serializeOptionalValue(storage, kOptionsKey, values);
    if (values.empty())
        return;
    std::size_t count = 0;
    for (const ToolItemDescription& item : m_options.items)
        count += item.parameters.size();
    // With one value too few or too many, those behind the gap would land on the wrong parameters,
    // so the whole set is left aside: 12 values for 13 parameters change nothing.
    if (values.size() != count) {
        BRELVO_WARN("The session's mask settings do not fit the masks (%zu values for %zu)", values.size(), count);
        return;
    }
    // The equal counts checked above keep this iterator within the values.
    auto value = values.begin();
    for (ToolItemDescription& item : m_options.items)
        for (auto& [name, parameter] : item.parameters)
            parameter.value[0] = *value++;
}
