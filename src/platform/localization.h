#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The texts shown to the user, looked up by their English wording: the key
/// is the English text, and a key that the table lacks shows as itself, so an
/// untranslated text appears in English. One table serves the whole program.
///
/// Tables are JSON objects of "English text": "translation" pairs, one file a
/// language, named by its language tag ("de.json", "pt-PT.json").
///
/// All members may be called from any thread; `load` replaces the table
/// atomically with respect to lookups.
class Localization {
public:
    /// The table of the program. Empty until `load`.
    static Localization& shared();

    /// The user's languages, most wanted first, as tags ("de", "pt-PT"), from
    /// LANGUAGE and the message locale (LC_ALL, LC_MESSAGES, LANG). A "C" or
    /// "POSIX" message locale, or none, gives just "en".
    [[nodiscard]] static std::vector<std::string> preferredLanguages();

    /// Loads the best table of `folder` for `languages`: for each language in
    /// turn its own file, then the file of its base language ("pt" for
    /// "pt-PT"). Returns the tag of the table loaded; nothing when none fits,
    /// and then every key shows itself. A damaged file is logged and skipped.
    std::optional<std::string> load(
        const std::filesystem::path& folder, const std::vector<std::string>& languages);

    /// Replaces the table by `table` directly.
    void setTable(std::map<std::string, std::string, std::less<>> table);

    /// The translation of `key`; `key` itself when there is none (or it is empty).
    [[nodiscard]] std::string localizedString(std::string_view key) const;

private:
    mutable std::shared_mutex m_mutex;
    std::map<std::string, std::string, std::less<>> m_table;
};

/// The translation of `key` in the shared table.
[[nodiscard]] std::string localized(std::string_view key);

} // namespace platform
