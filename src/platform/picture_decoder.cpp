#include "platform/picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace platform {

std::optional<DecodedPicture> decodePicture(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return std::nullopt;
    // The buffer reads the caller's bytes in place.
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    if (declared.isValid()
        && static_cast<std::uint64_t>(declared.width()) * static_cast<std::uint64_t>(declared.height()) * 4
               > kMaxDecodedBytes)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    if (static_cast<std::uint64_t>(image.width()) * static_cast<std::uint64_t>(image.height()) * 4 > kMaxDecodedBytes)
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        return std::nullopt;
    DecodedPicture picture;
    picture.size = {image.width(), image.height()};
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 4;
    picture.rgba.resize(rowBytes * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), rowBytes, picture.rgba.data() + rowBytes * static_cast<std::size_t>(y));
    return picture;
}

}  // namespace platform
