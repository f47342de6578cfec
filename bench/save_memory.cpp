// The memory a save adds: a 36-megapixel photo, the editor's open document,
// saved as TIFF, JPEG and PNG from the editor, each in a fresh process of its
// own. The figure is the peak resident memory during the save less the
// resident memory before it, set against the photo's raw RGBA size.

#include "drag_fixture.h"

#include "imageio/folder_target.h"
#include "imageio/image_provider.h"
#include "opengl/photoeditor/photo_editor_impl.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kWidth = 7360;
constexpr int kHeight = 4912;
constexpr double kRgbaBytes = double(kWidth) * kHeight * 4;
constexpr double kLimit = 0.25;
// Neighbouring tiles share one pixel, so origins advance by 511.
constexpr int kTileStep = 511;
constexpr int kTilesAcross = (kWidth - 2) / kTileStep + 1;

/// A kilobyte figure of /proc/self/status; -1 when it is not there.
long statusKilobytes(const char* key)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kilobytes = -1;
    const std::string prefix = std::string(key) + ": %ld kB";
    while (status && kilobytes < 0 && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, prefix.c_str(), &kilobytes) != 1)
            kilobytes = -1;
    if (status)
        std::fclose(status);
    return kilobytes;
}

/// Sets the resident high-water mark back to what is resident now; false
/// where the kernel does not offer it.
bool resetPeak()
{
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs)
        return false;
    const bool written = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && written;
}

/// A photo's texture: smooth ramps under a little noise, which compresses as
/// a camera picture does; the same value wherever two tiles share a pixel.
void photoPixel(int tile, int x, int y, std::uint8_t* rgba)
{
    const int gx = tile % kTilesAcross * kTileStep + x;
    const int gy = tile / kTilesAcross * kTileStep + y;
    std::uint32_t noise = std::uint32_t(gx) * 73856093u ^ std::uint32_t(gy) * 19349663u;
    noise = noise * 1664525u + 1013904223u;
    const int n = int(noise >> 28);
    rgba[0] = std::uint8_t((gx / 24 + n) & 0xFF);
    rgba[1] = std::uint8_t((gy / 16 + n) & 0xFF);
    rgba[2] = std::uint8_t(((gx + gy) / 32 + n) & 0xFF);
    rgba[3] = 255;
}

std::unique_ptr<ImageProvider> saverFor(const std::string& format)
{
    if (format == "tiff")
        return std::make_unique<TIFFImageProvider>();
    if (format == "png")
        return std::make_unique<PNGImageProvider>();
    return std::make_unique<JPGImageProvider>();
}

/// The child: the photo as the open document, saved once in the format named
/// on its command line; prints the bytes the save added at its peak.
int saveChild(int& argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::string format = argv[3];
    bench::DragFixture fixture("save-memory");
    if (!fixture.load(photoPixel, kWidth, kHeight))
        return 1;
    const bench::ScratchFolder library("save-memory-library");
    imageio::testing::FolderTarget target(library.path());
    std::unique_ptr<ImageProvider> provider = saverFor(format);
    ::malloc_trim(0);
    const long before = statusKilobytes("VmRSS");
    if (before < 0 || !resetPeak())
        return 1;
    const auto saved = provider->save(fixture.editor(), target);
    const long peak = statusKilobytes("VmHWM");
    if (!saved || peak < 0)
        return 1;
    std::printf("%.0f\n", double(peak - before) * 1024.0);
    std::fflush(stdout);
    return 0;
}

const bench::ChildRegistration g_child("save-memory", saveChild);

std::vector<bench::Figure> saveMemoryFigures()
{
    std::vector<bench::Figure> figures;
    const bench::ScratchFolder scratch("save-memory");
    for (const char* format : {"tiff", "jpeg", "png"}) {
        // One at a time: each child holds a 36-megapixel document.
        const auto run = bench::spawnChild("save-memory", scratch.path() / format, {format});
        const double added = run ? std::strtod(run->line.c_str(), nullptr) : kRgbaBytes * 1e3;
        figures.push_back({std::string("save_memory_36mp_") + format, added, kRgbaBytes, kLimit});
    }
    return figures;
}

}  // namespace

BRELVO_BENCH("save_memory", saveMemoryFigures);
