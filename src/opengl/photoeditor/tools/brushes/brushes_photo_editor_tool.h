#pragma once

#include "base/geometry.h"
#include "menus/tool_description_list.h"
#include "opengl/photoeditor/tools/brushes/brushes_renderer.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/photoeditor/tools/photo_editor_tool_gl_menu_interface.h"

#include <GLES2/gl2.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

class SessionStorage;

/// The Brushes tool's record: what an undo step keeps. Every stroke drawn
/// so far lives in the renderer; the flags say whether Apply has work.
struct TBrushesState {
    bool apply_visible = false;
    bool has_changes = false;
    BrushesRenderer renderer;

    static const char* typeName() { return "TBrushesState"; }
    /// "apply_visible" and "has_changes"; the strokes are not written.
    void serialize(SessionStorage* storage);
    /// The flags and the strokes drawn, so that each stroke is a step.
    bool operator==(const TBrushesState& other) const;
};

/// Sub-tools of the Brushes tool.
enum BrushesMode : int {
    KBrushesPan = 16,
    KBrushesPaint = 64,
    KBrushesEraser = 65,
};

/// Paints decorative strokes over the photo with one finger. A stroke is
/// smoothed into Catmull-Rom segments and stamped with the chosen brush's
/// stroke picture, in its colour and size, into a brush layer (its longer
/// side at most 1024 pixels) that is shown stretched over the photo; the
/// eraser wipes paint off the layer. Two fingers zoom and pan. Every stroke
/// is one step of the tool's history; Apply blends the layer into the
/// photo's tiles and makes it one global step. Main thread, `GLLock` held.
class BrushesPhotoEditorTool final : public TPhotoEditorToolWithState<TBrushesState> {
public:
    BrushesPhotoEditorTool();
    ~BrushesPhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }
    /// The tool's part of the session, with the strokes not yet applied. A
    /// session brought back shows them again, ready for Apply; the steps
    /// that drew them are not kept.
    void serialize(SessionStorage* storage) override;

    bool canActivate(PhotoEditor* editor) override { return hasImageToEdit(editor); }
    bool attach(PhotoEditor* editor) override;
    void detach(bool keepChanges) override;
    bool laysInChangesOnLeaving() const override { return true; }
    bool applyBeforeLeaving() override;
    void onGLContextCreated() override;
    void undo(bool saveState) override;
    void redo(bool saveState) override;
    bool hasUnappliedChanges() override { return m_state.has_changes; }
    void updateUndoRedoState() override;

    // The menu's side.
    const std::vector<ToolItemDescription>* getItemDescriptions() override { return &m_brushList.items; }
    void selectItem(int index) override;
    void applyItem() override {}

    const TBrushesState& state() const { return m_state; }
    std::pair<int, int> layerSize() const { return {m_layerWidth, m_layerHeight}; }
    GLuint brushLayer() const { return m_brushLayer; }
    int selectedBrush() const { return m_selectedBrush; }
    int strokeTextureIndex() const { return m_strokeTextureIndex; }
    /// The half width of the stamps in image pixels, from the chosen brush's size.
    int strokeHalfWidth() const;
    /// The part of the image where the layer may hold paint: what the frame draws of it.
    base::IntRect paintedArea() const { return m_paintedArea; }
    /// Premultiplied-free r, g, b, a of the chosen brush.
    std::array<float, 4> strokeColour() const;

protected:
    void drawImage(bool forLoupe) override;
    double onAction(PhotoEditorActionId id, double a, double b) override;
    bool isLoupeVisible() override { return false; }
    void beginGesture(int touchId) override;
    void processPinch(int touchId) override;
    void endGesture(int touchId) override;
    void onStateChanged() override {}

private:
    void resetTool();
    void loadStrokeTextures();
    void releaseStrokeTextures();
    void clearBrushLayer();
    void applyChanges();
    /// Lays the strokes into the photo, keeping them in their layer; false,
    /// with the photo as it was, when GL refused the work.
    bool mergeLayerIntoImage();
    void setApplyButton(bool shown);
    void drawStrokeSegment(const BrushSegment& segment);
    const ToolItemDescription* selectedItem() const;
    void drawBrushLayer(int alpha) const;
    base::IntRect wholeImage() const;
    /// The side of a layer texel in image pixels.
    double layerTexelSide() const;

    ToolDescriptionList m_brushList;
    bool m_strokeDrawn = false;
    /// Segments of the stroke under way laid into the layer.
    int m_strokeSegments = 0;
    std::vector<std::pair<float, float>> m_controlPoints;
    std::vector<GLuint> m_strokeTextures;
    std::array<float, 4> m_strokeColour{1, 1, 1, 1};
    int m_strokeTextureIndex = 0;
    GLuint m_brushLayer = 0;
    int m_layerWidth = 0;
    int m_layerHeight = 0;
    /// The part of the image (in image pixels) where the layer may hold
    /// paint; outside it the layer is clear and is not drawn.
    base::IntRect m_paintedArea;
    int m_selectedBrush = 0;
    GLuint m_framebuffer = 0;
};

/// Registers the Brushes tool (menu type 9).
void registerBrushesTool();
