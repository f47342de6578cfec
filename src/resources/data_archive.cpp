/*
 * Reads and writes archive pairs: an enciphered index text and a data file whose entries are
 * enciphered one by one. Opening deciphers the index, cuts it at the first zero byte, parses it
 * into byte ranges and checks them against the data file's length before it changes any member.
 * Whole-entry reads go straight to an entry's range, while piecewise reads and seeks share one
 * position and one current name. The writer runs the other way: it gathers plain bytes and ranges
 * in memory and enciphers copies of them when it writes.
 */
#include "resources/data_archive.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

#include <unistd.h>

#include "base/files.h"
#include "base/log.h"

namespace {

// Indexes name a few thousand entries; anything far larger is not an index.
constexpr std::uint64_t kIndexFileLimit = 64ull << 20;

// The tokenizer and `DataArchiveWriter::add` share this set, so a name the writer accepts comes
// back as exactly one token.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// Splits a text into whitespace-separated tokens.
class Tokens {
public:
    explicit Tokens(std::string_view text)
        : m_text(text)
    {
    }

    // Tokens are views into the text given to the constructor, which must outlive them. For " a 0
    // 5 " the calls give "a", "0", "5" and then nothing.
    std::optional<std::string_view> next()
    {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
        if (m_pos == m_text.size())
            return std::nullopt;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !isSpace(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The number must fill the whole token, so "12x" and "+5" are refused, and so is 2147483648, which
// does not fit in 32 bits. "-1" parses here and is turned down by the range check in
// `DataArchive::open`.
std::optional<std::int32_t> parseOffset(std::string_view token)
{
    std::int32_t value = 0;
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::span<std::uint8_t> asBytes(std::string& text)
{
    return { reinterpret_cast<std::uint8_t*>(text.data()), text.size() };
}

} // namespace

namespace resources {

// Only the form of the text is judged here; whether a range makes sense is for `DataArchive::open`
// to decide. An empty text gives an empty map, which differs from the nothing of a malformed one.
std::optional<std::map<std::string, DataArchive::Range, std::less<>>> parseArchiveIndex(std::string_view text)
{
    std::map<std::string, DataArchive::Range, std::less<>> entries;
    Tokens tokens(text);
    while (const auto name = tokens.next()) {
        const auto startToken = tokens.next();
        const auto endToken = startToken ? tokens.next() : std::nullopt;
        if (!endToken)
            break; // the text ended inside the last triple: drop it
        const auto start = parseOffset(*startToken);
        const auto end = parseOffset(*endToken);
        if (!start || !end)
            return std::nullopt;
        entries.insert_or_assign(std::string(*name), DataArchive::Range { *start, *end });
    }
    return entries;
}

std::string padIndexText(std::string_view text)
{
    constexpr std::size_t kBlock = 16;
    std::string padded(text);
    // The added one guarantees a zero byte even when the text already fills its blocks: 5 bytes
    // become 16, 16 become 32 and 0 become 16. `DataArchive::open` finds the end of the text by
    // that zero.
    padded.resize((text.size() / kBlock + 1) * kBlock, '\0');
    return padded;
}

bool DataArchiveWriter::add(std::string name, std::span<const std::uint8_t> bytes)
{
    // Whitespace would split the name into several tokens and shift every later triple; a zero
    // byte would end the index early.
    const bool badName = name.empty()
        || std::any_of(name.begin(), name.end(), [](char c) { return c == '\0' || isSpace(c); });
    const bool taken
        = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
    // Summed in 64 bits and tested before narrowing, because ranges hold 32-bit offsets. With 10
    // bytes stored, adding 5 gives the range [10, 15), and adding none gives the valid empty range
    // [10, 10).
    const std::uint64_t end = m_data.size() + bytes.size();
    if (badName || taken || end > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    const auto start = static_cast<std::int32_t>(m_data.size());
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    m_entries.push_back({ std::move(name), { start, static_cast<std::int32_t>(end) } });
    return true;
}

std::string DataArchiveWriter::indexText() const
{
    std::string text;
    for (const Entry& entry : m_entries)
        text += entry.name + ' ' + std::to_string(entry.range.start) + ' ' + std::to_string(entry.range.end)
            + '\n';
    return text;
}

std::error_code DataArchiveWriter::write(const std::filesystem::path& indexPath,
    const std::filesystem::path& dataPath, const CryptoStreamFactory& factory) const
{
    std::string index = padIndexText(indexText());
    // Enciphers the string in place through a view of its present length, so the padding has to be
    // there already.
    factory.createIndexStream()->encode(asBytes(index));

    // A copy is enciphered so that `m_data` stays plain and the writer can add entries or write
    // again.
    std::vector<std::uint8_t> data = m_data;
    const auto dataStream = factory.createDataStream();
    // One call per entry mirrors `readEntry`, which deciphers a whole entry at once.
    for (const Entry& entry : m_entries)
        dataStream->encode(std::span(data).subspan(static_cast<std::size_t>(entry.range.start),
            static_cast<std::size_t>(entry.range.end - entry.range.start)));

    // The data file goes first: if it fails, the index file has not been touched.
    if (const auto error = base::writeFileAtomically(dataPath, std::span<const std::uint8_t>(data)))
        return error;
    return base::writeFileAtomically(indexPath, std::string_view(index));
}

} // namespace resources

DataArchive::DataArchive() = default;

DataArchive::~DataArchive() = default;

void DataArchive::setFiles(std::filesystem::path indexPath, std::filesystem::path dataPath)
{
    m_indexPath = std::move(indexPath);
    m_dataPath = std::move(dataPath);
}

bool DataArchive::open(const CryptoStreamFactory& factory)
{
    auto indexBytes = base::readFile(m_indexPath, kIndexFileLimit);
    if (!indexBytes) {
        BRELVO_ERROR("Can't open file : %s", m_indexPath.c_str());
        return false;
    }
    // Deciphers in place; the views below point into these bytes, which live until the function
    // returns.
    factory.createIndexStream()->decode(*indexBytes);
    const auto* chars = reinterpret_cast<const char*>(indexBytes->data());
    const std::string_view deciphered(chars, indexBytes->size());
    // Drops the padding. Without a zero byte `find` answers npos and `substr` keeps everything.
    const std::string_view text = deciphered.substr(0, deciphered.find('\0'));
    const auto parsed = resources::parseArchiveIndex(text);
    if (!parsed) {
        BRELVO_ERROR("Error : failed read data (%s)", m_indexPath.c_str());
        return false;
    }

    std::unique_ptr<std::FILE, FileCloser> dataFile(std::fopen(m_dataPath.c_str(), "rb"));
    std::error_code sizeError;
    const auto dataSize = dataFile ? std::filesystem::file_size(m_dataPath, sizeError) : 0;
    if (!dataFile || sizeError) {
        BRELVO_ERROR("Can't open file : %s", m_dataPath.c_str());
        return false;
    }
    // The order of the tests matters: once the start is known not to be negative and the end not
    // to lie before it, the cast to unsigned cannot wrap. An end equal to the file's length is
    // accepted. Reads rely on these checks and do not repeat them.
    for (const auto& [name, range] : *parsed) {
        if (range.start < 0 || range.end < range.start || static_cast<std::uintmax_t>(range.end) > dataSize) {
            BRELVO_ERROR(
                "Archive %s: entry %s lies outside its data file", m_indexPath.c_str(), name.c_str());
            return false;
        }
    }

    // Nothing can be refused from here on, so members may change. An empty text leaves the entries
    // and the largest size as they were; a text without one complete triple sets the size to -1.
    // The size covers this index alone, not entries kept from earlier ones: [0, 10) and [10, 35)
    // give 25.
    if (!text.empty()) {
        int largest = -1;
        for (const auto& [name, range] : *parsed) {
            m_entries.insert_or_assign(name, range);
            largest = std::max(largest, range.end - range.start);
        }
        m_largestEntrySize = largest;
    }
    // Assigning the new handle closes a data file opened earlier, so the position and current
    // entry that referred to it are reset as well.
    m_dataFile = std::move(dataFile);
    m_position = 0;
    m_currentEntry.clear();
    m_dataStream = factory.createDataStream();
    return true;
}

bool DataArchive::contains(std::string_view name) const
{
    return m_entries.find(name) != m_entries.end();
}

// Needs an open data file, which callers check first. `count` tells how many bytes arrived even
// when the answer is false; an empty span succeeds without a read.
bool DataArchive::readAt(std::int64_t offset, std::span<std::uint8_t> bytes, std::size_t& count)
{
    // One positioned read a piece: no seek, and no copy through the stream's buffer.
    count = 0;
    const int descriptor = ::fileno(m_dataFile.get());
    while (count < bytes.size()) {
        const ssize_t got = ::pread(descriptor, bytes.data() + count, bytes.size() - count,
                                    static_cast<off_t>(offset) + static_cast<off_t>(count));
        // A signal interrupted the call before it read anything, so the same piece is asked for
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file and a negative value is any other error; both keep what was
        // read so far.
        if (got <= 0)
            break;
        count += static_cast<std::size_t>(got);
    }
    return count == bytes.size();
}

bool DataArchive::readEntry(std::string_view name, std::vector<std::uint8_t>& buffer)
{
    const auto it = m_entries.find(name);
    if (!m_dataFile || it == m_entries.end())
        return false;
    const Range range = it->second;
    buffer.resize(static_cast<std::size_t>(range.end - range.start));
    std::size_t count = 0;
    const bool complete = readAt(range.start, buffer, count);
    if (!complete) {
        BRELVO_ERROR("Archive %s: entry %s is cut short", m_dataPath.c_str(), it->first.c_str());
        return false;
    }
    m_dataStream->decode(buffer);
    return true;
}

std::optional<std::vector<std::uint8_t>> DataArchive::readEntry(std::string_view name)
{
    std::vector<std::uint8_t> buffer;
    if (!readEntry(name, buffer))
        return std::nullopt;
    return buffer;
}

int DataArchive::readEntryPart(std::string_view name, std::span<std::uint8_t> buffer)
{
    const auto it = m_entries.find(name);
    if (!m_dataFile || it == m_entries.end())
        return 0;
    // Only one position is kept, so returning to an entry after reading a piece of another also
    // starts it over.
    if (m_currentEntry != name) {
        m_position = it->second.start;
        m_currentEntry = name;
    }
    const std::int64_t end = it->second.end;
    if (m_position >= end)
        return 0;
    // Stops at the entry's end so that a piece never runs into the next entry, and at the largest
    // int because the count is returned as one. For the range [100, 130) and a buffer of 20,
    // successive calls give 20, 10 and 0.
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(
        static_cast<std::int64_t>(std::min<std::size_t>(buffer.size(), std::numeric_limits<int>::max())),
        end - m_position));
    std::size_t count = 0;
    readAt(m_position, buffer.first(wanted), count);
    // Advances by what really arrived, so after a short read the next call goes on at the first
    // missing byte. Only those bytes are deciphered.
    m_position += static_cast<std::int64_t>(count);
    m_dataStream->decode(buffer.first(count));
    return static_cast<int>(count);
}

// Unlike `readEntryPart`, this goes back to the start even when the entry is already the current
// one.
bool DataArchive::seekEntry(std::string_view name)
{
    const auto it = m_entries.find(name);
    if (!m_dataFile || it == m_entries.end())
        return false;
    m_position = it->second.start;
    m_currentEntry = name;
    return true;
}

void DataArchive::close()
{
    // The empty handle is what makes later reads and seeks refuse, while `contains` and `entries`
    // still answer.
    m_dataFile.reset();
}

DataArchiveDataStream::DataArchiveDataStream(DataArchive* archive, std::string entryName)
    : m_archive(archive)
    , m_entryName(std::move(entryName))
{
}

// A closed archive or an unknown name gives 0 from `readEntryPart`, not -1.
int DataArchiveDataStream::read(std::span<std::uint8_t> buffer)
{
    if (m_archive == nullptr || m_entryName.empty())
        return -1;
    return m_archive->readEntryPart(m_entryName, buffer);
}

std::int64_t DataArchiveDataStream::size() const
{
    if (m_archive == nullptr)
        return -1;
    const auto it = m_archive->entries().find(m_entryName);
    // Taken from the index alone, so it also answers while the data file is closed.
    return it == m_archive->entries().end() ? -1 : std::int64_t{it->second.end} - it->second.start;
}

// Moves the archive's shared position: two streams on one archive that take turns make each other
// start over.
bool DataArchiveDataStream::rewind()
{
    if (m_archive == nullptr || m_entryName.empty())
        return false;
    return m_archive->seekEntry(m_entryName);
}
