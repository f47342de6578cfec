#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

/// The user's defaults: a small key-value store kept in one JSON file.
namespace platform {

/// A stored value, in the kinds the options use. Dates are kept as ISO 8601
/// text.
using DefaultsValue = std::variant<bool, std::int64_t, double, std::string, std::vector<double>>;

/// A key-value store over one settings file. It knows whether a key is
/// present, converts a value of another kind the way a reader of that kind
/// expects (a number read as a bool is true when not 0, a text "YES" is true),
/// and writes atomically.
///
/// A missing file is an empty store. A damaged file (not JSON, or not an
/// object at its top) is logged once and read as empty, so every reader gets
/// its default; the next `synchronize` replaces it.
///
/// Setters change the store in memory; `synchronize` writes the changes,
/// merged over what the file holds at that moment, so keys written by another
/// process in between survive. All members may be called from any thread.
class UserDefaults {
public:
    /// `<config home>/brelvo/settings.json`.
    [[nodiscard]] static std::filesystem::path standardFile();

    explicit UserDefaults(std::filesystem::path file);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    [[nodiscard]] const std::filesystem::path& file() const { return m_file; }

    /// True when the file held nothing usable at construction: damaged, not
    /// an object, or unreadable for a reason other than being absent.
    [[nodiscard]] bool wasDamaged() const { return m_damaged; }

    [[nodiscard]] bool contains(std::string_view key) const;
    [[nodiscard]] std::optional<DefaultsValue> object(std::string_view key) const;

    /// Absent keys read false, 0, 0.0, nothing.
    [[nodiscard]] bool boolForKey(std::string_view key) const;
    [[nodiscard]] std::int64_t integerForKey(std::string_view key) const;
    [[nodiscard]] float floatForKey(std::string_view key) const;
    [[nodiscard]] std::optional<std::string> stringForKey(std::string_view key) const;
    /// The list when the value is a list of numbers only; nothing otherwise.
    [[nodiscard]] std::optional<std::vector<double>> numberListForKey(std::string_view key) const;

    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, std::int64_t value);
    /// Stored as the shortest decimal that reads back as the same float.
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string value);
    void setNumberList(std::string_view key, std::vector<double> value);
    /// Each item written as `setFloat` writes one.
    void setFloatList(std::string_view key, const std::vector<float>& value);
    void setDate(std::string_view key, std::chrono::system_clock::time_point value);
    void remove(std::string_view key);

    /// Writes the changes made since the last call; nothing when there are
    /// none. Creates the file's folder when missing. On failure the changes
    /// stay pending and the file is as it was.
    [[nodiscard]] std::error_code synchronize();

private:
    void set(std::string_view key, std::optional<DefaultsValue> value);

    std::filesystem::path m_file;
    bool m_damaged = false;
    mutable std::mutex m_mutex;
    std::map<std::string, DefaultsValue, std::less<>> m_values;
    /// Keys changed since the last write; nothing means removed.
    std::map<std::string, std::optional<DefaultsValue>, std::less<>> m_pending;
};

} // namespace platform
