#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

/// The packed shader sources: an index file and a data file, both enciphered
/// whole with `resources::kShaderKey`. Deciphered, the index is a text of
/// "name start end" triples naming byte ranges of the data text, in the form
/// `DataArchive` indexes have.
namespace resources {

/// The file names of the two pairs in the bundle.
inline constexpr std::string_view kStaticShaderIndexFile = "programs_inf.bin";
inline constexpr std::string_view kStaticShaderDataFile = "programs_data.bin";
inline constexpr std::string_view kDynamicShaderIndexFile = "dynamic_programs_inf.bin";
inline constexpr std::string_view kDynamicShaderDataFile = "dynamic_programs_data.bin";

/// Deciphered texts, ready for parsing.
struct ShaderSourceTexts {
    std::string index; ///< the triples, ending before the first zero byte
    std::string data; ///< the sources one after another, possibly followed by padding
};

/// Enciphered file contents.
struct PackedShaderFiles {
    std::string index;
    std::string data;
};

/// Packs `sources` (file name to GLSL text) in name order, so the same sources
/// always give the same bytes. Names are the shaders' file names and hold no
/// whitespace.
[[nodiscard]] PackedShaderFiles packShaderSources(const std::map<std::string, std::string>& sources);

/// Deciphers the two files' contents. The index text is cut at its first zero
/// byte, which drops the padding and anything a reader appended.
[[nodiscard]] ShaderSourceTexts unpackShaderSources(std::string_view indexFile, std::string_view dataFile);

/// Reads and deciphers a pair from `folder`; nothing when either file is
/// missing or the data file is empty.
[[nodiscard]] std::optional<ShaderSourceTexts> readShaderSources(
    const std::filesystem::path& folder, std::string_view indexFile, std::string_view dataFile);

/// Writes a pair into `folder`, each file atomically.
[[nodiscard]] std::error_code writeShaderSources(const std::filesystem::path& folder,
    std::string_view indexFile, std::string_view dataFile, const PackedShaderFiles& files);

} // namespace resources
