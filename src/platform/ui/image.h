#pragma once

#include "platform/ui/types.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ui {

/// An immutable picture with a scale (pixels per point), shared cheaply by
/// copying. A resizable image keeps its cap insets unscaled when it is drawn
/// larger: corners stay, edges stretch along one axis, the middle both.
class Image {
public:
    Image() = default;

    /// Decodes PNG, JPEG or any format the platform reads. A file name ending
    /// in "@2x" before its extension has scale 2. Null when unreadable.
    static Image fromFile(const std::filesystem::path& path);
    static Image fromEncoded(std::span<const std::uint8_t> bytes, double scale = 1.0);
    /// Copies straight RGBA rows, top row first.
    static Image fromRGBA(int width, int height, std::span<const std::uint8_t> rgba, double scale = 1.0);

    bool isNull() const { return !m_data; }
    /// Size in points: pixels divided by the scale.
    Size size() const;
    base::IntSize pixelSize() const;
    double scale() const;

    /// The same picture with cap insets in points.
    Image resizable(const EdgeInsets& capInsets) const;
    const EdgeInsets& capInsets() const;

    /// The same pixels at another scale.
    Image withScale(double scale) const;

    /// Straight RGBA rows, top row first.
    std::vector<std::uint8_t> toRGBA() const;
    /// Writes a PNG file; false when it cannot be written.
    bool savePNG(const std::filesystem::path& path) const;

    struct Data;
    const std::shared_ptr<const Data>& data() const { return m_data; }
    explicit Image(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

private:
    std::shared_ptr<const Data> m_data;
};

}  // namespace ui
