// A 24-megapixel camera JPEG through its provider, as the opening and saving
// roads run it. `open`: the file into tile textures, against bare
// libjpeg-turbo decoding of the same bytes plus the bare upload of as many
// tiles. `save`: the edited photo read back from the editor in bands,
// encoded with its rewritten EXIF data and written to the library folder,
// against the bare read-back of every tile plus bare encoding of the same
// pixels. Then a fresh process opens and saves the photo once, and its peak
// memory is set against four times the photo's RGBA bytes plus 250 MB.

#include "drag_fixture.h"
#include "floors.h"
#include "gl_target.h"

#include "base/files.h"
#include "imageio/exif_block.h"
#include "imageio/exif_fixtures.h"
#include "imageio/folder_target.h"
#include "imageio/image_encoder.h"
#include "imageio/image_provider.h"
#include "imageio/tile_geometry.h"
#include "opengl/glutils/gl_lock.h"
#include "opengl/glutils/my_gl.h"
#include "opengl/photoeditor/image_split.h"
#include "opengl/photoeditor/photo_editor_impl.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kWidth = bench::DragFixture::kPictureWidth;
constexpr int kHeight = bench::DragFixture::kPictureHeight;
constexpr int kRepeats = 3;
constexpr double kLimit = 1.5;
constexpr double kRgbaBytes = double(kWidth) * kHeight * 4;
constexpr double kPeakAllowance = 250.0 * 1024 * 1024;
constexpr double kPeakFactor = 4.0;
constexpr const char* kPhotoName = "camera.jpg";

/// The photo as a camera writes it: EXIF first, with camera, date and orientation.
std::filesystem::path writeCameraJpeg(const std::filesystem::path& folder)
{
    const std::vector<std::uint8_t> pixels = bench::photoLikePixels(kWidth, kHeight);
    imageio::testing::ExifMaker maker;
    maker.text(EXIF_IFD_0, EXIF_TAG_MAKE, "Brelvo")
        .text(EXIF_IFD_0, EXIF_TAG_MODEL, "Bench 24")
        .shortValue(EXIF_IFD_0, EXIF_TAG_ORIENTATION, 1)
        .text(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "2024:05:01 10:20:30");
    const std::vector<std::uint8_t> payload = maker.payload();
    ExifBlock exif;
    exif.loadFromMemory(payload.data(), payload.size());
    exif.updateForSave(kWidth, kHeight);
    imageio::EncodeJob job;
    job.size = {kWidth, kHeight};
    job.read = [&](std::uint8_t* rows, int y, int count) {
        std::memcpy(rows, pixels.data() + std::size_t(y) * kWidth * 4, std::size_t(count) * kWidth * 4);
    };
    job.exif = &exif;
    const std::filesystem::path path = folder / kPhotoName;
    if (base::writeFileAtomically(path, imageio::encodeJpeg(job)))
        return {};
    return path;
}

using imageio::testing::FolderTarget;

/// Opens the photo through its provider into tile textures; null when it fails.
std::unique_ptr<ImageProvider> openPhoto(const std::filesystem::path& path, PhotoEditorUserInterface& host)
{
    std::unique_ptr<ImageProvider> provider = ImageProvider::loadImageWithFile(path, &host);
    if (!provider)
        return nullptr;
    const GLLock::Scope gl;
    if (provider->splitImage() != 0) {
        std::fprintf(stderr, "photo road: %s\n", provider->errorString().c_str());
        return nullptr;
    }
    glFinish();
    return provider;
}

void deleteTiles(ImageSplit& split)
{
    const GLLock::Scope gl;
    const int count = split.m_num_w * split.m_num_h;
    MyGL::deleteTextures(count, split.m_texture_arr.data());
    split.clearIds();
}

/// The provider's photo made the editor's document, fitted.
void showInEditor(bench::DragFixture& fixture, ImageProvider& provider)
{
    const GLLock::Scope gl;
    PhotoEditorImpl& editor = fixture.editor();
    editor.onNewImageLoaded(&provider.m_imsplit);
    provider.m_imsplit.clearIds();
    editor.fitImage(editor.getCurrentLayer());
}

/// Every tile of `split` read back through a framebuffer into its place in
/// `picture`: the bare GL read-back of the whole photo.
void bareReadBack(const ImageSplit& split, std::vector<std::uint8_t>& picture)
{
    const GLLock::Scope gl;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const int side = split.m_tex_size;
    std::vector<std::uint8_t> tile(std::size_t(side) * side * 4);
    for (int ty = 0; ty < split.m_num_h; ++ty)
        for (int tx = 0; tx < split.m_num_w; ++tx) {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   split.m_texture_arr[ty * split.m_num_w + tx], 0);
            glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, tile.data());
            // Neighbouring tiles share one pixel, so origins advance by 511.
            const int x0 = tx * (side - 1);
            const int y0 = ty * (side - 1);
            const int w = std::min(side, kWidth - x0);
            for (int y = 0; y < side && y0 + y < kHeight; ++y)
                std::memcpy(picture.data() + (std::size_t(y0 + y) * kWidth + x0) * 4, tile.data() + std::size_t(y) * side * 4,
                            std::size_t(w) * 4);
        }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
}

std::vector<bench::Figure> openFigures()
{
    bench::DragFixture fixture("open");
    if (!fixture.load([](int, int, int, std::uint8_t* rgba) { rgba[0] = rgba[1] = rgba[2] = rgba[3] = 128; }))
        return {};
    const bench::ScratchFolder scratch("open-photo");
    const std::filesystem::path photo = writeCameraJpeg(scratch.path());
    if (photo.empty())
        return {};

    const imageio::TileGrid grid = imageio::TileGrid::forImage({kWidth, kHeight});
    std::vector<std::uint8_t> decoded(std::size_t(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> tile(imageio::kTileBytes, 128);
    const double bare = bench::bestTime(kRepeats, [&] {
        const auto read = base::readFile(photo);
        bench::bareJpegDecode(*read, decoded);
        const GLLock::Scope gl;
        std::vector<GLuint> textures(std::size_t(grid.tileCount()));
        for (GLuint& t : textures)
            t = MyGL::texImage2D(GL_RGBA, GL_UNSIGNED_BYTE, tile.data(), imageio::kTileSide, imageio::kTileSide, 4, 0);
        glFinish();
        MyGL::deleteTextures(int(textures.size()), textures.data());
    });
    const double ours = bench::bestTime(kRepeats, [&] {
        std::unique_ptr<ImageProvider> provider = openPhoto(photo, fixture.host());
        if (provider)
            deleteTiles(provider->m_imsplit);
    });
    return {{"open_camera_jpeg_24mp_into_textures", ours, bare, kLimit}};
}

std::vector<bench::Figure> saveFigures()
{
    bench::DragFixture fixture("save");
    if (!fixture.load([](int, int, int, std::uint8_t* rgba) { rgba[0] = rgba[1] = rgba[2] = rgba[3] = 128; }))
        return {};
    const bench::ScratchFolder scratch("save-photo");
    const std::filesystem::path photo = writeCameraJpeg(scratch.path());
    std::unique_ptr<ImageProvider> provider = photo.empty() ? nullptr : openPhoto(photo, fixture.host());
    if (!provider)
        return {};
    showInEditor(fixture, *provider);
    const std::filesystem::path library = scratch.path() / "library";
    std::filesystem::create_directories(library);
    FolderTarget target(library);

    std::vector<std::uint8_t> picture(std::size_t(kWidth) * kHeight * 4);
    const double bare = bench::bestTime(kRepeats, [&] {
        bareReadBack(fixture.photo(), picture);
        bench::bareJpegEncode(picture, kWidth, kHeight);
    });
    const double ours = bench::bestTime(kRepeats, [&] {
        const auto saved = provider->save(fixture.editor(), target);
        if (saved)
            std::filesystem::remove(*saved);
    });
    return {{"save_camera_jpeg_24mp_from_the_editor", ours, bare, kLimit}};
}

/// The peak resident bytes of this process's own memory. The kernel keeps the
/// high-water mark of the program that ran before the exec in the resource
/// usage's peak, and a spawned child starts in its parent's memory, so that
/// figure would be the parent's peak whenever that is higher: the memory's own
/// high-water mark is read instead.
double peakResidentBytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kilobytes = -1;
    while (status && kilobytes < 0 && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) != 1)
            kilobytes = -1;
    if (status)
        std::fclose(status);
    if (kilobytes < 0) {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        kilobytes = usage.ru_maxrss;
    }
    return double(kilobytes) * 1024.0;
}

/// The child: opens the photo named on its command line, makes it the
/// document, saves it, and prints its peak resident bytes.
int peakChild(int& argc, char** argv)
{
    if (argc < 4)
        return 2;
    const std::filesystem::path photo = argv[3];
    {
        bench::DragFixture fixture("peak");
        if (!fixture.load([](int, int, int, std::uint8_t* rgba) { rgba[0] = rgba[1] = rgba[2] = rgba[3] = 128; }))
            return 1;
        // The fixture's own photo goes first, as a new photo replaces the old one.
        std::unique_ptr<ImageProvider> provider = openPhoto(photo, fixture.host());
        if (!provider)
            return 1;
        showInEditor(fixture, *provider);
        FolderTarget target(photo.parent_path());
        if (!provider->save(fixture.editor(), target))
            return 1;
    }
    std::printf("%.0f\n", peakResidentBytes());
    std::fflush(stdout);
    return 0;
}

const bench::ChildRegistration g_peak("photo-road-peak", peakChild);

std::vector<bench::Figure> peakFigures()
{
    const bench::ScratchFolder scratch("photo-peak");
    const std::filesystem::path photo = writeCameraJpeg(scratch.path());
    if (photo.empty())
        return {};
    const auto run = bench::spawnChild("photo-road-peak", scratch.path() / "home", {photo.string()});
    const double peak = run ? std::strtod(run->line.c_str(), nullptr) : kRgbaBytes * 1e3;
    return {{"peak_memory_open_and_save_24mp", peak, kPeakFactor * kRgbaBytes + kPeakAllowance, 1.0}};
}

}  // namespace

BRELVO_BENCH("open", openFigures);
BRELVO_BENCH("save", [] {
    std::vector<bench::Figure> figures = saveFigures();
    for (bench::Figure& figure : peakFigures())
        figures.push_back(std::move(figure));
    return figures;
});
