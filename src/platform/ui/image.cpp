/*
 * Keeps decoded pixels with a scale and cap insets in shared data, and converts them from and to
 * files, encoded bytes and RGBA rows. Loading that fails gives a null image, which the accessors
 * answer with empty or neutral values. Changing the insets or the scale makes a new data block, so
 * images sharing the old one are unaffected.
 */
#include "platform/ui/image.h"

#include "platform/ui/qt_bridge.h"

#include <QByteArray>

#include <cstring>

namespace ui {

Image Image::fromFile(const std::filesystem::path& path)
{
    QImage image;
    if (!image.load(QString::fromStdString(path.string())))
        return {};
    const std::string stem = path.stem().string();
    const double scale = stem.size() > 3 && stem.ends_with("@2x") ? 2.0 : 1.0;
    return imageFromQt(std::move(image), scale);
}

Image Image::fromEncoded(std::span<const std::uint8_t> bytes, double scale)
{
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
        return {};
    return imageFromQt(std::move(image), scale);
}

Image Image::fromRGBA(int width, int height, std::span<const std::uint8_t> rgba, double scale)
{
    // The sizes are widened before multiplying, so large dimensions do not overflow int. Surplus
    // bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4)
        return {};
    QImage image(width, height, QImage::Format_RGBA8888);
    // Source rows are tightly packed at four bytes a pixel.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), rgba.data() + size_t(y) * size_t(width) * 4, size_t(width) * 4);
    return imageFromQt(std::move(image), scale);
}

Size Image::size() const
{
    if (!m_data)
        return {};
    return {m_data->image.width() / m_data->scale, m_data->image.height() / m_data->scale};
}

base::IntSize Image::pixelSize() const
{
    if (!m_data)
        return {};
    return {m_data->image.width(), m_data->image.height()};
}

double Image::scale() const { return m_data ? m_data->scale : 1.0; }

Image Image::resizable(const EdgeInsets& capInsets) const
{
    if (!m_data)
        return {};
    // QImage shares its pixels until one copy is written to, so this does not duplicate them.
    auto data = std::make_shared<Data>(*m_data);
    data->capInsets = capInsets;
    return Image(std::move(data));
}

const EdgeInsets& Image::capInsets() const
{
    // Static, so that the reference returned for a null image stays valid.
    static const EdgeInsets none;
    return m_data ? m_data->capInsets : none;
}

Image Image::withScale(double scale) const
{
    // Written as !(scale > 0) so that NaN is turned away too.
    if (!m_data || !(scale > 0))
        return *this;
    auto data = std::make_shared<Data>(*m_data);
    data->scale = scale;
    return Image(std::move(data));
}

std::vector<std::uint8_t> Image::toRGBA() const
{
    if (!m_data)
        return {};
    const QImage rgba = m_data->image.convertToFormat(QImage::Format_RGBA8888);
    std::vector<std::uint8_t> out(size_t(rgba.width()) * size_t(rgba.height()) * 4);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(out.data() + size_t(y) * size_t(rgba.width()) * 4, rgba.constScanLine(y), size_t(rgba.width()) * 4);
    return out;
}

bool Image::savePNG(const std::filesystem::path& path) const
{
    return m_data && m_data->image.save(QString::fromStdString(path.string()), "PNG");
}

}  // namespace ui
