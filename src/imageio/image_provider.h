#pragma once

#include "base/files.h"
#include "base/geometry.h"
#include "imageio/band_road.h"
#include "imageio/image_encoder.h"
#include "imageio/image_split_sink.h"
#include "imageio/open_refusal.h"
#include "opengl/photoeditor/image_split.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

class ExifBlock;
class ImageProvideSerializer;
class PhotoEditor;
class PhotoEditorUserInterface;

/// Receives opening progress, in percent. Implementations post it to the
/// main thread and return at once: the decoding worker never waits for it.
class ImageProviderOpeningDelegate {
public:
    virtual ~ImageProviderOpeningDelegate() = default;
    virtual void openingImageWithProgress(double percent) = 0;
};

/// Receives saving progress (integer percent) and exactly one completion per
/// save: no error, or the error's text. Implementations post to the main
/// thread and return at once.
class ImageProviderSavingDelegate {
public:
    virtual ~ImageProviderSavingDelegate() = default;
    virtual void savingImageWithProgress(int percent) = 0;
    virtual void didFinishSavingImageToLibraryWithError(const std::optional<std::string>& error) = 0;
};

namespace imageio {

/// Where a saved picture goes: the photo library, which stores the encoded
/// bytes under a new name of its own, complete or not at all. The bytes come
/// piece by piece, so that a large picture is never whole in memory.
/// Answers the new file's path, or sets `error`.
class PhotoSaveTarget {
public:
    virtual ~PhotoSaveTarget() = default;
    virtual std::filesystem::path writeImageData(const base::ByteSource& bytes, const std::string& stem,
                                                 const std::string& extension, std::error_code& error) = 0;
    /// Where a save that outgrows its memory keeps the encoded picture until
    /// it is handed over ("save.dat").
    virtual std::filesystem::path temporaryFolder() const { return std::filesystem::temp_directory_path(); }
    /// The save failed before or while the picture was handed over; `error`
    /// is the system's error where a write failed, else empty.
    virtual void noteSaveFailure(const std::error_code& error) {}
};

/// The platform's decoder for pictures that no format provider reads: the
/// whole picture, upright, as straight RGBA; nothing, with `why` set, when it
/// cannot decode. The shell installs it; without one such pictures do not
/// open, as of a kind no decoder takes.
using PlatformImageDecoder =
    std::function<std::optional<RgbaImage>(std::span<const std::uint8_t> bytes, PlatformRefusal& why)>;
void setPlatformImageDecoder(PlatformImageDecoder decoder);
/// Nothing, with `why` set when asked for, when the platform cannot decode.
std::optional<RgbaImage> decodeWithPlatform(std::span<const std::uint8_t> bytes, PlatformRefusal* why = nullptr);

/// A row decoder over a whole picture already in memory (a platform-decoded
/// file or the clipboard's picture), so that it takes the same road to the
/// tiles as the format decoders.
class MemoryRowDecoder final : public RowDecoder {
public:
    MemoryRowDecoder(const RgbaImage& image, AlphaKind alpha) : m_image(image), m_alpha(alpha) {}
    base::IntSize size() const override { return m_image.size; }
    AlphaKind alphaKind() const override { return m_alpha; }
    void readRows(std::uint8_t* rows, int count) override;

private:
    const RgbaImage& m_image;
    AlphaKind m_alpha;
    int m_next = 0;
};

enum class SaveFormat : std::uint8_t { KJpeg, KPng, KTiff };

/// The extension a saved file of this format gets, lower case.
const char* extensionFor(SaveFormat format);

}  // namespace imageio

/// The resolution choice offered before opening: a title and four options
/// with the sizes they stand for, in English (the shell localises them).
struct ResolutionChoice {
    std::string title;
    std::vector<std::string> options;
    std::vector<base::Size> sizes;
};

/// The source of the open photo: where it came from, its EXIF block, the
/// working size chosen for editing, and the tiles it was decoded into. The
/// shell keeps it while the photo is edited and saves through it.
///
/// Opening (`splitImage`) runs on a worker and takes `GLLock` per tile for
/// the textures; saving runs on a worker and takes the lock per band
/// through the editor's read-back. Sizes are in upright pixels.
class ImageProvider {
public:
    ImageProvider();
    /// Gives back the undo copies of the EXIF data and the metadata.
    virtual ~ImageProvider();
    ImageProvider(const ImageProvider&) = delete;
    ImageProvider& operator=(const ImageProvider&) = delete;

    /// A provider of the kind the file's name and first bytes call for, set
    /// up for that file. `host` keeps the undo copies; it may be null.
    static std::unique_ptr<ImageProvider> loadImageWithFile(const std::filesystem::path& path,
                                                            PhotoEditorUserInterface* host);

    /// Reads the file's size and, for the formats that carry one, its EXIF
    /// data. False, with `errorString` set, when the file cannot be read.
    virtual bool initWithFile(const std::filesystem::path& path, PhotoEditorUserInterface* host);

    /// Decodes the picture at `selectedSize` (the original size when unset)
    /// into `split`: 0, or −1 with `errorString` set and `split` left empty.
    virtual int splitImage(ImageSplit& split);
    /// Into the provider's own split.
    int splitImage() { return splitImage(m_imsplit); }

    /// Writes the edited picture to `target` at `saveSize` (or the canvas
    /// size), read back in bands from `editor`. Progress and exactly one
    /// completion go to the saving delegate, if there is one. Answers the
    /// saved file's path, or nothing after a failure.
    std::optional<std::filesystem::path> save(PhotoEditor& editor, imageio::PhotoSaveTarget& target);

    /// The format `save` writes.
    virtual imageio::SaveFormat saveFormat() const { return imageio::SaveFormat::KJpeg; }

    // Working size, in the order the opening road calls them.
    /// Sets scale, optimized size and whether to optimise: by the megapixel
    /// option (non-zero), or else by `freeMiB` of memory with the editor's
    /// current `canvas` counted as available.
    void optimizeForMemory(float megapixels, base::IntSize canvas, double freeMiB);
    /// The resolution choice, or nothing for a picture without size.
    std::optional<ResolutionChoice> getDialogBox() const;
    /// Whether the tiles of the selected size fit `freeBytes`; false with
    /// `errorString` set.
    bool isEnoughFreeSpaceOnDisk(std::uint64_t freeBytes);

    // Orientation codes: 0 upright, 2 upside down, 1 and 3 the quarter turns.
    /// Of an EXIF orientation value (1 to 8).
    static int convertExifOrientation(int exifValue);
    /// Of a zero-based EXIF orientation index, as ExifBlock answers it.
    static int convertFileExifOrient(int exifIndex);

    /// The EXIF data as a stored copy in an undo data file of the host.
    void saveExifToUndo();

    /// The provider's session form, owned by the caller.
    [[nodiscard]] virtual std::unique_ptr<ImageProvideSerializer> createSerializer() const;

    // Properties.
    base::Size originalSize() const { return m_originalSize; }
    void setOriginalSize(base::Size size) { m_originalSize = size; }
    base::Size optimizedSize() const { return m_optimizedSize; }
    void setOptimizedSize(base::Size size) { m_optimizedSize = size; }
    base::Size selectedSize() const { return m_selectedSize; }
    void setSelectedSize(base::Size size) { m_selectedSize = size; }
    base::Size DPIsize() const { return m_DPIsize; }
    void setDPIsize(base::Size size) { m_DPIsize = size; }
    float scale() const { return m_scale; }
    void setScale(float scale) { m_scale = scale; }
    int orientation() const { return m_orientation; }
    void setOrientation(int orientation) { m_orientation = orientation; }
    bool shouldMixAlphaWithBlack() const { return m_shouldMixAlphaWithBlack; }
    void setShouldMixAlphaWithBlack(bool mix) { m_shouldMixAlphaWithBlack = mix; }
    bool shouldFixHalfTransparentPixels() const { return m_shouldFixHalfTransparentPixels; }
    void setShouldFixHalfTransparentPixels(bool fix) { m_shouldFixHalfTransparentPixels = fix; }
    std::uint64_t openMode() const { return m_openMode; }
    void setOpenMode(std::uint64_t mode) { m_openMode = mode; }
    base::IntPoint saveSize() const { return m_saveSize; }
    void setSaveSize(base::IntPoint size) { m_saveSize = size; }
    const std::string& extension() const { return m_extension; }
    void setExtension(std::string extension) { m_extension = std::move(extension); }
    const std::string& originalFileName() const { return m_originalFileName; }
    /// For the session form only: the name a restored provider saves under.
    void setOriginalFileName(std::string name) { m_originalFileName = std::move(name); }
    /// Why opening failed, for whoever reports it: the reason in the user's
    /// words when the file was refused for one, else what went wrong.
    std::string errorString() const;
    /// The error of a photo whose tiles the disk could not hold.
    static constexpr const char* kDiskFullText = "Not enough free disk space";
    bool failedForDiskSpace() const { return m_errorString == kDiskFullText; }
    void setErrorString(std::string text) { m_errorString = std::move(text); }
    /// Why the file could not be opened, as far as the provider knows.
    OpenRefusal refusal() const { return m_refusal; }
    /// Takes the reason a decoder gave for refusing the file.
    void noteDecodeFailure(const imageio::DecodeError& error);
    /// Takes the reason `error` names, if it names one; false, and nothing
    /// taken, when it says only that decoding failed.
    bool refusedForItsReason(const imageio::DecodeError& error);
    /// Takes the reason `bytes` give, once no decoder read them and none said
    /// why: see `refusalOfContent`.
    void noteRefusedContent(std::span<const std::uint8_t> bytes,
                            imageio::PlatformRefusal platform = imageio::PlatformRefusal::KUnknownKind);
    /// What the window tells the user when opening failed: `errorString`
    /// when the file was refused for a reason or the disk was full, else
    /// "Loading failed". Not yet localised.
    std::string openFailureText() const;
    const std::filesystem::path& sourcePath() const { return m_sourcePath; }
    ImageProviderOpeningDelegate* openingDelegate() const { return m_openingDelegate; }
    void setOpeningDelegate(ImageProviderOpeningDelegate* delegate) { m_openingDelegate = delegate; }
    ImageProviderSavingDelegate* savingDelegate() const { return m_savingDelegate; }
    void setSavingDelegate(ImageProviderSavingDelegate* delegate) { m_savingDelegate = delegate; }
    PhotoEditorUserInterface* host() const { return m_host; }
    void setHost(PhotoEditorUserInterface* host) { m_host = host; }

    /// The tiles of the opened picture.
    ImageSplit m_imsplit;
    /// The photo's EXIF data; null when it has none.
    std::unique_ptr<ExifBlock> m_exif_data;
    bool m_needToOptimizeForOpening = false;
    int m_metaDataUndo = 0;
    int m_exifUndo = 0;
    /// The undo copies belong to an editing session on disk that still names
    /// them: the provider leaves them there when it goes.
    void leaveUndoCopies() { m_leavesUndoCopies = true; }
    bool m_leavesUndoCopies = false;

protected:
    /// The road every provider shares: `decoder`'s rows into `split`'s tiles
    /// at the selected size, under the provider's alpha rule and open mode.
    int splitWithDecoder(ImageSplit& split, imageio::RowDecoder& decoder, imageio::AlphaRule alpha,
                         std::uint64_t openMode);
    /// Opens the source through the platform's decoder into `split`.
    int splitWithPlatform(ImageSplit& split, std::span<const std::uint8_t> bytes);
    /// Takes `path` as the source: its name, extension and host.
    void rememberSource(const std::filesystem::path& path, PhotoEditorUserInterface* host);
    /// The source file's bytes, or nothing with `errorString` set.
    std::optional<std::vector<std::uint8_t>> readSource();

    /// Whether `save` ends with a final report of 100.
    virtual bool reportsFinalHundred() const { return false; }
    /// Whether `save` embeds the rewritten EXIF data.
    virtual bool savesExif() const { return true; }

    base::Size m_originalSize;
    base::Size m_optimizedSize;
    base::Size m_selectedSize;
    base::Size m_DPIsize{72.0, 72.0};
    float m_scale = 1.0f;
    int m_orientation = 0;
    bool m_shouldMixAlphaWithBlack = true;
    bool m_shouldFixHalfTransparentPixels = false;
    std::uint64_t m_openMode = imageio::kDefaultOpenMode;
    base::IntPoint m_saveSize{-1, -1};
    std::string m_extension;
    std::string m_originalFileName;
    std::string m_errorString;
    OpenRefusal m_refusal = OpenRefusal::KUnknown;
    std::filesystem::path m_sourcePath;
    ImageProviderOpeningDelegate* m_openingDelegate = nullptr;
    ImageProviderSavingDelegate* m_savingDelegate = nullptr;
    PhotoEditorUserInterface* m_host = nullptr;
};

/// JPEG photos: EXIF read at once, decoded by the JPEG decoder (the platform
/// decoder when it refuses the file), saved as JPEG of quality 100 with the
/// EXIF data rewritten.
class JPGImageProvider : public ImageProvider {
public:
    std::unique_ptr<ImageProvideSerializer> createSerializer() const override;
    bool initWithFile(const std::filesystem::path& path, PhotoEditorUserInterface* host) override;
    int splitImage(ImageSplit& split) override;
    using ImageProvider::splitImage;

protected:
    bool reportsFinalHundred() const override { return true; }
};

/// PNG photos, saved as RGB PNG with the EXIF data as an eXIf chunk.
class PNGImageProvider : public ImageProvider {
public:
    std::unique_ptr<ImageProvideSerializer> createSerializer() const override;
    int splitImage(ImageSplit& split) override;
    using ImageProvider::splitImage;
    imageio::SaveFormat saveFormat() const override { return imageio::SaveFormat::KPng; }

    /// One layer of the document, width × height at its own size, as an RGBA
    /// PNG with its transparency. Progress goes to the host as fractions
    /// (action 36); the completion, if a delegate is set, as for `save`.
    std::optional<std::filesystem::path> saveLayer(PhotoEditor& editor, imageio::PhotoSaveTarget& target,
                                                   int layerIndex, int width, int height);

protected:
    bool reportsFinalHundred() const override { return true; }
};

/// TIFF photos, saved as LZW RGBA TIFF with the EXIF data as tags.
class TIFFImageProvider : public ImageProvider {
public:
    std::unique_ptr<ImageProvideSerializer> createSerializer() const override;
    bool initWithFile(const std::filesystem::path& path, PhotoEditorUserInterface* host) override;
    int splitImage(ImageSplit& split) override;
    using ImageProvider::splitImage;
    imageio::SaveFormat saveFormat() const override { return imageio::SaveFormat::KTiff; }
};

/// Every other picture: decoded by the platform, saved as JPEG.
class UIImageProvider : public ImageProvider {
public:
    std::unique_ptr<ImageProvideSerializer> createSerializer() const override;
    UIImageProvider();
    int splitImage(ImageSplit& split) override;
    using ImageProvider::splitImage;
};

/// The clipboard's picture: always opaque, its tiles kept as undo data files
/// only; saved as JPEG without metadata.
class PasteboardImageProvider : public ImageProvider {
public:
    /// Null when `image` is empty.
    static std::unique_ptr<PasteboardImageProvider> withImage(imageio::RgbaImage image,
                                                              PhotoEditorUserInterface* host);
    int splitImage(ImageSplit& split) override;
    using ImageProvider::splitImage;

protected:
    bool savesExif() const override { return false; }

private:
    imageio::RgbaImage m_image;
};
