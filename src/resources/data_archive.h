#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "resources/crypto_stream.h"
#include "resources/data_stream.h"

/// A resource archive: an index file, enciphered as a whole, naming every entry
/// and its byte range, and a data file holding the entries one after another,
/// each enciphered on its own so that any piece can be read by itself.
///
/// Archives may come from a download, so nothing in them is trusted: an index
/// that does not parse, or that names bytes outside the data file, makes
/// `open` answer false, and a read that comes up short answers nothing.
///
/// The data file has one position shared by every reader, so an archive is used
/// by one thread at a time.
class DataArchive {
public:
    /// Byte range [start, end) of an entry in the data file.
    struct Range {
        std::int32_t start = 0;
        std::int32_t end = 0;
    };

    DataArchive();
    ~DataArchive();
    DataArchive(const DataArchive&) = delete;
    DataArchive& operator=(const DataArchive&) = delete;

    /// Stores the two paths; opens nothing.
    void setFiles(std::filesystem::path indexPath, std::filesystem::path dataPath);

    /// Reads and deciphers the index, then opens the data file. Entries of the
    /// new index are added to those already loaded and override them. False,
    /// with a log line, when a file is missing or the index is malformed or
    /// reaches outside the data file; the previous state then stays.
    [[nodiscard]] bool open(const CryptoStreamFactory& factory);

    [[nodiscard]] bool isOpen() const { return m_dataFile != nullptr; }
    [[nodiscard]] bool contains(std::string_view name) const;
    [[nodiscard]] const std::map<std::string, Range, std::less<>>& entries() const { return m_entries; }
    /// The largest entry of the index, -1 when the index named none.
    [[nodiscard]] int largestEntrySize() const { return m_largestEntrySize; }

    /// The whole entry, deciphered; nothing when the archive is closed, the
    /// name unknown or the data file shorter than the index says.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> readEntry(std::string_view name);
    /// The same into `buffer`, whose capacity is reused (it grows only when
    /// too small). False, with `buffer` unspecified, where the above is empty.
    [[nodiscard]] bool readEntry(std::string_view name, std::vector<std::uint8_t>& buffer);

    /// The next piece of the entry into the front of `buffer`: the count read,
    /// 0 at its end or for an unknown name. Switching to another entry starts it
    /// from its beginning; a whole-entry read in between leaves it where it was.
    int readEntryPart(std::string_view name, std::span<std::uint8_t> buffer);

    /// Positions at the entry's start and makes it current; false when unknown.
    bool seekEntry(std::string_view name);

    /// Closes the data file; the index stays loaded.
    void close();

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    bool readAt(std::int64_t offset, std::span<std::uint8_t> bytes, std::size_t& count);

    std::filesystem::path m_indexPath;
    std::filesystem::path m_dataPath;
    std::unique_ptr<std::FILE, FileCloser> m_dataFile;
    std::map<std::string, Range, std::less<>> m_entries;
    std::string m_currentEntry;
    std::int64_t m_position = 0;
    int m_largestEntrySize = 0;
    std::unique_ptr<CryptoStream> m_dataStream;
};

/// One archive entry as a `DataStream`, for decoders that read piece by piece.
/// The archive is not owned and must outlive the stream.
class DataArchiveDataStream final : public DataStream {
public:
    DataArchiveDataStream(DataArchive* archive, std::string entryName);

    /// -1 without archive or entry name, otherwise as `DataArchive::readEntryPart`.
    int read(std::span<std::uint8_t> buffer) override;
    /// Back to the entry's start; readers call it before the first read.
    bool rewind();
    /// The entry's length, -1 without archive or entry.
    std::int64_t size() const override;

private:
    DataArchive* m_archive;
    std::string m_entryName;
};

namespace resources {

/// The entries of an index text: whitespace-separated triples of name, start
/// and end, a later name replacing an earlier one, an incomplete last triple
/// dropped. Nothing when a start or end is not a 32-bit decimal number.
[[nodiscard]] std::optional<std::map<std::string, DataArchive::Range, std::less<>>> parseArchiveIndex(
    std::string_view text);

/// Builds an archive pair in the format `DataArchive` reads.
class DataArchiveWriter {
public:
    /// False, adding nothing, for an empty name, a name holding whitespace or a
    /// zero byte, a name already added, or when the data would pass 2 GB.
    bool add(std::string name, std::span<const std::uint8_t> bytes);

    /// The plain index text: one "name start end" line per entry, in the order added.
    [[nodiscard]] std::string indexText() const;

    /// Writes both files atomically, the index padded with zero bytes to whole
    /// cipher blocks (at least one, so that the text always ends in the file).
    [[nodiscard]] std::error_code write(const std::filesystem::path& indexPath,
        const std::filesystem::path& dataPath, const CryptoStreamFactory& factory) const;

private:
    struct Entry {
        std::string name;
        DataArchive::Range range;
    };
    std::vector<Entry> m_entries;
    std::vector<std::uint8_t> m_data;
};

/// `text` followed by at least one zero byte, up to a multiple of 16 bytes: the
/// plain form of every enciphered index.
[[nodiscard]] std::string padIndexText(std::string_view text);

} // namespace resources
