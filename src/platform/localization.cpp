/*
 * Finds the user's languages in the environment, loads a matching JSON table and answers text
 * lookups from it. Locale names become tags, and load turns the tags into file names and passes
 * the first table that reads well to setTable. Lookups share a lock on the table that setTable
 * takes exclusively. Files are read and parsed before that lock is taken, so a slow disk does not
 * hold up lookups.
 */
#include "platform/localization.h"

#include "base/files.h"
#include "base/log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

// 8 shifted left by 20 is 8,388,608 bytes; readTable hands it to base::readFile as the bound.
constexpr std::uint64_t kLargestTable = 8u << 20;

/// "pt_PT.UTF-8@euro" → "pt-PT"; nothing for "C", "POSIX" and the empty name.
std::optional<std::string> tagOfLocale(std::string_view locale)
{
    // Cutting comes before the comparison, so "C.UTF-8" also counts as "C". Without a dot or "@"
    // the search gives npos and the whole name stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return std::nullopt;
    std::string tag;
    bool region = false;
    // Letters are lowered up to the first separator and raised after it, so "PT_pt" becomes
    // "pt-PT", the spelling of the table files.
    for (const char c : locale) {
        if (c == '_' || c == '-') {
            region = true;
            tag += '-';
        } else if (std::isalnum(static_cast<unsigned char>(c))) {
            tag += static_cast<char>(region ? std::toupper(static_cast<unsigned char>(c))
                                            : std::tolower(static_cast<unsigned char>(c)));
        } else {
            // The tag later becomes a file name, so a character such as a slash drops the whole
            // locale.
            return std::nullopt;
        }
    }
    // "_DE" would give "-DE", a region without a language.
    if (tag.empty() || tag.front() == '-')
        return std::nullopt;
    return tag;
}

// An unset variable reads as empty, so callers treat both alike. The view points into the
// environment itself and holds only until that variable is changed.
std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

// Nullopt makes load go on to its next candidate. A valid object without strings gives an empty
// table instead, which load accepts.
std::optional<std::map<std::string, std::string, std::less<>>> readTable(const std::filesystem::path& file)
{
    const auto bytes = base::readFile(file, kLargestTable);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())),
        &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        BRELVO_WARN("The text table %s is damaged and is not used", file.c_str());
        return std::nullopt;
    }
    std::map<std::string, std::string, std::less<>> table;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            table.emplace(it.key().toStdString(), it.value().toString().toStdString());
    }
    return table;
}

} // namespace

Localization& Localization::shared()
{
    static Localization table;
    return table;
}

std::vector<std::string> Localization::preferredLanguages()
{
    std::string_view messages = environment("LC_ALL");
    if (messages.empty())
        messages = environment("LC_MESSAGES");
    if (messages.empty())
        messages = environment("LANG");
    const auto messageTag = tagOfLocale(messages);
    // Returns before LANGUAGE is read, so a "C" message locale overrides that list.
    if (!messageTag)
        return { "en" };

    std::vector<std::string> languages;
    const auto add = [&](std::optional<std::string> tag) {
        if (tag && std::find(languages.begin(), languages.end(), *tag) == languages.end())
            languages.push_back(std::move(*tag));
    };
    std::string_view list = environment("LANGUAGE");
    // With LANGUAGE "de:pt_PT:de" and LANG "fr_FR.UTF-8" the result is "de", "pt-PT", "fr-FR":
    // repeats and empty pieces are dropped.
    while (!list.empty()) {
        const size_t colon = list.find(':');
        add(tagOfLocale(list.substr(0, colon)));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    add(messageTag);
    return languages;
}

std::optional<std::string> Localization::load(
    const std::filesystem::path& folder, const std::vector<std::string>& languages)
{
    // For "pt-PT" and then "en" the order is pt-PT.json, pt.json, en.json.
    for (const std::string& language : languages) {
        std::vector<std::string> candidates { language };
        if (const size_t dash = language.find('-'); dash != std::string::npos)
            candidates.push_back(language.substr(0, dash));
        for (const std::string& candidate : candidates) {
            const auto file = folder / (candidate + ".json");
            // With an error code, a path that cannot be examined counts as missing instead of
            // throwing.
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error))
                continue;
            if (auto table = readTable(file)) {
                setTable(std::move(*table));
                return candidate;
            }
        }
    }
    // Clears a table loaded earlier, so texts of the old language do not linger.
    setTable({});
    return std::nullopt;
}

void Localization::setTable(std::map<std::string, std::string, std::less<>> table)
{
    const std::unique_lock lock(m_mutex);
    m_table = std::move(table);
}

std::string Localization::localizedString(std::string_view key) const
{
    const std::shared_lock lock(m_mutex);
    const auto found = m_table.find(key);
    if (found == m_table.end() || found->second.empty())
        return std::string(key);
    // Returns a copy made under the lock, since setTable may replace the table right afterwards.
    return found->second;
}

std::string localized(std::string_view key)
{
    return Localization::shared().localizedString(key);
}

} // namespace platform
