#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

/// Decoding of camera RAW files into upright RGB rows.
///
/// Ownership and threads: a decoder is used by one thread at a time; separate
/// decoders are independent and may run at once. Failure: `open` and `decode`
/// return false and leave a one-line message in `error()`; nothing throws out.

/// What identification tells about a file without decoding its pixels.
struct RawFacts {
    std::string make;
    std::string model;
    /// The visible picture as `decode` delivers it: upright, pixel aspect applied.
    int width = 0;
    int height = 0;
    /// The stored sensor frame, masked borders included.
    int rawWidth = 0;
    int rawHeight = 0;
    /// Orientation code: bit 2 swaps the axes, bit 1 mirrors rows, bit 0 mirrors columns.
    int flip = 0;
    double pixelAspect = 1.0;
    /// The sensor is laid out diagonally and is turned upright by 45 degrees.
    bool diagonal = false;
    bool decodable = false;
    /// The sensor data is JPEG-coded, which this decoder does not read.
    bool jpegCodedData = false;
    /// The file ends before the structures or the sensor data it describes.
    bool cutShort = false;
    /// The decoder found what a camera RAW file has and a picture TIFF lacks:
    /// a sensor image or its colour layout, or a DNG version. A camera's make
    /// is no such sign, nor its maker note: cameras and converters write both
    /// into ordinary TIFF pictures too.
    bool cameraContent = false;
    /// The file carries a maker's own block of data, as camera RAW files and
    /// the TIFF pictures that cameras write both do.
    bool makerNote = false;
    bool hasJpegThumbnail = false;
    bool hasProfile = false;
    float isoSpeed = 0;
    float shutter = 0;   // seconds
    float aperture = 0;  // f-number
    float focalLength = 0;
    /// Capture time as the camera's clock showed it, in seconds from 1970 with no zone; 0 when unknown.
    std::int64_t captureTime = 0;
};

/// Settings of one decode.
struct RawDecodeOptions {
    /// One output pixel per 2 × 2 sensor block: a quarter of the work, for previews.
    bool halfSize = false;
    /// Bits per output sample: 8 (gamma and automatic brightness applied) or 16 (linear).
    int outputBits = 8;
    /// Passes of the colour-speckle median filter.
    int medianPasses = 1;
    /// Prefer the camera's white balance when it is plausible, else measure it.
    bool cameraWhiteBalance = true;
    /// Keep camera colour for an embedded profile to convert (no matrix applied).
    bool cameraColour = false;
};

/// An RGB picture, three samples per pixel, rows top to bottom.
struct RawRgbImage {
    int width = 0;
    int height = 0;
    int bits = 8;
    std::vector<std::uint8_t> bytes;  // 8-bit samples, or host-order 16-bit samples
};

class RawDecoder {
public:
    /// Receives each output row in order: `width` × 3 samples of `outputBits`.
    using RowSink = std::function<void(int row, std::span<const std::uint8_t> samples)>;
    using Progress = std::function<void(float fraction)>;

    virtual ~RawDecoder() = default;

    /// Identifies `bytes`, read from `file`: its name appears in messages, and
    /// cameras that keep their shooting facts in a companion JPEG have it read
    /// from the same folder (a bare name reads none). False when it is not a
    /// file this decoder can decode; `facts()` still holds what was found
    /// (make, model).
    virtual bool open(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::filesystem::path& file) = 0;
    virtual const RawFacts& facts() const = 0;
    virtual const std::string& error() const = 0;

    /// The embedded preview as the bytes of a file: a JPEG (given an EXIF block
    /// when it had none) or a PPM/PGM. Empty when there is none.
    virtual std::vector<std::uint8_t> thumbnail() = 0;
    /// The embedded ICC profile, or empty.
    virtual std::vector<std::uint8_t> embeddedProfile() = 0;

    /// Decodes the opened file and feeds its rows to `sink`. False on failure,
    /// a truncated file included; rows already fed are then incomplete.
    virtual bool decode(const RawDecodeOptions& options, const RowSink& sink, const Progress& progress = {}) = 0;
    /// Decodes into one picture in memory.
    bool decodeToImage(const RawDecodeOptions& options, RawRgbImage& image, const Progress& progress = {});
};

/// The decoder over this library's pipeline.
class RawDecoderImplementation : public RawDecoder {
public:
    RawDecoderImplementation();
    ~RawDecoderImplementation() override;

    bool open(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::filesystem::path& file) override;
    const RawFacts& facts() const override { return m_facts; }
    const std::string& error() const override { return m_error; }
    std::vector<std::uint8_t> thumbnail() override;
    std::vector<std::uint8_t> embeddedProfile() override;
    bool decode(const RawDecodeOptions& options, const RowSink& sink, const Progress& progress = {}) override;

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
    std::string m_name;
    std::filesystem::path m_folder;
    RawFacts m_facts;
    std::string m_error;
};
