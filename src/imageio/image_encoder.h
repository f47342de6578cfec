#pragma once

#include "base/geometry.h"
#include "base/progress.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

class ExifBlock;

namespace imageio {
class EncodedOutput;
}

/// The encoding side of the save road: the picture is read in bands of at
/// most 512 rows and encoded as it comes. Only one band of the picture is held.
namespace imageio {

/// The encoder failed; nothing usable was produced. The message is for the
/// log; `code()` is the system's error where a write failed (a full disk).
class EncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    EncodeError(const std::string& message, std::error_code code) : std::runtime_error(message), m_code(code) {}
    [[nodiscard]] std::error_code code() const { return m_code; }

private:
    std::error_code m_code;
};

/// The system's error that `error` carries, if it is an encoder's.
inline std::error_code errorCodeOf(const std::exception& error)
{
    const auto* encode = dynamic_cast<const EncodeError*>(&error);
    return encode ? encode->code() : std::error_code{};
}

/// Fills `rows` (width × 4 bytes apart) with rows y to y + count − 1 of the
/// picture as 8-bit RGBA. May throw; the encoder then ends with that exception.
using BandReader = std::function<void(std::uint8_t* rows, int y, int count)>;

constexpr int kSaveBandRows = 512;

struct EncodeJob {
    base::IntSize size;
    BandReader read;
    /// Rewritten EXIF data to embed, or null. The JPEG carries it as its APP1
    /// segment, the PNG as an eXIf chunk, the TIFF as tags.
    const ExifBlock* exif = nullptr;
    /// 0.25 of a band after reading it, the whole band after encoding it.
    base::ProgressRange progress;
    /// JPEG only: 1 to 100.
    int quality = 100;
};

// Each encoder writes through an output as it goes (the save road's memory
// stream or temporary file); the forms that answer a buffer are for small
// pictures that are wanted in memory whole.

/// Baseline JPEG of the job's quality (100 unless asked). Without EXIF data the JFIF segment stays; with
/// it, the file starts FF D8 FF E1 and has no JFIF segment.
void encodeJpeg(const EncodeJob& job, EncodedOutput& output);
std::vector<std::uint8_t> encodeJpeg(const EncodeJob& job);

/// 8-bit PNG: RGB, or RGBA when `withAlpha` (a layer with its transparency).
void encodePng(const EncodeJob& job, EncodedOutput& output, bool withAlpha = false);
std::vector<std::uint8_t> encodePng(const EncodeJob& job, bool withAlpha = false);

/// The encoders' road through the picture: band after band of at most
/// `kSaveBandRows` rows is read into `band` (room for that many rows of the
/// job's width × 4 bytes) and handed to `encode(firstRow, rowCount)`, with
/// the job's progress reported a quarter into each band and at its end. What
/// the reader or `encode` throws ends the road.
template <class Encode>
void encodeInBands(const EncodeJob& job, std::uint8_t* band, Encode&& encode)
{
    const int height = job.size.height;
    const int bands = (height + kSaveBandRows - 1) / kSaveBandRows;
    for (int b = 0, y = 0; y < height; ++b, y += kSaveBandRows) {
        const int count = std::min(kSaveBandRows, height - y);
        job.read(band, y, count);
        job.progress.report(b + 0.25, bands);
        encode(y, count);
        job.progress.report(b + 1, bands);
    }
}

/// LZW-compressed 8-bit RGBA TIFF, one strip per 512 rows, orientation 1,
/// alpha marked as unassociated, and the EXIF data's camera, dates and
/// position as tags.
void encodeTiff(const EncodeJob& job, EncodedOutput& output);
std::vector<std::uint8_t> encodeTiff(const EncodeJob& job);

}  // namespace imageio
