/*
 * Packs named shader sources into an encrypted index and an encrypted data text, and reads such a
 * pair back. The sources are joined in name order, and the index records where each begins and
 * ends in the joined plain text. Splitting that text by the index is left to the caller.
 */
#include "resources/shader_pack.h"

#include "base/files.h"
#include "resources/crypto_stream.h"
#include "resources/data_archive.h"
#include "resources/format_keys.h"

namespace resources {

PackedShaderFiles packShaderSources(const std::map<std::string, std::string>& sources)
{
    std::string index;
    std::string data;
    for (const auto& [name, source] : sources) {
        // Offsets are taken before the source is appended: sources of 10 and 5 bytes give 0 10 and
        // 10 15, the end being exclusive.
        index += name + ' ' + std::to_string(data.size()) + ' ' + std::to_string(data.size() + source.size())
            + '\n';
        data += source;
    }
    return { aesEncryptString(padIndexText(index), kShaderKey), aesEncryptString(data, kShaderKey) };
}

ShaderSourceTexts unpackShaderSources(std::string_view indexFile, std::string_view dataFile)
{
    std::string index = aesDecryptString(indexFile, kShaderKey);
    // Cuts the index at its first zero byte, so nothing from there on reaches the caller.
    if (const auto zero = index.find('\0'); zero != std::string::npos)
        index.resize(zero);
    return { std::move(index), aesDecryptString(dataFile, kShaderKey) };
}

std::optional<ShaderSourceTexts> readShaderSources(
    const std::filesystem::path& folder, std::string_view indexFile, std::string_view dataFile)
{
    const auto index = base::readFile(folder / indexFile);
    const auto data = base::readFile(folder / dataFile);
    if (!index || !data || data->empty())
        return std::nullopt;
    const auto text = [](const std::vector<std::uint8_t>& bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    return unpackShaderSources(text(*index), text(*data));
}

std::error_code writeShaderSources(const std::filesystem::path& folder, std::string_view indexFile,
    std::string_view dataFile, const PackedShaderFiles& files)
{
    // The data goes first: if writing it fails, the index file is not touched.
    if (const auto error = base::writeFileAtomically(folder / dataFile, std::string_view(files.data)))
        return error;
    return base::writeFileAtomically(folder / indexFile, std::string_view(files.index));
}

} // namespace resources
