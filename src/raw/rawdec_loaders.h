/*
 * Declares the decoding entry points, which share no state but what the caller passes in, chiefly
 * the context. Functions of the form `void (rawdec_context&)` fit `rawdec_loader`, so `load_raw`
 * or `thumb_load_raw` can hold one and run it without knowing the format. The type alone does not
 * tell a whole loader from a correction step, so the compiler accepts either in those fields.
 */
#pragma once

#include <vector>

#include "raw/rawdec_context.h"

/// The raw loaders. Each reads from the stream's current position (the caller
/// seeks to `data_offset`) into `image`, which the caller has allocated, and
/// may set `black`, `maximum`, `filters` and the other facts its format knows.

// Lossless JPEG and the formats built on it.
struct rawdec_ljpeg_header {
    int bits = 0, high = 0, wide = 0, clrs = 0, sraw = 0, psv = 0, restart = 0;
    int vpred[6] = {};
    // Trees in this library are named by their int index in the context's node pool, not by a
    // pointer, so an index means nothing in another context.
    int huff[6] = {};
    // The vector owns the samples: resizing it can invalidate raw pointers into it, and copying
    // the header copies them too.
    std::vector<unsigned short> row;
};

int rawdec_ljpeg_start(rawdec_context& ctx, rawdec_ljpeg_header& jh, int info_only);
unsigned short* rawdec_ljpeg_row(rawdec_context& ctx, int jrow, rawdec_ljpeg_header& jh);
// While a `rawdec_difference_reader` lives, it holds the bit buffer and `ctx.bits` is stale, so a
// loader must let it end before calling `rawdec_get_bits` itself.
void rawdec_lossless_jpeg_load_raw(rawdec_context& ctx);
void rawdec_small_raw_load_raw(rawdec_context& ctx);
// `cursor` is passed by address, so the call can move the caller's read position; the samples
// themselves are const.
void rawdec_dng_copy_pixel(rawdec_context& ctx, unsigned row, unsigned col, const unsigned short** cursor,
                           const unsigned short* end);
void rawdec_dng_tiles_load_raw(rawdec_context& ctx);
void rawdec_adobe_dng_load_raw_nc(rawdec_context& ctx);
void rawdec_hasselblad_load_raw(rawdec_context& ctx);

// Canon.
void rawdec_canon_black(rawdec_context& ctx, double dark[2]);
void rawdec_canon_600_load_raw(rawdec_context& ctx);
void rawdec_canon_600_auto_wb(rawdec_context& ctx);
void rawdec_canon_600_coeff(rawdec_context& ctx);
void rawdec_fill_zero_pixels(rawdec_context& ctx);
void rawdec_canon_10bit_load_raw(rawdec_context& ctx);
void rawdec_canon_compressed_load_raw(rawdec_context& ctx);

// The general family.
void rawdec_pentax_tree_load_raw(rawdec_context& ctx);
void rawdec_nikon_compressed_load_raw(rawdec_context& ctx);
void rawdec_interlaced_10bit_load_raw(rawdec_context& ctx);
void rawdec_fuji_load_raw(rawdec_context& ctx);
void rawdec_rollei_load_raw(rawdec_context& ctx);
void rawdec_leaf_hdr_load_raw(rawdec_context& ctx);
void rawdec_sinar_4shot_load_raw(rawdec_context& ctx);
// `rawdec_set_mosaic` takes full-size positions and shifts them by `shrink`: with 1, row 5, column
// 7 lands at 2, 3. It picks the colour from `filters` on each call, so a loader that changes
// `filters` has to do so before storing pixels.
void rawdec_unpacked_load_raw(rawdec_context& ctx);
void rawdec_rgb48_load_raw(rawdec_context& ctx);
void rawdec_packed_12_load_raw(rawdec_context& ctx);
void rawdec_nokia_load_raw(rawdec_context& ctx);
void rawdec_panasonic_load_raw(rawdec_context& ctx);
void rawdec_olympus_e300_load_raw(rawdec_context& ctx);
void rawdec_olympus_e410_load_raw(rawdec_context& ctx);
void rawdec_minolta_rd175_load_raw(rawdec_context& ctx);
void rawdec_casio_10bit_load_raw(rawdec_context& ctx);
void rawdec_quicktake_load_raw(rawdec_context& ctx);
void rawdec_eight_bit_load_raw(rawdec_context& ctx);
void rawdec_sony_load_raw(rawdec_context& ctx);
void rawdec_sony_arw_load_raw(rawdec_context& ctx);
void rawdec_sony_arw2_load_raw(rawdec_context& ctx);
void rawdec_model_from_code(rawdec_context& ctx);

// Kodak.
void rawdec_kodak_radc_load_raw(rawdec_context& ctx);
void rawdec_skip_load_raw(rawdec_context& ctx);
void rawdec_kodak_dc120_load_raw(rawdec_context& ctx);
void rawdec_kodak_yrgb_load_raw(rawdec_context& ctx);
void rawdec_kodak_262_load_raw(rawdec_context& ctx);
void rawdec_kodak_65000_load_raw(rawdec_context& ctx);
void rawdec_kodak_ycbcr_load_raw(rawdec_context& ctx);
void rawdec_kodak_rgb_load_raw(rawdec_context& ctx);
void rawdec_kodak_thumb_load_raw(rawdec_context& ctx);
// `out` takes signed samples; a negative one handed on as an unsigned mosaic value would wrap, -1
// becoming 4294967295.
int rawdec_kodak_65000_decode(rawdec_context& ctx, short* out, int bsize);

// Phase One.
void rawdec_phase_one_load_raw(rawdec_context& ctx);
void rawdec_phase_one_load_raw_c(rawdec_context& ctx);
void rawdec_phase_one_correct(rawdec_context& ctx);
// The extra parameters keep this from fitting `rawdec_loader`, so it has to be called directly.
void rawdec_phase_one_flat_field(rawdec_context& ctx, int is_float, int nc);

// SMaL.
void rawdec_smal_v6_load_raw(rawdec_context& ctx);
void rawdec_smal_v9_load_raw(rawdec_context& ctx);

// Thumbnail writers: the embedded preview as a PPM/PGM or JPEG file's bytes.
void rawdec_ppm_thumb(rawdec_context& ctx, std::vector<std::uint8_t>& out);
// Fits `rawdec_thumb_writer`, the type of `write_thumb`; the caller owns `out`.
void rawdec_layer_thumb(rawdec_context& ctx, std::vector<std::uint8_t>& out);
void rawdec_rollei_thumb(rawdec_context& ctx, std::vector<std::uint8_t>& out);
void rawdec_jpeg_thumb(rawdec_context& ctx, std::vector<std::uint8_t>& out);
