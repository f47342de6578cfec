/*
 * Decodes encoded picture bytes held in memory into tightly packed RGBA rows. A reader over the
 * caller's bytes first says whether it knows the format, then its declared size is checked, and
 * only then are pixels decoded. Each step that fails reports its own reason through one helper.
 */
#include "platform/picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace platform {

std::optional<DecodedPicture> decodePicture(std::span<const std::uint8_t> bytes, PictureFailure* why)
{
    const auto refuse = [why](PictureFailure failure) -> std::optional<DecodedPicture> {
        if (why)
            *why = failure;
        return std::nullopt;
    };
    if (bytes.empty())
        return refuse(PictureFailure::KUnknownKind);
    // The buffer reads the caller's bytes in place.
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return refuse(PictureFailure::KUnknownKind);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Whether a plug-in takes the bytes, asked before the reader moves on.
    if (!reader.canRead())
        return refuse(PictureFailure::KUnknownKind);
    const QSize declared = reader.size();
    // The limit itself is allowed: 16384x16384 at 4 bytes is exactly 1 << 30. Widening to 64 bits
    // first keeps the product from overflowing int.
    if (declared.isValid()
        && static_cast<std::uint64_t>(declared.width()) * static_cast<std::uint64_t>(declared.height()) * 4
               > kMaxDecodedBytes)
        return refuse(PictureFailure::KTooLarge);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return refuse(PictureFailure::KDamaged);
    // Checked again on the real image, since a format may not declare its size.
    if (static_cast<std::uint64_t>(image.width()) * static_cast<std::uint64_t>(image.height()) * 4 > kMaxDecodedBytes)
        return refuse(PictureFailure::KTooLarge);
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.isNull())
        return refuse(PictureFailure::KTooLarge);
    DecodedPicture picture;
    picture.size = {image.width(), image.height()};
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * 4;
    picture.rgba.resize(rowBytes * static_cast<std::size_t>(image.height()));
    // Row y starts at y * width * 4, so at width 100 row 2 starts at byte 800.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), rowBytes, picture.rgba.data() + rowBytes * static_cast<std::size_t>(y));
    return picture;
}

}  // namespace platform
