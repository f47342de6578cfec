#include "imageio/raw_image_provider.h"

#include "base/files.h"
#include "base/log.h"
#include "imageio/exif_block.h"
#include "imageio/image_provider_serializer.h"
#include "imageio/raw_mutex.h"
#include "imageio/row_decoder.h"
#include "raw/raw_decoder.h"

#include <lcms2.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

/// RAW files beyond this are refused rather than read.
constexpr std::uint64_t kMaxRawBytes = std::uint64_t{1} << 30;

/// Opening progress: the decoder's stages take the first 70 percent, the road
/// to the tiles the rest. The decoder reports 0.65 when it is done.
constexpr double kDecodeShare = 70.0;
constexpr double kDecoderDone = 0.65;

/// The EXIF orientation of a decoder flip code (bit 2 swaps the axes, bit 1
/// mirrors rows, bit 0 mirrors columns).
int exifOrientationOfFlip(int flip)
{
    static constexpr int kOrientation[8] = {1, 2, 4, 3, 5, 8, 6, 7};
    return kOrientation[flip & 7];
}

std::shared_ptr<const std::vector<std::uint8_t>> readRawFile(const std::filesystem::path& path)
{
    std::optional<std::vector<std::uint8_t>> bytes = base::readFile(path, kMaxRawBytes);
    if (!bytes)
        return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
}

/// The decoder's 8-bit RGB rows as the road's opaque RGBA rows.
class RgbRowDecoder final : public imageio::RowDecoder {
public:
    explicit RgbRowDecoder(RawRgbImage image) : m_image(std::move(image)) {}

    base::IntSize size() const override { return {m_image.width, m_image.height}; }
    imageio::AlphaKind alphaKind() const override { return imageio::AlphaKind::KOpaque; }
    void readRows(std::uint8_t* rows, int count) override
    {
        if (count < 0 || m_next + count > m_image.height)
            throw imageio::DecodeError("rows beyond the RAW picture were asked for");
        const std::size_t pixels = static_cast<std::size_t>(m_image.width) * count;
        const std::uint8_t* from = m_image.bytes.data() + static_cast<std::size_t>(m_next) * m_image.width * 3;
        for (std::size_t i = 0; i < pixels; ++i) {
            rows[i * 4 + 0] = from[i * 3 + 0];
            rows[i * 4 + 1] = from[i * 3 + 1];
            rows[i * 4 + 2] = from[i * 3 + 2];
            rows[i * 4 + 3] = 255;
        }
        m_next += count;
    }

private:
    RawRgbImage m_image;
    int m_next = 0;
};

/// Another decoder's rows under a different orientation: an embedded preview
/// stored as the sensor lies, turned by the RAW file's own flip.
class OrientedRowDecoder final : public imageio::RowDecoder {
public:
    OrientedRowDecoder(std::unique_ptr<imageio::RowDecoder> inner, int exifOrientation)
        : m_inner(std::move(inner)), m_orientation(exifOrientation)
    {
    }
    base::IntSize size() const override { return m_inner->size(); }
    int exifOrientation() const override { return m_orientation; }
    imageio::AlphaKind alphaKind() const override { return m_inner->alphaKind(); }
    base::IntSize reduceTo(base::IntSize atLeast) override
    {
        // The wanted size is upright; the inner decoder counts stored sides.
        if (imageio::isTransposed(m_orientation))
            std::swap(atLeast.width, atLeast.height);
        return m_inner->reduceTo(atLeast);
    }
    void readRows(std::uint8_t* rows, int count) override { m_inner->readRows(rows, count); }

private:
    std::unique_ptr<imageio::RowDecoder> m_inner;
    int m_orientation;
};

struct ProfileDeleter {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};

/// Linear 16-bit camera colour through the file's own profile to 8-bit sRGB;
/// nothing when the profile is not an RGB input profile Little CMS accepts.
std::optional<RawRgbImage> convertWithProfile(const RawRgbImage& camera, const std::vector<std::uint8_t>& profile)
{
    std::unique_ptr<void, ProfileDeleter> input(
        cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    if (!input || cmsGetColorSpace(input.get()) != cmsSigRgbData)
        return std::nullopt;
    std::unique_ptr<void, ProfileDeleter> output(cmsCreate_sRGBProfile());
    if (!output)
        return std::nullopt;
    std::unique_ptr<void, TransformDeleter> transform(cmsCreateTransform(
        input.get(), TYPE_RGB_16, output.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE));
    if (!transform)
        return std::nullopt;
    RawRgbImage converted;
    converted.width = camera.width;
    converted.height = camera.height;
    converted.bits = 8;
    converted.bytes.resize(static_cast<std::size_t>(camera.width) * camera.height * 3);
    const std::size_t rowPixels = static_cast<std::size_t>(camera.width);
    for (int y = 0; y < camera.height; ++y)
        cmsDoTransform(transform.get(), camera.bytes.data() + y * rowPixels * 6,
                       converted.bytes.data() + y * rowPixels * 3, static_cast<cmsUInt32Number>(rowPixels));
    return converted;
}

/// The opened file decoded to 8-bit upright sRGB rows: through its embedded
/// profile when it has one that converts, else through the camera matrix.
bool decodeToSrgb(RawDecoder& decoder, RawDecodeOptions options, RawRgbImage& image,
                  const RawDecoder::Progress& progress)
{
    if (decoder.facts().hasProfile) {
        const std::vector<std::uint8_t> profile = decoder.embeddedProfile();
        RawDecodeOptions linear = options;
        linear.outputBits = 16;
        linear.cameraColour = true;
        RawRgbImage camera;
        if (!profile.empty() && decoder.decodeToImage(linear, camera, progress)) {
            if (std::optional<RawRgbImage> converted = convertWithProfile(camera, profile)) {
                image = std::move(*converted);
                return true;
            }
            BRELVO_WARN("The RAW file's colour profile does not convert; using the camera colours");
        } else if (!profile.empty()) {
            return false;
        }
    }
    options.outputBits = 8;
    options.cameraColour = false;
    return decoder.decodeToImage(options, image, progress);
}

/// Whether a decode at half size still gives at least `wanted` pixels.
bool halfSizeIsEnough(const RawFacts& facts, base::Size wanted)
{
    if (wanted.width < 1 || wanted.height < 1)
        return false;
    return wanted.width * 2 <= facts.width && wanted.height * 2 <= facts.height;
}

base::IntSize scaledSize(int width, int height, float scale)
{
    const float s = scale > 0 ? std::min(scale, 1.0f) : 1.0f;
    return {std::max(1, static_cast<int>(std::lround(width * s))), std::max(1, static_cast<int>(std::lround(height * s)))};
}

void addText(ExifBlock& exif, ExifIfd ifd, ExifTag tag, const std::string& text)
{
    if (text.empty())
        return;
    // EXIF texts carry their terminating zero.
    exif.addEntry(ifd, tag, EXIF_FORMAT_ASCII, static_cast<unsigned>(text.size() + 1),
                  reinterpret_cast<const unsigned char*>(text.c_str()));
}

void addRational(ExifBlock& exif, ExifTag tag, ExifRational value)
{
    exif.addEntry(EXIF_IFD_EXIF, tag, EXIF_FORMAT_RATIONAL, sizeof value, reinterpret_cast<const unsigned char*>(&value));
}

ExifRational tenths(float value)
{
    return {static_cast<ExifLong>(std::lround(value * 10.0f)), 10};
}

/// Camera, exposure and capture time from identification, into the block's
/// rewritable copy, over whatever the embedded preview carried.
void addRawFacts(ExifBlock& exif, const RawFacts& facts)
{
    addText(exif, EXIF_IFD_0, EXIF_TAG_MAKE, facts.make);
    addText(exif, EXIF_IFD_0, EXIF_TAG_MODEL, facts.model);
    if (facts.isoSpeed > 0 && facts.isoSpeed < 65536) {
        const auto iso = static_cast<std::uint16_t>(std::lround(facts.isoSpeed));
        exif.addEntry(EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS, EXIF_FORMAT_SHORT, sizeof iso,
                      reinterpret_cast<const unsigned char*>(&iso));
    }
    if (facts.shutter > 0 && facts.shutter < 100000) {
        const ExifRational time = facts.shutter < 1
                                      ? ExifRational{1, static_cast<ExifLong>(std::lround(1.0f / facts.shutter))}
                                      : tenths(facts.shutter);
        addRational(exif, EXIF_TAG_EXPOSURE_TIME, time);
    }
    if (facts.aperture > 0 && facts.aperture < 1000)
        addRational(exif, EXIF_TAG_FNUMBER, tenths(facts.aperture));
    if (facts.focalLength > 0 && facts.focalLength < 100000)
        addRational(exif, EXIF_TAG_FOCAL_LENGTH, tenths(facts.focalLength));
    if (facts.captureTime > 0) {
        // The camera's clock time, kept as it showed it: no zone is applied.
        const std::time_t seconds = static_cast<std::time_t>(facts.captureTime);
        std::tm clock{};
        if (gmtime_r(&seconds, &clock)) {
            char text[32];
            std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &clock);
            addText(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, text);
            addText(exif, EXIF_IFD_0, EXIF_TAG_DATE_TIME, text);
        }
    }
}

/// Hands the road's percentages on as the last part of the opening's.
class RoadProgress final : public ImageProviderOpeningDelegate {
public:
    explicit RoadProgress(ImageProviderOpeningDelegate& outer) : m_outer(outer) {}
    void openingImageWithProgress(double percent) override
    {
        m_outer.openingImageWithProgress(kDecodeShare + percent * (100.0 - kDecodeShare) / 100.0);
    }

private:
    ImageProviderOpeningDelegate& m_outer;
};

}  // namespace

void RAWImageProvider::refuse(const RawDecoder& decoder, std::span<const std::uint8_t> bytes, bool identified)
{
    BRELVO_WARN("%s", decoder.error().c_str());
    m_errorString = decoder.error().empty() ? std::string("The RAW file could not be decoded.") : decoder.error();
    // What the bytes are when the decoder did not know them: an empty or a
    // text file reads as cut short to it, which is not the user's trouble.
    const OpenRefusal content = identified ? OpenRefusal::KUnknown
                                           : imageio::refusalOfContent(bytes, m_sourcePath,
                                                                       imageio::PlatformRefusal::KUnknownKind);
    // A picture of another kind under a RAW name is told to take its own
    // name. Camera RAW files are TIFFs too, and the TIFF reader takes the
    // header of many a cut one by its preview's directory: a TIFF is told so
    // only when the decoder found nothing of a camera RAW's own in it (a
    // sensor image, its layout, a DNG version). A make or a maker note alone
    // tells no camera RAW: cameras write both into their picture TIFFs, and
    // converters keep them. Nor does the decoder's reading past the end: a
    // plain TIFF makes it look past the end too, unless it carries a maker
    // note, which a cut RAW's first directory does.
    const RawFacts& facts = decoder.facts();
    const bool camera = identified || facts.cameraContent;
    const bool cutCamera = facts.makerNote && facts.cutShort;
    const OpenRefusal renamed = imageio::refusalOfPictureUnderRawName(bytes);
    const bool tiff = renamed == OpenRefusal::KTiffUnderRawName;
    const bool cutTiff = renamed == OpenRefusal::KCutShort;
    if (renamed != OpenRefusal::KUnknown && !tiff && !cutTiff)
        m_refusal = renamed;
    else if (facts.jpegCodedData)
        m_refusal = OpenRefusal::KJpegCodedRaw;
    else if (content == OpenRefusal::KEmptyFile || content == OpenRefusal::KNotAPicture ||
             content == OpenRefusal::KUnsupportedKind)
        m_refusal = content;
    else if (tiff && !camera && !cutCamera)
        m_refusal = renamed;
    // The TIFF reader's "cut short" is weighed only for a TIFF that names
    // its maker: bytes after a bare TIFF header tell nothing of what they
    // were.
    else if (facts.cutShort || (cutTiff && !camera && !facts.make.empty()))
        m_refusal = OpenRefusal::KCutShort;
    else if (camera)
        m_refusal = OpenRefusal::KDamaged;
    else
        // Whole bytes that the decoder does not identify as any camera's: a
        // RAW damaged in its header, or no RAW at all. Neither can be told
        // from the other, and no copy of it can be saved to open.
        m_refusal = OpenRefusal::KNotARaw;
}

bool RAWImageProvider::initWithFile(const std::filesystem::path& path, PhotoEditorUserInterface* host)
{
    rememberSource(path, host);
    std::optional<std::vector<std::uint8_t>> bytes = readSource();
    if (!bytes)
        return false;
    RawDecoderImplementation decoder;
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    if (!decoder.open(shared, path)) {
        refuse(decoder, *shared, false);
        return false;
    }
    const RawFacts& facts = decoder.facts();
    m_originalSize = {static_cast<double>(facts.width), static_cast<double>(facts.height)};
    // The decoder delivers upright pixels.
    m_orientation = 0;
    m_exif_data = std::make_unique<ExifBlock>();
    std::vector<std::uint8_t> preview;
    if (facts.hasJpegThumbnail)
        preview = decoder.thumbnail();
    m_exif_data->loadFromMemory(preview.data(), preview.size());
    addRawFacts(*m_exif_data, facts);
    m_exif_data->setNormalOrientation();
    // The facts become the source too, which the information panel reads.
    const std::vector<std::uint8_t> payload = m_exif_data->savePayload();
    if (!payload.empty())
        m_exif_data->loadFromMemory(payload.data(), payload.size());
    saveExifToUndo();
    return facts.width > 0 && facts.height > 0;
}

int RAWImageProvider::splitImage(ImageSplit& split)
{
    const RawMutexLock raw;
    std::optional<std::vector<std::uint8_t>> bytes = readSource();
    if (!bytes)
        return -1;
    RawDecoderImplementation decoder;
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    if (!decoder.open(shared, m_sourcePath)) {
        refuse(decoder, *shared, false);
        return -1;
    }
    RawDecodeOptions options;
    options.medianPasses = 1;
    options.halfSize = halfSizeIsEnough(decoder.facts(), m_selectedSize);
    RawDecoder::Progress progress;
    if (ImageProviderOpeningDelegate* delegate = m_openingDelegate) {
        auto last = std::make_shared<int>(-1);
        progress = [delegate, last](float fraction) {
            const int percent = static_cast<int>(std::clamp(fraction / kDecoderDone, 0.0, 1.0) * kDecodeShare);
            if (percent != *last) {
                *last = percent;
                delegate->openingImageWithProgress(percent);
            }
        };
    }
    RawRgbImage image;
    if (!decodeToSrgb(decoder, options, image, progress) || image.width < 1 || image.height < 1) {
        refuse(decoder, *shared, true);
        return -1;
    }
    RgbRowDecoder rows(std::move(image));
    ImageProviderOpeningDelegate* outer = m_openingDelegate;
    std::optional<RoadProgress> road;
    if (outer)
        m_openingDelegate = &road.emplace(*outer);
    const int result = splitWithDecoder(split, rows, imageio::AlphaRule::KMixWithBlack, m_openMode);
    m_openingDelegate = outer;
    return result;
}

base::IntSize RAWImageProvider::getImageSize(const std::filesystem::path& path)
{
    const RawInfo info = getRawInfo(path);
    if (!info.decodable)
        return {};
    return {info.width, info.height};
}

RAWImageProvider::RawInfo RAWImageProvider::getRawInfo(const std::filesystem::path& path)
{
    RawInfo info;
    errno = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes = readRawFile(path);
    if (!bytes) {
        const int error = errno;
        BRELVO_WARN("Cannot get rawInfo. Cannot open file. Message: %s(%d)", std::strerror(error), error);
        return info;
    }
    RawDecoderImplementation decoder;
    const bool decodable = decoder.open(bytes, path);
    if (!decodable)
        return info;
    const RawFacts& facts = decoder.facts();
    info.width = facts.width;
    info.height = facts.height;
    info.decodable = true;
    info.jpegThumbnail = facts.hasJpegThumbnail;
    return info;
}

std::optional<imageio::RgbaImage> RAWImageProvider::resizeImageToScale(float scale, const std::filesystem::path& path)
{
    std::shared_ptr<const std::vector<std::uint8_t>> bytes = readRawFile(path);
    if (!bytes)
        return std::nullopt;
    RawDecoderImplementation decoder;
    if (!decoder.open(bytes, path) || !decoder.facts().hasJpegThumbnail)
        return std::nullopt;
    const std::vector<std::uint8_t> preview = decoder.thumbnail();
    try {
        std::unique_ptr<imageio::RowDecoder> jpeg = imageio::openJpegDecoder(preview);
        const int orientation =
            jpeg->exifOrientation() != 1 ? jpeg->exifOrientation() : exifOrientationOfFlip(decoder.facts().flip);
        base::IntSize stored = jpeg->size();
        if (imageio::isTransposed(orientation))
            std::swap(stored.width, stored.height);
        OrientedRowDecoder upright(std::move(jpeg), orientation);
        imageio::RoadOptions options;
        options.wanted = scaledSize(stored.width, stored.height, scale);
        options.alpha = imageio::AlphaRule::KMixWithBlack;
        return imageio::decodeWhole(upright, options);
    } catch (const imageio::DecodeError&) {
        BRELVO_WARN("jpeg read fail");
        return imageio::decodeWithPlatform(*bytes);
    }
}

std::optional<imageio::RgbaImage> RAWImageProvider::resizeRawImageToScale(float scale,
                                                                          const std::filesystem::path& path)
{
    std::shared_ptr<const std::vector<std::uint8_t>> bytes = readRawFile(path);
    if (!bytes)
        return std::nullopt;
    RawDecoderImplementation decoder;
    if (!decoder.open(bytes, path))
        return std::nullopt;
    const RawFacts& facts = decoder.facts();
    const base::IntSize wanted = scaledSize(facts.width, facts.height, scale);
    RawDecodeOptions options;
    options.medianPasses = 1;
    options.halfSize = halfSizeIsEnough(facts, {static_cast<double>(wanted.width), static_cast<double>(wanted.height)});
    RawRgbImage image;
    if (!decodeToSrgb(decoder, options, image, {}) || image.width < 1 || image.height < 1) {
        BRELVO_WARN("%s", decoder.error().c_str());
        return std::nullopt;
    }
    try {
        RgbRowDecoder rows(std::move(image));
        imageio::RoadOptions road;
        road.wanted = wanted;
        return imageio::decodeWhole(rows, road);
    } catch (const imageio::DecodeError& error) {
        BRELVO_WARN("%s", error.what());
        return std::nullopt;
    }
}

std::unique_ptr<ImageProvideSerializer> RAWImageProvider::createSerializer() const
{
    return std::make_unique<RawImageProviderSerializer>(*this);
}
