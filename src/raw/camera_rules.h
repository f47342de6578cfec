#pragma once

#include <cstdint>
#include <string>

#include "raw/parse_helpers.h"
#include "raw/rawdec_context.h"

/// What is known about particular cameras, as a chain of rules applied on top
/// of what the parsers found. Each rule tests the file and, when it holds,
/// sets what it knows and ends the chain. The chain is in camera_rules.cpp,
/// the rules of each family of makers in a file of their own.
namespace camera_rules {

struct RuleInput {
    rawdec_context& ctx;
    const unsigned char* head;
    std::int64_t fsize;
};

using Rule = bool (*)(RuleInput&);

using parse_helpers::startsWith;

inline void subtractMargins(rawdec_context& ctx)
{
    ctx.height = static_cast<unsigned short>(ctx.height - ctx.top_margin);
    ctx.width = static_cast<unsigned short>(ctx.width - ctx.left_margin);
}

/// Camera colour from a fixed matrix of `colors` columns, in place of a table row.
inline void simpleCoefficients(rawdec_context& ctx, const float* coefficients)
{
    ctx.raw_color = 0;
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < ctx.colors && c < 4; ++c)
            ctx.rgb_cam[i][c] = coefficients[i * ctx.colors + c];
}

// Canon and Nikon (camera_rules_canon_nikon.cpp).
bool canonSmallRaw(RuleInput& in);
bool canonCompacts(RuleInput& in);
bool canonFirstWidths(RuleInput& in);
bool eosD2000(RuleInput& in);
bool canonSecondWidths(RuleInput& in);
bool nikonSlrs(RuleInput& in);
bool nikonCompacts(RuleInput& in);

// Fuji, Minolta, Pentax, Panasonic, Olympus, Contax and Sony (camera_rules_other_makers.cpp).
bool fujiUnpacked(RuleInput& in);
bool fuji(RuleInput& in);
bool minoltaRd175(RuleInput& in);
bool minolta(RuleInput& in);
bool pentax(RuleInput& in);
bool olympusC770(RuleInput& in);
bool olympus(RuleInput& in);
bool contax(RuleInput& in);
bool sony(RuleInput& in);
bool panasonic(RuleInput& in);

// industrial cameras, studio backs and early cameras (camera_rules_backs_and_early.cpp).
bool industrial(RuleInput& in);
bool hasselblad(RuleInput& in);
bool sinar(RuleInput& in);
bool leaf(RuleInput& in);
bool kodakConsumer(RuleInput& in);
bool kodak(RuleInput& in);
bool pixtura(RuleInput& in);
bool quickTake100(RuleInput& in);
bool quickTake150(RuleInput& in);
bool rollei(RuleInput& in);
bool pcCam600(RuleInput& in);
bool casio(RuleInput& in);

}  // namespace camera_rules
