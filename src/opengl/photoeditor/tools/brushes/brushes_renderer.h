#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class ImageSplit;

/// A batch of stroke quads that share one stroke texture and one program.
struct BrushStrokeCast {
    std::int32_t count = 0;
    /// x, y, z per corner, four corners per quad, already in clip space.
    std::vector<float> vertices;
    /// Six per quad: triangles A B C and A C D.
    std::vector<std::int32_t> indices;
    /// u, v per corner: A (0, 0), B (0, 1), C (1, 1), D (1, 0).
    std::vector<float> uv;
    /// r, g, b, a per corner.
    std::vector<float> colors;
    /// -1 while the cast is new and empty.
    GLint strokeTexture = -1;
    bool eraser = false;

    bool operator==(const BrushStrokeCast&) const = default;
};

/// The control points of one Catmull-Rom segment; the segment runs from P1 to P2.
struct BrushSegment {
    float x[4];
    float y[4];
};

/// Paints decorative strokes into a brush layer: each Catmull-Rom segment is
/// sampled densely and a square textured stamp, turned along the stroke, is
/// put on every sample. Every quad drawn is kept, grouped in casts, so that
/// the layer can be drawn again from nothing (after an undo) or the newest
/// stroke again (after a redo).
///
/// The layer holds premultiplied colour: a brush stamp is laid over it
/// (source over), an eraser stamp takes coverage away from colour and alpha
/// alike. Stamps blend with the layer through GL blending; the layer is
/// never sampled while it is the target.
///
/// A value object: copying copies every cast. Main (GL) thread only, with
/// `GLLock` held; the drawing operations do nothing before the GL ES 2.0
/// context exists. Render-target failures (`PEMemoryError`) pass through.
class BrushesRenderer {
public:
    /// Samples P1..P2, draws the stamps into the bound target with the
    /// current matrices and keeps them. The half width is at least 1.
    void drawSegment(const BrushSegment& segment, GLuint strokeTexture, GLuint targetTexture, float z, float halfWidth,
                     float r, float g, float b, float a);
    void drawEraserSegment(const BrushSegment& segment, GLuint strokeTexture, GLuint targetTexture, float z,
                           float halfWidth, float r, float g, float b, float a);
    /// Binds `layerTexture` (layerWidth × layerHeight pixels, mapped onto the
    /// image's size) as the target and draws the segment at z = 0.
    void drawSegmentToLayer(GLuint layerTexture, const ImageSplit& image, const BrushSegment& segment, int halfWidth,
                            GLuint strokeTexture, int layerWidth, int layerHeight, float r, float g, float b, float a);
    void drawEraserSegmentToLayer(GLuint layerTexture, const ImageSplit& image, const BrushSegment& segment,
                                  int halfWidth, GLuint strokeTexture, int layerWidth, int layerHeight, float r,
                                  float g, float b, float a);
    /// Every cast into the layer, one draw each.
    void redrawAll(const ImageSplit& image, GLuint layerTexture, int layerWidth, int layerHeight);
    /// The quads of the last cast from `last_offset` on.
    void drawLastCast(const ImageSplit& image, GLuint layerTexture, int layerWidth, int layerHeight);

    /// Appends n quads (4n vertices of x, y, z; 6n indices counted from this
    /// batch's first vertex; 4n uv pairs; 4n colours).
    void addQuads(int n, const float* vertices, const std::int32_t* indices, const float* uv, const float* colors,
                  GLint strokeTexture, bool eraser);
    void appendToLastCast(std::span<const float> vertices, std::span<const std::int32_t> indices,
                          std::span<const float> uv, std::span<const float> colors, GLint strokeTexture,
                          bool eraser);

    const std::vector<BrushStrokeCast>& casts() const { return m_casts; }
    /// Takes the casts of strokes drawn before (brought back from a session).
    void restoreCasts(std::vector<BrushStrokeCast> casts) { m_casts = std::move(casts); }
    bool operator==(const BrushesRenderer&) const = default;

    /// The first quad of the newest stroke inside the last cast; set by the
    /// owner when a stroke starts, 0 when a new cast starts.
    std::int32_t last_offset = 0;

    /// The sample points of a segment, each truncated to whole pixels: P1,
    /// the interior samples, P2 and P3. `quadCount` receives the number of
    /// stamps: one on each of the first points, each turned toward the next.
    static std::vector<std::pair<float, float>> samplePoints(const BrushSegment& segment, float halfWidth,
                                                             int* quadCount = nullptr);

private:
    void stroke(const BrushSegment& segment, GLuint strokeTexture, float z, float halfWidth, const float colour[4],
                bool eraser);
    void toLayer(GLuint layerTexture, const ImageSplit& image, const BrushSegment& segment, int halfWidth,
                 GLuint strokeTexture, int layerWidth, int layerHeight, const float colour[4], bool eraser);
    void drawCasts(const ImageSplit& image, GLuint layerTexture, int layerWidth, int layerHeight, bool lastOnly);

    std::vector<BrushStrokeCast> m_casts;
};
