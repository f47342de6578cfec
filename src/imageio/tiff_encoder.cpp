/*
 * Turns the pixel bands of an EncodeJob into an LZW-compressed RGBA TIFF, written through libtiff
 * to an EncodedOutput, and carries over a few EXIF and GPS values. The picture's directory is
 * written first, with zero offsets for the EXIF and GPS directories; those follow it, and the
 * picture's directory is then loaded again and rewritten with their real offsets. Failures are
 * thrown as EncodeError, with the output's own error code added when the output was what failed.
 */
#include "imageio/encoded_output.h"
#include "imageio/exif_block.h"
#include "imageio/image_encoder.h"
#include "imageio/tiff_io.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#include <libexif/exif-content.h>
#include <libexif/exif-utils.h>

namespace imageio {

namespace {

constexpr const char* kSoftwareName = "Brelvo";
// In a picture 6000 pixels wide a strip holds 6000 * 4 * 512 = 12,288,000 bytes before
// compression, so the write buffer below has its own, smaller size.
constexpr std::uint32_t kRowsPerStrip = 512;
constexpr tmsize_t kWriteBuffer = tmsize_t{1} << 20;

// Null when any step is missing: the block, its data, the IFD or the tag. The readers below take
// null as "no value". The entry still belongs to the EXIF data and must not be released by the
// caller.
ExifEntry* entry(const ExifBlock* exif, ExifIfd ifd, int tag)
{
    ExifData* data = exif ? exif->rewritten() : nullptr;
    return data && data->ifd[ifd] ? exif_content_get_entry(data->ifd[ifd], static_cast<ExifTag>(tag)) : nullptr;
}

// EXIF text may fill its entry without a closing NUL, so the length is bounded by the entry's
// size: five bytes "Alpha" give all five, "Al", NUL and two more bytes give "Al". Text that is
// empty up to its first NUL counts as absent.
std::optional<std::string> asciiValue(ExifEntry* e)
{
    if (!e || e->format != EXIF_FORMAT_ASCII || !e->data || e->size == 0)
        return std::nullopt;
    const char* text = reinterpret_cast<const char*>(e->data);
    std::string value(text, strnlen(text, e->size));
    if (value.empty())
        return std::nullopt;
    return value;
}

// `count` may be at most 3, the size of the result; places past it stay 0. The entry must come
// from `exif`, which supplies the byte order. One zero denominator drops the whole value: 48/1,
// 30/1, 1234/100 gives 48, 30, 12.34, but 0/0 in any place gives nothing.
std::optional<std::array<double, 3>> rationals(const ExifBlock* exif, ExifEntry* e, unsigned count)
{
    if (!e || e->format != EXIF_FORMAT_RATIONAL || e->components < count || !e->data)
        return std::nullopt;
    const ExifByteOrder order = exif_data_get_byte_order(exif->rewritten());
    std::array<double, 3> out{};
    for (unsigned i = 0; i < count; ++i) {
        const ExifRational r = exif_get_rational(e->data + 8 * i, order);
        if (!r.denominator)
            return std::nullopt;
        out[i] = double(r.numerator) / double(r.denominator);
    }
    return out;
}

/// Sets a rational array in the element width this libtiff takes for the field.
void setRationals(TIFF* tif, ttag_t tag, const std::array<double, 3>& values, int count)
{
    const TIFFField* field = TIFFFieldWithTag(tif, tag);
    if (!field)
        return;
    // TIFFSetField is variadic and reads the array through a bare pointer, so the element type
    // must match the field: size 8 means double, otherwise float. Nothing converts a wrong one.
    if (TIFFFieldSetGetSize(field) == 8) {
        if (count == 1)
            TIFFSetField(tif, tag, values[0]);
        else
            TIFFSetField(tif, tag, values.data());
        return;
    }
    const std::array<float, 3> f{float(values[0]), float(values[1]), float(values[2])};
    if (count == 1)
        TIFFSetField(tif, tag, double(f[0]));
    else
        TIFFSetField(tif, tag, f.data());
}

// An absent value leaves the tag out of the directory. libtiff keeps its own copy of the text, so
// a temporary may be passed.
void setAscii(TIFF* tif, ttag_t tag, const std::optional<std::string>& value)
{
    if (value)
        TIFFSetField(tif, tag, value->c_str());
}

// Must run before the first scanline and before TIFFScanlineSize is asked, since libtiff derives
// the row and strip layout from these tags. The orientation is fixed to top-left and the EXIF one
// is not copied, so the job's rows are stored as upright.
void setImageTags(TIFF* tif, base::IntSize size, const ExifBlock* exif)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(size.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(size.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    TIFFSetField(tif, TIFFTAG_SOFTWARE, kSoftwareName);
    // Our alpha is straight, not multiplied into the colours.
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    setAscii(tif, TIFFTAG_MAKE, asciiValue(entry(exif, EXIF_IFD_0, EXIF_TAG_MAKE)));
    setAscii(tif, TIFFTAG_MODEL, asciiValue(entry(exif, EXIF_IFD_0, EXIF_TAG_MODEL)));
    setAscii(tif, TIFFTAG_DATETIME, asciiValue(entry(exif, EXIF_IFD_0, EXIF_TAG_DATE_TIME)));
    setAscii(tif, TIFFTAG_ARTIST, asciiValue(entry(exif, EXIF_IFD_0, EXIF_TAG_ARTIST)));
    setAscii(tif, TIFFTAG_COPYRIGHT, asciiValue(entry(exif, EXIF_IFD_0, EXIF_TAG_COPYRIGHT)));
    setAscii(tif, TIFFTAG_IMAGEDESCRIPTION, asciiValue(entry(exif, EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION)));
}

// any() decides both whether the zero offset is set and whether the directory is written later;
// the two must agree, or a link would stay at zero.
struct ExifTags {
    std::optional<std::string> original, digitized;
    bool any() const { return original || digitized; }
};

// A reference letter (N, S, E, W) alone does not count in any(), because it says nothing without
// its coordinate.
struct GpsTags {
    std::optional<std::string> latitudeRef, longitudeRef;
    std::optional<std::array<double, 3>> latitude, longitude;
    bool any() const { return latitude || longitude; }
};

void writePixels(TIFF* tif, const EncodeJob& job, tiff::Messages& messages)
{
    const base::IntSize size = job.size;
    // With the tags set above both sides are width * 4, so the band is tightly packed: 400 bytes a
    // row for 100 pixels.
    const std::size_t stride =
        std::max<std::size_t>(static_cast<std::size_t>(size.width) * 4, static_cast<std::size_t>(TIFFScanlineSize(tif)));
    const int bandRows = std::min(kSaveBandRows, size.height);
    std::vector<std::uint8_t> band(stride * static_cast<std::size_t>(bandRows));
    // The band buffer is reused, so row `r` of it is picture row `y + r`. Bands have to come top
    // to bottom: an LZW strip cannot be entered in the middle.
    encodeInBands(job, band.data(), [&](int y, int count) {
        for (int r = 0; r < count; ++r) {
            if (TIFFWriteScanline(tif, band.data() + stride * r, static_cast<std::uint32_t>(y + r), 0) < 0)
                throw EncodeError("Error writing tiff data: " + messages.lastError);
        }
    });
}

}  // namespace

namespace {

void encodeTiffInto(const EncodeJob& job, tiff::OutputFile& file)
{
    const base::IntSize size = job.size;
    if (size.width < 1 || size.height < 1)
        throw EncodeError("tiff save fail: the picture is empty");
    const ExifBlock* exif = job.exif;
    ExifTags exifTags{asciiValue(entry(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL)),
                      asciiValue(entry(exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED))};
    GpsTags gps{asciiValue(entry(exif, EXIF_IFD_GPS, EXIF_TAG_GPS_LATITUDE_REF)),
                asciiValue(entry(exif, EXIF_IFD_GPS, EXIF_TAG_GPS_LONGITUDE_REF)),
                rationals(exif, entry(exif, EXIF_IFD_GPS, EXIF_TAG_GPS_LATITUDE), 3),
                rationals(exif, entry(exif, EXIF_IFD_GPS, EXIF_TAG_GPS_LONGITUDE), 3)};

    // Declared before the handle so that it is destroyed after it; libtiff holds a pointer to it
    // while the file is open.
    tiff::Messages messages;
    // Pictures past 4 GB of pixels need the big format.
    const bool big = static_cast<std::uint64_t>(size.width) * size.height * 4 > (std::uint64_t{1} << 32) - (1 << 20);
    // The size is measured before compression: 32000 x 32000 pixels make 4,096,000,000 bytes,
    // under the limit of 4,293,918,720, and get "w"; 32768 x 32768 make 4,294,967,296 and get
    // "w8".
    tiff::Handle tif = tiff::openOutput(file, big ? "w8" : "w", messages);
    if (!tif)
        throw EncodeError("Cannot open tiff for writing: " + messages.lastError);
    setImageTags(tif.get(), size, exif);
    // Compressed strips go out a piece at a time, not a whole strip at once.
    if (!TIFFWriteBufferSetup(tif.get(), nullptr, kWriteBuffer))
        throw EncodeError("Cannot open tiff for writing: " + messages.lastError);
    // Zero holds the place of an offset that is known only once the EXIF directory has been
    // written.
    if (exifTags.any())
        TIFFSetField(tif.get(), TIFFTAG_EXIFIFD, std::uint64_t{0});
    if (gps.any())
        TIFFSetField(tif.get(), TIFFTAG_GPSIFD, std::uint64_t{0});
    writePixels(tif.get(), job, messages);
    if (!TIFFWriteDirectory(tif.get()))
        throw EncodeError("Cannot save tiff image: " + messages.lastError);

    if (exifTags.any() || gps.any()) {
        std::uint64_t exifOffset = 0;
        std::uint64_t gpsOffset = 0;
        if (exifTags.any()) {
            // From here the handle holds EXIF fields instead of the picture's; picture tags cannot
            // be set again until TIFFSetDirectory below has brought the first directory back.
            TIFFCreateEXIFDirectory(tif.get());
            setAscii(tif.get(), EXIFTAG_DATETIMEORIGINAL, exifTags.original);
            setAscii(tif.get(), EXIFTAG_DATETIMEDIGITIZED, exifTags.digitized);
            if (!TIFFWriteCustomDirectory(tif.get(), &exifOffset))
                throw EncodeError("Cannot save tiff image: " + messages.lastError);
            // A written custom directory stays in memory until freed here.
            TIFFFreeDirectory(tif.get());
        }
        if (gps.any()) {
            TIFFCreateGPSDirectory(tif.get());
            setAscii(tif.get(), GPSTAG_LATITUDEREF, gps.latitudeRef);
            setAscii(tif.get(), GPSTAG_LONGITUDEREF, gps.longitudeRef);
            // Each coordinate is written on its own, so an unreadable longitude does not cost the
            // latitude.
            if (gps.latitude)
                setRationals(tif.get(), GPSTAG_LATITUDE, *gps.latitude, 3);
            if (gps.longitude)
                setRationals(tif.get(), GPSTAG_LONGITUDE, *gps.longitude, 3);
            if (!TIFFWriteCustomDirectory(tif.get(), &gpsOffset))
                throw EncodeError("Cannot save tiff image: " + messages.lastError);
            TIFFFreeDirectory(tif.get());
        }
        // Back to the picture's directory, now pointing at the ones just written.
        if (!TIFFSetDirectory(tif.get(), 0))
            throw EncodeError("Cannot save tiff image: " + messages.lastError);
        // Has to follow the reload, which replaces the fields in memory with those in the file,
        // zero offsets included.
        if (exifTags.any())
            TIFFSetField(tif.get(), TIFFTAG_EXIFIFD, exifOffset);
        if (gps.any())
            TIFFSetField(tif.get(), TIFFTAG_GPSIFD, gpsOffset);
        if (!TIFFRewriteDirectory(tif.get()))
            throw EncodeError("Cannot save tiff image: " + messages.lastError);
    }
    // The output's failure is checked as well as the flush result, and its text is preferred
    // because it names the cause more closely than libtiff's message.
    if (TIFFFlush(tif.get()) != 1 || !file.failure.empty())
        throw EncodeError("Cannot save tiff image: " + (file.failure.empty() ? messages.lastError : file.failure));
    tif.reset();
}

}  // namespace

void encodeTiff(const EncodeJob& job, EncodedOutput& output)
{
    tiff::OutputFile file{&output, {}, {}};
    try {
        encodeTiffInto(job, file);
    } catch (const EncodeError& error) {
        // libtiff reports a failed write of the output as its own error.
        if (error.code() || !file.code)
            throw;
        // Same text, now with the system's code for the caller. An error that has a code already,
        // or one raised while the output had recorded none, passes through unchanged above.
        throw EncodeError(error.what(), file.code);
    }
}

std::vector<std::uint8_t> encodeTiff(const EncodeJob& job)
{
    MemoryOutput output;
    encodeTiff(job, output);
    return output.bytes();
}

}  // namespace imageio
