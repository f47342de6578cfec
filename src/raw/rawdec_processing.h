#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "raw/rawdec_context.h"

/// The processing steps after a raw loader, in the order a conversion runs
/// them: colour scaling, pre-interpolation, bilinear interpolation, the median
/// filter, colour conversion and output.

/// A computed sample as a 16-bit value: truncated, held to 0 to 65535, and 0 for
/// NaN. Clamped before the conversion, since corrupt factors can give any float.
inline std::uint16_t rawdec_clamp_sample(float v)
{
    return static_cast<std::uint16_t>(v > 0 ? (v < 65535 ? static_cast<int>(v) : 65535) : 0);
}

void rawdec_wavelet_denoise(rawdec_context& ctx);
/// The denoising's last step on a three-colour mosaic: each green of the
/// second kind is pulled towards its four diagonal greens and itself, read
/// from a window of the rows above, at and below it as they were before the
/// step. `window` has room for three rows of `width` floats.
void rawdec_balance_greens(rawdec_context& ctx, float* window);
void rawdec_hat_transform(float* temp, const float* base, int st, int size, int sc);
void rawdec_scale_colors(rawdec_context& ctx);
void rawdec_pre_interpolate(rawdec_context& ctx);
void rawdec_border_interpolate(rawdec_context& ctx, unsigned border);
/// Interpolates rows [first_row, end_row) of a mosaic; ranges of separate calls
/// may run at the same time. The frame is filled by `rawdec_border_interpolate`,
/// which `rawdec_lin_interpolate` runs once before its row ranges.
void rawdec_lin_interpolate_rows(rawdec_context& ctx, int first_row, int end_row);
/// The whole demosaic: the border, then the rows split over the worker pool.
void rawdec_lin_interpolate(rawdec_context& ctx);
void rawdec_median_filter(rawdec_context& ctx);
void rawdec_convert_to_rgb(rawdec_context& ctx);

/// 65536 entries from 16-bit values to 8-bit output, with automatic brightness and gamma.
void rawdec_gamma_lut(const rawdec_context& ctx, std::uint8_t* table);
/// Fills the 1376-byte TIFF header record; `full` for image output, else for a thumbnail's EXIF block.
void rawdec_tiff_head(const rawdec_context& ctx, std::uint8_t* record, int full);
inline constexpr std::size_t kRawdecTiffHeadSize = 1376;

/// Calls `sink(row, samples)` for every output row, upright (the flip applied),
/// with `colors` samples per pixel of `output_bps` bits: 8-bit rows hold bytes,
/// 16-bit rows host-order values. Sets `height`/`width` to the output size.
void rawdec_output_rows(rawdec_context& ctx,
                        const std::function<void(int row, std::span<const std::uint8_t> bytes)>& sink);
/// Writes the converted image as PGM/PPM/PAM or TIFF into `out`.
void rawdec_write_ppm_tiff(rawdec_context& ctx, std::vector<std::uint8_t>& out);
