/*
 * Turns the objects and undo records of a painted mask into three raw byte files and back. Writing
 * builds all three buffers in memory before the first file is touched, then saves them in a fixed
 * order and stops at the first error. Reading loads the files whole, rebuilds the objects from the
 * end offsets and then checks the records against those objects, so the objects must come first.
 * Numbers keep the memory layout of the machine that wrote them.
 */
#include "opengl/toolsutil/masks/brush_stroke_files.h"

#include "base/files.h"
#include "base/log.h"

#include <cmath>
#include <filesystem>
#include <cstring>
#include <system_error>
#include <utility>

namespace {

/// Stroke files larger than this are not taken for a mask.
constexpr std::uint64_t kMaxStrokeFile = 1ull << 30;
/// Kind, draw mode and colour awareness, three 32-bit numbers.
constexpr std::size_t kObjectHeader = 12;

template <class T>
void append(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Copies instead of casting the pointer, because nothing promises that the buffer is aligned for
// T. The offset is not checked here; callers must have checked the length.
template <class T>
T readAt(const std::vector<uint8_t>& in, std::size_t offset)
{
    T value;
    std::memcpy(&value, in.data() + offset, sizeof(T));
    return value;
}

}  // namespace

BrushStrokeFiles::Paths BrushStrokeFiles::in(const std::filesystem::path& folder)
{
    return {folder / kObjectsFile, folder / kEndsFile, folder / kRecordsFile};
}

bool BrushStrokeFiles::write(const Paths& paths, const std::vector<GeometricObject>& objects,
                             const std::vector<BrushUndoRecord>& records)
{
    std::vector<uint8_t> objectBytes;
    std::vector<uint8_t> ends;
    std::vector<uint8_t> recordBytes;
    for (const GeometricObject& o : objects) {
        append(objectBytes, o.mode);
        append(objectBytes, o.drawMode);
        // Stored as 32 bits so that the header stays at the 12 bytes of kObjectHeader.
        append(objectBytes, static_cast<int32_t>(o.colorAware ? 1 : 0));
        const auto* bytes = reinterpret_cast<const uint8_t*>(o.vertices.data());
        objectBytes.insert(objectBytes.end(), bytes, bytes + o.vertices.size() * sizeof(VertexStruct));
        // The end counts from the start of the file, so it is also where the next object begins.
        // Two objects of 5 vertices each end at 12 + 5 * 72 = 372 and at 744.
        append(ends, static_cast<int64_t>(objectBytes.size()));
    }
    for (const BrushUndoRecord& r : records) {
        append(recordBytes, r.object);
        append(recordBytes, r.count);
    }
    // Each file is written aside and renamed over the old one; the records
    // go last, so that a crash between the files leaves records that the
    // read checks against the objects.
    const std::error_code e0 = base::writeFileAtomically(paths[0], objectBytes);
    // The first error is passed along, and the files after it are left as they were.
    const std::error_code e1 = e0 ? e0 : base::writeFileAtomically(paths[1], ends);
    const std::error_code e2 = e1 ? e1 : base::writeFileAtomically(paths[2], recordBytes);
    if (e2) {
        BRELVO_WARN("The painted mask could not be saved: %s", e2.message().c_str());
        return false;
    }
    return true;
}

std::optional<BrushStrokeFiles::Strokes> BrushStrokeFiles::read(const Paths& paths)
{
    const auto objects = base::readFile(paths[0], kMaxStrokeFile);
    const auto ends = base::readFile(paths[1], kMaxStrokeFile);
    const auto records = base::readFile(paths[2], kMaxStrokeFile);
    const auto fail = [](const char* why) -> std::optional<Strokes> {
        BRELVO_WARN("The painted mask of the session is not used: %s", why);
        return std::nullopt;
    };
    // Silent only when none of the three is found; a file that exists but cannot be read goes on
    // to the warning.
    if (!objects && !ends && !records) {
        std::error_code error;
        // A mask never painted writes no files: there is nothing to read.
        if (!std::filesystem::exists(paths[0], error) && !std::filesystem::exists(paths[1], error) &&
            !std::filesystem::exists(paths[2], error))
            return std::nullopt;
    }
    if (!objects || !ends || !records)
        return fail("a stroke file cannot be read");
    if (ends->size() % sizeof(int64_t) != 0 || records->size() % (2 * sizeof(int32_t)) != 0)
        return fail("a stroke file has a broken length");

    std::vector<GeometricObject> readObjects;
    std::size_t previous = 0;
    for (std::size_t i = 0; i < ends->size(); i += sizeof(int64_t)) {
        const auto end = readAt<int64_t>(*ends, i);
        // The sign is checked before the casts, and the room for a header before the subtraction,
        // which is unsigned and would wrap round. With previous 372 and end 744, 744 - 372 - 12 =
        // 360 bytes are left, five whole vertices.
        if (end < 0 || static_cast<std::uint64_t>(end) > objects->size() ||
            static_cast<std::size_t>(end) < previous + kObjectHeader ||
            (static_cast<std::size_t>(end) - previous - kObjectHeader) % sizeof(VertexStruct) != 0)
            return fail("an object does not fit its file");
        GeometricObject o;
        o.mode = readAt<int32_t>(*objects, previous);
        o.drawMode = readAt<int32_t>(*objects, previous + 4);
        o.colorAware = readAt<int32_t>(*objects, previous + 8) != 0;
        if ((o.mode != GL_TRIANGLES && o.mode != GL_TRIANGLE_STRIP && o.mode != GL_TRIANGLE_FAN) || o.drawMode < 0 ||
            o.drawMode > KLassoOutline)
            return fail("an object has an unknown kind");
        const std::size_t n = (static_cast<std::size_t>(end) - previous - kObjectHeader) / sizeof(VertexStruct);
        o.vertices.resize(n);
        std::memcpy(o.vertices.data(), objects->data() + previous + kObjectHeader, n * sizeof(VertexStruct));
        for (const VertexStruct& v : o.vertices) {
            // Walks the vertex as 18 floats in a row; a new member of VertexStruct must change
            // this count as well as the asserted size.
            const float* f = &v.x;
            for (int k = 0; k < 18; ++k)
                if (!std::isfinite(f[k]))
                    return fail("a vertex is not a number");
        }
        readObjects.push_back(std::move(o));
        previous = static_cast<std::size_t>(end);
    }
    // Bytes after the last end belong to no object; with no ends at all, the objects file must be
    // empty.
    if (previous != objects->size())
        return fail("the objects file is longer than its objects");
    std::vector<BrushUndoRecord> readRecords;
    for (std::size_t i = 0; i < records->size(); i += 8) {
        const BrushUndoRecord r {readAt<int32_t>(*records, i), readAt<int32_t>(*records, i + 4)};
        // A step opens as {-1, 0} before it has an object, and the files can be written in that
        // state.
        const bool empty = r.object == -1 && r.count == 0;
        if (!empty && (r.object < 0 || r.object >= static_cast<int>(readObjects.size()) || r.count < 0 ||
                       r.count > static_cast<int>(readObjects[static_cast<std::size_t>(r.object)].vertices.size())))
            return fail("an undo step points outside the objects");
        readRecords.push_back(r);
    }
    return Strokes{std::move(readObjects), std::move(readRecords)};
}

void BrushStrokeFiles::remove(const Paths& paths)
{
    // An empty path stands for no session folder, and a file that does not exist is no error to
    // std::filesystem::remove.
    for (const std::filesystem::path& path : paths) {
        if (path.empty())
            continue;
        std::error_code error;
        std::filesystem::remove(path, error);
        if (error)
            BRELVO_LOG("Error delete file : %s", path.c_str());
    }
}
