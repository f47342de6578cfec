#include "resources/texture_manager.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "base/files.h"
#include "base/log.h"
#include "imageio/image_provider.h"
#include "opengl/glutils/my_gl.h"
#include "resources/bundle.h"

namespace resources {
namespace {

constexpr int kLargestTextureSide = 2048;

std::mutex g_suffixMutex;
std::string g_suffix;

std::string withExtension(std::string_view name, std::string_view extension)
{
    const auto dot = name.rfind('.');
    return std::string(name.substr(0, dot)) + "." + std::string(extension);
}

bool hasExtension(std::string_view name, std::string_view extension)
{
    return name.size() > extension.size() + 1 && name.ends_with(extension)
        && name[name.size() - extension.size() - 1] == '.';
}

} // namespace

void setPictureNameSuffix(std::string suffix)
{
    const std::lock_guard lock(g_suffixMutex);
    g_suffix = std::move(suffix);
}

std::string appendDeviceSuffix(std::string_view name)
{
    if (name.empty())
        return {};
    std::string suffix;
    {
        const std::lock_guard lock(g_suffixMutex);
        suffix = g_suffix;
    }
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::string(name) + suffix;
    return std::string(name.substr(0, dot)) + suffix + std::string(name.substr(dot));
}

int pictureScaleOf(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    const std::string_view stem = fileName.substr(0, dot);
    const auto at = stem.rfind('@');
    if (at == std::string_view::npos || at + 3 > stem.size() || stem.back() != 'x')
        return 1;
    int scale = 0;
    for (const char c : stem.substr(at + 1, stem.size() - at - 2)) {
        if (c < '0' || c > '9')
            return 1;
        scale = scale * 10 + (c - '0');
    }
    return scale > 0 ? scale : 1;
}

std::optional<std::filesystem::path> findBundlePicture(std::string_view name)
{
    const std::string device = appendDeviceSuffix(name);
    const bool png = hasExtension(name, "png");
    std::vector<std::string> candidates { device };
    if (png)
        candidates.push_back(withExtension(device, "jpg"));
    candidates.emplace_back(name);
    if (png)
        candidates.push_back(withExtension(name, "jpg"));
    std::error_code error;
    for (const std::string& candidate : candidates) {
        const auto path = bundleDirectory() / candidate;
        if (std::filesystem::is_regular_file(path, error))
            return path;
    }
    return std::nullopt;
}

} // namespace resources

namespace {

using resources::PixelBuffer;

/// `image` (a JPEG decoded as RGBA) takes its alpha from the one-channel mask
/// beside it, when there is one of the same size.
void applyMask(PixelBuffer& image, const std::filesystem::path& mask)
{
    const auto alpha = resources::readPngFile(mask);
    if (!alpha || alpha->pixelSize != 1 || alpha->width != image.width || alpha->height != image.height)
        return;
    for (std::size_t i = 0; i < alpha->pixels.size(); ++i)
        image.pixels[i * 4 + 3] = alpha->pixels[i];
}

std::vector<std::uint8_t> expandToRgba(std::span<const std::uint8_t> rgb, std::size_t pixels)
{
    std::vector<std::uint8_t> rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(i * 3), 3,
            rgba.begin() + static_cast<std::ptrdiff_t>(i * 4));
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

std::vector<std::uint8_t> toGrey(std::span<const std::uint8_t> pixels, std::size_t count, int pixelSize)
{
    std::vector<std::uint8_t> grey(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* p = pixels.data() + i * static_cast<std::size_t>(pixelSize);
        grey[i] = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
    }
    return grey;
}

std::vector<std::uint8_t> toRgba5551(std::span<const std::uint8_t> rgba, std::size_t count)
{
    std::vector<std::uint8_t> packed(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* p = rgba.data() + i * 4;
        const auto value = static_cast<std::uint16_t>(
            ((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | (p[3] >> 7));
        std::memcpy(packed.data() + i * 2, &value, 2);
    }
    return packed;
}

/// Rows of `width` pixels copied to the start of rows `paddedWidth` apart,
/// the rest zero.
std::vector<std::uint8_t> padRows(std::span<const std::uint8_t> pixels, int width, int height,
    int paddedWidth, int paddedHeight, int pixelSize)
{
    const auto row = static_cast<std::size_t>(width) * static_cast<std::size_t>(pixelSize);
    const auto paddedRow = static_cast<std::size_t>(paddedWidth) * static_cast<std::size_t>(pixelSize);
    std::vector<std::uint8_t> padded(paddedRow * static_cast<std::size_t>(paddedHeight));
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + static_cast<std::size_t>(y) * row, row,
            padded.data() + static_cast<std::size_t>(y) * paddedRow);
    return padded;
}

const char* glErrorName(GLenum error)
{
    switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return nullptr;
    }
}

/// Uploads into `texture`, which stays the caller's whatever GL says; a
/// refusal is logged under the GL error's name.
GLuint upload(GLenum format, GLenum type, std::span<const std::uint8_t> pixels, int width, int height,
    int alignment, GLuint texture)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, type, pixels.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        if (const char* name = glErrorName(error))
            BRELVO_ERROR("Texture upload of %dx%d: %s", width, height, name);
    }
    return texture;
}

/// A bundle picture through the desktop's image loader, RGBA, top row first:
/// the loader behind pictures of a type our decoders do not read, and
/// behind those they refuse.
std::optional<imageio::RgbaImage> decodeWithPlatformLoader(const std::filesystem::path& path)
{
    const std::optional<std::vector<std::uint8_t>> bytes = base::readFile(path);
    if (!bytes)
        return std::nullopt;
    std::optional<imageio::RgbaImage> decoded = imageio::decodeWithPlatform(*bytes);
    if (!decoded || decoded->size.width <= 0 || decoded->size.height <= 0)
        return std::nullopt;
    return decoded;
}

std::optional<PixelBuffer> readWithPlatform(const std::filesystem::path& path)
{
    std::optional<imageio::RgbaImage> decoded = decodeWithPlatformLoader(path);
    if (!decoded)
        return std::nullopt;
    PixelBuffer buffer;
    buffer.width = decoded->size.width;
    buffer.height = decoded->size.height;
    buffer.pixelSize = 4;
    buffer.pixels = std::move(decoded->pixels);
    return buffer;
}

} // namespace

int TextureManager::GetGLLenForLen(int n)
{
    int side = 1;
    while (side < n && side < resources::kLargestTextureSide)
        side *= 2;
    return side;
}

std::optional<PixelBuffer> TextureManager::ReadImageDataNamed(std::string_view name, bool fixAlpha)
{
    const auto path = resources::findBundlePicture(name);
    if (!path)
        return std::nullopt;
    if (path->extension() == ".jpg") {
        auto mask = *path;
        mask.replace_filename(path->stem().string() + "_mask.png");
        std::error_code error;
        const bool masked = std::filesystem::is_regular_file(mask, error);
        auto image = resources::readJpegFile(*path, masked ? 4 : 3);
        if (image && masked)
            applyMask(*image, mask);
        return image;
    }
    auto image = path->extension() == ".png" ? resources::readPngFile(*path) : readWithPlatform(*path);
    if (image && fixAlpha && path->extension() == ".png")
        resources::fixTransparentColours(*image);
    return image;
}

std::optional<PixelBuffer> TextureManager::readResourceBitmap(std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    const auto path = resources::findBundlePicture(name);
    if (!path)
        return std::nullopt;
    if (path->extension() == ".jpg")
        return resources::readJpegFile(*path, 3);
    if (path->extension() == ".png")
        return resources::readPngFile(*path);
    return readWithPlatform(*path);
}

GLuint TextureManager::createTextureWithData(std::span<const std::uint8_t> pixels, int width, int height,
    int inputPixelSize, GLuint textureId, bool twoMultiple, int outputPixelSize)
{
    const int p = inputPixelSize;
    const int q = outputPixelSize == 0 ? 4 : outputPixelSize;
    if (p < 1 || p > 4 || width <= 0 || height <= 0)
        return textureId;
    if (twoMultiple && (width > resources::kLargestTextureSide || height > resources::kLargestTextureSide)) {
        BRELVO_ERROR("A %dx%d picture is too large for a padded texture", width, height);
        return textureId;
    }
    const auto needed
        = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(p);
    if (pixels.size() < needed) {
        BRELVO_ERROR("A %dx%d picture needs %zu bytes, %zu given", width, height, needed, pixels.size());
        return textureId;
    }
    if (q == 3 || q > 4) {
        BRELVO_ERROR("INVALID SIZE OF IMAGE PIXEL");
        return textureId;
    }
    if (p == q && p == 3) {
        BRELVO_ERROR("INVALID SIZE OF IMAGE PIXEL");
        return textureId;
    }
    if (textureId == 0)
        MyGL::genTextures(1, &textureId);

    const int w = twoMultiple ? GetGLLenForLen(width) : width;
    const int h = twoMultiple ? GetGLLenForLen(height) : height;
    // Pixels are copied only when the texture is larger than the picture.
    std::vector<std::uint8_t> work;
    std::span<const std::uint8_t> padded = pixels.first(needed);
    if (w != width || h != height) {
        work = padRows(pixels, width, height, w, h, p);
        padded = work;
    }
    const auto count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);

    if (p == q) {
        switch (p) {
        case 1:
            return upload(GL_LUMINANCE, GL_UNSIGNED_BYTE, padded, w, h, 1, textureId);
        case 2:
            return upload(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, padded, w, h, 2, textureId);
        default:
            return upload(GL_RGBA, GL_UNSIGNED_BYTE, padded, w, h, 4, textureId);
        }
    }
    // RGB cannot go into an RGBA texture on every driver: it is expanded here.
    if (q == 4 && p == 3)
        return upload(GL_RGBA, GL_UNSIGNED_BYTE, expandToRgba(padded, count), w, h, 4, textureId);
    if (q == 1 && (p == 3 || p == 4))
        return upload(GL_LUMINANCE, GL_UNSIGNED_BYTE, toGrey(padded, count, p), w, h, 1, textureId);
    if (q == 2 && p == 4)
        return upload(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, toRgba5551(padded, count), w, h, 2, textureId);
    return textureId; // no conversion between these sizes: the texture stays empty
}

GLuint TextureManager::createTexture(const imageio::RgbaImage& image, GLuint textureId, int pixelSize)
{
    if (textureId == 0)
        MyGL::genTextures(1, &textureId);
    const int width = image.size.width;
    const int height = image.size.height;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(std::max(height, 0));
    if (width <= 0 || height <= 0 || image.pixels.size() < count * 4)
        return textureId;
    // Drawn into a premultiplied RGBA canvas, the picture in its first rows
    // and columns. Its rows keep the order of the decoded pictures, so a
    // picture looks the same whichever loader read it.
    std::vector<std::uint8_t> premultiplied(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = image.pixels.data() + i * 4;
        std::uint8_t* q = premultiplied.data() + i * 4;
        const unsigned alpha = p[3];
        for (int c = 0; c < 3; ++c)
            q[c] = static_cast<std::uint8_t>((p[c] * alpha + 127) / 255);
        q[3] = p[3];
    }
    return createTextureWithData(premultiplied, width, height, 4, textureId, true, pixelSize);
}

GLuint TextureManager::CreateTextureByName(std::string_view name, GLuint textureId, int pixelSize, int* width,
    int* height, bool twoMultiple, bool fixAlpha)
{
    if (name.empty())
        return 0;
    const auto setSize = [&](int w, int h) {
        if (width)
            *width = w;
        if (height)
            *height = h;
    };
    if (const auto image = ReadImageDataNamed(name, fixAlpha)) {
        const int output = pixelSize != 0 ? pixelSize : (image->pixelSize == 1 ? 1 : 4);
        const GLuint texture = createTextureWithData(
            image->pixels, image->width, image->height, image->pixelSize, textureId, twoMultiple, output);
        setSize(image->width, image->height);
        return texture;
    }
    // What our decoders refuse, the desktop's own image loader may read.
    const auto path = resources::findBundlePicture(name);
    const auto image = path ? decodeWithPlatformLoader(*path) : std::nullopt;
    if (!image) {
        BRELVO_WARN(path ? "Picture %.*s cannot be read" : "Picture %.*s is not in the bundle",
            static_cast<int>(name.size()), name.data());
        if (textureId == 0)
            MyGL::genTextures(1, &textureId);
        setSize(0, 0);
        return textureId;
    }
    const GLuint texture = createTexture(*image, textureId, pixelSize);
    const int scale = resources::pictureScaleOf(path->filename().string());
    setSize(image->size.width / scale, image->size.height / scale);
    return texture;
}

GLuint createTextureByName(const char* name, GLuint textureId, int pixelSize, int* width, int* height,
    bool twoMultiple, bool fixAlpha)
{
    return TextureManager::CreateTextureByName(name ? std::string_view(name) : std::string_view(), textureId,
        pixelSize, width, height, twoMultiple, fixAlpha);
}
