#pragma once

#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/tools/photo_editor_tool_common.h"
#include "opengl/photoeditor/tools/tool_state_records.h"

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <utility>

class CImage;

/// True while the classic stamp is chosen, false for the pattern stamp.
/// Written by the Clone Stamp menu (and a loaded session), read by the tool.
extern bool g_cloneClassicMode;

/// Sub-tools of the Clone Stamp.
enum ClonestampMode : int {
    KClonestampPan = 16,
    KClonestampEraser = 65,
    KClonestampStamp = 66,
};

/// The factor by which the Clone Stamp's brush sizes follow the editor's
/// zoom: 1 from a zoom at which the largest brush fits the draw buffer,
/// proportionally smaller below. A size fraction f of a mode means a brush
/// of the brush rectangle's side × f × this factor × 0.5 screen pixels.
double cloneBrushZoomFactor(const PhotoEditor* editor, int brushRectSide);

/// Copies pixels from one place of the photo to another with a soft round
/// brush. The user picks a source point; every stroke paints, under the
/// finger, the pixels at the same offset from the source (the offset holds
/// across strokes until a new source is picked; each axis can be mirrored).
///
/// Classic stamping reads the current image itself, tile by tile; pattern
/// stamping reads a square copy captured round the source and keeps the
/// source inside a small window round its start by matching patches; the
/// eraser paints back the photo as it was at attach or the last Apply.
/// Strokes go straight into the current layer's tiles through the editor's
/// draw buffer; each stroke is one step of the tool's history and Apply makes
/// them one global step. Main thread only, `GLLock` held.
class ClonestampPhotoEditorTool final : public TPhotoEditorToolWithState<TClonestampState> {
public:
    ClonestampPhotoEditorTool();
    ~ClonestampPhotoEditorTool() override;

    static const std::string& staticTypeName();
    const std::string& getTypeName() const override { return staticTypeName(); }
    /// "CloneMirrorX", "CloneMirrorY", "RevertLayer", "isCloneTextureMode", "state", "parent".
    void serialize(SessionStorage* storage) override;

    bool canActivate(PhotoEditor* editor) override { return hasImageToEdit(editor); }
    bool attach(PhotoEditor* editor) override;
    void detach(bool keepChanges) override;
    void onGLContextCreated() override;
    bool hasUnappliedChanges() override { return m_state.apply_visible; }
    void updateUndoRedoState() override;
    void prepareUsageEvent() override;

    const TClonestampState& state() const { return m_state; }
    std::pair<int, int> mirror() const { return {m_mirrorX, m_mirrorY}; }
    const ImageSplit& revertLayer() const { return m_revertLayer; }
    bool hasPatternBuffer() const { return m_pattern != nullptr; }
    /// The source point clamped into the image.
    std::pair<int, int> clampedSource() const { return clamp(m_state.source); }

    /// Stamps the stroke from `start` to `end` (image pixels) with `source`
    /// the source point of `end`, cut into pieces that fit the draw buffer.
    void stampStroke(std::pair<int, int> end, std::pair<int, int> start, const ImageSplit& sourceImage,
                     std::pair<int, int> source, int radius);
    /// Pattern mode: pulls `point` back into the window round the start
    /// position where the captured texture matches best.
    void snapSourceToPattern(std::pair<int, int>& point) const;

protected:
    void drawImage(bool forLoupe) override;
    double onAction(PhotoEditorActionId id, double a, double b) override;
    bool isLoupeVisible() override;
    void beginGesture(int touchId) override;
    void processPinch(int touchId) override;
    void endGesture(int touchId) override;
    void onSingleTap() override;
    void restoreFromState() override;

private:
    std::pair<int, int> clamp(std::pair<int, int> p) const;
    int brushSizeInImage() const;
    void resetTool();
    void setSource(int x, int y);
    void setMode(int mode, int size);
    void updateSmoothness(double smoothness);
    void applyChanges();
    void stampSegment(std::pair<int, int> end, std::pair<int, int> start, const ImageSplit& sourceImage,
                      std::pair<int, int> source, int radius);
    void drawPatternDab(std::pair<int, int> centre, std::pair<int, int> source, int r);
    void drawClassicDab(std::pair<int, int> centre, std::pair<int, int> source, int r, const ImageSplit& sourceImage);
    void dropPattern();
    void setApplyButton(bool shown);
    void recentreSource();
    double mirrorMode() const;

    bool m_strokeDrawn = false;
    double m_lastStampSelectionTime = 0;
    ImageSplit m_revertLayer;
    GLuint m_maskTexture = 0;
    GLuint m_cursorTexture = 0;
    int m_cursorWidth = 0;
    int m_cursorHeight = 0;
    std::unique_ptr<CImage> m_pattern;
    GLuint m_patternTexture = 0;
    int m_mirrorX = 1;
    int m_mirrorY = 1;
};

/// Registers the Clone Stamp tool (menu type 4).
void registerClonestampTool();
