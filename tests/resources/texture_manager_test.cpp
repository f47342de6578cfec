/*
 * Follows pictures from files in a bundle folder to pixels in a GL texture. The first half writes
 * small PNG and JPEG files into a temporary bundle and checks which file is found for a name and
 * what is decoded from it. The second half uploads pixels and reads them back through a
 * framebuffer, covering padding, format conversion and refused input. The bundle folder, the name
 * suffix and the platform decoder are global settings, so tests that change them must put them
 * back.
 */
#include "resources/texture_manager.h"

#include "base/files.h"
#include "imageio/image_provider.h"
#include "opengl/glutils/my_gl.h"
#include "resources/bundle.h"
#include "support/environment.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;
using resources::PixelBuffer;

// Handles one byte per pixel as grey and treats every other pixel size as RGBA, so a picture
// passed here needs 1 or 4. A failed write is reported, but the assertion leaves this helper and
// not the calling test.
void writePng(const fs::path& path, const PixelBuffer& picture)
{
    png_image image;
    // libpng's simplified API wants the structure zeroed and its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = picture.pixelSize == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
    // The zero row stride means tightly packed rows, which is how PixelBuffer data is laid out
    // here.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr))
        << image.message;
}

void writeJpeg(const fs::path& path, int width, int height, std::uint8_t grey)
{
    const std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height * 3), grey);
    tjhandle handle = tjInitCompress();
    // With a null buffer TurboJPEG allocates the output itself, so it has to be freed with tjFree.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    ASSERT_EQ(
        tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 100, 0), 0);
    ASSERT_FALSE(base::writeFileAtomically(path, std::span<const std::uint8_t>(jpeg, size)));
    tjFree(jpeg);
    tjDestroy(handle);
}

// Fills every channel with the value, alpha included, so solid(3, 3, 4, 0) is fully transparent
// black.
PixelBuffer solid(int width, int height, int pixelSize, std::uint8_t value)
{
    return { std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * pixelSize), value), width,
        height, pixelSize };
}

/// Points the bundle at a fresh folder for the test and back afterwards.
class BundlePictures : public ::testing::Test {
protected:
    BundlePictures()
        : m_saved(resources::bundleDirectory())
    {
        resources::setBundleDirectory(m_folder.path());
    }
    ~BundlePictures() override
    {
        // The body of the destructor runs before the members are destroyed, so the bundle stops
        // pointing at the temporary folder before that folder goes away.
        resources::setBundleDirectory(m_saved);
        // The suffix is not saved beforehand; it is set to the empty string whatever it was.
        resources::setPictureNameSuffix("");
    }
    fs::path bundle() const { return m_folder.path(); }

    testing_support::TemporaryFolder m_folder;
    fs::path m_saved;
};

TEST(TextureManager, PowerOfTwoSides)
{
    // Sides are rounded up to a power of two, at least 1 and at most 2048. For 5000 the result is
    // therefore smaller than the input, so a caller cannot assume that the picture fits.
    const std::pair<int, int> sides[]
        = { { -3, 1 }, { 0, 1 }, { 1, 1 }, { 300, 512 }, { 512, 512 }, { 513, 1024 }, { 5000, 2048 } };
    for (const auto& [n, side] : sides)
        EXPECT_EQ(TextureManager::GetGLLenForLen(n), side) << n;
}

TEST_F(BundlePictures, DisplayVariantsAreTriedFirstThenJpegsThenThePlainName)
{
    resources::setPictureNameSuffix("@2x");
    EXPECT_EQ(resources::appendDeviceSuffix("loupe.png"), "loupe@2x.png");
    // The suffix goes in front of the extension, or at the end when there is none; an empty name
    // stays empty.
    EXPECT_EQ(resources::appendDeviceSuffix("README"), "README@2x");
    EXPECT_EQ(resources::appendDeviceSuffix(""), "");

    const char* order[] = { "a@2x.png", "a@2x.jpg", "a.png", "a.jpg" };
    for (const char* file : order)
        ASSERT_FALSE(base::writeFileAtomically(bundle() / file, std::string_view("x")));
    // Each round finds the best file still present and then removes it, so the array is the order
    // of preference: all four exist in the first round and a.jpg alone in the last.
    for (const char* expected : order) {
        EXPECT_EQ(resources::findBundlePicture("a.png"), bundle() / expected);
        fs::remove(bundle() / expected);
    }
    EXPECT_EQ(resources::findBundlePicture("a.png"), std::nullopt);
}

TEST_F(BundlePictures, BundleFilesEndInAZeroByte)
{
    ASSERT_FALSE(base::writeFileAtomically(bundle() / "ten.txt", std::string_view("0123456789")));
    const auto bytes = readBundleFile("ten.txt");
    // Ten characters and the added zero make 11. A missing file gives a lone zero, so the result
    // always has a terminator and reads as an empty string.
    ASSERT_EQ(bytes.size(), 11u);
    EXPECT_EQ(bytes.back(), 0);
    EXPECT_EQ(readBundleFile("missing.txt"), std::vector<std::uint8_t> { 0 });
}

TEST_F(BundlePictures, TransparentPixelsTakeTheirNeighboursColour)
{
    PixelBuffer picture = solid(3, 3, 4, 0);
    const std::uint8_t red[] = { 255, 0, 0, 255 };
    // The centre of the 3 by 3 picture is pixel 1 * 3 + 1 = 4, and at four bytes each it starts at
    // byte 16.
    std::memcpy(&picture.pixels[4 * 4], red, 4);
    writePng(bundle() / "dot.png", picture);

    const auto fixed = TextureManager::ReadImageDataNamed("dot.png", true);
    ASSERT_TRUE(fixed);
    ASSERT_EQ(fixed->pixelSize, 4);
    const auto pixel = [&](int x, int y) {
        const auto* p = &fixed->pixels[static_cast<std::size_t>((y * 3 + x) * 4)];
        return std::vector<int> { p[0], p[1], p[2], p[3] };
    };
    // The four direct neighbours take the red but keep alpha 0, so they stay invisible.
    for (const auto& [x, y] : { std::pair { 1, 0 }, { 0, 1 }, { 2, 1 }, { 1, 2 } })
        EXPECT_EQ(pixel(x, y), (std::vector<int> { 255, 0, 0, 0 })) << x << "," << y;
    // The corners touch the centre only diagonally and stay black. Their direct neighbours have
    // just been coloured, which shows that a filled pixel does not pass its colour on.
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 2, 0 }, { 0, 2 }, { 2, 2 } })
        EXPECT_EQ(pixel(x, y), (std::vector<int> { 0, 0, 0, 0 })) << x << "," << y;

    const auto untouched = TextureManager::ReadImageDataNamed("dot.png", false);
    EXPECT_EQ(untouched->pixels, picture.pixels);

    // At a width of 300 the picture comes back unchanged although the fix is asked for; otherwise
    // the pixel beside the red one would have turned red.
    PixelBuffer wide = solid(300, 2, 4, 0);
    std::memcpy(wide.pixels.data(), red, 4);
    writePng(bundle() / "wide.png", wide);
    EXPECT_EQ(TextureManager::ReadImageDataNamed("wide.png", true)->pixels, wide.pixels);
}

TEST_F(BundlePictures, GreyPngsStayGreyAndJpegsTakeAlphaFromTheirMask)
{
    writePng(bundle() / "grey.png", solid(5, 4, 1, 77));
    const auto grey = TextureManager::ReadImageDataNamed("grey.png", false);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->pixelSize, 1);
    EXPECT_EQ(grey->pixels, std::vector<std::uint8_t>(20, 77));

    writeJpeg(bundle() / "piece.jpg", 8, 8, 200);
    const auto plain = TextureManager::ReadImageDataNamed("piece.jpg", false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixelSize, 3);

    // A grey PNG named like the JPEG with _mask added supplies the alpha, so three channels become
    // four and the mask's 90 ends up in the alpha byte.
    writePng(bundle() / "piece_mask.png", solid(8, 8, 1, 90));
    const auto masked = TextureManager::ReadImageDataNamed("piece.png", false); // found as the jpg
    ASSERT_TRUE(masked);
    ASSERT_EQ(masked->pixelSize, 4);
    EXPECT_EQ(masked->pixels[3], 90);
    EXPECT_NEAR(masked->pixels[0], 200, 2);

    // This replaces the mask with one of another size. It is not scaled to fit: the picture still
    // gets four channels, but is fully opaque.
    writePng(bundle() / "piece_mask.png", solid(4, 4, 1, 90));
    const auto mismatched = TextureManager::ReadImageDataNamed("piece.jpg", false);
    ASSERT_TRUE(mismatched);
    EXPECT_EQ(mismatched->pixelSize, 4);
    EXPECT_EQ(mismatched->pixels[3], 255);

    ASSERT_FALSE(base::writeFileAtomically(bundle() / "broken.png", std::string_view("not a png")));
    EXPECT_EQ(TextureManager::ReadImageDataNamed("broken.png", false), std::nullopt);
}

/// The RGBA pixels of a texture, read through a framebuffer, bottom row first.
std::vector<std::uint8_t> readTexture(GLuint texture, int width, int height)
{
    // The texture is attached to a temporary framebuffer because OpenGL ES 2 has no call to read a
    // texture directly. If the framebuffer is incomplete nothing is read and the result is all
    // zeros. Width and height must be those of the texture, padding included.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

class TextureUpload : public ::testing::Test {
protected:
    void SetUp() override
    {
        BRELVO_REQUIRE_GL();
        // Set before each test, so that the uploads run as for OpenGL ES 2.
        setGLESVersion(2);
    }
};

TEST_F(TextureUpload, PaddingKeepsThePictureInTheFirstRowsAndColumns)
{
    const PixelBuffer picture = solid(100, 60, 4, 200);
    GLuint texture = TextureManager::createTextureWithData(picture.pixels, 100, 60, 4, 0, true, 0);
    ASSERT_NE(texture, 0u);
    // 100 by 60 is padded to 128 by 64, so the padded size is read. The picture keeps its scale
    // and starts at the first row and column; column 100 and row 60 are the first of the padding.
    const auto pixels = readTexture(texture, 128, 64);
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>((y * 128 + x) * 4)]; };
    EXPECT_EQ(at(0, 0), 200);
    EXPECT_EQ(at(99, 59), 200);
    EXPECT_EQ(at(100, 0), 0);
    EXPECT_EQ(at(0, 60), 0);
    EXPECT_EQ(pixels[static_cast<std::size_t>((63 * 128 + 127) * 4 + 3)], 0);
    MyGL::deleteTextures(1, &texture);
}

TEST_F(TextureUpload, ABuiltPictureArrivesInItsTextureUnchanged)
{
    resources::setPictureNameSuffix("@2x");
    const auto picture = TextureManager::ReadImageDataNamed("apply_highlighted.png", true);
    // Reset before the assertions, so a failure below cannot leave the suffix set for later tests.
    resources::setPictureNameSuffix("");
    ASSERT_TRUE(picture) << "the bundle has not been built";
    ASSERT_EQ(picture->pixelSize, 4);
    EXPECT_EQ(picture->width, 60);  // 30 points at 2x
    GLuint texture = TextureManager::createTextureWithData(
        picture->pixels, picture->width, picture->height, 4, 0, false, 0);
    const auto pixels = readTexture(texture, picture->width, picture->height);
    MyGL::deleteTextures(1, &texture);
    // Exact equality requires that the upload neither scales, flips nor pads the picture, nor
    // changes its colours by alpha.
    EXPECT_EQ(pixels, picture->pixels);

    fs::create_directories(fs::path(BRELVO_BINARY_DIR) / "test-pictures");
    writePng(fs::path(BRELVO_BINARY_DIR) / "test-pictures" / "resource_texture.png",
        { pixels, picture->width, picture->height, 4 });
}

TEST_F(TextureUpload, RgbIsExpandedToOpaqueRgba)
{
    // Two pixels of three bytes each become two of four, each with alpha 255 added.
    const std::vector<std::uint8_t> rgb { 10, 20, 30, 40, 50, 60 };
    GLuint texture = TextureManager::createTextureWithData(rgb, 2, 1, 3, 0, false, 4);
    const auto pixels = readTexture(texture, 2, 1);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t> { 10, 20, 30, 255, 40, 50, 60, 255 }));
    MyGL::deleteTextures(1, &texture);
}

TEST_F(TextureUpload, RefusedInputsMakeNoTexture)
{
    const PixelBuffer picture = solid(4, 4, 4, 1);
    // Five bytes per pixel is no known layout.
    EXPECT_EQ(TextureManager::createTextureWithData(picture.pixels, 4, 4, 5, 0, false, 4), 0u);
    EXPECT_EQ(TextureManager::createTextureWithData(picture.pixels, 4, 4, 3, 0, false, 3), 0u);
    // 8 by 8 pixels of four bytes need 256 bytes, but the buffer holds 64, so the sizes are
    // checked against the data before the upload.
    EXPECT_EQ(
        TextureManager::createTextureWithData(picture.pixels, 8, 8, 4, 0, false, 4), 0u); // too few bytes
    // One more than the largest side of 2048 is refused, not cropped or scaled down.
    const PixelBuffer huge = solid(2049, 1, 1, 0);
    EXPECT_EQ(TextureManager::createTextureWithData(huge.pixels, 2049, 1, 1, 0, true, 1), 0u);
}

TEST_F(TextureUpload, MissingPicturesGiveAnEmptyTexture)
{
    // This fixture does not look after the bundle folder, so the test saves it here and restores
    // it at its end, before the temporary folder is removed.
    const fs::path saved = resources::bundleDirectory();
    testing_support::TemporaryFolder folder;
    resources::setBundleDirectory(folder.path());
    writePng(folder.path() / "seen.png", solid(3, 5, 4, 255));
    int width = -1;
    int height = -1;
    GLuint texture = createTextureByName("seen.png", 0, 0, &width, &height, true, true);
    EXPECT_NE(texture, 0u);
    // The size reported is the picture's own, 3 by 5, even though padding was asked for.
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 5);
    MyGL::deleteTextures(1, &texture);

    texture = createTextureByName("unseen.png", 0, 0, &width, &height, false, false);
    // A missing picture still gives a valid texture name that must be deleted; a size of 0 by 0 is
    // how the caller can tell. An empty name, by contrast, gives 0.
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    MyGL::deleteTextures(1, &texture);
    EXPECT_EQ(createTextureByName("", 0, 0, &width, &height, false, false), 0u);
    resources::setBundleDirectory(saved);
}

} // namespace

namespace {

/// A 10 × 6 picture: opaque red, its top row opaque blue, one pixel half
/// transparent white.
imageio::RgbaImage platformPicture()
{
    imageio::RgbaImage image { { 10, 6 }, std::vector<std::uint8_t>(10 * 6 * 4) };
    // Green is never written for these pixels, as the vector starts out as zeros.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            std::uint8_t* p = image.row(y) + x * 4;
            p[0] = y == 0 ? 0 : 255;
            p[2] = y == 0 ? 255 : 0;
            p[3] = 255;
        }
    std::uint8_t* half = image.row(3) + 4 * 4;
    half[0] = half[1] = half[2] = 255;
    // The alpha is straight here, with white left at 255; the upload test expects it multiplied
    // in.
    half[3] = 128;
    return image;
}

} // namespace

TEST_F(TextureUpload, APictureOurDecodersRefuseGoesToTheDesktopLoaderPaddedAndSizedInPoints)
{
    const fs::path saved = resources::bundleDirectory();
    testing_support::TemporaryFolder folder;
    resources::setBundleDirectory(folder.path());
    // Both files only the desktop's loader can read.
    ASSERT_FALSE(base::writeFileAtomically(folder.path() / "odd@2x.png", std::string_view("ODD picture")));
    // Both files have the same content, so the suffix decides which one is opened while the
    // decoded picture stays the same.
    ASSERT_FALSE(base::writeFileAtomically(folder.path() / "odd.png", std::string_view("ODD picture")));
    const imageio::RgbaImage picture = platformPicture();
    // The decoder holds the picture by reference, so it must be removed before this test returns.
    imageio::setPlatformImageDecoder([&picture](std::span<const std::uint8_t> bytes,
                                                imageio::PlatformRefusal&) -> std::optional<imageio::RgbaImage> {
        // The length is checked first, since fewer than three bytes would make the range below
        // invalid.
        if (bytes.size() < 3 || std::string(bytes.begin(), bytes.begin() + 3) != "ODD")
            return std::nullopt;
        return picture;
    });

    struct Case {
        const char* suffix;
        int points[2];
    };
    for (const Case& c : { Case { "@2x", { 5, 3 } }, Case { "", { 10, 6 } } }) {
        SCOPED_TRACE(c.suffix);
        resources::setPictureNameSuffix(c.suffix);
        int width = -1;
        int height = -1;
        // Padded though the caller did not ask: the loader's pictures always are.
        GLuint texture = createTextureByName("odd.png", 0, 0, &width, &height, false, true);
        ASSERT_NE(texture, 0u);
        EXPECT_EQ(width, c.points[0]) << "the size is in points";
        EXPECT_EQ(height, c.points[1]);
        // Padding turns 10 by 6 into 16 by 8, whatever the scale.
        const auto pixels = readTexture(texture, 16, 8);
        MyGL::deleteTextures(1, &texture);
        const auto at = [&](int x, int y) {
            const auto* p = &pixels[static_cast<std::size_t>((y * 16 + x) * 4)];
            return std::vector<std::uint8_t> { p[0], p[1], p[2], p[3] };
        };
        EXPECT_EQ(at(0, 0), (std::vector<std::uint8_t> { 0, 0, 255, 255 })) << "the top row comes first";
        EXPECT_EQ(at(9, 5), (std::vector<std::uint8_t> { 255, 0, 0, 255 }));
        // White at alpha 128 becomes 255 * 128 / 255 = 128 in each colour channel.
        EXPECT_EQ(at(4, 3), (std::vector<std::uint8_t> { 128, 128, 128, 128 })) << "alpha is premultiplied";
        EXPECT_EQ(at(10, 0)[3], 0) << "the padding is transparent black";
        EXPECT_EQ(at(0, 6)[3], 0);
    }

    // Asked for grey, the loader's picture is converted like any other.
    GLuint grey = createTextureByName("odd.png", 0, 1, nullptr, nullptr, false, false);
    EXPECT_NE(grey, 0u);
    MyGL::deleteTextures(1, &grey);

    // With the decoder removed the file is still found but nothing can read it, which is a
    // different path from a missing picture. A null height pointer is accepted here.
    imageio::setPlatformImageDecoder({});
    resources::setPictureNameSuffix("");
    int width = -1;
    GLuint refused = createTextureByName("odd.png", 0, 0, &width, nullptr, false, false);
    EXPECT_EQ(width, 0) << "what no loader reads gives an empty texture";
    MyGL::deleteTextures(1, &refused);
    resources::setBundleDirectory(saved);
}

TEST(TextureManager, PictureScalesComeFromTheFileName)
{
    // The scale is the digit between "@" and "x" at the end of the name, with or without an
    // extension. Other text after "@", as in "@home", or an "@x" without a digit counts as scale
    // 1.
    EXPECT_EQ(resources::pictureScaleOf("apply@2x.png"), 2);
    EXPECT_EQ(resources::pictureScaleOf("apply@3x"), 3);
    EXPECT_EQ(resources::pictureScaleOf("apply.png"), 1);
    EXPECT_EQ(resources::pictureScaleOf("mail@home.png"), 1);
    EXPECT_EQ(resources::pictureScaleOf("a@x.png"), 1);
}
