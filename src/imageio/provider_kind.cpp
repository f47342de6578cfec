/*
 * Chooses the provider for a file, first by name and then by content. A RAW name decides without
 * the file being opened; otherwise up to ten leading bytes go to detectImageFormat, and whatever
 * it does not know goes to the platform's provider.
 */
#include "imageio/provider_kind.h"

#include "base/log.h"
#include "imageio/row_decoder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <string>

namespace {

// Compared with upper-cased names, so a new entry must be in upper case to match.
constexpr std::array<std::string_view, 25> kRawSuffixes = {
    "NEF", "NRW", "ORF", "R3D", "SRW", "X3F", "PTX", "PEF", "RAF", "DNG", "3FR", "ARW", "SRF",
    "SR2", "BAY", "CRW", "CR2", "DCR", "KDC", "RW2", "ERF", "MEF", "MRW", "RAW", "RWL"};
constexpr std::size_t kSignatureBytes = 10;

std::string upperCased(std::string_view text)
{
    std::string upper(text);
    // The unsigned parameter matters: toupper is undefined for negative values, which bytes above
    // 127 can be as plain char.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper;
}

}  // namespace

bool isRawFileName(std::string_view name)
{
    const std::string upper = upperCased(name);
    // "photo.nef" matches, and so does "draw", which ends in RAW.
    return std::any_of(kRawSuffixes.begin(), kRawSuffixes.end(), [&](std::string_view s) { return upper.ends_with(s); });
}

namespace imageio {

ProviderKind providerKindForFile(const std::filesystem::path& path)
{
    if (isRawFileName(path.string()))
        return ProviderKind::KRaw;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        BRELVO_LOG("Cannot read file signature. Shall load with UIImageProvider: %s",
                   upperCased(path.extension().string()).c_str());
        return ProviderKind::KPlatform;
    }
    std::array<std::uint8_t, kSignatureBytes> head{};
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0));
    // Only the bytes read are passed on, so the zeros behind a 3-byte file are not taken for
    // content.
    switch (detectImageFormat(std::span(head.data(), got))) {
    case ImageFormat::KJpeg:
        return ProviderKind::KJpeg;
    case ImageFormat::KPng:
        return ProviderKind::KPng;
    case ImageFormat::KTiff:
        return ProviderKind::KTiff;
    case ImageFormat::KUnknown:
        break;
    }
    return ProviderKind::KPlatform;
}

}  // namespace imageio
