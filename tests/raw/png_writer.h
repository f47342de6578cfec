#pragma once

#include <filesystem>

#include "raw/raw_decoder.h"

namespace raw_test {

/// Writes an 8- or 16-bit RGB picture as PNG; false when the file cannot be written.
bool writePng(const std::filesystem::path& path, const RawRgbImage& image);

/// Where tests leave the pictures they decode, for looking at them.
std::filesystem::path pictureFolder();

}  // namespace raw_test
