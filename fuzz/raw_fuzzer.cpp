// Identification and decoding of arbitrary bytes, as listing a folder of
// downloaded files would run them: no crash, no hang, bounded memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/log.h"
#include "raw/raw_decoder.h"

namespace {

/// Pictures above this size are decoded at half size, which keeps each run short.
constexpr long kFullSizePixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        base::setLogLevel(base::LogLevel::KError);
        return true;
    }();
    (void)quiet;
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    RawDecoderImplementation decoder;
    const bool opened = decoder.open(bytes, "fuzz.raw");
    (void)decoder.thumbnail();
    (void)decoder.embeddedProfile();
    if (!opened)
        return 0;
    RawDecodeOptions options;
    // The median filter is plain arithmetic over the finished picture; its own tests cover it.
    options.medianPasses = 0;
    options.halfSize = static_cast<long>(decoder.facts().width) * decoder.facts().height > kFullSizePixels;
    std::size_t rows = 0;
    decoder.decode(options, [&](int, std::span<const std::uint8_t>) { ++rows; });
    return 0;
}
