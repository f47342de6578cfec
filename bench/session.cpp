// Handing an undo tile to the store against the bare copy it makes, and a
// whole commit (tiles and both session documents, on disk and synced)
// against writing the same files atomically one by one.

#include "bench.h"

#include "base/files.h"
#include "opengl/photoeditor/undo_data_store.h"

#include <unistd.h>

#include <filesystem>
#include <numeric>

namespace {

constexpr std::size_t kTileBytes = 512u * 512u * 4u;
constexpr int kTiles = 4;
constexpr int kRepeats = 5;

std::vector<bench::Figure> sessionFigures()
{
    const bench::ScratchFolder scratch("session");
    const std::filesystem::path& folder = scratch.path();
    std::vector<std::uint8_t> tile(kTileBytes);
    std::iota(tile.begin(), tile.end(), 0);
    const std::string document(64 * 1024, 'x');
    std::vector<bench::Figure> figures;
    {
        UndoDataManager store(folder / "store");
        if (!store.setActiveSession(1, SessionActivation::KCreate))
            return {};
        const double save = bench::bestTime(kRepeats * 4, [&] { (void)store.saveData_withLength(tile); });
        // The floor keeps its copies too, so that both pay for fresh memory.
        std::vector<std::vector<std::uint8_t>> kept;
        const double copy = bench::bestTime(kRepeats * 4, [&] { kept.emplace_back(tile.begin(), tile.end()); });
        kept.clear();
        store.flushCache();
        // The caller pays one copy; the disk is the writer's.
        figures.push_back({"undo_save_tile_1mb", save, copy, 2.0});

        const double commit = bench::bestTime(kRepeats, [&] {
            for (int i = 0; i < kTiles; ++i)
                (void)store.saveData_withLength(tile);
            store.writeSessionDocuments({{"main.xml", document}, {"active.xml", document}});
            store.flushCache();
        });
        const auto plain = folder / "plain";
        std::filesystem::create_directories(plain);
        int number = 0;
        const double atomic = bench::bestTime(kRepeats, [&] {
            for (int i = 0; i < kTiles; ++i)
                (void)base::writeFileAtomically(plain / ("unodata" + std::to_string(++number)), tile);
            (void)base::writeFileAtomically(plain / "main.xml", document);
            (void)base::writeFileAtomically(plain / "active.xml", document);
        });
        // Publishing both documents as one step costs a few more syncs.
        figures.push_back({"session_commit_4_tiles", commit, atomic, 2.0});
    }
    return figures;
}

BRELVO_BENCH("session", sessionFigures);

}  // namespace
