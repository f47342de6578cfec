/*
 * Converts an image provider into a plain record that a session can store, and builds a provider
 * from that record again. The constructor copies the provider's fields, and serialize passes each
 * one through the storage under a fixed key, the same code serving saving and loading. On the way
 * back createImageProvider asks makeProvider for an object of the right class and
 * restoreImageProvider fills it. The derived serializers differ from the base in their type name
 * and in the provider class they make. EXIF data is kept as an undo number, so restoring it needs
 * a host that can load that copy.
 */
#include "imageio/image_provider_serializer.h"

#include "base/log.h"
#include "imageio/exif_block.h"
#include "imageio/image_provider.h"
#include "imageio/raw_image_provider.h"
#include "opengl/photoeditor/photo_editor_user_interface.h"
#include "opengl/photoeditor/session/session_storage.h"

#include <mutex>

namespace {

// The casts cut toward zero, so 1023.9 × 768.5 is stored as 1023 × 768. Both sides must fit an
// int.
std::pair<int, int> truncated(base::Size size)
{
    return {static_cast<int>(size.width), static_cast<int>(size.height)};
}

// A double holds every int of the usual 32 bits exactly, so a size that was stored once no longer
// changes in later rounds of saving and loading.
base::Size sizeOf(std::pair<int, int> pair)
{
    return {static_cast<double>(pair.first), static_cast<double>(pair.second)};
}

/// A text key: an absent text is saved empty; loading always gives a text.
void serializeText(SessionStorage* storage, const std::string& key, std::optional<std::string>& field)
{
    std::string text = field.value_or(std::string());
    // The call may read or write, so it works on a local copy; the field is assigned only when
    // loading, and saving leaves an absent text absent.
    serializeValue(storage, key, text);
    if (storage->isLoading())
        field = std::move(text);
}

}  // namespace

BaseImageProviderSerializer::BaseImageProviderSerializer() = default;

// Takes a snapshot: later changes to the provider do not reach the record. The save size, source
// path and delegates are not taken, so a provider made from the record has its defaults for them.
BaseImageProviderSerializer::BaseImageProviderSerializer(const ImageProvider& provider)
    : m_originalSize(truncated(provider.originalSize())),
      m_optimizedSize(truncated(provider.optimizedSize())),
      m_selectedSize(truncated(provider.selectedSize())),
      m_metadataUndo(provider.m_metaDataUndo),
      m_scale(provider.scale()),
      m_orientation(provider.orientation()),
      m_dpiSize{static_cast<float>(provider.DPIsize().width), static_cast<float>(provider.DPIsize().height)},
      m_exifUndo(provider.m_exifUndo),
      m_needToOptimize(provider.m_needToOptimizeForOpening),
      m_mixAlpha(provider.shouldMixAlphaWithBlack()),
      m_fixAlpha(provider.shouldFixHalfTransparentPixels()),
      m_openMode(provider.openMode())
{
    // An empty text leaves the optional unset; serializeText writes it as an empty string all the
    // same.
    if (!provider.extension().empty())
        m_extension = provider.extension();
    if (!provider.originalFileName().empty())
        m_originalFileName = provider.originalFileName();
}

const std::string& BaseImageProviderSerializer::getTypeName() const
{
    static const std::string name = "BaseImageProviderSerializer";
    return name;
}

// The keys are the stored form of the record: renaming one here cuts the field off from sessions
// already written with the old key.
void BaseImageProviderSerializer::serialize(SessionStorage* storage)
{
    serializeValue(storage, "original_size", m_originalSize);
    serializeValue(storage, "optimized_size", m_optimizedSize);
    serializeValue(storage, "selected_size", m_selectedSize);
    serializeValue(storage, "metadata_undo", m_metadataUndo);
    serializeValue(storage, "scale", m_scale);
    serializeValue(storage, "orientation", m_orientation);
    serializeValue(storage, "mix_alpha", m_mixAlpha);
    serializeValue(storage, "fix_alpha", m_fixAlpha);
    serializeValue(storage, "open_mode", m_openMode);
    serializeText(storage, "extension", m_extension);
    serializeText(storage, "original_file_name", m_originalFileName);
    serializeValue(storage, "dpi_size", m_dpiSize);
    serializeValue(storage, "exif_undo", m_exifUndo);
    serializeValue(storage, "need_to_optimize", m_needToOptimize);
}

std::unique_ptr<ImageProvider> BaseImageProviderSerializer::makeProvider() const
{
    return std::make_unique<ImageProvider>();
}

// The virtual makeProvider chooses the class, and the shared restore then overwrites the defaults,
// so a derived serializer without fields of its own needs no restore code.
std::unique_ptr<ImageProvider> BaseImageProviderSerializer::createImageProvider(PhotoEditorUserInterface* host)
{
    std::unique_ptr<ImageProvider> provider = makeProvider();
    restoreImageProvider(*provider, host);
    return provider;
}

void BaseImageProviderSerializer::restoreImageProvider(ImageProvider& provider, PhotoEditorUserInterface* host)
{
    provider.setHost(host);
    provider.setOriginalSize(sizeOf(m_originalSize));
    provider.setOptimizedSize(sizeOf(m_optimizedSize));
    provider.setSelectedSize(sizeOf(m_selectedSize));
    provider.setScale(m_scale);
    provider.setOrientation(m_orientation);
    provider.setExtension(m_extension.value_or(std::string()));
    provider.setOriginalFileName(m_originalFileName.value_or(std::string()));
    provider.setDPIsize({m_dpiSize.first, m_dpiSize.second});
    // The provider now answers for the undo copies: it gives them back when it goes.
    provider.m_exifUndo = m_exifUndo;
    provider.m_metaDataUndo = m_metadataUndo;
    provider.setShouldMixAlphaWithBlack(m_mixAlpha);
    provider.setShouldFixHalfTransparentPixels(m_fixAlpha);
    provider.setOpenMode(m_openMode);

    // Clears what an already used provider may hold, so that old EXIF data does not survive when
    // the number is 0 or there is no host.
    provider.m_exif_data.reset();
    // The number 0 stands for no copy. Without a host the number has still been handed over above,
    // but the block stays null.
    if (m_exifUndo != 0 && host) {
        std::optional<std::vector<std::uint8_t>> bytes = host->loadUndoData(m_exifUndo);
        auto block = std::make_unique<ExifBlock>();
        // When the copy cannot be loaded, the provider still gets a block, one into which nothing
        // was loaded, rather than null.
        if (bytes)
            block->loadFromMemory(bytes->data(), bytes->size());
        else
            BRELVO_WARN("The EXIF copy %d of the opened image is missing", m_exifUndo);
        provider.m_exif_data = std::move(block);
    }
    provider.m_needToOptimizeForOpening = m_needToOptimize;
}

const std::string& JpegImageProviderSerializer::getTypeName() const
{
    static const std::string name = "JpegImageProviderSerializer";
    return name;
}

std::unique_ptr<ImageProvider> JpegImageProviderSerializer::makeProvider() const
{
    return std::make_unique<JPGImageProvider>();
}

const std::string& PngImageProviderSerializer::getTypeName() const
{
    static const std::string name = "PngImageProviderSerializer";
    return name;
}

std::unique_ptr<ImageProvider> PngImageProviderSerializer::makeProvider() const
{
    return std::make_unique<PNGImageProvider>();
}

const std::string& TiffImageProviderSerializer::getTypeName() const
{
    static const std::string name = "TiffImageProviderSerializer";
    return name;
}

std::unique_ptr<ImageProvider> TiffImageProviderSerializer::makeProvider() const
{
    return std::make_unique<TIFFImageProvider>();
}

const std::string& UiImageProviderSerializer::getTypeName() const
{
    static const std::string name = "UIImageProviderSerializer";
    return name;
}

std::unique_ptr<ImageProvider> UiImageProviderSerializer::makeProvider() const
{
    return std::make_unique<UIImageProvider>();
}

const std::string& RawImageProviderSerializer::getTypeName() const
{
    static const std::string name = "RawImageProviderSerializer";
    return name;
}

std::unique_ptr<ImageProvider> RawImageProviderSerializer::makeProvider() const
{
    return std::make_unique<RAWImageProvider>();
}

// May be called repeatedly and from several threads: call_once runs the lambda for one caller
// while the others wait for it to finish. A further serializer class needs its own line here to be
// registered with the rest.
void registerImageProviderSerializers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerSessionCreator<BaseImageProviderSerializer>();
        registerSessionCreator<JpegImageProviderSerializer>();
        registerSessionCreator<PngImageProviderSerializer>();
        registerSessionCreator<TiffImageProviderSerializer>();
        registerSessionCreator<UiImageProviderSerializer>();
        registerSessionCreator<RawImageProviderSerializer>();
    });
}
