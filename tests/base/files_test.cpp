/*
 * Checks the file helpers on real files, each test in a temporary folder of its own. The writers
 * return an error code, so ASSERT_FALSE on a write means that it succeeded. Reading gives back the
 * bytes or nothing, and the tests use it to see what a successful or failed write left on the
 * disk.
 */
#include "base/files.h"

#include "support/environment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Files, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary)
{
    testing_support::TemporaryFolder folder;
    const auto path = folder.path() / "main.xml";
    ASSERT_FALSE(base::writeFileAtomically(path, std::string_view("first")));
    ASSERT_FALSE(base::writeFileAtomically(path, std::string_view("second")));
    EXPECT_EQ(base::readFile(path), bytesOf("second"));
    // One entry in the folder is main.xml itself, so no helper file was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(Files, AFailedAtomicWriteKeepsThePreviousFile)
{
    testing_support::TemporaryFolder folder;
    const auto path = folder.path() / "kept";
    ASSERT_FALSE(base::writeFileAtomically(path, std::string_view("old")));
    ::chmod(folder.path().c_str(), 0500);
    // Mode 0500 takes away the right to create files in the folder, but root is not bound by it.
    // For root the write succeeds and the new text is expected.
    const bool root = ::geteuid() == 0;
    const std::error_code error = base::writeFileAtomically(path, std::string_view("new"));
    ::chmod(folder.path().c_str(), 0700);
    if (!root) {
        EXPECT_TRUE(error);
    }
    EXPECT_EQ(base::readFile(path), bytesOf(root ? "new" : "old"));
}

TEST(Files, NewFilesNeverOverwrite)
{
    testing_support::TemporaryFolder folder;
    const auto path = folder.path() / "beach-edited.jpg";
    ASSERT_FALSE(base::writeNewFile(path, bytesOf("a")));
    EXPECT_EQ(base::writeNewFile(path, bytesOf("b")), std::errc::file_exists);
    EXPECT_EQ(base::readFile(path), bytesOf("a"));
    EXPECT_EQ(base::firstFreeName(folder.path(), "beach-edited", "jpg").filename(), "beach-edited-2.jpg");
}

TEST(Files, ANewFileFromPiecesIsWholeOrAbsent)
{
    testing_support::TemporaryFolder folder;
    const std::vector<std::uint8_t> pieces[] = {bytesOf("beach "), bytesOf("at "), bytesOf("noon")};
    // Hands out one piece per call and an empty span at the end. The index failAt is where it
    // reports an error instead; -1 is never reached.
    const auto source = [&](int failAt) {
        return [&pieces, failAt, next = 0](std::error_code& error) mutable {
            if (next == failAt) {
                error = std::make_error_code(std::errc::io_error);
                return std::span<const std::uint8_t>();
            }
            return next < 3 ? std::span<const std::uint8_t>(pieces[next++]) : std::span<const std::uint8_t>();
        };
    };
    const auto whole = folder.path() / "whole.jpg";
    ASSERT_FALSE(base::writeNewFile(whole, source(-1)));
    EXPECT_EQ(base::readFile(whole), bytesOf("beach at noon"));
    const auto cut = folder.path() / "cut.jpg";
    // Two pieces have been delivered when the third call fails, yet no partial file may remain.
    EXPECT_EQ(base::writeNewFile(cut, source(2)), std::errc::io_error);
    EXPECT_FALSE(std::filesystem::exists(cut));
}

TEST(Files, ReadingRefusesFilesOverTheLimitAndFolders)
{
    testing_support::TemporaryFolder folder;
    const auto path = folder.path() / "big";
    ASSERT_FALSE(base::writeFileAtomically(path, std::string_view("0123456789")));
    // The file has 10 bytes: a limit of 9 refuses it, a limit of 10 still lets it through.
    EXPECT_FALSE(base::readFile(path, 9));
    EXPECT_TRUE(base::readFile(path, 10));
    EXPECT_FALSE(base::readFile(folder.path()));
    EXPECT_FALSE(base::readFile(folder.path() / "missing"));
}

}  // namespace
