#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

/// One vertex of a painted stroke: 18 floats, also their layout on the GPU
/// and in the stroke file.
struct VertexStruct {
    float x = 0.0f, y = 0.0f;         ///< picture position
    float u = 0.0f, v = 0.0f;         ///< along the stroke (−L..L), across (−1..1)
    float length = 1.0f;              ///< L, the half-length in brush diameters
    float hardness = 0.0f;
    float opacity = 0.0f;
    std::array<float, 4> leftColor {};   ///< L*a*b* at the segment's start
    std::array<float, 4> rightColor {};  ///< and at its end
    float splitX = 0.0f, splitY = 0.0f;  ///< picture position through the view
    float colorAwareStrength = 0.0f;
};
static_assert(sizeof(VertexStruct) == 72);

/// Brush, eraser, lasso fill and lasso outline.
enum BrushDrawMode : int32_t { KBrushDraw = 0, KEraserDraw = 1, KLassoFill = 2, KLassoOutline = 3 };

/// One stored element of a painted mask.
struct GeometricObject {
    int32_t mode = GL_TRIANGLE_STRIP;
    int32_t drawMode = KBrushDraw;
    bool colorAware = false;
    std::vector<VertexStruct> vertices;
};

/// Undo record k of a painted mask: after step k the mask is every object
/// before `object` plus the first `count` vertices of that one.
struct BrushUndoRecord {
    int32_t object = -1;
    int32_t count = 0;
    bool operator==(const BrushUndoRecord&) const = default;
};

/// A painted mask's geometry as three files of a session folder, so that the
/// mask and its undo survive the program being closed: the objects (kind,
/// draw mode, colour awareness and vertices, one after another), the byte
/// offset at which each object ends, and the undo records. The files are
/// written whole and aside, then renamed over the old ones, the records
/// last; a read checks every offset, kind, vertex and record against the
/// objects and refuses the whole set when one does not fit.
///
/// Any thread; no GL.
class BrushStrokeFiles {
public:
    static constexpr const char* kObjectsFile = "bin_file.dat";
    static constexpr const char* kEndsFile = "bin_inf_file.dat";
    static constexpr const char* kRecordsFile = "bin_ur_file.dat";

    using Paths = std::array<std::filesystem::path, 3>;
    struct Strokes {
        std::vector<GeometricObject> objects;
        std::vector<BrushUndoRecord> records;
    };

    /// The three files in `folder`.
    [[nodiscard]] static Paths in(const std::filesystem::path& folder);
    /// False, with a warning logged, when a file could not be written.
    static bool write(const Paths& paths, const std::vector<GeometricObject>& objects,
                      const std::vector<BrushUndoRecord>& records);
    /// Nothing, with a warning that says why, when a file is missing or the
    /// three do not hold a consistent mask.
    [[nodiscard]] static std::optional<Strokes> read(const Paths& paths);
    /// Removes the files that exist; a failure is logged.
    static void remove(const Paths& paths);
};
