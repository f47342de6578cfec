/*
 * Writes pairs of an enciphered text index and a data file into a temporary folder, then reads
 * them back whole or in pieces. The index is a run of triples: a name, the offset where the entry
 * starts and the offset just past its end. The writer produces well-formed pairs, while
 * hand-written index texts beside a plain data file cover merging and malformed input. The archive
 * needs its file paths before it is opened, and reading needs it open, but its table of entries
 * outlasts closing.
 */
#include "resources/data_archive.h"

#include "base/files.h"
#include "resources/format_keys.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s)
{
    return { s.begin(), s.end() };
}

// Each byte tells its own position, so a read from the wrong offset shows up as wrong values.
std::vector<std::uint8_t> counting(std::size_t n, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

/// An archive pair in a temporary folder.
class ArchiveFixture : public ::testing::Test {
protected:
    std::filesystem::path indexPath() const { return m_folder.path() / "arch_inf_main.dat"; }
    std::filesystem::path dataPath() const { return m_folder.path() / "arch_data_main.dat"; }

    // The writer answers with an error that is false on success. A failed assertion here leaves
    // this helper but not the calling test, which goes on to its own checks.
    void write(const resources::DataArchiveWriter& writer)
    {
        ASSERT_FALSE(writer.write(indexPath(), dataPath(), ObbCryptoStreamFactory()));
    }

    /// Writes `text` as the index, enciphered the way the format wants.
    void writeIndexText(std::string_view text)
    {
        // The padding has to come first: the buffer is enciphered in place and cannot grow at that
        // point.
        std::string index = resources::padIndexText(text);
        aesEncryptBuffer(std::span(reinterpret_cast<std::uint8_t*>(index.data()), index.size()),
            resources::kArchiveIndexKey);
        ASSERT_FALSE(base::writeFileAtomically(indexPath(), std::string_view(index)));
    }

    // Works on the same archive object every time, so a second call in one test loads an index on
    // top of the entries already there.
    bool open()
    {
        m_archive.setFiles(indexPath(), dataPath());
        return m_archive.open(ObbCryptoStreamFactory());
    }

    // Declared before the archive so that it is destroyed after it.
    testing_support::TemporaryFolder m_folder;
    DataArchive m_archive;
};

TEST_F(ArchiveFixture, EntriesReadBackWholeAndDeciphered)
{
    resources::DataArchiveWriter writer;
    ASSERT_TRUE(writer.add("a.png", counting(10)));
    ASSERT_TRUE(writer.add("b.png", counting(15, 100)));
    write(writer);
    // The end offset is exclusive: b.png runs from 10 to 25 and is 15 bytes long.
    EXPECT_EQ(writer.indexText(), "a.png 0 10\nb.png 10 25\n");

    ASSERT_TRUE(open());
    EXPECT_TRUE(m_archive.contains("b.png"));
    EXPECT_EQ(m_archive.largestEntrySize(), 15);
    EXPECT_EQ(m_archive.readEntry("b.png"), counting(15, 100));
    EXPECT_EQ(m_archive.readEntry("missing.png"), std::nullopt);

    // The stored bytes are enciphered, not the plain entry.
    const auto stored = base::readFile(dataPath());
    ASSERT_TRUE(stored);
    // The first plain byte of a.png is 0, so what is stored there is the key byte itself.
    EXPECT_EQ((*stored)[0], 0 ^ resources::kArchiveEntryKey);
}

TEST_F(ArchiveFixture, AReusedBufferGrowsToTheEntry)
{
    resources::DataArchiveWriter writer;
    ASSERT_TRUE(writer.add("b.png", counting(15)));
    write(writer);
    ASSERT_TRUE(open());
    // Shorter than the entry and filled with 0xff, so both a missing resize and leftover old bytes
    // would show.
    std::vector<std::uint8_t> buffer(8, 0xff);
    ASSERT_TRUE(m_archive.readEntry("b.png", buffer));
    EXPECT_EQ(buffer, counting(15));
}

TEST_F(ArchiveFixture, StreamsReadAnEntryInPiecesAndAWholeReadLeavesTheirPlace)
{
    resources::DataArchiveWriter writer;
    ASSERT_TRUE(writer.add("first.png", counting(100)));
    ASSERT_TRUE(writer.add("second.png", counting(50, 200)));
    write(writer);
    ASSERT_TRUE(open());

    DataArchiveDataStream stream(&m_archive, "first.png");
    // Puts the stream at the start of its entry, which the reads below rely on.
    ASSERT_TRUE(stream.rewind());
    std::vector<std::uint8_t> piece(40);
    std::vector<int> counts;
    std::vector<std::uint8_t> all;
    // A read answers the number of bytes delivered and 0 at the end of the entry. The last piece
    // fills just 20 of the 40 bytes, so no more than n may be appended.
    for (int n; (n = stream.read(piece)) > 0;) {
        counts.push_back(n);
        all.insert(all.end(), piece.begin(), piece.begin() + n);
    }
    EXPECT_EQ(counts, (std::vector<int> { 40, 40, 20 }));
    EXPECT_EQ(all, counting(100));

    // A whole-entry read in between leaves a piecewise read where it was, of
    // either entry.
    for (const char* entry : {"first.png", "second.png"}) {
        DataArchiveDataStream second(&m_archive, "second.png");
        ASSERT_TRUE(second.rewind());
        ASSERT_EQ(second.read(std::span(piece).first(10)), 10);
        ASSERT_TRUE(m_archive.readEntry(entry));
        // Ten bytes were taken before the whole read, so these must be bytes 10 to 14 of the
        // entry, with the values 210 to 214.
        ASSERT_EQ(second.read(std::span(piece).first(5)), 5);
        const std::vector<std::uint8_t> whole = counting(50, 200);
        EXPECT_EQ(std::vector(piece.begin(), piece.begin() + 5), std::vector(whole.begin() + 10, whole.begin() + 15))
            << "after reading " << entry << " whole";
    }
    EXPECT_EQ(DataArchiveDataStream(&m_archive, "second.png").size(), 50);

    DataArchiveDataStream unnamed(&m_archive, "");
    // A stream without a usable entry or archive answers -1, which keeps it apart from the 0 at
    // the end of an entry.
    EXPECT_EQ(unnamed.read(piece), -1);
    EXPECT_FALSE(unnamed.rewind());
    DataArchiveDataStream orphan(nullptr, "first.png");
    EXPECT_EQ(orphan.read(piece), -1);
}

TEST_F(ArchiveFixture, ClosingKeepsTheIndex)
{
    resources::DataArchiveWriter writer;
    ASSERT_TRUE(writer.add("a.png", counting(4)));
    write(writer);
    ASSERT_TRUE(open());
    // Names can still be looked up afterwards, but both ways of reaching the data fail.
    m_archive.close();
    EXPECT_FALSE(m_archive.isOpen());
    EXPECT_TRUE(m_archive.contains("a.png"));
    EXPECT_EQ(m_archive.readEntry("a.png"), std::nullopt);
    EXPECT_FALSE(m_archive.seekEntry("a.png"));
}

TEST_F(ArchiveFixture, ALaterIndexAddsToAndOverridesTheLoadedOne)
{
    ASSERT_FALSE(base::writeFileAtomically(dataPath(), std::string_view("0123456789")));
    writeIndexText("a.png 0 4 b.png 4 6");
    ASSERT_TRUE(open());
    writeIndexText("b.png 6 10 c.png 0 1");
    // The second index moves b.png from 4..6 to 6..10 and adds c.png, while a.png stays from the
    // first. Both a.png and b.png are then 4 bytes long, the largest size.
    ASSERT_TRUE(open());
    EXPECT_EQ(m_archive.entries().size(), 3u);
    EXPECT_EQ(m_archive.entries().at("b.png").start, 6);
    EXPECT_EQ(m_archive.largestEntrySize(), 4);
}

// The number of entries is checked for refused texts too: it is 0 there, so a refused index leaves
// nothing behind.
struct IndexCase {
    const char* text;
    bool opens;
    std::size_t entries;
};

class ArchiveIndexTexts : public ArchiveFixture, public ::testing::WithParamInterface<IndexCase> { };

TEST_P(ArchiveIndexTexts, OpenOrAnswerFalse)
{
    // The data is 35 bytes long, so an end offset of 25 fits and 36 is one too many.
    ASSERT_FALSE(
        base::writeFileAtomically(dataPath(), std::string_view("0123456789abcdefghijklmnopqrstuvwxy")));
    writeIndexText(GetParam().text);
    EXPECT_EQ(open(), GetParam().opens);
    EXPECT_EQ(m_archive.entries().size(), GetParam().entries);
    EXPECT_EQ(m_archive.isOpen(), GetParam().opens);
}

// An incomplete last triple is dropped and the ones before it are kept, but a bad number or range
// refuses the whole index.
INSTANTIATE_TEST_SUITE_P(Cases, ArchiveIndexTexts,
    ::testing::Values(IndexCase { "a.png 0 10 b.png 10 25", true, 2 },
        IndexCase { "a.png 0 10\nb.png 10", true, 1 }, // cut inside the last triple
        IndexCase { "a.png 0 10 b.png 0 5 a.png 5 6", true, 2 }, // a later name wins
        IndexCase { "", true, 0 }, IndexCase { "a.png zero 10", false, 0 }, // malformed: refused, not aborted
        IndexCase { "a.png 0 10x", false, 0 },
        IndexCase { "a.png 0 99999999999", false, 0 }, // not a 32-bit offset
        IndexCase { "a.png 0 36", false, 0 }, // past the end of the data
        IndexCase { "a.png 10 5", false, 0 }, // ends before it starts
        IndexCase { "a.png -1 5", false, 0 }));

TEST_F(ArchiveFixture, MissingFilesAnswerFalse)
{
    EXPECT_FALSE(open());
    writeIndexText("a.png 0 1");
    EXPECT_FALSE(open()); // index present, data file missing
    EXPECT_FALSE(m_archive.isOpen());
}

TEST_F(ArchiveFixture, ADataFileCutShortAfterOpeningGivesNothing)
{
    resources::DataArchiveWriter writer;
    ASSERT_TRUE(writer.add("a.png", counting(100)));
    write(writer);
    ASSERT_TRUE(open());
    // Opening has already compared the offsets with the full file, so the reads themselves must
    // notice the cut. A whole read gives all 100 bytes or nothing, whereas a stream hands over the
    // 60 that are left and then reports the end.
    std::filesystem::resize_file(dataPath(), 60);
    EXPECT_EQ(m_archive.readEntry("a.png"), std::nullopt);
    DataArchiveDataStream stream(&m_archive, "a.png");
    ASSERT_TRUE(stream.rewind());
    std::vector<std::uint8_t> piece(100);
    EXPECT_EQ(stream.read(piece), 60);
    EXPECT_EQ(stream.read(piece), 0);
}

TEST_F(ArchiveFixture, TruncatedAndScrambledArchivesFailCleanly)
{
    resources::DataArchiveWriter writer;
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(
            writer.add("entry_" + std::to_string(i) + ".png", counting(static_cast<std::size_t>(50 + i))));
    write(writer);
    const auto index = *base::readFile(indexPath());
    const auto data = *base::readFile(dataPath());

    // Every truncation of the data file is refused at opening.
    for (std::size_t size = 0; size < data.size(); size += 97) {
        ASSERT_FALSE(base::writeFileAtomically(dataPath(), std::span(data).first(size)));
        DataArchive archive;
        archive.setFiles(indexPath(), dataPath());
        EXPECT_FALSE(archive.open(ObbCryptoStreamFactory())) << size;
    }
    // The loop above left a shortened data file; the full one must be back so that only the index
    // is damaged below.
    ASSERT_FALSE(base::writeFileAtomically(dataPath(), std::span<const std::uint8_t>(data)));

    // Truncated or scrambled indexes open or not, but never crash, and what
    // opens reads only inside the data file.
    std::uint32_t noise = 12345;
    for (int round = 0; round < 200; ++round) {
        auto damaged = index;
        if (round % 2 == 0) {
            // Even rounds cut the index to round / 200 of its length, from nothing in round 0 to
            // 99 percent in round 198.
            damaged.resize(static_cast<std::size_t>(round) * damaged.size() / 200);
        } else {
            noise = noise * 1103515245u + 12345u;
            // The value lies between 1 and 255 and is never 0, so the chosen byte really changes.
            damaged[(noise >> 8) % damaged.size()] ^= static_cast<std::uint8_t>(1u + (noise >> 24) % 255u);
        }
        ASSERT_FALSE(base::writeFileAtomically(indexPath(), std::span<const std::uint8_t>(damaged)));
        DataArchive archive;
        archive.setFiles(indexPath(), dataPath());
        if (!archive.open(ObbCryptoStreamFactory()))
            continue;
        for (const auto& [name, range] : archive.entries()) {
            EXPECT_TRUE(archive.readEntry(name)) << name;
        }
    }
}

TEST(DataArchiveWriter, RefusesNamesTheIndexCannotHold)
{
    resources::DataArchiveWriter writer;
    const std::vector<std::uint8_t> bytes = bytesOf("x");
    EXPECT_TRUE(writer.add("a.png", bytes));
    EXPECT_FALSE(writer.add("a.png", bytes));
    EXPECT_FALSE(writer.add("", bytes));
    // White space separates the fields of the index, so a name with a space would read back as two
    // fields.
    EXPECT_FALSE(writer.add("two words.png", bytes));
    // The explicit length keeps the zero byte and what follows it; a plain literal would end at
    // "nul".
    EXPECT_FALSE(writer.add(std::string("nul\0.png", 8), bytes));
    EXPECT_EQ(writer.indexText(), "a.png 0 1\n");
}

} // namespace
