/*
 * Turns the bytes of a camera file into upright RGB rows, and answers questions about the file
 * without decoding its pixels. Each operation builds a new context over the stored bytes and
 * identifies the file again, so parser state does not pass between calls; bytes, name, folder,
 * facts and error do. A decode loads sensor samples into the context's image, scales and
 * interpolates them, corrects the geometry, converts colour and hands rows to the sink. `open` has
 * to come first, because the other operations work on the bytes it stores.
 */
#include "raw/raw_decoder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#include "base/log.h"
#include "raw/rawdec_loaders.h"
#include "raw/rawdec_parsers.h"
#include "raw/rawdec_processing.h"

namespace {

/// A camera white balance is believable when every channel's multiplier lies
/// within a factor of eight of green's.
constexpr float kPlausibleBalanceRatio = 8.0f;

// Compares red and blue with green: multipliers 2.0, 1.0, 1.5 pass, while 9.0, 1.0, 1.5 fail
// because 9 exceeds the allowed ratio. On false, `decode` switches to a measured balance.
bool plausibleCameraBalance(const rawdec_context& ctx)
{
    const float* m = ctx.cam_mul;
    // Has to precede the sign test below, which would reject -1 as a bad multiplier.
    if (m[0] == -1)
        return true;  // the camera asks for a measured balance
    // Negated comparisons also reject NaN, which `m <= 0` would let through. A positive green also
    // keeps the division below from dividing by zero.
    if (!(m[1] > 0) || !(m[0] > 0) || !(m[2] > 0))
        return false;
    for (int c : {0, 2}) {
        const float r = m[c] / m[1];
        if (!std::isfinite(r) || r > kPlausibleBalanceRatio || r < 1 / kPlausibleBalanceRatio)
            return false;
    }
    return true;
}

std::unique_ptr<rawdec_context> newContext(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes,
                                           const std::string& name, const std::filesystem::path& folder)
{
    auto ctx = std::make_unique<rawdec_context>();
    rawdec_context_init(*ctx);
    ctx->stream = raw::ByteReader(bytes);
    ctx->input_name = name;
    ctx->input_folder = folder;
    return ctx;
}

// The name is empty when `open` was given an empty path or one ending in a separator; messages
// then still have a subject.
std::string nameOf(const std::string& name)
{
    return name.empty() ? std::string("RAW file") : name;
}

/// Turns a diagonally laid-out sensor image upright: a 45-degree rotation
/// scaled by the square root of one half, sampled bilinearly.
void turnDiagonalUpright(rawdec_context& ctx)
{
    // One output pixel moves about 0.7071 in both source row and source column, which is a
    // distance of one along the diagonal.
    const double step = std::sqrt(0.5);
    const int fw = ctx.fuji_width >> !ctx.fuji_layout;
    // With fw = 1000 and a height of 3000, the upright picture is 1414 wide and 2828 high.
    const int wide = static_cast<int>(fw / step);
    const int high = static_cast<int>((ctx.height - fw) / step);
    if (wide <= 0 || high <= 0)
        return;
    // The new store starts zeroed, so output pixels that fall outside the sensor and are skipped
    // below stay black.
    raw::PixelStore upright(static_cast<unsigned>(high), static_cast<unsigned>(wide));
    for (int row = 0; row < high; ++row)
        for (int col = 0; col < wide; ++col) {
            // Output (0, 0) samples source row fw, column 0. Going right moves up and right in the
            // source; going down moves down and right.
            const double r = fw + (row - col) * step;
            const double c = (row + col) * step;
            const int ur = static_cast<int>(std::floor(r)), uc = static_cast<int>(std::floor(c));
            // The blend reads the neighbours at ur + 1 and uc + 1, so the last usable position is
            // two less than each size.
            if (ur < 0 || uc < 0 || ur > ctx.height - 2 || uc > ctx.width - 2)
                continue;
            const double fr = r - ur, fc = c - uc;
            for (unsigned k = 0; k < static_cast<unsigned>(ctx.colors); ++k) {
                const double v = (ctx.image.get(ur, uc, k) * (1 - fc) + ctx.image.get(ur, uc + 1, k) * fc) * (1 - fr) +
                                 (ctx.image.get(ur + 1, uc, k) * (1 - fc) + ctx.image.get(ur + 1, uc + 1, k) * fc) * fr;
                upright.set(row, col, k, static_cast<unsigned>(v));
            }
        }
    // Image, width and height change together, and fuji_width drops to 0 so that the picture no
    // longer counts as diagonal.
    ctx.image = std::move(upright);
    ctx.width = static_cast<unsigned short>(wide);
    ctx.height = static_cast<unsigned short>(high);
    ctx.fuji_width = 0;
}

/// Makes pixels square by stretching the shorter side.
void applyPixelAspect(rawdec_context& ctx)
{
    const double aspect = ctx.pixel_aspect;
    // The range test is negated so that a NaN aspect also leaves the picture as it is.
    if (aspect == 1 || !(aspect > 0.1 && aspect < 10))
        return;
    const int oldH = ctx.height, oldW = ctx.width;
    // Only one side grows and neither shrinks: an aspect of 0.5 turns 1000 rows into 2000, an
    // aspect of 2 turns 1500 columns into 3000.
    const int newH = aspect < 1 ? static_cast<int>(oldH / aspect + 0.5) : oldH;
    const int newW = aspect < 1 ? oldW : static_cast<int>(oldW * aspect + 0.5);
    // The context holds its sizes as unsigned short, hence 65535. A picture over either limit
    // stays unstretched rather than failing the decode.
    if (static_cast<std::uint64_t>(newH) * newW > ctx.pixel_limit * 2 || newH > 65535 || newW > 65535)
        return;
    raw::PixelStore stretched(static_cast<unsigned>(newH), static_cast<unsigned>(newW));
    for (int row = 0; row < newH; ++row)
        for (int col = 0; col < newW; ++col) {
            const double sy = aspect < 1 ? row * aspect : row;
            const double sx = aspect < 1 ? col : col / aspect;
            // Clamping repeats the edge: with 1000 rows and an aspect of 0.5, output row 1999 maps
            // to 999.5, and both rows of the blend are 999.
            const int y = std::min(static_cast<int>(sy), oldH - 1), x = std::min(static_cast<int>(sx), oldW - 1);
            const double fy = sy - y, fx = sx - x;
            const int y1 = std::min(y + 1, oldH - 1), x1 = std::min(x + 1, oldW - 1);
            for (unsigned k = 0; k < 4; ++k) {
                const double v = (ctx.image.get(y, x, k) * (1 - fx) + ctx.image.get(y, x1, k) * fx) * (1 - fy) +
                                 (ctx.image.get(y1, x, k) * (1 - fx) + ctx.image.get(y1, x1, k) * fx) * fy;
                stretched.set(row, col, k, static_cast<unsigned>(v + 0.5));
            }
        }
    ctx.image = std::move(stretched);
    ctx.height = static_cast<unsigned short>(newH);
    ctx.width = static_cast<unsigned short>(newW);
    // The stretch is now in the pixels; a second call would return at once.
    ctx.pixel_aspect = 1;
}

/// Photometric interpretations of a sensor's own samples: a colour filter
/// mosaic, and linear samples before any rendering.
constexpr int kPhotometricColourFilterArray = 32803;
constexpr int kPhotometricLinearRaw = 34892;

bool holdsCameraContent(const rawdec_context& ctx)
{
    // Any value of filters other than UINT_MAX counts as a sign, zero included.
    if (ctx.dng_version || ctx.exif_cfa || ctx.filters != UINT_MAX)
        return true;
    // The count is capped at the array's length, so a larger ifd_count cannot carry the scan past
    // its end.
    const unsigned directories = std::min<unsigned>(ctx.ifd_count, std::size(ctx.ifds));
    return std::any_of(ctx.ifds, ctx.ifds + directories, [](const rawdec_tiff& ifd) {
        return ifd.phint == kPhotometricColourFilterArray || ifd.phint == kPhotometricLinearRaw;
    });
}

void fillFacts(const rawdec_context& ctx, RawFacts& facts)
{
    facts = RawFacts{};
    facts.make = ctx.make;
    facts.model = ctx.model;
    facts.rawWidth = ctx.raw_width;
    facts.rawHeight = ctx.raw_height;
    facts.flip = ctx.flip;
    facts.pixelAspect = ctx.pixel_aspect;
    facts.diagonal = ctx.fuji_width != 0;
    facts.decodable = ctx.is_raw != 0;
    // Such data is recognised by the loader that identification chose, not by a flag.
    facts.jpegCodedData = ctx.load_raw == rawdec_skip_load_raw;
    facts.cameraContent = holdsCameraContent(ctx);
    facts.makerNote = ctx.maker_note;
    // Offset, length and writer are not enough: the data must also begin with FF D8, the JPEG
    // start marker. The size test comes first so that both index reads have a byte to read.
    facts.hasJpegThumbnail = ctx.thumb_offset && ctx.thumb_length && ctx.write_thumb == rawdec_jpeg_thumb &&
                             ctx.stream.peek(ctx.thumb_offset, 2).size() == 2 &&
                             ctx.stream.peek(ctx.thumb_offset, 2)[0] == 0xFF && ctx.stream.peek(ctx.thumb_offset, 2)[1] == 0xD8;
    facts.hasProfile = ctx.profile_length && ctx.profile_offset;
    facts.isoSpeed = ctx.iso_speed;
    facts.shutter = ctx.shutter;
    facts.aperture = ctx.aperture;
    facts.focalLength = ctx.focal_len;
    facts.captureTime = ctx.timestamp;
    // Repeats the size arithmetic of `decode` in the same order, diagonal turn, then pixel aspect,
    // so the picture's size is known without its pixels. It describes a full-size decode.
    int w = ctx.width, h = ctx.height;
    if (ctx.fuji_width) {
        const int fw = ctx.fuji_width >> !ctx.fuji_layout;
        w = static_cast<int>(fw / std::sqrt(0.5));
        h = static_cast<int>((ctx.height - fw) / std::sqrt(0.5));
    }
    if (ctx.pixel_aspect < 1)
        h = static_cast<int>(h / ctx.pixel_aspect + 0.5);
    else if (ctx.pixel_aspect > 1)
        w = static_cast<int>(w * ctx.pixel_aspect + 0.5);
    // Swapping comes last because the steps above work on sensor axes: 6000 × 4000 with bit 2 set
    // is reported as 4000 × 6000.
    if (ctx.flip & 4)
        std::swap(w, h);
    facts.width = w;
    facts.height = h;
}

}  // namespace

bool RawDecoder::decodeToImage(const RawDecodeOptions& options, RawRgbImage& image, const Progress& progress)
{
    image = RawRgbImage{};
    // Anything but 16 becomes 8, the same rule `decode` applies, so the bytes per sample agree
    // with the rows that arrive.
    image.bits = options.outputBits == 16 ? 16 : 8;
    const std::size_t bytesPerSample = image.bits / 8;
    return decode(
        options,
        [&](int row, std::span<const std::uint8_t> samples) {
            // The width comes from the first row itself: 36000 bytes at 16 bits are 6000 pixels.
            // The reservation only saves regrowth; a taller picture still fits.
            if (row == 0) {
                image.width = static_cast<int>(samples.size() / 3 / bytesPerSample);
                image.bytes.reserve(samples.size() * static_cast<std::size_t>(facts().height + 16));
            }
            // Appending relies on rows arriving in order from 0. After a failed decode the image
            // keeps the rows received so far.
            image.bytes.insert(image.bytes.end(), samples.begin(), samples.end());
            image.height = row + 1;
        },
        progress);
}

RawDecoderImplementation::RawDecoderImplementation() = default;
RawDecoderImplementation::~RawDecoderImplementation() = default;

bool RawDecoderImplementation::open(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                    const std::filesystem::path& file)
{
    // Stored before the null check, so a failed `open` still replaces the previous file.
    m_bytes = std::move(bytes);
    m_name = file.filename().string();
    m_folder = file.parent_path();
    m_error.clear();
    m_facts = RawFacts{};
    if (!m_bytes) {
        m_error = nameOf(m_name) + ": no data";
        return false;
    }
    try {
        auto ctx = newContext(m_bytes, m_name, m_folder);
        rawdec_identify(*ctx);
        // Filled before the is_raw test, so make and model remain available for a file that is
        // refused.
        fillFacts(*ctx, m_facts);
        if (!ctx->is_raw) {
            // Identification that wanted bytes past the end found a file cut
            // short, not one of an unknown kind.
            m_facts.cutShort = ctx->refusal.empty() ? ctx->stream.shortRead() : ctx->refused_as_cut_short;
            // A refusal recorded by identification takes precedence; the generic messages serve
            // only when there is none.
            m_error = !ctx->refusal.empty() ? ctx->refusal + (m_facts.cutShort ? ": the file is cut short" : "")
                      : m_facts.cutShort    ? nameOf(m_name) + ": the file is cut short: it ends before its directories"
                                            : nameOf(m_name) + ": not a RAW file this decoder can read";
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // If identification threw, the facts are still the defaults set above.
        m_error = e.what();
        return false;
    }
}

std::vector<std::uint8_t> RawDecoderImplementation::thumbnail()
{
    std::vector<std::uint8_t> out;
    if (!m_bytes)
        return out;
    try {
        auto ctx = newContext(m_bytes, m_name, m_folder);
        rawdec_identify(*ctx);
        if (!ctx->thumb_offset || !ctx->write_thumb)
            return out;
        // Identification leaves the stream wherever it last read, so the position is set before
        // the writer runs.
        ctx->stream.seek(ctx->thumb_offset, SEEK_SET);
        ctx->write_thumb(*ctx, out);
    } catch (const std::exception& e) {
        BRELVO_WARN("%s", e.what());
        // Drops a partly written preview: the caller gets an empty result, and the reason goes to
        // the log, not to `error()`.
        out.clear();
    }
    return out;
}

std::vector<std::uint8_t> RawDecoderImplementation::embeddedProfile()
{
    if (!m_bytes)
        return {};
    try {
        auto ctx = newContext(m_bytes, m_name, m_folder);
        rawdec_identify(*ctx);
        if (!ctx->profile_length || !ctx->profile_offset)
            return {};
        const auto span = ctx->stream.peek(ctx->profile_offset, ctx->profile_length);
        // A span shorter than the declared length counts as no profile, so a truncated one is not
        // returned.
        if (span.size() != ctx->profile_length)
            return {};
        return {span.begin(), span.end()};
    } catch (const std::exception&) {
        return {};
    }
}

bool RawDecoderImplementation::decode(const RawDecodeOptions& options, const RowSink& sink, const Progress& progress)
{
    m_error.clear();
    if (!m_bytes) {
        m_error = nameOf(m_name) + ": no data";
        return false;
    }
    try {
        auto ctx = newContext(m_bytes, m_name, m_folder);
        rawdec_context& c = *ctx;
        c.progress = progress;
        // Options go in after the context is created, because its initialisation resets everything
        // but stream, progress, name and folder.
        c.opt.half_size = options.halfSize;
        c.opt.med_passes = std::max(options.medianPasses, 0);
        c.opt.output_bps = options.outputBits == 16 ? 16 : 8;
        c.opt.use_camera_wb = options.cameraWhiteBalance;
        c.opt.output_color = options.cameraColour ? 0 : 1;
        rawdec_identify(c);
        if (!c.is_raw) {
            m_facts.cutShort = c.refusal.empty() ? c.stream.shortRead() : c.refused_as_cut_short;
            m_error = !c.refusal.empty() ? c.refusal + (m_facts.cutShort ? ": the file is cut short" : "")
                      : m_facts.cutShort  ? nameOf(m_name) + ": the file is cut short: it ends before its directories"
                                          : nameOf(m_name) + ": not a RAW file this decoder can read";
            return false;
        }
        // Shrink is 1 only for a mosaic decoded at half size. Adding it before the shift rounds
        // up: 4001 rows become 2001.
        c.shrink = static_cast<unsigned short>(c.filters && c.opt.half_size);
        c.iheight = static_cast<unsigned short>((c.height + c.shrink) >> c.shrink);
        c.iwidth = static_cast<unsigned short>((c.width + c.shrink) >> c.shrink);
        rawdec_allocate_image(c, "decode()");
        if (c.meta_length) {
            // Metadata cannot be longer than the file; checking first avoids allocating for a
            // corrupt length.
            if (c.meta_length > c.stream.size())
                throw raw::DecodeError(nameOf(m_name) + ": Corrupt metadata length");
            c.meta_data.assign(c.meta_length, 0);
        }
        if (c.opt.use_camera_wb && !plausibleCameraBalance(c)) {
            c.opt.use_camera_wb = 0;
            c.opt.use_auto_wb = 1;
        }
        c.stream.seek(c.data_offset, SEEK_SET);
        // Identification may have run past the end while probing. Clearing the flag makes the test
        // after loading speak for the sensor data alone.
        c.stream.clearShortRead();
        c.load_raw(c);
        if (c.data_truncated || c.stream.shortRead()) {
            m_facts.cutShort = true;
            m_error = nameOf(m_name) + ": Unexpected end of file: the file is cut short";
            return false;
        }
        rawdec_progress(c, 0.38f);
        // Remembered here because the median filter depends on whether the picture began as a
        // mosaic, while later steps can write to the context.
        const bool mosaic = c.filters != 0;
        rawdec_scale_colors(c);
        rawdec_progress(c, 0.39f);
        rawdec_pre_interpolate(c);
        rawdec_progress(c, 0.40f);
        // A picture without a mosaic already has every colour at every pixel.
        if (mosaic && c.filters)
            rawdec_lin_interpolate(c);
        rawdec_progress(c, 0.46f);
        if (mosaic && c.colors == 3)
            rawdec_median_filter(c);
        rawdec_progress(c, 0.47f);
        if (c.fuji_width)
            turnDiagonalUpright(c);
        applyPixelAspect(c);
        rawdec_convert_to_rgb(c);
        rawdec_progress(c, 0.56f);
        const int colors = c.colors;
        const std::size_t sampleBytes = c.opt.output_bps / 8;
        std::vector<std::uint8_t> rgb;
        rawdec_output_rows(c, [&](int row, std::span<const std::uint8_t> samples) {
            if (colors == 3) {
                sink(row, samples);
                return;
            }
            const std::size_t pixels = samples.size() / sampleBytes / static_cast<std::size_t>(colors);
            // One buffer serves all rows, so the sink must copy what it wants to keep before
            // returning.
            rgb.resize(pixels * 3 * sampleBytes);
            // Maps any channel count to three: a single channel is repeated in all three samples,
            // and a fourth is dropped.
            for (std::size_t i = 0; i < pixels; ++i)
                for (std::size_t k = 0; k < 3; ++k)
                    std::memcpy(rgb.data() + (i * 3 + k) * sampleBytes,
                                samples.data() + (i * static_cast<std::size_t>(colors) + std::min<std::size_t>(k, static_cast<std::size_t>(colors) - 1)) * sampleBytes,
                                sampleBytes);
            sink(row, rgb);
        });
        rawdec_progress(c, 0.65f);
        return true;
    } catch (const raw::DecodeError& e) {
        m_error = e.what();
    } catch (const std::bad_alloc&) {
        // Allocation of the main image reports its own failure as a DecodeError; this covers the
        // others, such as the metadata or the stretched picture.
        m_error = nameOf(m_name) + ": Out of memory";
    }
    return false;
}
