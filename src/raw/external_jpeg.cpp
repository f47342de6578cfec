// Shooting facts of bare sensor files, read from the JPEG the camera wrote beside them.
#include <cctype>
#include <string>
#include <strings.h>

#include "base/files.h"
#include "base/log.h"
#include "raw/rawdec_parsers.h"

namespace {

constexpr std::uint64_t kMaxCompanionSize = 64u << 20;

}  // namespace

std::string rawdec_external_jpeg_name(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        slash = path.rfind('\\');
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot < fileStart || path.size() - dot != 4 || dot - fileStart != 8)
        return path;
    std::string jname = path;
    char* file = jname.data() + fileStart;
    char* ext = jname.data() + dot;
    if (strcasecmp(ext, ".jpg") != 0) {
        std::string replacement = std::isupper(static_cast<unsigned char>(ext[1])) ? ".JPG" : ".jpg";
        jname.replace(dot, 4, replacement);
        file = jname.data() + fileStart;
        if (std::isdigit(static_cast<unsigned char>(file[0]))) {
            std::string first(file, 4), second(file + 4, 4);
            jname.replace(fileStart, 8, second + first);
        }
    } else {
        for (std::size_t i = dot; i-- > fileStart;) {
            char& c = jname[i];
            if (!std::isdigit(static_cast<unsigned char>(c)))
                break;
            if (c != '9') {
                ++c;
                break;
            }
            c = '0';
        }
    }
    return jname;
}

void rawdec_parse_external_jpeg(rawdec_context& ctx)
{
    // Only beside the raw file itself: a bare name would find whatever file
    // of that name lies in the working folder.
    if (ctx.input_name.empty() || ctx.input_folder.empty())
        return;
    const std::string jname = rawdec_external_jpeg_name(ctx.input_name);
    if (jname != ctx.input_name) {
        if (auto bytes = base::readFile(ctx.input_folder / jname, kMaxCompanionSize)) {
            if (ctx.opt.verbose)
                BRELVO_LOG("Reading metadata from %s ...", jname.c_str());
            raw::ByteReader saved = std::move(ctx.stream);
            ctx.stream = raw::ByteReader(std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)));
            rawdec_parse_tiff(ctx, 12);
            ctx.thumb_offset = 0;
            ctx.is_raw = 1;
            ctx.stream = std::move(saved);
        }
    }
    if (!ctx.timestamp)
        BRELVO_WARN("Failed to read metadata from %s", jname.c_str());
}
