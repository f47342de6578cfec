/*
 * Answers questions about a device from fixed tables keyed by its type number, and packs a
 * language code into a number. The table lookups first swap the desktop's number for a tablet's,
 * so the desktop needs no rows of its own. Numbers without a row get the default values.
 */
#include "app/device_tables.h"

namespace app {

namespace {

constexpr int kDesktop = 21;
constexpr int kPlainTablet = 7;
constexpr int kRetinaTablet = 16;
// Unknown devices get the plain tablet's tap tolerance: 57 pixels.
constexpr std::uint32_t kUnknownMetric4 = 3735807;

int tableType(int deviceType, bool retina)
{
    // Only the desktop looks at `retina`; other types pass through unchanged.
    return deviceType == kDesktop ? (retina ? kRetinaTablet : kPlainTablet) : deviceType;
}

}  // namespace

DeviceMetrics deviceMetricsFor(int deviceType, bool retina)
{
    switch (tableType(deviceType, retina)) {
    case 1: case 2: case 5:
        return {19, 13, 14, 0.75, 2883781, 0};
    case 3: case 4: case 6:
        return {19, 13, 14, 0.75, 2883781, 2};
    case 7: case 12: case 17:
        return {25, 31, 33, 1.295, 3735807, 2};
    case 8: case 15:
        return {38, 22, 11, 1.5, 5767562, 5};
    // The tolerance sits in the high half of the fifth value: 7471614 >> 16 is 114 pixels, twice
    // the plain tablet's 57.
    case 14: case 16:
        return {50, 68, 72, 2.59, 7471614, 3};
    case 9: case 10: case 11: case 13: case 18: case 19: case 20:
        return {38, 22, 11, 1.5, 5767562, 1};
    default:
        return {19, 31, 33, 1.295, kUnknownMetric4, -1};
    }
}

double devicePixelBudget(int deviceType)
{
    // `retina` is fixed to true here and in the two functions below, so the desktop always reads
    // row 16: 37748736 pixels, a side of 4088 and flag 0.
    switch (tableType(deviceType, true)) {
    case 5: case 7: case 8:
        return 5242880;
    case 9: case 10: case 11: case 15:
        return 12582912;
    case 12: case 17:
        return 16777216;
    case 13: case 14: case 16: case 18:
        return 37748736;
    default:
        return 26214400;
    }
}

double deviceSizeLimit(int deviceType)
{
    switch (tableType(deviceType, true)) {
    case 5: case 7:
        return 1023;
    case 13: case 14: case 16:
        return 4088;
    default:
        return 2045;
    }
}

double deviceSizeFlag(int deviceType)
{
    switch (tableType(deviceType, true)) {
    case 5: case 7: case 8: case 9: case 10: case 11: case 12: case 15:
        return 1;
    default:
        return 0;
    }
}

double languageCode(const char* language)
{
    // With an empty string gone, reading the second character is within bounds: at worst it is the
    // terminator, which adds 0.
    if (!language || !language[0])
        return 0;
    const unsigned first = static_cast<unsigned char>(language[0]);
    const unsigned second = static_cast<unsigned char>(language[1]);
    // "en" gives 101 + 110 × 256 = 28261.
    return static_cast<double>(first | (second << 8));
}

}  // namespace app
