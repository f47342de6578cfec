#include "opengl/photoeditor/tools/brushes/brushes_photo_editor_tool.h"

#include "base/log.h"
#include "menus/brushes_photo_editor_gl_menu.h"
#include "menus/photo_editor_gl_menu.h"
#include "opengl/glmenucontrols/gl_color_functions.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/gl_programs.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/glutils/my_gl_draw.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_layer.h"
#include "opengl/photoeditor/photo_editor_layer_array.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_storage.h"
#include "opengl/photoeditor/textures_renderer.h"
#include "opengl/photoeditor/tools/brushes/brush_strokes_file.h"
#include "opengl/photoeditor/tools/tool_factory.h"
#include "opengl/photoeditor/undo_data_store.h"
#include "opengl/toolsutil/renderer/apply_renderer.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <mutex>
#include <string>

using enum PhotoEditorActionId;

namespace {

constexpr const char* kBrushesList = "BrushesList.txt";
/// The session entry of the strokes drawn and not yet applied.
constexpr const char* kStrokesKey = "strokes";
constexpr int kStrokeTextureCount = 10;
constexpr int kMaxLayerSide = 1024;
constexpr float kMinPointDistance = 5.0f;
constexpr double kHalfWidthShare = 0.05;
constexpr int kEraserItem = 1;
constexpr float kTransitionAlpha = 250.0f;
/// Layer texels beyond the stamps that filtering may still reach.
constexpr int kLayerTexelMargin = 2;
constexpr int32_t kOne = MyGL::kFixedOne;

// The parameters of a brush item.
constexpr const char* kHue = "1";
constexpr const char* kSaturation = "2";
constexpr const char* kBrightness = "3";
constexpr const char* kOpacity = "4";
constexpr const char* kSize = "5";

std::string strokeTextureName(int index) { return "brush_stroke" + std::to_string(index + 1) + ".png"; }

float parameter(const ToolItemDescription* item, const char* name, float fallback)
{
    const ToolParameterDescription* p = item ? item->parameters.find(name) : nullptr;
    return p ? p->value[0] : fallback;
}

/// Copies each tile and lays the brush layer (premultiplied) over it.
class BrushLayerDrawer final : public Drawer {
public:
    BrushLayerDrawer(GLuint layer, const ImageSplit& image) : m_layer(layer), m_image(image) {}

    void draw(const float* vertices, int, const int32_t* texCoords, int, const uint8_t* indices, int indexCount,
              TileIndex) override
    {
        MYGL_CHECK(glDisable(GL_BLEND));
        MYGL_CHECK(glUseProgram(*g_program_manager.getProgram(KSingleTextureProgram)));
        const GLint* locators = g_locators[KSingleTextureProgram];
        MYGL_CHECK(glUniform4f(locators[KColorLoc], 1.0f, 1.0f, 1.0f, 1.0f));
        drawTileElements(locators, vertices, texCoords, indices, indexCount);
    }

    void afterDraw() override
    {
        MYGL_CHECK(glEnable(GL_BLEND));
        MYGL_CHECK(glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
        MyGL::color4ub(255, 255, 255, 255);
        MyGL::bindClampedTexture(GL_TEXTURE0, m_layer, GL_LINEAR);
        MyGL::drawTexRectx(m_image.m_image_startx * kOne, m_image.m_image_starty * kOne, m_image.m_image_width * kOne,
                           m_image.m_image_height * kOne, 0, 0, 0, kOne, kOne, KSingleTextureProgram, 0);
        MYGL_CHECK(glDisable(GL_BLEND));
    }

private:
    GLuint m_layer;
    const ImageSplit& m_image;
};

}  // namespace

void TBrushesState::serialize(SessionStorage* storage)
{
    serializeValue(storage, "apply_visible", apply_visible);
    serializeValue(storage, "has_changes", has_changes);
}

bool TBrushesState::operator==(const TBrushesState& other) const
{
    return apply_visible == other.apply_visible && has_changes == other.has_changes &&
           renderer.casts().size() == other.renderer.casts().size() &&
           (renderer.casts().empty() || renderer.casts().back().count == other.renderer.casts().back().count);
}

// Life.

BrushesPhotoEditorTool::BrushesPhotoEditorTool()
{
    m_activeTool = KBrushesPan;
    if (m_userInterface)
        m_brushList = loadToolDescriptionList(*m_userInterface, kBrushesList);
    auto menu = std::make_unique<BrushesPhotoEditorGLMenu>();
    menu->setToolInterface(this);
    menu->build();
    m_glMenu = std::move(menu);
    onGLContextCreated();
}

BrushesPhotoEditorTool::~BrushesPhotoEditorTool()
{
    const GLLock::Scope gl;
    m_glMenu.reset();
    releaseStrokeTextures();
    if (m_brushLayer)
        MyGL::deleteTextures(1, &m_brushLayer);
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
}

const std::string& BrushesPhotoEditorTool::staticTypeName()
{
    static const std::string name = "BrushesPhotoEditorTool";
    return name;
}

void BrushesPhotoEditorTool::serialize(SessionStorage* storage)
{
    SerializeSelector<PhotoEditorToolCommon> parent(this);
    storage->serializeObject3("parent", &parent, true);
    if (!storage->isLoading()) {
        std::vector<std::uint8_t> strokes = writeBrushStrokes(m_state.renderer.casts(), m_strokeTextures);
        storage->serializeBinary(kStrokesKey, strokes);
        return;
    }
    // The tool starts as after an attach, with its stroke pictures and an
    // empty layer; the strokes not yet applied are drawn into it again.
    resetTool();
    // The steps that drew them are not kept: they come back as one step
    // from the photo without paint, which Undo takes back whole and Apply
    // lays into the photo.
    m_undoQueue.start(this);
    std::vector<std::uint8_t> strokes;
    storage->serializeBinary(kStrokesKey, strokes);
    auto casts = readBrushStrokes(strokes, m_strokeTextures);
    if (casts && !casts->empty()) {
        m_state.renderer.restoreCasts(std::move(*casts));
        m_state.renderer.redrawAll(*m_imageSplit, m_brushLayer, m_layerWidth, m_layerHeight);
        m_paintedArea = wholeImage();
        m_state.apply_visible = true;
        m_state.has_changes = true;
        m_undoQueue.commit(0, 0);
    } else if (!casts && !strokes.empty()) {
        BRELVO_WARN("The unapplied brush strokes of the session are damaged; they are left out.");
    }
    sendUndoState();
}

bool BrushesPhotoEditorTool::attach(PhotoEditor* editor)
{
    if (!canActivate(editor))
        return false;
    PhotoEditorToolCommon::attach(editor);
    resetTool();
    return true;
}

void BrushesPhotoEditorTool::releaseStrokeTextures()
{
    if (!m_strokeTextures.empty())
        MyGL::deleteTextures(static_cast<int>(m_strokeTextures.size()), m_strokeTextures.data());
    m_strokeTextures.clear();
}

void BrushesPhotoEditorTool::loadStrokeTextures()
{
    releaseStrokeTextures();
    if (!m_userInterface)
        return;
    std::vector<int> sides;
    for (int i = 0; i < kStrokeTextureCount; ++i) {
        int w = 0;
        int h = 0;
        m_strokeTextures.push_back(m_userInterface->loadTexture(strokeTextureName(i), w, h, 0, true));
        sides.push_back(w);
    }
    // The strip shows each brush by its stroke picture.
    auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(m_glMenu.get());
    for (std::size_t i = 0; menu && i < m_brushList.items.size(); ++i) {
        const std::string& name = m_brushList.items[i].textureName;
        for (int t = 0; t < kStrokeTextureCount; ++t)
            if (name == strokeTextureName(t) && m_strokeTextures[t] != 0)
                menu->setItemPicture(static_cast<int>(i), m_strokeTextures[t], sides[t]);
    }
}

void BrushesPhotoEditorTool::resetTool()
{
    loadStrokeTextures();
    m_state = TBrushesState{};
    setNeedsRedraw();
    m_activeTool = KBrushesPan;
    // No brush paints until one is tapped, so the strip marks none either.
    if (auto* menu = dynamic_cast<FiltersPhotoEditorGLMenu*>(m_glMenu.get()))
        menu->forgetItem();

    const int iw = m_imageSplit->m_image_width;
    const int ih = m_imageSplit->m_image_height;
    const int m = std::max(1, std::max(iw, ih));
    const float s = static_cast<float>(m) / static_cast<float>(m < kMaxLayerSide ? m : kMaxLayerSide);
    const int lw = std::max(1, static_cast<int>(iw / s));
    const int lh = std::max(1, static_cast<int>(ih / s));
    if (m_brushLayer && (lw != m_layerWidth || lh != m_layerHeight))
        MyGL::deleteTextures(1, &m_brushLayer);
    m_layerWidth = lw;
    m_layerHeight = lh;
    if (!m_brushLayer) {
        MyGL::genTextures(1, &m_brushLayer);
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, m_brushLayer));
        MYGL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
        MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        MYGL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        MYGL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
    }
    // A new texture has undefined texels, a reused one old paint.
    clearBrushLayer();
    m_undoQueue.takeSnapshot();
}

bool BrushesPhotoEditorTool::applyBeforeLeaving()
{
    // The strokes live in the layer until they are applied: leaving with the
    // changes kept lays them into the photo first. A refused apply keeps
    // them, and the tool.
    if (m_state.has_changes)
        applyChanges();
    return !m_state.has_changes;
}

void BrushesPhotoEditorTool::detach(bool keepChanges)
{
    // Leaving with the changes kept has laid the strokes in already, unless
    // the tool is left without being asked first.
    if (keepChanges && m_state.has_changes)
        applyChanges();
    if (!keepChanges)
        m_undoQueue.revertToInitialState();
    PhotoEditorToolCommon::detach(keepChanges);
}

void BrushesPhotoEditorTool::onGLContextCreated()
{
    // Textures and framebuffers died with the old context.
    m_brushLayer = 0;
    m_strokeTextures.clear();
    m_framebuffer = 0;
    PhotoEditorToolCommon::onGLContextCreated();
}

// Brushes.

const ToolItemDescription* BrushesPhotoEditorTool::selectedItem() const
{
    const auto& items = m_brushList.items;
    return m_selectedBrush >= 0 && m_selectedBrush < static_cast<int>(items.size()) ? &items[m_selectedBrush] : nullptr;
}

void BrushesPhotoEditorTool::selectItem(int index)
{
    m_selectedBrush = index;
    m_activeTool = index == kEraserItem ? KBrushesEraser : KBrushesPaint;
    m_strokeTextureIndex = 0;
    if (const ToolItemDescription* item = selectedItem())
        for (int t = 0; t < kStrokeTextureCount; ++t)
            if (item->textureName == strokeTextureName(t))
                m_strokeTextureIndex = t;
}

std::array<float, 4> BrushesPhotoEditorTool::strokeColour() const
{
    const ToolItemDescription* item = selectedItem();
    const Float3 rgb = hsvToRgb(parameter(item, kHue, 0.0f), parameter(item, kSaturation, 0.0f),
                                parameter(item, kBrightness, 1.0f));
    return {rgb[0], rgb[1], rgb[2], std::clamp(parameter(item, kOpacity, 1.0f), 0.0f, 1.0f)};
}

int BrushesPhotoEditorTool::strokeHalfWidth() const
{
    if (!m_imageSplit)
        return 1;
    const double side = std::max(m_imageSplit->m_image_width, m_imageSplit->m_image_height);
    return std::max(1, static_cast<int>(side * kHalfWidthShare * parameter(selectedItem(), kSize, 1.0f)));
}

// Touches.

void BrushesPhotoEditorTool::beginGesture(int touchId)
{
    const bool oneFinger = m_firstTouch.id == -1 || m_secondTouch.id == -1;
    setDrawing(oneFinger && m_activeTool != KBrushesPan);
    m_controlPoints.assign(1, {std::trunc(m_firstTouch.image.x), std::trunc(m_firstTouch.image.y)});
    if (touchId == m_firstTouch.id && m_secondTouch.id == -1) {
        m_strokeDrawn = false;
        m_strokeSegments = 0;
    }
    m_strokeColour = strokeColour();
    PhotoEditorToolCommon::beginGesture(touchId);
}

void BrushesPhotoEditorTool::drawStrokeSegment(const BrushSegment& segment)
{
    if (m_strokeTextures.empty() || !m_brushLayer)
        return;
    const GLuint texture = m_strokeTextures[static_cast<std::size_t>(m_strokeTextureIndex)];
    const auto& c = m_strokeColour;
    if (m_activeTool != KBrushesEraser) {
        // A stamp is a square of the half width turned along the stroke, on
        // the curve through the control points: the points' box, widened by
        // the stamp's half diagonal and a texel of the layer for filtering.
        const auto [xs0, xs1] = std::minmax_element(std::begin(segment.x), std::end(segment.x));
        const auto [ys0, ys1] = std::minmax_element(std::begin(segment.y), std::end(segment.y));
        const double reach = strokeHalfWidth() * std::numbers::sqrt2 + kLayerTexelMargin * layerTexelSide();
        const base::Rect stamped{*xs0 - reach, *ys0 - reach, *xs1 - *xs0 + 2 * reach, *ys1 - *ys0 + 2 * reach};
        m_paintedArea = m_paintedArea.united(base::enclosingIntRect(stamped));
    }
    if (m_activeTool == KBrushesEraser)
        m_state.renderer.drawEraserSegmentToLayer(m_brushLayer, *m_imageSplit, segment, strokeHalfWidth(), texture,
                                                  m_layerWidth, m_layerHeight, c[0], c[1], c[2], c[3]);
    else
        m_state.renderer.drawSegmentToLayer(m_brushLayer, *m_imageSplit, segment, strokeHalfWidth(), texture,
                                            m_layerWidth, m_layerHeight, c[0], c[1], c[2], c[3]);
    setNeedsRedraw();
}

void BrushesPhotoEditorTool::processPinch(int touchId)
{
    if (touchId != m_firstTouch.id || touchId == -1 || m_secondTouch.id != -1) {
        PhotoEditorToolCommon::processPinch(touchId);
        return;
    }
    m_strokeDrawn = true;
    const std::pair<float, float> q{std::trunc(m_firstTouch.image.x), std::trunc(m_firstTouch.image.y)};
    bool appended = false;
    if (m_controlPoints.empty()) {
        m_controlPoints.push_back(q);
        appended = true;
    } else {
        const auto& last = m_controlPoints.back();
        if (std::hypot(q.first - last.first, q.second - last.second) > kMinPointDistance) {
            m_controlPoints.push_back(q);
            appended = true;
        }
    }
    if (!appended || (m_activeTool != KBrushesPaint && m_activeTool != KBrushesEraser))
        return;
    auto& p = m_controlPoints;
    try {
        if (p.size() == 3) {
            const auto& casts = m_state.renderer.casts();
            m_state.renderer.last_offset = casts.empty() ? 0 : casts.back().count;
            drawStrokeSegment({{2 * p[0].first - p[1].first, p[0].first, p[1].first, p[2].first},
                               {2 * p[0].second - p[1].second, p[0].second, p[1].second, p[2].second}});
            ++m_strokeSegments;
        }
        if (p.size() >= 4) {
            if (p.size() == 5)
                p.erase(p.begin());
            drawStrokeSegment({{p[0].first, p[1].first, p[2].first, p[3].first},
                               {p[0].second, p[1].second, p[2].second, p[3].second}});
            ++m_strokeSegments;
        }
    } catch (...) {
        // A stroke that GL would not draw at all is no change to offer.
        if (m_strokeSegments == 0)
            m_strokeDrawn = false;
        throw;
    }
}

void BrushesPhotoEditorTool::endGesture(int touchId)
{
    if (m_activeTool != KBrushesPan && m_strokeDrawn) {
        m_state.apply_visible = true;
        m_state.has_changes = true;
        commitChanges(0, 0);
        setApplyButton(true);
    }
    setDrawing(false);
    m_strokeDrawn = false;
    PhotoEditorToolCommon::endGesture(touchId);
}

// Steps.

void BrushesPhotoEditorTool::setApplyButton(bool shown)
{
    if (PhotoEditorGLMenu* mainMenu = m_editor ? m_editor->getMainMenu() : nullptr)
        mainMenu->performAction(static_cast<int>(KSetApplyButtonVisibility), shown ? 1 : 0, 1);
}

double BrushesPhotoEditorTool::layerTexelSide() const
{
    return m_imageSplit && m_layerWidth > 0 ? static_cast<double>(m_imageSplit->m_image_width) / m_layerWidth : 1.0;
}

void BrushesPhotoEditorTool::clearBrushLayer()
{
    m_paintedArea = {};
    if (!m_brushLayer || !m_imageSplit)
        return;
    const int iw = m_imageSplit->m_image_width;
    const int ih = m_imageSplit->m_image_height;
    m_editor->bindRenderTarget(m_brushLayer, m_layerWidth, m_layerHeight, iw, ih);
    MYGL_CHECK(glDisable(GL_BLEND));
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::drawTexRectx(0, 0, iw * kOne, ih * kOne, 0, 0, 0, kOne, kOne, KClearBrushLayerProgram, 0);
    m_editor->restoreFramebuffer();
}

void BrushesPhotoEditorTool::undo(bool saveState)
{
    PhotoEditorToolCommon::undo(false);
    clearBrushLayer();
    BRELVO_LOG("Start Undo Brush");
    m_state.renderer.redrawAll(*m_imageSplit, m_brushLayer, m_layerWidth, m_layerHeight);
    if (!m_state.renderer.casts().empty())
        m_paintedArea = wholeImage();
    BRELVO_LOG("End Undo Brush");
    setApplyButton(m_state.apply_visible);
    setNeedsRedraw();
    if (saveState)
        saveActiveState();
}

void BrushesPhotoEditorTool::redo(bool saveState)
{
    PhotoEditorToolCommon::redo(false);
    BRELVO_LOG("Start Redo Brush");
    m_state.renderer.drawLastCast(*m_imageSplit, m_brushLayer, m_layerWidth, m_layerHeight);
    if (!m_state.renderer.casts().empty())
        m_paintedArea = wholeImage();
    BRELVO_LOG("End Redo Brush");
    setApplyButton(m_state.apply_visible);
    setNeedsRedraw();
    if (saveState)
        saveActiveState();
}

void BrushesPhotoEditorTool::updateUndoRedoState()
{
    sendUndoState();
    m_editor->performAction(KSetResetButtonVisibility, 0, 1);
    setApplyButton(m_state.apply_visible);
}

bool BrushesPhotoEditorTool::mergeLayerIntoImage()
{
    if (!m_brushLayer || m_state.renderer.casts().empty())
        return true;
    bool merged = false;
    try {
        if (!m_framebuffer)
            MYGL_CHECK(glGenFramebuffers(1, &m_framebuffer));
        ApplyRenderer renderer(std::make_unique<BrushLayerDrawer>(m_brushLayer, *m_imageSplit), m_imageSplit);
        renderer.setFramebuffer(m_framebuffer);
        merged = renderer.apply();
        glFinish();
    } catch (const PhotoEditorError& error) {
        BRELVO_ERROR("the strokes could not be laid into the photo: %s", error.what());
        merged = false;
    }
    return merged;
}

void BrushesPhotoEditorTool::applyChanges()
{
    // The strokes are laid in here, on whichever road asked for it (the
    // Apply key, Enter, a save or a switch waiting for them): a disk that
    // refuses the step's undo data is told once, by the failure below, not
    // also by the store as each write fails.
    const UndoDataManager::HeldFailureReports held(UndoDataManager::instance());
    bool applied = mergeLayerIntoImage();
    if (applied) {
        try {
            m_editor->addHistoryPoint("Brushes used", 0.5, 1.0);
        } catch (const PhotoEditorError& error) {
            // The step's undo data could not be written: the editor has put
            // the photo back.
            BRELVO_ERROR("the painted photo could not be recorded: %s", error.what());
            applied = false;
        }
    }
    if (!applied) {
        // The photo is as it was and the strokes stay in their layer, to be
        // applied again.
        m_userInterface->applyChangesFailed(PhotoEditorUserInterface::kChangesNotApplied);
        setNeedsRedraw();
        return;
    }
    // The paint is in the photo now: the layer starts over.
    m_state.renderer = BrushesRenderer{};
    clearBrushLayer();
    m_state.apply_visible = false;
    m_state.has_changes = false;
    m_undoQueue.start(this);
    // The step saved the session with the strokes still waiting: saved again
    // without them, a Continue does not offer them to be laid in twice.
    saveActiveState();
    m_userInterface->setUndoRedoEnabled(false, false);
    setApplyButton(false);
    m_userInterface->applyChangesFinished();
    setNeedsRedraw();
}

double BrushesPhotoEditorTool::onAction(PhotoEditorActionId id, double a, double b)
{
    switch (id) {
    case KApplyChanges:
        applyChanges();
        return 0;
    case KSetActiveTool:
        m_activeTool = static_cast<int>(a);
        updateBrushRadius(static_cast<int>(b));
        if (m_userInterface)
            m_userInterface->performUIAction(KActiveToolChanged, m_activeTool, 0);
        setNeedsRedraw();
        return 0;
    case KSetBrushSize:
        // Kept and reported for the shell; a brush's own size sets the width.
        updateBrushRadius(static_cast<int>(a));
        return 0;
    case KGetBrushSize:
        return m_brushSize;
    case KHasSelection:
        return 0;
    case KShowControls:
        // The controls come back after a session is brought back, with
        // strokes of it perhaps waiting for Apply.
        setApplyButton(m_state.apply_visible);
        return kActionNotTaken;
    default:
        return kActionNotTaken;
    }
}

// Drawing.

void BrushesPhotoEditorTool::drawImage(bool)
{
    if (!m_imageSplit || m_imageSplit->tileCount() == 0 || m_imageSplit->m_texture_arr[0] == 0)
        return;
    m_editor->applyImageTransform();
    m_currentLayer->applyTransform();
    const ImageSplit* split = m_imageSplit;
    MYGL_CHECK(glEnable(GL_BLEND));
    MYGL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    const int alpha = isTransitionActive() ? static_cast<int>(getTransitionProgress() * kTransitionAlpha) : 255;
    MyGL::color4ub(255, 255, 255, alpha);
    TexturesRenderer::drawImage(split);
    drawBrushLayer(alpha);
    MYGL_CHECK(glDisable(GL_BLEND));
    MyGL::color4ub(255, 255, 255, 255);
    MyGL::bindTexture(GL_TEXTURE_2D, 0);
    MyGL::popMatrix();
    MyGL::popMatrix();
}

base::IntRect BrushesPhotoEditorTool::wholeImage() const
{
    return m_imageSplit ? base::IntRect{0, 0, m_imageSplit->m_image_width, m_imageSplit->m_image_height}
                        : base::IntRect{};
}

void BrushesPhotoEditorTool::drawBrushLayer(int alpha) const
{
    // Only the painted part: the rest of the layer is clear and would cost
    // a blended pass over the whole photo on every frame.
    const ImageSplit* split = m_imageSplit;
    const base::IntRect area = m_paintedArea.intersected(wholeImage());
    if (!m_brushLayer || area.isEmpty())
        return;
    const long long w = split->m_image_width;
    const long long h = split->m_image_height;
    const auto u = [w](int x) { return static_cast<int32_t>(x * kOne / w); };
    const auto v = [h](int y) { return static_cast<int32_t>(y * kOne / h); };
    // The layer holds premultiplied colour.
    MYGL_CHECK(glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
    MyGL::color4ub(alpha, alpha, alpha, alpha);
    MyGL::bindClampedTexture(GL_TEXTURE0, m_brushLayer, GL_LINEAR);
    MyGL::drawTexRectx((split->m_image_startx + area.x) * kOne, (split->m_image_starty + area.y) * kOne,
                       area.width * kOne, area.height * kOne, 0, u(area.left()), v(area.top()), u(area.right()),
                       v(area.bottom()), KSingleTextureProgram, 0);
}

// Registration.

void registerBrushesTool()
{
    static std::once_flag once;
    std::call_once(once, [] {
        BrelvoToolFactory::instance().registerTool(PhotoEditorMenuType::KBrushes,
                                                   [] { return std::make_unique<BrushesPhotoEditorTool>(); });
        // A session left in Brushes brings the tool back.
        SerializeFactoryImpl::instance()->registerFactory(
            std::make_unique<PhotoEditorToolCreator<BrushesPhotoEditorTool>>());
        // Its undo steps and snapshots hold its state.
        SerializeFactoryImpl::instance()->registerFactory(std::make_unique<PhotoEditorToolStateCreator<TBrushesState>>());
    });
}
