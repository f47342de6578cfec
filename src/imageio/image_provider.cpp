/*
 * Opens a picture file as a provider chosen by its kind, cuts the picture into tiles and saves the
 * edited result. initWithFile() learns the upright size, the size choices are worked out from it,
 * and splitImage() then reads the source again and sends its rows through splitWithDecoder() into
 * an ImageSplit. JPEG and PNG headers refused without a named reason fall back to the platform's
 * decoder. Failures stay in m_refusal and m_errorString, from which errorString() picks the text.
 * save() runs the other way, pulling bands from the editor into an encoder and handing the bytes
 * to the save target.
 */
#include "imageio/image_provider.h"

#include "base/files.h"
#include "base/log.h"
#include "imageio/encoded_output.h"
#include "imageio/exif_block.h"
#include "imageio/image_provider_serializer.h"
#include "imageio/provider_kind.h"
#include "imageio/raw_image_provider.h"
#include "imageio/working_size.h"
#include "opengl/photoeditor/photo_editor.h"
#include "opengl/photoeditor/photo_editor_error.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace imageio {

namespace {

// Guards g_platformDecoder, and is held just long enough to replace or copy it, not during a
// decode.
std::mutex g_platformMutex;
PlatformImageDecoder g_platformDecoder;

/// Sources beyond this are refused rather than read.
constexpr std::uint64_t kMaxSourceBytes = std::uint64_t{1} << 30;

constexpr const char* kOpenFailedText = "The picture could not be read.";

constexpr const char* kLoadingFailedText = "Loading failed";

/// What a whole-picture opening's percent is divided by: it reports at most 33.
constexpr int kWholePictureProgressShare = 3;

}  // namespace

void setPlatformImageDecoder(PlatformImageDecoder decoder)
{
    const std::lock_guard lock(g_platformMutex);
    g_platformDecoder = std::move(decoder);
}

// The answer is either a picture whose buffer is exactly width × height × 4 bytes or none. `why`
// may be null and is written only when there is no picture; with no decoder set it receives
// KUnknownKind.
std::optional<RgbaImage> decodeWithPlatform(std::span<const std::uint8_t> bytes, PlatformRefusal* why)
{
    // Decoding from a copy lets long decodes run side by side, and lets the decoder be replaced
    // meanwhile without disturbing a call already under way.
    PlatformImageDecoder decoder;
    {
        const std::lock_guard lock(g_platformMutex);
        decoder = g_platformDecoder;
    }
    PlatformRefusal refusal = PlatformRefusal::KUnknownKind;
    std::optional<RgbaImage> image;
    if (decoder)
        image = decoder(bytes, refusal);
    // Later row copies work from the size alone, so a buffer that disagrees with it counts as
    // damaged: 10 × 10 must come with 400 bytes. Widening before multiplying keeps large pictures
    // from overflowing int.
    if (image && (image->size.width < 1 || image->size.height < 1 ||
                  image->pixels.size() != static_cast<std::size_t>(image->size.width) * image->size.height * 4)) {
        image.reset();
        refusal = PlatformRefusal::KDamaged;
    }
    if (!image && why)
        *why = refusal;
    return image;
}

// Rows come in order from m_next, and each call moves it on. With 600 rows and 512 already read,
// 88 more are given and 89 throw before anything is copied.
void MemoryRowDecoder::readRows(std::uint8_t* rows, int count)
{
    if (count < 0 || m_next + count > m_image.size.height)
        throw DecodeError("rows beyond the picture were asked for");
    const std::size_t rowBytes = static_cast<std::size_t>(m_image.size.width) * 4;
    // One copy serves the whole band because rows lie back to back, width × 4 bytes apart, on both
    // sides.
    std::memcpy(rows, m_image.row(m_next), rowBytes * count);
    m_next += count;
}

const char* extensionFor(SaveFormat format)
{
    switch (format) {
    case SaveFormat::KPng:
        return "png";
    case SaveFormat::KTiff:
        return "tif";
    // JPEG leaves the switch to share the final return, so the function has an answer for every
    // value.
    case SaveFormat::KJpeg:
        break;
    }
    return "jpg";
}

}  // namespace imageio

namespace {

using imageio::AlphaRule;

/// The orientation code (0 upright, 1 and 3 the quarter turns, 2 the half
/// turn) of a zero-based EXIF orientation index; mirrors count as their
/// unmirrored neighbours.
int orientationCodeForExifIndex(int index)
{
    // Zero-based: index 5, which is EXIF value 6, gives code 3, and index 7 gives 1. An index out
    // of range counts as upright.
    static constexpr int kCodes[8] = {0, 0, 2, 2, 3, 3, 1, 1};
    return index >= 0 && index < 8 ? kCodes[index] : 0;
}

/// The upright size the header gives; none, with `refusal` set when the
/// header says why, when it cannot be read.
base::IntSize headerSize(std::span<const std::uint8_t> bytes, OpenRefusal& refusal)
{
    try {
        std::unique_ptr<imageio::RowDecoder> decoder = imageio::openRowDecoder(bytes);
        base::IntSize size = decoder->size();
        // Transposed orientations are stored lying on their side: 4000 × 3000 in the header
        // becomes 3000 × 4000 here.
        if (imageio::isTransposed(decoder->exifOrientation()))
            std::swap(size.width, size.height);
        return size;
    } catch (const imageio::DecodeError& error) {
        // An unnamed reason is not logged, since initWithFile() still has the platform's decoder
        // to ask for the size.
        refusal = imageio::refusalOfDecodeError(error);
        if (refusal != OpenRefusal::KUnknown)
            BRELVO_WARN("%s", error.what());
        return {};
    }
}

}  // namespace

ImageProvider::ImageProvider() = default;

// The provider owns its undo copies unless m_leavesUndoCopies is set; an id of 0 means there is no
// copy to delete. The host must still be alive here.
ImageProvider::~ImageProvider()
{
    if (m_host && !m_leavesUndoCopies) {
        if (m_exifUndo != 0)
            m_host->deleteUndoData(m_exifUndo);
        if (m_metaDataUndo != 0)
            m_host->deleteUndoData(m_metaDataUndo);
    }
}

std::unique_ptr<ImageProvider> ImageProvider::loadImageWithFile(const std::filesystem::path& path,
                                                                PhotoEditorUserInterface* host)
{
    std::unique_ptr<ImageProvider> provider;
    switch (imageio::providerKindForFile(path)) {
    case ProviderKind::KRaw:
        provider = std::make_unique<RAWImageProvider>();
        break;
    case ProviderKind::KJpeg:
        provider = std::make_unique<JPGImageProvider>();
        break;
    case ProviderKind::KPng:
        provider = std::make_unique<PNGImageProvider>();
        break;
    case ProviderKind::KTiff:
        provider = std::make_unique<TIFFImageProvider>();
        break;
    case ProviderKind::KPlatform:
        provider = std::make_unique<UIImageProvider>();
        break;
    }
    // The call is virtual, so JPEG and TIFF also load their EXIF data. Its result is not passed
    // on: the caller gets a provider even after a failed opening and can ask it for the failure
    // text.
    provider->initWithFile(path, host);
    return provider;
}

// Reads the whole file anew on each call; the bytes are not kept between opening and splitting, so
// the file must still be there for splitImage(). On failure both the text and the refusal are
// already set, and callers just return.
std::optional<std::vector<std::uint8_t>> ImageProvider::readSource()
{
    std::optional<std::vector<std::uint8_t>> bytes = base::readFile(m_sourcePath, imageio::kMaxSourceBytes);
    if (!bytes) {
        BRELVO_WARN("Cannot read the picture file %s", m_sourcePath.c_str());
        m_errorString = imageio::kOpenFailedText;
        m_refusal = imageio::refusalOfUnreadSource(m_sourcePath, imageio::kMaxSourceBytes);
    }
    return bytes;
}

void ImageProvider::rememberSource(const std::filesystem::path& path, PhotoEditorUserInterface* host)
{
    m_host = host;
    m_sourcePath = path;
    m_extension = path.extension().string();
    // path.extension() includes the dot: "a.JPG" leaves "JPG" here, with its case unchanged.
    if (!m_extension.empty() && m_extension.front() == '.')
        m_extension.erase(0, 1);
    m_originalFileName = path.filename().string();
}

// Returns true when an upright size of at least 1 × 1 was found. The source is remembered first
// because readSource() needs the path.
bool ImageProvider::initWithFile(const std::filesystem::path& path, PhotoEditorUserInterface* host)
{
    rememberSource(path, host);
    std::optional<std::vector<std::uint8_t>> bytes = readSource();
    if (!bytes)
        return false;
    base::IntSize size = headerSize(*bytes, m_refusal);
    // The platform offers no header-only reading, so the whole picture is decoded just for its
    // size and the pixels are dropped; splitImage() decodes again.
    if (size.width <= 0 || size.height <= 0) {
        if (std::optional<imageio::RgbaImage> image = imageio::decodeWithPlatform(*bytes))
            size = image->size;
    }
    m_originalSize = {static_cast<double>(size.width), static_cast<double>(size.height)};
    return size.width > 0 && size.height > 0;
}

// Replaces the host's copy of the EXIF data. Without a host or EXIF data nothing changes, and a
// failed save is only logged, so the opening goes on.
void ImageProvider::saveExifToUndo()
{
    if (!m_host || !m_exif_data)
        return;
    if (m_exifUndo != 0)
        m_host->deleteUndoData(m_exifUndo);
    // Cleared before saving: if saveUndoData() throws, the id must not still name the deleted
    // copy, or the destructor would delete it a second time.
    m_exifUndo = 0;
    const std::vector<std::uint8_t> header = m_exif_data->saveToJpegHeader();
    try {
        m_exifUndo = m_host->saveUndoData(header);
    } catch (const PhotoEditorError& error) {
        BRELVO_WARN("The EXIF data could not be kept: %s", error.what());
    }
}

// Needs m_originalSize, so it comes after initWithFile(), and before getDialogBox(), which reads
// the results kept here.
void ImageProvider::optimizeForMemory(float megapixels, base::IntSize canvas, double freeMiB)
{
    const imageio::WorkingSize working = imageio::optimizeForMemory(m_originalSize, megapixels, canvas, freeMiB);
    m_scale = working.scale;
    m_optimizedSize = working.optimized;
    m_needToOptimizeForOpening = working.needToOptimize;
}

// Builds four choices, largest first. `options` and `sizes` run in parallel, so the index of a
// chosen text is also the index of its size. Answers none when the picture has no size.
std::optional<ResolutionChoice> ImageProvider::getDialogBox() const
{
    const base::Size size = m_needToOptimizeForOpening ? m_optimizedSize : m_originalSize;
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    if (std::max(w, h) <= 0.0f)
        return std::nullopt;
    // The arguments pass through snprintf unchecked, so each pattern must suit its values: %d for
    // the ints of the first choice, %.0f for the floating-point sizes of the others.
    auto format = [](const char* pattern, auto a, auto b) {
        char text[160];
        std::snprintf(text, sizeof text, pattern, a, b);
        return std::string(text);
    };
    static constexpr const char* kQuestion =
        "Please select the output image resolution (note that higher resolution images processing requires more "
        "time).";
    ResolutionChoice choice;
    if (m_needToOptimizeForOpening) {
        char title[320];
        std::snprintf(title, sizeof title, "%s %ix%i \n%s", "Original Size:", static_cast<int>(m_originalSize.width),
                      static_cast<int>(m_originalSize.height), kQuestion);
        choice.title = title;
        choice.options.push_back(format("Highest (%dx%d)", static_cast<int>(w), static_cast<int>(h)));
    } else {
        choice.title = kQuestion;
        choice.options.push_back(format("Original (%dx%d)", static_cast<int>(w), static_cast<int>(h)));
    }
    choice.sizes.push_back(size);
    // The kinds run from 2 down to 0 to keep the list in falling order, and each size is reduced
    // from the first choice, not from the previous one.
    static constexpr struct {
        int kind;
        const char* pattern;
    } kSmaller[] = {{2, "High (%.0fx%.0f)"}, {1, "Medium (%.0fx%.0f)"}, {0, "Low (%.0fx%.0f)"}};
    for (const auto& smaller : kSmaller) {
        const base::Size reduced = imageio::calcNewSize(smaller.kind, size);
        choice.options.push_back(format(smaller.pattern, reduced.width, reduced.height));
        choice.sizes.push_back(reduced);
    }
    return choice;
}

// Judges m_selectedSize, so the size must be chosen first. A refusal leaves the disk-full text in
// m_errorString.
bool ImageProvider::isEnoughFreeSpaceOnDisk(std::uint64_t freeBytes)
{
    if (imageio::isEnoughFreeSpaceOnDisk(m_selectedSize, freeBytes))
        return true;
    m_errorString = kDiskFullText;
    return false;
}

// Takes the EXIF value itself, 1 to 8, where convertFileExifOrient() takes an index from 0. The
// table is the same one shifted by a place: value 6 here and index 5 there both give 3. Other
// values count as upright.
int ImageProvider::convertExifOrientation(int exifValue)
{
    static constexpr int kCodes[9] = {0, 0, 0, 2, 2, 3, 3, 1, 1};
    return exifValue >= 1 && exifValue <= 8 ? kCodes[exifValue] : 0;
}

// An unnamed reason leaves m_refusal as it was, so a more telling one noted earlier is not lost.
void ImageProvider::noteDecodeFailure(const imageio::DecodeError& error)
{
    if (const OpenRefusal refusal = imageio::refusalOfDecodeError(error); refusal != OpenRefusal::KUnknown)
        m_refusal = refusal;
}

// Decides whether a header failure is final. True means the reason is recorded and the caller
// returns -1; false means nothing was recorded and the caller may try the platform's decoder.
bool ImageProvider::refusedForItsReason(const imageio::DecodeError& error)
{
    const OpenRefusal refusal = imageio::refusalOfDecodeError(error);
    if (refusal == OpenRefusal::KUnknown)
        return false;
    BRELVO_WARN("%s", error.what());
    m_refusal = refusal;
    m_errorString = imageio::kOpenFailedText;
    return true;
}

void ImageProvider::noteRefusedContent(std::span<const std::uint8_t> bytes, imageio::PlatformRefusal platform)
{
    // Fills a gap only: a reason already noted came from closer to the failure and stays.
    if (m_refusal == OpenRefusal::KUnknown)
        m_refusal = imageio::refusalOfContent(bytes, m_sourcePath, platform);
}

std::string ImageProvider::errorString() const
{
    // A disk too full for the tiles is the failure, whatever was read before.
    if (failedForDiskSpace())
        return m_errorString;
    // refusalText() may answer null for a reason without words of its own; the general text then
    // serves.
    if (const char* text = refusalText(m_refusal))
        return text;
    return m_errorString;
}

std::string ImageProvider::openFailureText() const
{
    // Unlike errorString(), this does not fall back on m_errorString: with no known reason the
    // user gets the plain loading text.
    if (failedForDiskSpace() || m_refusal != OpenRefusal::KUnknown)
        return errorString();
    return imageio::kLoadingFailedText;
}

int ImageProvider::convertFileExifOrient(int exifIndex) { return orientationCodeForExifIndex(exifIndex); }

// The base has no pixels to give; providers that can decode override this.
int ImageProvider::splitImage(ImageSplit&)
{
    BRELVO_WARN("This provider has no picture to decode");
    m_errorString = imageio::kOpenFailedText;
    return -1;
}

// The common end of the splitImage() forms: 0 when the tiles are stored, -1 after a failure.
// Decode errors met here are caught here, so the callers' own handlers, with their platform
// fallback, see only errors from opening the header.
int ImageProvider::splitWithDecoder(ImageSplit& split, imageio::RowDecoder& decoder, AlphaRule alpha,
                                    std::uint64_t openMode)
{
    imageio::RoadOptions options;
    // With no size selected yet, `wanted` keeps its default.
    if (m_selectedSize.width >= 1 && m_selectedSize.height >= 1)
        options.wanted = {static_cast<int>(m_selectedSize.width), static_cast<int>(m_selectedSize.height)};
    options.alpha = alpha;
    if (ImageProviderOpeningDelegate* delegate = m_openingDelegate) {
        // Held by shared pointer because the callback may be copied: the copies then agree on the
        // last percent sent. Starting at -1 lets 0 be reported too.
        auto last = std::make_shared<int>(-1);
        // A whole-picture opening counts its bands of rows and is the first
        // third of the work its caller reports.
        const bool whole = (openMode & imageio::KOpenWholeCopy) != 0;
        const int share = whole ? imageio::kWholePictureProgressShare : 1;
        options.progressByBands = whole;
        options.progress = base::ProgressRange([delegate, last, share](double fraction) {
            // Whole percents only: the receiver posts each one to the main thread.
            // The fraction is a count over less than a million; the nudge keeps an
            // exact percent from being truncated to the one below.
            const int percent = static_cast<int>(fraction * 100.0 + 1e-7) / share;
            // For example 0.29 × 100 is 28.999999999999996 in doubles, and the nudge makes it 29.
            // In a whole-picture opening 50 becomes 16 and 100 becomes 33, so several steps may
            // give the same number, sent once.
            if (percent != *last) {
                *last = percent;
                delegate->openingImageWithProgress(percent);
            }
        });
    }
    imageio::ImageSplitSink sink(split, openMode, m_host);
    try {
        const imageio::TileGrid grid = imageio::decodeToTiles(decoder, options, sink);
        // The tiles' copies are written behind: the photo counts as opened
        // only once they are all on disk.
        if (m_host && (openMode & imageio::KOpenUndoCopy))
            m_host->confirmUndoDataWritten();
        // The grid's size replaces the wanted one, so later steps work with what was really
        // decoded. A failed opening leaves the selection unchanged.
        m_selectedSize = {static_cast<double>(grid.imageWidth), static_cast<double>(grid.imageHeight)};
        return 0;
    } catch (const imageio::DecodeError& error) {
        BRELVO_WARN("The picture could not be decoded: %s", error.what());
        noteDecodeFailure(error);
        // Its header was read: what follows it is what failed.
        if (m_refusal == OpenRefusal::KUnknown)
            m_refusal = OpenRefusal::KDamaged;
        m_errorString = imageio::kOpenFailedText;
    } catch (const PhotoEditorError& error) {
        BRELVO_WARN("The picture's tiles could not be stored: %s", error.what());
        // A storage failure says nothing about the file, so m_refusal is left alone and just the
        // text tells a full disk from other errors.
        m_errorString = error.code() == PhotoEditorErrorCode::KDiskSpace ? kDiskFullText
                                                                          : imageio::kOpenFailedText;
    }
    // Reached after either kind of failure, so that tiles already handed to the sink do not
    // outlive the failed opening.
    sink.discard();
    return -1;
}

// Holds the whole decoded picture in memory, then feeds it as rows through the same road as the
// other decoders.
int ImageProvider::splitWithPlatform(ImageSplit& split, std::span<const std::uint8_t> bytes)
{
    imageio::PlatformRefusal why = imageio::PlatformRefusal::KUnknownKind;
    std::optional<imageio::RgbaImage> image = imageio::decodeWithPlatform(bytes, &why);
    if (!image) {
        BRELVO_WARN("The platform could not decode %s", m_sourcePath.c_str());
        noteRefusedContent(bytes, why);
        m_errorString = imageio::kOpenFailedText;
        return -1;
    }
    imageio::MemoryRowDecoder decoder(*image, imageio::AlphaKind::KStraight);
    // When both flags are set, mixing with black wins; TIFFImageProvider decides the other way
    // round.
    AlphaRule rule = AlphaRule::KKeep;
    if (m_shouldMixAlphaWithBlack)
        rule = AlphaRule::KMixWithBlack;
    else if (m_shouldFixHalfTransparentPixels)
        rule = AlphaRule::KMakeOpaque;
    return splitWithDecoder(split, decoder, rule, m_openMode);
}

namespace {

/// The most of an encoded picture that a save keeps in memory; a larger one
/// goes on in the temporary file.
constexpr std::uint64_t kSaveMemoryLimit = std::uint64_t{8} << 20;

/// What a save may hold in memory now: its limit, or a quarter of the free
/// memory when that is less.
std::uint64_t saveMemoryLimit(PhotoEditor& editor)
{
    PhotoEditorUserInterface* host = editor.getUserInterface();
    // Without a host four times the limit is assumed, so the quarter comes out as the full 8 MiB.
    // With 20 MiB available the save may hold 5 MiB.
    const std::uint64_t available = host ? host->getAvailableMemory() : kSaveMemoryLimit * 4;
    return std::min(kSaveMemoryLimit, available / 4);
}

}  // namespace

// Answers the saved path, or none after a failure. Standard exceptions end inside, and the
// delegate hears of the end once either way: an empty `failure` means success.
std::optional<std::filesystem::path> ImageProvider::save(PhotoEditor& editor, imageio::PhotoSaveTarget& target)
{
    const imageio::SaveFormat format = saveFormat();
    auto report = [this](int percent) {
        if (m_savingDelegate)
            m_savingDelegate->savingImageWithProgress(percent);
    };
    std::optional<std::string> failure;
    std::optional<std::filesystem::path> saved;
    try {
        int width = m_saveSize.x;
        int height = m_saveSize.y;
        // A negative save size asks for the editor's own size. Zero is not negative, so it goes on
        // to the check below and is refused.
        if (width < 0 || height < 0) {
            width = editor.getImageWidth();
            height = editor.getImageHeight();
        }
        if (width < 1 || height < 1)
            throw imageio::EncodeError("there is no picture to save");

        // Rounded up, as in encodeInBands(): 1100 rows make 3 bands and a step of 33.
        const int bands = (height + imageio::kSaveBandRows - 1) / imageio::kSaveBandRows;
        const int step = 100 / bands;
        int done = 0;
        imageio::EncodeJob job;
        job.size = {width, height};
        job.read = [&](std::uint8_t* rows, int y, int count) {
            // A request for the next band means the previous one has been encoded, so its step is
            // counted now. The first band has none before it. With a step of 33 a JPEG reports 8,
            // 33, 41, 66, 74 and, after encoding, 99.
            if (format != imageio::SaveFormat::KTiff && y > 0) {
                done += step;
                report(done);
            }
            if (!editor.readImageRegion(rows, 0, y, width, count, width, height, 0, -1))
                throw imageio::EncodeError("the picture could not be read back");
            if (format == imageio::SaveFormat::KTiff) {
                // TIFF counts rows instead: rows 512 to 1023 of 2048 give 49, and the last band
                // gives 99, which leaves 100 for the end.
                report((y + count - 1) * 100 / height);
                return;
            }
            report(static_cast<int>(step * 0.25 + done));
            if (format == imageio::SaveFormat::KPng)
                report(static_cast<int>(step * 0.35 + done));
        };
        // A provider that saves EXIF data but loaded none starts with a new block, so the saved
        // size can still be recorded. The job only points at the block, which m_exif_data keeps
        // alive through the encoding.
        if (savesExif()) {
            if (!m_exif_data)
                m_exif_data = std::make_unique<ExifBlock>();
            m_exif_data->updateForSave(static_cast<unsigned>(width), static_cast<unsigned>(height));
            job.exif = m_exif_data.get();
        }

        imageio::SaveOutput output(target.temporaryFolder(), saveMemoryLimit(editor));
        switch (format) {
        case imageio::SaveFormat::KJpeg:
            imageio::encodeJpeg(job, output);
            break;
        case imageio::SaveFormat::KPng:
            imageio::encodePng(job, output);
            break;
        case imageio::SaveFormat::KTiff:
            imageio::encodeTiff(job, output);
            break;
        }
        // The reader counts a band when the next is asked for, so the last band's step has to be
        // added here.
        if (format != imageio::SaveFormat::KTiff)
            report(done + step);
        if (reportsFinalHundred())
            report(100);

        // "IMG_1.jpg" is saved as "IMG_1-edited" and a source without a name as "photo-edited";
        // the format decides the extension, not the source.
        std::string stem = std::filesystem::path(m_originalFileName).stem().string();
        stem = (stem.empty() ? std::string("photo") : stem) + "-edited";
        std::error_code error;
        std::filesystem::path path =
            target.writeImageData(output.contents(), stem, imageio::extensionFor(format), error);
        // The code travels inside the exception so that the handler below can pass the system's
        // reason to the target.
        if (error)
            throw imageio::EncodeError("the photo library refused the picture: " + error.message(), error);
        saved = std::move(path);
    } catch (const imageio::EncodeError& error) {
        // EncodeError must be caught before its base std::exception, or the error code would be
        // lost. The handler after it reports an empty code.
        failure = error.what();
        target.noteSaveFailure(error.code());
        BRELVO_ERROR(">Save image error: %s", error.what());
    } catch (const std::exception& error) {
        failure = error.what();
        target.noteSaveFailure({});
        BRELVO_ERROR(">Save image error: %s", error.what());
    }
    if (m_savingDelegate)
        m_savingDelegate->didFinishSavingImageToLibraryWithError(failure);
    return saved;
}

// JPEG.

bool JPGImageProvider::initWithFile(const std::filesystem::path& path, PhotoEditorUserInterface* host)
{
    // The base goes first because it sets m_host, which saveExifToUndo() needs. The EXIF data is
    // loaded even when no size was found, and only the base's result is returned.
    const bool ok = ImageProvider::initWithFile(path, host);
    m_exif_data = std::make_unique<ExifBlock>();
    m_exif_data->loadFromFile(path);
    m_orientation = orientationCodeForExifIndex(m_exif_data->getOrientation());
    saveExifToUndo();
    return ok;
}

int JPGImageProvider::splitImage(ImageSplit& split)
{
    std::optional<std::vector<std::uint8_t>> bytes = readSource();
    if (!bytes)
        return -1;
    try {
        std::unique_ptr<imageio::RowDecoder> decoder = imageio::openJpegDecoder(*bytes);
        // The flags for transparency are not consulted on this path; they count only if the
        // platform's decoder takes over.
        return splitWithDecoder(split, *decoder, AlphaRule::KMixWithBlack, m_openMode);
    } catch (const imageio::DecodeError& error) {
        if (refusedForItsReason(error))
            return -1;
        // A header the JPEG decoder refuses for no reason it names may still
        // be a picture the platform reads; its answer is the answer.
        BRELVO_WARN("The JPEG header could not be read (%s); trying the platform's decoder", error.what());
        return splitWithPlatform(split, *bytes);
    }
}

// PNG.

int PNGImageProvider::splitImage(ImageSplit& split)
{
    std::optional<std::vector<std::uint8_t>> bytes = readSource();
    if (!bytes)
        return -1;
    AlphaRule rule = AlphaRule::KKeep;
    if (m_shouldMixAlphaWithBlack)
        rule = AlphaRule::KMixWithBlack;
    else if (m_shouldFixHalfTransparentPixels)
        rule = AlphaRule::KMakeOpaque;
    try {
        std::unique_ptr<imageio::RowDecoder> decoder = imageio::openPngDecoder(*bytes);
        return splitWithDecoder(split, *decoder, rule, m_openMode);
    } catch (const imageio::DecodeError& error) {
        if (refusedForItsReason(error))
            return -1;
        BRELVO_WARN("png error handling user_error_fn. Message: %s", error.what());
        return splitWithPlatform(split, *bytes);
    }
}

// Saves one layer at its own size with its transparency. Progress goes to the editor's user
// interface as a fraction; the saving delegate hears only of the end.
std::optional<std::filesystem::path> PNGImageProvider::saveLayer(PhotoEditor& editor, imageio::PhotoSaveTarget& target,
                                                                 int layerIndex, int width, int height)
{
    std::optional<std::string> failure;
    std::optional<std::filesystem::path> saved;
    try {
        if (width < 1 || height < 1)
            throw imageio::EncodeError("the layer has no pixels");
        const int bands = (height + imageio::kSaveBandRows - 1) / imageio::kSaveBandRows;
        // The inner division is in whole numbers: 3 bands give 0.20 each, so the bar goes from
        // 0.25 to 0.45, 0.65 and 0.85, while 7 bands give 0.08 each.
        const double share = (60 / bands) / 100.0;
        double progress = 0.25;
        PhotoEditorUserInterface* ui = editor.getUserInterface();
        imageio::EncodeJob job;
        job.size = {width, height};
        job.read = [&](std::uint8_t* rows, int y, int count) {
            if (!editor.readImageRegion(rows, 0, y, width, count, -1, -1, 0, layerIndex))
                throw imageio::EncodeError("the layer could not be read back");
            progress += share;
            ui->performUIAction(PhotoEditorActionId::KReportProgress, progress);
        };
        imageio::SaveOutput output(target.temporaryFolder(), saveMemoryLimit(editor));
        imageio::encodePng(job, output, true);
        std::error_code error;
        std::filesystem::path path = target.writeImageData(output.contents(), "layer", "png", error);
        if (error)
            throw imageio::EncodeError("the photo library refused the layer: " + error.message(), error);
        saved = std::move(path);
    } catch (const imageio::EncodeError& error) {
        failure = error.what();
        target.noteSaveFailure(error.code());
        BRELVO_ERROR(">error while saving PNG: %s", error.what());
    } catch (const std::exception& error) {
        failure = error.what();
        target.noteSaveFailure({});
        BRELVO_ERROR(">error while saving PNG: %s", error.what());
    }
    if (m_savingDelegate)
        m_savingDelegate->didFinishSavingImageToLibraryWithError(failure);
    return saved;
}

// TIFF.

bool TIFFImageProvider::initWithFile(const std::filesystem::path& path, PhotoEditorUserInterface* host)
{
    // As for JPEG, the base must set the host before the EXIF copy is saved, but m_orientation is
    // not set from the EXIF data here.
    const bool ok = ImageProvider::initWithFile(path, host);
    m_exif_data = std::make_unique<ExifBlock>();
    m_exif_data->loadFromFile(path);
    saveExifToUndo();
    return ok;
}

int TIFFImageProvider::splitImage(ImageSplit& split)
{
    std::optional<std::vector<std::uint8_t>> bytes = readSource();
    if (!bytes)
        return -1;
    // Making half-transparent pixels opaque takes precedence over mixing here.
    AlphaRule rule = AlphaRule::KKeep;
    if (m_shouldFixHalfTransparentPixels)
        rule = AlphaRule::KMakeOpaque;
    else if (m_shouldMixAlphaWithBlack)
        rule = AlphaRule::KMixWithBlack;
    try {
        std::unique_ptr<imageio::RowDecoder> decoder = imageio::openTiffDecoder(*bytes);
        return splitWithDecoder(split, *decoder, rule, m_openMode);
    } catch (const imageio::DecodeError& error) {
        BRELVO_WARN("Cannot read tiff image. %s", error.what());
        // The decoder's own reason is noted first; the look at the content then adds one only if
        // none was named. There is no fallback to the platform's decoder for TIFF.
        noteDecodeFailure(error);
        noteRefusedContent(*bytes);
        m_errorString = imageio::kOpenFailedText;
        return -1;
    }
}

// Platform images.

UIImageProvider::UIImageProvider() = default;

int UIImageProvider::splitImage(ImageSplit& split)
{
    std::optional<std::vector<std::uint8_t>> bytes = readSource();
    if (!bytes)
        return -1;
    // No row decoder is tried first: these kinds are the platform's from the start.
    return splitWithPlatform(split, *bytes);
}

// The clipboard.

std::unique_ptr<PasteboardImageProvider> PasteboardImageProvider::withImage(imageio::RgbaImage image,
                                                                            PhotoEditorUserInterface* host)
{
    // Checked on entry because splitImage() later copies rows by the size alone. A picture that
    // does not match its buffer gives a null provider.
    if (image.size.width < 1 || image.size.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.size.width) * image.size.height * 4)
        return nullptr;
    auto provider = std::make_unique<PasteboardImageProvider>();
    provider->m_host = host;
    provider->m_originalSize = {static_cast<double>(image.size.width), static_cast<double>(image.size.height)};
    provider->m_image = std::move(image);
    return provider;
}

int PasteboardImageProvider::splitImage(ImageSplit& split)
{
    // Whatever the flags say: tiles as undo files only, transparency laid over black.
    imageio::MemoryRowDecoder decoder(m_image, imageio::AlphaKind::KStraight);
    // Each call starts a new decoder at the first row, and m_image stays with the provider, so
    // splitting again is possible.
    return splitWithDecoder(split, decoder, AlphaRule::KMixWithBlack, imageio::KOpenUndoCopy);
}

// Session forms.

std::unique_ptr<ImageProvideSerializer> ImageProvider::createSerializer() const
{
    // Providers without an override of their own get this base form; the ones below choose the
    // serializer of their kind.
    return std::make_unique<BaseImageProviderSerializer>(*this);
}

std::unique_ptr<ImageProvideSerializer> JPGImageProvider::createSerializer() const
{
    return std::make_unique<JpegImageProviderSerializer>(*this);
}

std::unique_ptr<ImageProvideSerializer> PNGImageProvider::createSerializer() const
{
    return std::make_unique<PngImageProviderSerializer>(*this);
}

std::unique_ptr<ImageProvideSerializer> TIFFImageProvider::createSerializer() const
{
    return std::make_unique<TiffImageProviderSerializer>(*this);
}

std::unique_ptr<ImageProvideSerializer> UIImageProvider::createSerializer() const
{
    return std::make_unique<UiImageProviderSerializer>(*this);
}
