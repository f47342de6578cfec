#pragma once

#include <string>

#include "raw/rawdec_context.h"

/// Identification and the metadata parsers behind it. None of them fails on a
/// malformed file: they leave `is_raw` as the verdict. Nesting, entry counts and
/// sizes are bounded, so a hostile file ends the walk early.

/// Examines the file behind the context's stream and fills the context.
void rawdec_identify(rawdec_context& ctx);

// TIFF entries.
void rawdec_tiff_get(rawdec_context& ctx, std::int64_t base, unsigned* tag, unsigned* type, unsigned* count,
                     std::int64_t* next);
void rawdec_parse_thumb_note(rawdec_context& ctx, std::int64_t base, unsigned toff, unsigned tlen);

// TIFF structures.
int rawdec_parse_tiff(rawdec_context& ctx, std::int64_t base);
int rawdec_parse_tiff_ifd(rawdec_context& ctx, std::int64_t base);
void rawdec_parse_exif(rawdec_context& ctx, std::int64_t base);
void rawdec_parse_gps(rawdec_context& ctx, std::int64_t base);
void rawdec_parse_kodak_ifd(rawdec_context& ctx, std::int64_t base);
void rawdec_parse_mos(rawdec_context& ctx, std::int64_t offset);
void rawdec_parse_minolta(rawdec_context& ctx, std::int64_t base);
void rawdec_parse_makernote(rawdec_context& ctx, std::int64_t base, unsigned upper_tag);

// Other containers.
void rawdec_parse_ciff(rawdec_context& ctx, std::int64_t offset, std::int64_t length);
void rawdec_ciff_block_1030(rawdec_context& ctx);
void rawdec_parse_phase_one(rawdec_context& ctx, std::int64_t base);
void rawdec_parse_sinar_ia(rawdec_context& ctx);
void rawdec_parse_rollei(rawdec_context& ctx);
void rawdec_parse_fuji(rawdec_context& ctx, std::int64_t offset);
void rawdec_parse_foveon(rawdec_context& ctx);
void rawdec_parse_riff(rawdec_context& ctx);
void rawdec_parse_cine(rawdec_context& ctx);
void rawdec_parse_smal(rawdec_context& ctx, std::int64_t offset, std::int64_t fsize);
int rawdec_parse_jpeg(rawdec_context& ctx, std::int64_t offset);
void rawdec_parse_external_jpeg(rawdec_context& ctx);

// Camera rules of identification.
void rawdec_apply_camera_rules(rawdec_context& ctx, const unsigned char head[32], std::int64_t fsize);

// Colour.
void rawdec_cam_xyz_coeff(rawdec_context& ctx, const double cam_xyz[4][3]);
void rawdec_pseudoinverse(const double (*in)[3], double (*out)[3], int size);
/// Applies the first colour-matrix row whose name is a prefix of `name`.
void rawdec_adobe_coeff(rawdec_context& ctx, const char* make, const char* model);

/// Guards against runaway nesting of directories inside a parse.
/// Counts one directory entry or record against the file's budget; a file
/// that spends it all is corrupt.
inline void rawdec_spend_entry(rawdec_context& ctx)
{
    if (ctx.entry_budget == 0)
        throw raw::DecodeError(ctx.input_name + ": Corrupt directories");
    --ctx.entry_budget;
}

class RawdecDepthGuard {
public:
    static constexpr int kMaxDepth = 8;
    explicit RawdecDepthGuard(rawdec_context& ctx) : m_ctx(ctx) { ++m_ctx.parse_depth; }
    ~RawdecDepthGuard() { --m_ctx.parse_depth; }
    RawdecDepthGuard(const RawdecDepthGuard&) = delete;
    RawdecDepthGuard& operator=(const RawdecDepthGuard&) = delete;
    bool tooDeep() const { return m_ctx.parse_depth > kMaxDepth; }

private:
    rawdec_context& m_ctx;
};
std::string rawdec_external_jpeg_name(const std::string& path);
