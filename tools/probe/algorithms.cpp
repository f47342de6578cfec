// brelvo-probe remove, refine and extend: the image algorithms on whole
// pictures, through the same regions and scales that the tools choose.

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "algorithms/c_image.h"
#include "algorithms/grab_cut.h"
#include "algorithms/magic_crop.h"
#include "algorithms/object_removal.h"
#include "algorithms/work_regions.h"
#include "probe.h"

namespace {

// Marks a selected pixel in the alpha byte of a region buffer. It must differ from 255, which
// marks the pixels outside the selection.
constexpr std::uint8_t KSelectedAlpha = 128;

std::optional<QImage> loadPicture(const char* path)
{
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull())
        return std::nullopt;
    // Four bytes a pixel with alpha last is what the later code counts on when it steps by 4 and
    // writes byte 3.
    return image.convertToFormat(QImage::Format_RGBA8888);
}

/// The mask's white pixels (grey above half) as a bit per pixel.
std::vector<bool> whitePixels(const QImage& mask)
{
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    // One entry per pixel with no padding, unlike the image, whose rows are padded to a multiple
    // of four bytes: a grey row 5 pixels wide takes 8 bytes there and 5 entries here. Hence the
    // image is read row by row.
    std::vector<bool> white(std::size_t(grey.width()) * grey.height());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            white[std::size_t(y) * grey.width() + x] = row[x] > 127;
    }
    return white;
}

base::IntRect boxOf(const std::vector<bool>& white, int width, int height)
{
    // The box starts inside out, so the first white pixel sets all four sides. White pixels at (3,
    // 2) and (7, 4) give x 3, y 2, width 5, height 3.
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (white[std::size_t(y) * width + x]) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // x1 is still -1 only when no pixel was white; the empty box that results is how
    // readPictureAndMask notices an empty mask.
    if (x1 < 0)
        return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

/// The region's pixels of `picture`, alpha = the selection (128) or 255.
std::vector<std::uint8_t> readRegion(const QImage& picture, const std::vector<bool>& white, const base::IntRect& r)
{
    // Rows are packed without gaps, and the region must lie wholly inside the picture, since
    // nothing is clipped here. The copy brings the picture's own alpha along, and the inner loop
    // then replaces it with the selection.
    std::vector<std::uint8_t> buffer(std::size_t(r.width) * r.height * 4);
    for (int y = 0; y < r.height; ++y) {
        std::memcpy(&buffer[std::size_t(y) * r.width * 4], picture.constScanLine(r.y + y) + std::size_t(r.x) * 4,
                    std::size_t(r.width) * 4);
        for (int x = 0; x < r.width; ++x)
            buffer[(std::size_t(y) * r.width + x) * 4 + 3] =
                white[std::size_t(r.y + y) * picture.width() + r.x + x] ? KSelectedAlpha : 255;
    }
    return buffer;
}

// The picture, its selection row by row at the same width, and the box around the selected pixels,
// which is not empty once readPictureAndMask has succeeded.
struct Inputs {
    QImage picture;
    std::vector<bool> white;
    base::IntRect box;
};

std::optional<Inputs> readPictureAndMask(const char* in, const char* maskPath, std::string& error)
{
    auto picture = loadPicture(in);
    if (!picture) {
        error = std::string("cannot read ") + in;
        return std::nullopt;
    }
    auto mask = loadPicture(maskPath);
    if (!mask) {
        error = std::string("cannot read ") + maskPath;
        return std::nullopt;
    }
    // The selection is indexed with the picture's width, so a mask of another size would mark the
    // wrong pixels or be read past its end.
    if (mask->size() != picture->size()) {
        error = "the mask is not the size of the picture";
        return std::nullopt;
    }
    Inputs inputs{*picture, whitePixels(*mask), {}};
    inputs.box = boxOf(inputs.white, picture->width(), picture->height());
    if (inputs.box.isEmpty()) {
        error = "the mask selects nothing";
        return std::nullopt;
    }
    return inputs;
}

// Gives the command's exit status: 0, or what refuse answers. Qt picks the file format from the
// path's suffix.
int savePicture(const QImage& image, const char* path)
{
    if (!image.save(QString::fromLocal8Bit(path)))
        return probe::refuse(std::string("cannot write ") + path);
    return 0;
}

/// With BRELVO_DEBUG_PICTURES naming a folder, the fill's debug pictures
/// are written there as PNG under their own file names (never a path of
/// their own: a name's folders are dropped).
class DebugPictures {
public:
    DebugPictures()
    {
        const char* folder = std::getenv("BRELVO_DEBUG_PICTURES");
        // Unset and empty are treated alike: no writer is installed.
        if (!folder || !*folder)
            return;
        const std::filesystem::path into(folder);
        // The folder is captured by value because the writer is called long after this constructor
        // has returned.
        CImage::setDebugPngWriter([into](const std::string& name, const CImage& picture) {
            // Wraps the picture's pixels without copying them, so the image may not outlive this
            // call.
            const QImage image(picture.pixels(), picture.width(), picture.height(), picture.width() * 4,
                               QImage::Format_RGBA8888);
            // A name such as "steps/first.png" ends up as "first.png" in the folder, so two names
            // that differ only in their folders share one file.
            const std::filesystem::path file = into / std::filesystem::path(name).filename();
            if (!image.save(QString::fromStdString(file.string())))
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
        });
    }
    // Takes the writer away again on each way out of a command, the refusals included.
    ~DebugPictures() { CImage::setDebugPngWriter({}); }
    // A copy's destructor would remove the writer while the first object still needs it.
    DebugPictures(const DebugPictures&) = delete;
    DebugPictures& operator=(const DebugPictures&) = delete;
};

int removeCommand(std::span<char*> args)
{
    const DebugPictures debugPictures;
    if (args.size() != 3 && args.size() != 4)
        return probe::refuse("usage: remove IN MASK OUT [SEED]");
    algorithms::Job job;
    if (args.size() == 4) {
        char* end = nullptr;
        const unsigned long seed = std::strtoul(args[3], &end, 10);
        // Refuses text without digits, text with something after the number such as "12x", and
        // values beyond 32 bits, which the cast below would cut short. Without a SEED the job
        // keeps its own default.
        if (end == args[3] || *end != '\0' || seed > 0xFFFFFFFFul)
            return probe::refuse("the seed is a number from 0 to 4294967295");
        job.seed = std::uint32_t(seed);
    }
    std::string error;
    auto inputs = readPictureAndMask(args[0], args[1], error);
    if (!inputs)
        return probe::refuse(error);
    QImage& picture = inputs->picture;
    const base::IntRect region = algorithms::removalRegion(inputs->box, {picture.width(), picture.height()});
    std::vector<std::uint8_t> buffer = readRegion(picture, inputs->white, region);
    // The image works directly on the buffer, so the fill is read back from there further down.
    // The fill gets the whole picture's size as well, since the image is only the region.
    CImage image(buffer.data(), region.width, region.height, false);
    const RemovalResult result = retouchImage(image, picture.width(), picture.height(), job);
    // Refused before the picture is touched, so no output is written.
    if (result == RemovalResult::KNoSource)
        return probe::refuse("there is nothing around the area to fill it from");
    // Only the region is copied back; pixels outside it stay as they were loaded. The buffer's
    // alpha still carries the selection, so it is set to opaque, or the mark of 128 would be saved
    // as half transparency.
    for (int y = 0; y < region.height; ++y) {
        uchar* row = picture.scanLine(region.y + y) + std::size_t(region.x) * 4;
        std::memcpy(row, &buffer[std::size_t(y) * region.width * 4], std::size_t(region.width) * 4);
        for (int x = 0; x < region.width; ++x)
            row[x * 4 + 3] = 255;
    }
    return savePicture(picture, args[2]);
}

int refineCommand(std::span<char*> args)
{
    if (args.size() != 3)
        return probe::refuse("usage: refine IN MASK OUT");
    std::string error;
    auto inputs = readPictureAndMask(args[0], args[1], error);
    if (!inputs)
        return probe::refuse(error);
    const QImage& picture = inputs->picture;
    const base::IntRect region = algorithms::refinementRegion(inputs->box, {picture.width(), picture.height()});
    std::vector<std::uint8_t> buffer = readRegion(picture, inputs->white, region);
    CImage image(buffer.data(), region.width, region.height, false);
    // Reworks the selection in place: the result is read from the image's alpha below.
    optimizeSelectionWithGrabCut(image);
    QImage mask(picture.width(), picture.height(), QImage::Format_Grayscale8);
    // A new QImage has undefined contents, and the loop below writes only the region, so
    // everything outside it counts as not selected through this fill.
    mask.fill(0);
    for (int y = 0; y < region.height; ++y) {
        uchar* row = mask.scanLine(region.y + y) + region.x;
        // An alpha of 230 or less is selected and becomes white, 231 or more becomes black; a
        // pixel still at 128 thus stays selected and one at 255 stays out.
        for (int x = 0; x < region.width; ++x)
            row[x] = image.alpha(x, y) <= 230 ? 255 : 0;
    }
    return savePicture(mask, args[2]);
}

/// Where each filled cell copies from, at the work copy's size: a cell's
/// colour stands for the offset from its place to its source, the hue for
/// the direction (red: from the right, yellow-green: from below, cyan: from
/// the left, violet: from above) and the brightness for the distance, full
/// from 64 work pixels on. Cells that continue one copy of the photo share
/// one colour. The photo itself is dimmed grey.
QImage sourceMap(const QImage& filled, const std::vector<algorithms::CopiedPatch>& copied, int scale)
{
    // Rounded up so that a last partial block still gets a pixel: 1000 pixels at scale 3 give 334.
    const int w = (filled.width() + scale - 1) / scale, h = (filled.height() + scale - 1) / scale;
    QImage map =
        filled.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(map.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A third of the grey is at most 85, below the 96 at which the cells' brightness
            // starts.
            const int grey = qGray(row[x]) / 3;
            row[x] = qRgb(grey, grey, grey);
        }
    }
    // A cell fills the 4 × 4 pixels in the middle of its patch.
    for (const algorithms::CopiedPatch& p : copied) {
        const double dx = p.sourceX - p.x, dy = p.sourceY - p.y;
        // The angle runs from -180 to 180 degrees, so 360 is added before the remainder to keep
        // the hue from going negative: a source straight above gives -90 and hue 270.
        const int hue = int(std::lround(std::atan2(dy, dx) * 180 / std::numbers::pi + 360)) % 360;
        // Distance 0 gives 96, 32 gives 175, and 64 or more gives 255.
        const int value = 96 + int(std::min(std::hypot(dx, dy), 64.0) * 159 / 64);
        const QRgb colour = QColor::fromHsv(hue, 255, value).rgb();
        // Offsets 1 to 4 of the patch, clipped to the map because a patch may reach over its edge.
        for (int y = std::max(p.y + 1, 0); y < std::min(p.y + 5, h); ++y)
            for (int x = std::max(p.x + 1, 0); x < std::min(p.x + 5, w); ++x)
                reinterpret_cast<QRgb*>(map.scanLine(y))[x] = colour;
    }
    return map;
}

int extendCommand(std::span<char*> args)
{
    const DebugPictures debugPictures;
    if (args.size() != 3 && args.size() != 4)
        return probe::refuse("usage: extend IN MARGIN OUT [SOURCES]");
    auto picture = loadPicture(args[0]);
    if (!picture)
        return probe::refuse(std::string("cannot read ") + args[0]);
    char* end = nullptr;
    const long margin = std::strtol(args[1], &end, 10);
    const long longest = std::max(picture->width(), picture->height());
    // A picture of 800 × 600 takes margins from 1 to 1600. Text without digits reads as 0 or
    // leaves characters over, and is refused either way.
    if (!end || *end != '\0' || margin < 1 || margin > 2 * longest)
        return probe::refuse("MARGIN must be a whole number of pixels from 1 to twice the picture's longer side");
    const int m = int(margin);
    // The margin is added on all four sides: 800 × 600 with a margin of 100 becomes 1000 × 800,
    // with the photo at (100, 100).
    const int cw = picture->width() + 2 * m, ch = picture->height() + 2 * m;
    QImage canvasPicture(cw, ch, QImage::Format_RGBA8888);
    canvasPicture.fill(Qt::transparent);
    for (int y = 0; y < picture->height(); ++y)
        std::memcpy(canvasPicture.scanLine(y + m) + std::size_t(m) * 4, picture->constScanLine(y),
                    std::size_t(picture->width()) * 4);
    // The canvas lies on the picture's own memory, so the fill needs no copying back, but that
    // memory must stay in place until the engine is finished.
    CImage canvas(canvasPicture.bits(), cw, ch, false);
    auto engine = createMagicCrop(&canvas, m, m, picture->width(), picture->height());
    if (!engine || !engine->prepare())
        return probe::refuse("the picture cannot be extended");
    // Two workers take alternate steps, as in the editor.
    std::atomic<bool> finished{false};
    // Started with 0 it runs steps 0, 2, 4 and so on, started with 1 the odd ones, until runStep
    // answers false or asks to stop. Either worker may report the end, so the shared flag is
    // atomic.
    auto worker = [&](int first) {
        bool done = false, stop = false;
        for (int step = first; engine->runStep(step, done, stop) && !stop; step += 2) {
        }
        if (done)
            finished = true;
    };
    std::thread a(worker, 0), b(worker, 1);
    // Both threads use locals of this function by reference, so both must have ended before the
    // flag and the pixels are read or the function returns.
    a.join();
    b.join();
    if (!finished)
        return probe::refuse("the fill did not finish");
    for (int y = 0; y < ch; ++y) {
        uchar* row = canvasPicture.scanLine(y);
        for (int x = 0; x < cw; ++x)
            row[x * 4 + 3] = 255;
    }
    if (args.size() == 4) {
        // The map is saved before the picture, so if it cannot be written OUT is not written
        // either.
        const int status = savePicture(sourceMap(canvasPicture, engine->copiedPatches(),
                                                 engine->patchSize() / algorithms::KPatchSide),
                                       args[3]);
        if (status != 0)
            return status;
    }
    return savePicture(canvasPicture, args[2]);
}

// Objects at namespace scope, so the three commands register themselves as the program starts.
const probe::Registration g_extend("extend", "IN MARGIN OUT [SOURCES]", extendCommand);
const probe::Registration g_remove("remove", "IN MASK OUT [SEED]", removeCommand);
const probe::Registration g_refine("refine", "IN MASK OUT", refineCommand);

}  // namespace
