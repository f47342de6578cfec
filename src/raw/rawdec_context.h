#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <climits>
#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "raw/byte_reader.h"
#include "raw/pixel_store.h"

/// The RAW decoder library: plain operations over one context record that
/// holds everything a decode needs, the bit readers and Huffman pool included,
/// so that separate contexts are independent and may run on separate threads.
///
/// Failure: an operation that cannot go on throws `raw::DecodeError`; the
/// context stays valid for destruction. Read errors (short or impossible data)
/// are reported once per context and recorded in `data_error`.

namespace raw {

/// A decode that cannot continue: out of memory, a table overflow, a size the
/// file cannot back, or data that ended early where that is fatal.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Largest pixel count of any buffer the library allocates.
inline constexpr std::uint64_t kMaxPixels = 200'000'000;

}  // namespace raw

struct rawdec_context;

using rawdec_loader = void (*)(rawdec_context&);
using rawdec_thumb_writer = void (*)(rawdec_context&, std::vector<std::uint8_t>& out);

/// A node of a Huffman tree in the context's pool: children by pool index
/// (0 = none, since the root is never a child) and the leaf symbol.
struct rawdec_decode {
    std::int16_t branch[2] = {0, 0};
    int leaf = 0;
};

/// What the next `kBits` bits of the stream decode to in one tree of the
/// pool: the code's length and symbol at once, and the lossless-JPEG
/// difference as well when its extra bits fit too. Codes longer than `kBits`
/// bits, and symbols beyond 16 bits, are left to the walk.
struct rawdec_tree_lookup {
    static constexpr int kBits = 11;
    struct Entry {
        std::int16_t difference = 0;
        std::int16_t symbol = 0;
        std::uint8_t codeBits = 0;  // 0: the code is longer, walk the tree
        std::uint8_t allBits = 0;   // code and difference bits; 0: read the difference apart
    };
    int root = -1;
    /// Whether a length of 16 stood for -32768 when the table was made.
    bool shortSixteen = false;
    std::vector<Entry> entries;
};

/// One image directory as the TIFF parser fills it.
struct rawdec_tiff {
    int width = 0, height = 0, bps = 0, comp = 0, phint = 0, offset = 0, flip = 0, samples = 0, bytes = 0;
};

struct rawdec_ph {
    int format = 0, key_off = 0, black = 0, black_off = 0, split_col = 0, tag_21a = 0;
    float tag_210 = 0;
};

/// Settings a caller may change between `rawdec_context_init` and decoding.
struct rawdec_options {
    float threshold = 0;
    float bright = 1.0f;
    float user_mul[4] = {0, 0, 0, 0};
    double aber[4] = {1, 1, 1, 1};
    int med_passes = 0;
    int highlight = 0;
    unsigned shot_select = 0;
    int output_color = 1;
    int output_bps = 8;
    int output_tiff = 0;
    int half_size = 0;
    int four_color_rgb = 0;
    int verbose = 0;
    int document_mode = 0;
    int no_auto_bright = 0;
    unsigned greybox[4] = {0, 0, UINT_MAX, UINT_MAX};
    int use_auto_wb = 0;
    int use_camera_wb = 0;
};

/// State of the two bit readers and the tree builder. The bit buffer holds
/// up to 64 bits: the tree walks read whole words ahead, never past a marker
/// or into the file's last byte, so that `rawdec_get_bits` still meets both
/// exactly where a byte-by-byte reader would.
struct rawdec_bit_state {
    /// The count of buffered bits up to which reading ahead goes on.
    static constexpr int kFull = 56;
    std::uint64_t bitbuf = 0;
    int vbits = 0;
    int reset = 0;
    std::uint64_t wbitbuf = 0;
    int wvbits = 0;
    int leaf = 0;
};

struct rawdec_context {

    raw::ByteReader stream;
    rawdec_options opt;

    // Huffman node pool; node 0 is never used as a child, so it serves as "none".
    static constexpr int kPoolSize = 2048;
    std::array<rawdec_decode, kPoolSize> decode_nodes{};
    int second_tree = 0;
    int next_free_node = 0;
    rawdec_bit_state bits;
    /// Lookup tables of the trees walked so far.
    std::array<rawdec_tree_lookup, 32> tree_lookup;
    unsigned next_lookup = 0;

    rawdec_tiff ifds[10];
    rawdec_ph phase_one;

    short byte_order = 0x4949;
    std::string input_name;
    /// The folder the raw file lies in, where a companion JPEG is looked
    /// for; empty when the caller did not say, and then none is read.
    std::filesystem::path input_folder;
    std::vector<std::uint8_t> meta_data;
    std::string color_letters;
    std::string description, make, model, model2, artist;
    float flash_used = 0, canon_ev = 0;
    float iso_speed = 0, shutter = 0, aperture = 0, focal_len = 0;
    std::int64_t timestamp = 0;
    bool timestamp_is_clock = false;  // the capture time is the camera's clock text
    unsigned shot_order = 0, kodak_bits = 0;
    unsigned filters = UINT_MAX, exif_cfa = 0, camera_id = 0;
    std::int64_t strip_offset = 0, data_offset = 0, thumb_offset = 0, meta_offset = 0, profile_offset = 0;
    unsigned thumb_length = 0, meta_length = 0, profile_length = 0;
    unsigned thumb_misc = 0;
    std::vector<std::uint8_t> output_profile;
    unsigned fuji_layout = 0, ifd_count = 0, tiff_samples = 0, tiff_bps = 0, tiff_compress = 0;
    unsigned black = 0, maximum = 0;
    unsigned mix_green = 0, raw_color = 0, use_gamma = 0, zero_is_bad = 0, zero_after_ff = 0;
    unsigned is_raw = 0;
    unsigned dng_version = 0, is_foveon = 0, data_error = 0;
    bool data_truncated = false;  // a read went past the end of the file
    bool maker_note = false;      // a maker's own block of data was found
    unsigned tile_width = INT_MAX, tile_length = INT_MAX;
    unsigned gpsdata[32] = {};
    unsigned load_flags = 0;
    unsigned short raw_height = 0, raw_width = 0, height = 0, width = 0, top_margin = 0, left_margin = 0;
    unsigned short shrink = 0, iheight = 0, iwidth = 0, fuji_width = 0, thumb_width = 0, thumb_height = 0;
    int flip = 0, tiff_flip = 0;
    int colors = 3;
    double pixel_aspect = 1.0;
    raw::PixelStore image;
    unsigned short white[8][8] = {};
    std::array<unsigned short, 0x4001> curve{};
    unsigned short cr2_slice[3] = {};
    unsigned short sraw_mul[4] = {};
    float cam_mul[4] = {}, pre_mul[4] = {};
    float cmatrix[3][4] = {}, rgb_cam[3][4] = {};
    std::vector<int> histogram;  // 4 × 0x2000 counters, filled by the colour conversion
    rawdec_thumb_writer write_thumb = nullptr;
    rawdec_loader load_raw = nullptr;
    rawdec_loader thumb_load_raw = nullptr;

    /// Where loaders and processing steps report their progress, 0 to 1.
    std::function<void(float)> progress;
    /// Why identification refused the file, when it says more than "not a RAW file".
    std::string refusal;
    /// The refusal is of a file too short for the picture it describes.
    bool refused_as_cut_short = false;
    /// Set by the parsers that store `flip` as a rotation in degrees.
    bool flip_in_degrees = false;
    /// Depth of nested directory parsing, bounded against hostile files.
    int parse_depth = 0;
    /// Directory entries identification may still read: nested directories
    /// that point back at each other would otherwise multiply the work.
    unsigned entry_budget = 1u << 14;
    /// Per-file limit on the pixels a buffer may hold, set by identification.
    std::uint64_t pixel_limit = raw::kMaxPixels;
};

// --- lifecycle and messages -------------------------------------------------

/// Prepares a record for a new file: every field at its default, no stream.
void rawdec_context_init(rawdec_context& ctx);
/// Releases the buffers the context owns; the record may be initialised again.
void rawdec_context_free(rawdec_context& ctx);

/// Reports the first read error of a context ("Unexpected end of file" or
/// "Corrupt data near 0x..."); later ones only keep `data_error` set.
void rawdec_report_read_error(rawdec_context& ctx);
/// Throws `raw::DecodeError` for data that cannot be decoded further, with
/// the read error's wording ("<name>: Corrupt data near 0x<offset in hex>").
[[noreturn]] void rawdec_fatal_corrupt_data(const rawdec_context& ctx);
/// Throws `raw::DecodeError` for a fatal condition, naming the operation.
[[noreturn]] void rawdec_fatal_memory(const rawdec_context& ctx, const char* operation);
/// Reports progress through the context's sink, when one is installed.
void rawdec_progress(const rawdec_context& ctx, float fraction);
/// A zeroed buffer of `count` elements; a failed allocation ends the decode
/// through `rawdec_fatal_memory`, naming `operation`.
template <typename T>
std::vector<T> rawdec_buffer(const rawdec_context& ctx, std::size_t count, const char* operation)
{
    try {
        return std::vector<T>(count);
    } catch (const std::bad_alloc&) {
        rawdec_fatal_memory(ctx, operation);
    }
}

/// Allocates `image` for `iheight` × `iwidth` after checking the size against
/// the file; throws when the file cannot back it.
void rawdec_allocate_image(rawdec_context& ctx, const char* operation);

// --- byte-order and number readers ------------------------------------------

unsigned short rawdec_u16_from_bytes(const rawdec_context& ctx, const unsigned char* s);
unsigned rawdec_u32_from_bytes(const rawdec_context& ctx, const unsigned char* s);
unsigned short rawdec_read_u16(rawdec_context& ctx);
unsigned rawdec_read_u32(rawdec_context& ctx);
unsigned rawdec_read_int(rawdec_context& ctx, int type);
double rawdec_read_real(rawdec_context& ctx, int type);
void rawdec_read_u16_array(rawdec_context& ctx, unsigned short* buffer, int count);
/// Reads up to `length` bytes of text, cut at the first 0 and at 63 characters.
std::string rawdec_read_text(rawdec_context& ctx, int length);
/// Reads a "YYYY:MM:DD HH:MM:SS" text into `timestamp` (19 characters,
/// backwards when `reversed`). Keeps the clock time as written.
void rawdec_read_timestamp(rawdec_context& ctx, bool reversed = false);
/// Seconds since 1970 of a calendar clock time, taken as written (no zone).
std::int64_t rawdec_clock_seconds(int year, int month, int day, int hour, int minute, int second);

// --- bit reader and Huffman trees ---------------------------------------------

unsigned rawdec_get_bits(rawdec_context& ctx, int n);
unsigned rawdec_get_word_bits(rawdec_context& ctx, int n);
void rawdec_clear_tree_pool(rawdec_context& ctx);
/// Builds one tree at `next_free_node` from 16 counts followed by symbols;
/// returns the index just past the symbols used. Returns the root's index in `root`.
int rawdec_make_tree(rawdec_context& ctx, const unsigned char* source, int sourceLength, int level = 0);
/// Walks a tree from `root` with `rawdec_get_bits(1)` and returns its leaf.
int rawdec_walk_tree(rawdec_context& ctx, int root);
/// The lookup table of the tree at `root`, made on first use. It stays valid
/// until the pool is cleared or 32 other trees have been looked up.
const rawdec_tree_lookup& rawdec_lookup_tree(rawdec_context& ctx, int root);
/// Reads whole bytes ahead into the bit buffer, a word at a time, until it
/// holds more than `kFull` bits; stops before a marker, before the file's
/// last byte and after a reset, so that what `rawdec_get_bits` returns does
/// not change.
inline void rawdec_fill_bits(rawdec_context& ctx);
/// `rawdec_fill_bits` a byte at a time, for the stretches near a 0xFF and the end.
void rawdec_fill_bits_bytewise(rawdec_context& ctx);
/// The signed difference of `len` bits (`len` 0 gives 0).
int rawdec_signed_difference(rawdec_context& ctx, int len);
/// The lossless-JPEG difference of a code length: 16 stands for −32768
/// (except in DNG files before 1.1), and a length over 16 is a read error
/// that gives 0.
int rawdec_ljpeg_difference(rawdec_context& ctx, int len);
/// Moves the whole bytes before the next 0xFF (any byte when `stuffed` is
/// off) from `stream` into the low end of `buffer`, in one word, as many as
/// fit beside its `count` bits; keeps the file's last byte unread. Answers
/// the new count.
inline int rawdec_take_word(raw::ByteReader& stream, bool stuffed, std::uint64_t& buffer, int count)
{
    std::uint64_t word = 0;
    if (stream.remaining() <= 8 || !stream.wordAt(stream.tell(), word))
        return count;
    int bytes = (64 - count) >> 3;
    if (stuffed)
        bytes = std::min(bytes, raw::bytesBeforeFF(word));
    if (bytes == 0)
        return count;
    buffer = bytes == 8 ? word : buffer << (8 * bytes) | word >> (64 - 8 * bytes);
    stream.advance(bytes);
    return count + 8 * bytes;
}

inline void rawdec_fill_bits(rawdec_context& ctx)
{
    rawdec_bit_state& b = ctx.bits;
    if (b.vbits > rawdec_bit_state::kFull || b.reset)
        return;
    b.vbits = rawdec_take_word(ctx.stream, ctx.zero_after_ff, b.bitbuf, b.vbits);
    if (b.vbits <= rawdec_bit_state::kFull)
        rawdec_fill_bits_bytewise(ctx);
}

/// Lossless-JPEG differences in a tight loop: the bit reader's buffer is held
/// here while the reader lives, and handed back to the context around every
/// slower step (a long code, a marker, the end of the file) and at the end.
/// Reads the same bits as `rawdec_ljpeg_difference` of `rawdec_walk_tree`.
class rawdec_difference_reader {
public:
    explicit rawdec_difference_reader(rawdec_context& ctx) : m_ctx(ctx) { load(); }
    ~rawdec_difference_reader() { store(); }
    rawdec_difference_reader(const rawdec_difference_reader&) = delete;
    rawdec_difference_reader& operator=(const rawdec_difference_reader&) = delete;

    /// The next difference coded with the tree at `root`, whose table is `lookup`.
    [[gnu::always_inline]] int next(const rawdec_tree_lookup& lookup, int root)
    {
        constexpr int kBits = rawdec_tree_lookup::kBits;
        if (m_count < 32 && !m_reset) {
            m_count = rawdec_take_word(m_ctx.stream, m_ctx.zero_after_ff, m_buffer, m_count);
            if (m_count <= rawdec_bit_state::kFull)
                fillBytewise();
        }
        if (!m_reset && m_count >= kBits) {
            const rawdec_tree_lookup::Entry& e =
                lookup.entries[static_cast<std::size_t>(m_buffer >> (m_count - kBits)) & ((1u << kBits) - 1)];
            if (e.allBits) {
                m_count -= e.allBits;
                return e.difference;
            }
            const int len = e.symbol;
            if (e.codeBits && len > 0 && len < 16 && m_count >= e.codeBits + len) {
                m_count -= e.codeBits + len;
                const int diff = static_cast<int>(m_buffer >> m_count) & ((1 << len) - 1);
                return diff & (1 << (len - 1)) ? diff : diff - ((1 << len) - 1);
            }
        }
        return walk(root);
    }

    /// Reports a read error, as `rawdec_report_read_error` does.
    void reportReadError();

private:
    void load()
    {
        m_buffer = m_ctx.bits.bitbuf;
        m_count = m_ctx.bits.vbits;
        m_reset = m_ctx.bits.reset != 0;
    }
    void store()
    {
        m_ctx.bits.bitbuf = m_buffer;
        m_ctx.bits.vbits = m_count;
    }
    /// `rawdec_fill_bits_bytewise` on the held buffer.
    void fillBytewise();
    /// The plain walk and difference, for long codes, markers and the end.
    int walk(int root);

    rawdec_context& m_ctx;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
    bool m_reset = false;
};

inline int rawdec_fc(unsigned filters, int row, int col)
{
    return static_cast<int>(filters >> ((((row << 1) & 14) + (col & 1)) << 1) & 3);
}

// Colours of the Leaf CatchLight pattern, indexed by ((row + top) & 15, (col + left) & 15).
inline constexpr char kRawdecCatchLightPattern[16][16] = {
    {2, 1, 1, 3, 2, 3, 2, 0, 3, 2, 3, 0, 1, 2, 1, 0}, {0, 3, 0, 2, 0, 1, 3, 1, 0, 1, 1, 2, 0, 3, 3, 2},
    {2, 3, 3, 2, 3, 1, 1, 3, 3, 1, 2, 1, 2, 0, 0, 3}, {0, 1, 0, 1, 0, 2, 0, 2, 2, 0, 3, 0, 1, 3, 2, 1},
    {3, 1, 1, 2, 0, 1, 0, 2, 1, 3, 1, 3, 0, 1, 3, 0}, {2, 0, 0, 3, 3, 2, 3, 1, 2, 0, 2, 0, 3, 2, 2, 1},
    {2, 3, 3, 1, 2, 1, 2, 1, 2, 1, 1, 2, 3, 0, 0, 1}, {1, 0, 0, 2, 3, 0, 0, 3, 0, 3, 0, 3, 2, 1, 2, 3},
    {2, 3, 3, 1, 1, 2, 1, 0, 3, 2, 3, 0, 2, 3, 1, 3}, {1, 0, 2, 0, 3, 0, 3, 2, 0, 1, 1, 2, 0, 1, 0, 2},
    {0, 1, 1, 3, 3, 2, 2, 1, 1, 3, 3, 0, 2, 1, 3, 2}, {2, 3, 2, 0, 0, 1, 3, 0, 2, 0, 1, 2, 3, 0, 1, 0},
    {1, 3, 1, 2, 3, 2, 3, 2, 0, 2, 0, 1, 1, 0, 3, 0}, {0, 2, 0, 3, 1, 0, 0, 1, 1, 3, 3, 2, 3, 2, 2, 1},
    {2, 1, 3, 2, 3, 1, 2, 1, 0, 3, 0, 2, 0, 2, 0, 2}, {0, 3, 1, 0, 0, 2, 0, 3, 2, 1, 3, 1, 1, 3, 1, 3},
};

/// Colour of raw position (row, col) from `filters` (the 16 × 16 table when 1).
inline int rawdec_fcol(const rawdec_context& ctx, int row, int col)
{
    if (ctx.filters == 1)
        return kRawdecCatchLightPattern[(row + ctx.top_margin) & 15][(col + ctx.left_margin) & 15];
    return rawdec_fc(ctx.filters, row, col);
}

/// Stores raw value `value` of position (row, col) in the mosaic.
inline void rawdec_set_mosaic(rawdec_context& ctx, long row, long col, unsigned value)
{
    ctx.image.set(row >> ctx.shrink, col >> ctx.shrink,
                  static_cast<unsigned>(rawdec_fcol(ctx, static_cast<int>(row), static_cast<int>(col))), value);
}
inline unsigned rawdec_get_mosaic(const rawdec_context& ctx, long row, long col)
{
    return ctx.image.get(row >> ctx.shrink, col >> ctx.shrink,
                         static_cast<unsigned>(rawdec_fcol(ctx, static_cast<int>(row), static_cast<int>(col))));
}
