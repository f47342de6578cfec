#pragma once

#include "base/geometry.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

/// The decoding side of the banded road: one picture's rows, top to bottom in
/// the order they are stored, as 8-bit RGBA.
namespace imageio {

/// A picture that cannot be decoded: bad or truncated data, an unsupported
/// kind, or one too large to handle. The message is for the log.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A picture whose header gives it a width or a height of 0.
class EmptyPictureError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

/// A file that ends before the picture it describes: its directory, its
/// tables or its picture data lie past the end, as a copy or a download
/// stopped half way leaves it.
class CutShortError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

/// A file whose header reads but whose picture data does not decode.
class DamagedPictureError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

/// A picture of a kind the decoder knows but does not read (a layout or a
/// compression of its format that it leaves out).
class UnsupportedPictureError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

/// A picture whose sides or pixels are beyond what is decoded.
class TooLargePictureError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

enum class ImageFormat : std::uint8_t { KUnknown, KJpeg, KPng, KTiff };

/// The format by signature: FF D8 FF is JPEG whatever marker follows; the two
/// TIFF byte orders, classic and big; the PNG signature.
ImageFormat detectImageFormat(std::span<const std::uint8_t> head);

/// What the alpha bytes of the decoded rows mean.
enum class AlphaKind : std::uint8_t {
    KOpaque,         ///< every alpha is 255
    KStraight,       ///< colours are independent of alpha
    KPremultiplied,  ///< colours are already multiplied by alpha (laid over black)
};

/// A decoder over bytes that the caller keeps alive for the decoder's life.
/// Not thread-safe; one decode on one thread.
class RowDecoder {
public:
    virtual ~RowDecoder() = default;

    /// The size the rows will have: the stored size, or less after reduceTo.
    virtual base::IntSize size() const = 0;

    /// The EXIF orientation (1 to 8) of the stored rows; 1 when the file says none.
    virtual int exifOrientation() const { return 1; }

    virtual AlphaKind alphaKind() const = 0;

    /// Lets a decoder that can shrink while decoding (JPEG) produce a smaller
    /// size, never smaller than `atLeast` in either direction. Only before the
    /// first row. Answers the size the rows will have.
    virtual base::IntSize reduceTo(base::IntSize /*atLeast*/) { return size(); }

    /// Decodes the next `count` rows into `rows`, rows size().width × 4 bytes apart.
    /// Throws DecodeError.
    virtual void readRows(std::uint8_t* rows, int count) = 0;
};

/// A decoder for the format of `bytes`. Throws DecodeError when the format is
/// unknown or the header cannot be read.
std::unique_ptr<RowDecoder> openRowDecoder(std::span<const std::uint8_t> bytes);

std::unique_ptr<RowDecoder> openJpegDecoder(std::span<const std::uint8_t> bytes);
std::unique_ptr<RowDecoder> openPngDecoder(std::span<const std::uint8_t> bytes);
std::unique_ptr<RowDecoder> openTiffDecoder(std::span<const std::uint8_t> bytes);

/// Sides beyond this are refused before anything is allocated for them.
constexpr int kMaxDecodedSide = 1 << 20;

}  // namespace imageio
