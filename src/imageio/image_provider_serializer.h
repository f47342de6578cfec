#pragma once

#include "opengl/photoeditor/session/serialize_factory.h"
#include "opengl/photoeditor/session/session_object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class ImageProvider;
class PhotoEditorUserInterface;

/// The session form of the open photo's provider: every field it needs to
/// save again after a restart. The metadata and EXIF data stay in their undo
/// data files; only their numbers are kept here.
class ImageProvideSerializer : public SessionObject {
public:
    /// A new provider of the serializer's class, filled from it. `host`
    /// reads the undo copies back; it may be null (nothing is read then).
    [[nodiscard]] virtual std::unique_ptr<ImageProvider> createImageProvider(PhotoEditorUserInterface* host) = 0;
    virtual void restoreImageProvider(ImageProvider& provider, PhotoEditorUserInterface* host) = 0;
};

class BaseImageProviderSerializer : public ImageProvideSerializer {
public:
    /// Empty, for loading.
    BaseImageProviderSerializer();
    /// The provider's state now; sizes truncated to whole pixels.
    explicit BaseImageProviderSerializer(const ImageProvider& provider);

    const std::string& getTypeName() const override;
    void serialize(SessionStorage* storage) override;
    std::unique_ptr<ImageProvider> createImageProvider(PhotoEditorUserInterface* host) override;
    void restoreImageProvider(ImageProvider& provider, PhotoEditorUserInterface* host) override;

    std::pair<int, int> m_originalSize{0, 0};
    std::pair<int, int> m_optimizedSize{0, 0};
    std::pair<int, int> m_selectedSize{0, 0};
    int m_metadataUndo = 0;
    float m_scale = 1.0f;
    int m_orientation = 0;
    std::optional<std::string> m_extension;
    std::optional<std::string> m_originalFileName;
    std::pair<float, float> m_dpiSize{0.0f, 0.0f};
    int m_exifUndo = 0;
    bool m_needToOptimize = false;
    bool m_mixAlpha = false;
    bool m_fixAlpha = false;
    unsigned long m_openMode = 0;

protected:
    /// A provider of the class this serializer stands for, in its defaults.
    virtual std::unique_ptr<ImageProvider> makeProvider() const;
};

class JpegImageProviderSerializer : public BaseImageProviderSerializer {
public:
    using BaseImageProviderSerializer::BaseImageProviderSerializer;
    const std::string& getTypeName() const override;

protected:
    std::unique_ptr<ImageProvider> makeProvider() const override;
};

class PngImageProviderSerializer : public BaseImageProviderSerializer {
public:
    using BaseImageProviderSerializer::BaseImageProviderSerializer;
    const std::string& getTypeName() const override;

protected:
    std::unique_ptr<ImageProvider> makeProvider() const override;
};

class TiffImageProviderSerializer : public BaseImageProviderSerializer {
public:
    using BaseImageProviderSerializer::BaseImageProviderSerializer;
    const std::string& getTypeName() const override;

protected:
    std::unique_ptr<ImageProvider> makeProvider() const override;
};

/// Saved under the type name "UIImageProviderSerializer".
class UiImageProviderSerializer : public BaseImageProviderSerializer {
public:
    using BaseImageProviderSerializer::BaseImageProviderSerializer;
    const std::string& getTypeName() const override;

protected:
    std::unique_ptr<ImageProvider> makeProvider() const override;
};

/// Camera RAW photos; adds no fields of its own.
class RawImageProviderSerializer : public BaseImageProviderSerializer {
public:
    using BaseImageProviderSerializer::BaseImageProviderSerializer;
    const std::string& getTypeName() const override;

protected:
    std::unique_ptr<ImageProvider> makeProvider() const override;
};

using BaseImageProviderSerializerCreator = SessionObjectCreator<BaseImageProviderSerializer>;
using JpegImageProviderSerializerCreator = SessionObjectCreator<JpegImageProviderSerializer>;
using PngImageProviderSerializerCreator = SessionObjectCreator<PngImageProviderSerializer>;
using TiffImageProviderSerializerCreator = SessionObjectCreator<TiffImageProviderSerializer>;
using UiImageProviderSerializerCreator = SessionObjectCreator<UiImageProviderSerializer>;
using RawImageProviderSerializerCreator = SessionObjectCreator<RawImageProviderSerializer>;

/// Registers the six creators with the process-wide factory, once.
void registerImageProviderSerializers();
