// Lossless JPEG (predictive) decoding and the loaders built directly on it.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include <mutex>

#include "base/parallel.h"
#include "raw/rawdec_loaders.h"

namespace {

// Progress is reported once per hundred rows, counting from row 0, so the callback stays rare
// beside the per-sample work.
constexpr int kProgressRows = 100;

// Maps the row onto the range 0 to 0.39 of the whole job: row 1000 of 4000 reports 0.0975. The
// `rows > 0` test keeps an empty image from dividing by zero.
void reportEvery(const rawdec_context& ctx, int row, int rows)
{
    if (rows > 0 && row % kProgressRows == 0)
        rawdec_progress(ctx, static_cast<float>(row) * 0.39f / static_cast<float>(rows));
}

}  // namespace

// Walks the marker segments up to the start of scan and fills `jh`. It returns 1 with the stream
// at the first byte of coded data, or 0 on a short read or a malformed segment. With `info_only`
// set, no trees are built, the geometry is not checked and no line buffer is allocated, so such a
// header must not be passed to rawdec_ljpeg_row.
int rawdec_ljpeg_start(rawdec_context& ctx, rawdec_ljpeg_header& jh, int info_only)
{
    // The roots kept in `jh.huff` are positions in this context's node pool, so a header is usable
    // only with the context it was started on, and only until the next start on that context.
    rawdec_clear_tree_pool(ctx);
    jh = rawdec_ljpeg_header{};
    jh.restart = INT_MAX;
    // Zeroed so that a short read fails the marker test below.
    unsigned char start[2] = {};
    ctx.stream.read(start, 2);
    if (start[1] != 0xD8)
        return 0;
    bool frame = false;
    for (;;) {
        unsigned char marker[4] = {};
        if (ctx.stream.read(marker, 4) < 4)
            return 0;
        const int tag = marker[0] << 8 | marker[1];
        // The stored length counts its own two bytes: a stored 17 leaves 15 bytes of data, and a
        // stored 0 or 1 goes negative and is rejected.
        const int len = (marker[2] << 8 | marker[3]) - 2;
        // A tag at or below 0xFF00 does not begin with a usable 0xFF marker, which means the walk
        // has lost its place among the segments.
        if (tag <= 0xFF00 || len < 0)
            return 0;
        std::vector<unsigned char> data = ctx.stream.readBytes(static_cast<std::size_t>(len));
        if (static_cast<int>(data.size()) < len)
            return 0;
        switch (tag) {
        case 0xFFC3:
            if (len < 8)
                return 0;
            // Takes the first component's two sampling factors from one byte and keeps the number
            // of extra luma samples in a group. 0x11 gives 0, 0x21 gives 2 * 1 - 1 = 1 and 0x22
            // gives 2 * 2 - 1 = 3.
            jh.sraw = ((data[7] >> 4) * (data[7] & 15) - 1) & 3;
            [[fallthrough]];
        case 0xFFC0:
            if (len < 6)
                return 0;
            jh.bits = data[0];
            jh.high = data[1] << 8 | data[2];
            jh.wide = data[3] << 8 | data[4];
            // The extra luma samples count as components of their own: three components with
            // `sraw` 1 decode as four, and with `sraw` 3 as six.
            jh.clrs = data[5] + jh.sraw;
            // Six fixed bytes and three for each component make 9 the length of a one-component
            // frame. Outside DNG one more byte is consumed after it, before the next marker is
            // read.
            if (len == 9 && !ctx.dng_version)
                ctx.stream.getc();
            frame = true;
            break;
        case 0xFFC4:
            if (!info_only) {
                int at = 0;
                // One segment may carry several tables, each led by its number. rawdec_make_tree
                // returns the bytes it used, which moves `at` to the next table; a leading byte of
                // 4 or more ends the loop.
                while (at < len && data[static_cast<std::size_t>(at)] < 4) {
                    const int table = data[static_cast<std::size_t>(at)];
                    jh.huff[table] = ctx.next_free_node;
                    at += 1;
                    at += rawdec_make_tree(ctx, data.data() + at, len - at);
                }
            }
            break;
        case 0xFFDD:
            // The interval counts positions along the frame, the same unit as `jrow * wide` in
            // rawdec_ljpeg_row.
            if (len >= 2)
                jh.restart = data[0] << 8 | data[1];
            break;
        case 0xFFDA: {
            if (len < 1)
                return 0;
            const int n = data[0];
            // Makes sure both reads below stay inside the segment. With two components the
            // predictor is at index 5 and the shift at index 7, so `len` must be at least 8.
            if (3 + 2 * n >= len)
                return 0;
            jh.psv = data[static_cast<std::size_t>(1 + 2 * n)];
            // The low four bits give the number of low bits dropped before coding, so the samples
            // are that much narrower: 14 bits with a shift of 2 decode as 12.
            jh.bits -= data[static_cast<std::size_t>(3 + 2 * n)] & 15;
            goto scan;
        }
        default:
            break;
        }
    }
scan:
    // A scan that arrives before any frame segment has no size or precision to decode with.
    if (!frame)
        return 0;
    if (info_only)
        return 1;
    // Geometry of the frame: what the line buffers and predictors can hold.
    if (jh.bits < 1 || jh.bits > 16 || jh.wide < 1 || jh.high < 1 || jh.clrs < 1 || jh.clrs > 6)
        return 0;
    // An interval of zero means there are no restarts. Replacing it also keeps the modulo in
    // rawdec_ljpeg_row from dividing by zero.
    if (jh.restart <= 0)
        jh.restart = INT_MAX;
    // Luma components share table 0 and the two chroma ones table 1. The first loop has to copy
    // `huff[1]` before the second overwrites it. With `sraw` 1 the tables run 0, 0, 1, 1 and with
    // `sraw` 3 they run 0, 0, 0, 0, 1, 1.
    if (jh.sraw) {
        for (int c = 2; c < 6; ++c)
            jh.huff[c] = jh.huff[1];
        for (int c = 1; c <= jh.sraw; ++c)
            jh.huff[c] = jh.huff[0];
    }
    try {
        // Room for two lines, the current one and the one above, which trade places on each row.
        jh.row.assign(static_cast<std::size_t>(jh.wide) * jh.clrs * 2, 0);
    } catch (const std::bad_alloc&) {
        rawdec_fatal_memory(ctx, "rawdec_ljpeg_start()");
    }
    // JPEG puts a zero byte after an 0xFF inside coded data, and this flag tells the bit reader
    // so. It is set last, after the headers are accepted, and remains set on the context when this
    // returns.
    ctx.zero_after_ff = 1;
    return 1;
}

namespace {

/// The prediction of a sample after the first line and the first column from
/// the one to its left (a), above (b) and above-left (c), by predictor `Psv`.
template <int Psv>
int predict(int a, int b, int c)
{
    // With a = 100, b = 110 and c = 104, predictor 4 gives 106, 5 gives 103, 6 gives 108 and 7
    // gives 105. The shifted differences may be negative and round down: (b - c) = -3 becomes -2.
    // Any other number predicts 0, so the difference is the sample itself.
    if constexpr (Psv == 1)
        return a;
    else if constexpr (Psv == 2)
        return b;
    else if constexpr (Psv == 3)
        return c;
    else if constexpr (Psv == 4)
        return a + b - c;
    else if constexpr (Psv == 5)
        return a + ((b - c) >> 1);
    else if constexpr (Psv == 6)
        return b + ((a - c) >> 1);
    else if constexpr (Psv == 7)
        return (a + b) >> 1;
    else
        return 0;
}

/// Decodes one line of a scan into `current`, with `previous` the line above.
class LineDecoder {
public:
    // A decoder serves one line: it holds references and pointers into the header and its line
    // buffer, which must outlive it. What carries over between lines, the vertical predictors,
    // lives in the header.
    LineDecoder(rawdec_context& ctx, rawdec_ljpeg_header& jh, unsigned short* current, const unsigned short* previous)
        : m_jh(jh), m_reader(ctx), m_current(current), m_previous(previous)
    {
        // Looked up once a line rather than once a sample. Entries past `clrs` stay null and are
        // not used, since the component loops stop at `clrs`.
        for (int c = 0; c < jh.clrs; ++c)
            m_lookup[c] = &rawdec_lookup_tree(ctx, jh.huff[c]);
    }

    /// A line without small-raw components: the first column from the
    /// vertical predictors, the others by `Psv` (on the first line, the
    /// sample to the left).
    template <int Psv>
    void line()
    {
        const int clrs = m_jh.clrs;
        unsigned short* out = m_current;
        const unsigned short* up = m_previous;
        for (int c = 0; c < clrs; ++c) {
            const int diff = next(c);
            // Adds the difference to the running value and yields the value from before: with
            // `vpred` 8192 and a difference of 5, `pred` is 8192, the stored sample 8197, and 8197
            // is kept for the next line's first column.
            const int pred = (m_jh.vpred[c] += diff) - diff;
            store(out++, pred + diff);
        }
        // `out` has already passed the first column; `up` must follow so that `up[0]` is above the
        // sample and `up[-clrs]` above and to its left.
        up += clrs;
        for (int col = 1; col < m_jh.wide; ++col)
            for (int c = 0; c < clrs; ++c, ++out, ++up) {
                const int diff = next(c);
                // `out[-clrs]` is the same component one column back, written earlier in this
                // call, so the samples have to be decoded strictly in order.
                store(out, predict<Psv>(out[-clrs], up[0], up[-clrs]) + diff);
            }
    }

    /// A line whose first components carry the small-raw running value.
    void smallRaw(int jrow)
    {
        // Consecutive luma samples are neighbours in the picture, so each predicts the next
        // through `spred`, across components and columns. Chroma predicts from its own component
        // one column back.
        const int clrs = m_jh.clrs;
        unsigned short* out = m_current;
        const unsigned short* up = m_previous;
        int spred = 0;
        for (int col = 0; col < m_jh.wide; ++col)
            for (int c = 0; c < clrs; ++c, ++out, ++up) {
                const int diff = next(c);
                int pred;
                // `(col | c)` leaves out the very first sample of the line, which has no luma
                // before it and takes the vertical predictor, as the chroma samples of column 0
                // do.
                if (c <= m_jh.sraw && (col | c))
                    pred = spred;
                else if (col)
                    pred = out[-clrs];
                else
                    pred = (m_jh.vpred[c] += diff) - diff;
                // After the first line and column, the value chosen above serves only as the left
                // neighbour `a`. Column 0 is excluded because `up[-clrs]` would lie before the
                // line above.
                if (jrow && col) {
                    const int a = pred, b = up[0], cc = up[-clrs];
                    switch (m_jh.psv) {
                    case 1: pred = predict<1>(a, b, cc); break;
                    case 2: pred = predict<2>(a, b, cc); break;
                    case 3: pred = predict<3>(a, b, cc); break;
                    case 4: pred = predict<4>(a, b, cc); break;
                    case 5: pred = predict<5>(a, b, cc); break;
                    case 6: pred = predict<6>(a, b, cc); break;
                    case 7: pred = predict<7>(a, b, cc); break;
                    default: pred = 0;
                    }
                }
                store(out, pred + diff);
                // Takes the stored 16-bit value rather than the sum, so the chain continues from
                // exactly what the caller will see.
                if (c <= m_jh.sraw)
                    spred = *out;
            }
    }

private:
    // Reads the next difference of component `c`, through its lookup table and with the tree's
    // root at hand. Every call consumes bits, so it must run exactly once for each sample.
    [[gnu::always_inline]] int next(int c) { return m_reader.next(*m_lookup[c], m_jh.huff[c]); }

    /// Keeps 16 bits of `value`; a sample wider than the scan's is a read error.
    void store(unsigned short* out, int value)
    {
        *out = static_cast<unsigned short>(value);
        // At 14 bits a value of 16384 leaves 1 after the shift and is reported; a negative sum
        // wraps to a large value and is caught the same way. At 16 bits nothing can be left over.
        // The sample has been written by then.
        if (*out >> m_jh.bits)
            m_reader.reportReadError();
    }

    rawdec_ljpeg_header& m_jh;
    rawdec_difference_reader m_reader;
    unsigned short* m_current;
    const unsigned short* m_previous;
    // Six entries match the limit on `clrs` that rawdec_ljpeg_start enforces.
    const rawdec_tree_lookup* m_lookup[6] = {};
};

}  // namespace

// Decodes line `jrow` and returns a pointer into `jh.row`. Lines must be asked for in order from
// 0, because the stream, the vertical predictors and the line above all carry over. The returned
// line stays intact through the next call and is overwritten by the one after that.
unsigned short* rawdec_ljpeg_row(rawdec_context& ctx, int jrow, rawdec_ljpeg_header& jh)
{
    const long long position = static_cast<long long>(jrow) * jh.wide;
    if (position % jh.restart == 0) {
        for (int c = 0; c < 6; ++c)
            jh.vpred[c] = 1 << (jh.bits - 1);
        if (jrow) {
            // Up to the restart marker: fill bytes and stray bytes before it
            // are passed over, only the last two bytes read count.
            int mark = 0, c;
            // Sliding a 16-bit window finds the marker at any byte position. The test accepts
            // 0xFFD0 to 0xFFDF, and the end of the stream also stops the search.
            do {
                c = ctx.stream.getc();
                mark = ((mark << 8) | (c & 0xFF)) & 0xFFFF;
            } while (c != -1 && mark >> 4 != 0xFFD);
        }
        // Discards bits buffered before the marker, so that decoding resumes at the byte after it.
        rawdec_get_bits(ctx, -1);
    }
    const std::size_t line = static_cast<std::size_t>(jh.wide) * jh.clrs;
    unsigned short* const current = jh.row.data() + line * (jrow & 1);
    const unsigned short* const previous = jh.row.data() + line * (~jrow & 1);
    LineDecoder decoder(ctx, jh, current, previous);
    // The first line has nothing above it, so it uses the left neighbour whatever predictor the
    // scan names. Small raw handles its own first line.
    if (jh.sraw)
        decoder.smallRaw(jrow);
    else if (!jrow)
        decoder.line<1>();
    else
        switch (jh.psv) {
        case 1: decoder.line<1>(); break;
        case 2: decoder.line<2>(); break;
        case 3: decoder.line<3>(); break;
        case 4: decoder.line<4>(); break;
        case 5: decoder.line<5>(); break;
        case 6: decoder.line<6>(); break;
        case 7: decoder.line<7>(); break;
        default: decoder.line<0>(); break;
        }
    return current;
}

// Decodes a single lossless JPEG frame covering the sensor, puts its samples back in place from
// vertical slices when there are any, and gathers black level data from the samples outside the
// visible area.
void rawdec_lossless_jpeg_load_raw(rawdec_context& ctx)
{
    rawdec_ljpeg_header jh;
    if (!rawdec_ljpeg_start(ctx, jh, 0))
        return;
    const int jwide = jh.wide * jh.clrs;
    // With slices in use both widths become divisors below, so neither may be zero.
    if (ctx.cr2_slice[0] && (ctx.cr2_slice[1] == 0 || ctx.cr2_slice[2] == 0))
        throw raw::DecodeError(ctx.input_name + ": Corrupt slice layout");
    double dark[2] = {0, 0};
    unsigned min = UINT_MAX;
    int row = 0, col = 0;
    for (int jrow = 0; jrow < jh.high; ++jrow) {
        const unsigned short* rp = rawdec_ljpeg_row(ctx, jrow, jh);
        for (int jcol = 0; jcol < jwide; ++jcol) {
            unsigned val = *rp++;
            // Samples of up to 12 bits go through the tone curve; the mask keeps the index below
            // 4096. Wider ones are used as decoded.
            if (jh.bits <= 12)
                val = ctx.curve[val & 0xFFF];
            if (ctx.cr2_slice[0]) {
                // `cr2_slice` holds the number of leading slices, their width and the width of the
                // last one. With {2, 1000, 1200} and 2000 lines a leading slice has 2,000,000
                // samples, so sample 2,001,500 is number 1500 of slice 1: row 1, column 500 + 1000
                // = 1500.
                long long jidx = static_cast<long long>(jrow) * jwide + jcol;
                const long long sliceSize = static_cast<long long>(ctx.cr2_slice[1]) * jh.high;
                long long i = jidx / sliceSize;
                int sliceWidth = ctx.cr2_slice[1];
                // Everything past the leading slices belongs to the last one, whose own width has
                // to be used to split the remainder into row and column.
                if (i >= ctx.cr2_slice[0]) {
                    i = ctx.cr2_slice[0];
                    sliceWidth = ctx.cr2_slice[2];
                }
                jidx -= i * sliceSize;
                row = static_cast<int>(jidx / sliceWidth);
                col = static_cast<int>(jidx % sliceWidth + i * ctx.cr2_slice[1]);
            }
            // At this sensor width the samples sit two columns further left, wrapping to the end
            // of the row before: column 1 becomes 3983. A row that falls to -1 is dropped by the
            // unsigned test that follows.
            if (ctx.raw_width == 3984 && (col -= 2) < 0) {
                col += ctx.raw_width;
                --row;
            }
            // Converting to unsigned turns a negative offset into a huge number, so one comparison
            // checks both edges.
            if (static_cast<unsigned>(row - ctx.top_margin) < ctx.height) {
                const int c = col - ctx.left_margin;
                if (static_cast<unsigned>(c) < ctx.width) {
                    rawdec_set_mosaic(ctx, row - ctx.top_margin, c, val);
                    min = std::min(min, val);
                } else if (col > 1) {
                    // Samples beside the visible columns are summed apart for even and odd
                    // columns. Columns 0 and 1 are left out.
                    dark[(col - ctx.left_margin) & 1] += val;
                }
            }
            // Steps through the unsliced layout; with slices, `row` and `col` are worked out anew
            // for each sample.
            if (++col >= ctx.raw_width) {
                col = 0;
                ++row;
            }
        }
        reportEvery(ctx, jrow, jh.high);
    }
    rawdec_canon_black(ctx, dark);
    // For this make the smallest visible sample becomes the black level. It is assigned last so
    // that it stands, and `UINT_MAX` means no visible sample was seen.
    if (strcasecmp(ctx.make.c_str(), "KODAK") == 0 && min != UINT_MAX)
        ctx.black = min;
}

// Works in three passes over the image: luma goes to channel 0 and the sparse chroma to channels 1
// and 2, the chroma gaps are filled from neighbours, and each pixel is then turned into RGB in
// place.
void rawdec_small_raw_load_raw(rawdec_context& ctx)
{
    rawdec_ljpeg_header jh;
    if (!rawdec_ljpeg_start(ctx, jh, 0))
        return;
    // Groups are written at full-size coordinates, so the image must not be reduced. At least four
    // components also keep `rowStep` at 1 or more.
    if (jh.clrs < 4 || ctx.image.columns() != ctx.width || ctx.image.rows() != ctx.height)
        throw raw::DecodeError(ctx.input_name + ": Corrupt small raw layout");
    // A group covers two columns, so a line holds half as many groups as pixels. This has to
    // happen before the first rawdec_ljpeg_row, which decodes by `jh.wide`.
    jh.wide >>= 1;
    const int jwide = jh.wide * jh.clrs;
    if (jwide <= 0)
        return;
    const int rowStep = jh.clrs / 2 - 1;
    int ecol = 0, jcol = 0, jrow = 0;
    const unsigned short* rp = nullptr;
    for (int slice = 0; slice <= ctx.cr2_slice[0]; ++slice) {
        const int scol = ecol;
        // A slice width counts samples, and `clrs` samples cover two columns: 1440 samples at 4
        // components are 720 columns.
        ecol += ctx.cr2_slice[1] * 2 / jh.clrs;
        if (!ctx.cr2_slice[0] || ecol > ctx.raw_width - 1)
            ecol = ctx.raw_width & -2;
        for (int row = 0; row < ctx.height; row += rowStep) {
            for (int col = scol; col < ecol; col += 2, jcol += jh.clrs) {
                // `jcol` runs on across rows and slices, and a new line is decoded whenever it has
                // used up the last one, wherever in the picture that happens.
                if ((jcol %= jwide) == 0)
                    rp = rawdec_ljpeg_row(ctx, jrow++, jh);
                // Hidden columns are skipped, but the loop header still steps past their samples.
                if (col >= ctx.width || !rp)
                    continue;
                // Two luma samples go on this row and, with six components, two more on the row
                // below.
                for (int c = 0; c < jh.clrs - 2; ++c)
                    ctx.image.set(row + (c >> 1), col + (c & 1), 0, rp[jcol + c]);
                // Removing the offset can give a negative number, kept as its 16-bit pattern:
                // 16300 becomes -84, stored as 65452 and read back as a short in the last pass.
                ctx.image.set(row, col, 1, static_cast<unsigned short>(rp[jcol + jh.clrs - 2] - 16384));
                ctx.image.set(row, col, 2, static_cast<unsigned short>(rp[jcol + jh.clrs - 1] - 16384));
            }
        }
        if (rowStep <= 0)
            break;
    }
    const int w = ctx.width, h = ctx.height;
    for (int row = 0; row < h; ++row) {
        // Only `sraw` 3 makes this mask non-zero, so only then do the odd rows take chroma from
        // the rows above and below. It must come before the horizontal pass of the same row, which
        // reads these even columns.
        if (row & (jh.sraw >> 1)) {
            for (int col = 0; col < w; col += 2)
                for (int c = 1; c < 3; ++c)
                    if (row == h - 1)
                        ctx.image.set(row, col, static_cast<unsigned>(c), ctx.image.get(row - 1, col, static_cast<unsigned>(c)));
                    else
                        ctx.image.set(row, col, static_cast<unsigned>(c),
                                      (ctx.image.get(row - 1, col, static_cast<unsigned>(c)) +
                                       ctx.image.get(row + 1, col, static_cast<unsigned>(c)) + 1) >> 1);
        }
        // Odd columns average their left and right neighbours; a last column without a right
        // neighbour copies the left one.
        for (int col = 1; col < w; col += 2)
            for (int c = 1; c < 3; ++c)
                if (col == w - 1)
                    ctx.image.set(row, col, static_cast<unsigned>(c), ctx.image.get(row, col - 1, static_cast<unsigned>(c)));
                else
                    ctx.image.set(row, col, static_cast<unsigned>(c),
                                  (ctx.image.get(row, col - 1, static_cast<unsigned>(c)) +
                                   ctx.image.get(row, col + 1, static_cast<unsigned>(c)) + 1) >> 1);
        reportEvery(ctx, row, h);
    }
    for (std::size_t i = 0; i < ctx.image.size(); ++i) {
        raw::Pixel& p = ctx.image[i];
        const int y = static_cast<short>(p[0]);
        int cb = static_cast<short>(p[1]), cr = static_cast<short>(p[2]);
        int rgb[3];
        // The camera identifier selects the colour formula. In the first, y = 2512 with cb = 100
        // and cr = 50 gives a base of 2000 and then 2050, 1956 and 2100. The second uses
        // multipliers scaled by 4096.
        if (ctx.camera_id < 0x80000200) {
            const int base = y - 512;
            rgb[0] = base + cr;
            rgb[1] = base + ((-778 * cb - (cr << 11)) >> 12);
            rgb[2] = base + cb;
        } else {
            cb += jh.sraw + 1;
            cr += jh.sraw + 1;
            p[1] = static_cast<unsigned short>(cb);
            p[2] = static_cast<unsigned short>(cr);
            rgb[0] = y + ((200 * cb + 22929 * cr) >> 12);
            rgb[1] = y + ((-5640 * cb - 11751 * cr) >> 12);
            rgb[2] = y + ((29040 * cb - 101 * cr) >> 12);
        }
        // The gains are scaled by 1024, so 1024 leaves a value unchanged. The clamp keeps the
        // result within 16 bits.
        for (int c = 0; c < 3; ++c)
            p[static_cast<std::size_t>(c)] = static_cast<unsigned short>(
                std::clamp((rgb[c] * ctx.sraw_mul[c]) >> 10, 0, 65535));
    }
    ctx.maximum = 0x3FFF;
}

// Places one position's samples and moves the cursor on by `is_raw` for a mosaic or `tiff_samples`
// otherwise. The cursor moves even when the pixel lies outside the visible area, so callers can
// pass every raw column in turn.
void rawdec_dng_copy_pixel(rawdec_context& ctx, unsigned row, unsigned col, const unsigned short** cursor,
                           const unsigned short* end)
{
    int r = static_cast<int>(row) - ctx.top_margin;
    int c = static_cast<int>(col) - ctx.left_margin;
    // With two interleaved shots, the second is read by stepping one sample ahead and back again
    // at the end. The net advance stays the same, so samples 1, 3, 5 are taken.
    const bool second = ctx.is_raw == 2 && ctx.opt.shot_select;
    if (second)
        ++*cursor;
    if (ctx.filters) {
        // Turns diagonal sensor coordinates into image ones. Both results need the old `r`, hence
        // the temporaries: with `fuji_width` 100, r = 10 and c = 5 become 107 and 13.
        if (ctx.fuji_width) {
            const int rr = r + ctx.fuji_width - 1 - (c >> 1);
            const int cc = r + ((c + 1) >> 1);
            r = rr;
            c = cc;
        }
        if (static_cast<unsigned>(r) < ctx.height && static_cast<unsigned>(c) < ctx.width && *cursor < end) {
            const unsigned v = **cursor;
            rawdec_set_mosaic(ctx, r, c, v < 0x1000 ? ctx.curve[v] : v);
        }
        *cursor += ctx.is_raw;
    } else {
        if (static_cast<unsigned>(r) < ctx.height && static_cast<unsigned>(c) < ctx.width)
            for (unsigned s = 0; s < ctx.tiff_samples && *cursor + s < end; ++s) {
                const unsigned v = (*cursor)[s];
                ctx.image.set(r, c, s, v < 0x1000 ? ctx.curve[v] : v);
            }
        *cursor += ctx.tiff_samples;
    }
    if (second)
        --*cursor;
}

namespace {

/// Places `count` samples of one decoded line of a tile into a plain mosaic
/// (one sample a position), from tile position (`row`, `col`) on, moving on
/// as the tile's rows wrap.
void placePlainSamples(rawdec_context& ctx, const unsigned short* samples, unsigned count, unsigned trow, unsigned tcol,
                       unsigned& row, unsigned& col)
{
    // A tile row ends at the tile's width or the frame's, whichever comes first.
    const unsigned across = std::max(1u, std::min(ctx.tile_width, static_cast<unsigned>(ctx.raw_width)));
    raw::PixelStore& image = ctx.image;
    while (count) {
        // Splits the run at tile row ends: with rows of 256, starting at column 200, 512 samples
        // go out as 56, 256 and 200. `col` must be below `across` on entry, which the wrap at the
        // bottom maintains.
        const unsigned n = std::min(count, across - col);
        const int r = static_cast<int>(trow + row) - ctx.top_margin;
        const int c0 = static_cast<int>(tcol + col) - ctx.left_margin;
        // Clips the piece to the visible columns. A `c0` of -8 starts at sample 8; a `c0` of 3990
        // in a width of 4000 stops after 10.
        const int from = std::max(0, -c0);
        const int to = std::min(static_cast<int>(n), static_cast<int>(ctx.width) - c0);
        const auto value = [&](int k) {
            const unsigned v = samples[k];
            return v < 0x1000 ? ctx.curve[v] : v;
        };
        if (static_cast<unsigned>(r) < ctx.height && from < to) {
            const long pixelRow = r >> ctx.shrink;
            // Along one row of a two-column pattern the colours alternate.
            if (ctx.filters != 1 && image.inside(pixelRow, (c0 + to - 1) >> ctx.shrink)) {
                // The colours come from full-size coordinates; only the pixel position is shifted
                // for a reduced image.
                const unsigned colour[2] = {static_cast<unsigned>(rawdec_fcol(ctx, r, c0 + from)),
                                            static_cast<unsigned>(rawdec_fcol(ctx, r, c0 + from + 1))};
                raw::Pixel* line = image.data() + static_cast<std::size_t>(pixelRow) * image.columns();
                for (int k = from; k < to; ++k)
                    line[(c0 + k) >> ctx.shrink][colour[(k - from) & 1]] = static_cast<std::uint16_t>(value(k));
            } else {
                for (int k = from; k < to; ++k)
                    rawdec_set_mosaic(ctx, r, c0 + k, value(k));
            }
        }
        // Clipped samples are consumed too, otherwise the following row would start at the wrong
        // sample.
        samples += n;
        count -= n;
        if ((col += n) >= across) {
            col = 0;
            ++row;
        }
    }
}

/// Decodes one lossless-JPEG tile at the lane's stream position and places its
/// samples into `ctx` from (trow, tcol) on. The lane carries its own stream
/// position, bit reader and trees, so tiles can be decoded side by side.
bool decodeTile(rawdec_context& ctx, rawdec_context& lane, unsigned trow, unsigned tcol)
{
    rawdec_ljpeg_header jh;
    if (!rawdec_ljpeg_start(lane, jh, 0))
        return false;
    // For a mosaic the components of a JPEG column are neighbouring positions: 128 columns of 2
    // components cover 256. Two interleaved shots halve the count again.
    unsigned jwide = static_cast<unsigned>(jh.wide);
    if (ctx.filters)
        jwide *= static_cast<unsigned>(jh.clrs);
    jwide /= ctx.is_raw;
    // A plain mosaic, one sample a position: each sample straight to its place.
    const bool plain = ctx.filters && !ctx.fuji_width && ctx.is_raw == 1;
    // Kept across JPEG lines, because a line need not match a tile row: a line of 512 samples
    // fills two rows of a 256-wide tile.
    unsigned row = 0, col = 0;
    for (int jrow = 0; jrow < jh.high; ++jrow) {
        const unsigned short* rp = rawdec_ljpeg_row(lane, jrow, jh);
        // This is the end of the two-line buffer, the limit for any read through `rp`.
        const unsigned short* end = jh.row.data() + jh.row.size();
        if (plain) {
            placePlainSamples(ctx, rp, std::min(jwide, static_cast<unsigned>(end - rp)), trow, tcol, row, col);
            continue;
        }
        for (unsigned jcol = 0; jcol < jwide; ++jcol) {
            rawdec_dng_copy_pixel(ctx, trow + row, tcol + col, &rp, end);
            if (++col >= ctx.tile_width || col >= ctx.raw_width) {
                col = 0;
                ++row;
            }
        }
    }
    return true;
}

// Hands a lane what decoding reads from its context. `dng_version` matters because
// rawdec_ljpeg_start consumes an extra byte for some frames when it is zero.
void startLane(const rawdec_context& ctx, rawdec_context& lane)
{
    lane.stream = ctx.stream;
    lane.byte_order = ctx.byte_order;
    lane.dng_version = ctx.dng_version;
    lane.input_name = ctx.input_name;
}

}  // namespace

void rawdec_dng_tiles_load_raw(rawdec_context& ctx)
{
    if (!ctx.tile_width || !ctx.tile_length || !ctx.is_raw)
        throw raw::DecodeError(ctx.input_name + ": Corrupt tile layout");
    // A length this large marks a single image, read from the current stream position with no
    // offset table.
    if (ctx.tile_length >= INT_MAX) {
        // One image, not tiled.
        rawdec_context lane;
        startLane(ctx, lane);
        decodeTile(ctx, lane, 0, 0);
        ctx.data_truncated |= lane.data_truncated || lane.stream.shortRead();
        ctx.data_error |= lane.data_error;
        return;
    }
    // Rounds up so that a partial tile at the edge is counted: 4000 columns of 256 need 16. The
    // sums are made in 64 bits so they cannot wrap.
    const std::uint64_t across = (ctx.raw_width + static_cast<std::uint64_t>(ctx.tile_width) - 1) / ctx.tile_width;
    const std::uint64_t down = (ctx.raw_height + static_cast<std::uint64_t>(ctx.tile_length) - 1) / ctx.tile_length;
    const std::uint64_t count = across * down;
    // Each tile needs an offset in the file and a stream of its own.
    if (count > static_cast<std::uint64_t>(ctx.stream.remaining()) / 4)
        throw raw::DecodeError(ctx.input_name + ": Corrupt tile layout");
    std::vector<unsigned> offsets(static_cast<std::size_t>(count));
    // Read before the parallel part, while only this thread uses the context's stream; the lanes
    // then seek on their own.
    for (unsigned& offset : offsets)
        offset = rawdec_read_u32(ctx);
    std::mutex merge;
    base::parallelFor(0, offsets.size(), 1, [&](std::size_t begin, std::size_t end) {
        rawdec_context lane;
        startLane(ctx, lane);
        for (std::size_t t = begin; t < end; ++t) {
            // Tiles are numbered along rows: with 16 across, tile 17 is the second tile of the
            // second row.
            const unsigned trow = static_cast<unsigned>(t / across) * ctx.tile_length;
            const unsigned tcol = static_cast<unsigned>(t % across) * ctx.tile_width;
            lane.stream.seek(offsets[t], SEEK_SET);
            // Drops bits buffered from the tile before, which do not belong to the new position.
            lane.bits = rawdec_bit_state{};
            // A tile whose header is refused ends this range; its remaining tiles are not decoded,
            // but the flags are still merged below.
            if (!decodeTile(ctx, lane, trow, tcol))
                break;
            // Only the range that begins at tile 0 reports, so progress comes from a single range
            // and rises steadily.
            if (begin == 0 && ctx.raw_height)
                rawdec_progress(ctx, static_cast<float>(trow) * 0.39f / ctx.raw_height);
        }
        // Samples go to the shared image during decoding; only these flags need the lock.
        const std::lock_guard lock(merge);
        ctx.data_truncated |= lane.data_truncated || lane.stream.shortRead();
        ctx.data_error |= lane.data_error;
    });
}

void rawdec_adobe_dng_load_raw_nc(rawdec_context& ctx)
{
    // Four channels are the most a pixel takes, and 16 bits the most the row buffer holds.
    if (ctx.tiff_samples < 1 || ctx.tiff_samples > 4 || ctx.tiff_bps < 1 || ctx.tiff_bps > 16)
        throw raw::DecodeError(ctx.input_name + ": Corrupt sample layout");
    std::vector<unsigned short> pixel;
    try {
        pixel.assign(static_cast<std::size_t>(ctx.raw_width) * ctx.tiff_samples, 0);
    } catch (const std::bad_alloc&) {
        rawdec_fatal_memory(ctx, "adobe_dng_load_raw_nc()");
    }
    const int count = static_cast<int>(pixel.size());
    for (unsigned row = 0; row < ctx.raw_height; ++row) {
        if (ctx.tiff_bps == 16) {
            rawdec_read_u16_array(ctx, pixel.data(), count);
        } else {
            // Each packed row starts on a fresh byte, so bits left from the previous row are
            // thrown away.
            rawdec_get_bits(ctx, -1);
            for (int i = 0; i < count; ++i)
                pixel[static_cast<std::size_t>(i)] = static_cast<unsigned short>(rawdec_get_bits(ctx, static_cast<int>(ctx.tiff_bps)));
        }
        const unsigned short* rp = pixel.data();
        const unsigned short* end = rp + pixel.size();
        for (unsigned col = 0; col < ctx.raw_width; ++col)
            rawdec_dng_copy_pixel(ctx, row, col, &rp, end);
        reportEvery(ctx, static_cast<int>(row), ctx.raw_height);
    }
}

// Uses the JPEG header only for its first Huffman tree and reads the coded data itself, in pairs
// of columns with one predictor each.
void rawdec_hasselblad_load_raw(rawdec_context& ctx)
{
    rawdec_ljpeg_header jh;
    if (!rawdec_ljpeg_start(ctx, jh, 0))
        return;
    // The line buffer is not needed, and rawdec_ljpeg_row must not be called on this header
    // afterwards.
    jh.row.clear();
    ctx.byte_order = 0x4949;
    rawdec_get_word_bits(ctx, -1);
    // Starts above the visible area: the margin rows are not stored, but their bits have to be
    // consumed to reach the first visible row.
    for (int row = -ctx.top_margin; row < ctx.height; ++row) {
        int pred[2] = {0x8000, 0x8000};
        for (int col = -ctx.left_margin; col < ctx.raw_width - ctx.left_margin; col += 2) {
            int len[2];
            // Both code lengths of a pair come first in the stream, followed by both differences,
            // so two separate loops are required.
            for (int i = 0; i < 2; ++i) {
                // The tree is walked with the word reader here.
                int node = jh.huff[0];
                // A node with no first branch is a leaf. The depth limit ends the walk even if the
                // nodes never reach one.
                for (int depth = 0; depth < 32 && ctx.decode_nodes[static_cast<std::size_t>(node)].branch[0]; ++depth)
                    node = ctx.decode_nodes[static_cast<std::size_t>(node)].branch[rawdec_get_word_bits(ctx, 1) & 1];
                len[i] = std::min(ctx.decode_nodes[static_cast<std::size_t>(node)].leaf, 16);
            }
            for (int i = 0; i < 2; ++i) {
                int diff = static_cast<int>(rawdec_get_word_bits(ctx, len[i]));
                // A clear top bit means a negative difference: three bits 010 give 2 - 7 = -5,
                // while 101 stays 5.
                if (len[i] && (diff & (1 << (len[i] - 1))) == 0)
                    diff -= (1 << len[i]) - 1;
                // The all-ones 16-bit pattern stands for -32768.
                if (diff == 65535)
                    diff = -32768;
                pred[i] += diff;
                if (row >= 0 && static_cast<unsigned>(col + i) < ctx.width)
                    rawdec_set_mosaic(ctx, row, col + i, static_cast<unsigned short>(pred[i]));
            }
        }
        const int done = row + ctx.top_margin;
        if (done % 100 == 0)
            rawdec_progress(ctx, static_cast<float>(done) * 0.39f / static_cast<float>(ctx.top_margin + ctx.raw_height));
    }
    ctx.maximum = 0xFFFF;
}
