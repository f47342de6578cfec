// Identification and decoding of arbitrary bytes, as listing a folder of
// downloaded files would run them: no crash, no hang, bounded memory.
#include <cstddef>
#include <cstdint>

#include "base/log.h"
#include "raw/raw_workout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        base::setLogLevel(base::LogLevel::KError);
        return true;
    }();
    (void)quiet;
    raw_test::workOut(data, size);
    return 0;
}
