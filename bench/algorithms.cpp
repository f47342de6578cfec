// Removal, selection refinement and canvas filling on a real 12-megapixel
// photo, against the time the JPEG library takes to decode that photo.

#include "bench.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

#include "algorithms/c_image.h"
#include "algorithms/grab_cut.h"
#include "algorithms/magic_crop.h"
#include "algorithms/object_removal.h"
#include "algorithms/patch_distance.h"
#include "algorithms/work_regions.h"

namespace {

constexpr const char* KPhoto = "photos/night_arch_gps.jpg";
constexpr int KHoleWidth = 1200;
constexpr int KHoleHeight = 900;
constexpr int KExtendMargin = 300;
constexpr std::uint8_t KSelected = 128;

// The environment variable wins. Otherwise the path climbs three folders from the one holding the
// executable: a program at /a/b/c/d/bench looks in /a/shared/samples.
std::filesystem::path samplesFolder()
{
    if (const char* env = std::getenv("BRELVO_SAMPLES_DIR"))
        return env;
    std::error_code error;
    // With an error_code this call gives an empty path on failure instead of throwing, and the
    // result is then relative to the working directory.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return exe.parent_path() / ".." / ".." / ".." / "shared" / "samples";
}

struct Photo {
    std::vector<unsigned char> jpeg;
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
};

// Reads the header first, because the pixel buffer can only be sized once the dimensions are
// known. Decoding the same Photo again finds the buffer at its full size already, so repeated
// timed runs allocate no new pixel storage.
bool decode(Photo& photo)
{
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return false;
    int subsampling = 0, colourspace = 0;
    bool ok = tjDecompressHeader3(handle, photo.jpeg.data(), static_cast<unsigned long>(photo.jpeg.size()),
                                  &photo.width, &photo.height, &subsampling, &colourspace) == 0;
    if (ok) {
        photo.rgba.resize(std::size_t(photo.width) * photo.height * 4);
        // A pitch of 0 tells TurboJPEG that rows are packed without padding, width * 4 bytes each,
        // which is the layout regionOf() indexes.
        ok = tjDecompress2(handle, photo.jpeg.data(), static_cast<unsigned long>(photo.jpeg.size()), photo.rgba.data(),
                           photo.width, 0, photo.height, TJPF_RGBA, 0) == 0;
    }
    tjDestroy(handle);
    return ok;
}

/// The region of `photo` around `box`, alpha 128 where `selected` says so.
template <typename Selected>
std::vector<std::uint8_t> regionOf(const Photo& photo, const base::IntRect& r, Selected selected)
{
    // The box must lie wholly inside the photo, as nothing here clips it.
    std::vector<std::uint8_t> buffer(std::size_t(r.width) * r.height * 4);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            // Widening to size_t comes before the multiplication, so the offset is not computed in
            // int. In a photo 4000 wide, a region at (10, 2) reads its pixel (1, 0) from byte (2 *
            // 4000 + 10 + 1) * 4 = 32044.
            const std::uint8_t* s = &photo.rgba[(std::size_t(r.y + y) * photo.width + r.x + x) * 4];
            std::uint8_t* d = &buffer[(std::size_t(y) * r.width + x) * 4];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // The predicate is asked in photo coordinates, not in those of the region, so the
            // caller can test against the hole directly.
            d[3] = selected(r.x + x, r.y + y) ? KSelected : 255;
        }
    return buffer;
}

// Loads the photo anew on each call and runs the one block that `only` names. An unknown name, or
// a photo that cannot be read, gives an empty list.
std::vector<bench::Figure> algorithmFigures(const char* only)
{
    Photo photo;
    const auto path = samplesFolder() / KPhoto;
    std::ifstream file(path, std::ios::binary);
    // A file that did not open yields no characters, so the emptiness test below covers a missing
    // photo too.
    photo.jpeg.assign(std::istreambuf_iterator<char>(file), {});
    if (photo.jpeg.empty() || !decode(photo)) {
        std::fprintf(stderr, "brelvo-bench: no sample photo at %s\n", path.c_str());
        return {};
    }
    // This floor serves removal and refinement; the extend block measures a decode of its own.
    const double floor = bench::bestTime(3, [&] { decode(photo); });
    const base::IntSize size{photo.width, photo.height};
    // Centred in the photo: at 4000 x 3000 the hole starts at (1400, 1050).
    const base::IntRect hole{(photo.width - KHoleWidth) / 2, (photo.height - KHoleHeight) / 2, KHoleWidth, KHoleHeight};
    std::vector<bench::Figure> figures;
    const std::string which = only;

    if (which == "remove") {
        const base::IntRect region = algorithms::removalRegion(hole, size);
        const double ours = bench::bestTime(2, [&] {
            // Every run cuts a fresh buffer, so none starts from pixels that an earlier run worked
            // on. The cutting counts towards our time.
            auto buffer = regionOf(photo, region, [&](int x, int y) { return hole.contains({x, y}); });
            CImage image(buffer.data(), region.width, region.height, false);
            (void)retouchImage(image, photo.width, photo.height);
        });
        // The limit is a ratio: with a decode of 0.05 s, removal may take up to 1 s.
        figures.push_back({"remove_1200x900_of_12mp", ours, floor, 20.0});
    }
    if (which == "refine") {
        // A loose lasso: the ellipse inscribed in the hole's box.
        const double cx = hole.x + hole.width / 2.0, cy = hole.y + hole.height / 2.0;
        auto inside = [&](int x, int y) {
            // Offsets are scaled by the half axes, so the edge lies at 1. A point 300 right of and
            // 225 below the centre gives 0.25 + 0.25 = 0.5 and is inside; a corner of the box
            // gives 2 and is outside.
            const double dx = (x - cx) / (hole.width / 2.0), dy = (y - cy) / (hole.height / 2.0);
            return dx * dx + dy * dy <= 1.0;
        };
        const base::IntRect region = algorithms::refinementRegion(hole, size);
        const double ours = bench::bestTime(2, [&] {
            auto buffer = regionOf(photo, region, inside);
            CImage image(buffer.data(), region.width, region.height, false);
            optimizeSelectionWithGrabCut(image);
        });
        figures.push_back({"refine_1200x900_of_12mp", ours, floor, 12.0});
    }
    if (which == "extend") {
        const int cw = photo.width + 2 * KExtendMargin, ch = photo.height + 2 * KExtendMargin;
        auto fill = [&] {
            // The canvas as the tool makes it: the photo in the middle, the margin empty.
            const std::unique_ptr<CImage> canvas =
                CImage::around(photo.rgba.data(), std::size_t(photo.width) * 4, photo.width, photo.height,
                               KExtendMargin, KExtendMargin, cw, ch);
            auto engine = createMagicCrop(canvas.get(), KExtendMargin, KExtendMargin, photo.width, photo.height);
            if (!engine || !engine->prepare())
                return;
            // Two workers split the steps by parity, one taking 0, 2, 4 and the other 1, 3, 5.
            // Each ends when runStep() returns false or sets that worker's own stop flag.
            auto worker = [&](int first) {
                bool finished = false, stop = false;
                for (int step = first; engine->runStep(step, finished, stop) && !stop; step += 2) {
                }
            };
            std::thread a(worker, 0), b(worker, 1);
            // Both joins must come before the lambda returns, since the threads use `engine` by
            // reference and it dies there along with the canvas.
            a.join();
            b.join();
        };
        // One run on a busy machine says more of the machine than of the
        // work, and a decode alone on one thread now and then finds a free
        // core that the fill's threads do not. So the two are timed in turn,
        // each seeing the same moments of the machine, and each side's best
        // run is compared.
        constexpr int KTurns = 5;
        double decodeBest = std::numeric_limits<double>::infinity(), ours = decodeBest;
        for (int turn = 0; turn < KTurns; ++turn) {
            decodeBest = std::min(decodeBest, bench::bestTime(1, [&] { decode(photo); }));
            ours = std::min(ours, bench::bestTime(1, fill));
        }
        std::fprintf(stderr, "extend: the decode and the fill timed in turn, the best of %d runs of each\n",
                     KTurns);
        figures.push_back({"extend_300_of_12mp", ours, decodeBest, 5.0});
    }
    return figures;
}

// The patch distance over the vector path against the plain path.
std::vector<bench::Figure> patchDistanceFigures()
{
    algorithms::Random random(1);
    std::vector<std::uint8_t> pixels(256 * 256 * 4);
    for (auto& p : pixels)
        p = std::uint8_t(random.below(256));
    const std::size_t stride = 256 * 4;
    std::int64_t sink = 0;
    // Compares 80 * 120 = 9600 patches with one fixed patch at column 10, row 7. Start positions
    // stay below 240, which leaves room to the right and below within the 256 x 256 image.
    auto run = [&](auto distance) {
        for (int y = 0; y < 240; y += 3)
            for (int x = 0; x < 240; x += 2)
                sink += distance(&pixels[std::size_t(y) * stride + std::size_t(x) * 4], &pixels[stride * 7 + 40],
                                 stride, std::int64_t(1) << 40);
    };
    const double ours = bench::bestTime(20, [&] { run(algorithms::patchDistance7); });
    const double plain = bench::bestTime(20, [&] { run(algorithms::patchDistance7Plain); });
    // Making output depend on the sum keeps the optimiser from dropping the distance calls as
    // unused.
    if (sink == 42)
        std::fprintf(stderr, " ");
    // Here the floor is the plain version, so a limit of 1.0 means the vector path may not be
    // slower than it.
    return {{"patch_distance_vector_vs_plain", ours, plain, 1.0}};
}

}  // namespace

BRELVO_BENCH("remove", [] { return algorithmFigures("remove"); });
BRELVO_BENCH("refine", [] { return algorithmFigures("refine"); });
BRELVO_BENCH("extend", [] { return algorithmFigures("extend"); });
BRELVO_BENCH("patch_distance", patchDistanceFigures);
