// TIFF rows through libtiff. Striped RGB and grey pictures of any depth are
// read scanline by scanline and scaled to 8 bits here, alpha as the file has
// it; everything else (tiles, palettes, subsampling, CMYK, ...) goes through
// libtiff's RGBA interface, which gives alpha already multiplied in.
#include "imageio/row_decoder.h"
#include "imageio/tiff_io.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace imageio {

namespace {

/// How the direct reader sees one file.
struct SampleLayout {
    std::uint16_t bits = 8;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    std::uint16_t samples = 1;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    std::uint16_t extra = 0;   // the kind of the first extra sample, when there is one
    bool hasAlpha = false;
};

/// Reads sample `index` of an n-bit packed row (most significant bits first).
std::uint64_t packedSample(const std::uint8_t* row, std::size_t index, unsigned bits)
{
    const std::size_t first = index * bits;
    std::uint64_t value = 0;
    for (unsigned b = 0; b < bits; ++b) {
        const std::size_t bit = first + b;
        value = (value << 1) | ((row[bit >> 3] >> (7 - (bit & 7))) & 1u);
    }
    return value;
}

std::uint8_t toByte(const std::uint8_t* row, std::size_t index, const SampleLayout& l)
{
    if (l.format == SAMPLEFORMAT_IEEEFP) {
        double v = 0;
        if (l.bits == 32) {
            float f;
            std::memcpy(&f, row + index * 4, 4);
            v = f;
        } else {
            std::memcpy(&v, row + index * 8, 8);
        }
        if (!(v > 0))
            return 0;
        return static_cast<std::uint8_t>(std::lround(std::min(v, 1.0) * 255.0));
    }
    switch (l.bits) {
    case 8:
        return row[index];
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, row + index * 2, 2);
        return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
    }
    default: {
        const std::uint64_t max = (std::uint64_t{1} << l.bits) - 1;
        return static_cast<std::uint8_t>((packedSample(row, index, l.bits) * 255 + max / 2) / max);
    }
    }
}

/// The layout when the direct reader can take the file, else false.
bool directLayout(TIFF* tif, SampleLayout& l)
{
    // Planes of compressed strips cannot be read a row at a time, nor tiles.
    if (TIFFIsTiled(tif))
        return false;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
        return false;
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0 && extraKinds)
        l.extra = extraKinds[0];
    const bool colour = l.photometric == PHOTOMETRIC_RGB;
    const bool grey = l.photometric == PHOTOMETRIC_MINISBLACK || l.photometric == PHOTOMETRIC_MINISWHITE;
    const unsigned base = colour ? 3 : 1;
    if ((!colour && !grey) || l.samples < base || l.samples > base + 4 || l.planar != PLANARCONFIG_CONTIG)
        return false;
    l.hasAlpha = l.samples > base && (l.extra == EXTRASAMPLE_ASSOCALPHA || l.extra == EXTRASAMPLE_UNASSALPHA);
    if (l.format == SAMPLEFORMAT_IEEEFP)
        return l.bits == 32 || l.bits == 64;
    return l.format == SAMPLEFORMAT_UINT && l.bits >= 1 && l.bits <= 16;
}

/// What of the first directory lies past the end of the file, named for the
/// log ("its ColorMap", "its picture data", ...), or null when it is all
/// there (or the file is no TIFF, which libtiff then reports itself). libtiff
/// drops a tag whose values are missing with a warning and carries on, and
/// reads strips or tiles that are missing as blank: a palette picture cut
/// before its colour map would open grey, a photo cut before its strips
/// mostly grey.
const char* partPastTheEnd(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 8 || !((bytes[0] == 'I' && bytes[1] == 'I') || (bytes[0] == 'M' && bytes[1] == 'M')))
        return nullptr;
    const bool little = bytes[0] == 'I';
    const auto read = [&](std::uint64_t at, int size) -> std::optional<std::uint64_t> {
        if (at > bytes.size() || bytes.size() - at < static_cast<std::uint64_t>(size))
            return std::nullopt;
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint64_t b = bytes[at + static_cast<std::uint64_t>(little ? size - 1 - i : i)];
            v = (v << 8) | b;
        }
        return v;
    };
    const std::optional<std::uint64_t> version = read(2, 2);
    if (!version || (*version != 42 && *version != 43))
        return nullptr;
    const bool big = *version == 43;
    const std::optional<std::uint64_t> directory = big ? read(8, 8) : read(4, 4);
    if (!directory)
        return "header";
    const std::optional<std::uint64_t> entries = read(*directory, big ? 8 : 2);
    const int entrySize = big ? 20 : 12;
    const std::uint64_t first = *directory + (big ? 8 : 2);
    if (!entries || *entries > bytes.size() || first + *entries * static_cast<std::uint64_t>(entrySize) > bytes.size())
        return "first directory";
    const std::uint64_t inlineBytes = big ? 8 : 4;
    struct Needed {
        std::uint16_t tag;
        const char* name;
    };
    static constexpr Needed kNeeded[] = {{258, "BitsPerSample"},    {273, "StripOffsets"},  {279, "StripByteCounts"},
                                         {301, "TransferFunction"}, {320, "ColorMap"},      {324, "TileOffsets"},
                                         {325, "TileByteCounts"},   {338, "ExtraSamples"}, {339, "SampleFormat"},
                                         {347, "JPEGTables"},       {530, "YCbCrSubsampling"}};
    static constexpr std::uint8_t kTypeSize[19] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    /// Where the values of one of the offset or byte-count tags are.
    struct Values {
        std::uint64_t at = 0, count = 0;
        int unit = 0;
    };
    Values stripOffsets, stripCounts, tileOffsets, tileCounts;
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(*entries, 4096); ++i) {
        const std::uint64_t at = first + i * static_cast<std::uint64_t>(entrySize);
        const std::optional<std::uint64_t> tag = read(at, 2), type = read(at + 2, 2);
        const std::optional<std::uint64_t> count = read(at + 4, big ? 8 : 4);
        const std::uint64_t field = at + (big ? 12 : 8);
        const std::optional<std::uint64_t> offset = read(field, big ? 8 : 4);
        if (!tag || !type || !count || !offset)
            return "first directory";
        const auto needed = std::find_if(std::begin(kNeeded), std::end(kNeeded),
                                         [&](const Needed& n) { return n.tag == *tag; });
        if (needed == std::end(kNeeded))
            continue;
        const std::uint64_t unit = *type < 19 ? kTypeSize[*type] : 0;
        if (unit == 0)
            continue;
        if (*count > bytes.size())
            return needed->name;
        const std::uint64_t size = unit * *count;
        const bool inlined = size <= inlineBytes;
        if (!inlined && (*offset > bytes.size() || bytes.size() - *offset < size))
            return needed->name;
        // Offsets and byte counts are whole numbers of 2, 4 or 8 bytes.
        if (*type != 3 && *type != 4 && *type != 16)
            continue;
        const Values values{inlined ? field : *offset, *count, static_cast<int>(unit)};
        switch (*tag) {
        case 273: stripOffsets = values; break;
        case 279: stripCounts = values; break;
        case 324: tileOffsets = values; break;
        case 325: tileCounts = values; break;
        default: break;
        }
    }
    // Every strip or tile, by its offset and byte count, inside the file.
    for (const auto& [offsets, counts] : {std::pair{stripOffsets, stripCounts}, std::pair{tileOffsets, tileCounts}}) {
        if (offsets.count == 0 || offsets.count != counts.count)
            continue;
        for (std::uint64_t i = 0; i < offsets.count; ++i) {
            const std::optional<std::uint64_t> start = read(offsets.at + i * offsets.unit, offsets.unit);
            const std::optional<std::uint64_t> length = read(counts.at + i * counts.unit, counts.unit);
            if (!start || !length)
                return "picture data";
            if (*start > bytes.size() || bytes.size() - *start < *length)
                return "picture data";
        }
    }
    return nullptr;
}

/// The RGBA reader's state, ended with its owner even when the owner's
/// constructor gives up half way.
struct RgbaReader {
    TIFFRGBAImage image{};
    bool begun = false;
    RgbaReader() = default;
    RgbaReader(const RgbaReader&) = delete;
    RgbaReader& operator=(const RgbaReader&) = delete;
    ~RgbaReader()
    {
        if (begun)
            TIFFRGBAImageEnd(&image);
    }
};

class TiffDecoder final : public RowDecoder {
    /// The byte order, the signature and the first directory's offset.
    static constexpr std::size_t kHeaderSize = 8;

public:
    explicit TiffDecoder(std::span<const std::uint8_t> bytes)
    {
        m_file.input = bytes;
        const char* missing = partPastTheEnd(bytes);
        m_tiff = tiff::open(m_file, "r", m_messages);
        if (missing)
            throw CutShortError(std::string("the TIFF file is cut short: its ") + missing + " lies past the end" +
                                (m_messages.lastError.empty() ? "" : " (" + m_messages.lastError + ")"));
        // The file was chosen by its TIFF signature: a header or a first
        // directory that cannot be read is a file cut or damaged, not
        // another kind of picture.
        if (!m_tiff && bytes.size() < kHeaderSize)
            throw CutShortError("the TIFF file is cut short: it ends inside its header");
        if (!m_tiff)
            throw DamagedPictureError("cannot read the TIFF header: " + m_messages.lastError);
        std::uint16_t orientation = ORIENTATION_TOPLEFT;
        if (TIFFGetField(m_tiff.get(), TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 && orientation <= 8)
            m_orientation = orientation;
        if (directLayout(m_tiff.get(), m_layout)) {
            std::uint32_t width = 0, height = 0;
            TIFFGetField(m_tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
            TIFFGetField(m_tiff.get(), TIFFTAG_IMAGELENGTH, &height);
            if (width > static_cast<std::uint32_t>(kMaxDecodedSide) || height > static_cast<std::uint32_t>(kMaxDecodedSide))
                throw TooLargePictureError("the TIFF picture is too large");
            m_size = {static_cast<int>(width), static_cast<int>(height)};
            m_direct = true;
            m_scanline.resize(static_cast<std::size_t>(std::max<tmsize_t>(TIFFScanlineSize(m_tiff.get()), 1)));
            return;
        }
        char reason[1024] = {};
        if (!TIFFRGBAImageOK(m_tiff.get(), reason))
            throw UnsupportedPictureError(std::string("unsupported TIFF picture: ") + reason);
        if (!TIFFRGBAImageBegin(&m_reader.image, m_tiff.get(), 1, reason))
            throw DecodeError(std::string("cannot read the TIFF picture: ") + reason);
        m_reader.begun = true;
        TIFFRGBAImage& image = m_reader.image;
        if (image.width > static_cast<std::uint32_t>(kMaxDecodedSide) ||
            image.height > static_cast<std::uint32_t>(kMaxDecodedSide))
            throw TooLargePictureError("the TIFF picture is too large");
        m_size = {static_cast<int>(image.width), static_cast<int>(image.height)};
        // Rows in the order they are stored; the road turns them upright.
        image.orientation = ORIENTATION_TOPLEFT;
        image.req_orientation = ORIENTATION_TOPLEFT;
        m_premultiplied = image.alpha != 0;
    }

    base::IntSize size() const override { return m_size; }
    int exifOrientation() const override { return m_orientation; }
    AlphaKind alphaKind() const override
    {
        if (m_direct) {
            if (!m_layout.hasAlpha)
                return AlphaKind::KOpaque;
            return m_layout.extra == EXTRASAMPLE_ASSOCALPHA ? AlphaKind::KPremultiplied : AlphaKind::KStraight;
        }
        return m_premultiplied ? AlphaKind::KPremultiplied : AlphaKind::KOpaque;
    }

    void readRows(std::uint8_t* rows, int count) override
    {
        if (count <= 0)
            return;
        if (m_nextRow + count > m_size.height)
            throw DecodeError("read past the end of the TIFF picture");
        if (m_direct) {
            for (int i = 0; i < count; ++i, ++m_nextRow)
                readDirectRow(rows + static_cast<std::size_t>(m_size.width) * 4 * i);
            return;
        }
        TIFFRGBAImage& image = m_reader.image;
        image.row_offset = m_nextRow;
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, reinterpret_cast<std::uint32_t*>(rows), static_cast<std::uint32_t>(m_size.width),
                              static_cast<std::uint32_t>(count)))
            failInRows();
        m_nextRow += count;
    }

private:
    [[noreturn]] void fail(const char* what) { throw DecodeError(std::string(what) + ": " + m_messages.lastError); }
    /// A failure in the picture data: the directory said it was all there.
    [[noreturn]] void failInRows()
    {
        throw DamagedPictureError("cannot decode the TIFF picture: " + m_messages.lastError);
    }

    void readDirectRow(std::uint8_t* out)
    {
        const SampleLayout& l = m_layout;
        const bool colour = l.photometric == PHOTOMETRIC_RGB;
        const unsigned base = colour ? 3 : 1;
        const unsigned used = base + (l.hasAlpha ? 1 : 0);
        const auto width = static_cast<std::size_t>(m_size.width);
        if (TIFFReadScanline(m_tiff.get(), m_scanline.data(), static_cast<std::uint32_t>(m_nextRow), 0) < 0)
            failInRows();
        for (std::size_t x = 0; x < width; ++x)
            for (unsigned s = 0; s < used; ++s)
                out[x * 4 + (s < base ? s : 3)] = toByte(m_scanline.data(), x * l.samples + s, l);
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* p = out + x * 4;
            if (!colour) {
                if (l.photometric == PHOTOMETRIC_MINISWHITE)
                    p[0] = static_cast<std::uint8_t>(255 - p[0]);
                p[1] = p[2] = p[0];
            }
            if (!l.hasAlpha)
                p[3] = 255;
        }
    }

    tiff::Messages m_messages;
    tiff::MemoryFile m_file;
    tiff::Handle m_tiff;
    RgbaReader m_reader;
    base::IntSize m_size;
    int m_orientation = 1;
    int m_nextRow = 0;
    bool m_premultiplied = false;
    bool m_direct = false;
    SampleLayout m_layout;
    std::vector<std::uint8_t> m_scanline;
};

}  // namespace

std::unique_ptr<RowDecoder> openTiffDecoder(std::span<const std::uint8_t> bytes)
{
    return std::make_unique<TiffDecoder>(bytes);
}

}  // namespace imageio
