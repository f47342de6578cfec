/*
 * Checks how the language list is read from the environment and how a table is chosen and
 * searched. Tables are JSON files named after a language in a temporary folder, and a failed
 * lookup falls back to the key itself.
 */
#include "platform/localization.h"

#include "base/files.h"
#include "support/environment.h"

#include <gtest/gtest.h>

namespace {

using platform::Localization;
using testing_support::ScopedEnvironment;
using testing_support::TemporaryFolder;

TEST(Localization, PreferredLanguagesFollowTheMessageLocale)
{
    // An empty optional stands for a variable that is not set.
    struct Case {
        std::optional<std::string> language, all, messages, lang;
        std::vector<std::string> expected;
    };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG. A locale of C or POSIX, or none, gives
    // English and makes LANGUAGE count for nothing; otherwise LANGUAGE's entries come first.
    // Encoding and modifier are dropped, so pt_PT.UTF-8@euro becomes pt-PT.
    const Case cases[] = {
        { std::nullopt, "C", std::nullopt, "de_DE.UTF-8", { "en" } },
        { std::nullopt, std::nullopt, std::nullopt, std::nullopt, { "en" } },
        { std::nullopt, std::nullopt, std::nullopt, "pt_PT.UTF-8@euro", { "pt-PT" } },
        { std::nullopt, std::nullopt, "ja_JP.UTF-8", "de_DE.UTF-8", { "ja-JP" } },
        { "nl:de_AT", std::nullopt, std::nullopt, "en_GB.UTF-8", { "nl", "de-AT", "en-GB" } },
        { "fr", "POSIX", std::nullopt, std::nullopt, { "en" } },
    };
    for (const Case& c : cases) {
        const ScopedEnvironment environment({ { "LANGUAGE", c.language }, { "LC_ALL", c.all },
            { "LC_MESSAGES", c.messages }, { "LANG", c.lang } });
        EXPECT_EQ(Localization::preferredLanguages(), c.expected);
    }
}

TEST(Localization, AMissingKeyShowsTheKey)
{
    const TemporaryFolder folder;
    // The write returns an error, so false means that it worked.
    ASSERT_FALSE(base::writeFileAtomically(
        folder.path() / "de.json", std::string_view(R"({"Reset": "Zurücksetzen", "Empty": ""})")));
    Localization table;
    EXPECT_EQ(table.localizedString("Reset"), "Reset");
    // There is no table for de-AT, so its base language de is used.
    EXPECT_EQ(table.load(folder.path(), { "de-AT" }), "de");
    EXPECT_EQ(table.localizedString("Reset"), "Zurücksetzen");
    EXPECT_EQ(table.localizedString("Original Image"), "Original Image");
    EXPECT_EQ(table.localizedString("Empty"), "Empty");
}

TEST(Localization, TheFirstLanguageWithAUsableTableWins)
{
    const TemporaryFolder folder;
    ASSERT_FALSE(base::writeFileAtomically(folder.path() / "fr.json", std::string_view("{ damaged")));
    ASSERT_FALSE(
        base::writeFileAtomically(folder.path() / "pt.json", std::string_view(R"({"OK": "Certo"})")));
    ASSERT_FALSE(
        base::writeFileAtomically(folder.path() / "pt-PT.json", std::string_view(R"({"OK": "Está bem"})")));
    Localization table;
    // The damaged fr table is passed over, and pt-BR falls back to pt before pt-PT gets its turn.
    EXPECT_EQ(table.load(folder.path(), { "fr", "pt-BR", "pt-PT" }), "pt");
    EXPECT_EQ(table.localizedString("OK"), "Certo");
    EXPECT_EQ(table.load(folder.path(), { "pt-PT" }), "pt-PT");
    EXPECT_EQ(table.localizedString("OK"), "Está bem");
    // A load that finds nothing also drops the table loaded before.
    EXPECT_EQ(table.load(folder.path(), { "en" }), std::nullopt);
    EXPECT_EQ(table.localizedString("OK"), "OK");
}

} // namespace
