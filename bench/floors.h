#pragma once

#include <cstdint>
#include <vector>

/// The bare library calls that figures are measured against.
namespace bench {

/// Decodes `jpeg` with libjpeg-turbo straight into RGBA rows of `out`, which
/// holds the whole picture.
void bareJpegDecode(const std::vector<std::uint8_t>& jpeg, std::vector<std::uint8_t>& out);

}  // namespace bench
