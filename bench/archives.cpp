// Reading an archive entry piece by piece, as the image decoders do, against
// reading the same bytes of the same file without the archive.

#include "bench.h"

#include <cstdio>
#include <filesystem>
#include <numeric>
#include <unistd.h>

#include "resources/data_archive.h"

namespace {

constexpr std::size_t kEntryBytes = 16u << 20;
constexpr std::size_t kPiece = 64u << 10;
constexpr int kRepeats = 5;

std::vector<bench::Figure> archiveFigures()
{
    const bench::ScratchFolder folder("archive");
    const auto index = folder.path() / "arch_inf_bench.dat";
    const auto data = folder.path() / "arch_data_bench.dat";

    std::vector<std::uint8_t> bytes(kEntryBytes);
    std::iota(bytes.begin(), bytes.end(), 0);
    resources::DataArchiveWriter writer;
    writer.add("texture.png", bytes);
    if (writer.write(index, data, ObbCryptoStreamFactory())) {
        return {};
    }

    DataArchive archive;
    archive.setFiles(index, data);
    if (!archive.open(ObbCryptoStreamFactory())) {
        return {};
    }
    std::vector<std::uint8_t> piece(kPiece);
    const double ours = bench::bestTime(kRepeats, [&] {
        DataArchiveDataStream stream(&archive, "texture.png");
        stream.rewind();
        while (stream.read(piece) > 0) { }
    });
    const double floor = bench::bestTime(kRepeats, [&] {
        std::FILE* file = std::fopen(data.c_str(), "rb");
        while (file && std::fread(piece.data(), 1, piece.size(), file) > 0) { }
        if (file)
            std::fclose(file);
    });
    // Deciphering costs one pass over bytes that are already in the cache.
    return { { "archive_entry_stream_16mb", ours, floor, 2.0 } };
}

BRELVO_BENCH("archives", archiveFigures);

} // namespace
