#pragma once

#include "opengl/glutils/matrix4.h"
#include "opengl/glutils/tessellation.h"
#include "opengl/toolsutil/masks/brush_stroke_files.h"
#include "opengl/toolsutil/renderer/renderer.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class GradientsMaskProxyRender;
class ImageSplit;
class SessionStorage;

/// The painted mask of partial application: brush, eraser and lasso strokes
/// turned into geometry, with an undo history over it, drawn into the alpha
/// of the screen texture under the tool's effect for display, and into each
/// touched tile for the apply. The mask raises alpha with max blending and
/// lowers it with min blending, so drawing the same geometry twice changes
/// nothing. With inversion the display and the apply use the inverse alpha
/// and the brush and eraser swap what they store.
///
/// The geometry lives in three stroke files in the session folder so that a
/// mask and its undo survive the program being closed. GL thread, `GLLock`
/// held by the caller.
class BrushVerticesManager : public PolygonCallbackFunctor {
public:
    using Record = BrushUndoRecord;
    /// The owning tool's finger tracking: ids (−1 when absent) and the first
    /// finger's position now and before, in screen pixels, GL origin at the
    /// bottom left.
    struct Touch {
        int firstId = -1;
        int secondId = -1;
        float x = 0.0f, y = 0.0f;
        float previousX = 0.0f, previousY = 0.0f;
    };

    static constexpr const char* kObjectsFile = BrushStrokeFiles::kObjectsFile;
    static constexpr const char* kEndsFile = BrushStrokeFiles::kEndsFile;
    static constexpr const char* kRecordsFile = BrushStrokeFiles::kRecordsFile;

    BrushVerticesManager();
    ~BrushVerticesManager() override;
    BrushVerticesManager(const BrushVerticesManager&) = delete;
    BrushVerticesManager& operator=(const BrushVerticesManager&) = delete;

    /// At attach and after each apply: the tile map is cleared.
    void attachImageSplit(ImageSplit* split, GLuint framebuffer);
    void setGradientMask(GradientsMaskProxyRender* proxy) { m_gradient = proxy; }
    /// Drops everything, the stroke files too.
    void reset();

    // Brush settings.
    void setBrushSize(float relative) { m_half_width = static_cast<float>(m_size_unit) * relative; }
    [[nodiscard]] int getBrushSize() const { return static_cast<int>(m_half_width); }
    void setBrushSoftness(float softness) { m_hardness = 0.995f - 0.99f * softness; }
    void setBrushAlpha(float opacity) { m_opacity = opacity; }
    /// 1 for the edge-aware brush. Its strokes compare against the colours
    /// of the shown picture, which are taken anew before its first stroke.
    void setColorAwareStrength(float strength)
    {
        if (strength > 0.0f && m_color_aware_strength <= 0.0f)
            m_redraw_state = 1;
        m_color_aware_strength = strength;
    }
    [[nodiscard]] float getColorAwareStrength() const { return m_color_aware_strength; }
    void setLassoEdgeSoftness(float softness);
    /// 0 brush, 1 eraser, 2 lasso.
    void setDrawMode(int mode) { m_draw_mode = mode; }
    [[nodiscard]] int drawMode() const { return m_draw_mode; }
    void setInverted(bool inverted);
    [[nodiscard]] bool isInverted() const { return m_inverted; }
    void setOverlayMode() { m_overlay = true; }
    void clearOverlayMode() { m_overlay = false; }
    [[nodiscard]] bool isOverlay() const { return m_overlay; }
    /// Pixels between the colour samples of the stabiliser.
    void setSampleOffset(int offset) { m_sample_offset = offset; }
    [[nodiscard]] int sizeUnit() const { return m_size_unit; }

    // Touches.
    void touchBegan(const Touch& touch);
    /// True when geometry or a lasso point was added.
    bool touchMoved(const Touch& touch);
    void touchEnded(const Touch& touch);

    // History.
    [[nodiscard]] int getHistoryPosition() const { return m_history_position; }
    void setHistoryPosition(int position);
    [[nodiscard]] int getClearIndex() const { return m_clear_index; }
    void setClearIndex(int index) { m_clear_index = index; }
    void clearAll();
    [[nodiscard]] bool isMaskEmpty() const;

    // Drawing and apply.
    void requestFullRedraw() { m_redraw_state = 1; }
    void requestIncrementalRedraw()
    {
        if (m_redraw_state != 1)
            m_redraw_state = 2;
    }
    void requestTileUpdate() { m_image_proxy_stale = true; }
    /// Every frame of a two-finger zoom or pan: the canvas shows the
    /// whole-image copy of the mask instead of drawing the screen anew.
    /// Ignored while a stroke is being drawn.
    void requestImageCapture();
    /// The view has come to rest: the next frame draws the visible part at
    /// full resolution again.
    void captureImage();
    /// A frame at rest is still owed after the whole-image copy was shown.
    [[nodiscard]] bool wantsFrame() const { return m_showing_image_proxy; }
    /// Whether the last frame showed the whole-image copy.
    [[nodiscard]] bool isShowingImageProxy() const { return m_showing_image_proxy; }
    /// The photo with `effect` shown through the mask (or the mask in red
    /// with the overlay); with `noDisplay` only the mask is brought up to date.
    void draw(TexRenderer* effect, bool noDisplay, bool finalPass);
    /// The photo with the effect through the mask for the loupe, from the
    /// whole-photo copy (brought up to date first) under the loupe's
    /// transform; what the screen shows is kept as it is.
    void drawForLoupe(TexRenderer* effect);
    /// Renders `effect` through the mask into every tile the mask can reach;
    /// the tiles change only when all were done. False after a framebuffer
    /// that could not be completed: the picture is then as it was.
    bool applyToImageSplit(TexRenderer* effect);

    // Stroke files and sessions.
    /// Whether the stroke files have a session folder to live in; they are
    /// written whole at every change of the mask, never emptied here.
    bool openStrokeFiles();
    void closeStrokeFiles();
    /// Writes the whole geometry; false when a file could not be written.
    bool writeStrokeFiles();
    /// Reads the three files; false, with the mask left empty, when one is
    /// missing or does not hold a consistent mask.
    bool readStrokeFiles(const std::filesystem::path& objects, const std::filesystem::path& ends,
                         const std::filesystem::path& records);
    void serialize(SessionStorage* storage);
    /// Told to the user when the stroke files of a continued session cannot
    /// be read: the rest of the session comes back, the painted mask empty.
    static constexpr const char* kDamagedStrokesText = "The painted mask of the session is damaged; it is left out.";
    /// The three files' paths, in the session folder; empty without one.
    [[nodiscard]] std::array<std::filesystem::path, 3> strokeFilePaths() const;

    // State, for the tools and tests.
    [[nodiscard]] const std::vector<GeometricObject>& objects() const { return m_objects; }
    [[nodiscard]] const std::vector<Record>& records() const { return m_records; }
    [[nodiscard]] const std::vector<uint8_t>& tileStateMap() const { return m_tile_state; }
    [[nodiscard]] int redrawState() const { return m_redraw_state; }
    [[nodiscard]] int touchState() const { return m_touch_state; }
    [[nodiscard]] bool isDrawingEnabled() const { return m_drawing_enabled; }

    // PolygonCallbackFunctor.
    void onPrimitive(const float* vertices, int count, unsigned int type) override;

    /// The time the manager measures in; the touches' time line by default.
    void setClock(double (*clock)()) { m_clock = clock; }

private:
    /// A second finger this soon after the first, in seconds, cancels the
    /// stroke; a stroke this young is still drawn on its own.
    static constexpr double kSecondFingerWindow = 1.0;

    void truncateRedoTail();
    void appendClearMarker();
    void addLassoPoint(float x, float y);
    void addStrokeSegment(float x0, float y0, float x1, float y1, int halfWidth, float hardness, float opacity);
    void closeLasso();
    void markTiles(const float bl[2], const float fl[2], const float fr[2], const float br[2]);
    [[nodiscard]] std::array<float, 4> sampleColor(int x, int y, int radius);
    [[nodiscard]] std::array<float, 4> sampleStableColor(int x, int y, int radius);
    void setCurrentRecordToLastObject();
    [[nodiscard]] double now() const;

    void drawStrokes(GLuint target, int targetWidth, int targetHeight, GLuint lab, int labWidth, int labHeight,
                     bool apply);
    void renderVisibleImageLab();
    void renderEffectToScreenProxy(TexRenderer* effect, bool keep);
    void drawStrokesToScreenProxy();
    void drawScreenProxy();
    void drawLassoPath();
    /// The mask changed: both the screen texture and the whole-image copy
    /// must be drawn again.
    void maskChanged();
    // The whole-image copy: the effect over the whole photo at a reduced
    // scale with the mask in its alpha, shown while the view moves.
    void createImageProxies();
    void deleteImageProxies();
    void renderToImageProxy(TexRenderer* effect, bool keep);
    void drawStrokesToImageProxy();
    void rebuildImageProxy(TexRenderer* effect, bool colorAware);
    void addYoungStrokesToImageProxy();
    void drawImageProxy();

    ImageSplit* m_split = nullptr;
    GLuint m_framebuffer = 0;
    GLuint m_vbo = 0;
    GradientsMaskProxyRender* m_gradient = nullptr;

    std::vector<GeometricObject> m_objects;
    std::vector<Record> m_records;
    int m_history_position = -1;
    int m_clear_index = -1;
    int m_verticess_offset = 0;
    int m_saved_offset = -1;
    int m_written_records = -1;

    float m_half_width = 0.0f;
    int m_size_unit = 0;
    float m_hardness = 0.0f;
    float m_opacity = 0.0f;
    float m_lasso_softness = 0.0f;
    float m_color_aware_strength = 0.0f;
    int m_draw_mode = 0;
    bool m_inverted = false;
    bool m_overlay = false;
    int m_sample_offset = 0;

    int m_touch_state = 0;
    bool m_drawing_enabled = true;
    double m_start_time = -1.0;
    bool m_stroke_taken_back = false;
    bool m_stroke_opened = false;
    int m_redraw_state = 1;
    bool m_image_proxy_stale = true;
    std::vector<uint8_t> m_tile_state;
    std::vector<std::array<float, 4>> m_color_history;
    std::vector<int32_t> m_lasso_vertices;

    GLuint m_screen_lab = 0;
    int m_screen_lab_size[2] = {0, 0};
    GLuint m_sample_texture = 0;
    int m_sample_size[2] = {0, 0};
    double (*m_clock)() = nullptr;
    Matrix4 m_shown_view {};
    bool m_view_shown = false;
    bool m_view_was_moving = false;

    GLuint m_image_proxy = 0;
    GLuint m_image_lab = 0;
    float m_image_scale = 1.0f;
    int m_image_used[2] = {0, 0};
    int m_image_size[2] = {0, 0};
    bool m_capture_stale = false;
    bool m_showing_image_proxy = false;
    /// The object whose vertices from `m_saved_offset` on are not yet in
    /// the whole-image copy.
    int m_saved_object = -1;
};
