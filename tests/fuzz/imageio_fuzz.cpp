// Any bytes through the photo decoders, the banded road and the EXIF block.

#include "base/log.h"
#include "imageio/imageio_workout.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Broken input is the point here; its warnings would only fill the log.
    base::setLogLevel(base::LogLevel::KError);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    imageio::testing::workOutDecoders({data, size});
    imageio::testing::workOutExif({data, size});
    return 0;
}
