// What is known about particular cameras, applied on top of what the parsers found.
// The rules form one chain: the first whose test holds applies and ends it.
#include "raw/camera_rules.h"
#include "raw/rawdec_parsers.h"

namespace {

using namespace camera_rules;

constexpr Rule kRules[] = {
    canonSmallRaw, canonCompacts, canonFirstWidths, eosD2000, canonSecondWidths, nikonSlrs, nikonCompacts,
    fujiUnpacked,  fuji,          minoltaRd175,     minolta,  pentax,            industrial, hasselblad,
    sinar,         leaf,          panasonic,        olympusC770, olympus,        contax,     sony,
    kodakConsumer, kodak,         pixtura,          quickTake100, quickTake150,  rollei,     pcCam600,
    casio,
};

}  // namespace

void rawdec_apply_camera_rules(rawdec_context& ctx, const unsigned char head[32], std::int64_t fsize)
{
    camera_rules::RuleInput in{ctx, head, fsize};
    for (camera_rules::Rule rule : kRules)
        if (rule(in))
            return;
}
