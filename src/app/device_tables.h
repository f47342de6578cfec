#pragma once

#include <cstdint>

namespace app {

/// The per-device layout numbers the engine asks the shell for.
struct DeviceMetrics {
    double metric0 = 19;  ///< a length in points
    double metric1 = 31;  ///< a length in points
    double metric2 = 33;  ///< a length in points
    double metric3 = 1.295;  ///< a factor
    /// High 16 bits: the tap tolerance in screen pixels.
    std::uint32_t metric4 = 0;
    int deviceClass = -1;
};

/// The metrics row of a device type (the platform type's number). The
/// desktop (21) takes the plain or the retina tablet's row by `retina`.
DeviceMetrics deviceMetricsFor(int deviceType, bool retina);

/// Pixels an image may have on the device type.
double devicePixelBudget(int deviceType);
/// The side limit of the small original image.
double deviceSizeLimit(int deviceType);
/// Whether small originals are unloaded (1) or kept (0).
double deviceSizeFlag(int deviceType);
/// The first two letters of `language`, first in bits 0-7, second in 8-15.
double languageCode(const char* language);

}  // namespace app
